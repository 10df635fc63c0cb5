// The fashion contest over the local service: several roles on a stepped clock through
// a preliminary, a final and the results. The question pool of the fixture holds three
// subjects, so roles of one outfit who back one rater tie on their totals and the ties
// fall to who finished first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "common/data_manager.h"
#include "localservice/service_fixture.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_rules.h"

namespace court::localservice::testing {
namespace {

using service::Reason;

// Sunday 2026-12-27 12:00 in the service's zone (UTC+8).
constexpr int64_t kSundayNoon = 1798344000;
// The contest times below are offsets from noon in hours: the preliminary at 0, the final at 4,
// the results at 8 and the next contest at 72.
constexpr int64_t kHour = 3600;
constexpr int kGold = 10001;
// Item id of the token that graded answers and the rankings pay out; the tests count it to prove a
// payment.
constexpr int kToken = 10023;
// Two more than the ten places of the final, so roles 10 and 11 stay outside it and can act as
// voters and as refused candidates.
constexpr int kRoles = 12;

// Boots a service on its own data directory with twelve level 50 roles, and wraps the contest
// requests so that a test names a role by its index in players_. Requests go to zone 1.
class ContestService : public ServiceFixture {
 protected:
  void SetUp() override {
    // A copy of the shipped data whose question pool is three subjects.
    data_ = dir_ / "data";
    // The copy must come before the subject file is rewritten and before boot(), which hands this
    // directory to the service. The shipped data itself stays untouched.
    std::filesystem::copy(common::default_data_dir(), data_, std::filesystem::copy_options::recursive);
    // The first row holds the subjects the election may draw, the second the pool of the three
    // questions. The stream is a temporary, so the file is flushed and closed at the end of this
    // statement, before the service reads it.
    std::ofstream(data_ / "fashion_match_subject.tsv", std::ios::trunc | std::ios::binary)
        << "subject:str\n50001,50002,50003,50004,50005,50006,50007,50008,50009,50010,50011,50012,50013,50014\n"
           "51001,51002,51003\n";
    // 10:00 on the Sunday, so the roles are made outside a running contest and a test moves into
    // the preliminary itself.
    clock_.set_unix_seconds(kSundayNoon - 2 * kHour);
    boot();
    // The order matters: a name's position becomes the role's index, and the message test expects
    // the last name as the sender for role 11.
    const char* names[kRoles] = {"选手甲", "选手乙", "选手丙", "选手丁", "选手戊", "选手己",
                                 "选手庚", "选手辛", "选手壬", "选手癸", "选手子", "选手丑"};
    for (const char* name : names) {
      auto a = quick("");
      // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
      // indexes a half-filled players_.
      ASSERT_TRUE(a.ok());
      Player p{a.value().session, 0};
      ASSERT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{p.session, 1}).ok());
      // Roles differ in nothing but their name, which gives them equal starting outfits; the ties
      // in the long contest test depend on that.
      auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{p.session, 1, 1, 1, name});
      ASSERT_TRUE(made.ok()) << name;
      p.role_id = made.value().id;
      // 50 is the lowest level that may back a rater; the first test shows 49 refused.
      ASSERT_TRUE(service_->operator_set_level(p.role_id, 50).ok());
      players_.push_back(p);
    }
    run_for(10);
  }
  // The fixed seed makes the election and question draws repeat from run to run. Call it after
  // data_ is filled.
  void boot() {
    LocalServiceSettings s = settings();
    s.random_seed = 5;
    s.data_dir = data_.string();
    start(s);
  }
  // Jumps straight to the given time without passing through the moments between, then runs the
  // service briefly at the new time.
  void at(int64_t unix) {
    clock_.set_unix_seconds(unix);
    run_for(10);
  }

  struct Player {
    std::string session;
    int64_t role_id = 0;
  };
  service::ContestRequest req(size_t i) const { return {players_[i].session, 1}; }
  service::Answer<service::ContestState> state(size_t i) { return ask(&service::GameService::contest_state, req(i)); }
  service::Answer<service::ContestState> back(size_t i, int32_t rater) {
    return ask(&service::GameService::contest_back, service::ContestBackRequest{players_[i].session, 1, rater});
  }
  service::Answer<service::ContestState> question(size_t i) {
    return ask(&service::GameService::contest_question, req(i));
  }
  // The outfit is taken by value and moved into the request, so a caller can pass a braced list or
  // keep its own vector for the next question.
  service::Answer<service::ContestState> answer(size_t i, std::vector<int32_t> items) {
    return ask(&service::GameService::contest_answer,
               service::ContestAnswerRequest{players_[i].session, 1, std::move(items)});
  }
  // One request serves both goods: egg true buys eggs, false buys flowers, and the two are counted
  // apart.
  service::Answer<service::ContestBought> buy(size_t i, bool egg) {
    return ask(&service::GameService::contest_buy, service::ContestBuyRequest{players_[i].session, 1, egg});
  }
  // The receiver is an index into players_ and is turned into a role id here, so a test can name a
  // role outside the final and see the refusal.
  service::Answer<service::ContestState> give(size_t i, size_t to, bool egg, int count) {
    return ask(&service::GameService::contest_give,
               service::ContestGiveRequest{players_[i].session, 1, players_[to].role_id, egg, count});
  }
  // Slogans share their request type with messages; the receiver field is 0 because a slogan
  // belongs to the sender.
  service::Answer<service::ContestState> slogan(size_t i, const std::string& text) {
    return ask(&service::GameService::contest_slogan, service::ContestTextRequest{players_[i].session, 1, 0, text});
  }
  // Returns a copy, so indexing the result with an item the role lacks yields 0 and changes
  // nothing in the service. A failed read is recorded and gives an empty map.
  std::map<int, int64_t> items(size_t i) {
    auto r = service_->role_items(players_[i].role_id);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : std::map<int, int64_t>{};
  }
  std::vector<int32_t> worn(size_t i) {
    auto w = ask(&service::GameService::wardrobe, service::WardrobeRequest{players_[i].session, 1});
    EXPECT_TRUE(w.ok());
    std::vector<int32_t> out;
    if (w.ok()) {
      for (const auto& [type, id] : w.value().worn) out.push_back(id);
    }
    return out;
  }
  // Loaded once per process from the shipped data, not from the fixture's copy. That works because
  // the copy changes just the subject pool, and the grading test looks subjects up by id.
  static const modules::fashion::FashionData& catalogue() {
    static const modules::fashion::FashionData d = [] {
      common::DataManager data(common::default_data_dir(), Region::zh_cn);
      auto r = modules::fashion::FashionData::load(data);
      EXPECT_TRUE(r.ok());
      return std::move(r).value();
    }();
    return d;
  }
  // To the start of the next second, so a request and the next few land in one second.
  void align() { clock_.advance_ms(1000 - clock_.now_ms() % 1000); }
  // Draws and answers the three questions at once, each in `seconds`.
  void answer_all(size_t i, int64_t seconds) {
    // The outfit does not change between the questions, so one wardrobe request serves the three.
    const std::vector<int32_t> outfit = worn(i);
    for (int q = 0; q < 3; ++q) {
      // Starts the question on a whole second. At 400 ms past a second the clock moves 600 ms;
      // exactly on a second it moves a full 1000, so it never stands still.
      align();
      auto drawn = question(i);
      ASSERT_TRUE(drawn.ok()) << service::reason_name(drawn.reason());
      // Counts from the draw time the service reported rather than from the clock, so the elapsed
      // time is exact: 30 seconds give a time score of 600 - 30 = 570.
      clock_.set_unix_seconds(drawn.value().questions.back().drawn_at + seconds);
      auto a = answer(i, outfit);
      ASSERT_TRUE(a.ok()) << service::reason_name(a.reason());
    }
  }

  std::filesystem::path data_;
  // In creation order; the index is how the helpers and the tests name a role.
  std::vector<Player> players_;
};

