// The data checks of the craft, shop and set tables.
#include "modules/fashion/fashion_wardrobe_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/ask_verbs.h"
#include "common/checked_rows.h"
#include "common/feature_registry.h"
#include "common/figure_composition.h"
#include "common/wearable_id.h"
#include "modules/fashion/fashion_cfg.h"
#include "modules/fashion/fashion_craft.h"
#include "modules/fashion/fashion_craft_requests.h"
#include "modules/fashion/fashion_sets.h"
#include "modules/fashion/fashion_shop.h"

namespace court::modules::fashion {

namespace {

// Verifies the recipe, shop, discount, outfit slot, set and custom set tables row by row, and
// registers them with their checks. Each check reads its tables through checked_rows, skips what
// could not be read and reports a broken rule at its row and column, mostly carrying on so that
// one run shows several faults. Checks that need an item's type or sex build the catalogue by id
// for themselves. Male rows are compared with their female twins, found through maps from id to
// row index, so that the order of the rows doesn't matter.
constexpr int32_t kCoin = 10000;
constexpr int32_t kMaterialBase = 11000;
constexpr int32_t kRareMaterial = 11060;
constexpr int kClothes = 4;
constexpr int kHair = 1;

std::string num(int64_t v) { return std::to_string(v); }

// The catalogue by id (empty when it does not read).
std::map<int32_t, FashionItem> catalogue(common::CheckContext& ctx) {
  std::map<int32_t, FashionItem> out;
  auto items = common::checked_rows(ctx, fashion_base_binding());
  for (FashionItem& it : items.rows) out.emplace(it.id, std::move(it));
  return out;
}

std::string pieces_text(const std::vector<common::PartTypeId>& list) {
  std::string out;
  for (const auto& p : list) out += (out.empty() ? "{" : ",{") + num(p.part_type) + "," + num(p.id) + "}";
  return out;
}

}  // namespace

// ---- Recipes ----------------------------------------------------------------------------

void check_recipes(common::CheckContext& ctx, common::CheckReport& report) {
  auto recipes = common::checked_rows(ctx, fashion_produce_binding());
  if (!recipes) return;
  std::map<int32_t, size_t> by_id;
  // Row indexes by id let a male recipe find its twin wherever that row stands; of a repeated id
  // the first row is kept.
  for (size_t i = 0; i < recipes.rows.size(); ++i) by_id.emplace(recipes.rows[i].id, i);
  for (size_t i = 0; i < recipes.rows.size(); ++i) {
    const Recipe& r = recipes.rows[i];
    report.count("recipes");
    auto code = common::decode_wearable(r.id);
    // Later rules take the material family and the rare count from the part type, so a row that
    // fails here is left after this one fault.
    if (!code || code->group != common::WearableGroup::garment || code->part_type > 5) {
      recipes.fault(report, i, "id", num(r.id) + " is no garment of part types 1 to 5");
      continue;
    }
    const int t = code->part_type;
    // The kind of the limit decides how its value reads: a VIP level is held to at most 19, any
    // other kind to a grade from 3 to 5.
    if (r.limit.kind == LimitKind::vip ? r.limit.value > 19 : (r.limit.value < 3 || r.limit.value > 5)) {
      recipes.fault(report, i, "limit",
                    r.limit.kind == LimitKind::vip ? "a VIP level from 0 to 19, not " + num(r.limit.value)
                                                   : "an official grade from 3 to 5, not " + num(r.limit.value));
    }
    // The size is tested first, so an empty cost is reported without cost[0] being read.
    if (r.cost.size() != 1 || r.cost[0].item_id != kCoin || r.cost[0].count <= 0) {
      recipes.fault(report, i, "cost", "one group of coin (10000) with a count above 0");
    }
    // Materials: the family of the part type, ascending, multiples of 5 in 10-100, the
    // rare one last beside grades 4-7 only.
    const int32_t family = kMaterialBase + 10 * (t - 1);
    // Part type 4 gives family 11000 + 10 * 3 = 11030, so its common materials run from 11030 to
    // 11037. A wrong number of groups doesn't stop the tests of the single groups below.
    if (r.material.empty() || r.material.size() > 3) recipes.fault(report, i, "material", "one to three groups");
    int32_t last = 0;
    for (size_t g = 0; g < r.material.size(); ++g) {
      const common::ItemCount& m = r.material[g];
      if (m.item_id == kRareMaterial) {
        if (g + 1 != r.material.size()) recipes.fault(report, i, "material", "11060 stands only as the last group");
        // Being first counts as a fault too: with g at 0 no material stands before the rare one.
        // For part type 1, 11004 has offset 4 and passes, while 11003 has offset 3 and fails.
        bool high = g > 0;
        for (size_t k = 0; k < g; ++k) high = high && r.material[k].item_id - family >= 4;
        if (!high) recipes.fault(report, i, "material", "11060 stands only beside materials of grades 4 to 7");
        const int want = t == kClothes ? 7 : 5;
        if (m.count != want) {
          recipes.fault(report, i, "material", "11060 counts " + num(want) + " in this part type, not " + num(m.count));
        }
        // The rare material belongs to no family and its count of 5 or 7 would break the count
        // rule, so the tests below are skipped.
        continue;
      }
      if (m.item_id < family || m.item_id > family + 7) {
        recipes.fault(report, i, "material",
                      num(m.item_id) + " is not of part type " + num(t) + "'s family " + num(family) + "-" +
                          num(family + 7));
      }
      if (m.item_id <= last) recipes.fault(report, i, "material", "groups stand in ascending item id");
      last = m.item_id;
      if (m.count < 10 || m.count > 100 || m.count % 5 != 0) {
        recipes.fault(report, i, "material", "count " + num(m.count) + " is not a multiple of 5 from 10 to 100");
      }
    }
    // Only the pair 0 and 0 is exempt. A start of 0 with a later end passes, while equal times
    // other than 0 are a fault, as is an end of 0 after a start above 0.
    if (!(r.start_time == 0 && r.end_time == 0) && r.start_time >= r.end_time) {
      recipes.fault(report, i, "end_time", "a window ends after it starts (or both are 0)");
    }
    // Twins: the male recipe asks what its female piece asks.
    if (code->sex == common::kSexMale) {
      // A male recipe without a female recipe row has nothing to be compared with and gives no
      // fault here. Differences are reported at the male row, one for each differing column.
      auto twin = by_id.find(code->twin);
      if (twin == by_id.end()) continue;
      const Recipe& f = recipes.rows[twin->second];
      const std::string differs = " differs from its twin " + num(f.id) + "'s";
      if (!(r.limit == f.limit)) recipes.fault(report, i, "limit", "the limit" + differs);
      if (r.cost != f.cost) recipes.fault(report, i, "cost", "the cost" + differs);
      if (r.material != f.material) recipes.fault(report, i, "material", "the materials" + differs);
      if (r.start_time != f.start_time) recipes.fault(report, i, "start_time", "the window" + differs);
      if (r.end_time != f.end_time) recipes.fault(report, i, "end_time", "the window" + differs);
    }
  }
}

// ---- Shop and slots ---------------------------------------------------------------------

void check_shop(common::CheckContext& ctx, common::CheckReport& report) {
  const auto items = catalogue(ctx);
  // The three tables are checked apart: one that can't be read skips its own block and leaves the
  // others running.
  if (auto goods = common::checked_rows(ctx, fashion_fashion_shop_binding())) {
    std::set<int32_t> seen, positions;
    for (size_t i = 0; i < goods.rows.size(); ++i) {
      const ShopGood& g = goods.rows[i];
      report.count("shop goods");
      // A good without a catalogue row is the id register's (check_id_fields) to report.
      auto item = items.find(g.fashion_id);
      if (item != items.end() && !shop_position_of_sex(g.index, item->second.sex)) {
        goods.fault(report, i, "index",
                    "position " + num(g.index) + " is not among the " + (item->second.sex ? "male (22-31)" : "female (1-10)") +
                        " goods");
      }
      // The second member of insert's result is false for a value already seen, so the fault lands
      // on the later row and the first one stays unmarked.
      if (!seen.insert(g.fashion_id).second) goods.fault(report, i, "fashion_id", num(g.fashion_id) + " sold twice");
      if (!positions.insert(g.index).second) goods.fault(report, i, "index", "position " + num(g.index) + " taken twice");
      if (g.price < 0 || g.price_origin < 0) goods.fault(report, i, "price", "prices are 0 or more");
      if (g.vip < 0) goods.fault(report, i, "vip", "a VIP level is 0 or more");
    }
  }
  if (auto steps = common::checked_rows(ctx, fashion_sale_vip_binding())) {
    int32_t last = -1;
    for (size_t i = 0; i < steps.rows.size(); ++i) {
      const SaleStep& s = steps.rows[i];
      report.count("discount steps");
      if (s.sale_vip <= last) steps.fault(report, i, "sale_vip", "steps stand in ascending VIP level");
      // Taken over even after a fault, so each row is measured against the one before it: levels
      // 0, 3, 2, 3 fault only the 2.
      last = s.sale_vip;
      if (s.sale < 1 || s.sale > 100) steps.fault(report, i, "sale", num(s.sale) + " is not a percent from 1 to 100");
    }
  }
  if (auto slots = common::checked_rows(ctx, fashion_suit_vip_binding())) {
    for (size_t i = 0; i < slots.rows.size(); ++i) {
      const OutfitSlot& s = slots.rows[i];
      report.count("outfit slots");
      // Slots are numbered from 1 without gaps, so row index 0 must hold slot 1, and a missing
      // slot also faults the rows after it.
      if (s.num != static_cast<int32_t>(i) + 1) slots.fault(report, i, "num", "slot " + num(i + 1) + " belongs here");
      if (s.if_buy == 1 && s.cost.empty()) slots.fault(report, i, "cost", "a slot for sale has a price");
      if (s.if_buy == 0 && !s.cost.empty()) slots.fault(report, i, "cost", "a slot not for sale has no price");
      if (s.if_buy != 0 && s.if_buy != 1) slots.fault(report, i, "if_buy", "0 or 1");
    }
  }
}

// ---- Sets -------------------------------------------------------------------------------

void check_sets(common::CheckContext& ctx, common::CheckReport& report) {
  auto sets = common::checked_rows(ctx, fashion_sets_binding());
  if (!sets) return;
  const auto items = catalogue(ctx);
  std::map<int32_t, size_t> by_id;
  for (size_t i = 0; i < sets.rows.size(); ++i) by_id.emplace(sets.rows[i].id, i);
  for (size_t i = 0; i < sets.rows.size(); ++i) {
    const FashionSet& s = sets.rows[i];
    report.count("sets");
    if (s.type != 1 && s.type != 2) {
      sets.fault(report, i, "type", num(s.type) + " is not 1 (garments) or 2 (makeup)");
      continue;
    }
    if (!common::valid_sex(s.sex)) sets.fault(report, i, "sex", "0 or 1");
    if (s.custom != 0 && s.custom != 1) sets.fault(report, i, "custom", "0 or 1");
    if (s.sets.empty()) sets.fault(report, i, "sets", "a set has pieces");
    for (const char* field : {"sets", "show"}) {
      const auto& list = std::string_view(field) == "sets" ? s.sets : s.show;
      int last_type = 0;
      int32_t family = -1;
      std::set<int> types;
      for (const common::PartTypeId& p : list) {
        const bool garment = s.type == 1;
        if (garment ? (p.part_type < 1 || p.part_type > 5) : (p.part_type < 10 || p.part_type > 16)) {
          sets.fault(report, i, field,
                     "part type " + num(p.part_type) + (garment ? " is not 1 to 5" : " is not makeup 10 to 16"));
        }
        // The strict comparison catches repeats as well as disorder: in 1, 4, 4 the second 4 is a
        // fault.
        if (p.part_type <= last_type) sets.fault(report, i, field, "part types stand once each, ascending");
        last_type = p.part_type;
        types.insert(p.part_type);
        auto item = items.find(p.id);
        if (item == items.end()) {
          sets.fault(report, i, field, num(p.id) + " has no row in fashion_base");
          // Without a catalogue row there is no type or sex to compare, and the piece doesn't take
          // part in the family test either.
          continue;
        }
        if (item->second.type != p.part_type) {
          sets.fault(report, i, field, num(p.id) + " is of part type " + num(item->second.type) + ", not " + num(p.part_type));
        }
        if (item->second.sex != s.sex) sets.fault(report, i, field, num(p.id) + " is not of the set's sex");
        auto code = common::decode_wearable(p.id);
        if (code && family >= 0 && code->family != family) {
          sets.fault(report, i, field, num(p.id) + " is not of the family of the set's first piece");
        }
        // The first piece that has a catalogue row and decodes sets the family for the rest; until
        // then -1 marks it as unknown.
        if (code && family < 0) family = code->family;
      }
      // Only the sets column must hold both; show may leave them out. An empty garment list gets
      // this fault besides the one for having no pieces.
      if (s.type == 1 && std::string_view(field) == "sets" && !(types.count(kHair) && types.count(kClothes))) {
        sets.fault(report, i, field, "a garment set holds hair (1) and clothes (4)");
      }
    }
    // Twins by rule: the male set of a female set from 70002 on has every piece + 10.
    const int32_t twin = set_twin(s.id);
    if (s.sex == common::kSexMale && twin != 0) {
      if (s.id < 80002) sets.fault(report, i, "sex", "set " + num(s.id) + " is a female set id");
      auto f = by_id.find(twin);
      if (f == by_id.end()) continue;
      const FashionSet& fs = sets.rows[f->second];
      std::vector<common::PartTypeId> want;
      for (const auto& p : fs.sets) want.push_back({p.part_type, p.id + 10});
      // The order of the pieces counts as well as their ids. A female list {1,10001},{4,10004}
      // asks for {1,10011},{4,10014}.
      if (s.sets != want) {
        sets.fault(report, i, "sets", "the twin of set " + num(fs.id) + " holds " + pieces_text(want));
      }
    } else if (twin != 0 && s.id >= 80002 && s.sex != common::kSexMale) {
      sets.fault(report, i, "sex", "set " + num(s.id) + " is a male set id");
    }
  }
}

// ---- The custom set -----------------------------------------------------------------------

void check_custom_sets(common::CheckContext& ctx, common::CheckReport& report) {
  auto sets = common::checked_rows(ctx, fashion_sets_binding());
  auto parts = common::checked_rows(ctx, fashion_custom_sets_binding());
  auto tiers = common::checked_rows(ctx, fashion_custom_sets_reward_binding());
  const auto items = catalogue(ctx);
  // Holds pointers into sets.rows, which must stay unchanged while this map is in use.
  std::map<int32_t, const FashionSet*> custom;
  for (const FashionSet& s : sets.rows) {
    if (s.custom == 1) custom.emplace(s.id, &s);
  }
  if (parts) {
    std::map<std::pair<int32_t, int32_t>, size_t> at;
    for (size_t i = 0; i < parts.rows.size(); ++i) {
      const CustomPart& p = parts.rows[i];
      report.count("custom options");
      auto set = custom.find(p.id);
      // When fashion_sets can't be read the map is empty, and testing sets first keeps each option
      // row from being faulted for that. Such rows go on with the female sex assumed.
      if (sets && set == custom.end()) {
        parts.fault(report, i, "id", num(p.id) + " is no set marked custom in fashion_sets");
        continue;
      }
      if (p.type < 1 || p.type > 5) parts.fault(report, i, "type", num(p.type) + " is not a part type 1 to 5");
      // The key is set and part type; a repeat keeps the first row's index, and that row serves in
      // the twin comparison below.
      if (!at.emplace(std::make_pair(p.id, p.type), i).second) {
        parts.fault(report, i, "type", "part type " + num(p.type) + " given twice for set " + num(p.id));
      }
      const int sex = set != custom.end() ? set->second->sex : common::kSexFemale;
      for (size_t k = 0; k < p.options.size(); ++k) {
        // Options step by 20, part types by 1 and male pieces by 10: the third option of part type
        // 4 in a male set is 11800 + 40 + 4 + 10 = 11854.
        const int32_t want = 11800 + 20 * static_cast<int32_t>(k) + p.type + (sex == common::kSexMale ? 10 : 0);
        const int32_t id = p.options[k].fashion_id;
        if (id != want) {
          parts.fault(report, i, "sets", "option " + num(k + 1) + " is " + num(want) + ", not " + num(id));
        }
        auto item = items.find(id);
        if (item == items.end()) {
          parts.fault(report, i, "sets", num(id) + " has no row in fashion_base");
        } else if (item->second.type != p.type || item->second.sex != sex) {
          parts.fault(report, i, "sets", num(id) + " is not of part type " + num(p.type) + " and the set's sex");
        }
      }
    }
    // The male options: the female ones + 10 with the same scores.
    for (const auto& [key, i] : at) {
      // Runs after the loop above has filled the map, so a male row may stand before its female
      // twin.
      const int32_t twin = set_twin(key.first);
      if (key.first < 80000 || twin == 0) continue;
      auto f = at.find({twin, key.second});
      if (f == at.end()) continue;
      const auto& fo = parts.rows[f->second].options;
      const auto& mo = parts.rows[i].options;
      // Differing lengths settle the result first, so the loop indexes both lists only when they
      // are equally long.
      bool same = fo.size() == mo.size();
      for (size_t k = 0; same && k < fo.size(); ++k) {
        same = mo[k].score == fo[k].score && mo[k].fashion_id == fo[k].fashion_id + 10;
      }
      if (!same) parts.fault(report, i, "sets", "the options differ from the twin set " + num(twin) + "'s (+10, same scores)");
    }
  }
  if (tiers) {
    std::map<int32_t, int32_t> last;
    for (size_t i = 0; i < tiers.rows.size(); ++i) {
      const CustomTier& t = tiers.rows[i];
      report.count("custom tiers");
      if (sets && !custom.count(t.id)) {
        tiers.fault(report, i, "id", num(t.id) + " is no set marked custom in fashion_sets");
      }
      auto [it, fresh] = last.emplace(t.id, t.score);
      // The last score is kept per set, so rows of different sets may be mixed. The emplace stores
      // a set's first score; each later one must exceed the score before it.
      if (!fresh) {
        if (t.score <= it->second) tiers.fault(report, i, "score", "thresholds rise within a set");
        it->second = t.score;
      }
      if (t.score <= 0) tiers.fault(report, i, "score", "a threshold is above 0");
    }
  }
  // The reverse direction: a set marked custom needs at least one option row. As no row exists to
  // carry the fault, it is placed at position 1, 1 of the options table.
  for (const auto& entry : custom) {
    const auto id = entry.first;
    if (parts && std::none_of(parts.rows.begin(), parts.rows.end(), [&](const CustomPart& p) { return p.id == id; })) {
      report.add(Error("set " + num(id) + " is marked custom but fashion_custom_sets gives it no options",
                       SourcePos{parts.table->path(), 1, 1}));
    }
  }
}

}  // namespace court::modules::fashion

namespace court::modules::fashion {

void register_craft_and_sets(common::FeatureRegistry& registry) {
  registry.table(fashion_produce_binding())
      .table(fashion_fashion_shop_binding())
      .table(fashion_sale_vip_binding())
      .table(fashion_suit_vip_binding())
      .table(fashion_sets_binding())
      .table(fashion_custom_sets_binding())
      .table(fashion_custom_sets_reward_binding())
      .check("fashion recipes", check_recipes)
      .check("fashion shop", check_shop)
      .check("fashion sets", check_sets)
      .check("fashion custom set", check_custom_sets);
  register_craft_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::fashion
