// The board game's bindings and the checks that hold its tables to their rules.
#include "modules/board_game/board_game_cfg.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "common/table_read.h"

namespace court::modules::board_game {

using common::CellForm;

// The binding is built on the first call and kept in a function-local static, so the returned
// reference stays valid and later calls reuse it. The other bindings below follow the same
// pattern.
const common::TableBinding<BoardGameBase>& board_game_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameBase> b("board_game_base");
    b.field<CellForm::integer>("backward", &BoardGameBase::backward)
        .field<CellForm::integer>("reward_num", &BoardGameBase::reward_num)
        .field<CellForm::integer>("fight_scope", &BoardGameBase::fight_scope)
        .line(&BoardGameBase::line);
    return b;
  }();
  return kBinding;
}

// `id` and `num` are also the names check_buffs uses to place its errors, so a renamed column has
// to change in both places.
const common::TableBinding<BoardGameBuff>& board_game_buff_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameBuff> b("board_game_buff");
    // `num` is read for its row's type after the row is read (BoardGameData::load).
    b.field<CellForm::integer>("id", &BoardGameBuff::id)
        .field<CellForm::integer>("type", &BoardGameBuff::type)
        .field<CellForm::text>("num", &BoardGameBuff::num)
        .field<CellForm::text>("name", &BoardGameBuff::name)
        .field<CellForm::text>("desc", &BoardGameBuff::desc)
        .line(&BoardGameBuff::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BoardGameExplain>& board_game_explain_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameExplain> b("board_game_explain");
    b.field<CellForm::integer>("type", &BoardGameExplain::type)
        .field<CellForm::integer>("id", &BoardGameExplain::id)
        .field<CellForm::text>("name", &BoardGameExplain::name)
        .field<CellForm::text>("desc", &BoardGameExplain::desc)
        .line(&BoardGameExplain::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BoardGameRank>& board_game_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameRank> b("board_game_rank");
    b.field<CellForm::integer>("num", &BoardGameRank::num)
        .field<CellForm::item_list>("reward", &BoardGameRank::reward)
        .line(&BoardGameRank::line);
    return b;
  }();
  return kBinding;
}

// `team` is the one column with a reader of its own, read_team_layout; the other columns use the
// shared cell forms. The column names are repeated in check_stages and check_reward to place
// errors at their cells.
const common::TableBinding<BoardGameStage>& board_game_stage_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameStage> b("board_game_stage");
    b.field<CellForm::integer>("id", &BoardGameStage::id)
        .field<CellForm::integer>("next_id", &BoardGameStage::next_id)
        .field<CellForm::integer>("num", &BoardGameStage::num)
        .field("team", "team layout", &read_team_layout, &BoardGameStage::team)
        .field<CellForm::item_list>("first_reward", &BoardGameStage::first_reward)
        .field<CellForm::item_list>("daily_reward", &BoardGameStage::daily_reward)
        .field<CellForm::integer>("x_coordinate", &BoardGameStage::x_coordinate)
        .field<CellForm::integer>("y_coordinate", &BoardGameStage::y_coordinate)
        .line(&BoardGameStage::line);
    return b;
  }();
  return kBinding;
}

// Only the line is bound because the table has no columns to read. check_drops looks at the table
// itself to see that it stays so.
const common::TableBinding<BoardGameDrop>& board_game_second_drop_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameDrop> b("board_game_second_drop");
    b.line(&BoardGameDrop::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BoardGameDrop>& board_game_third_drop_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoardGameDrop> b("board_game_third_drop");
    b.line(&BoardGameDrop::line);
    return b;
  }();
  return kBinding;
}