TEST_F(ContestService, BackingNeedsThePreliminaryTheLevelAndHappensOnce) {
  // At 10:00 the preliminary has not begun, and the phase reads as the results of the contest
  // before.
  EXPECT_EQ(state(0).value().phase, "results");
  EXPECT_EQ(back(0, 10001).reason(), Reason::not_in_phase);
  at(kSundayNoon);
  auto s = state(0);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().phase, "preliminary");
  // With the start at 12:00, the final begins at 16:00, the contest ends at 20:00 and the next one
  // starts on Wednesday at 12:00.
  EXPECT_EQ(s.value().final_start, kSundayNoon + 4 * kHour);
  EXPECT_EQ(s.value().end, kSundayNoon + 8 * kHour);
  EXPECT_EQ(s.value().next_start, kSundayNoon + 3 * 24 * kHour);
  EXPECT_TRUE(s.value().election.empty()) << "the election shows only after backing";
  EXPECT_EQ(question(0).reason(), Reason::out_of_turn);
  // The level is lowered within the preliminary, so the refusal can come from the level and not
  // from the phase; it is raised again because the backing below must succeed.
  ASSERT_TRUE(service_->operator_set_level(players_[0].role_id, 49).ok());
  EXPECT_EQ(back(0, 10001).reason(), Reason::level_too_low);
  ASSERT_TRUE(service_->operator_set_level(players_[0].role_id, 50).ok());
  // These ids sit just outside the six raters on either side.
  for (int32_t rater : {10000, 10007}) EXPECT_EQ(back(0, rater).reason(), Reason::unknown_id) << rater;
  auto backed = back(0, 10004);
  ASSERT_TRUE(backed.ok());
  EXPECT_EQ(backed.value().backed_rater, 10004);
  // Naming another rater does not help: a backing cannot be changed once made.
  EXPECT_EQ(back(0, 10001).reason(), Reason::already_done);
  // The election: six raters, the best the highest, ties to the lower id; the same
  // for everyone, drawn once.
  const auto& e = backed.value().election;
  // Fatal, because an empty election would make max_element return the end, which is dereferenced
  // below.
  ASSERT_EQ(e.size(), 6u);
  // Orders an equal score with a higher id as the lesser. If 10002 and 10005 shared the top score,
  // 10005 would compare below 10002 and 10002 would be the best.
  const auto best = std::max_element(e.begin(), e.end(), [](const auto& a, const auto& b) {
    return a.score < b.score || (a.score == b.score && a.rater_id > b.rater_id);
  });
  EXPECT_EQ(backed.value().best_rater, best->rater_id);
  EXPECT_GE(backed.value().election_subject, 50001);
  EXPECT_LE(backed.value().election_subject, 50014);
  // A different role backing a different rater must see the same scores, so the election depends
  // on neither.
  auto other = back(1, 10002);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.value().election, e);
}

