// The gear requests of the local service: celestial pieces from any item credit, their
// star-up, re-draws, wearing with the heroes' "celestial" source and breaking down; the
// fairy ring made, levelled, enchanted and dressed; the artifact made once, its steps,
// breakthrough, skills, skins, wash levels and washes; another role's artifact read
// only; refusals that leave the file as it was, seeded draws that repeat, the operator's
// forms, and a file of the previous schema brought up to date with its rows kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "localservice/activity_store.h"
#include "localservice/operator_forms.h"
#include "localservice/wardrobe_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

using service::CelestialPiece;
using service::ItemCredit;
using service::Reason;
using Credits = std::vector<ItemCredit>;

constexpr int kCoin = 10000;
constexpr int kGold = 10001;
constexpr int kStar = 10030;
constexpr int kHero = 20017;

class GearService : public WardrobeFixture {
 protected:
  void SetUp() override { begin(); }
  void begin(std::optional<uint64_t> seed = 7) {
    LocalServiceSettings s = settings();
    s.random_seed = seed;
    start(s);
    enter_with_role();
    service_->subscribe_notices([this](const service::Notice& n) { heard_.push_back(n); });
  }
  // The hero view (tutorial step 40) opens celestial pieces, the forge (14) the ring.
  void open(std::vector<int> guides = {14, 40}) {
    ASSERT_TRUE(service_->operator_set_guides(role_id_, guides).ok());
    ASSERT_TRUE(service_->operator_set_hero(role_id_, kHero).ok());
    run_for(50);
    heard_.clear();
  }
  void open_artifact() { ASSERT_TRUE(service_->operator_set_level(role_id_, 88).ok()); }
  Result<std::string> form(const std::string& name, const std::vector<std::string>& words) {
    const OperatorForm* f = find_operator_form(name);
    if (!f) return Error("no form " + name);
    if (!f->fits(words)) return Error(std::string(f->usage));
    return f->run(*service_, role_id_, words);
  }
  int32_t celestial(int32_t id, int star, int quality) {
    auto said = form("celestial", {std::to_string(id), std::to_string(star), std::to_string(quality)});
    EXPECT_TRUE(said.ok()) << (said.ok() ? "" : said.error().format());
    auto held = pieces();
    return held.empty() ? 0 : held.back().number;
  }
  std::vector<CelestialPiece> pieces() {
    auto a = ask(&service::GameService::celestial_pieces, service::CelestialRequest{session_, 1});
    EXPECT_TRUE(a.ok()) << (a.ok() ? "" : service::reason_name(a.reason()));
    return a.ok() ? a.value().pieces : std::vector<CelestialPiece>{};
  }
  using PieceCall = void (service::GameService::*)(const service::CelestialPieceRequest&,
                                                   service::Callback<service::CelestialChange>);
  service::Answer<service::CelestialChange> on(PieceCall call, int32_t piece) {
    return ask(call, service::CelestialPieceRequest{session_, 1, piece});
  }
  service::Answer<service::CelestialChange> wear(int32_t hero, int32_t piece) {
    return ask(&service::GameService::celestial_wear, service::CelestialWearRequest{session_, 1, hero, piece});
  }
  std::vector<std::pair<int, int64_t>> hero_source(const std::string& name) {
    auto h = ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
    EXPECT_TRUE(h.ok());
    if (!h.ok()) return {};
    for (const auto& r : h.value().heroes) {
      if (r.hero_id != kHero) continue;
      for (const auto& s : r.sources) {
        if (s.source == name) return s.attrs;
      }
    }
    ADD_FAILURE() << "no source " << name;
    return {};
  }
  service::Answer<service::EqmChange> ring_make() {
    return ask(&service::GameService::ring_make, service::RingRequest{session_, 1});
  }
  service::Answer<service::EqmChange> ring_up(int32_t piece) {
    return ask(&service::GameService::ring_level_up, service::RingPieceRequest{session_, 1, piece});
  }
  service::Answer<service::EqmChange> enchant(int32_t piece, int32_t family) {
    return ask(&service::GameService::ring_enchant, service::RingEnchantRequest{session_, 1, piece, family});
  }
  service::Answer<service::EqmChange> ring_skin(int32_t piece, int32_t skin) {
    return ask(&service::GameService::ring_skin, service::RingSkinRequest{session_, 1, piece, skin});
  }
  service::Answer<service::ArtifactState> artifact() {
    return ask(&service::GameService::artifact_state, service::ArtifactRequest{session_, 1});
  }
  service::Answer<service::ArtifactChange> steps(int times) {
    return ask(&service::GameService::artifact_step, service::ArtifactTimesRequest{session_, 1, times});
  }
  service::Answer<service::ArtifactChange> break_through() {
    return ask(&service::GameService::artifact_break, service::ArtifactRequest{session_, 1});
  }
  service::Answer<service::ArtifactChange> wash_levels(int times) {
    return ask(&service::GameService::artifact_wash_level, service::ArtifactTimesRequest{session_, 1, times});
  }
  service::Answer<service::ArtifactChange> wash(int kind, std::vector<int32_t> locks = {}) {
    return ask(&service::GameService::artifact_wash, service::ArtifactWashRequest{session_, 1, kind, std::move(locks)});
  }
  // A refusal with `reason` that leaves the service's file byte for byte as it was.
  template <class Send>
  void refused_unchanged(Reason reason, Send send, const std::string& what) {
    run_for(20);
    const std::string before = file_bytes(db_path_);
    auto a = send();
    ASSERT_FALSE(a.ok()) << what;
    EXPECT_EQ(service::reason_name(a.reason()), service::reason_name(reason)) << what;
    run_for(20);
    EXPECT_EQ(file_bytes(db_path_), before) << what;
  }
  std::vector<service::Notice> heard_;
};

