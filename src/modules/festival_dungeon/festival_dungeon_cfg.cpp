// The festival fashion dungeon's records, their bindings and the goal condition reader.
#include "modules/festival_dungeon/festival_dungeon_cfg.h"

#include <limits>
#include <map>
#include <utility>

#include "common/data_manager.h"
#include "common/table_read.h"

namespace court::modules::festival_dungeon {

using common::CellForm;

namespace {

// Turns the four config tables into typed records and joins them in one FestivalDungeonData. Each
// binding ties column names to record fields, and the goal table's condition column goes through
// read_goal_condition, whose errors count columns inside the text it was given. load reads the
// tables in turn and hands the records to of, which works out each stage's kind and place, so both
// ways of building the data give the same derived fields.
Error at(std::string message, int column) { return Error(std::move(message), SourcePos{"", 1, column}); }

}  // namespace

// Checks the shape first, then the kind, then the value, so each step can rely on the one before.
// {"star",12} gives kind star and value 12, while {"boss",3} is refused at the column of its first
// item.
Result<GoalCondition> read_goal_condition(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // The size test has to come first: it keeps (*n)[0] from being touched when the text holds no
  // value. The item count then makes g[0] and g[1] valid below.
  if (n->size() != 1 || !(*n)[0].is_group() || (*n)[0].items.size() != 2) {
    return at("a goal condition is one group {\"pass\",stageId} or {\"star\",n}", 1);
  }
  const auto& g = (*n)[0].items;
  GoalCondition c;
  if (!g[0].is_text() || (g[0].text != "pass" && g[0].text != "star")) {
    return at("a goal condition's kind is \"pass\" or \"star\"", g[0].column);
  }
  c.kind = g[0].text == "pass" ? GoalKind::pass : GoalKind::star;
  // Zero and negative numbers are refused, and the upper bound is tested on the wider integer, so
  // the cast to int32_t below cannot change the value.
  if (!g[1].is_integer() || g[1].integer < 1 || g[1].integer > std::numeric_limits<int32_t>::max()) {
    return at(c.kind == GoalKind::pass ? "a pass goal names a stage id" : "a star goal asks a positive star count",
              g[1].column);
  }
  c.value = static_cast<int32_t>(g[1].integer);
  return c;
}

// Writes the same form read_goal_condition accepts: a pass goal on stage 10012 becomes
// {"pass",10012}.
std::string goal_condition_text(const GoalCondition& condition) {
  return std::string("{\"") + (condition.kind == GoalKind::pass ? "pass" : "star") + "\"," +
         std::to_string(condition.value) + "}";
}

// The lambda runs on the first call only, and later calls return the same object. A stage's kind
// and place have no column here; FestivalDungeonData::of sets them after reading.
const common::TableBinding<FestivalStage>& festival_stage_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FestivalStage> b("festival_act_fashion");
    b.field<CellForm::integer>("sub_id", &FestivalStage::sub_id)
        .field<CellForm::integer>("type", &FestivalStage::type)
        .field<CellForm::integer>("id", &FestivalStage::id)
        .field<CellForm::integer>("chapter", &FestivalStage::chapter)
        .field<CellForm::text>("name", &FestivalStage::name)
        .field<CellForm::text>("chapter_name", &FestivalStage::chapter_name)
        .field<CellForm::integer>("min_lev", &FestivalStage::min_lev)
        .field<CellForm::item_list>("cost", &FestivalStage::cost)
        .field<CellForm::integer>("max_num", &FestivalStage::max_num)
        .field<CellForm::integer>("fashion_subject", &FestivalStage::fashion_subject)
        .field<CellForm::integer>("role_exp", &FestivalStage::role_exp)
        .field<CellForm::integer>("partner_exp", &FestivalStage::partner_exp)
        .field<CellForm::integer>("coin", &FestivalStage::coin)
        .field<CellForm::integer>("honor", &FestivalStage::honor)
        .field<CellForm::integer>("attainment", &FestivalStage::attainment)
        .field<CellForm::item_list>("rare_out", &FestivalStage::rare_out)
        .field<CellForm::integer>("showIcon", &FestivalStage::show_icon)
        .field<CellForm::integer>("shownpc", &FestivalStage::shownpc)
        .line(&FestivalStage::line);
    return b;
  }();
  return kBinding;
}

// The condition column has its own reader instead of a cell form, so a malformed condition already
// fails while the row is read, before the goal checks see it.
const common::TableBinding<FestivalGoal>& festival_goal_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FestivalGoal> b("festival_act_fashion_reward");
    b.field<CellForm::integer>("sub_id", &FestivalGoal::sub_id)
        .field<CellForm::integer>("id", &FestivalGoal::id)
        .field<CellForm::item_list>("reward", &FestivalGoal::reward)
        .field("condition", "goal condition", &read_goal_condition, &FestivalGoal::condition)
        .field<CellForm::text>("name", &FestivalGoal::name)
        .line(&FestivalGoal::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FestivalRank>& festival_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FestivalRank> b("festival_act_fashion_rank");
    b.field<CellForm::integer>("sub_id", &FestivalRank::sub_id)
        .field<CellForm::integer>("rank", &FestivalRank::rank)
        .field<CellForm::item_list>("reward", &FestivalRank::reward)
        .line(&FestivalRank::line);
    return b;
  }();
  return kBinding;
}

// The bag has no sub_id column, so its items are not tied to one run as goals and ranks are.
const common::TableBinding<FestivalBagItem>& festival_bag_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FestivalBagItem> b("festival_act_fashion_bag");
    b.field<CellForm::integer>("item", &FestivalBagItem::item).line(&FestivalBagItem::line);
    return b;
  }();
  return kBinding;
}

// Takes the vectors by value, so the stages can be changed in place and then moved into the result
// without touching a caller's copy.
FestivalDungeonData FestivalDungeonData::of(std::vector<FestivalStage> stages, std::vector<FestivalGoal> goals,
                                            std::vector<FestivalRank> ranks, std::vector<FestivalBagItem> bag) {
  FestivalDungeonData d;
  std::map<int32_t, int32_t> placed;  // run -> stages counted so far
  for (FestivalStage& s : stages) {
    s.kind = common::StageKind::fashion;
    // A run's counter starts at 0 and is raised before use, so its first stage gets place 1. Runs
    // count separately even when their rows are mixed: runs 10001, 10002, 10001 give places 1, 1,
    // 2.
    s.place = ++placed[s.sub_id];
  }
  d.stages = std::move(stages);
  d.goals = std::move(goals);
  d.ranks = std::move(ranks);
  d.bag = std::move(bag);
  return d;
}

Result<FestivalDungeonData> FestivalDungeonData::load(common::DataManager& data) {
  std::vector<FestivalStage> stages;
  std::vector<FestivalGoal> goals;
  std::vector<FestivalRank> ranks;
  std::vector<FestivalBagItem> bag;
  // The first table that cannot be read ends the load with its error, so a caller gets all four
  // tables or none.
  if (auto st = common::read_into(festival_stage_binding(), data, stages); !st.ok()) return st.error();
  if (auto st = common::read_into(festival_goal_binding(), data, goals); !st.ok()) return st.error();
  if (auto st = common::read_into(festival_rank_binding(), data, ranks); !st.ok()) return st.error();
  if (auto st = common::read_into(festival_bag_binding(), data, bag); !st.ok()) return st.error();
  return of(std::move(stages), std::move(goals), std::move(ranks), std::move(bag));
}

}  // namespace court::modules::festival_dungeon