namespace {

// The explanation ids in their given order: ten enemy kinds, then five heroes.
const std::array<int32_t, 10> kKindIds = {10093, 10075, 10102, 10005, 10074, 10080, 10006, 10092, 10090, 10091};
const std::array<int32_t, 5> kHeroIds = {20067, 20060, 20053, 20043, 20015};
// Both ends belong to the hero range.
inline constexpr int32_t kFirstHero = 20001;
inline constexpr int32_t kLastHero = 20075;
// Counts of the board currency the stage rewards keep within.
inline constexpr int32_t kLeastCount = 24;
inline constexpr int32_t kMostCount = 106;
// Full-width brackets close every enemy kind's description.
inline constexpr std::string_view kOpen = "（";
inline constexpr std::string_view kClose = "）";

std::string n(int64_t v) { return std::to_string(v); }
SourcePos header(const common::ConfigTable& t) { return SourcePos{t.path(), 1, 1}; }

// Borrowed pointers to the tables behind the records in Read. The checks need them to name a table
// and to place an error at a cell. They are null until read_all has read every table.
struct Tables {
  const common::ConfigTable* base = nullptr;
  const common::ConfigTable* buff = nullptr;
  const common::ConfigTable* explain = nullptr;
  const common::ConfigTable* rank = nullptr;
  const common::ConfigTable* stage = nullptr;
  const common::ConfigTable* second = nullptr;
  const common::ConfigTable* third = nullptr;
};

// Index i of a record vector is also used as the row index in its table when an error is placed.
// The vectors must therefore keep their stored order until the checks are done; load sorts the
// stages only afterwards.
struct Read {
  std::vector<BoardGameBase> base;
  std::vector<BoardGameBuff> buffs;
  std::vector<BoardGameExplain> explains;
  std::vector<BoardGameRank> ranks;
  std::vector<BoardGameStage> stages;  // stored order
  Tables t;
};

// Stops at the first table that can't be read and returns that error, so the checks run only when
// all seven tables are there. The rows of both drop tables go into a local vector that is thrown
// away.
Result<Read> read_all(common::DataManager& data) {
  Read r;
  std::vector<BoardGameDrop> drops;
  auto base = common::read_bound_table(data, board_game_base_binding(), r.base);
  if (!base.ok()) return base.error();
  auto buff = common::read_bound_table(data, board_game_buff_binding(), r.buffs);
  if (!buff.ok()) return buff.error();
  auto explain = common::read_bound_table(data, board_game_explain_binding(), r.explains);
  if (!explain.ok()) return explain.error();
  auto rank = common::read_bound_table(data, board_game_rank_binding(), r.ranks);
  if (!rank.ok()) return rank.error();
  auto stage = common::read_bound_table(data, board_game_stage_binding(), r.stages);
  if (!stage.ok()) return stage.error();
  auto second = common::read_bound_table(data, board_game_second_drop_binding(), drops);
  if (!second.ok()) return second.error();
  auto third = common::read_bound_table(data, board_game_third_drop_binding(), drops);
  if (!third.ok()) return third.error();
  // The order must match the members of Tables. All seven have the same pointer type, so two
  // swapped entries would compile and put errors under the wrong table.
  r.t = {*base, *buff, *explain, *rank, *stage, *second, *third};
  return r;
}

// load takes the front of `base` without looking again, so this check is what rules out an empty
// vector there.
void check_base(const Read& r, common::CheckReport& report) {
  if (r.base.size() != 1) {
    report.add(Error(r.t.base->name() + ": the settings are one row, not " + n(r.base.size()), header(*r.t.base)));
  }
}

// Takes Read by non-const reference because it also fills in each buff's `value`. Without this
// pass the values would keep their defaults.
void check_buffs(Read& r, common::CheckReport& report) {
  const auto& b = board_game_buff_binding();
  std::set<int32_t> ids;
  const size_t num_column = r.t.buff->column("num").value_or(0);  // the read found it
  for (size_t i = 0; i < r.buffs.size(); ++i) {
    BoardGameBuff& buff = r.buffs[i];
    if (!ids.insert(buff.id).second) {
      report.add(Error("id: buff " + n(buff.id) + " stands twice", b.position(*r.t.buff, i, "id")));
    }
    // The same `num` text is read according to `type`, which is why it can't be read by the
    // binding alone. A failure is placed at the `num` cell of the raw row, and the buff keeps its
    // default value.
    auto v = read_buff_value(buff.type, buff.num);
    if (!v.ok()) {
      report.add(common::cell_error(*r.t.buff, r.t.buff->rows()[i], num_column, "num", v.error()));
      continue;
    }
    buff.value = *v;
  }
}

// The remark in full-width brackets that closes `desc`, or empty when there is none
// or nothing stands before it.
std::string_view closing_remark(std::string_view desc) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the bracket. Sizes are in bytes, and each full-width bracket takes three in UTF-8.
  if (desc.size() < kClose.size() || desc.substr(desc.size() - kClose.size()) != kClose) return {};
  // The last opening bracket counts, so for "a（b）c（d）" the remark is "（d）". With the bracket at
  // offset 0 the description would be nothing but its remark, and that gives an empty result.
  const size_t open = desc.rfind(kOpen);
  if (open == std::string_view::npos || open == 0) return {};
  return desc.substr(open);
}

