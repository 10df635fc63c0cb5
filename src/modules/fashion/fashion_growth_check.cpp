// The data checks of wearable growth, and what the growth side registers.
#include "modules/fashion/fashion_growth_check.h"

#include <map>
#include <memory>
#include <set>

#include "common/ask_verbs.h"
#include "common/data_manager.h"
#include "common/item_display.h"
#include "common/lucky_day.h"
#include "modules/fashion/fashion_cfg.h"
#include "modules/fashion/fashion_growth.h"
#include "modules/fashion/fashion_manager.h"

namespace court::modules::fashion {

namespace {

// Checks the growth tables against one another and against the catalogue of wearables, and
// registers the growth side with the feature registry. The check reads the main tables twice, as
// raw tables that supply positions for errors and as typed rows that supply values. It indexes the
// rule rows by id and quality first, because the later passes look rows up in those indexes. A
// finding goes into the report and the pass carries on, so one run can list several problems.
// Registration also creates the manager and lets the item display ask it for the looks of
// wearables.
std::string num(int64_t v) { return std::to_string(v); }

// The forms (a, b) of a triple list, in order.
std::vector<std::pair<TripleKind, TripleTarget>> forms(const std::vector<Triple>& cell) {
  // The amounts c are left out, so {0,1,50} and {0,1,8} count as the same form. Order and length
  // do count: {0,1,50} differs from the pair {0,1,50},{10,2,8}.
  std::vector<std::pair<TripleKind, TripleTarget>> out;
  for (const Triple& t : cell) out.emplace_back(t.kind, t.target);
  return out;
}

// Place n - 1 belongs to attribute n, so the order has to follow AttrCells::cell. The names also
// serve as column names when an error's position is looked up.
constexpr const char* kAttrFields[8] = {"hp_max", "atk", "def", "aspd", "hitrate", "evasion", "critrate", "tenacity"};

}  // namespace

void check_growth(common::CheckContext& ctx, common::CheckReport& report) {
  common::DataManager& data = ctx.zh_cn;
  auto base_table = data.get("fashion_base_attr");
  auto growth_table = data.get("fashion_grow_attr_rule");
  auto cost_table = data.get("fashion_reinforce_cost");
  auto items_table = data.get("fashion_base");
  // The typed rows are used side by side with the raw tables: index i of a typed list is passed to
  // position() as the row of the raw table, so the two must stay in the same order.
  auto base = fashion_base_attr_binding().load(data);
  auto growth = fashion_grow_attr_rule_binding().load(data);
  auto costs = fashion_reinforce_cost_binding().load(data);
  auto steps = fashion_step_cost_binding().load(data);
  auto items = fashion_base_binding().load(data);
  // A table that does not read is the schema check's to report.
  if (!base_table.ok() || !growth_table.ok() || !cost_table.ok() || !items_table.ok() || !base.ok() ||
      !growth.ok() || !costs.ok() || !steps.ok() || !items.ok()) {
    return;
  }
  const auto& bb = fashion_base_attr_binding();
  const auto& gb = fashion_grow_attr_rule_binding();

  // (id, quality) once in each table.
  std::map<std::pair<int32_t, int>, size_t> base_at, growth_at;
  for (size_t i = 0; i < base->size(); ++i) {
    const auto& r = (*base)[i];
    report.count("attribute rows");
    // A row with a bad quality is reported here and still goes into the index below, so a
    // duplicate of it is found as well.
    if (r.quality < 0 || r.quality > kTopQuality) {
      report.add(Error("quality " + num(r.quality) + " is outside 0-5", bb.position(**base_table, i, "quality")));
    }
    // emplace keeps the first row of a pair. Of two rows for rule 12 at quality 3 the later one is
    // reported, and lookups go on finding the earlier.
    if (!base_at.emplace(std::pair{r.id, r.quality}, i).second) {
      report.add(Error("rule " + num(r.id) + " at quality " + num(r.quality) + " has a row already",
                       bb.position(**base_table, i, "quality")));
    }
  }
  for (size_t i = 0; i < growth->size(); ++i) {
    const auto& r = (*growth)[i];
    report.count("growth rows");
    // The stored value is the row's index, which the form comparison below needs to fetch the
    // growth row and its position.
    if (!growth_at.emplace(std::pair{r.id, r.quality}, i).second) {
      report.add(Error("growth rule " + num(r.id) + " at quality " + num(r.quality) + " has a row already",
                       gb.position(**growth_table, i, "quality")));
    }
  }

  // A rule's base row and its growth row hold triples of the same forms, attribute by
  // attribute: a growth of another form would add to nothing.
  for (size_t i = 0; i < base->size(); ++i) {
    const auto& r = (*base)[i];
    // Rule 0 means the row has no growth, so there is nothing to compare.
    if (r.rule_id == 0) continue;
    // The growth row is sought at the base row's own quality: a base row at quality 3 that names
    // growth rule 7 needs the row (7, 3), and one at quality 2 does not stand in for it.
    auto g = growth_at.find({r.rule_id, r.quality});
    if (g == growth_at.end()) {
      report.add(Error("growth rule " + num(r.rule_id) + " has no row at quality " + num(r.quality),
                       bb.position(**base_table, i, "rule_id")));
      continue;
    }
    const auto& gr = (*growth)[g->second];
    for (int attr = 1; attr <= 8; ++attr) {
      // Two empty cells agree. A cell filled in one table and empty in the other is a difference,
      // and so is a second group present on one side.
      if (forms(r.cell(attr)) != forms(gr.cell(attr))) {
        report.add(Error(std::string(kAttrFields[attr - 1]) + ": the triples of rule " + num(r.id) +
                             " differ in form from those of growth rule " + num(r.rule_id) + " at quality " +
                             num(r.quality),
                         gb.position(**growth_table, g->second, kAttrFields[attr - 1])));
      }
    }
  }

  // Every quality an item can reach, from its own to 5, has its rows.
  const auto& ib = fashion_base_binding();
  for (size_t i = 0; i < items->size(); ++i) {
    const FashionItem& item = (*items)[i];
    // An item with attribute rule 0 has no rows to look for and is left out of the count.
    if (item.rule_id == 0) continue;
    report.count("growing wearables");
    // An item of catalogue quality 3 is looked up at 3, 4 and 5. The lower bound of 0 keeps a
    // negative quality from starting the search below the valid range.
    for (int q = std::max(0, item.quality); q <= kTopQuality; ++q) {
      if (!base_at.count({item.rule_id, q})) {
        report.add(Error("item " + num(item.id) + " reaches quality " + num(q) + ", where rule " + num(item.rule_id) +
                             " has no row in fashion_base_attr",
                         ib.position(**items_table, i, "rule_id")));
        // One error per item is enough: the first missing quality is named and the rest are passed
        // over.
        break;
      }
    }
  }

  // Levels 1 to 40, once each, in order, the experience rising.
  const auto& cb = fashion_reinforce_cost_binding();
  for (size_t i = 0; i < costs->size(); ++i) {
    const auto& c = (*costs)[i];
    report.count("reinforce levels");
    // The row's place decides the level expected: the row at index 4 must be level 5. A level left
    // out therefore also shifts the rows after it, and they are reported too.
    if (c.lev != static_cast<int>(i) + 1) {
      report.add(Error("expected level " + num(static_cast<int64_t>(i) + 1) + ", found " + num(c.lev),
                       cb.position(**cost_table, i, "lev")));
    } else if (i > 0 && c.cost_exp <= (*costs)[i - 1].cost_exp) {
      // Equal costs fail as well: 100 followed by 100 is reported at the second row. The
      // comparison is reached when the level number fits, so a misplaced row gets one error, not
      // two.
      report.add(Error("cost_exp must rise from level to level", cb.position(**cost_table, i, "cost_exp")));
    }
  }
  // The loop above cannot notice a table that ends early: 39 correct rows pass it. The error
  // points at the start of the file, since a missing row has no position.
  if (costs->size() != static_cast<size_t>(kTopReinforceLevel)) {
    report.add(Error("expected " + num(kTopReinforceLevel) + " levels, found " + num(static_cast<int64_t>(costs->size())),
                     SourcePos{(*cost_table)->path(), 1, 1}));
  }
  std::set<int> qualities;
  for (const auto& s : *steps) qualities.insert(s.quality);
  // Comparing whole sets catches a missing quality as well as one outside the range, such as 0 or
  // 6.
  if (qualities != std::set<int>{1, 2, 3, 4, 5}) {
    auto t = data.get("fashion_step_cost");
    report.add(Error("the step-up stones must cover qualities 1 to 5, once each",
                     SourcePos{t.ok() ? (*t)->path() : std::string("fashion_step_cost"), 1, 1}));
  }
}

void register_growth(common::FeatureRegistry& registry) {
  registry.table(fashion_base_attr_binding())
      .table(fashion_grow_attr_rule_binding())
      .table(fashion_reinforce_cost_binding())
      .table(fashion_material_exp_binding())
      .table(fashion_inherit_binding())
      .table(fashion_step_cost_binding())
      .table(fashion_reinforce_score_schema())
      .table(fashion_steps_score_schema())
      .table(common::act_sub_lucky_day_binding())
      .check("fashion growth", check_growth);
  // The manager lives as long as the client; the catalogue names wearables on every
  // screen that shows an item.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<FashionManager>(context);
    context.provide<FashionManager>(*manager);
    if (auto* display = context.find<common::ItemDisplay>()) {
      // The source captures a plain pointer, so it does not keep the manager alive; the shared
      // pointer returned below does that. The source must not be called after the manager is gone.
      FashionManager* m = manager.get();
      display->add_source([m](int32_t id) -> std::optional<common::ItemLook> {
        // The catalogue is fetched on each call, which puts off loading the tables until an item
        // is first looked up. Without a catalogue, or for an id that is not in it, the source
        // gives no look.
        const FashionData* catalogue = m->catalogue();
        return catalogue ? wearable_look(*catalogue, id) : std::nullopt;
      });
    }
    return manager;
  });
  register_growth_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::fashion
