// Feasts over the local service: several roles on a stepped clock hold, join and act;
// each act stops at its limit, visits come once in threshold order, draws repeat with
// the seed, a refusal leaves the file as it was and an end is paid once, across a
// reopen too.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "localservice/service_fixture.h"
#include "platform/sqlite_db.h"

namespace court::localservice::testing {
namespace {

using service::FeastChange;
using service::FeastState;
using service::GameService;
using service::ItemCredit;
using service::Reason;

// 2026-12-21 09:00 in the service's zone (UTC+8).
constexpr int64_t kMonday = 1797814800;
constexpr int kCoin = 10000;
constexpr int kGold = 10001;
// How long a personal banquet runs, in seconds: 29 minutes. The test of the end steps the clock
// past it.
constexpr int64_t kPersonalSeconds = 1740;

// Turns any answer into one word, "ok" or the name of its reason, so that requests with different
// result types fit in one table and compare as strings.
template <class T>
std::string outcome(const service::Answer<T>& a) {
  return a.ok() ? "ok" : std::string(service::reason_name(a.reason()));
}

// Runs one service with any number of roles, each addressed by name. The helpers below turn a name
// into its session and send one request; the tests compare answers, item counts, notices and the
// bytes of the file.
class FeastService : public ServiceFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kMonday);
    boot();
  }
  // Kept apart from SetUp so that a test can close the service, change or replace the file, and
  // start again with the same settings.
  void boot() {
    LocalServiceSettings s = settings();
    // A fixed seed makes the drawn hands and sugar boxes the same from run to run.
    s.random_seed = 7;
    start(s);
  }
  struct Player {
    std::string session;
    int64_t role_id = 0;
    std::string name;
  };
  // The role named, made on first use.
  const Player& player(const std::string& name) {
    // Names are the key of the whole fixture: a known name gives back its session and role id, and
    // an unknown one makes an account, enters the zone and creates the role, which writes to the
    // file.
    for (const auto& p : players_) {
      if (p.name == name) return p;
    }
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    Player p{a.ok() ? a.value().session : "", 0, name};
    EXPECT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{p.session, 1}).ok());
    auto made = ask(&GameService::create_role, service::CreateRoleRequest{p.session, 1, 1, 0, name});
    EXPECT_TRUE(made.ok()) << name;
    if (made.ok()) p.role_id = made.value().id;
    players_.push_back(p);
    // The reference points into `players_` and holds only until another role is made, since
    // growing the vector may move its elements. Callers take the session or id out of it at once.
    return players_.back();
  }
  // The ASSERT leaves only this helper, not the test that called it. The same holds for `personal`
  // and `wedding`.
  void give(const std::string& name, int item, int64_t count) {
    ASSERT_TRUE(service_->operator_give_item(player(name).role_id, item, count).ok());
  }
  // Read through the service by role id. An item the role does not have counts as 0, and so does a
  // failed read, after it has marked the test as failed.
  int64_t count_of(const std::string& name, int item) {
    auto r = service_->role_items(player(name).role_id);
    EXPECT_TRUE(r.ok());
    return r.ok() && r->count(item) ? r->at(item) : 0;
  }
  service::FeastRequest req(const std::string& name) { return {player(name).session, 1}; }

  // Like the helpers that follow, this asks in zone 1 as the named role. The name goes through
  // `player`, so a first mention also creates that role; tests that compare file bytes must name
  // their roles beforehand.
  service::Answer<FeastState> hold(const std::string& name, int32_t kind) {
    return ask(&GameService::feast_hold, service::FeastHoldRequest{player(name).session, 1, kind});
  }
  service::Answer<FeastState> join(const std::string& name, const std::string& host) {
    return ask(&GameService::feast_join, service::FeastJoinRequest{player(name).session, 1, host});
  }
  service::Answer<FeastState> state(const std::string& name) { return ask(&GameService::feast_state, req(name)); }
  service::Answer<FeastChange> act(const std::string& name, int32_t action) {
    return ask(&GameService::feast_act, service::FeastActRequest{player(name).session, 1, action});
  }
  // The hand game, the quiz and messages have requests of their own and do not go through `act`,
  // though their uses are counted in the same list of actions.
  service::Answer<service::FeastRpsResult> rps(const std::string& name, int32_t hand) {
    return ask(&GameService::feast_rps, service::FeastRpsRequest{player(name).session, 1, hand});
  }
  service::Answer<service::FeastQuestion> question(const std::string& name) {
    return ask(&GameService::feast_question, req(name));
  }
  service::Answer<service::FeastAnswered> answer(const std::string& name, int32_t choice) {
    return ask(&GameService::feast_answer, service::FeastAnswerRequest{player(name).session, 1, choice});
  }
  service::Answer<FeastChange> message(const std::string& name, const std::string& text) {
    return ask(&GameService::feast_message, service::FeastMessageRequest{player(name).session, 1, text});
  }
  service::Answer<FeastChange> flower(const std::string& name, int32_t id) {
    return ask(&GameService::feast_flower, service::FeastIdRequest{player(name).session, 1, id});
  }
  service::Answer<FeastChange> gift(const std::string& name, int32_t id) {
    return ask(&GameService::feast_gift, service::FeastIdRequest{player(name).session, 1, id});
  }
  service::Answer<FeastChange> prize(const std::string& name, int32_t item, int64_t count) {
    return ask(&GameService::feast_prize, service::FeastPrizeRequest{player(name).session, 1, item, count});
  }
  service::Answer<FeastChange> sugar_box(const std::string& name) {
    return ask(&GameService::feast_sugar_box, req(name));
  }
  // A personal banquet held by `host`, paid for.
  void personal(const std::string& host) {
    give(host, kGold, 888);
    auto h = hold(host, 3);
    ASSERT_TRUE(h.ok()) << outcome(h);
  }
  // A luxury-less wedding of `host` and `partner`, paid for.
  void wedding(const std::string& host, const std::string& partner) {
    // The partner is given to the service by name, so its role has to exist before the two are
    // joined.
    player(partner);
    ASSERT_TRUE(service_->operator_partner(player(host).role_id, partner).ok());
    give(host, kCoin, 5200000);
    auto h = hold(host, 1);
    ASSERT_TRUE(h.ok()) << outcome(h);
  }
  void listen() {
    service_->subscribe_notices([this](const service::Notice& n) { notices_.push_back(n); });
  }
  // Keeps the order in which the notices came, so comparing the list checks both that each visit
  // came once and that they came in sequence.
  std::vector<int32_t> visits_heard(const std::string& name) const {
    std::vector<int32_t> out;
    for (const auto& n : notices_) {
      const auto* v = std::get_if<service::FeastVisited>(&n.body);
      if (v && n.role_id == role_of(name)) out.push_back(v->visit_id);
    }
    return out;
  }
  std::vector<service::FeastEnded> ends_heard(const std::string& name) const {
    std::vector<service::FeastEnded> out;
    for (const auto& n : notices_) {
      const auto* e = std::get_if<service::FeastEnded>(&n.body);
      if (e && n.role_id == role_of(name)) out.push_back(*e);
    }
    return out;
  }
  // Unlike `player`, this makes nothing, so it can be used in const helpers. A name without a role
  // gives 0.
  int64_t role_of(const std::string& name) const {
    for (const auto& p : players_) {
      if (p.name == name) return p.role_id;
    }
    return 0;
  }
  // SQLite in write-ahead mode puts committed pages into the -wal file first and moves them to the
  // main file later. Both are read, so a write shows wherever it landed.
  std::string bytes() const { return file_bytes(db_path_) + file_bytes(db_path_ + "-wal"); }
  // Sets the clock to a moment outright, then lets what is due run.
  void at(int64_t unix) {
    clock_.set_unix_seconds(unix);
    run_for(10);
  }

  std::vector<Player> players_;
  std::vector<service::Notice> notices_;
};