// Rows are checked by place: the first ten must be the enemy kinds and the next five the heroes,
// each with the id listed at that place. A row inserted or dropped in the middle therefore reports
// every row it shifts onto another id.
void check_explains(const Read& r, common::CheckReport& report) {
  const auto& b = board_game_explain_binding();
  const auto& rows = r.explains;
  const size_t want = kKindIds.size() + kHeroIds.size();
  if (rows.size() != want) {
    report.add(Error(r.t.explain->name() + ": " + n(want) + " explanations, not " + n(rows.size()), header(*r.t.explain)));
  }
  std::string_view remark;
  // The second bound keeps surplus rows from indexing past the id lists; they are reported by the
  // count above. With too few rows the loop ends early.
  for (size_t i = 0; i < rows.size() && i < want; ++i) {
    const BoardGameExplain& e = rows[i];
    const bool kind = i < kKindIds.size();
    // Row 13 has i = 12, so it is a hero and takes kHeroIds[2], which is 20053.
    const int32_t id = kind ? kKindIds[i] : kHeroIds[i - kKindIds.size()];
    const int32_t type = kind ? kExplainKind : kExplainHero;
    if (e.type != type) {
      report.add(Error("type: row " + n(i + 1) + " is of type " + n(type) + ", not " + n(e.type),
                       b.position(*r.t.explain, i, "type")));
    }
    if (e.id != id) {
      report.add(Error("id: row " + n(i + 1) + " explains " + n(id) + " (ids in their given order), not " + n(e.id),
                       b.position(*r.t.explain, i, "id")));
    }
    if (e.name.empty()) report.add(Error("name: an explanation is named", b.position(*r.t.explain, i, "name")));
    if (kind) {
      const std::string_view own = closing_remark(e.desc);
      if (own.empty()) {
        report.add(Error("desc: an enemy kind's description ends with its remark in full-width brackets",
                         b.position(*r.t.explain, i, "desc")));
      } else if (remark.empty()) {
        // The first remark found becomes the measure for all later kinds. It is a view into that
        // row's `desc`, which holds because the rows are not changed during the checks.
        remark = own;
      } else if (own != remark) {
        report.add(Error("desc: the remark \"" + std::string(own) + "\" differs from the first row's \"" +
                             std::string(remark) + "\"",
                         b.position(*r.t.explain, i, "desc")));
      }
    } else {
      // Every id in kHeroIds lies in this range, so an id that fails here has failed the order
      // check as well and the row gets two errors.
      if (e.id < kFirstHero || e.id > kLastHero) {
        report.add(Error("id: " + n(e.id) + " is no hero (20001-20075)", b.position(*r.t.explain, i, "id")));
      }
      if (!e.desc.empty()) {
        report.add(Error("desc: a hero's row has no description", b.position(*r.t.explain, i, "desc")));
      }
    }
  }
}