TEST_F(ContestService, AnswersAreGradedTimedAndRewardedOneAtATime) {
  at(kSundayNoon);
  auto b = back(0, 10001);
  ASSERT_TRUE(b.ok());
  // Which rater wins depends on the seeded draw, so the bonus check below covers both outcomes
  // instead of assuming one.
  const bool best = b.value().best_rater == 10001;
  EXPECT_EQ(answer(0, worn(0)).reason(), Reason::out_of_turn) << "no question drawn";
  std::vector<int32_t> subjects;
  const int64_t waits[] = {100, 599, 900};  // the time score 500, 1, then its floor 0
  int64_t total = 0, flowers = 0, eggs = 0, tokens = 0;
  const std::vector<int32_t> outfit = worn(0);
  for (int64_t wait : waits) {
    align();
    auto drawn = question(0);
    ASSERT_TRUE(drawn.ok()) << service::reason_name(drawn.reason());
    EXPECT_EQ(question(0).reason(), Reason::out_of_turn) << "one question at a time";
    const int32_t subject = drawn.value().questions.back().subject_id;
    subjects.push_back(subject);
    clock_.set_unix_seconds(drawn.value().questions.back().drawn_at + wait);
    // The refused answer must leave the question open, since the owned outfit is accepted for it
    // right after, within the same second.
    EXPECT_EQ(answer(0, {10151, 10161}).reason(), Reason::not_owned);
    auto a = answer(0, outfit);
    ASSERT_TRUE(a.ok()) << service::reason_name(a.reason());
    const service::ContestQuestion& q = a.value().questions.back();
    // Grades the same outfit with the shared grading function, so the expected score follows the
    // data tables instead of being written down here.
    auto g = modules::fashion::grade_outfit(catalogue(), *catalogue().subject(subject), 1, outfit);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(q.dress_score, g->score);
    EXPECT_EQ(q.stars, g->stars);
    // Waits of 100, 599 and 900 seconds give 500, 1 and, from -300, 0.
    EXPECT_EQ(q.time_score, std::max<int64_t>(0, 600 - wait));
    // A fifth of the dress score in whole numbers, so a score of 1234 would give 246; the time
    // score earns no bonus.
    EXPECT_EQ(q.bonus, best ? g->score / 5 : 0);
    EXPECT_EQ(q.total, q.dress_score + q.time_score + q.bonus);
    EXPECT_EQ(q.good, q.stars >= 2);
    // Three stars give type 1, one or two stars type 2, no star type 3.
    EXPECT_EQ(q.reward_type, q.stars == 3 ? 1 : q.stars >= 1 ? 2 : 3);
    total += q.total;
    // Type 1 gives 9 flowers and 3 eggs but no token, type 2 gives 3 flowers, 1 egg and 5 tokens,
    // type 3 a single token.
    flowers += q.reward_type == 1 ? 9 : q.reward_type == 2 ? 3 : 0;
    eggs += q.reward_type == 1 ? 3 : q.reward_type == 2 ? 1 : 0;
    tokens += q.reward_type == 2 ? 5 : q.reward_type == 3 ? 1 : 0;
  }
  // The draw order is random, so the list is sorted first; matching the whole pool then shows that
  // no subject came twice.
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<int32_t>{51001, 51002, 51003})) << "three different subjects";
  EXPECT_EQ(question(0).reason(), Reason::at_cap);
  auto s = state(0);
  EXPECT_EQ(s.value().total, total);
  EXPECT_EQ(s.value().flowers, flowers);
  EXPECT_EQ(s.value().eggs, eggs);
  EXPECT_EQ(items(0)[kToken], tokens);
  at(kSundayNoon + 4 * kHour);
  // Role 1 never backed a rater, yet the phase is the reason given, so it is checked before
  // whether the role has joined.
  EXPECT_EQ(question(1).reason(), Reason::not_in_phase);
}