TEST_F(GearService, ACreditedIdIsAPieceDrawnAtStarOneAndHoldsNoBalance) {
  open();
  give(200001, 2);
  EXPECT_EQ(items().count(200001), 0u);
  const auto held = pieces();
  ASSERT_EQ(held.size(), 2u);
  for (const CelestialPiece& p : held) {
    EXPECT_EQ(p.id, 200001);
    EXPECT_EQ(p.star, 1);
    EXPECT_GE(p.quality, 1);
    EXPECT_LE(p.quality, 3);
    ASSERT_EQ(p.extras.size(), static_cast<size_t>(p.quality));
    std::set<int> attrs;
    for (const auto& e : p.extras) attrs.insert(e.attr);
    EXPECT_EQ(attrs.size(), p.extras.size()) << "an attribute drawn twice";
    EXPECT_EQ(p.hero, 0);
  }
  // The draw is made once: asking again shows the same pieces.
  EXPECT_EQ(pieces(), held);
}

TEST_F(GearService, TheOneItemCreditSplitsAMixedList) {
  open();
  {
    // Any reward list goes through this credit: balances for items, pieces for ids of pieces.
    auto db = platform::SqliteDb::open(db_path_, 2000);
    ASSERT_TRUE(db.ok());
    platform::SqlTransaction tx(**db);
    ASSERT_TRUE(tx.started().ok());
    ASSERT_TRUE(ActivityStore(**db).credit(role_id_, {{kCoin, 5}, {200001, 1}, {120005, 1}, {200044, 2}}).ok());
    auto huge = ActivityStore(**db).credit(role_id_, {{200001, 10000}});
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().message, "a credit of celestial piece 200001 takes 0 to 9999 pieces, not 10000");
    ASSERT_TRUE(tx.commit().ok());
  }
  std::vector<int32_t> ids;
  for (const auto& p : pieces()) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{200001, 200044, 200044}));
  auto bag = items();
  EXPECT_EQ(bag[kCoin], 5);
  EXPECT_EQ(bag.count(200001), 0u);
  EXPECT_EQ(bag.count(200044), 0u);
}

TEST_F(GearService, EveryRequestIsLockedUntilItsFeatureOpens) {
  give(200001, 1);
  give(51095, 5);
  EXPECT_EQ(ask(&service::GameService::celestial_pieces, service::CelestialRequest{session_, 1}).reason(),
            Reason::feature_locked);
  EXPECT_EQ(ring_make().reason(), Reason::feature_locked);
  EXPECT_EQ(artifact().reason(), Reason::feature_locked);
  EXPECT_EQ(items()[51095], 5);
}

