// The forge requests of the local service: pieces from any item credit, reinforce,
// inherit, return, blessing, step-up, crafting, transform, wearing with the heroes'
// "equipment" source, the operator's piece, refusals that leave the file as it was,
// seeded draws that repeat, and pieces kept over a reopen and a schema step.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "localservice/activity_store.h"
#include "localservice/operator_forms.h"
#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

using service::EqmPiece;
using service::ItemCredit;
using service::Reason;
using Credits = std::vector<ItemCredit>;

constexpr int kCoin = 10000;
constexpr int kGold = 10001;

class ForgeService : public WardrobeFixture {
 protected:
  void SetUp() override { begin(); }
  void begin(std::optional<uint64_t> seed = 7) {
    LocalServiceSettings s = settings();
    s.random_seed = seed;
    start(s);
    enter_with_role();
    service_->subscribe_notices([this](const service::Notice& n) { heard_.push_back(n); });
  }
  // The forge (tutorial step 14) and, with `heroes`, the hero view (step 40).
  void open_forge(bool heroes = false) {
    ASSERT_TRUE(service_->operator_set_guides(role_id_, heroes ? std::vector<int>{14, 40} : std::vector<int>{14}).ok());
    run_for(50);
    heard_.clear();
  }
  int32_t piece(int32_t id, int quality, int level) {
    auto n = service_->operator_give_piece(role_id_, id, quality, level);
    EXPECT_TRUE(n.ok()) << (n.ok() ? "" : n.error().format());
    return n.ok() ? *n : 0;
  }
  std::vector<EqmPiece> pieces() {
    auto p = service_->role_pieces(role_id_);
    EXPECT_TRUE(p.ok());
    return p.ok() ? *p : std::vector<EqmPiece>{};
  }
  EqmPiece held(int32_t number) {
    for (const EqmPiece& p : pieces()) {
      if (p.number == number) return p;
    }
    ADD_FAILURE() << "no piece " << number;
    return {};
  }
  std::vector<int32_t> equipment_notices() {
    run_for(50);
    std::vector<int32_t> out;
    for (const auto& n : heard_) {
      if (const auto* c = std::get_if<service::EquipmentChanged>(&n.body)) {
        out.insert(out.end(), c->pieces.begin(), c->pieces.end());
      }
    }
    heard_.clear();
    return out;
  }
  service::Answer<service::EqmPieces> list() {
    return ask(&service::GameService::eqm_pieces, service::EqmRequest{session_, 1});
  }
  service::Answer<service::EqmChange> reinforce(int32_t p, int levels) {
    return ask(&service::GameService::eqm_reinforce, service::EqmReinforceRequest{session_, 1, p, levels});
  }
  service::Answer<service::EqmChange> inherit(int32_t from, int32_t to) {
    return ask(&service::GameService::eqm_inherit, service::EqmInheritRequest{session_, 1, from, to});
  }
  using PieceCall = void (service::GameService::*)(const service::EqmPieceRequest&,
                                                   service::Callback<service::EqmChange>);
  service::Answer<service::EqmChange> on(PieceCall call, int32_t p) {
    return ask(call, service::EqmPieceRequest{session_, 1, p});
  }
  service::Answer<service::EqmChange> bless(int32_t p, int times) {
    return ask(&service::GameService::eqm_bless, service::EqmBlessRequest{session_, 1, p, times});
  }
  service::Answer<service::EqmChange> reroll(int32_t p, int type) {
    return ask(&service::GameService::eqm_bless_reroll, service::EqmRerollRequest{session_, 1, p, type});
  }
  service::Answer<service::EqmChange> craft(int32_t id) {
    return ask(&service::GameService::eqm_craft, service::EqmCraftRequest{session_, 1, id});
  }
  service::Answer<service::EqmChange> wear(int32_t hero, int32_t p) {
    return ask(&service::GameService::eqm_wear, service::EqmWearRequest{session_, 1, hero, p});
  }
  int task_done(int uid) {
    auto d = ask(&service::GameService::daily_state, service::SessionRequest{session_});
    if (!d.ok()) return -1;
    for (const auto& t : d.value().tasks) {
      if (t.uid == uid) return t.done;
    }
    return 0;
  }
  std::vector<service::Notice> heard_;
};