TEST_F(ContestService, PurchasesByVipLevelAndGold) {
  at(kSundayNoon);
  ASSERT_TRUE(back(0, 10001).ok());
  // The three egg purchases cost 20 + 25 + 30 = 75, which leaves 5 of the 80, too little for one
  // more purchase.
  ASSERT_TRUE(service_->operator_give_item(players_[0].role_id, kGold, 80).ok());
  EXPECT_EQ(buy(0, false).reason(), Reason::at_cap) << "VIP 0 buys none";
  // Role 1 is also without VIP, so the check for having joined comes before the purchase cap.
  EXPECT_EQ(buy(1, false).reason(), Reason::out_of_turn) << "not joined";
  ASSERT_TRUE(service_->operator_set_vip(players_[0].role_id, 1).ok());
  run_for(10);
  const int64_t prices[] = {20, 25, 30};
  for (int64_t price : prices) {
    auto b = buy(0, true);
    ASSERT_TRUE(b.ok()) << service::reason_name(b.reason());
    EXPECT_EQ(b.value().paid, (std::vector<service::ItemCredit>{{kGold, price}}));
    EXPECT_EQ(b.value().granted, 5);
  }
  EXPECT_EQ(buy(0, true).reason(), Reason::at_cap) << "VIP 1 buys three eggs";
  EXPECT_EQ(buy(0, false).reason(), Reason::short_of_goods) << "flowers count apart: the first costs 20, 5 gold left";
  auto s = state(0).value();
  EXPECT_EQ(s.egg_buys, 3);
  EXPECT_EQ(s.flower_buys, 0);
  // Three purchases of 5. The role answered no question, so nothing else adds to the count.
  EXPECT_EQ(s.eggs, 15);
  EXPECT_EQ(s.egg_limit, 63);
  EXPECT_EQ(s.flower_limit, 48);
  // The refused purchases took no gold.
  EXPECT_EQ(items(0)[kGold], 5);
}