TEST_F(FeastService, RefusalsChargeAndChangeNothing) {
  wedding("宴主", "伴侣");
  // Made before the table runs: creating a role writes to the file and would break the byte
  // comparison of whichever case named it first.
  for (const char* guest : {"宾客", "路人"}) player(guest);
  ASSERT_TRUE(join("宾客", "宴主").ok());
  // 30 gold is less than a robbery, which costs 50, and 500 is less than the banquet of kind 4, so
  // both cases fail on the price with some gold in hand.
  give("宾客", kGold, 30);
  give("路人", kGold, 500);
  personal("别家");
  (void)state("宾客");  // the reads settle nothing here; the bytes are taken after them
  struct Case {
    const char* what;
    std::function<std::string()> refused;
    const char* reason;
  };
  // Refusals go by the role's place in a feast as well as by its goods. The partner of a wedding
  // counts as a host, so it can neither join nor take a sugar box. A prize is found by item and
  // count together: 51009 with 4 is no row of the table, while with 5 it is found and then fails
  // on the price.
  const std::vector<Case> cases = {
      {"a kind the tables lack", [&] { return outcome(hold("路人", 9)); }, "unknown_id"},
      {"a wedding without a partner", [&] { return outcome(hold("路人", 2)); }, "no_partner"},
      {"a guest holding while its feast runs", [&] { return outcome(hold("宾客", 3)); }, "at_cap"},
      {"a partner holding while the wedding runs", [&] { return outcome(hold("伴侣", 3)); }, "at_cap"},
      {"a personal banquet short of gold", [&] { return outcome(hold("路人", 4)); }, "short_of_goods"},
      {"a host's name no role bears", [&] { return outcome(join("路人", "无名氏")); }, "unknown_id"},
      {"a role that holds no feast", [&] { return outcome(join("路人", "宾客")); }, "not_running"},
      {"a host joining its own feast", [&] { return outcome(join("伴侣", "宴主")); }, "not_a_guest"},
      {"a guest joining a second feast", [&] { return outcome(join("宾客", "别家")); }, "at_cap"},
      {"a stranger's act", [&] { return outcome(act("路人", 1)); }, "not_a_guest"},
      {"a host's act", [&] { return outcome(act("宴主", 1)); }, "not_a_guest"},
      {"an action with a request of its own", [&] { return outcome(act("宾客", 3)); }, "bad_request"},
      {"an action the tables lack", [&] { return outcome(act("宾客", 7)); }, "unknown_id"},
      {"robbing short of gold", [&] { return outcome(act("宾客", 4)); }, "short_of_goods"},
      {"a hand that is none", [&] { return outcome(rps("宾客", 4)); }, "bad_request"},
      {"an answer before its question", [&] { return outcome(answer("宾客", 1)); }, "out_of_turn"},
      {"an empty message", [&] { return outcome(message("宾客", "")); }, "bad_text"},
      {"a flower the tables lack", [&] { return outcome(flower("宾客", 59304)); }, "unknown_id"},
      {"a flower short of gold", [&] { return outcome(flower("宾客", 59301)); }, "short_of_goods"},
      {"gift money short of coin", [&] { return outcome(gift("宾客", 1)); }, "short_of_goods"},
      {"a prize the tables lack", [&] { return outcome(prize("宾客", 51009, 4)); }, "unknown_id"},
      {"a prize short of coin", [&] { return outcome(prize("宾客", 51009, 5)); }, "short_of_goods"},
      {"a host's sugar box", [&] { return outcome(sugar_box("伴侣")); }, "not_a_guest"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, so a write is pinned on the case that made it.
    const std::string before = bytes();
    EXPECT_EQ(c.refused(), c.reason) << c.what;
    EXPECT_EQ(bytes(), before) << c.what;
  }
  EXPECT_EQ(count_of("宾客", kGold), 30);
  EXPECT_EQ(count_of("路人", kGold), 500);
}

TEST_F(FeastService, AWeddingHasTwoHostsWhoAreNoGuestsAndGuestsComeByEitherName) {
  player("宴主");
  player("伴侣");
  give("宴主", kCoin, 5200000);
  // The price is already in hand, so only the missing partner stands in the way, and the check
  // below shows that nothing was taken.
  EXPECT_EQ(outcome(hold("宴主", 1)), "no_partner");
  EXPECT_EQ(count_of("宴主", kCoin), 5200000);
  ASSERT_TRUE(service_->operator_partner(role_of("宴主"), "伴侣").ok());
  // One partner a role, both ways: a third role can not take either.
  player("第三");
  // The first call fails because the one asked for is taken, the second because the one asking is,
  // and the third because a role can not be its own partner.
  EXPECT_FALSE(service_->operator_partner(role_of("第三"), "宴主").ok());
  EXPECT_FALSE(service_->operator_partner(role_of("伴侣"), "第三").ok());
  EXPECT_FALSE(service_->operator_partner(role_of("第三"), "第三").ok());
  EXPECT_TRUE(service_->operator_partner(role_of("伴侣"), "宴主").ok()) << "partners already: nothing to do";
  auto held = hold("宴主", 1);
  ASSERT_TRUE(held.ok()) << outcome(held);
  EXPECT_TRUE(held.value().host);
  EXPECT_EQ(held.value().seconds_left, 1050);
  // The wedding took exactly the 5,200,000 given, and took it from the role that asked.
  EXPECT_EQ(count_of("宴主", kCoin), 0);
  auto partner = state("伴侣");
  ASSERT_TRUE(partner.ok()) << outcome(partner);
  EXPECT_TRUE(partner.value().host);
  EXPECT_EQ(partner.value().feast_id, held.value().feast_id);
  // Being a host is judged before joining: the partner is refused for its own feast even when it
  // names the other host.
  EXPECT_EQ(outcome(join("伴侣", "宴主")), "not_a_guest");
  auto by_partner = join("宾客", "伴侣");
  ASSERT_TRUE(by_partner.ok()) << outcome(by_partner);
  EXPECT_EQ(by_partner.value().feast_id, held.value().feast_id);
  EXPECT_FALSE(by_partner.value().host);
  // Joining again answers the same feast, one guest still.
  auto again = join("宾客", "宴主");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().guests, 1);
  auto listing = ask(&GameService::feast_list, req("第三"));
  ASSERT_TRUE(listing.ok());
  ASSERT_EQ(listing.value().feasts.size(), 1u);
  const service::FeastEntry& e = listing.value().feasts[0];
  EXPECT_EQ(e.feast_id, held.value().feast_id);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.holder, "宴主");
  EXPECT_EQ(e.partner, "伴侣");
  EXPECT_EQ(e.guests, 1);
  EXPECT_EQ(e.cap, 30);
  EXPECT_GE(e.ends_at, kMonday + 1050);  // the clock steps on while requests travel
  EXPECT_LE(e.ends_at, kMonday + 1051);
}

