// The fashion contest as the local service decides it: the phase by the calendar's
// window in the service zone, the election drawn once a contest, backing, questions
// graded with the catalogue's one grading function, purchases, gifts to finalists,
// slogans and messages (player text, checked), and the three rankings paid once, in
// one transaction, at the first request after the end; each request one transaction,
// by the rules of modules/fashion_contest/contest_rules.h.
#include <algorithm>
#include <set>

#include "base/arith.h"
#include "common/data_manager.h"
#include "localservice/contest_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activity/activity_cfg.h"
#include "modules/fashion/fashion_rules.h"

namespace court::localservice {

namespace fc = modules::fashion_contest;
using service::Answer;
using service::Reason;

namespace {

// The id contest_rules() looks for in the activity calendar. Without that row there are no rules,
// and contest_call answers service_fault.
constexpr int32_t kContestCalendarRow = 6;
// The most flowers or eggs one give request may name; do_contest_give checks it before opening its
// transaction.
constexpr int kMaxCount = 9999;

// The contest a moment belongs to, in unix seconds.
struct ContestNow {
  // Starting from results means that when no phase can be found, running() is false and the times
  // stay 0, so nothing is drawn or bought.
  fc::Phase phase = fc::Phase::results;
  int64_t now = 0;
  int64_t start = 0, final_start = 0, end = 0, next_start = 0;
  int64_t previous_start = 0;  // the contest before this one
  bool running() const { return phase != fc::Phase::results; }
};

// Turns table item counts into the service's credits one for one; an item listed twice stays two
// entries.
std::vector<service::ItemCredit> credits(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& i : items) out.push_back({i.item_id, i.count});
  return out;
}

// The entrants of ranking 1: roles with an answer, by total.
std::vector<fc::Placed> preliminary_ranking(const std::vector<StoredEntry>& entries) {
  std::vector<fc::Entrant> in;
  for (const auto& e : entries) {
    // A role that has backed a rater but answered nothing has an entry yet no place here. The
    // sequence number goes along with the total, as it does for the votes and the gifts in
    // pay_contest.
    if (e.answers > 0) in.push_back({e.role_id, e.total, e.total_seq});
  }
  return fc::rank_entrants(std::move(in));
}

std::vector<int64_t> finalist_ids(const std::vector<StoredEntry>& entries) {
  std::vector<int64_t> out;
  for (const auto& p : preliminary_ranking(entries)) {
    // Tested before the push, so the list stops at exactly kFinalists, or earlier when fewer roles
    // have answered.
    if (out.size() == static_cast<size_t>(fc::ContestConstants::kFinalists)) break;
    out.push_back(p.role_id);
  }
  return out;
}

// Finalists are not stored but worked out from the totals each time. That stays stable through the
// final because do_contest_answer, which changes totals, works only in the preliminary phase.
bool is_finalist(const std::vector<StoredEntry>& entries, int64_t role_id) {
  const auto finalists = finalist_ids(entries);
  return std::find(finalists.begin(), finalists.end(), role_id) != finalists.end();
}

// The pointer leads into the caller's vector, so a change made through it shows there at once, but
// reaches the file only with put_entry. It holds only while the vector is not resized.
StoredEntry* find_entry(std::vector<StoredEntry>& entries, int64_t role_id) {
  for (auto& e : entries) {
    if (e.role_id == role_id) return &e;
  }
  return nullptr;
}

}  // namespace

const ContestRules* LocalGameService::contest_rules() {
  // Before the wardrobe is loaded this returns without counting as a try, so a later call can
  // still load. After one real try the result is kept, and a failed load stays null for the life
  // of this object.
  if (contest_tried_ || !wardrobe_) return contest_.get();
  contest_tried_ = true;
  common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir, Region::zh_cn);
  auto tables = fc::ContestTables::load(data);
  // A failed table load is carried on as a calendar error, so the one check below covers both
  // loads.
  auto calendar = tables.ok() ? modules::activity::activity_limit_binding().load(data)
                              : Result<std::vector<modules::activity::CalendarEntry>>(tables.error());
  if (!calendar.ok()) return nullptr;
  auto rules = std::make_shared<ContestRules>();
  rules->tables = std::move(*tables);
  const modules::activity::CalendarEntry* row = nullptr;
  for (const auto& e : *calendar) {
    // The scan goes on to the end, so if the id appeared twice the last row would be used.
    if (e.id == kContestCalendarRow) row = &e;
  }
  if (!row) return nullptr;
  // The days, start and end come from the calendar row, but the minute the final begins comes from
  // the settings.
  rules->window = fc::ContestWindow{row->day.days, row->time.start, settings_.contest_final_minute, row->time.end};
  rules->join_level = row->lev;
  for (const auto& item : wardrobe_->catalogue.items()) {
    // Only garments of part types 1-5 that the catalogue scores can be drawn. They are grouped by
    // sex and type here so that ensure_contest can pick from a ready list.
    if (item.type >= 1 && item.type <= 5 && wardrobe_->catalogue.points(item.id)) {
      rules->election_items[{item.sex, item.type}].push_back(item.id);
    }
  }
  // Set only once everything above has succeeded, so callers see either complete rules or null.
  contest_ = std::move(rules);
  return contest_.get();
}