TEST_F(ForgeService, TheForgeAndTheHeroViewMustBeOpen) {
  give(110001, 1);
  EXPECT_EQ(list().reason(), Reason::feature_locked);
  EXPECT_EQ(reinforce(1, 1).reason(), Reason::feature_locked);
  open_forge();
  ASSERT_TRUE(list().ok());
  // Wearing and taking off belong to the hero view (step 40).
  EXPECT_EQ(wear(20017, 1).reason(), Reason::feature_locked);
  EXPECT_EQ(on(&service::GameService::eqm_take_off, 1).reason(), Reason::feature_locked);
}

TEST_F(ForgeService, AnEquipmentIdInAnItemCreditBecomesPiecesAtTheirEntry) {
  open_forge();
  give(140003, 2);
  EXPECT_EQ(equipment_notices(), (std::vector<int32_t>{1, 2}));
  give(150010, 1);
  give(120004, 1);
  give(999994, 1);
  give(13200, 3);  // an item beside them keeps its balance
  const std::vector<EqmPiece> want = {
      {1, 140003, 4, 0, {}, 0}, {2, 140003, 4, 0, {}, 0}, {3, 150010, 0, 0, {}, 0, 10001},  // the ring's first skin
      {4, 120004, 2, 0, {}, 0}, {5, 999994, 4, 0, {}, 0}};
  EXPECT_EQ(pieces(), want);
  auto l = list();
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l.value().pieces, want);
  // Equipment ids hold no balance.
  auto bag = items();
  for (int id : {140003, 150010, 120004, 999994}) EXPECT_EQ(bag.count(id), 0u) << id;
  EXPECT_EQ(bag[13200], 3);
  // A piece is a row each: a count past any reward's is refused whole.
  auto huge = service_->operator_give_item(role_id_, 140003, 10000);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().message, "a credit of equipment 140003 takes 0 to 9999 pieces, not 10000");
  EXPECT_EQ(pieces(), want);
}

TEST_F(ForgeService, TheOneItemCreditSplitsAMixedList) {
  open_forge();
  {
    // Any reward list goes through this credit: balances for items, pieces for equipment.
    auto db = SqliteDb::open(db_path_, 2000);
    ASSERT_TRUE(db.ok());
    SqlTransaction tx(**db);
    ASSERT_TRUE(tx.started().ok());
    ASSERT_TRUE(ActivityStore(**db).credit(role_id_, {{kCoin, 5}, {120005, 1}, {150010, 2}, {kCoin, 7}}).ok());
    ASSERT_TRUE(tx.commit().ok());
  }
  EXPECT_EQ(pieces(), (std::vector<EqmPiece>{{1, 120005, 2, 0, {}, 0}, {2, 150010, 0, 0, {}, 0, 10001},
                                             {3, 150010, 0, 0, {}, 0, 10001}}));
  auto bag = items();
  EXPECT_EQ(bag[kCoin], 12);
  EXPECT_EQ(bag.count(120005), 0u);
  EXPECT_EQ(bag.count(150010), 0u);
}

