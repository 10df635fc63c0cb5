// The shipped tables of the night banquet as given, the dress-up subjects the banquet
// and the contest draw (as their generator writes them; that each recommendation earns
// three stars is the dress-up rules' test), the dialogues those subjects and
// 10001-10006 name, and the raters' NPCs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "component/story/script.h"
#include "modules/dungeon/dungeon_love_plot.h"
#include "modules/fashion/fashion_cfg.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_subject_talk.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"
#include "modules/figure/npc_names.h"

namespace court {
namespace {

namespace fb = modules::fashion_battle;
namespace fashion = modules::fashion;

using data_testing::kSource;
using data_testing::read_file;
using data_testing::data;

// Both ends are included and the result is in rising order. ids(40001, 40026, {40012, 40018})
// gives 24 ids; a first above last gives an empty list.
std::vector<int32_t> ids(int32_t first, int32_t last, std::set<int32_t> without = {}) {
  std::vector<int32_t> out;
  for (int32_t i = first; i <= last; ++i) {
    if (!without.count(i)) out.push_back(i);
  }
  return out;
}

TEST(BanquetTables, GradesAsGiven) {
  auto grades = fb::fashion_banquet_score_base_binding().load(data());
  ASSERT_TRUE(grades.ok()) << grades.error().format();
  // low, three and four each contain the pool before them, with 4, 10 and 14 subjects. six, with
  // 20, is no superset: it leaves out 40001, 40003, 40008 and 40010.
  const std::vector<int32_t> low = {40001, 40003, 40009, 40010};
  const std::vector<int32_t> three = {40001, 40002, 40003, 40005, 40006, 40008, 40009, 40010, 40011, 40013};
  const std::vector<int32_t> four = {40001, 40002, 40003, 40005, 40006, 40008, 40009, 40010,
                                     40011, 40013, 40014, 40016, 40017, 40019};
  const std::vector<int32_t> six = {40002, 40004, 40005, 40006, 40007, 40009, 40011, 40013, 40014, 40015,
                                    40016, 40017, 40019, 40020, 40021, 40022, 40023, 40024, 40025, 40026};
  struct Row {
    int32_t id;
    const char* name;
    int32_t score;
    // A pointer lets several grades share one pool without copying it; the vectors above must stay
    // alive as long as the rows do.
    const std::vector<int32_t>* pool;
  };
  const Row want[] = {
      {1, "如意三阶", 1, &low},     {2, "如意二阶", 30, &low},    {3, "如意一阶", 80, &three},
      {4, "玉衡三阶", 150, &four},  {5, "玉衡二阶", 200, &four},  {6, "玉衡一阶", 300, &six},
      {7, "玲珑三阶", 450, &six},   {8, "玲珑二阶", 600, &six},   {9, "玲珑一阶", 750, &six},
      {10, "天翔三阶", 900, &six},  {11, "天翔二阶", 1100, &six}, {12, "天翔一阶", 1300, &six},
  };
  ASSERT_EQ(grades->size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const fb::BanquetGrade& g = (*grades)[i];
    EXPECT_EQ(g.id, want[i].id);
    EXPECT_EQ(g.name, want[i].name) << g.id;
    EXPECT_EQ(g.score, want[i].score) << g.id;
    // Vectors compare element by element, so the order of the subjects in the cell matters too.
    EXPECT_EQ(g.subject_ids, *want[i].pool) << g.id;
  }
}

TEST(BanquetTables, BuyCountsAsGiven) {
  auto buys = fb::fashion_banquet_buy_count_binding().load(data());
  ASSERT_TRUE(buys.ok()) << buys.error().format();
  // The index is the VIP level, starting at 0: levels 0-3 get 1, 4-6 get 2, 7-9 get 4, 10-12 get 6
  // and 13-19 get 8.
  const int want[20] = {1, 1, 1, 1, 2, 2, 2, 4, 4, 4, 6, 6, 6, 8, 8, 8, 8, 8, 8, 8};
  ASSERT_EQ(buys->size(), 20u);
  for (int v = 0; v < 20; ++v) {
    EXPECT_EQ((*buys)[v].lev, v);
    EXPECT_EQ((*buys)[v].count, want[v]) << "VIP " << v;
  }
}

TEST(SubjectTables, TheChallengesSubjectsAreTheGeneratorsOutput) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto out = std::filesystem::temp_directory_path() / ("court_subject_gen_" + std::to_string(::getpid()));
  // The single quotes keep paths with spaces in one piece when the shell splits the command.
  const std::string gen = "python3 '" + (kSource / "tools" / "gen_fashion_subjects").string() + "'";
  ASSERT_EQ(std::system((gen + " '" + kSource.string() + "' '" + out.string() + "'").c_str()), 0);
  const char* f = "src/data/fashion_score_score_base.tsv";
  // The same relative path is read under both roots, so the generator must lay out its output
  // directory like the source tree.
  EXPECT_EQ(read_file(out / f), read_file(kSource / f)) << f << " differs from tools/gen_fashion_subjects' output";
  std::filesystem::remove_all(out);
}

// The catalogue is loaded on the first call and shared by the later tests. The lambda returns a
// value, so it has to use EXPECT: a fatal ASSERT needs a function returning void.
const fashion::FashionData& catalogue() {
  static const auto d = [] {
    auto r = fashion::FashionData::load(data());
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

TEST(SubjectTables, PooledSubjectsAreShippedWithTheirDialoguesAndCost) {
  struct Block {
    std::vector<int32_t> ids;
    int32_t talk;  // talk_id; success and failure follow it
  };
  // The last two blocks share one set of dialogues. A subject of the first has talk 40901, success
  // 40902 and failure 40903; one of the others has 50901, 50902 and 50903.
  const Block blocks[] = {
      {ids(40001, 40026, {40012, 40018}), 40901},
      {ids(50001, 50014), 50901},
      {ids(51001, 51082), 50901},
  };
  for (const Block& b : blocks) {
    for (int32_t id : b.ids) {
      const fashion::FashionSubject* s = catalogue().subject(id);
      // A missing subject ends the test here, as the pointer is dereferenced right after.
      ASSERT_NE(s, nullptr) << id;
      EXPECT_EQ(s->talk_id, b.talk) << id;
      EXPECT_EQ(s->success_id, b.talk + 1) << id;
      EXPECT_EQ(s->failure_id, b.talk + 2) << id;
      ASSERT_EQ(s->cost.size(), 1u) << id;
      EXPECT_EQ(s->cost[0].item_id, 10001) << id;
      EXPECT_EQ(s->cost[0].count, 20) << id;
    }
  }
  // The two ids cut out of the first block must be absent from the catalogue altogether; no
  // grade's pool above names them either.
  EXPECT_EQ(catalogue().subject(40012), nullptr);
  EXPECT_EQ(catalogue().subject(40018), nullptr);
}

TEST(SubjectTables, EveryDialogueTheSubjectsNameIsShipped) {
  component::story::DialogueSources sources;
  // Both sources have to be added before the catalogue is loaded from them. The subjects' talks
  // and the love plots then sit in one list, told apart by the source name.
  ASSERT_TRUE(sources.add(std::make_shared<fashion::FashionSubjectTalkSource>()).ok());
  ASSERT_TRUE(sources.add(std::make_shared<modules::dungeon::LovePlotSource>()).ok());
  auto dialogues = component::story::DialogueCatalogue::load(sources, data());
  ASSERT_TRUE(dialogues.ok()) << dialogues.error().format();
  std::set<int32_t> love;
  for (const auto& e : dialogues->entries()) {
    if (e.source == modules::dungeon::LovePlotSource::kName) love.insert(e.dialogue.id);
    // Each script is parsed here, with EXPECT so that one run reports every cell that fails to
    // parse.
    auto script = component::story::read_script_cell(e.dialogue.script, e.dialogue.cell);
    EXPECT_TRUE(script.ok()) << e.source << " " << e.dialogue.id;
  }
  const auto bond = ids(30001, 30084);
  // Set equality works both ways: a missing id in 30001-30084 fails, and so does a love plot
  // outside that range.
  EXPECT_EQ(love, std::set<int32_t>(bond.begin(), bond.end()));
  for (const fashion::FashionSubject& s : catalogue().subjects()) {
    for (int32_t d : {s.talk_id, s.success_id, s.failure_id}) {
      EXPECT_TRUE(dialogues->find(std::nullopt, d).ok()) << "subject " << s.subject_id << " names " << d;
    }
  }
}

TEST(SubjectTables, TheRatersNpcsHaveNamesAndFigures) {
  auto names = modules::figure::NpcNameTable::load(data());
  ASSERT_TRUE(names.ok()) << names.error().format();
  const std::string offsets = read_file(kSource / "res/shape/fashion_shape_offset.tsv");
  // These are the NPC ids that the seven rows of the contest's rater table carry.
  for (int32_t npc : {10002, 36001, 36002, 36003, 36004, 36005, 36006}) {
    auto name = names->npc_name(npc);
    EXPECT_TRUE(name && !name->empty()) << npc;
    // The newline in front and the tab behind make the path fill the first cell of a line, so a
    // longer path that contains it does not match. A row on the file's very first line would not
    // match either.
    EXPECT_NE(offsets.find("\nnpc/" + std::to_string(npc) + "/npc_1.png\t"), std::string::npos) << npc;
  }
}

}  // namespace
}  // namespace court