TEST_F(FeastService, AFeastTakesThirtyGuests) {
  personal("宴主");
  for (int i = 1; i <= 30; ++i) {
    auto j = join("宾客" + std::to_string(i), "宴主");
    ASSERT_TRUE(j.ok()) << i << ": " << outcome(j);
    // The answer to a join already counts the one who joined.
    EXPECT_EQ(j.value().guests, i);
  }
  // Made before the bytes are taken, so the only thing that could change the file is the refused
  // join.
  player("迟到者");
  const std::string before = bytes();
  EXPECT_EQ(outcome(join("迟到者", "宴主")), "feast_full");
  EXPECT_EQ(bytes(), before);
  // The role was not put down as a guest by the attempt.
  EXPECT_EQ(outcome(state("迟到者")), "not_a_guest");
}

TEST_F(FeastService, EachActionStopsAtItsLimitAndMessagesHaveNone) {
  personal("宴主");
  ASSERT_TRUE(join("宾客", "宴主").ok());
  give("宾客", kGold, 200);
  struct Case {
    int32_t action;
    int limit;
    std::function<std::string()> once;
  };
  // Action 5, sending messages, is left out because it has no limit; it is tried apart below. For
  // the quiz one use is a question and its answer, and when the question is refused, that refusal
  // is the outcome, as the eleventh use needs.
  const std::vector<Case> cases = {
      {1, 20, [&] { return outcome(act("宾客", 1)); }},
      {2, 11, [&] { return outcome(act("宾客", 2)); }},
      {3, 3, [&] { return outcome(rps("宾客", 1)); }},
      {4, 3, [&] { return outcome(act("宾客", 4)); }},
      {6, 10,
       [&] {
         auto q = question("宾客");
         return q.ok() ? outcome(answer("宾客", 1)) : outcome(q);
       }},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.limit; ++i) ASSERT_EQ(c.once(), "ok") << c.action << " use " << i + 1;
    // Taken after the last permitted use, so the comparison covers the refused one alone.
    const std::string before = bytes();
    EXPECT_EQ(c.once(), "at_cap") << c.action;
    EXPECT_EQ(bytes(), before) << c.action;
  }
  for (int i = 0; i < 25; ++i) ASSERT_EQ(outcome(message("宾客", "恭喜")), "ok") << i;
  auto s = state("宾客");
  ASSERT_TRUE(s.ok());
  // Each entry reads action, uses, limit. A limit of 0 means none, which is why 25 messages stand
  // beside it.
  EXPECT_EQ(s.value().uses, (std::vector<service::FeastUse>{
                                {1, 20, 20}, {2, 11, 11}, {3, 3, 3}, {4, 3, 3}, {5, 25, 0}, {6, 10, 10}}));
  EXPECT_EQ(s.value().questions_asked, 10);
  // Food 100, wine 110, games 15, robbing 150, three right answers of 50 (questions
  // 10002, 10005 and 10007 have answer 1), messages 125.
  EXPECT_EQ(s.value().contribution, 100 + 110 + 15 + 150 + 150 + 125);
  // Three robberies at 50 gold each leave 50 of the 200. In the next two lines, each serving of
  // food gave 2400 of item 10006 and each right answer one of item 51008.
  EXPECT_EQ(count_of("宾客", kGold), 50);
  EXPECT_EQ(count_of("宾客", 10006), 20 * 2400);
  EXPECT_EQ(count_of("宾客", 51008), 3);
  // All 25 messages count as uses, but the state shows a bounded number of them.
  EXPECT_EQ(s.value().messages.size(), static_cast<size_t>(service::kFeastMessagesShown));
}