namespace {

ContestNow contest_now(const ContestRules& rules, int64_t now_unix, int offset_minutes) {
  ContestNow n;
  n.now = now_unix;
  // Phases are reckoned in local minutes, while the store and the clients use unix seconds. With
  // an offset of 480, unix second 0 is local minute 480, and unix_of(480) leads back to 0.
  // Rounding down keeps second -1 in minute -1 rather than in minute 0.
  const int64_t local_minute = floor_div(now_unix, 60) + offset_minutes;
  auto p = fc::phase_at(rules.window, local_minute);
  if (!p) return n;
  auto unix_of = [offset_minutes](int64_t m) { return (m - offset_minutes) * 60; };
  n.phase = p->phase;
  n.start = unix_of(p->contest_start);
  n.final_start = unix_of(p->final_start);
  n.end = unix_of(p->end);
  n.next_start = unix_of(p->next_start);
  // The minute before this contest's start is looked up to find the contest before it.
  // do_contest_messages needs that start while a contest is running; it stays 0 when the lookup
  // finds none.
  if (auto before = fc::phase_at(rules.window, p->contest_start - 1)) n.previous_start = unix_of(before->contest_start);
  return n;
}

// The election of a running contest, drawn on its first request: a subject of pool 1,
// and for each rater to back one scored garment of its sex per part type 1-5.
Result<StoredContest> ensure_contest(ContestStore& cs, const ContestRules& rules, const WardrobeRules& wardrobe,
                                     const ContestNow& now, Random& random) {
  // A stored election is returned as it is, so the random draw happens once per start time. The
  // caller must hold a transaction and commit it, since this function writes the row but does not
  // commit.
  auto have = cs.contest(now.start);
  if (!have.ok()) return have.error();
  if (*have) return std::move(**have);
  StoredContest c;
  c.start = now.start;
  c.final_start = now.final_start;
  c.end = now.end;
  const auto pool = fc::pool(rules.tables, fc::ContestConstants::kElectionPool);
  // An empty pool is refused here, before below() would be asked to choose among 0 subjects.
  if (pool.empty()) return Error("the election pool is empty");
  c.subject = pool[random.below(pool.size())];
  const modules::fashion::FashionSubject* subject = wardrobe.catalogue.subject(c.subject);
  if (!subject) return Error("election subject " + std::to_string(c.subject) + " has no row");
  std::vector<fc::RaterScore> scores;
  for (const auto& r : rules.tables.raters) {
    // Raters that cannot be backed get no outfit and no score, so none of them can become the best
    // rater.
    if (!fc::backable(r.id)) continue;
    std::vector<int32_t> outfit;
    for (int type = 1; type <= 5; ++type) {
      // Looked up with find because the rules are const and shared. A part type with no garment
      // for this sex is left out of the outfit.
      auto it = rules.election_items.find({r.sex, type});
      if (it == rules.election_items.end() || it->second.empty()) continue;
      outfit.push_back(it->second[random.below(it->second.size())]);
    }
    auto grade = modules::fashion::grade_outfit(wardrobe.catalogue, *subject, r.sex, outfit);
    if (!grade.ok()) return grade.error();
    // The score is kept twice: `scores` is what best_rater chooses from, and c.scores is what is
    // stored and later shown to the entrants.
    scores.push_back({r.id, grade->score});
    c.scores.emplace_back(r.id, grade->score);
  }
  c.best_rater = fc::best_rater(scores);
  if (auto st = cs.put_contest(c); !st.ok()) return st.error();
  return c;
}

}  // namespace

