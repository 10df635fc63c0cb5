// The feature registry's shared checks: schemas, window ids and references over a
// small data folder, each fault at its cell.
#include "common/feature_registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/data_manager.h"
#include "common/layout.h"
#include "engine/sprite_frames.h"

namespace court::common {
namespace {

// Registers features with table schemas, references, views and checks, then runs the registry's
// checks over small tables written to a temporary folder. FeatureChecks holds the folder and the
// registry: a test writes its tables, registers what they must satisfy and reads the errors
// check() returns. The later tests cover the other uses of the registry: loading at start-up,
// creating views through factories, and running a check alongside the others.
struct Row {
  int id = 0;
  WindowId jump;
  std::vector<ItemCount> cost;
};

// Every error on its own line, for failure messages.
std::string dump(const std::vector<Error>& errors) {
  std::string out;
  for (const Error& e : errors) out += e.format() + "\n";
  return out;
}

// The tables must be written before check() is called, because check() makes new loaders over the
// folder as it then stands. googletest makes a new fixture object for each test, so no
// registration carries over to the next.
struct FeatureChecks : ::testing::Test {
  // The test's name is part of the path, so two tests of this fixture do not write into the same
  // folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("court_features_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  FeatureRegistry registry;
  // Classes a cell may name although no feature declares them. Once a feature declares a class
  // with view(), leaving it here is a fault.
  std::vector<std::string> known = {"ForgeView", "ShopView", "CourtyardUIView", "HeroView"};

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void write(const std::string& name, const std::string& text) {
    // Binary mode keeps each newline a single byte on platforms that would otherwise translate it.
    std::ofstream(dir / (name + ".tsv"), std::ios::binary) << text;
  }