TEST_F(FeastService, TheQuizAsksInFileOrderAndAWrongAnswerUsesItsQuestion) {
  personal("宴主");
  ASSERT_TRUE(join("宾客", "宴主").ok());
  auto q1 = question("宾客");
  ASSERT_TRUE(q1.ok());
  EXPECT_EQ(q1.value().number, 1);
  EXPECT_EQ(q1.value().question_id, 10001);
  // Asking does not move the quiz on; only an answer does, right or wrong.
  EXPECT_EQ(question("宾客").value().question_id, 10001) << "asked again until answered";
  auto wrong = answer("宾客", 1);
  ASSERT_TRUE(wrong.ok());
  EXPECT_FALSE(wrong.value().right);
  EXPECT_EQ(wrong.value().change.contribution, 0);
  EXPECT_TRUE(wrong.value().change.granted.empty());
  // The wrong answer closed question 1, and question 2 is not open until it is asked for.
  EXPECT_EQ(outcome(answer("宾客", 2)), "out_of_turn") << "the next answer waits for its question";
  auto q2 = question("宾客");
  ASSERT_TRUE(q2.ok());
  EXPECT_EQ(q2.value().number, 2);
  EXPECT_EQ(q2.value().question_id, 10002);
  auto right = answer("宾客", 1);
  ASSERT_TRUE(right.ok());
  EXPECT_TRUE(right.value().right);
  EXPECT_EQ(right.value().change.contribution, 50);
  EXPECT_EQ(right.value().change.granted, (std::vector<ItemCredit>{{51008, 1}}));
  // No question is open here either, yet the reason differs from the one above: a choice outside
  // the range is refused before the turn is looked at.
  EXPECT_EQ(outcome(answer("宾客", 5)), "bad_request");
}