TEST_F(ForgeService, ReinforceTakesEveryLevelAtItsOwnPriceAndCountsTheDailyTaskOnce) {
  open_forge();
  ASSERT_TRUE(service_->operator_set_level(role_id_, 13).ok());  // task 10001 is offered from 13
  give(110001, 1);
  give(kCoin, 50 + 110 + 170 + 230 + 300 + 360);
  auto one = reinforce(1, 1);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one.value().spent, (Credits{{kCoin, 50}}));
  ASSERT_EQ(one.value().changed.size(), 1u);
  EXPECT_EQ(one.value().changed[0].level, 1);
  auto five = reinforce(1, 5);
  ASSERT_TRUE(five.ok());
  EXPECT_EQ(five.value().spent, (Credits{{kCoin, 110 + 170 + 230 + 300 + 360}}));
  EXPECT_EQ(held(1).level, 6);
  EXPECT_EQ(items()[kCoin], 0);
  EXPECT_EQ(task_done(10001), 1) << "two requests, the task's count is one";
  // Refusals: short of coin, past the top, no such piece, a ring, a count outside 1-120.
  const int32_t top = piece(110001, 1, 119);
  const int32_t ring = piece(150010, 3, 0);
  const struct {
    int32_t piece;
    int levels;
    Reason reason;
  } refusals[] = {{1, 1, Reason::short_of_goods}, {top, 2, Reason::at_top}, {99, 1, Reason::not_owned},
                  {ring, 1, Reason::not_offered}, {1, 0, Reason::bad_request}, {1, 121, Reason::bad_request}};
  give(kCoin, 400);
  for (const auto& r : refusals) {
    SCOPED_TRACE(std::to_string(r.piece) + " x" + std::to_string(r.levels));
    EXPECT_EQ(reinforce(r.piece, r.levels).reason(), r.reason);
  }
  give(kCoin, 3139000);
  ASSERT_TRUE(reinforce(top, 1).ok());
  EXPECT_EQ(reinforce(top, 1).reason(), Reason::at_top);
}

TEST_F(ForgeService, InheritPassesTheLevelAndTheGiverDropsToZero) {
  open_forge();
  const int32_t giver = piece(130002, 3, 5);
  const int32_t receiver = piece(110004, 1, 0);  // another slot and tier
  give(kCoin, 500);
  auto a = inherit(giver, receiver);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value().spent, (Credits{{kCoin, 500}}));
  EXPECT_EQ(held(giver).level, 0);
  EXPECT_EQ(held(receiver).level, 5);
  const int32_t ring = piece(150010, 0, 0);
  const struct {
    int32_t from, to;
    Reason reason;
  } refusals[] = {{giver, receiver, Reason::bad_request},  // the giver is at 0 now
                  {receiver, receiver, Reason::bad_request},
                  {receiver, ring, Reason::not_offered},  // the ring takes no levels
                  {receiver, 99, Reason::not_owned},
                  {receiver, giver, Reason::short_of_goods}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
    EXPECT_EQ(inherit(r.from, r.to).reason(), r.reason);
  }
}

TEST_F(ForgeService, AReturnPaysItsCostGivesItsGainAndItsNumberIsNeverGivenAgain) {
  open_forge(true);
  const int32_t p = piece(120000, 4, 30);
  give(kCoin, 600000);
  auto r = on(&service::GameService::eqm_return, p);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().spent, (Credits{{kCoin, 600000}}));
  EXPECT_EQ(r.value().granted, (Credits{{12001, 10}, {12002, 15}, {12003, 3}}));
  EXPECT_EQ(r.value().removed, (std::vector<int32_t>{p}));
  EXPECT_TRUE(pieces().empty());
  EXPECT_EQ(items()[12002], 15);
  EXPECT_EQ(piece(110000, 1, 0), p + 1);

  // A worn piece is in use; tier 11 and quality 3 of tier 12 have no return row.
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20017).ok());
  const int32_t worn = piece(130000, 4, 0);
  ASSERT_TRUE(wear(20017, worn).ok());
  give(kCoin, 800000);
  EXPECT_EQ(on(&service::GameService::eqm_return, worn).reason(), Reason::in_use);
  EXPECT_EQ(on(&service::GameService::eqm_return, p + 1).reason(), Reason::not_offered);
  EXPECT_EQ(on(&service::GameService::eqm_return, piece(120001, 3, 0)).reason(), Reason::not_offered);
  EXPECT_EQ(on(&service::GameService::eqm_return, 99).reason(), Reason::not_owned);
}