TEST_F(GearService, AStarUpPaysTheStarsCostAndKeepsQualityAndExtras) {
  open();
  const int32_t p = celestial(200001, 1, 2);
  const CelestialPiece before = pieces().back();
  refused_unchanged(Reason::short_of_goods, [&] { return on(&service::GameService::celestial_star_up, p); },
                    "no 10030");
  give(kStar, 500 + 1500);
  auto up = on(&service::GameService::celestial_star_up, p);
  ASSERT_TRUE(up.ok()) << service::reason_name(up.reason());
  EXPECT_EQ(up.value().spent, (Credits{{kStar, 500}}));
  ASSERT_EQ(up.value().changed.size(), 1u);
  CelestialPiece expected = before;
  expected.star = 2;
  EXPECT_EQ(up.value().changed[0], expected);
  ASSERT_TRUE(on(&service::GameService::celestial_star_up, p).ok());
  EXPECT_EQ(items()[kStar], 0);

  const int32_t top = celestial(200044, 5, 3);
  give(kStar, 2250);
  refused_unchanged(Reason::at_top, [&] { return on(&service::GameService::celestial_star_up, top); }, "star 5");
  refused_unchanged(Reason::not_owned, [&] { return on(&service::GameService::celestial_star_up, 99); }, "piece 99");
}

TEST_F(GearService, TheTwoRedrawsTakeTheirPricesAndDrawWhatTheyName) {
  open();
  const int32_t p = celestial(200011, 4, 1);
  refused_unchanged(Reason::short_of_goods, [&] { return on(&service::GameService::celestial_recoin, p); },
                    "no price");
  give(kStar, 450 + 225);
  give(kCoin, 1000000 + 500000);
  auto extra = on(&service::GameService::celestial_recoin_extra, p);
  ASSERT_TRUE(extra.ok()) << service::reason_name(extra.reason());
  EXPECT_EQ(extra.value().spent, (Credits{{kStar, 225}, {kCoin, 500000}}));
  EXPECT_EQ(extra.value().changed.at(0).quality, 1);  // the second kind keeps the quality
  EXPECT_EQ(extra.value().changed.at(0).extras.size(), 1u);
  auto full = on(&service::GameService::celestial_recoin, p);
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value().spent, (Credits{{kStar, 450}, {kCoin, 1000000}}));
  const CelestialPiece& after = full.value().changed.at(0);
  EXPECT_EQ(after.star, 4);
  EXPECT_EQ(after.extras.size(), static_cast<size_t>(after.quality));
}

TEST_F(GearService, WornPiecesJoinTheHerosCelestialSourceOnePerPosition) {
  open();
  EXPECT_TRUE(hero_source("celestial").empty());
  const int32_t first = celestial(200021, 5, 3);
  const int32_t same_position = celestial(200001, 1, 1);
  refused_unchanged(Reason::not_owned, [&] { return wear(20001, first); }, "a hero not held");
  auto on_hero = wear(kHero, first);
  ASSERT_TRUE(on_hero.ok()) << service::reason_name(on_hero.reason());
  EXPECT_EQ(on_hero.value().changed.at(0).hero, kHero);
  const auto source = hero_source("celestial");
  EXPECT_FALSE(source.empty());
  // Position 1 of suit 10003 is hp_max in the base table.
  auto hp = std::find_if(source.begin(), source.end(), [](const auto& v) { return v.first == 1; });
  ASSERT_NE(hp, source.end());
  EXPECT_GT(hp->second, 0);
  refused_unchanged(Reason::bad_request, [&] { return wear(kHero, same_position); }, "a second piece at position 1");
  refused_unchanged(Reason::in_use, [&] { return on(&service::GameService::celestial_break, first); },
                    "breaking a worn piece");
  refused_unchanged(Reason::bad_request, [&] { return on(&service::GameService::celestial_take_off, same_position); },
                    "taking off a piece not worn");
  ASSERT_TRUE(on(&service::GameService::celestial_take_off, first).ok());
  const auto off = hero_source("celestial");
  EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](const auto& v) { return v.second == 0; }));
}