// Pays one contest in its own transaction, so it must not be called with another one open on the
// same connection. Places, credits and the paid mark are committed together: a failure on the way
// commits none of them, and the contest stays due for the next request.
Status pay_contest(SqliteDb& db, const fc::ContestTables& tables, int64_t start) {
  ContestStore cs(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started();
  auto contest = cs.contest(start);
  if (!contest.ok()) return contest.error();
  // The paid mark is read inside the transaction, so a contest already paid is not paid again. A
  // start without a row has no election and nothing to pay. Both count as success.
  if (!*contest || (*contest)->paid) return Status::success();
  auto entries = cs.entries(start);
  if (!entries.ok()) return entries.error();
  // Rewards are summed per role and item over the three rankings before anything is credited: 2 of
  // an item from ranking 1 and 3 of it from ranking 2 become one credit of 5.
  std::map<std::pair<int64_t, int32_t>, int64_t> owed;
  auto pay = [&](int type, const std::vector<std::pair<int64_t, int>>& places) -> Status {
    for (const auto& [role, place] : places) {
      // A place without a reward row earns nothing, but it is still recorded by put_places, so the
      // role can see where it stood.
      if (const fc::MatchRankReward* r = fc::rank_reward(tables, type, place)) {
        for (const auto& i : r->reward) owed[{role, i.item_id}] += i.count;
      }
    }
    return cs.put_places(start, type, places);
  };
  auto listed = [](const std::vector<fc::Placed>& ranked) {
    std::vector<std::pair<int64_t, int>> out;
    out.reserve(ranked.size());
    for (const auto& p : ranked) out.emplace_back(p.role_id, p.place);
    return out;
  };
  // 1: preliminary totals; 2: the finalists' votes; 3: flowers and eggs given, with
  // rank 0 for every other entrant.
  const std::vector<fc::Placed> first = preliminary_ranking(*entries);
  // These pointers lead into `entries`, which must not be changed while the map is used.
  std::map<int64_t, const StoredEntry*> by_role;
  for (const auto& e : *entries) by_role.emplace(e.role_id, &e);
  std::vector<fc::Entrant> votes, given;
  // `first` is in place order, so its first kFinalists roles are the same ones finalist_ids()
  // names.
  for (size_t i = 0; i < first.size() && i < static_cast<size_t>(fc::ContestConstants::kFinalists); ++i) {
    // at() finds every role here, because `first` was built from these same entries.
    const StoredEntry* e = by_role.at(first[i].role_id);
    votes.push_back({e->role_id, e->votes, e->votes_seq});
  }
  for (const auto& e : *entries) {
    // Flowers and eggs count alike: 3 flowers and 2 eggs given make 5. Roles that gave nothing are
    // kept out of the ranking and added below with place 0.
    if (e.flowers_given + e.eggs_given > 0) given.push_back({e.role_id, e.flowers_given + e.eggs_given, e.given_seq});
  }
  auto third = listed(fc::rank_entrants(std::move(given)));
  std::set<int64_t> in_third;
  for (const auto& [role, place] : third) in_third.insert(role);
  for (const auto& e : *entries) {
    // Place 0 is looked up in the reward table like any other place, so a row for it pays those
    // who gave nothing.
    if (!in_third.count(e.role_id)) third.emplace_back(e.role_id, 0);
  }
  // The three calls run in the order written, and all of them run before the first result is
  // checked. The first failure is returned, and the transaction is left uncommitted.
  for (const Status& st : {pay(1, listed(first)), pay(2, listed(fc::rank_entrants(std::move(votes)))), pay(3, third)}) {
    if (!st.ok()) return st;
  }
  if (auto st = cs.credit_many(owed); !st.ok()) return st;
  if (auto st = cs.mark_paid(start); !st.ok()) return st;
  return tx.commit();
}

Status LocalGameService::pay_ended_contests(const ContestRules& rules, int64_t now_unix) {
  ContestStore cs(*store_->db());
  // Several contests can be due at once, for instance when no request came in for a long while.
  auto due = cs.unpaid_ended(now_unix);
  if (!due.ok()) return due.error();
  for (int64_t start : *due) {
    // Each contest commits by itself, so a failure here leaves those before it in the list paid
    // and stops at the one that failed.
    if (auto st = pay_contest(*store_->db(), rules.tables, start); !st.ok()) return st;
  }
  return Status::success();
}

// Called with the current local minute. It looks at that minute and the one before: for a final
// starting at minute 1000, the calls at 1000 and at 1001 both find it.
void LocalGameService::send_contest_final_prompts(int64_t local_minute) {
  const ContestRules* rules = contest_rules();
  RoleStore* rs = roles();
  if (!rules || !rs || !activity_) return;
  // The final that started within the last minute (the timer may run late by less).
  for (int64_t m = local_minute - 1; m <= local_minute; ++m) {
    auto p = fc::phase_at(rules->window, m);
    // Only the exact starting minute passes; any other minute of the final is skipped.
    if (!p || p->final_start != m || p->phase != fc::Phase::final) continue;
    for (const auto& [role_id, level] : entered_levels_) {
      (void)level;
      auto role = rs->role_by_id(role_id);
      // The minute handed over is the final's start, not the current minute, so both calls that
      // find the same final name the same moment. A role that cannot be read is passed over and
      // the others still get their prompt.
      if (role.ok() && role->has_value()) send_prompt_once(**role, rules->final_prompt, m);
    }
  }
}

// ---- Requests ---------------------------------------------------------------------

void LocalGameService::contest_state(const service::ContestRequest& request,
                                     service::Callback<service::ContestState> done) {
  // This and the public methods below only hand a decision to its callback; the checks and the
  // writes are in the do_ method of the same name.
  answer(do_contest_state(request), std::move(done));
}
void LocalGameService::contest_back(const service::ContestBackRequest& request,
                                    service::Callback<service::ContestState> done) {
  answer(do_contest_back(request), std::move(done));
}
void LocalGameService::contest_question(const service::ContestRequest& request,
                                        service::Callback<service::ContestState> done) {
  answer(do_contest_question(request), std::move(done));
}
void LocalGameService::contest_answer(const service::ContestAnswerRequest& request,
                                      service::Callback<service::ContestState> done) {
  answer(do_contest_answer(request), std::move(done));
}
void LocalGameService::contest_buy(const service::ContestBuyRequest& request,
                                   service::Callback<service::ContestBought> done) {
  answer(do_contest_buy(request), std::move(done));
}
void LocalGameService::contest_give(const service::ContestGiveRequest& request,
                                    service::Callback<service::ContestState> done) {
  answer(do_contest_give(request), std::move(done));
}
void LocalGameService::contest_slogan(const service::ContestTextRequest& request,
                                      service::Callback<service::ContestState> done) {
  answer(do_contest_slogan(request), std::move(done));
}
void LocalGameService::contest_message(const service::ContestTextRequest& request,
                                       service::Callback<service::Accepted> done) {
  answer(do_contest_message(request), std::move(done));
}
void LocalGameService::contest_messages(const service::ContestMessagesRequest& request,
                                        service::Callback<std::vector<service::ContestMessage>> done) {
  answer(do_contest_messages(request), std::move(done));
}

namespace {

// The state a role sees of the contest `now` names (the running one, or the last).
Answer<service::ContestState> contest_state_for(ContestStore& cs, RoleStore& rs, const ContestRules& rules,
                                                const service::RoleInfo& role, const ContestNow& now) {
  service::ContestState s;
  s.phase = std::string(fc::phase_name(now.phase));
  s.contest_start = now.start;
  s.final_start = now.final_start;
  s.end = now.end;
  s.next_start = now.next_start;
  s.join_level = rules.join_level;
  auto contest = cs.contest(now.start);
  auto entries = cs.entries(now.start);
  // Both reads are checked together, before either result is used.
  if (!contest.ok() || !entries.ok()) return Reason::service_fault;
  // A role that has not backed a rater has no entry. It gets the phase, the times and any
  // finalists, while the election and its own numbers keep their defaults.
  const StoredEntry* mine = find_entry(*entries, role.id);
  if (mine) {
    s.backed_rater = mine->rater_id;
    // The election scores and the best rater are shown only to roles that have already backed one,
    // so they cannot be read before choosing.
    if (*contest) {
      s.election_subject = (*contest)->subject;
      for (const auto& [rater, score] : (*contest)->scores) s.election.push_back({rater, score});
      s.best_rater = (*contest)->best_rater;
    }
    auto qs = cs.questions(now.start, role.id);
    if (!qs.ok()) return Reason::service_fault;
    for (const auto& q : *qs) {
      s.questions.push_back({q.subject_id, q.drawn_at, q.answered, q.dress_score, q.stars, q.time_score, q.bonus,
                             q.total, q.good, q.reward_type});
    }
    s.total = mine->total;
    s.flowers = mine->flowers;
    s.eggs = mine->eggs;
    s.flower_buys = mine->flower_buys;
    s.egg_buys = mine->egg_buys;
    s.flowers_given = mine->flowers_given;
    s.eggs_given = mine->eggs_given;
    // The limit depends on how many purchases were made, not on how many gifts are held. Where the
    // table has no limit it shows 0, which matches do_contest_give refusing such a gift.
    s.flower_limit = fc::limit_at(rules.tables, mine->flower_buys).value_or(0);
    s.egg_limit = fc::limit_at(rules.tables, mine->egg_buys).value_or(0);
  }
  // During the preliminary the totals still move, so no finalists are named until it is over.
  if (now.phase != fc::Phase::preliminary) {
    int place = 0;
    for (int64_t id : finalist_ids(*entries)) {
      // Never null, since the ids were taken from these same entries.
      const StoredEntry* e = find_entry(*entries, id);
      auto named = rs.role_by_id(id);
      if (!named.ok()) return Reason::service_fault;
      // Finalists come in place order, so counting up from 1 gives each its place. A role that no
      // longer has a record keeps its place with an empty name.
      s.finalists.push_back(
          {id, named->has_value() ? (*named)->name : std::string(), ++place, e->total, e->votes, e->slogan});
    }
  }
  // Places exist only once pay_contest has run; until then the list stays empty.
  if (*contest && (*contest)->paid && mine) {
    auto places = cs.places(now.start, role.id);
    if (!places.ok()) return Reason::service_fault;
    // Rankings 1-3 each; a ranking that did not rank the role shows place 0.
    for (int type = 1; type <= 3; ++type) {
      int place = 0;
      for (const auto& p : *places) {
        if (p.type == type) place = p.place;
      }
      // The reward shown is looked up again by type and place; only the place itself is read from
      // the store.
      const fc::MatchRankReward* row = fc::rank_reward(rules.tables, type, place);
      s.places.push_back({type, place, row ? credits(row->reward) : std::vector<service::ItemCredit>{}});
    }
  }
  return s;
}

}  // namespace

// What every contest request starts from: the role, the tables, the moment; the
// contests that ended unpaid are paid first.
struct ContestCall {
  service::RoleInfo role;
  const ContestRules* rules = nullptr;
  RoleStore* roles = nullptr;
  ContestNow now;
};

Answer<ContestCall> LocalGameService::contest_call(const std::string& session, int64_t zone_id) {
  auto role = wardrobe_role(session, zone_id);
  if (!role.ok()) return role.reason();
  ContestCall c;
  c.role = role.value();
  c.rules = contest_rules();
  c.roles = roles();
  if (!c.rules || !c.roles) return Reason::service_fault;
  // The clock is read once, so the phase check, the time scoring and the stored times of one
  // request all use the same moment.
  c.now = contest_now(*c.rules, scheduler_.clock().unix_seconds(), settings_.utc_offset_minutes);
  // This must come before the handler opens its own transaction, since pay_contest opens one for
  // each contest. If paying fails, the request is refused.
  if (!pay_ended_contests(*c.rules, c.now.now).ok()) return Reason::service_fault;
  return c;
}

Answer<service::ContestState> LocalGameService::do_contest_state(const service::ContestRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  ContestStore cs(*store_->db());
  // Between contests nothing is drawn, and the answer describes the contest that ended last. The
  // transaction belongs to this block and is over before the state is read.
  if (c.now.running()) {
    // The election is drawn on the contest's first request.
    SqlTransaction tx(*store_->db());
    if (!tx.started().ok()) return Reason::service_fault;
    if (!ensure_contest(cs, *c.rules, *wardrobe_, c.now, *random_).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
  }
  return contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
}

Answer<service::ContestState> LocalGameService::do_contest_back(const service::ContestBackRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  // Only backing checks the level. The later steps need an entry, which is made here, so they rely
  // on this check.
  if (c.role.level < c.rules->join_level) return Reason::level_too_low;
  if (c.now.phase != fc::Phase::preliminary) return Reason::not_in_phase;
  if (!fc::backable(request.rater_id)) return Reason::unknown_id;
  ContestStore cs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  // The election is drawn in the same transaction as the entry, so a stored entry always has a
  // stored election beside it.
  if (!ensure_contest(cs, *c.rules, *wardrobe_, c.now, *random_).ok()) return Reason::service_fault;
  auto have = cs.entry(c.now.start, c.role.id);
  if (!have.ok()) return Reason::service_fault;
  // One choice per contest; a rater once backed cannot be changed.
  if (*have) return Reason::already_done;
  // Only the role and the rater are set; the totals, gifts and purchases begin at their defaults.
  StoredEntry e;
  e.role_id = c.role.id;
  e.rater_id = request.rater_id;
  if (!cs.put_entry(c.now.start, e).ok() || !tx.commit().ok()) return Reason::service_fault;
  return contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
}

Answer<service::ContestState> LocalGameService::do_contest_question(const service::ContestRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  if (c.now.phase != fc::Phase::preliminary) return Reason::not_in_phase;
  ContestStore cs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto entry = cs.entry(c.now.start, c.role.id);
  auto qs = cs.questions(c.now.start, c.role.id);
  if (!entry.ok() || !qs.ok()) return Reason::service_fault;
  // No entry means no rater backed yet, and that has to come first.
  if (!*entry) return Reason::out_of_turn;
  // An open question must be answered before another is drawn, so a role cannot draw on to find a
  // subject it likes.
  if (!qs->empty() && !qs->back().answered) return Reason::out_of_turn;
  if (qs->size() >= static_cast<size_t>(fc::ContestConstants::kQuestions)) return Reason::at_cap;
  // Three different subjects: the draw is even over those not drawn yet.
  std::vector<int32_t> left;
  for (int32_t id : fc::pool(c.rules->tables, fc::ContestConstants::kQuestionPool)) {
    if (std::none_of(qs->begin(), qs->end(), [id](const StoredQuestion& q) { return q.subject_id == id; })) {
      left.push_back(id);
    }
  }
  if (left.empty()) return Reason::not_offered;
  StoredQuestion q;
  // The index is the number of questions already drawn: 0 for the first, 1 for the second.
  q.idx = static_cast<int>(qs->size());
  q.subject_id = left[random_->below(left.size())];
  // The answering time is counted from this stored moment by the service's clock, not from
  // anything the client sends.
  q.drawn_at = c.now.now;
  if (!cs.put_question(c.now.start, c.role.id, q).ok() || !tx.commit().ok()) return Reason::service_fault;
  return contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
}

Answer<service::ContestState> LocalGameService::do_contest_answer(const service::ContestAnswerRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  if (c.now.phase != fc::Phase::preliminary) return Reason::not_in_phase;
  ContestStore cs(*store_->db());
  WardrobeStore ws(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto contest = cs.contest(c.now.start);
  auto entry = cs.entry(c.now.start, c.role.id);
  auto qs = cs.questions(c.now.start, c.role.id);
  if (!contest.ok() || !entry.ok() || !qs.ok()) return Reason::service_fault;
  // The question answered is always the last one drawn. Once it is answered, a repeated request
  // stops here and cannot add to the total again.
  if (!*entry || !*contest || qs->empty() || qs->back().answered) return Reason::out_of_turn;
  if (request.items.empty() || request.items.size() > 16) return Reason::bad_request;
  auto owned = owned_wearables(ws, *wardrobe_, c.role);
  if (!owned.ok()) return Reason::service_fault;
  for (int32_t id : request.items) {
    // Every item must be among the role's own wearables; one that is not refuses the whole outfit.
    if (!owned->count(id)) return Reason::not_owned;
  }
  StoredQuestion q = qs->back();
  const modules::fashion::FashionSubject* subject = wardrobe_->catalogue.subject(q.subject_id);
  if (!subject) return Reason::service_fault;
  // The sex comes from the role's record, not from the request.
  auto grade = modules::fashion::grade_outfit(wardrobe_->catalogue, *subject, c.role.sex, request.items);
  if (!grade.ok()) return Reason::bad_request;  // two items of one part type, an item of the other sex
  // Scored from the outfit, the seconds since the draw and whether the backed rater is the best
  // one: a question drawn at second 1000 and answered at 1025 passes 25.
  const fc::AnswerScore score =
      fc::score_answer(grade->score, grade->stars, c.now.now - q.drawn_at, (*entry)->rater_id == (*contest)->best_rater);
  q.answered = true;
  q.dress_score = score.dress;
  q.time_score = score.time_score;
  q.bonus = score.bonus;
  q.total = score.total;
  q.stars = score.stars;
  q.good = score.good;
  q.reward_type = fc::answer_reward_type(score.stars);
  StoredEntry e = **entry;
  e.total += score.total;
  e.answers += 1;
  // Taken inside the transaction and stored with the new total, so the ranking knows which answer
  // brought the role to it.
  auto seq = cs.next_seq(c.now.start);
  if (!seq.ok()) return Reason::service_fault;
  e.total_seq = *seq;
  std::vector<service::ItemCredit> items;
  // Flowers and eggs go to the contest entry, ordinary items to the role's goods. With no row for
  // the reward type the answer still counts but brings neither.
  if (const fc::MatchAnswerReward* reward = fc::answer_reward(c.rules->tables, q.reward_type)) {
    e.flowers += reward->flower_count;
    e.eggs += reward->egg_count;
    items = credits(reward->reward);
  }
  // The writes run left to right and stop at the first failure. The commit comes last, so the
  // question is not marked answered without its score and reward. An empty reward skips the credit
  // call.
  if (!cs.put_question(c.now.start, c.role.id, q).ok() || !cs.put_entry(c.now.start, e).ok() ||
      (!items.empty() && !ws.credit(c.role.id, items).ok()) || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
}

Answer<service::ContestBought> LocalGameService::do_contest_buy(const service::ContestBuyRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  // Buying is open in both the preliminary and the final, unlike backing, answering and giving.
  if (!c.now.running()) return Reason::not_in_phase;
  ContestStore cs(*store_->db());
  WardrobeStore ws(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto entry = cs.entry(c.now.start, c.role.id);
  if (!entry.ok()) return Reason::service_fault;
  if (!*entry) return Reason::out_of_turn;
  StoredEntry e = **entry;
  const fc::Gift kind = request.egg ? fc::Gift::egg : fc::Gift::flower;
  // The decision is about the next purchase of this kind: with 2 flower purchases made it asks for
  // the third. Flowers and eggs are counted apart.
  const fc::PurchaseDecision d =
      fc::decide_purchase(c.rules->tables, kind, (request.egg ? e.egg_buys : e.flower_buys) + 1, c.role.vip_level);
  switch (d.verdict) {
    case fc::PurchaseVerdict::allowed: break;
    case fc::PurchaseVerdict::vip_none:
    // A VIP level that allows no purchase and one whose allowance is used up give the client the
    // same reason.
    case fc::PurchaseVerdict::at_vip_cap: return Reason::at_cap;
    case fc::PurchaseVerdict::no_row: return Reason::not_offered;
  }
  service::ContestBought out;
  out.paid = credits(d.cost);
  out.granted = d.grant;
  auto goods = ws.goods(c.role.id);
  if (!goods.ok()) return Reason::service_fault;
  // Checked before anything is changed, so a role that cannot pay the whole cost pays nothing.
  if (short_of(*goods, out.paid)) return Reason::short_of_goods;
  (request.egg ? e.eggs : e.flowers) += d.grant;
  (request.egg ? e.egg_buys : e.flower_buys) += 1;
  // The payment, the gifts and the purchase count are committed together, so none can be stored
  // without the others.
  if (!ws.spend(c.role.id, out.paid).ok() || !cs.put_entry(c.now.start, e).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  auto state = contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
  if (!state.ok()) return state.reason();
  out.state = state.value();
  return out;
}

Answer<service::ContestState> LocalGameService::do_contest_give(const service::ContestGiveRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  if (c.now.phase != fc::Phase::final) return Reason::not_in_phase;
  // A count below 1 must not pass: a negative one would add to the gifts held instead of taking
  // from them.
  if (request.count < 1 || request.count > kMaxCount) return Reason::bad_request;
  ContestStore cs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto entries = cs.entries(c.now.start);
  if (!entries.ok()) return Reason::service_fault;
  // The giver needs an entry, as the gifts held and the purchases made are kept in it.
  StoredEntry* giver = find_entry(*entries, c.role.id);
  if (!giver) return Reason::out_of_turn;
  if (!is_finalist(*entries, request.finalist_role_id)) return Reason::not_finalist;
  // References into the giver's record, so the changes below go straight to what put_entry stores.
  int64_t& held = request.egg ? giver->eggs : giver->flowers;
  int64_t& given = request.egg ? giver->eggs_given : giver->flowers_given;
  const auto limit = fc::limit_at(c.rules->tables, request.egg ? giver->egg_buys : giver->flower_buys);
  if (held < request.count) return Reason::short_of_goods;
  // The limit covers all gifts of this kind in the contest, not one request: with a limit of 10
  // and 8 given, 2 more pass and 3 are refused.
  if (!limit || given + request.count > *limit) return Reason::at_cap;
  auto seq = cs.next_seq(c.now.start);
  if (!seq.ok()) return Reason::service_fault;
  held -= request.count;
  // The full count is recorded as given, even when an egg finds fewer votes to take: 5 eggs on 3
  // votes leave 0 votes but add 5 to the giver's ranking.
  given += request.count;
  giver->given_seq = *seq;
  // The finalist may be the giver: both changes go to the one record.
  StoredEntry* to = find_entry(*entries, request.finalist_role_id);
  // A flower adds a vote; an egg takes one, and votes never fall below 0.
  to->votes = request.egg ? std::max<int64_t>(0, to->votes - request.count) : to->votes + request.count;
  // Giver and finalist get the same sequence number, since one gift changed both.
  to->votes_seq = *seq;
  // When a finalist gives to itself, both pointers are the same record, and it is written once.
  if (!cs.put_entry(c.now.start, *giver).ok() || (to != giver && !cs.put_entry(c.now.start, *to).ok()) ||
      !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
}

Answer<service::ContestState> LocalGameService::do_contest_slogan(const service::ContestTextRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  if (c.now.phase != fc::Phase::final) return Reason::not_in_phase;
  ContestStore cs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto entries = cs.entries(c.now.start);
  if (!entries.ok()) return Reason::service_fault;
  // Only finalists have a slogan, and this is settled before the text is looked at.
  if (!is_finalist(*entries, c.role.id)) return Reason::not_finalist;
  if (!fc::player_text_ok(request.text, fc::ContestConstants::kSloganChars)) return Reason::bad_text;
  StoredEntry* mine = find_entry(*entries, c.role.id);
  // A new slogan replaces the old one; it can be changed as often as wanted while the final lasts.
  mine->slogan = request.text;
  if (!cs.put_entry(c.now.start, *mine).ok() || !tx.commit().ok()) return Reason::service_fault;
  return contest_state_for(cs, *c.roles, *c.rules, c.role, c.now);
}

Answer<service::Accepted> LocalGameService::do_contest_message(const service::ContestTextRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  // Messages can be left only between contests, when the current start is that of the contest that
  // just ended.
  if (c.now.phase != fc::Phase::results) return Reason::not_in_phase;
  ContestStore cs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto entries = cs.entries(c.now.start);
  if (!entries.ok()) return Reason::service_fault;
  if (!is_finalist(*entries, request.finalist_role_id)) return Reason::not_finalist;
  if (!fc::player_text_ok(request.text, fc::ContestConstants::kMessageChars)) return Reason::bad_text;
  // The writer is the session's role, and the time is the request's own moment; neither is taken
  // from the client.
  if (!cs.add_message(c.now.start, request.finalist_role_id, c.role.id, request.text, c.now.now).ok() ||
      !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return service::Accepted{};
}

Answer<std::vector<service::ContestMessage>> LocalGameService::do_contest_messages(
    const service::ContestMessagesRequest& request) {
  auto call = contest_call(request.session, request.zone_id);
  if (!call.ok()) return call.reason();
  const ContestCall& c = call.value();
  // The messages of the last contest that ended: while one runs, the one before it.
  const int64_t start = c.now.running() ? c.now.previous_start : c.now.start;
  // A role id of 0 asks for the messages left to the caller. Any other id is used as given, and
  // one without messages needs no special case.
  const int64_t to = request.finalist_role_id == 0 ? c.role.id : request.finalist_role_id;
  ContestStore cs(*store_->db());
  auto rows = cs.messages(start, to);
  if (!rows.ok()) return Reason::service_fault;
  std::vector<service::ContestMessage> out;
  for (const auto& m : *rows) {
    auto from = c.roles->role_by_id(m.from_role);
    if (!from.ok()) return Reason::service_fault;
    // The writer's name is looked up when the messages are read, not stored with them, so it is
    // the present one. A writer without a record leaves the name empty and the message is still
    // listed.
    out.push_back({m.id, from->has_value() ? (*from)->name : std::string(), m.text, m.at});
  }
  return out;
}

}  // namespace court::localservice