TEST_F(ForgeService, ABlessingOpensRisesByExperienceAndRerollsKeepItsLevel) {
  open_forge();
  const int32_t p = piece(140000, 4, 0);
  EXPECT_EQ(bless(p, 1).reason(), Reason::not_blessed);
  EXPECT_EQ(reroll(p, 1).reason(), Reason::not_blessed);
  EXPECT_EQ(on(&service::GameService::eqm_bless_open, p).reason(), Reason::short_of_goods);
  give(13200, 1 + 1 + 3);
  give(13000, 6 * 3);
  give(13002, 3);
  auto opened = on(&service::GameService::eqm_bless_open, p);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value().spent, (Credits{{13200, 1}}));
  const service::EqmBlessing b = held(p).bless;
  EXPECT_EQ(b.level, 1);
  EXPECT_EQ(b.quality, 1);
  EXPECT_EQ(b.exp, 0);
  // Type 101 (slot 0) draws hp_max, evasion, def or attribute 13.
  EXPECT_TRUE(b.attr == 1 || b.attr == 6 || b.attr == 3 || b.attr == 13) << b.attr;
  EXPECT_EQ(on(&service::GameService::eqm_bless_open, p).reason(), Reason::bad_request);

  // Level 2 takes one blessing, level 3 two more.
  auto three = bless(p, 3);
  ASSERT_TRUE(three.ok());
  EXPECT_EQ(three.value().spent, (Credits{{13000, 18}, {13002, 3}}));
  EXPECT_EQ(held(p).bless.level, 3);
  EXPECT_EQ(held(p).bless.exp, 0);
  EXPECT_EQ(bless(p, 1).reason(), Reason::short_of_goods);
  EXPECT_EQ(bless(p, 0).reason(), Reason::bad_request);

  auto one = reroll(p, 1);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one.value().spent, (Credits{{13200, 1}}));
  auto two = reroll(p, 2);
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two.value().spent, (Credits{{13200, 3}}));
  const service::EqmBlessing after = held(p).bless;
  EXPECT_EQ(after.level, 3);
  EXPECT_GE(after.quality, 1);
  EXPECT_EQ(reroll(p, 3).reason(), Reason::bad_request);
  // Tier 13 and 999994 have no blessing.
  EXPECT_EQ(on(&service::GameService::eqm_bless_open, piece(130000, 3, 0)).reason(), Reason::not_offered);
  EXPECT_EQ(on(&service::GameService::eqm_bless_open, piece(999994, 4, 0)).reason(), Reason::not_offered);
}

TEST_F(ForgeService, StepUpCraftAndTransform) {
  open_forge();
  const int32_t low = piece(110002, 1, 7);
  give(12000, 15);
  give(12001, 3);
  auto up = on(&service::GameService::eqm_step_up, low);
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(up.value().spent, (Credits{{12000, 15}, {12001, 3}}));
  EXPECT_EQ(held(low).quality, 2);
  EXPECT_EQ(held(low).level, 7) << "the level stays";
  EXPECT_EQ(on(&service::GameService::eqm_step_up, piece(110002, 3, 0)).reason(), Reason::at_top);
  EXPECT_EQ(on(&service::GameService::eqm_step_up, piece(150010, 2, 0)).reason(), Reason::not_offered);

  EXPECT_EQ(craft(140007).reason(), Reason::short_of_goods);
  give(kCoin, 10000);
  give(13000, 30);
  give(13002, 5);
  give(13200, 1);
  auto made = craft(140007);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value().spent, (Credits{{kCoin, 10000}, {13000, 30}, {13002, 5}, {13200, 1}}));
  ASSERT_EQ(made.value().changed.size(), 1u);
  const EqmPiece crafted = made.value().changed[0];
  EXPECT_EQ(crafted, (EqmPiece{crafted.number, 140007, 4, 0, {}, 0}));
  EXPECT_EQ(craft(130000).reason(), Reason::not_offered);
  EXPECT_EQ(craft(12345).reason(), Reason::not_offered);

  give(kGold, 2000);
  auto t = on(&service::GameService::eqm_transform, crafted.number);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.value().spent, (Credits{{kGold, 2000}}));
  EXPECT_EQ(held(crafted.number).id, 140002) << "the same slot of the other series";
  EXPECT_EQ(on(&service::GameService::eqm_transform, crafted.number).reason(), Reason::short_of_goods);
  EXPECT_EQ(on(&service::GameService::eqm_transform, low).reason(), Reason::not_offered);
}