TEST_F(GearService, BreakingDownYieldsTheStarsDecomposeAndDropsThePiece) {
  open();
  const struct {
    int star;
    int64_t gain;
  } cases[] = {{1, 250}, {5, 20250}};
  for (const auto& c : cases) {
    const int32_t p = celestial(200031, c.star, 2);
    const int64_t had = items()[kStar];
    auto gone = on(&service::GameService::celestial_break, p);
    ASSERT_TRUE(gone.ok()) << c.star;
    EXPECT_EQ(gone.value().removed, (std::vector<int32_t>{p}));
    EXPECT_EQ(gone.value().granted, (Credits{{kStar, c.gain}}));
    EXPECT_EQ(items()[kStar], had + c.gain);
  }
  EXPECT_TRUE(pieces().empty());
  // A number is never given again.
  EXPECT_EQ(celestial(200031, 1, 1), 3);
}

TEST_F(GearService, SeededDrawsRepeat) {
  auto draw = [&] {
    open();
    give(200042, 3);
    const auto held = pieces();
    give(kStar, 25);
    give(kCoin, 100000);
    auto again = on(&service::GameService::celestial_recoin, held.at(0).number);
    EXPECT_TRUE(again.ok());
    return std::make_pair(held, again.ok() ? again.value().changed : std::vector<CelestialPiece>{});
  };
  const auto first = draw();
  service_.reset();
  std::filesystem::remove(db_path_);
  begin(7);
  EXPECT_EQ(draw(), first);
}

TEST_F(GearService, TheRingIsMadeLevelledEnchantedAndDressed) {
  open();
  refused_unchanged(Reason::short_of_goods, [&] { return ring_make(); }, "no 51095");
  give(51095, 1 + 3);
  auto made = ring_make();
  ASSERT_TRUE(made.ok()) << service::reason_name(made.reason());
  EXPECT_EQ(made.value().spent, (Credits{{51095, 1}}));
  const service::EqmPiece ring = made.value().changed.at(0);
  EXPECT_EQ(ring.id, 150010);
  EXPECT_EQ(ring.quality, 0);
  EXPECT_EQ(ring.fairy_skin, 10001);
  std::vector<int32_t> families;
  for (const auto& s : ring.fairy_skills) families.push_back(s.family);
  EXPECT_EQ(families, (std::vector<int32_t>{26061, 26051, 26011}));
  // The forge's list shows the same ring.
  auto listed = ask(&service::GameService::eqm_pieces, service::EqmRequest{session_, 1});
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value().pieces, (std::vector<service::EqmPiece>{ring}));

  refused_unchanged(Reason::not_offered, [&] { return ring_skin(ring.number, 10002); }, "a skin not reached");
  refused_unchanged(Reason::not_offered, [&] { return enchant(ring.number, 26001); }, "a family not open");
  auto up = ring_up(ring.number);
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(up.value().spent, (Credits{{51095, 3}}));
  EXPECT_EQ(up.value().changed.at(0).quality, 1);
  EXPECT_EQ(up.value().changed.at(0).fairy_skills.size(), 4u);
  EXPECT_EQ(up.value().changed.at(0).fairy_skills.back().family, 26001);
  ASSERT_TRUE(ring_skin(ring.number, 10002).ok());
  refused_unchanged(Reason::short_of_goods, [&] { return enchant(ring.number, 26001); }, "no 51097");
  give(51097, 1);
  auto drawn = enchant(ring.number, 26001);
  ASSERT_TRUE(drawn.ok());
  EXPECT_EQ(drawn.value().spent, (Credits{{51097, 1}}));
  const auto& skills = drawn.value().changed.at(0).fairy_skills;
  EXPECT_EQ(skills.back().family, 26001);
  EXPECT_GE(skills.back().skill, 25001);
  EXPECT_LE(skills.back().skill, 25005);
  EXPECT_EQ(drawn.value().changed.at(0).fairy_skin, 10002);

  ASSERT_TRUE(form("ring", {"7"}).ok());
  give(51095, 1000);
  refused_unchanged(Reason::at_top, [&] { return ring_up(ring.number); }, "fairy level 7");
  refused_unchanged(Reason::not_owned, [&] { return ring_up(99); }, "no such piece");
}

