// The shipped encounter tables: the five NPCs as given, the pools and events the
// rules name, the dialogues' questions, the yields, and the NPCs' names and figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "common/data_manager.h"
#include "component/story/script.h"
#include "modules/adventure/adventure_cfg.h"
#include "modules/adventure/adventure_data.h"
#include "modules/figure/shape_data.h"
#include "modules/figure/npc_names.h"

namespace court {
namespace {

namespace adv = modules::adventure;
namespace story = component::story;

// Created on first use and then shared by the tests of this file, which have no fixture. Nothing
// in them should alter it, since a change would carry over into later tests.
common::DataManager& data() {
  static common::DataManager d{common::default_data_dir(), Region::zh_cn};
  return d;
}

// Loads the encounter data once for the whole test run. A load error is reported in the test that
// first calls this; later calls return the same empty data without repeating the message.
const adv::AdventureData& shipped() {
  static const adv::AdventureData d = [] {
    auto r = adv::AdventureData::load(data());
    // An ASSERT cannot be used because it returns without a value, and this lambda has to return
    // the data. The failure is recorded and the fallback below is returned.
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : adv::AdventureData{};
  }();
  return d;
}

// Keeps the order in which the pool yields its entries, so comparisons against the result check
// order as well as content.
std::vector<int32_t> eids_of(int32_t pool) {
  std::vector<int32_t> out;
  for (const adv::AdventureEntry* e : shipped().pool(pool)) out.push_back(e->eid);
  return out;
}

TEST(AdventureTables, TheFiveNpcsInFileOrder) {
  // placed says whether the row has a position at all. The coordinates are checked separately, for
  // the first NPC only.
  struct Row {
    int32_t npc, pool;
    bool placed;
  };
  const Row rows[] = {{10012, 10001, true}, {10004, 10002, false}, {10018, 10003, false},
                      {10034, 10004, false}, {0, 10005, false}};
  const auto npcs = shipped().npcs();
  ASSERT_EQ(npcs.size(), std::size(rows));
  for (size_t i = 0; i < npcs.size(); ++i) {
    SCOPED_TRACE(rows[i].npc);
    EXPECT_EQ(npcs[i].npc_id, rows[i].npc);
    EXPECT_EQ(npcs[i].adv_id, rows[i].pool);
    EXPECT_EQ(npcs[i].pos.has_value(), rows[i].placed);
    EXPECT_FALSE(npcs[i].talk.empty());
  }
  // Repeated as a fatal check because the loop's EXPECT does not stop the test, and the next lines
  // dereference the position.
  ASSERT_TRUE(npcs[0].pos.has_value());
  EXPECT_EQ(npcs[0].pos->x, Decimal(100));
  EXPECT_EQ(npcs[0].pos->y, Decimal(100));
  // NPC 0 offers what NPC 10004 offers, in the same words.
  EXPECT_EQ(shipped().npc(0)->talk, shipped().npc(10004)->talk);
}

TEST(AdventureTables, PoolsAndEventsTheRulesName) {
  std::vector<int32_t> first(32);
  std::iota(first.begin(), first.end(), 10001);
  // The first pool must hold exactly the events 10001 to 10032, in ascending order and without
  // gaps.
  EXPECT_EQ(eids_of(10001), first);
  const auto entries = shipped().entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().base_id, 10001);
  EXPECT_EQ(entries.front().eid, 10001);
  EXPECT_EQ(entries.back().base_id, 10005);
  EXPECT_EQ(entries.back().eid, 50001);
  for (int32_t pool : {10002, 10003, 10004, 10005}) EXPECT_FALSE(eids_of(pool).empty()) << pool;
  for (const adv::AdventureEntry& e : entries) EXPECT_EQ(e.condition, "") << e.line;