// A wrong row count doesn't end the check: the rows that are there are still compared with their
// ranks, so one pass reports all faults of the sheet.
void check_ranks(const Read& r, common::CheckReport& report) {
  const auto& b = board_game_rank_binding();
  if (r.ranks.size() != static_cast<size_t>(kRankedPlaces)) {
    report.add(Error(r.t.rank->name() + ": ranks 1-50 take " + n(kRankedPlaces) + " rows, not " + n(r.ranks.size()),
                     header(*r.t.rank)));
  }
  for (size_t i = 0; i < r.ranks.size(); ++i) {
    const BoardGameRank& k = r.ranks[i];
    if (k.num != static_cast<int32_t>(i + 1)) {
      report.add(Error("num: row " + n(i + 1) + " holds rank " + n(k.num) + " (ranks run 1-50 in order)",
                       b.position(*r.t.rank, i, "num")));
    }
    // This test also guards the next branch, which reads the front of the reward and needs exactly
    // one entry there.
    if (k.reward.size() != 1 || k.reward.front().item_id != kBoardCurrency) {
      report.add(Error("reward: a rank pays one count of item " + n(kBoardCurrency), b.position(*r.t.rank, i, "reward")));
    } else if (i > 0 && r.ranks[i - 1].reward.size() == 1 && k.reward.front().count > r.ranks[i - 1].reward.front().count) {
      report.add(Error("reward: " + n(k.reward.front().count) + " rises above the rank before",
                       b.position(*r.t.rank, i, "reward")));
    }
  }
}

// The rewards the ladder fixes by stage number; none where the stage's are ours.
std::optional<std::vector<common::ItemCount>> given_first(int32_t num) {
  if (num == 1) return std::vector<common::ItemCount>{{200001, 1}};
  if (num == 10) return std::vector<common::ItemCount>{{200002, 1}};
  if (num >= 2 && num <= 9) return std::vector<common::ItemCount>{{kBoardCurrency, 40}};
  if (num == kStageCount) return std::vector<common::ItemCount>{{kBoardCurrency, 106}};
  return std::nullopt;
}
// Unlike the first rewards, stages 1 to 10 all pay the same here.
std::optional<std::vector<common::ItemCount>> given_daily(int32_t num) {
  if (num >= 1 && num <= 10) return std::vector<common::ItemCount>{{kBoardCurrency, 24}};
  if (num == kStageCount) return std::vector<common::ItemCount>{{kBoardCurrency, 48}};
  return std::nullopt;
}

// Writes a list in brace form for the error texts, so {10031, 40} and {10031, 24} become
// "{10031,40},{10031,24}". An empty list gives an empty string.
std::string written(const std::vector<common::ItemCount>& items) {
  std::string s;
  for (const auto& ic : items) s += (s.empty() ? "{" : ",{") + n(ic.item_id) + "," + n(ic.count) + "}";
  return s;
}

// A fixed reward has to match exactly, in item, count and order, and the general rule is then
// skipped. Stage 5 must give 40 as its first reward, while stage 11 may give any count from 24 to
// 106, both ends included. `field` is used both in the message and to find the cell.
void check_reward(const Read& r, size_t i, std::string_view field, const std::vector<common::ItemCount>& items,
                  const std::optional<std::vector<common::ItemCount>>& given, common::CheckReport& report) {
  const auto& b = board_game_stage_binding();
  const std::string f(field);
  if (given) {
    if (items != *given) {
      report.add(Error(f + ": stage " + n(r.stages[i].num) + " pays \"" + written(*given) + "\", not \"" +
                           written(items) + "\"",
                       b.position(*r.t.stage, i, field)));
    }
    return;
  }
  if (items.size() != 1 || items.front().item_id != kBoardCurrency || items.front().count < kLeastCount ||
      items.front().count > kMostCount) {
    report.add(Error(f + ": a stage pays one count of item " + n(kBoardCurrency) + " within " + n(kLeastCount) + "-" +
                         n(kMostCount) + ", not \"" + written(items) + "\"",
                     b.position(*r.t.stage, i, field)));
  }
}