TEST_F(ForgeService, WornPiecesJoinTheHerosEquipmentSourceOnePerSlot) {
  open_forge(true);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20017).ok());
  const int32_t first = piece(110001, 1, 0);
  const int32_t second = piece(110006, 1, 0);  // slot 1 of the other series
  const int32_t ring = piece(150010, 0, 0);
  EXPECT_EQ(wear(20099, first).reason(), Reason::not_owned);
  run_for(50);
  heard_.clear();
  ASSERT_TRUE(wear(20017, first).ok());
  run_for(50);
  ASSERT_FALSE(heard_.empty());
  const auto* told = std::get_if<service::HeroesChanged>(&heard_.back().body);
  ASSERT_NE(told, nullptr) << "the hero's record changed";
  EXPECT_EQ(told->heroes, (std::vector<int32_t>{20017}));
  ASSERT_TRUE(wear(20017, ring).ok());
  auto h = ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(h.value().heroes.size(), 1u);
  const auto& sources = h.value().heroes[0].sources;
  auto eq = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.source == "equipment"; });
  ASSERT_NE(eq, sources.end());
  // 110001 at quality 1 holds def 95 and tenacity 18; the ring adds its own base.
  EXPECT_EQ(std::count_if(eq->attrs.begin(), eq->attrs.end(), [](const auto& a) { return a.first == 3; }), 1);
  auto def = std::find_if(eq->attrs.begin(), eq->attrs.end(), [](const auto& a) { return a.first == 8; });
  ASSERT_NE(def, eq->attrs.end());
  EXPECT_EQ(def->second, 18);

  // The second slot-1 piece takes the first's place; it comes off.
  auto swap = wear(20017, second);
  ASSERT_TRUE(swap.ok());
  ASSERT_EQ(swap.value().changed.size(), 2u);
  EXPECT_EQ(held(first).hero, 0);
  EXPECT_EQ(held(second).hero, 20017);
  EXPECT_EQ(held(ring).hero, 20017);
  auto off = on(&service::GameService::eqm_take_off, second);
  ASSERT_TRUE(off.ok());
  EXPECT_EQ(held(second).hero, 0);
  EXPECT_EQ(on(&service::GameService::eqm_take_off, second).reason(), Reason::bad_request);
}

TEST_F(ForgeService, ARefusalLeavesTheFileAsItWas) {
  open_forge(true);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20017).ok());
  const int32_t p = piece(140000, 4, 3);
  const int32_t worn = piece(120000, 4, 0);
  ASSERT_TRUE(wear(20017, worn).ok());
  give(kCoin, 10);
  run_for(50);
  const std::string before = file_bytes(db_path_) + file_bytes(db_path_ + "-wal");
  const std::vector<EqmPiece> held_before = pieces();
  EXPECT_EQ(reinforce(p, 1).reason(), Reason::short_of_goods);
  EXPECT_EQ(inherit(p, worn).reason(), Reason::short_of_goods);
  EXPECT_EQ(on(&service::GameService::eqm_return, worn).reason(), Reason::in_use);
  EXPECT_EQ(on(&service::GameService::eqm_bless_open, p).reason(), Reason::short_of_goods);
  EXPECT_EQ(bless(p, 1).reason(), Reason::not_blessed);
  EXPECT_EQ(on(&service::GameService::eqm_step_up, p).reason(), Reason::short_of_goods);
  EXPECT_EQ(craft(150000).reason(), Reason::short_of_goods);
  EXPECT_EQ(on(&service::GameService::eqm_transform, p).reason(), Reason::short_of_goods);
  EXPECT_EQ(wear(20017, 99).reason(), Reason::not_owned);
  EXPECT_EQ(pieces(), held_before);
  EXPECT_EQ(file_bytes(db_path_) + file_bytes(db_path_ + "-wal"), before);
}