TEST_F(FeastService, VisitsComeOnceInThresholdOrderAndFlowersRaiseTheHosts) {
  listen();
  wedding("宴主", "伴侣");
  for (const char* g : {"宾甲", "宾乙"}) {
    ASSERT_TRUE(join(g, "宴主").ok());
    give(g, kGold, 100 * 40);
  }
  // Each flower of 100 gold adds 100: the ordinary wedding's visits come at 3500,
  // 4200 and 5000, to both hosts and both guests, once each.
  std::vector<std::vector<int32_t>> steps_a;
  // The two guests take turns, so the atmosphere grows by 200 a round. The 35th flower, 宾甲's 18th,
  // reaches 3500; the 42nd and the 50th, both from 宾乙, reach 4200 and 5000. A visit thus goes to
  // everyone whoever's flower brought it.
  for (int i = 0; i < 30; ++i) {
    auto f = flower("宾甲", 59303);
    ASSERT_TRUE(f.ok()) << i << outcome(f);
    // A change lists only the steps that this one flower reached, and many flowers reach none.
    if (!f.value().steps.empty()) steps_a.push_back(f.value().steps);
    ASSERT_TRUE(flower("宾乙", 59303).ok()) << i;
  }
  run_for(10);
  for (const char* who : {"宴主", "伴侣", "宾甲", "宾乙"}) {
    EXPECT_EQ(visits_heard(who), (std::vector<int32_t>{10001, 10002, 10003})) << who;
  }
  auto s = state("宾甲");
  ASSERT_TRUE(s.ok());
  // The atmosphere is the feast's sum of both guests, 60 flowers of 100, while the steps below
  // follow 宾甲's own 3000.
  EXPECT_EQ(s.value().atmosphere, 6000);
  EXPECT_EQ(s.value().visits, (std::vector<int32_t>{10001, 10002, 10003}));
  // 宾甲's 3000 reached the ladder's steps at 100 ... 1800 of set 1, each once.
  std::vector<int32_t> steps;
  for (const auto& st : steps_a) steps.insert(steps.end(), st.begin(), st.end());
  EXPECT_EQ(steps, (std::vector<int32_t>{10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010}));
  EXPECT_EQ(count_of("宾甲", 51003), 30 + 50 + 100 + 70 + 70 + 50 * 5);
  // 60 flowers of 100 charisma to each host.
  for (const char* host : {"宴主", "伴侣"}) {
    // The charisma is read through the dungeon's state. Each host has the full 6000; it is not
    // shared out between them.
    auto d = ask(&GameService::dungeon_state, service::DungeonRequest{player(host).session, 1, service::DungeonKind::normal});
    ASSERT_TRUE(d.ok()) << host;
    EXPECT_EQ(d.value().charisma, 6000) << host;
  }
  // Gift money goes to the holder and adds nothing.
  give("宾甲", kCoin, 88888);
  auto g = gift("宾甲", 1);
  ASSERT_TRUE(g.ok());
  // Still 3000, as after the flowers: gift money moves coin from the guest to the holder, and the
  // partner gets none of it.
  EXPECT_EQ(g.value().contribution, 3000);
  EXPECT_EQ(g.value().atmosphere, 6000);
  EXPECT_EQ(count_of("宴主", kCoin), 88888);
  EXPECT_EQ(count_of("伴侣", kCoin), 0);
}