  // Runs the schema and reference checks over the folder.
  std::vector<Error> check() {
    DataManager cn(dir.string(), Region::zh_cn);
    DataManager tw(dir.string(), Region::zh_tw);
    CheckContext ctx{dir.string(), cn, tw};
    CheckReport report;
    // Schema faults enter the report before reference faults, and the tests index the errors in
    // that order, so the two calls must not be swapped.
    check_schemas(registry, ctx, report);
    check_references(registry, known, ctx, report);
    return report.errors();
  }
};

TEST_F(FeatureChecks, ReportsEachBadWindowIdAtItsCell) {
  write("activity_base",
        "uid:key\tdesc:str\topen_win:str\n"
        "1\t装备强化1次\twin_ForgeView\n"
        "2\t时装\twin_NoSuchView_1\n"
        "3\tx\talert_快去挑战师徒副本吧\n"
        "4\t气血\twin_ShopView__2\n"
        "5\t\t\n");
  registry.feature("activity").table(TableSchema{"activity_base", {{"open_win", CellForm::window_id, {}, {}}}});
  auto errors = check();
  // Three of the five rows pass: ForgeView is a known class, the alert_ text names no class to
  // look up, and an empty cell is allowed.
  ASSERT_EQ(errors.size(), 2u) << dump(errors);
  // The malformed id (the schema check) and the unknown class (the reference check).
  EXPECT_EQ(errors[0].pos.line, 5);
  EXPECT_EQ(errors[0].pos.column, 6);  // "4", tab, two characters, tab
  EXPECT_EQ(errors[1].pos.line, 3);
  // Columns count characters, not bytes: the key, a tab, the two characters of 时装 and a tab put
  // the cell at column 6, though 时装 takes six bytes in UTF-8.
  EXPECT_EQ(errors[1].pos.column, 6);
  EXPECT_NE(errors[1].message.find("NoSuchView"), std::string::npos);
}

TEST_F(FeatureChecks, FormsOfTheOtherWindowFields) {
  // The second data row leaves win empty, which is allowed; the other cells must hold a class name
  // without the win_ prefix.
  write("activate_win", "win:str\tid:int\nHeroView\t10002\n\t10006\nwin_HeroView\t10002\nMissingView\t1\n");
  write("cooking_output_way",
        "id:key\toutput_way:str\n"
        "1\t{\"种植产出\",\"win_CourtyardUIView\"},{\"随机商城\",\"win_ShopView_5_1\"}\n"
        "2\t{\"家园商店\",\"alert_no\"}\n"
        "3\t{\"x\",\"win_Missing\"}\n");
  registry.feature("f")
      .table(TableSchema{"activate_win", {{"win", CellForm::view_class, {}, {}}}})
      .table(TableSchema{"cooking_output_way", {{"output_way", CellForm::where_to_get, {}, {}}}});
  auto errors = check();
  // The two faults of activate_win come before the two of cooking_output_way. The first cooking
  // row passes with two sources in one cell, and win_ShopView_5_1 is looked up as ShopView,
  // without its trailing numbers.
  ASSERT_EQ(errors.size(), 4u) << dump(errors);
  EXPECT_EQ(errors[0].pos.line, 4);  // win_HeroView is not a bare class
  EXPECT_EQ(errors[1].pos.line, 5);  // MissingView is unknown
  EXPECT_EQ(errors[2].pos.line, 3);  // alert_ opens no view
  EXPECT_EQ(errors[3].pos.line, 4);
  EXPECT_NE(errors[3].message.find("Missing"), std::string::npos);
}

TEST_F(FeatureChecks, AFeaturesOwnClassIsKnownAndMayNotStayOnTheList) {
  write("t", "id:key\tjump:str\n1\twin_BagView\n2\twin_HeroView\n");
  // BagView is not in the known list; declaring it with view() is what makes win_BagView valid.
  registry.feature("bag").table(TableSchema{"t", {{"jump", CellForm::window_id, {}, {}}}}).view("BagView");
  registry.feature("hero").view("HeroView");
  auto errors = check();
  // The one error is about HeroView, which is both declared by a feature and still in the known
  // list. The cell that names it adds no error of its own.
  ASSERT_EQ(errors.size(), 1u) << dump(errors);
  EXPECT_NE(errors[0].message.find("HeroView is owned by feature hero"), std::string::npos);
}

TEST_F(FeatureChecks, SchemaReadsEveryNotationCellAndTheKinds) {
  write("attr_fight_ratio", "attr:key\tratio:str\n1\t0.2\n2\t0,86\n");
  // price is a str column here while the schema below asks for an integer. That is reported once
  // for the column, not once for each of its two rows.
  write("shop", "id:key\tcost:str\tprice:str\n1\t{1,5}\t3\n2\t{1,5},{1,6}\t4\n");
  registry.feature("f")
      .table(TableSchema{"attr_fight_ratio", {{"ratio", CellForm::number_string, {}, {}}}})
      .table(TableSchema{"shop",
                         {{"cost", CellForm::item_list, {}, {}}, {"price", CellForm::integer, {}, {}},
                          {"missing", CellForm::text, {}, {}}}})
      .table(TableSchema{"not_shipped", {}});
  auto errors = check();
  // Five faults: the comma in 0,86, the item given twice, the type of price, the field that does
  // not exist and the table that has no file.
  ASSERT_EQ(errors.size(), 5u) << dump(errors);
  // The fault is at the comma itself: key, tab, 0 and then the comma at column 4. substr(7) drops
  // the leading "ratio: ", which is seven characters long, so the expected line can spell it out.
  EXPECT_EQ(errors[0].format(), (dir / "attr_fight_ratio.tsv").string() + ":3:4: error: ratio: " +
                                    errors[0].message.substr(7));
  EXPECT_EQ(errors[0].pos.line, 3);
  EXPECT_EQ(errors[1].pos.line, 3);  // the item given twice, at its group
  // The second group starts at column 9: key and tab, five characters of {1,5} from column 3 to 7,
  // and a comma at 8.
  EXPECT_EQ(errors[1].pos.column, 9);
  EXPECT_NE(errors[2].message.find("price of shop must be an integer"), std::string::npos);
  EXPECT_NE(errors[3].message.find("no field missing"), std::string::npos);
  EXPECT_NE(errors[4].message.find("not_shipped"), std::string::npos);
}

TEST_F(FeatureChecks, ACellRequotedByASpreadsheetNamesTheLikelyCause) {
  // In the first row the cell is wrapped in quotes and each inner quote is doubled. The second is
  // wrapped only, so it is refused as well but must not get the hint.
  write("cooking_base", "id:key\toutput_way:str\n1\t\"{\"\"种植产出\"\",\"\"win_CourtyardUIView\"\"}\"\n2\t\"x\"\n");
  registry.feature("f").table(TableSchema{"cooking_base", {{"output_way", CellForm::where_to_get, {}, {}}}});
  auto errors = check();
  ASSERT_EQ(errors.size(), 2u) << dump(errors);
  EXPECT_NE(errors[0].message.find("re-quoted by a spreadsheet"), std::string::npos) << errors[0].message;
  EXPECT_EQ(errors[1].message.find("re-quoted"), std::string::npos) << "no doubled quotes, no hint";
}

TEST_F(FeatureChecks, ReferencesNameRowsOfTheirTarget) {
  write("activate_base", "id:int\tcond1:str\n10001\tlev_2\n10002\t\n");
  write("activate_win", "win:str\tid:int\nFashionView\t10001\nHeroView\t10009\n");
  // Each id in activate_win must appear as an id in activate_base: 10001 does, 10009 does not.
  registry.feature("activate").reference("activate_win", "id", "activate_base", "id");
  auto errors = check();
  ASSERT_EQ(errors.size(), 1u) << dump(errors);
  EXPECT_EQ(errors[0].pos.line, 3);
  // HeroView fills columns 1 to 8 and the tab column 9, so the id starts at 10.
  EXPECT_EQ(errors[0].pos.column, 10);
  EXPECT_NE(errors[0].message.find("10009 has no row in activate_base"), std::string::npos);
}

TEST_F(FeatureChecks, StartUpFailsOnABadAtStartTableOnly) {
  // Both tables hold the same bad count of -1, so only the Need they are registered with can make
  // the outcomes differ.
  write("early", "id:key\tcost:str\n1\t{1,-1}\n");
  write("late", "id:key\tcost:str\n1\t{1,-1}\n");
  engine::SpriteFrameRegistry frames;
  LayoutLibrary layouts(dir, frames, nullptr);
  DataManager data(dir.string(), Region::zh_cn);
  registry.feature("f").table(TableSchema{"late", {{"cost", CellForm::item_list, {}, {}}}}, Need::on_use);
  // late.tsv is broken, yet start-up succeeds, because an on_use table is not read here.
  EXPECT_TRUE(load_at_start(registry, data, layouts).ok());
  registry.table(TableSchema{"early", {{"cost", CellForm::item_list, {}, {}}}}, Need::at_start);
  // The second call uses the same registry with early added as at_start, and its error names
  // early.tsv and not late.tsv.
  auto st = load_at_start(registry, data, layouts);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().pos.path, (dir / "early.tsv").string());
  EXPECT_EQ(st.error().pos.line, 2);
}

struct FakeView : View {
  using View::View;
  // The test only creates views and does not open them, so build has nothing to return but an
  // error.
  Result<engine::Node*> build(engine::Scene&) override { return Error("not built in this test"); }
};

struct NoWords : WordSource {
  // Gives the key back as its own word, so the context has a word source without loading a table.
  std::string word(std::string_view key) const override { return std::string(key); }
};

TEST(FeatureViews, AFactoryReplacesThePlaceholderAndGetsTheContext) {
  FeatureRegistry registry;
  int made = 0;
  registry.feature("shop")
      .view("ShopView",
            [&made](FeatureContext& ctx, const std::string& cls, const std::vector<std::string>& args) {
              ++made;
              EXPECT_NE(ctx.find<int>(), nullptr);
              return std::make_unique<FakeView>(cls, args);
            })
      .view("BagView");
  engine::SpriteFrameRegistry frames;
  DataManager data(".", Region::zh_cn);
  LayoutLibrary layouts(".", frames, nullptr);
  NoWords words;
  FeatureContext ctx(data, layouts, words, Region::zh_cn);
  int part = 7;
  // The factory looks this up by its type, int. Factories run at create() and not at registration,
  // so the part has to be provided before the first view is created.
  ctx.provide(part);
  ViewRegistry views;
  // The placeholder goes in first, so the test shows that register_views replaces an existing
  // entry.
  views.add_placeholder("ShopView");
  register_views(registry, ctx, views);
  auto shop = views.create("ShopView", {"2"});
  ASSERT_NE(shop, nullptr);
  // The type tells the two apart: a placeholder left in place would also be non-null and carry the
  // same arguments.
  EXPECT_NE(dynamic_cast<FakeView*>(shop.get()), nullptr);
  EXPECT_EQ(shop->args(), std::vector<std::string>{"2"});
  EXPECT_EQ(made, 1);
  auto bag = views.create("BagView", {});
  ASSERT_NE(bag, nullptr);
  // BagView was declared without a factory, so create() falls back to a placeholder.
  EXPECT_NE(dynamic_cast<PlaceholderView*>(bag.get()), nullptr);
}

// A check run alongside the others (the shader check) leaves the report as a run in
// turn would: errors and counts in registration order, whichever finishes first.
TEST(RunChecks, AChecksAlongsideReportInRegistrationOrder) {
  // Makes a check that adds the given number of errors and counts its subject once. The lambda
  // copies both arguments because it runs after adds has returned.
  auto adds = [](std::string what, int errors) {
    return [what, errors](CheckContext&, CheckReport& report) {
      for (int i = 0; i < errors; ++i) report.add(Error(what + " fault", SourcePos{what, i + 1, 1}));
      report.count(what);
    };
  };
  // The 30 ms delay makes the wrapped check likely to finish after b and c. If errors were added
  // in the order of finishing, the shader faults would then come last and the comparison would
  // fail.
  auto slow = [](DataCheck inner) {
    return [inner](CheckContext& c, CheckReport& r) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      inner(c, r);
    };
  };
  // Builds the same four checks each time; only the way s is registered differs. Errors and
  // summary are joined into one string, so a single comparison covers both.
  auto run = [&](bool alongside) {
    FeatureRegistry registry;
    registry.feature("f").check("a", adds("tables", 1));
    if (alongside) registry.check_alongside("s", slow(adds("shader programs", 2)));
    else registry.check("s", slow(adds("shader programs", 2)));
    registry.check("b", adds("layouts", 1)).check("c", adds("tables", 1));
    // The folder does not exist, which is fine here because these checks read no table.
    DataManager cn("/nonexistent", Region::zh_cn);
    DataManager tw("/nonexistent", Region::zh_tw);
    CheckContext ctx{"/nonexistent", cn, tw};
    CheckReport report;
    run_checks(registry, ctx, report);
    std::string out;
    for (const Error& e : report.errors()) out += e.format() + "\n";
    return out + report.summary();
  };
  const std::string in_turn = run(false);
  EXPECT_EQ(run(true), in_turn);
  EXPECT_EQ(in_turn.substr(0, in_turn.find('\n')), "tables:1:1: error: tables fault");
  // Checks a and c both count under "tables", so they add up to 2, and the subjects appear in the
  // order they were first counted.
  EXPECT_NE(in_turn.find("checked 2 tables, 1 shader programs, 1 layouts"), std::string::npos) << in_turn;
}

}  // namespace
}  // namespace court::common
