// The shipped tables of fashion return and the cosmetic box: the rows given exactly,
// the rules their rows keep, and the pieces table as its generator writes it.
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
#include "modules/cosmetic/cosmetic_data.h"
#include "modules/fashion/fashion_return.h"

namespace court {
namespace {

// The shipped fashion return and cosmetic box tables are loaded as the program loads them, then
// checked row by row and against the rules that tie their rows together. `ret()` and `box()` each
// load their tables on first use through the one `data()` manager, and the tests that call them
// share that result read-only. Two further tests leave the loaders aside and run the Python
// generator through `run()`, one to compare its output with the shipped file, the other to see
// which price lists it accepts.
const std::filesystem::path kSource = COURT_SOURCE_DIR;

// Built on the first call. `ret()` and `box()` call it while building their own statics, so the
// manager is finished before them and destroyed after them.
common::DataManager& data() {
  static common::DataManager d{common::default_data_dir(), Region::zh_cn};
  return d;
}

const modules::fashion::FashionReturnData& ret() {
  static const auto d = [] {
    auto r = modules::fashion::FashionReturnData::load(data());
    // `ASSERT_TRUE` cannot stand here: it returns without a value, and this lambda has to return
    // the data.
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

const modules::cosmetic::CosmeticData& box() {
  static const auto d = [] {
    auto r = modules::cosmetic::CosmeticData::load(data());
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

// Binary mode keeps line endings as they are, so a comparison of two results is byte for byte. A
// file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `std::system` gives a wait status, not the exit code, so it is unpacked here. A shell that did
// not exit normally gives -1, which no test expects.
int run(const std::string& cmd) {
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ReturnTables, ThirtySuitsInOrderWithTheirPieces) {
  ASSERT_EQ(ret().suits().size(), 30u);
  EXPECT_EQ(ret().suits().front().id, 70002);
  EXPECT_EQ(ret().suits().back().id, 70036);
  struct Case {
    int32_t id;
    std::string name;
    std::vector<int32_t> female;
  };
  const Case cases[] = {
      {70002, "真爱永恒", {10501, 10502, 10503, 10504, 10505}},
      {70007, "墨舞青笙", {10621, 10622, 10624}},
      {70016, "青葱岁月", {10861, 10864, 10865}},
      {70017, "梦幻恋歌", {10881, 10883, 10884, 10885}},
      {70034, "碧荷香纱", {11281, 11284, 11285}},
      {70036, "鹊桥传情", {11321, 11322, 11323, 11324, 11325}},
  };
  for (const Case& c : cases) {
    const auto* s = ret().suit(c.id);
    ASSERT_NE(s, nullptr) << c.id;
    EXPECT_EQ(s->name, c.name);
    std::vector<int32_t> female, male;
    for (const auto& p : s->female_sets) female.push_back(p.id);
    // A male piece's id is its female counterpart's plus 10 (10511 for 10501), so taking 10 off
    // lets one expected list serve both sexes, order included.
    for (const auto& p : s->male_sets) male.push_back(p.id - 10);
    EXPECT_EQ(female, c.female) << c.id;
    EXPECT_EQ(male, c.female) << c.id;
    EXPECT_EQ(s->female_show, s->female_sets);
    EXPECT_EQ(s->male_show, s->male_sets);
  }
  // From 70002 to 70036 there are 35 ids; less these five gaps, that leaves the 30 suits counted
  // above.
  for (int32_t missing : {70018, 70021, 70022, 70032, 70033}) EXPECT_EQ(ret().suit(missing), nullptr) << missing;
}

TEST(ReturnTables, TellingPieces) {
  struct Case {
    int32_t id, price, weight, token;
  };
  // Weights run against prices: each is 10000 times the piece's 1/price over the sum of 1/price in
  // its set. For 1500, 1200, 1200, 3600 and 1800, the first gets 0.2105 of the total, so 2105. The
  // token is no fixed offset from the piece id: 10501 has 82001, but 10541 has 82021.
  const Case cases[] = {
      {10501, 1500, 2105, 82001}, {10502, 1200, 2632, 82002}, {10503, 1200, 2632, 82003},
      {10504, 3600, 877, 82004},  {10505, 1800, 1754, 82005}, {10511, 1500, 2105, 82011},
      {10515, 1800, 1754, 82015}, {10541, 1500, 2105, 82021}, {10555, 1800, 1754, 82035},
      {10561, 1500, 2105, 82041}, {10565, 1800, 1754, 82045}, {11755, 400, 3571, 82873},
  };
  for (const Case& c : cases) {
    const auto* p = ret().piece(c.id);
    ASSERT_NE(p, nullptr) << c.id;
    EXPECT_EQ(p->price, c.price) << c.id;
    EXPECT_EQ(p->probability, c.weight) << c.id;
    EXPECT_EQ(p->item_id, c.token) << c.id;
  }
  EXPECT_EQ(ret().pieces().front().id, 10501);
  EXPECT_EQ(ret().pieces().back().id, 11755);
}

TEST(ReturnTables, PiecesAreTheGeneratorsOutput) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // output.
  const auto out = std::filesystem::temp_directory_path() / ("court_return_gen_" + std::to_string(::getpid()));
  // The single quotes keep a path with spaces as one shell argument.
  const std::string gen = "python3 '" + (kSource / "tools" / "gen_fashion_return").string() + "'";
  ASSERT_EQ(run(gen + " '" + kSource.string() + "' '" + out.string() + "'"), 0);
  const char* f = "src/data/fashion_return_fashion_return_base.tsv";
  // A shipped table edited by hand fails here, so a change to the pieces has to come through the
  // generator or what it reads. `EXPECT_EQ` rather than `ASSERT_EQ` lets the cleanup below run
  // after a mismatch.
  EXPECT_EQ(read_file(out / f), read_file(kSource / f)) << f << " differs from tools/gen_fashion_return's output";
  std::filesystem::remove_all(out);
}

TEST(ReturnTables, TheGeneratorRefusesPricesWhoseWeightsMissTenThousand) {
  const std::string gen = "python3 '" + (kSource / "tools" / "gen_fashion_return").string() + "' --weights ";
  struct Case {
    const char* prices;
    int rc;
  };
  // Each weight is rounded by itself, so the total can drift. In the last row 4687.5 and 1562.5
  // both round up, which makes the total 10001.
  const Case cases[] = {
      {"1500,1200,1200,3600,1800", 0},  // 2105+2632+2632+877+1754
      {"400,400,1000,1000", 0},         // 3571+3571+1429+1429
      {"1200,1200,1200", 1},            // 3333 x 3 = 9999
      {"1500,1200,3600", 1},            // 3750+4688+1563 = 10001
  };
  // The refusal must be exit code 1 exactly; a shell that cannot find python3 gives 127 and so
  // does not pass for one.
  for (const Case& c : cases) EXPECT_EQ(run(gen + c.prices + " >/dev/null 2>&1"), c.rc) << c.prices;
}

TEST(BoxTables, LevelsKeepTheirTwoRules) {
  ASSERT_EQ(box().levels().size(), 45u);
  std::set<int32_t> seen;
  for (const auto& l : box().levels()) {
    // From level 3 the need grows by 120 a level: 240 at level 3, 360 at level 4, 5160 at level
    // 44. Level 45 is the last and needs 0.
    const int64_t want = l.lev == 1 ? 50 : l.lev == 2 ? 150 : l.lev == 45 ? 0 : 240 + 120 * (l.lev - 3);
    EXPECT_EQ(l.need_exp, want) << "level " << l.lev;
    ASSERT_EQ(l.ids.size(), 2u) << "level " << l.lev;
    // The two sexes may come in either order in a row, so the female list is found by its `sex` of
    // 0. The size check above makes both indexes valid.
    const auto& female = l.ids[0].sex == 0 ? l.ids[0].ids : l.ids[1].ids;
    const auto& male = l.ids[0].sex == 0 ? l.ids[1].ids : l.ids[0].ids;
    ASSERT_EQ(female.size(), male.size()) << "level " << l.lev;
    for (size_t k = 0; k < female.size(); ++k) EXPECT_EQ(male[k], female[k] + 10) << "level " << l.lev;
    // `seen` is kept across the levels, so an id given at two levels fails, as does one repeated
    // within a level.
    for (int32_t id : female) EXPECT_TRUE(seen.insert(id).second) << id;
  }
  EXPECT_EQ(seen.size(), 73u);
  EXPECT_TRUE(seen.count(110004) && seen.count(110104));
}

TEST(BoxTables, GivenRows) {
  const auto* a1 = box().attr(1);
  const auto* a2 = box().attr(2);
  const auto* a45 = box().attr(45);
  ASSERT_TRUE(a1 && a2 && a45);
  EXPECT_EQ(std::vector<int32_t>({a2->atk, a2->def, a2->hp_max, a2->critrate, a2->tenacity, a2->hitrate, a2->evasion}),
            std::vector<int32_t>({190, 180, 480, 50, 50, 50, 50}));
  // With the row above, this fixes level 1 too: attack 19 and hit points 48.
  EXPECT_EQ(a2->atk, 10 * a1->atk);
  EXPECT_EQ(a2->hp_max, 10 * a1->hp_max);
  EXPECT_EQ(std::vector<int32_t>({a45->atk, a45->def, a45->hp_max, a45->evasion}),
            std::vector<int32_t>({17848, 16891, 45036, 3207}));
  ASSERT_NE(box().exp_item(51041), nullptr);
  EXPECT_EQ(box().exp_item(51041)->exp, 10);
  struct Slot {
    int32_t id, vip, gold;
  };
  const Slot slots[] = {{1, 0, 0}, {4, 0, 0}, {5, 5, 0}, {6, 8, 0}, {7, 0, 50}, {8, 0, 100}};
  for (const Slot& s : slots) {
    bool found = false;
    for (const auto& f : box().face_slots()) {
      // The loop goes on after a match, so a second row with the same id would have to hold the
      // same values.
      if (f.id != s.id) continue;
      found = true;
      EXPECT_EQ(f.need_vip, s.vip) << s.id;
      EXPECT_EQ(f.need_gold, s.gold) << s.id;
    }
    EXPECT_TRUE(found) << s.id;
  }
  struct Unlock {
    int32_t id;
    int lev;
    int32_t item;  // 0: by level
  };
  const Unlock unlocks[] = {{100001, 1, 0}, {100011, 1, 0}, {100002, 2, 0},     {100003, 3, 0},
                            {100007, 4, 0}, {100101, 1, 56001}, {100113, 1, 56003}, {170618, 1, 56926}};
  for (const Unlock& u : unlocks) {
    const auto* r = box().unlock(u.id);
    ASSERT_NE(r, nullptr) << u.id;
    EXPECT_EQ(r->box_lev, u.lev) << u.id;
    // An unlock without `open_cond` reads as item 0, meaning the box level alone opens it. 100101
    // has one, and its item must be 56001.
    EXPECT_EQ(r->open_cond ? r->open_cond->item_id : 0, u.item) << u.id;
    EXPECT_EQ(r->start_time, 0);
    EXPECT_EQ(r->end_time, 0);
  }
}

}  // namespace
}  // namespace court
