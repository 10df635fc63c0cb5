// The feast tables' rules, each fault at its cell.
#include "modules/feast/feast_check.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace court::modules::feast {

namespace {

// Tests the feast records against rules that a single cell reader can't see, and collects each
// breach found with its position. feast_faults goes table by table; it first gathers the rounds
// the kinds name, then uses them to check the four tables laid out in reward sets. Cells leads
// from a record's index and a column name back to the source cell, so records must stay in the
// order they were read. load_feast_tables takes the first fault as its error, while
// check_feast_tables reports the whole list for two data sets.
constexpr int32_t kSetSteps = 10;
constexpr int32_t kSetPlaces = 10;
constexpr int32_t kSetEnds = 10;
constexpr int32_t kSetVisits = 3;
constexpr int32_t kFirstRowId = 10001;  // sugar boxes, questions, banter, festival NPCs
// An item id compared with the cost of flowers. It has the same number as kFirstRowId but is
// unrelated to it, so a change to one must not carry over to the other.
constexpr int32_t kGold = 10001;

// Positions of one table's cells, for the faults found in its records.
template <class R>
class Cells {
 public:
  Cells(common::DataManager& data, const common::TableBinding<R>& binding) : binding_(binding) {
    auto t = data.get(binding.schema().table);
    if (t.ok()) table_ = *t;
  }
  SourcePos at(size_t index, std::string_view field) const {
    return table_ ? binding_.position(*table_, index, field) : SourcePos{binding_.schema().table, 1, 1};
  }

 private:
  const common::TableBinding<R>& binding_;
  const common::ConfigTable* table_ = nullptr;
};

std::string num(int64_t v) { return std::to_string(v); }

// The id a row of a reward set carries: round x 10000 + its place in the set.
int64_t set_row_id(int32_t round, int32_t k) { return int64_t{round} * 10000 + k; }

// Rows of a reward-set table: the place of each row within its round, ids by rule,
// and the count of each round (faulted at the round's last row).
template <class R>
void check_set_rows(const std::vector<R>& rows, const Cells<R>& cells, int32_t want, const char* what,
                    const std::set<int32_t>& rounds, std::vector<Error>& out,
                    const std::function<void(const R&, size_t, int32_t)>& each) {
  // The running count of a round gives each row its place and at the end the size of the set. Rows
  // of different rounds may be mixed: rounds 1, 2, 1 get the places 1, 1, 2.
  std::map<int32_t, int32_t> seen;
  std::map<int32_t, size_t> last;
  for (size_t i = 0; i < rows.size(); ++i) {
    const R& r = rows[i];
    // A row of an unknown round is reported once and then left out: it gets no place and its other
    // cells are not checked.
    if (!rounds.count(r.round)) {
      out.push_back(Error("round " + num(r.round) + " is no feast kind's reward set", cells.at(i, "round")));
      continue;
    }
    const int32_t k = ++seen[r.round];
    last[r.round] = i;
    each(r, i, k);
  }
  // Walks the rounds the kinds name, not the ones seen, so a set with no rows at all is found too.
  // Both gaps and surplus count: eleven steps in a round give "holds 11 ladder steps, not 10".
  for (int32_t round : rounds) {
    if (seen[round] == want) continue;
    const std::string msg = "reward set " + num(round) + " holds " + num(seen[round]) + " " + what + ", not " + num(want);
    // A round without rows has no entry in last, so its fault is placed at the table's first row.
    out.push_back(Error(msg, seen[round] ? cells.at(last[round], "round") : cells.at(0, "round")));
  }
}

}  // namespace