  // In the listed rows the talk id is the event id plus 10000, as in 10002 and 20002. Event 50001
  // has a talk id of 0 and no answers.
  struct Event {
    int32_t eid, type, talk;
    std::vector<int> answers;
  };
  const Event events[] = {
      {10002, 1, 20002, {3, 2, 1}}, {10014, 1, 20014, {1}}, {10005, 1, 20005, {2, 2}}, {50001, 5, 0, {}}};
  for (const Event& e : events) {
    SCOPED_TRACE(e.eid);
    const adv::AdventureEvent* got = shipped().event(e.eid);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->type, e.type);
    EXPECT_EQ(got->talk_id, e.talk);
    EXPECT_EQ(got->answer.answers(), e.answers);
    EXPECT_EQ(got->fight_id, 0);
    EXPECT_EQ(got->fashion, 0);
    EXPECT_EQ(got->official, 0);
  }
  EXPECT_EQ(shipped().events().size(), 33u);
}

// Parses each dialogue cell into statements and counts the choices put to the player, then holds
// that count against the event that uses the dialogue.
TEST(AdventureTables, DialoguesAskOneQuestionPerAnswerAndNoNpcSpeaks) {
  auto dialogues = adv::AdventureTalkSource().dialogues(data());
  ASSERT_TRUE(dialogues.ok()) << dialogues.error().format();
  ASSERT_EQ(dialogues->size(), 32u);
  for (const auto& d : *dialogues) {
    SCOPED_TRACE(d.id);
    auto script = story::read_script_cell(d.script, d.cell);
    ASSERT_TRUE(script.ok()) << script.error().format();
    size_t selects = 0;
    for (const auto& st : script->statements) {
      EXPECT_NE(st.actor, story::Actor::npc);
      if (st.actor != story::Actor::select) continue;
      ++selects;
      // Each question must offer exactly three choices, whatever the number of questions.
      EXPECT_EQ(st.choices.size(), 3u);
    }
    // Goes back from dialogue to event by the offset of 10000, so dialogue 20005 belongs to event
    // 10005. That event lists the answers 2 and 2, hence two questions.
    const adv::AdventureEvent* e = shipped().event(d.id - 10000);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(selects, e->answer.questions());
  }
}

TEST(AdventureTables, YieldsAsGiven) {
  // Both ends are included, hence the + 1: run(11000, 11007) gives eight ids.
  auto run = [](int32_t from, int32_t to) {
    std::vector<int32_t> ids(static_cast<size_t>(to - from + 1));
    std::iota(ids.begin(), ids.end(), from);
    return ids;
  };
  // Takes the first list by value so that it can append to its own copy and return it.
  auto both = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Row {
    int32_t npc;
    std::vector<int32_t> items;
  };
  const Row rows[] = {{10012, both(run(11000, 11007), run(11010, 11017))},
                      {10004, both(run(11020, 11027), run(11040, 11047))},
                      {10018, run(11030, 11037)},
                      {10034, both(run(11050, 11054), run(12000, 12004))}};
  ASSERT_EQ(shipped().yields().size(), std::size(rows));
  for (const Row& r : rows) {
    const auto got = shipped().yield_items(r.npc);
    EXPECT_EQ(std::vector<int32_t>(got.begin(), got.end()), r.items) << r.npc;
  }
  // NPC 0 has no yield row, and asking for it must give an empty list.
  EXPECT_TRUE(shipped().yield_items(0).empty());
}

// Covers the four NPCs with a nonzero id; NPC 0 is left out. The shapes are read from the source
// tree, so COURT_SOURCE_DIR must be defined by the build.
TEST(AdventureTables, EveryNpcOfTheSceneHasANameAndAFigure) {
  auto names = modules::figure::NpcNameTable::load(data());
  ASSERT_TRUE(names.ok()) << names.error().format();
  auto shapes = modules::figure::FashionShapeData::load(
      data(), (std::filesystem::path(COURT_SOURCE_DIR) / "res" / "shape").string());
  ASSERT_TRUE(shapes.ok()) << shapes.error().format();
  for (int32_t npc : {10012, 10004, 10018, 10034}) {
    SCOPED_TRACE(npc);
    EXPECT_TRUE(names->npc_name(npc).has_value());
    // The key is a relative path such as npc/10012/npc_1.png, and a null result means that the
    // shape data has no entry for it.
    EXPECT_NE(shapes->offset("npc/" + std::to_string(npc) + "/npc_1.png"), nullptr);
  }
}

}  // namespace
}  // namespace court