TEST_F(GearService, ARingAnItemListGaveGetsItsSkillsAtItsFirstRequest) {
  open();
  give(150010, 1);
  auto listed = ask(&service::GameService::eqm_pieces, service::EqmRequest{session_, 1});
  ASSERT_TRUE(listed.ok());
  const service::EqmPiece ring = listed.value().pieces.at(0);
  EXPECT_EQ(ring.fairy_skin, 10001);
  EXPECT_TRUE(ring.fairy_skills.empty());
  auto worn = ring_skin(ring.number, 10001);
  ASSERT_TRUE(worn.ok());
  EXPECT_EQ(worn.value().changed.at(0).fairy_skills.size(), 3u);
}

TEST_F(GearService, TheArtifactIsMadeOnceAtItsFirstRequest) {
  open_artifact();
  auto fresh = artifact();
  ASSERT_TRUE(fresh.ok()) << service::reason_name(fresh.reason());
  const service::ArtifactState& s = fresh.value();
  EXPECT_EQ(s.grade, 1);
  EXPECT_EQ(s.steps, 0);
  EXPECT_EQ(s.skin, 10001);
  EXPECT_EQ(s.skins, (std::vector<int32_t>{10001}));
  EXPECT_EQ(s.skills, (std::vector<service::ArtifactSkill>{{17004, 1}, {17502, 1}}));
  EXPECT_EQ(s.wash_level, 1);
  EXPECT_TRUE(s.slots.empty());
  run_for(20);
  const std::string made = file_bytes(db_path_);
  EXPECT_EQ(artifact().value(), s);
  run_for(20);
  EXPECT_EQ(file_bytes(db_path_), made) << "a second read writes";
}

TEST_F(GearService, StepsAndABreakthroughPayAndUnlock) {
  open_artifact();
  ASSERT_TRUE(artifact().ok());
  refused_unchanged(Reason::not_reached, [&] { return break_through(); }, "a breakthrough before the steps");
  refused_unchanged(Reason::short_of_goods, [&] { return steps(20); }, "no 21015");
  refused_unchanged(Reason::bad_request, [&] { return steps(0); }, "no steps");
  give(21015, 40);
  auto fed = steps(20);
  ASSERT_TRUE(fed.ok()) << service::reason_name(fed.reason());
  EXPECT_EQ(fed.value().spent, (Credits{{21015, 40}}));
  EXPECT_EQ(fed.value().state.steps, 20);
  give(21015, 2);
  refused_unchanged(Reason::bad_request, [&] { return steps(1); }, "a step past the grade's");
  give(21016, 5);
  auto broke = break_through();
  ASSERT_TRUE(broke.ok());
  EXPECT_EQ(broke.value().spent, (Credits{{21016, 5}}));
  EXPECT_EQ(broke.value().state.grade, 2);
  EXPECT_EQ(broke.value().state.steps, 0);
  EXPECT_EQ(broke.value().state.skins, (std::vector<int32_t>{10001, 10002}));
  // Grade 2's total, skin 10002's attributes (owned), wash level 1's.
  EXPECT_EQ(broke.value().state.attrs,
            (std::vector<std::pair<int, int64_t>>{{1, 714 + 20 + 6}, {2, 359}, {3, 359 + 10 + 3}, {4, 57}, {5, 87},
                                                  {6, 87}, {7, 87}, {8, 87}}));
  EXPECT_GT(broke.value().state.power, 0);
  // The skin reached is worn; one not owned is refused.
  ASSERT_TRUE(ask(&service::GameService::artifact_skin, service::ArtifactIdRequest{session_, 1, 10002}).ok());
  refused_unchanged(Reason::not_owned,
                    [&] { return ask(&service::GameService::artifact_skin, service::ArtifactIdRequest{session_, 1, 10009}); },
                    "a skin not owned");
}

