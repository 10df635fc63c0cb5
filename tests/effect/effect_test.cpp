// Effects: the shipped catalogue and hints through their edge cases, ids that would
// leave res/effect refused, malformed hints at their positions, and plays on a
// stepped clock (frames, plays, looping, fixed time, removal, battle rate, layers).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "common/data_manager.h"
#include "effect/effect_data_reader.h"
#include "effect/effect_manager.h"
#include "engine/scene.h"

namespace court::effect {
namespace {

// Effects are followed from their tables to the screen tree: the reader answers for rows and
// hints, `plan_effect` turns an id into sheets, frames, rate and scale, and `EffectManager` plays
// the plan on a node. `Shipped` loads the real catalogue once for its tests, while `HintFiles`
// writes small hint files to a temporary folder. `Plays` uses rows of its own and a clock moved by
// hand, so its timings are exact and need no waiting.
struct Shipped : ::testing::Test {
  static const EffectDataReader& reader() {
    // Declared before the reader, so it is built first and destroyed last.
    static common::DataManager data(common::default_data_dir(), Region::zh_cn);
    static EffectDataReader r = [] {
      auto loaded = EffectDataReader::load(data, COURT_SOURCE_DIR);
      EXPECT_TRUE(loaded.ok()) << loaded.error().format();
      return std::move(loaded).value();
    }();
    return r;
  }
};

TEST_F(Shipped, TheEdgeCasesOfTheHintsAndTheCatalogue) {
  // Catalogue and hints are separate: `10701_longzhushui5` has no row, yet is listed for 32 bits
  // and two sheets. An id the hints don't list gets the default format and one sheet. Lookup takes
  // the whole id with its case, so neither half of `10458_yanhuaqingxue` nor its capitalised form
  // finds the two sheets.
  struct Case {
    const char* id;
    bool row, bits32;
    int sheets;
  } cases[] = {
      {"10701_longzhushui4", false, true, 1},
      {"10701_longzhushui5", false, true, 2},
      {"10418_xuejing", false, false, 2},
      {"10458_yanhuaqingxue", false, false, 2},
      {"10465_yanhuaqingxue", false, false, 2},
      {"yanhuaqingxue", false, false, 1},  // the words alone
      {"10458", false, false, 1},          // the number alone
      {"10458_YanHuaQingXue", false, false, 1},
      {"20001_yinxiangzi", false, false, 4},
      {"10359_kongmingdeng", false, true, 3},
      {"10001_daoguang1", true, false, 1},
      {"10827_nw_shouji", true, false, 1},
  };
  const auto& r = reader();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(r.find(c.id) != nullptr, c.row);
    EXPECT_EQ(r.is_32bit(c.id), c.bits32);
    EXPECT_EQ(r.sheet_count(c.id), c.sheets);
  }
  EXPECT_EQ(r.rows().size(), 15u);
  EXPECT_EQ(r.rows().front().id, "10001_daoguang1");
  EXPECT_EQ(r.rows().back().id, "10827_nw_shouji");
  EXPECT_EQ(r.effect_hints().rgba8888.size(), 67u);
  EXPECT_EQ(r.effect_hints().sheets.size(), 26u);
  // A mount looked up in the empty mount hints: default format, one sheet.
  EXPECT_FALSE(r.mount_is_32bit("white_horse"));
  EXPECT_EQ(r.mount_sheet_count("white_horse"), 1);
  // Without a row: the settings the shown rows share, and the lookup says so.
  bool has_row = true;
  // `has_row` starts as true, so the false checked next can only have been written by this call.
  EffectRow d = r.settings("20001_yinxiangzi", &has_row);
  EXPECT_FALSE(has_row);
  EXPECT_EQ(d, (EffectRow{"20001_yinxiangzi", 0, 0, 1, 1, 1, 0, 100, 24}));
}

TEST_F(Shipped, Daoguang1PlaysOnceAt120PercentAnd36InBattle) {
  engine::SpriteFrameRegistry frames;
  auto battle = plan_effect(reader(), COURT_SOURCE_DIR, Region::zh_cn, "10001_daoguang1", true, frames);
  ASSERT_TRUE(battle.ok()) << battle.error().format();
  EXPECT_EQ(battle->plays, 1);
  // The row holds the scale in percent, so 120 becomes a factor of 1.2.
  EXPECT_DOUBLE_EQ(battle->scale, 1.2);
  EXPECT_EQ(battle->fps, 36);
  // The same id outside battle: the row's own battle rate of 36 gives way to 24.
  auto outside = plan_effect(reader(), COURT_SOURCE_DIR, Region::zh_cn, "10001_daoguang1", false, frames);
  EXPECT_EQ(outside->fps, 24);
  // No art shipped: eight placeholder frames over its one sheet, in the default format.
  ASSERT_EQ(outside->sheets.size(), 1u);
  EXPECT_TRUE(outside->sheets[0].placeholder);
  // A single sheet has no number in its file name. With several, as for `10589_pubu` below, the
  // fourth ends in `_4`.
  EXPECT_EQ(outside->sheets[0].file, "res/effect/10001_daoguang1.png");
  EXPECT_EQ(outside->sheets[0].format, engine::PixelFormat::RGBA4444);
  ASSERT_EQ(outside->frames.size(), 8u);
  EXPECT_EQ(outside->frames.front(), "10001_daoguang1_001");
  auto four = plan_effect(reader(), COURT_SOURCE_DIR, Region::zh_cn, "10589_pubu", false, frames);
  ASSERT_EQ(four->sheets.size(), 4u);
  EXPECT_EQ(four->sheets[3].file, "res/effect/10589_pubu_4.png");
  EXPECT_EQ(four->sheets[3].frames.size(), 2u) << "eight placeholders spread over four sheets";
}

TEST(EffectPaths, ArtWithWordsIsLookedUpUnderTheRegion) {
  // The second number after the id is the flag for art with words in it. It is 1 for the first
  // row, whose files then lie in a folder named after the region, and 0 for the second, whose file
  // is the same for every region.
  EffectDataReader data({{"10050_zi", 0, 1, 1, 1, 1, 0, 100, 24}, {"10051_tu", 0, 0, 1, 1, 1, 0, 100, 24}}, {}, {});
  engine::SpriteFrameRegistry frames;
  struct Case {
    const char* id;
    Region region;
    const char* file;
  } cases[] = {
      {"10050_zi", Region::zh_tw, "res/effect/zh_tw/10050_zi.png"},
      {"10050_zi", Region::zh_cn, "res/effect/zh_cn/10050_zi.png"},
      {"10051_tu", Region::zh_tw, "res/effect/10051_tu.png"},
  };
  for (const Case& c : cases) {
    // The root folder does not exist, and the plan still succeeds with the path it would have
    // read, so the test needs no art.
    auto plan = plan_effect(data, "/nonexistent", c.region, c.id, false, frames);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->sheets.at(0).file, c.file);
  }
}