// Goes on after a fault, so one run can list many. Checks append to out directly or through the
// lambda below, which keeps the faults in the order of the checks.
std::vector<Error> feast_faults(common::DataManager& data, const FeastTables& t) {
  std::vector<Error> out;
  auto fault = [&out](std::string msg, SourcePos pos) { out.push_back(Error(std::move(msg), std::move(pos))); };

  // Kinds: 1, 2, ... in file order; types 1-3; a cap and a duration.
  const Cells<FeastKind> kinds(data, feast_base_binding());
  // Must be complete before the first check_set_rows call, or good rows would be reported as
  // belonging to no kind. Kinds that share a round add it once.
  std::set<int32_t> rounds;
  for (size_t i = 0; i < t.kinds.size(); ++i) {
    const FeastKind& k = t.kinds[i];
    if (k.id != static_cast<int32_t>(i) + 1) fault("expected kind " + num(i + 1) + " here (kinds 1, 2, ... in order)", kinds.at(i, "id"));
    if (k.type < 1 || k.type > 3) fault("type must be 1 (wedding), 2 or 3 (personal)", kinds.at(i, "type"));
    if (k.round < 1) fault("round must be positive", kinds.at(i, "round"));
    if (k.num < 1) fault("num (guests a feast takes) must be positive", kinds.at(i, "num"));
    if (k.time < 1) fault("time (seconds) must be positive", kinds.at(i, "time"));
    // A round below 1 is already faulted at its own cell. Leaving it out of the set avoids further
    // faults about missing rows in the four reward tables.
    if (k.round >= 1) rounds.insert(k.round);
  }

  // Actions: kinds 1-6 in order, each once.
  const Cells<FeastAction> actions(data, feast_action_binding());
  for (size_t i = 0; i < t.actions.size(); ++i) {
    const FeastAction& a = t.actions[i];
    if (a.type != static_cast<int32_t>(i) + 1) fault("expected action " + num(i + 1) + " here (actions 1-6 in order)", actions.at(i, "type"));
    if (a.contr < 0) fault("contr must not be negative", actions.at(i, "contr"));
    if (a.number < 0) fault("number must not be negative (0: no limit)", actions.at(i, "number"));
  }
  // The loop alone would accept a table that stops at 4 or runs on to 7 in good order, so the
  // count is tested separately. The empty case is split off because size() - 1 would wrap around.
  if (t.actions.size() != 6) fault("the action table holds the kinds 1-6", actions.at(t.actions.empty() ? 0 : t.actions.size() - 1, "type"));

  // The reward sets.
  const Cells<FeastStep> steps(data, feast_cumulate_binding());
  // Keyed by round, since the rows of several rounds may be mixed and each ladder rises on its
  // own.
  std::map<int32_t, int32_t> last_contr;
  check_set_rows<FeastStep>(t.steps, steps, kSetSteps, "ladder steps", rounds, out,
                            [&](const FeastStep& s, size_t i, int32_t k) {
                              // Round 2, step 3 must carry the id 20003. The product is computed
                              // in 64 bits, so a large round can't overflow before the comparison.
                              if (s.id != set_row_id(s.round, k)) fault("id must be " + num(set_row_id(s.round, k)) + " (round x 10000 + step)", steps.at(i, "id"));
                              if (s.contr <= 0) fault("contr must be positive", steps.at(i, "contr"));
                              // The first step has no predecessor, hence k > 1. Without it a first
                              // contr of 0 would be faulted a second time against the map's
                              // default 0.
                              if (k > 1 && s.contr <= last_contr[s.round]) fault("ladder steps rise: contr must lie above " + num(last_contr[s.round]), steps.at(i, "contr"));
                              // Stored even when the step was faulty, so the next one is compared
                              // with its direct neighbour: 10, 5, 7 gives one fault, at 5.
                              last_contr[s.round] = s.contr;
                            });
  const Cells<FeastRank> ranks(data, feast_rank_binding());
  check_set_rows<FeastRank>(t.ranks, ranks, kSetPlaces, "places", rounds, out,
                            [&](const FeastRank& r, size_t i, int32_t k) {
                              // Both the place and the id are derived from the row's position
                              // within its round, so a swapped pair of rows is reported on each of
                              // them.
                              if (r.number != k) fault("expected place " + num(k) + " here (places 1-10 in order)", ranks.at(i, "number"));
                              if (r.id != set_row_id(r.round, k)) fault("id must be " + num(set_row_id(r.round, k)) + " (round x 10000 + place)", ranks.at(i, "id"));
                            });
  const Cells<FeastVisit> visits(data, feast_npc_reward_binding());
  std::map<int32_t, int32_t> last_atmosphere;
  check_set_rows<FeastVisit>(t.visits, visits, kSetVisits, "visits", rounds, out,
                             [&](const FeastVisit& v, size_t i, int32_t k) {
                               if (v.id != set_row_id(v.round, k)) fault("id must be " + num(set_row_id(v.round, k)) + " (round x 10000 + visit)", visits.at(i, "id"));
                               if (v.number <= 0) fault("number (the atmosphere of the visit) must be positive", visits.at(i, "number"));
                               // Works as for the ladder: equal numbers are refused too, so two
                               // visits of a round can't fall on the same atmosphere.
                               if (k > 1 && v.number <= last_atmosphere[v.round]) fault("visits rise: number must lie above " + num(last_atmosphere[v.round]), visits.at(i, "number"));
                               last_atmosphere[v.round] = v.number;
                               // Refuses both the written mark and a real line feed, as either
                               // would break the line.
                               if (v.content.empty() || v.content.find("{newline}") != std::string::npos || v.content.find('\n') != std::string::npos) {
                                 fault("content is one line of text", visits.at(i, "content"));
                               }
                             });
  const Cells<FeastEnd> ends(data, feast_over_reward_binding());
  // End rows carry nothing but their round, so the callback is empty and just the known round and
  // the count of ten are checked.
  check_set_rows<FeastEnd>(t.ends, ends, kSetEnds, "end rows", rounds, out, [](const FeastEnd&, size_t, int32_t) {});

  // Flowers: a flower item is its own flower and plays nothing; an effect plays.
  // Contribution and charisma are the gold price.
  const Cells<FeastFlower> flowers(data, feast_flower_binding());
  for (size_t i = 0; i < t.flowers.size(); ++i) {
    const FeastFlower& f = t.flowers[i];
    // The two types have opposite rules for the same three cells. With an unknown type neither set
    // applies, so just the type is faulted, but the price below is still checked.
    if (f.type == kFlowerItem) {
      if (f.flower_id != f.id) fault("a flower (type 1) has flower_id equal to its id " + num(f.id), flowers.at(i, "flower_id"));
      if (!f.effect_id.empty()) fault("a flower (type 1) plays no effect", flowers.at(i, "effect_id"));
      if (f.count != 0) fault("a flower (type 1) has count 0", flowers.at(i, "count"));
    } else if (f.type == kFlowerEffect) {
      if (f.flower_id != 0) fault("a screen effect (type 2) has flower_id 0", flowers.at(i, "flower_id"));
      if (f.effect_id.empty()) fault("a screen effect (type 2) names its effect", flowers.at(i, "effect_id"));
      if (f.count < 1) fault("a screen effect (type 2) plays at least once", flowers.at(i, "count"));
    } else {
      fault("type must be 1 (flower) or 2 (screen effect)", flowers.at(i, "type"));
    }
    // The size is tested first, so front() is not reached on an empty cost.
    if (f.cost.size() != 1 || f.cost.front().item_id != kGold || f.cost.front().count <= 0) {
      fault("cost is one price in gold {10001,n}", flowers.at(i, "cost"));
    } else {
      // Compared only once the cost is known to be one positive gold price: {10001,50} calls for
      // contr 50 and charisma 50.
      const int32_t price = f.cost.front().count;
      if (f.contr != price) fault("contr must equal the gold price " + num(price), flowers.at(i, "contr"));
      if (f.charisma != price) fault("charisma must equal the gold price " + num(price), flowers.at(i, "charisma"));
    }
  }

  const Cells<FeastGift> gifts(data, feast_gift_binding());
  for (size_t i = 0; i < t.gifts.size(); ++i) {
    if (t.gifts[i].id != static_cast<int32_t>(i) + 1) fault("expected gift " + num(i + 1) + " here (gifts 1, 2, ... in order)", gifts.at(i, "id"));
    if (t.gifts[i].cost.size() != 1) fault("cost is one group {itemId,count}", gifts.at(i, "cost"));
  }

  const Cells<FeastPrize> prizes(data, feast_draw_reward_binding());
  std::set<std::string> keys;
  for (size_t i = 0; i < t.prizes.size(); ++i) {
    const FeastPrize& p = t.prizes[i];
    // insert reports false for a key already present, so the fault falls on the later row. Keys
    // are compared as written in the cell.
    if (!keys.insert(p.key).second) fault("prize " + p.key + " twice", prizes.at(i, "id"));
    if (p.cost.empty()) fault("a prize has a price", prizes.at(i, "cost"));
    if (p.count < 1) fault("count (the stock a feast) must be positive", prizes.at(i, "count"));
  }

  // Shared by four tables whose id member and column differ, so both are passed in: id as a
  // pointer to member, field as the column name for the position. The third row, at index 2, must
  // have the id 10003.
  auto numbered = [&](auto& rows, auto id, const auto& cells, const char* field) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const int32_t want = kFirstRowId + static_cast<int32_t>(i);
      if (rows[i].*id != want) fault("expected id " + num(want) + " here (10001, 10002, ... in order)", cells.at(i, field));
    }
  };
  const Cells<FeastSugarBox> boxes(data, feast_sugar_box_binding());
  numbered(t.sugar_boxes, &FeastSugarBox::reward_id, boxes, "reward_id");
  // The numbering loop has nothing to object to in an empty table, so this case needs its own
  // test.
  if (t.sugar_boxes.empty()) fault("the sugar box holds at least one content", boxes.at(0, "reward_id"));
  const Cells<FeastQuestion> questions(data, feast_question_binding());
  numbered(t.questions, &FeastQuestion::id, questions, "id");
  for (size_t i = 0; i < t.questions.size(); ++i) {
    const FeastQuestion& q = t.questions[i];
    if (q.result < 1 || q.result > 4) fault("result must be 1-4 (the right answer's number)", questions.at(i, "result"));
    if (q.question.empty()) fault("a question has its text", questions.at(i, "question"));
    for (int32_t k = 1; k <= 4; ++k) {
      // The column name is put together from the number, 3 giving "answer3", and must match the
      // names in feast_question_binding.
      if (q.answer(k).empty()) fault("a question has four answers", questions.at(i, "answer" + num(k)));
    }
  }
  const Cells<FeastWord> words(data, feast_word_binding());
  numbered(t.words, &FeastWord::id, words, "id");
  const Cells<FestivalNpc> npcs(data, festival_npc_binding());
  // Covers the numbering alone; the names are compared in check_feast_tables, which has the
  // npc_name table at hand.
  numbered(t.festival_npcs, &FestivalNpc::id, npcs, "id");
  return out;
}