TEST_F(GearService, ASkillRisesAtItsTypesCostToItsTop) {
  open_artifact();
  auto skill_up = [&](int32_t id) {
    return ask(&service::GameService::artifact_skill_up, service::ArtifactIdRequest{session_, 1, id});
  };
  give(21019, 1);
  auto up = skill_up(17004);
  ASSERT_TRUE(up.ok()) << service::reason_name(up.reason());
  EXPECT_EQ(up.value().spent, (Credits{{21019, 1}}));
  EXPECT_EQ(up.value().state.skills.at(0), (service::ArtifactSkill{17004, 2}));
  refused_unchanged(Reason::not_owned, [&] { return skill_up(17006); }, "a skin's skill before the skin");
  refused_unchanged(Reason::short_of_goods, [&] { return skill_up(17004); }, "no 21019");
}

TEST_F(GearService, WashLevelsOpenSlotsAndWashesDrawTheOpenOnes) {
  open_artifact();
  ASSERT_TRUE(artifact().ok());
  refused_unchanged(Reason::not_offered, [&] { return wash(1); }, "no slot open");
  give(21017, 13 + 15 + 18 + 20 + 23 + 25 + 28 + 30 + 33);
  auto levels = wash_levels(9);
  ASSERT_TRUE(levels.ok()) << service::reason_name(levels.reason());
  EXPECT_EQ(levels.value().state.wash_level, 10);
  EXPECT_EQ(levels.value().state.slots, (std::vector<service::WashSlot>{{10001, 0, 0}}));
  give(21018, 90);
  give(kGold, 300);
  refused_unchanged(Reason::bad_request, [&] { return wash(2, {10001}); }, "a lock on an empty slot");
  auto first = wash(2);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().spent, (Credits{{21018, 30}}));
  const service::WashSlot rolled = first.value().state.slots.at(0);
  EXPECT_NE(rolled.attr, 0);
  EXPECT_GT(rolled.value, 0);
  give(21017, 30);
  refused_unchanged(Reason::bad_request, [&] { return wash(1, {10001}); }, "a lock on the normal wash");
  refused_unchanged(Reason::bad_request, [&] { return wash(2, {10001, 10002, 10003}); }, "a third lock");
  refused_unchanged(Reason::bad_request, [&] { return wash(2, {10002}); }, "a lock on a closed slot");
  refused_unchanged(Reason::bad_request, [&] { return wash(3); }, "no such kind");
  refused_unchanged(Reason::bad_request, [&] { return wash(2, {10001}); }, "every open slot locked");
  // At level 25 slot 10002 opens: a lock keeps 10001, the wash rolls 10002.
  ASSERT_TRUE(form("wash", {"25"}).ok());
  auto kept = wash(2, {10001});
  ASSERT_TRUE(kept.ok()) << service::reason_name(kept.reason());
  EXPECT_EQ(kept.value().spent, (Credits{{21018, 30}, {kGold, 300}}));
  ASSERT_EQ(kept.value().state.slots.size(), 2u);
  EXPECT_EQ(kept.value().state.slots.at(0), rolled);
  EXPECT_NE(kept.value().state.slots.at(1).attr, 0);
}

TEST_F(GearService, AnotherRolesArtifactIsReadOnly) {
  const std::string mine = session_;
  const int64_t me = role_id_;
  enter_with_role("李清照");
  const int64_t other = role_id_;
  const std::string theirs = session_;
  auto look = [&] {
    return ask(&service::GameService::artifact_of, service::ArtifactOfRequest{mine, 1, other});
  };
  session_ = mine;
  role_id_ = me;
  refused_unchanged(Reason::not_open, look, "its feature not open");
  ASSERT_TRUE(service_->operator_set_level(other, 88).ok());
  run_for(20);
  const std::string before = file_bytes(db_path_);
  auto seen = look();
  ASSERT_TRUE(seen.ok());
  EXPECT_EQ(seen.value().grade, 1);
  run_for(20);
  EXPECT_EQ(file_bytes(db_path_), before) << "looking made the other role's artifact";
  refused_unchanged(Reason::unknown_id,
                    [&] { return ask(&service::GameService::artifact_of, service::ArtifactOfRequest{mine, 1, 9999}); },
                    "no such role");
  // What the other role then does shows in the look.
  ASSERT_TRUE(service_->operator_give_item(other, 21015, 2).ok());
  ASSERT_TRUE(ask(&service::GameService::artifact_step, service::ArtifactTimesRequest{theirs, 1, 1}).ok());
  EXPECT_EQ(look().value().steps, 1);
}