TEST_F(FeastService, PrizesSellOutAndEachWeddingGuestHasOneSugarBox) {
  wedding("宴主", "伴侣");
  ASSERT_TRUE(join("宾客", "宴主").ok());
  // Enough for 26 prizes at 20,000 coin, one more than the stock. The last request can still be
  // paid for, so it fails on the stock and not on the price.
  give("宾客", kCoin, 26 * 20000);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(outcome(prize("宾客", 52000, 5)), "ok") << i;
  EXPECT_EQ(outcome(prize("宾客", 52000, 5)), "sold_out");
  EXPECT_EQ(count_of("宾客", kCoin), 20000);
  auto s = state("宾客");
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.value().stock.size(), 10u);
  // The prize bought out is the last row of the stock, and the first one, untouched, keeps its 50.
  // A sold-out row stays in the list with 0 left.
  EXPECT_EQ(s.value().stock.back().left, 0);
  EXPECT_EQ(s.value().stock.front().left, 50);
  auto box = sugar_box("宾客");
  ASSERT_TRUE(box.ok()) << outcome(box);
  ASSERT_EQ(box.value().granted.size(), 1u);
  EXPECT_EQ(outcome(sugar_box("宾客")), "already_claimed");
  // A personal banquet has no sugar box for its guests, whatever they have claimed elsewhere.
  personal("别家");
  ASSERT_TRUE(join("别家客", "别家").ok());
  EXPECT_EQ(outcome(sugar_box("别家客")), "not_offered");
}