// Works in two passes. The first takes the rows in stored order, checks each by its own number and
// files it under that number; the second walks the numbers upward for the rules that compare
// neighbours. The rows may therefore stand in any order in the table.
void check_stages(const Read& r, common::CheckReport& report) {
  const auto& b = board_game_stage_binding();
  if (r.stages.size() != static_cast<size_t>(kStageCount)) {
    report.add(Error(r.t.stage->name() + ": the ladder holds " + n(kStageCount) + " stages, not " + n(r.stages.size()),
                     header(*r.t.stage)));
  }
  // Slot num - 1 holds the stage of that number, or null when no row claims it. `index_of` keeps
  // the stored row beside it, because error positions go by row and not by number.
  std::vector<const BoardGameStage*> by_num(kStageCount, nullptr);
  std::vector<size_t> index_of(kStageCount, 0);
  for (size_t i = 0; i < r.stages.size(); ++i) {
    const BoardGameStage& s = r.stages[i];
    // Must come before any use of by_num, as the number is its index. A row that fails here or
    // stands twice is skipped for the remaining rules, so it gives one error instead of a series.
    if (s.num < 1 || s.num > kStageCount) {
      report.add(Error("num: " + n(s.num) + " is no stage number (1-1000)", b.position(*r.t.stage, i, "num")));
      continue;
    }
    if (by_num[s.num - 1]) {
      report.add(Error("num: stage " + n(s.num) + " stands twice", b.position(*r.t.stage, i, "num")));
      continue;
    }
    by_num[s.num - 1] = &s;
    index_of[s.num - 1] = i;
    // Stage 1 has id 10001 and stage 1000 has id 11000.
    if (s.id != kFirstStageId - 1 + s.num) {
      report.add(Error("id: stage " + n(s.num) + " has id " + n(kFirstStageId - 1 + s.num) + ", not " + n(s.id),
                       b.position(*r.t.stage, i, "id")));
    }
    // Compared with the row's own id and not with its number, so a wrong id doesn't bring a second
    // error when the two columns agree. The rule has no exception for the last stage: 11000 must
    // be followed by 11001.
    if (s.next_id != s.id + 1) {
      report.add(Error("next_id: the stage after " + n(s.id) + " is " + n(s.id + 1) + ", not " + n(s.next_id),
                       b.position(*r.t.stage, i, "next_id")));
    }
    for (size_t u = 0; u < s.team.size(); ++u) {
      // Unit ids run on without gaps from stage to stage. With a team size of 5, stage 3 starts at
      // 100001 + 5 * 2 = 100011, and its second unit is 100012.
      const int32_t want = kFirstUnit + kTeamSize * (s.num - 1) + static_cast<int32_t>(u);
      if (s.team[u].unit_id != want) {
        report.add(Error("team: unit " + n(u + 1) + " of stage " + n(s.num) + " is " + n(want) + ", not " +
                             n(s.team[u].unit_id),
                         b.position(*r.t.stage, i, "team")));
        // One error is enough for a team: after a shifted unit the following ones would be off as
        // well.
        break;
      }
    }
    check_reward(r, i, "first_reward", s.first_reward, given_first(s.num), report);
    check_reward(r, i, "daily_reward", s.daily_reward, given_daily(s.num), report);
  }
  // `before` is the nearest lower stage that exists, so with stage 7 missing, stage 8 is compared
  // with stage 6.
  const BoardGameStage* before = nullptr;
  for (size_t k = 0; k < by_num.size(); ++k) {
    const BoardGameStage* s = by_num[k];
    // An empty slot has already been reported: either the row count is wrong or, with 1000 rows,
    // some other number is doubled or out of range.
    if (!s) continue;
    const size_t i = index_of[k];
    if (before && s->x_coordinate <= before->x_coordinate) {
      report.add(Error("x_coordinate: " + n(s->x_coordinate) + " does not rise past stage " + n(before->num) + "'s " +
                           n(before->x_coordinate),
                       b.position(*r.t.stage, i, "x_coordinate")));
    }
    // Moves on even after a fault. For x values 100, 90, 95 only the 90 is reported, because 95 is
    // then compared with 90.
    before = s;
  }
  // The given places and the first stage's team.
  struct Given {
    int32_t num;
    std::string_view field;
    int32_t value;
  };
  for (const Given& g : {Given{1, "x_coordinate", 18}, Given{kStageCount, "x_coordinate", 19864},
                         Given{1, "y_coordinate", 406}, Given{kStageCount, "y_coordinate", 412}}) {
    // Only the two ends have fixed places. The stages between are held by the rising rule for x,
    // and their y is not checked here.
    const BoardGameStage* s = by_num[g.num - 1];
    if (!s) continue;
    const int32_t v = g.field == "x_coordinate" ? s->x_coordinate : s->y_coordinate;
    if (v != g.value) {
      report.add(Error(std::string(g.field) + ": stage " + n(g.num) + " stands at " + n(g.value) + ", not " + n(v),
                       b.position(*r.t.stage, index_of[g.num - 1], g.field)));
    }
  }
  // The loop above compares unit ids only. Here the second number of each pair must match too, and
  // so must the number of units.
  if (const BoardGameStage* first = by_num[0]) {
    const std::vector<TeamUnit> want = {{100001, 1}, {100002, 3}, {100003, 4}, {100004, 7}, {100005, 9}};
    if (first->team != want) {
      report.add(Error("team: stage 1's team is {100001,1},{100002,3},{100003,4},{100004,7},{100005,9}",
                       b.position(*r.t.stage, index_of[0], "team")));
    }
  }
}