TEST_F(ContestService, AContestOfTwelveRolesFromPreliminaryToResultsPaidOnce) {
  at(kSundayNoon);
  // One rater for all twelve, so the bonus is the same for each role and cannot break the ties.
  for (size_t i = 0; i < players_.size(); ++i) ASSERT_TRUE(back(i, 10001).ok());
  // Equal outfits, equal times, the same three subjects: equal totals, placed by who
  // finished first.
  for (size_t i = 0; i < players_.size(); ++i) ASSERT_NO_FATAL_FAILURE(answer_all(i, 30));
  const int64_t total = state(0).value().total;
  for (size_t i = 1; i < players_.size(); ++i) EXPECT_EQ(state(i).value().total, total);
  EXPECT_TRUE(state(0).value().finalists.empty()) << "no finalists before the final";
  EXPECT_EQ(slogan(0, "投我一票").reason(), Reason::not_in_phase);

  at(kSundayNoon + 4 * kHour);
  // Asked by role 11, which missed the final: the finalists are shown to outsiders too.
  auto f = state(11);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value().phase, "final");
  ASSERT_EQ(f.value().finalists.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(f.value().finalists[i].role_id, players_[i].role_id) << i;
    EXPECT_EQ(f.value().finalists[i].place, static_cast<int>(i) + 1);
  }
  // Slogans are player text: checked, then kept as written.
  const std::string literal = "\"投我\"<b>票</b>%s{faceanim,/a22}";
  auto sl = slogan(0, literal);
  ASSERT_TRUE(sl.ok()) << service::reason_name(sl.reason());
  EXPECT_EQ(sl.value().finalists[0].slogan, literal);
  // This is 31 bytes and is refused, while the accepted slogan above has 29 characters in 35 bytes
  // of UTF-8, so length is counted in characters.
  EXPECT_EQ(slogan(1, std::string(31, 'a')).reason(), Reason::bad_text);
  EXPECT_EQ(slogan(1, "投我\n一票").reason(), Reason::bad_text);
  EXPECT_EQ(slogan(11, "投我一票").reason(), Reason::not_finalist);
  EXPECT_EQ(state(1).value().finalists[1].slogan, "") << "a refused slogan keeps nothing";

  // Votes: role 11 buys flowers and eggs and gives within what it holds.
  ASSERT_TRUE(service_->operator_set_vip(players_[11].role_id, 5).ok());
  ASSERT_TRUE(service_->operator_give_item(players_[11].role_id, kGold, 1000).ok());
  run_for(10);
  ASSERT_TRUE(buy(11, false).ok());
  ASSERT_TRUE(buy(11, false).ok());
  ASSERT_TRUE(buy(11, true).ok());
  // Taken after the purchases, because the answers had already earned flowers and eggs in amounts
  // that depend on the grading; the checks below compare against it.
  const auto held = state(11).value();
  EXPECT_EQ(give(11, 11, false, 1).reason(), Reason::not_finalist);
  EXPECT_EQ(give(11, 3, false, 0).reason(), Reason::bad_request);
  EXPECT_EQ(give(11, 3, false, static_cast<int>(held.flowers) + 1).reason(), Reason::short_of_goods);
  auto g = give(11, 3, false, 4);
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value().finalists[3].votes, 4);
  EXPECT_EQ(g.value().flowers, held.flowers - 4);
  EXPECT_EQ(g.value().flowers_given, 4);
  // An egg takes one vote away, so finalist 3 goes from 4 to 3.
  ASSERT_TRUE(give(11, 3, true, 1).ok());
  ASSERT_TRUE(give(11, 5, false, 3).ok());
  auto eggs_at_zero = give(11, 7, true, 2);
  ASSERT_TRUE(eggs_at_zero.ok());
  EXPECT_EQ(eggs_at_zero.value().finalists[7].votes, 0) << "votes never fall below 0";
  // One egg went to finalist 3 and two to finalist 7.
  EXPECT_EQ(eggs_at_zero.value().eggs, held.eggs - 3) << "the egg is spent all the same";
  // Finalist 5 reaches 3 votes after finalist 3 fell back to 3: 3 ranks first.
  ASSERT_TRUE(give(11, 5, false, 1).ok());
  ASSERT_TRUE(give(11, 5, true, 1).ok());
  // Role 10 gives one flower: it ranks second in ranking 3; the others gave none.
  ASSERT_TRUE(service_->operator_set_vip(players_[10].role_id, 5).ok());
  // Exactly the price of the first flower purchase.
  ASSERT_TRUE(service_->operator_give_item(players_[10].role_id, kGold, 20).ok());
  run_for(10);
  ASSERT_TRUE(buy(10, false).ok());
  ASSERT_TRUE(give(10, 9, false, 1).ok());

  at(kSundayNoon + 8 * kHour);
  auto tokens = [](const std::map<int, int64_t>& m) {
    auto it = m.find(kToken);
    return it == m.end() ? int64_t{0} : it->second;
  };
  // Read after the clock has moved but before the first request of the results. The check below
  // needs the payment to be missing here, so it is the request that settles the contest, not the
  // passing of time.
  const int64_t before = tokens(items(0));
  auto r = state(0);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().phase, "results");
  ASSERT_EQ(r.value().places.size(), 3u);
  // Role 0: first of ranking 1, unplaced in 2 (no votes: places by reach then id),
  // rank 0 of ranking 3.
  EXPECT_EQ(r.value().places[0].place, 1);
  EXPECT_EQ(r.value().places[0].reward, (std::vector<service::ItemCredit>{{kToken, 100}, {51009, 5}}));
  // Place 0 means unplaced, and it still earns the smallest reward.
  EXPECT_EQ(r.value().places[2].place, 0);
  EXPECT_EQ(r.value().places[2].reward, (std::vector<service::ItemCredit>{{kToken, 30}, {51009, 1}}));
  // The second ranking's amount is read from the reply, because role 0's place among finalists
  // without votes is not fixed by this test.
  const int64_t paid_tokens = 100 + r.value().places[1].reward[0].count + 30;
  EXPECT_EQ(tokens(items(0)), before + paid_tokens);
  // Ranking 2: finalist 3 (3 votes, reached first) before finalist 5 (3 votes, later).
  auto third = state(3).value();
  auto fifth = state(5).value();
  EXPECT_EQ(third.places[1].place, 1);
  EXPECT_EQ(fifth.places[1].place, 2);
  // Ranking 3: role 11 gave 12, role 10 gave 1.
  EXPECT_EQ(state(11).value().places[2].place, 1);
  EXPECT_EQ(state(10).value().places[2].place, 2);
  // The first ranking goes on past the ten finalists and places the whole field.
  EXPECT_EQ(state(11).value().places[0].place, 12);

  // Paid once: a restart and later requests pay nothing more.
  const auto after = items(0);
  restart();
  EXPECT_TRUE(state(0).ok());
  at(kSundayNoon + 9 * kHour);
  EXPECT_TRUE(state(0).ok());
  // Compares the complete inventory, so a second payment of any item would show.
  EXPECT_EQ(items(0), after);

  // Messages to finalists, kept as written; to others refused.
  auto sent = ask(&service::GameService::contest_message,
                  service::ContestTextRequest{players_[11].session, 1, players_[0].role_id, "%s<i>恭喜</i>"});
  ASSERT_TRUE(sent.ok()) << service::reason_name(sent.reason());
  // The sender is a finalist and is still refused: it is the receiver who must be one.
  EXPECT_EQ(ask(&service::GameService::contest_message,
                service::ContestTextRequest{players_[0].session, 1, players_[11].role_id, "恭喜"})
                .reason(),
            Reason::not_finalist);
  // The receiver is valid here, so the text alone is at fault.
  EXPECT_EQ(ask(&service::GameService::contest_message,
                service::ContestTextRequest{players_[1].session, 1, players_[0].role_id, std::string(61, 'a')})
                .reason(),
            Reason::bad_text);
  auto inbox = ask(&service::GameService::contest_messages, service::ContestMessagesRequest{players_[0].session, 1, 0});
  ASSERT_TRUE(inbox.ok());
  // One message and no more: the overlong one sent to the same role left nothing behind.
  ASSERT_EQ(inbox.value().size(), 1u);
  EXPECT_EQ(inbox.value()[0].from, "选手丑");
  EXPECT_EQ(inbox.value()[0].text, "%s<i>恭喜</i>");
  // The next contest starts afresh; the messages of the last one stay readable.
  at(kSundayNoon + 72 * kHour);
  auto next = state(0);
  EXPECT_EQ(next.value().phase, "preliminary");
  EXPECT_EQ(next.value().backed_rater, 0);
  EXPECT_EQ(ask(&service::GameService::contest_messages, service::ContestMessagesRequest{players_[0].session, 1, 0})
                .value()
                .size(),
            1u);
}

