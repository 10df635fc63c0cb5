// Hero table checks.
#include "modules/hero/hero_check.h"

#include <algorithm>
#include <set>

#include "common/data_manager.h"
#include "modules/hero/hero_cfg.h"
#include "modules/hero/hero_rules.h"

namespace court::modules::hero {

namespace {

// Compares the hero tables with each other and with fixed cost rules, beyond the shape checks made
// at loading. Problems are added to the report with their position and the check goes on, so one
// run can list many. The roster ids tell which experience items are souls, the souls giving 160
// tell which heroes must have texts, and the awakening rows are followed with a running total. If
// one of the tables cannot be read, nothing is compared.
std::string num(int64_t v) { return std::to_string(v); }

// The experience a hero's soul gives when its hero has level texts.
constexpr int32_t kTextSoulExp = 160;
// Accepted in the experience table although they are not hero ids.
constexpr int32_t kExpItems[] = {20900, 20901};
// Step items 21008-21010 and opening items 21011-21013, by class.
constexpr int32_t kStepItemBefore = 21007;
// Each base is one below the class 1 item, so adding the class gives the item: 21010 + 2 = 21012
// opens for class 2. The last step item, 21007 + 3, is 21010 itself.
constexpr int32_t kOpenItemBefore = 21010;

// Attribute 1 at 5 and attribute 3 at 20 read "{1,5},{3,20}"; an empty map reads "empty", so a
// message never ends in a blank.
std::string attrs_text(const AttrMap& m) {
  std::string out;
  for (const auto& [id, v] : m) out += (out.empty() ? "{" : ",{") + num(id) + "," + num(v) + "}";
  return out.empty() ? "empty" : out;
}

// As a map, a list compares with the running total whatever order its entries are written in.
AttrMap as_map(const std::vector<common::AttrValue>& list) {
  AttrMap m;
  add_attrs(m, list);
  return m;
}

// Requires each listed class to pay exactly one kind of item, in the given count.
void check_class_list(const std::vector<common::ClassItems>& list, int32_t item_before, int64_t count,
                      const SourcePos& at, std::string_view field, common::CheckReport& report) {
  for (const auto& c : list) {
    // For class 2 at level 3 the step cost must be {21009,3} and the opening cost {21012,10}.
    const common::ItemCount want{item_before + c.hero_class, static_cast<int32_t>(count)};
    if (c.items.size() != 1 || !(c.items[0] == want)) {
      report.add(Error(std::string(field) + ": class " + num(c.hero_class) + " pays {" + num(want.item_id) + "," +
                           num(want.count) + "}",
                       at));
    }
  }
}

}  // namespace

void check_heroes(common::CheckContext& ctx, common::CheckReport& report) {
  common::DataManager& data = ctx.zh_cn;
  auto roster = hero_roster_binding().load(data);
  auto exp = artistry_exp_binding().load(data);
  auto texts = awake_description_binding().load(data);
  auto awake = awake_data_binding().load(data);
  auto arts = artistry_base_binding().load(data);
  auto levels = artistry_attr_binding().load(data);
  // The tables themselves are fetched beside the typed rows because positions and the file path in
  // the messages come from them.
  auto roster_t = data.get("hero_roster");
  auto exp_t = data.get("artistry_artistry_exp");
  auto texts_t = data.get("awake_description");
  auto awake_t = data.get("awake_data");
  auto levels_t = data.get("artistry_artistry_attr");
  // A table that does not read is the schema check's to report.
  if (!roster.ok() || !exp.ok() || !texts.ok() || !awake.ok() || !arts.ok() || !levels.ok() || !roster_t.ok() ||
      !exp_t.ok() || !texts_t.ok() || !awake_t.ok() || !levels_t.ok()) {
    return;
  }

  std::set<int32_t> heroes;
  std::set<std::string> names;
  for (size_t i = 0; i < roster->size(); ++i) {
    const HeroRosterRow& r = (*roster)[i];
    report.count("heroes");
    heroes.insert(r.hero_id);
    // insert reports false for a name already in the set, so the later row is the one reported.
    if (!names.insert(r.name).second) {
      report.add(Error("hero name \"" + r.name + "\" is given twice",
                       hero_roster_binding().position(**roster_t, i, "name")));
    }
  }

  // Art items: souls of roster heroes or the two experience items.
  std::vector<int32_t> text_souls;
  for (size_t i = 0; i < exp->size(); ++i) {
    const ArtExp& e = (*exp)[i];
    // A soul's item id is the id of its hero, so the roster set answers this directly.
    const bool soul = heroes.count(e.item_id) > 0;
    const bool item = e.item_id == kExpItems[0] || e.item_id == kExpItems[1];
    if (!soul && !item) {
      report.add(Error("item " + num(e.item_id) + " is neither a hero's soul nor 20900/20901",
                       artistry_exp_binding().position(**exp_t, i, "item_id")));
    }
    if (soul && e.exp == kTextSoulExp) text_souls.push_back(e.item_id);
  }
  // The binary search below needs this order, and the experience table is not required to have it.
  std::sort(text_souls.begin(), text_souls.end());

  // awake_description: exactly those heroes, ascending.
  std::vector<int32_t> described;
  for (size_t i = 0; i < texts->size(); ++i) {
    const int32_t id = (*texts)[i].hero_id;
    report.count("hero texts");
    // Compares with the row just before; an equal id fails as well, so a hero repeated in adjacent
    // rows is caught.
    if (!described.empty() && id <= described.back()) {
      report.add(Error("hero " + num(id) + " is out of ascending order",
                       awake_description_binding().position(**texts_t, i, "hero_id")));
    }
    if (!std::binary_search(text_souls.begin(), text_souls.end(), id)) {
      report.add(Error("hero " + num(id) + " has texts but its soul does not give 160 art experience",
                       awake_description_binding().position(**texts_t, i, "hero_id")));
    }
    // Added even after an error, so the next row is compared with this one and the hero still
    // counts as having texts.
    described.push_back(id);
  }
  // The other direction: each 160 soul needs a texts row. A set is used because the described ids
  // may be out of order.
  std::set<int32_t> have(described.begin(), described.end());
  for (int32_t id : text_souls) {
    if (!have.count(id)) {
      // There is no row to point at, so the error is placed at the start of the table's file.
      report.add(Error("hero " + num(id) + " gives 160 art experience but has no texts",
                       SourcePos{(*texts_t)->path(), 1, 1}));
    }
  }

  // awake_data: running totals and class costs by rule.
  AttrMap running;
  const auto& ab = awake_data_binding();
  for (size_t i = 0; i < awake->size(); ++i) {
    const AwakeRow& r = (*awake)[i];
    report.count("awakening rows");
    // attr_sum leaves out the row's own gains, so the first row is compared with an empty total
    // and the additions come after this test.
    if (as_map(r.attr_sum) != running) {
      report.add(Error("attr_sum: the running total of the rows before is " + attrs_text(running),
                       ab.position(**awake_t, i, "attr_sum")));
    }
    check_class_list(r.expend, kStepItemBefore, r.lev_id, ab.position(**awake_t, i, "expend"), "expend", report);
    // Widened to 64 bits before multiplying, so a large level cannot overflow. Level 8 gives 8 * 8
    // + 1 = 65.
    check_class_list(r.open_expend, kOpenItemBefore, static_cast<int64_t>(r.lev_id) * r.lev_id + 1,
                     ab.position(**awake_t, i, "open_expend"), "open_expend", report);
    add_attrs(running, r.attr_up, r.experience);
    add_attrs(running, r.open_attr);
  }

  // Each art's level rows give its own attribute.
  for (size_t i = 0; i < levels->size(); ++i) {
    const ArtLevelRow& r = (*levels)[i];
    report.count("art levels");
    // Searched by id, not by position, because these rows come straight from the binding and their
    // order has not been checked here.
    auto base = std::find_if(arts->begin(), arts->end(), [&r](const ArtBase& a) { return a.id == r.id; });
    if (base == arts->end()) {
      report.add(Error("art " + num(r.id) + " has no row in artistry_artistry_base",
                       artistry_attr_binding().position(**levels_t, i, "id")));
    } else if (base->attr != r.attr_id) {
      report.add(Error("attr_id: art " + num(r.id) + " raises attribute " + num(base->attr),
                       artistry_attr_binding().position(**levels_t, i, "attr_id")));
    }
  }
}

}  // namespace court::modules::hero