void check_feast_tables(common::CheckContext& context, common::CheckReport& report) {
  // Each data set is handled on its own: when one can't be read, its error is reported and the
  // loop goes on to the other.
  for (common::DataManager* data : {&context.zh_cn, &context.zh_tw}) {
    auto t = read_feast_tables(*data);
    if (!t.ok()) {
      report.add(t.error());
      continue;
    }
    // Matches the number of reads in read_feast_tables, so a table added there changes this figure
    // too.
    report.count("feast tables", 13);
    for (Error& e : feast_faults(*data, *t)) report.add(std::move(e));
    // A festival NPC is shown under the name npc_name gives it: one name an id.
    auto names = data->get("npc_name");
    if (!names.ok()) continue;  // the figure feature's check reports it
    const auto name_col = (*names)->column("name");
    const Cells<FestivalNpc> npcs(*data, festival_npc_binding());
    // Testing name_col in the condition skips the loop when the name column is absent, which makes
    // the dereference below valid.
    for (size_t i = 0; i < t->festival_npcs.size() && name_col; ++i) {
      const FestivalNpc& n = t->festival_npcs[i];
      const common::ConfigRow* row = (*names)->find(n.npc_id);
      if (!row) continue;  // the reference check reports it
      const std::string_view name = row->str_at(*name_col);
      // The fault is placed at the festival table's cell, while the message quotes the name found
      // in npc_name.
      if (name != n.npc_name) {
        report.add(Error("npc_name calls NPC " + num(n.npc_id) + " \"" + std::string(name) + "\"", npcs.at(i, "npc_name")));
      }
    }
  }
}

}  // namespace court::modules::feast