TEST_F(FeastService, MessagesAreOneToSixtyCharactersOfPlainText) {
  personal("宴主");
  ASSERT_TRUE(join("宾客", "宴主").ok());
  // Sixty characters of three bytes each, 180 bytes in all, so a limit that counted bytes would
  // refuse it. One more letter makes 61 characters.
  const std::string sixty = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "喜";
    return s;
  }();
  struct Case {
    std::string text;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {"", "bad_text"},         {sixty, "ok"},        {sixty + "a", "bad_text"},
      {"a\x01" "b", "bad_text"}, {"\xff\xfe", "bad_text"}, {"<b>{newline}</b>", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(message("宾客", c.text)), c.outcome) << c.text;
  auto s = state("宴主");
  ASSERT_TRUE(s.ok());
  // Of the six texts only the two accepted ones are kept, the earlier first, and the host sees
  // them too.
  ASSERT_EQ(s.value().messages.size(), 2u);
  EXPECT_EQ(s.value().messages[1].text, "<b>{newline}</b>") << "kept as written";
  EXPECT_EQ(s.value().messages[1].name, "宾客");
}

TEST_F(FeastService, SeededDrawsRepeat) {
  wedding("宴主", "伴侣");
  ASSERT_TRUE(join("宾客", "宴主").ok());
  std::vector<int32_t> first;
  for (int i = 0; i < 3; ++i) {
    auto g = rps("宾客", 1);
    ASSERT_TRUE(g.ok());
    first.push_back(g.value().service_hand);
    EXPECT_EQ(g.value().word_id, 10001 + i) << "the banter in file order";
    // The contribution is the running sum, 5 then 10 then 15, whoever won the hand.
    EXPECT_EQ(g.value().change.contribution, 5 * (i + 1)) << "every game counts";
  }
  auto box = sugar_box("宾客");
  ASSERT_TRUE(box.ok());
  first.push_back(box.value().granted.at(0).item_id);
  // The same seed over a fresh file draws the same.
  service_.reset();
  // The remembered sessions and ids belong to the old file. With the list empty, the same names
  // are made again in the new one.
  players_.clear();
  db_path_ = (dir_ / "again.sqlite").string();
  boot();
  wedding("宴主", "伴侣");
  ASSERT_TRUE(join("宾客", "宴主").ok());
  std::vector<int32_t> second;
  // The requests come in the same order as in the first run, three games and then the box, because
  // each draw depends on those before it.
  for (int i = 0; i < 3; ++i) second.push_back(rps("宾客", 1).value().service_hand);
  second.push_back(sugar_box("宾客").value().granted.at(0).item_id);
  EXPECT_EQ(first, second);
}