TEST(EffectIds, IdsThatWouldLeaveTheEffectFolderAreRefused) {
  for (const char* ok : {"10001_daoguang1", "10743_cymc_qipao_youshang", "20062_duanweihuizhang_linzhang2"}) {
    EXPECT_TRUE(valid_effect_id(ok)) << ok;
  }
  // An id becomes part of a file path, so slashes and dots are refused wherever they stand. The
  // rest breaks the form itself: four or six digits instead of five, an empty word between or
  // after underscores, a capital, a space.
  for (const char* bad : {"", "1000_x", "100011_x", "10001_", "10001__a", "10001_a_", "10001_../../etc",
                          "10001_a/b", "10001_A", "10001 a", "../10001_a", "10001_a.png"}) {
    EXPECT_FALSE(valid_effect_id(bad)) << bad;
    engine::SpriteFrameRegistry frames;
    EffectDataReader empty({}, {}, {});
    // The planner refuses these ids itself, even with an empty reader, so a caller that did not
    // check first still gets an error and no path.
    EXPECT_FALSE(plan_effect(empty, "/nonexistent", Region::zh_cn, bad, false, frames).ok()) << bad;
  }
}

struct HintFiles : ::testing::Test {
  // Named after the running test, so tests in parallel processes don't share a folder. gtest knows
  // the current test only while one runs, which holds here because the fixture is built for each
  // test.
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("court_hints_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                        .string();
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& text) {
    std::string path = dir + "/hints.tsv";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Each call replaces the file's former content.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(HintFiles, MalformedHintsFailAtTheirPosition) {
  const std::string head = "dic:str\tid:str\tvalue:int\n";
  struct Case {
    const char* rows;
    int line, column;
    const char* says;
  } cases[] = {
      {"rgba_dic\t10001_a\t1\n", 2, 1, "dic"},
      {"rgba888_dic\t10001_A\t1\n", 2, 13, "id"},
      {"rgba888_dic\t10001_a\t2\n", 2, 21, "value"},
      {"multi_img_dic\t10001_a\t1\n", 2, 23, "value"},
      {"multi_img_dic\t10001_a\t5\n", 2, 23, "value"},
      {"multi_img_dic\t10001_a\t2\nrgba888_dic\t10001_a\t1\nmulti_img_dic\t10001_a\t3\n", 4, 15, "twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::string path = write(head + c.rows);
    auto hints = load_hints(path, valid_effect_id);
    ASSERT_FALSE(hints.ok());
    EXPECT_EQ(hints.error().pos.path, path);
    EXPECT_EQ(hints.error().pos.line, c.line);
    EXPECT_EQ(hints.error().pos.column, c.column);
    EXPECT_NE(hints.error().message.find(c.says), std::string::npos) << hints.error().message;
  }
  // One id may be in both lists, once in each.
  auto fine = load_hints(write(head + "multi_img_dic\t10001_a\t2\nrgba888_dic\t10001_a\t1\n"), valid_effect_id);
  ASSERT_TRUE(fine.ok());
  EXPECT_TRUE(fine->is_32bit("10001_a"));
  EXPECT_EQ(fine->sheet_count("10001_a"), 2);
}

// ---- Plays on a stepped clock ----------------------------------------------------------

struct Plays : ::testing::Test {
  // The order of these members matters, as they are destroyed from the last to the first: the
  // manager goes before the reader, scheduler and frames it was given, and `group` frees effects
  // still playing while the scene's scheduler exists.
  ManualClock clock;
  engine::Scene scene{clock};
  engine::SpriteFrameRegistry frames;
  engine::Node group{"node_effect"};
  std::unique_ptr<EffectDataReader> data;
  std::unique_ptr<EffectManager> manager;

  void SetUp() override {
    // Of the numbers after the id, the fourth is how often it plays (0 loops), the fifth its
    // layer, the sixth a fixed playing time in ms, the seventh the scale in percent and the eighth
    // the rate in battle.
    std::vector<EffectRow> rows = {
        {"10001_once", 0, 0, 1, 1, 1, 0, 100, 10},   // 8 frames at 10 in battle: 800 ms
        {"10002_twice", 0, 0, 1, 2, 1, 0, 150, 24},
        {"10003_loop", 0, 0, 1, 0, 1, 0, 100, 24},
        {"10004_timed", 0, 0, 1, 1, 1, 500, 100, 24},
        {"10005_high", 0, 0, 1, 1, 3, 0, 100, 24},
        {"10006_mid", 0, 0, 1, 1, 2, 0, 100, 24},
    };
    data = std::make_unique<EffectDataReader>(std::move(rows), TextureHints{}, TextureHints{});
    manager = std::make_unique<EffectManager>(*data, "/nonexistent", Region::zh_cn, scene.scheduler(), frames);
  }
  // Time moves in whole 16 ms steps, so `ms` is rounded up: `run(700)` takes 44 steps, which is
  // 704 ms.
  void run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 16) {
      clock.advance_ms(16);
      scene.scheduler().tick();
    }
  }
  // Names in child order, which is how the tests below read the layering.
  std::string names() const {
    std::string s;
    for (const auto& c : group.children()) s += (s.empty() ? "" : " ") + c->name();
    return s;
  }
};