TEST_F(ForgeService, SeededDrawsRepeat) {
  auto draws = [this] {
    open_forge();
    const int32_t p = piece(150003, 4, 0);
    give(13201, 1 + 5 * 3);
    std::vector<service::EqmBlessing> seen;
    EXPECT_TRUE(on(&service::GameService::eqm_bless_open, p).ok());
    seen.push_back(held(p).bless);
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(reroll(p, 2).ok());
      seen.push_back(held(p).bless);
    }
    return seen;
  };
  const auto first = draws();
  service_.reset();
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  begin(7);
  EXPECT_EQ(draws(), first);
  // Qualities only rise.
  for (size_t i = 1; i < first.size(); ++i) EXPECT_GE(first[i].quality, first[i - 1].quality);
}

TEST_F(ForgeService, PiecesSurviveAReopen) {
  open_forge(true);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20017).ok());
  const int32_t p = piece(150005, 5, 44);
  give(13201, 1);
  ASSERT_TRUE(on(&service::GameService::eqm_bless_open, p).ok());
  ASSERT_TRUE(wear(20017, p).ok());
  const std::vector<EqmPiece> before = pieces();
  restart();
  EXPECT_EQ(pieces(), before);
  EXPECT_EQ(piece(110000, 1, 0), p + 1);
}

TEST_F(ForgeService, AFileOfThePreviousSchemaGainsThePiecesTableAndKeepsItsRows) {
  give(13200, 4);
  service_.reset();
  {
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (const char* t : {"role_eqm_pieces", "role_eqm_numbers"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The forge's step is the twentieth: the file as the build before it left it.
    constexpr int kBeforeForge = 19;
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeForge)).ok());
  }
  start();
  ASSERT_FALSE(service_->store_error().has_value()) << service_->store_error()->format();
  EXPECT_EQ(items()[13200], 4);
  EXPECT_TRUE(pieces().empty());
  ASSERT_TRUE(service_->operator_give_item(role_id_, 140001, 1).ok());
  EXPECT_EQ(pieces().size(), 1u);
}

TEST_F(ForgeService, TheOperatorsPieceIsCheckedAndTold) {
  const OperatorForm* form = find_operator_form("eqm");
  ASSERT_NE(form, nullptr);
  const struct {
    std::vector<std::string> words;
    bool fits;
  } shapes[] = {{{"140003", "5", "12"}, true}, {{"150010", "7", "0"}, true}, {{"140003", "5"}, false},
                {{"140003", "8", "0"}, false}, {{"140003", "5", "121"}, false}, {{"x", "5", "0"}, false}};
  for (const auto& s : shapes) EXPECT_EQ(form->fits(s.words), s.fits) << ::testing::PrintToString(s.words);
  auto said = form->run(*service_, role_id_, {"140003", "5", "12"});
  ASSERT_TRUE(said.ok()) << said.error().format();
  EXPECT_EQ(*said, "140003 quality 5 level 12: piece 1");
  EXPECT_EQ(equipment_notices(), (std::vector<int32_t>{1}));
  const struct {
    std::vector<std::string> words;
    std::string error;
  } refused[] = {{{"140003", "3", "0"}, "piece 140003 has no quality 3 (qualities 4-5)"},
                 {{"150010", "2", "5"}, "piece 150010 is not reinforced"},
                 {{"12345", "1", "0"}, "12345 is no equipment id"}};
  for (const auto& r : refused) {
    auto e = form->run(*service_, role_id_, r.words);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error().message, r.error);
  }
  EXPECT_EQ(pieces().size(), 1u) << "a refused piece is not made";
}

}  // namespace
}  // namespace court::localservice::testing