TEST_F(FeastService, TheEndIsPaidOnceAcrossAReopen) {
  personal("宴主");
  // Twelve guests, a second apart: the k-th sends k messages of 5, but 十二 sends 11
  // and ties 十一 at 55, reached later: places by contribution, then the earlier to
  // reach it, so 宾三 is tenth and 宾二, 宾一 go unpaid.
  const std::vector<std::string> names = {"宾一", "宾二", "宾三", "宾四", "宾五", "宾六",
                                          "宾七", "宾八", "宾九", "宾十", "十一", "十二"};
  for (const auto& n : names) ASSERT_TRUE(join(n, "宴主").ok()) << n;
  for (size_t k = 0; k < names.size(); ++k) {
    // The index starts at 0, so 十一 at index 10 sends 11 messages, and 十二 at index 11 is held to 11
    // as well. Both stand at 55.
    const int sends = k == 11 ? 11 : static_cast<int>(k) + 1;
    for (int i = 0; i < sends; ++i) ASSERT_TRUE(message(names[k], "贺").ok());
    // The step gives each guest a later time than the one before, and that time decides the tie.
    clock_.advance_ms(1000);
  }
  auto top = state("宴主");
  ASSERT_TRUE(top.ok());
  ASSERT_EQ(top.value().top.size(), 10u);
  EXPECT_EQ(top.value().top[0].name, "十一") << "55, reached before 十二's 55";
  EXPECT_EQ(top.value().top[1].name, "十二");
  EXPECT_EQ(top.value().top[9].name, "宾三");
  // A minute past the end. No request is made between this jump and the restart, so the feast ends
  // unsettled and the reopened service has to find it in the file.
  at(kMonday + kPersonalSeconds + 60);
  restart();
  // The restarted service has no listener from before, so it is subscribed again.
  listen();
  // Any role's first request after the end settles it.
  ASSERT_TRUE(ask(&GameService::feast_list, req("路人")).ok());
  run_for(10);
  auto paid = ends_heard("十一");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].place, 1);
  EXPECT_EQ(paid[0].items, (std::vector<ItemCredit>{{51003, 150}, {51017, 10}, {51019, 10}}));
  auto tenth = ends_heard("宾三");
  ASSERT_EQ(tenth.size(), 1u);
  EXPECT_EQ(tenth[0].place, 10);
  EXPECT_EQ(tenth[0].items, (std::vector<ItemCredit>{{51003, 50}, {51017, 3}, {51019, 3}}));
  // Guests without a place and the host are told of the end too, with place 0 and no items.
  for (const char* unplaced : {"宾一", "宾二", "宴主"}) {
    auto e = ends_heard(unplaced);
    ASSERT_EQ(e.size(), 1u) << unplaced;
    EXPECT_EQ(e[0].place, 0) << unplaced;
    EXPECT_TRUE(e[0].items.empty()) << unplaced;
  }
  EXPECT_EQ(count_of("宾二", 51003), 0);
  EXPECT_EQ(count_of("十一", 51003), 150);
  // Reopened again, the next requests pay nothing more.
  restart();
  listen();
  // Drops the notices of the first settlement, so anything 十一 hears from here on would be a second
  // payment.
  notices_.clear();
  EXPECT_EQ(outcome(state("十一")), "not_a_guest");
  run_for(10);
  EXPECT_TRUE(ends_heard("十一").empty());
  EXPECT_EQ(count_of("十一", 51003), 150);
  // The ended feast holds nobody: its host holds again.
  give("宴主", kGold, 888);
  EXPECT_EQ(outcome(hold("宴主", 4)), "ok");
}

TEST_F(FeastService, AFileOfThePreviousSchemaGainsTheFeastTablesAndKeepsItsRoles) {
  player("宴主");
  // Closed first, so that the tables are dropped and the version is set while the service does not
  // hold the file.
  service_.reset();
  {
    auto db = platform::SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (const char* t : {"feast_partners", "feasts", "feast_guests", "feast_uses", "feast_stock", "feast_messages"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok()) << t;
    }
    // The festivals' step is the twenty-seventh: the file as the build before it left it.
    constexpr int kBeforeFestival = 26;
    // `user_version` is the number SQLite keeps in the file for its user's own schema count. Set
    // back to 26, it makes the next start run the feast step again, which needs the tables gone.
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = " + std::to_string(kBeforeFestival)).ok());
  }
  boot();
  // `players_` still holds the role made before the change, so this works only if that role is
  // still in the file. Holding a feast then needs the new tables and the old session.
  give("宴主", kGold, 888);
  auto h = hold("宴主", 3);
  ASSERT_TRUE(h.ok()) << outcome(h);
  EXPECT_EQ(h.value().kind, 3);
}

}  // namespace
}  // namespace court::localservice::testing