TEST_F(Plays, FramesPlaysLoopsAndRemoval) {
  auto once = manager->play("10001_once", group, true);
  ASSERT_TRUE(once.ok()) << once.error().format();
  EXPECT_EQ((*once)->name(), "10001_once");
  EXPECT_EQ((*once)->frame(), "10001_once_001");
  run(112);
  EXPECT_EQ((*once)->frame(), "10001_once_002") << "10 frames per second in battle";
  // Brings the total to 816 ms, the first tick past the 800 ms of the single play.
  run(700);
  EXPECT_EQ(group.children().size(), 0u) << "removed at its end (800 ms)";

  auto twice = manager->play("10002_twice", group, false);
  EXPECT_DOUBLE_EQ((*twice)->scale_x(), 1.5);
  // Two plays of 8 frames are 16 frames; at 24 per second that is 666.7 ms, rounded up.
  EXPECT_EQ((*twice)->plan().length_ms(), 667);
  // One play lasts about 333 ms, so at 400 ms the effect is there only because of the second.
  run(400);
  EXPECT_EQ(group.children().size(), 1u) << "still in its second play";
  run(300);
  EXPECT_EQ(group.children().size(), 0u);

  ASSERT_TRUE(manager->play("10003_loop", group, false).ok());
  ASSERT_TRUE(manager->play("10004_timed", group, false).ok());
  run(480);
  EXPECT_EQ(names(), "10003_loop 10004_timed");
  // 528 ms in all. One play would have ended after about 333 ms, so the fixed time decides here
  // and not the play count of 1.
  run(48);
  EXPECT_EQ(names(), "10003_loop") << "the timed one loops until 500 ms, then goes";
  run(10000);
  EXPECT_EQ(names(), "10003_loop") << "playTimes 0 loops";
}

TEST_F(Plays, HigherLayersOverLowerEqualInPlayOrder) {
  for (const char* id : {"10005_high", "10003_loop", "10006_mid", "10001_once", "10006_mid"}) {
    ASSERT_TRUE(manager->play(id, group, false).ok()) << id;
  }
  // The layer 3 effect was played first and still comes last. The two of layer 1 keep their play
  // order, and the same id may play twice at once.
  EXPECT_EQ(names(), "10003_loop 10001_once 10006_mid 10006_mid 10005_high");
  // An id without a row plays with the shared settings, in layer 1.
  ASSERT_TRUE(manager->play("20001_yinxiangzi", group, false).ok());
  // The newcomer goes behind the last child of its own layer, not to the end of the list.
  EXPECT_EQ(names(), "10003_loop 10001_once 20001_yinxiangzi 10006_mid 10006_mid 10005_high");
}

}  // namespace
}  // namespace court::effect
