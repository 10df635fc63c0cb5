// The hero tables' bindings and the shape checks that the rules rely on.
#include "modules/hero/hero_cfg.h"

#include "common/data_manager.h"

namespace court::modules::hero {

using common::CellForm;

namespace {

// Binds the hero tables' columns to record fields and loads them into HeroTables, refusing data
// whose shape the lookups could not rely on. Each binding is built on first use and then shared by
// its callers. HeroTables::load reads the tables in turn and stops at the first error, placed at
// the offending cell where there is one. Its order checks let art levels and awakening rows be
// found by a computed index, while the roster, item experience and texts are looked up by key.
Result<std::vector<common::LevelText>> read_eight_texts(std::string_view text) {
  return common::read_level_texts(text, kAwakeTop);
}

// An error at a record's cell, after reading.
template <class R>
Error at_field(const common::TableBinding<R>& b, common::DataManager& data, size_t index, std::string_view field,
               std::string message) {
  // Fetches the table again by name, since the typed records alone do not give a cell's position.
  // If that fails, its error is returned in place of the message. `index` is the record's place in
  // the loaded list.
  auto table = data.get(b.schema().table);
  if (!table.ok()) return table.error();
  return Error(std::move(message), b.position(**table, index, field));
}

}  // namespace

const common::TableBinding<HeroRosterRow>& hero_roster_binding() {
  // The function-local static is initialized once, even with several threads calling, and the
  // returned reference stays valid until program exit.
  static const auto kBinding = [] {
    common::TableBinding<HeroRosterRow> b("hero_roster");
    b.field<CellForm::integer>("hero_id", &HeroRosterRow::hero_id)
        .field<CellForm::text>("name", &HeroRosterRow::name)
        .field<CellForm::integer>("class", &HeroRosterRow::hero_class)
        .line(&HeroRosterRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArtBase>& artistry_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArtBase> b("artistry_artistry_base");
    b.field<CellForm::integer>("id", &ArtBase::id)
        .field<CellForm::integer>("attr", &ArtBase::attr)
        .field<CellForm::integer>("open_lv", &ArtBase::open_lv)
        .field<CellForm::text>("name", &ArtBase::name)
        .line(&ArtBase::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArtLevelRow>& artistry_attr_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArtLevelRow> b("artistry_artistry_attr");
    // Only the form of the cells is settled here; that the rows run art by art and level by level
    // is checked in HeroTables::load.
    b.field<CellForm::integer>("id", &ArtLevelRow::id)
        .field<CellForm::integer>("level", &ArtLevelRow::level)
        .field<CellForm::integer>("need_exp", &ArtLevelRow::need_exp)
        .field<CellForm::integer>("attr_id", &ArtLevelRow::attr_id)
        .field<CellForm::integer>("attr_val", &ArtLevelRow::attr_val)
        .line(&ArtLevelRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArtExp>& artistry_exp_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArtExp> b("artistry_artistry_exp");
    b.field<CellForm::integer>("item_id", &ArtExp::item_id)
        .field<CellForm::integer>("exp", &ArtExp::exp)
        .line(&ArtExp::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<AwakeRow>& awake_data_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AwakeRow> b("awake_data");
    // The two cost columns use a reader function because their items are listed per hero class;
    // the string beside it names the expected form.
    b.field<CellForm::integer>("lev_id", &AwakeRow::lev_id)
        .field("expend", "per-class item list", &common::read_per_class_items, &AwakeRow::expend)
        .field<CellForm::integer>("experience", &AwakeRow::experience)
        .field<CellForm::attribute_list>("attr_up", &AwakeRow::attr_up)
        .field("open_expend", "per-class item list", &common::read_per_class_items, &AwakeRow::open_expend)
        .field<CellForm::attribute_list>("open_attr", &AwakeRow::open_attr)
        .field<CellForm::attribute_list>("attr_sum", &AwakeRow::attr_sum)
        .line(&AwakeRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<AwakeType>& awake_type_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AwakeType> b("awake_type");
    b.field<CellForm::integer>("lev_id", &AwakeType::lev_id)
        .field<CellForm::integer>("type", &AwakeType::type)
        .field<CellForm::integer>("sub_type", &AwakeType::sub_type)
        .line(&AwakeType::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<AwakeDescription>& awake_description_binding() {
  static const auto kBinding = [] {
    common::TableBinding<AwakeDescription> b("awake_description");
    // Read through read_eight_texts, which hands the number of awakening levels to the general
    // level text reader.
    b.field<CellForm::integer>("hero_id", &AwakeDescription::hero_id)
        .field("description", "level text list", &read_eight_texts, &AwakeDescription::description)
        .line(&AwakeDescription::line);
    return b;
  }();
  return kBinding;
}

// Fills a local object and returns it only at the end, so a caller gets either complete tables or
// an error. Each list is moved into it after its own checks, which still read the list.
Result<HeroTables> HeroTables::load(common::DataManager& data) {
  HeroTables t;
  auto roster = hero_roster_binding().load(data);
  if (!roster.ok()) return roster.error();
  for (size_t i = 0; i < roster->size(); ++i) {
    const HeroRosterRow& r = (*roster)[i];
    // Both ends are allowed: 20001 and 20075 pass, 20000 and 20076 do not.
    if (r.hero_id < kFirstHero || r.hero_id > kLastHero) {
      return at_field(hero_roster_binding(), data, i, "hero_id", "a hero id is 20001-20075");
    }
    if (r.hero_class < 1 || r.hero_class > common::kHeroClassCount) {
      return at_field(hero_roster_binding(), data, i, "class", "a hero class is 1, 2 or 3");
    }
  }
  t.roster_ = common::KeyedRows<HeroRosterRow>(std::move(*roster), &HeroRosterRow::hero_id);

  auto arts = artistry_base_binding().load(data);
  if (!arts.ok()) return arts.error();
  auto levels = artistry_attr_binding().load(data);
  if (!levels.ok()) return levels.error();
  // Levels 0-50 of each art in the base's order, so a level row is found by index.
  const size_t per_art = kArtTop + 1;
  for (size_t a = 0; a < arts->size(); ++a) {
    for (int level = 0; level <= kArtTop; ++level) {
      // Each art takes 51 rows, so level 3 of the third art (a = 2) must stand at 2 * 51 + 3 =
      // 105.
      const size_t i = a * per_art + static_cast<size_t>(level);
      // Tested before the row is read. A table that ends early has no cell to point at, so the
      // message names the art and level instead.
      if (i >= levels->size()) {
        return Error("artistry_artistry_attr: art " + std::to_string((*arts)[a].id) + " lacks level " +
                     std::to_string(level));
      }
      const ArtLevelRow& r = (*levels)[i];
      if (r.id != (*arts)[a].id || r.level != level) {
        // Points at the id cell when the art is wrong, and at the level cell when only the level
        // is.
        return at_field(artistry_attr_binding(), data, i, r.id != (*arts)[a].id ? "id" : "level",
                        "expected art " + std::to_string((*arts)[a].id) + " level " + std::to_string(level) +
                            " here (each art's levels 0-50 in order, arts as in artistry_artistry_base)");
      }
      if (r.need_exp <= 0) return at_field(artistry_attr_binding(), data, i, "need_exp", "need_exp must be positive");
    }
  }
  // The loop has shown that at least this many rows exist, so a difference means extra rows. With
  // two arts the expected rows are 0-101, and the error points at row 102, the first one beyond.
  if (levels->size() != arts->size() * per_art) {
    return at_field(artistry_attr_binding(), data, arts->size() * per_art, "id",
                    "a row beyond the arts' levels 0-50");
  }
  t.arts_ = std::move(*arts);
  t.art_levels_ = std::move(*levels);

  auto exp = artistry_exp_binding().load(data);
  if (!exp.ok()) return exp.error();
  for (size_t i = 0; i < exp->size(); ++i) {
    // Being positive here lets item_exp use 0 for an item that no art takes.
    if ((*exp)[i].exp <= 0) return at_field(artistry_exp_binding(), data, i, "exp", "an item's experience is positive");
  }
  t.art_exp_ = common::KeyedRows<ArtExp>(std::move(*exp), &ArtExp::item_id);

  auto awake = awake_data_binding().load(data);
  if (!awake.ok()) return awake.error();
  auto types = awake_type_binding().load(data);
  if (!types.ok()) return types.error();
  // Both counts are settled before the loop, which uses one index for the two tables, and
  // awake_row and awake_type later index by level without looking at the size.
  if (awake->size() != static_cast<size_t>(kAwakeTop)) {
    return Error("awake_data: holds " + std::to_string(awake->size()) + " rows, not 8");
  }
  if (types->size() != static_cast<size_t>(kAwakeTop)) {
    return Error("awake_type: holds " + std::to_string(types->size()) + " rows, not 8");
  }
  for (size_t i = 0; i < awake->size(); ++i) {
    const AwakeRow& r = (*awake)[i];
    // Level 1 stands at index 0, so the row at index i must carry level i + 1.
    if (r.lev_id != static_cast<int32_t>(i) + 1) {
      return at_field(awake_data_binding(), data, i, "lev_id", "expected level " + std::to_string(i + 1) + " here");
    }
    // Zero is accepted; only a negative number is refused.
    if (r.experience < 0) return at_field(awake_data_binding(), data, i, "experience", "steps must not be negative");
    if (r.expend.empty()) return at_field(awake_data_binding(), data, i, "expend", "a step needs its class costs");
    if (r.open_expend.empty()) {
      return at_field(awake_data_binding(), data, i, "open_expend", "an opening needs its class costs");
    }
    // Keeps the two tables in step, so the same level gives matching rows from awake_row and
    // awake_type.
    if ((*types)[i].lev_id != r.lev_id) {
      return at_field(awake_type_binding(), data, i, "lev_id", "expected level " + std::to_string(i + 1) + " here");
    }
  }
  t.awake_ = std::move(*awake);
  t.awake_types_ = std::move(*types);

  auto texts = awake_description_binding().load(data);
  if (!texts.ok()) return texts.error();
  // Heroes without texts are not an error here; texts() returns null for them.
  t.texts_ = common::KeyedRows<AwakeDescription>(std::move(*texts), &AwakeDescription::hero_id);
  return t;
}

// A plain scan by id. The pointer leads into this object's own rows, so it must not be used after
// the tables are gone.
const ArtBase* HeroTables::art(int32_t id) const {
  for (const ArtBase& a : arts_) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

const ArtLevelRow* HeroTables::art_level(int32_t art, int level) const {
  // Without this test a wrong level would land in another art's rows: level 51 of the first art
  // would be index 51, the second art's level 0.
  if (level < 0 || level > kArtTop) return nullptr;
  for (size_t a = 0; a < arts_.size(); ++a) {
    // The art's place in arts_ picks its block of 51 rows, and the level is the offset inside it.
    // This holds only because load checked the order and the total.
    if (arts_[a].id == art) return &art_levels_[a * (kArtTop + 1) + static_cast<size_t>(level)];
  }
  return nullptr;
}

int32_t HeroTables::item_exp(int32_t item_id) const {
  const ArtExp* e = art_exp_.find(item_id);
  return e ? e->exp : 0;
}

// Level 0 and levels above 8 give null. The index is not checked against the vector, so the tables
// must come from a successful load.
const AwakeRow* HeroTables::awake_row(int level) const {
  return level >= 1 && level <= kAwakeTop ? &awake_[static_cast<size_t>(level - 1)] : nullptr;
}

const AwakeType* HeroTables::awake_type(int level) const {
  return level >= 1 && level <= kAwakeTop ? &awake_types_[static_cast<size_t>(level - 1)] : nullptr;
}

}  // namespace court::modules::hero