TEST_F(GearService, TheOperatorsFormsAreCheckedAndTold) {
  const struct {
    const char* form;
    std::vector<std::string> words;
    bool fits;
  } shapes[] = {{"celestial", {"200001", "5", "3"}, true}, {"celestial", {"200001", "6", "3"}, false},
                {"celestial", {"200001", "1", "4"}, false}, {"celestial", {"200001", "1"}, false},
                {"ring", {"7"}, true},                       {"ring", {"8"}, false},
                {"artifact", {"30", "0"}, true},             {"artifact", {"31", "0"}, false},
                {"wash", {"2000"}, true},                    {"wash", {"2001"}, false},
                {"artifact_skin", {"10009"}, true},          {"artifact_skin", {"x"}, false}};
  for (const auto& s : shapes) {
    const OperatorForm* f = find_operator_form(s.form);
    ASSERT_NE(f, nullptr) << s.form;
    EXPECT_EQ(f->fits(s.words), s.fits) << s.form << " " << ::testing::PrintToString(s.words);
  }
  const struct {
    const char* form;
    std::vector<std::string> words;
    std::string said;
  } told[] = {{"celestial", {"200001", "2", "2"}, "200001 star 2 quality 2: piece 1"},
              {"ring", {"3"}, "level 3: piece 1, skin 10001"},
              {"artifact", {"2", "5"}, "grade 2 steps 5"},
              {"wash", {"10"}, "level 10"},
              {"artifact_skin", {"10009"}, "10009 owned"}};
  for (const auto& t : told) {
    auto said = form(t.form, t.words);
    ASSERT_TRUE(said.ok()) << t.form << ": " << said.error().format();
    EXPECT_EQ(*said, t.said);
  }
  run_for(50);
  std::vector<std::string> notices;
  for (const auto& n : heard_) {
    if (const auto* g = std::get_if<service::GearChanged>(&n.body)) notices.push_back(g->what);
    if (std::holds_alternative<service::EquipmentChanged>(n.body)) notices.push_back("equipment");
  }
  EXPECT_EQ(notices, (std::vector<std::string>{"celestial", "equipment", "artifact", "artifact", "artifact"}));
  open_artifact();
  auto s = artifact();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().grade, 2);
  EXPECT_EQ(s.value().steps, 5);
  EXPECT_EQ(s.value().wash_level, 10);
  EXPECT_EQ(s.value().skins, (std::vector<int32_t>{10001, 10002, 10009}));
  const struct {
    const char* form;
    std::vector<std::string> words;
  } refused[] = {{"celestial", {"200005", "1", "1"}}, {"artifact", {"1", "21"}}, {"artifact_skin", {"10012"}}};
  for (const auto& r : refused) EXPECT_FALSE(form(r.form, r.words).ok()) << r.form;
}

TEST_F(GearService, AFileOfThePreviousSchemaGainsTheGearTablesAndKeepsItsRows) {
  give(kStar, 4);
  service_.reset();
  {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (const char* t : {"role_celestial_pieces", "role_celestial_extras", "role_celestial_numbers", "role_rings",
                          "role_ring_skills", "role_artifacts", "role_artifact_skills", "role_artifact_skins",
                          "role_artifact_slots"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The gear step is the twenty-fourth: the file as the build before it left it.
    constexpr int kBeforeGear = 23;
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeGear)).ok());
  }
  start();
  ASSERT_FALSE(service_->store_error().has_value()) << service_->store_error()->format();
  EXPECT_EQ(items()[kStar], 4);
  open();
  give(200001, 1);
  EXPECT_EQ(pieces().size(), 1u);
}

}  // namespace
}  // namespace court::localservice::testing