// A column without any rows is a fault as well, so the field list is tested and not just the row
// count.
void check_drops(const Read& r, common::CheckReport& report) {
  for (const common::ConfigTable* t : {r.t.second, r.t.third}) {
    if (t->size() != 0 || !t->fields().empty()) {
      report.add(Error(t->name() + ": a drop table holds no fields and no rows", header(*t)));
    }
  }
}

// The order of the calls decides which fault load reports, since it returns the first one
// collected. New checks belong here so that both load and check_board_game_tables run them.
void faults(Read& r, common::CheckReport& report) {
  check_base(r, report);
  check_buffs(r, report);
  check_explains(r, report);
  check_ranks(r, report);
  check_stages(r, report);
  check_drops(r, report);
}

}  // namespace

// Runs the same checks as check_board_game_tables but hands back a single error. Nothing of the
// data is returned unless every check passed, so callers can rely on the rules without testing
// them again.
Result<BoardGameData> BoardGameData::load(common::DataManager& data) {
  auto r = read_all(data);
  if (!r.ok()) return r.error();
  common::CheckReport report;
  faults(*r, report);
  if (!report.ok()) return report.errors().front();
  BoardGameData out;
  // Exactly one settings row is certain at this point, as check_base would have failed the load
  // otherwise.
  out.base = r->base.front();
  out.buffs = std::move(r->buffs);
  out.explains = std::move(r->explains);
  out.ranks = std::move(r->ranks);
  out.stages = std::move(r->stages);
  // The check found numbers 1-1000 each once, so number order is a sort away.
  std::sort(out.stages.begin(), out.stages.end(),
            [](const BoardGameStage& a, const BoardGameStage& b) { return a.num < b.num; });
  return out;
}

// Collects every fault instead of stopping at the first. A table that can't be read gives just
// that one error and no counts, while faulty but readable tables are still counted.
void check_board_game_tables(common::DataManager& data, common::CheckReport& report) {
  auto r = read_all(data);
  if (!r.ok()) {
    report.add(r.error());
    return;
  }
  faults(*r, report);
  report.count("board-game stages", r->stages.size());
  report.count("board-game buffs", r->buffs.size());
}

}  // namespace court::modules::board_game