TEST_F(ContestService, TheFinalsPromptGoesToRolesInPlayFromLevel50) {
  ASSERT_TRUE(service_->operator_set_level(players_[1].role_id, 49).ok());
  for (size_t i : {0, 1}) {
    ASSERT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{players_[i].session, 1}).ok());
  }
  std::vector<std::pair<int64_t, int>> prompts;
  // The callback holds a reference to the local vector, so it must be unsubscribed before this
  // test returns, while the service is still alive.
  const int handle = service_->subscribe_notices([&prompts](const service::Notice& n) {
    if (const auto* p = std::get_if<service::JoinPromptSent>(&n.body)) prompts.emplace_back(n.role_id, p->prompt_id);
  });
  at(kSundayNoon + 4 * kHour - 30);
  // Starts 30 seconds before the final and runs across its start, since jumping over that moment
  // would not show the prompt being sent on time.
  run_for(90 * 1000);
  service_->unsubscribe_notices(handle);
  // Counts rather than searches, so a prompt sent twice to one role fails the check.
  auto sent = [&prompts](int64_t role, int id) {
    return std::count(prompts.begin(), prompts.end(), std::pair<int64_t, int>{role, id});
  };
  EXPECT_EQ(sent(players_[0].role_id, 7), 1);
  EXPECT_EQ(sent(players_[1].role_id, 7), 0) << "below the prompt's level 50";
}

}  // namespace
}  // namespace court::localservice::testing
