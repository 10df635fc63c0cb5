// The fashion contest's manager and its `ask` verbs.
#include "modules/fashion_contest/fashion_contests_manager.h"

#include <climits>
#include <string>
#include <utility>

#include "common/data_manager.h"
#include "common/zone_session.h"
#include "component/story/story_view.h"
#include "modules/fashion_contest/contest_rules.h"

namespace court::modules::fashion_contest {

namespace story = component::story;
using Consts = FashionContestsConstants;

// Client side of the contest. Each request method needs a zone session, sends one call to the game
// service and reports the outcome through `done`; an error returned directly means nothing was
// sent and `done` will not run. An answer that carries a contest state goes through keep(), which
// replaces the held state and plays the dialogues it calls for, before `done` sees it. The line
// methods combine that state with the tables to draw what raters say. The ask verbs parse words,
// call these same methods and turn answers into fields. Callbacks capture the manager, so it must
// outlive pending requests.
FashionContestsManager::FashionContestsManager(common::FeatureContext& context) : context_(context) {}

// Loads on first use and keeps the result for the manager's life. The pointer leads into tables_,
// and null means the load failed.
const ContestTables* FashionContestsManager::tables() {
  if (!tried_) {
    // Set before loading, so a failed load is not tried again on every line drawn.
    tried_ = true;
    if (auto t = ContestTables::load(context_.data()); t.ok()) tables_ = std::move(t).value();
  }
  return tables_ ? &*tables_ : nullptr;
}

void FashionContestsManager::play(int32_t dialogue_id) {
  // Part of the key in played_: the same dialogue may play again once a state with another
  // contest_start is held. Before any state arrives the key is 0.
  const int64_t contest = data_.state ? data_.state->contest_start : 0;
  // The introduction plays once a client; the others once a contest.
  if (!played_.insert({dialogue_id == Consts::kIntroDialogue ? 0 : contest, dialogue_id}).second) return;
  story::DialoguePlayer* player = context_.find<story::DialoguePlayer>();
  if (!player || !player->play) return;
  // A failure to play is only noted, so the answer that led here still goes on to its `done`.
  if (Status st = player->play(std::nullopt, dialogue_id, {}); !st.ok() && player->note) {
    player->note(st.error().format());
  }
}

void FashionContestsManager::keep(const service::ContestState& state) {
  // Stored before anything plays, because play() reads contest_start from data_.state to tell one
  // contest from the next.
  data_.state = state;
  if (!entered_) {
    entered_ = true;
    play(Consts::kIntroDialogue);
  }
  if (state.phase == "final") {
    // This runs for each state kept in the final phase; played_ is what stops the finalist's
    // dialogue from repeating at every refresh.
    for (const auto& f : state.finalists) {
      const common::PlayerSession* s = context_.find<common::PlayerSession>();
      if (s && f.role_id == s->role_id) play(Consts::kFinalistDialogue);
    }
  }
  // A backed_rater of 0 means no rater was backed, and then the closing dialogue is left out.
  if (state.phase == "results" && state.backed_rater != 0) play(Consts::kAfterDialogue);
}

// Returns a copy, and each call draws anew from random_: asking twice for the same line may give
// two different texts, so a caller showing one for a while should hold on to it.
std::string FashionContestsManager::draw(const LineList& lines) { return draw_line(lines, random_); }

// Fetches the current state without asking for any change. The other state-bearing requests follow
// the same pattern.
Status FashionContestsManager::refresh(service::Callback<service::ContestState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::ContestState>& a) {
        // A refused answer leaves the last good state in place; `done` hears of it either way.
        if (a.ok()) keep(a.value());
        // An empty callback is accepted. It runs last, so it already finds the new state in the
        // manager.
        if (done) done(a);
      });
  return {};
}

Status FashionContestsManager::back(int32_t rater_id, service::Callback<service::ContestState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_back(
      {s->token, s->zone_id, rater_id}, [this, done = std::move(done)](const service::Answer<service::ContestState>& a) {
        if (a.ok()) {
          // Must come before the two dialogues below: they are counted against the contest in
          // data_.state, which on a first answer would otherwise still be unset and give key 0.
          keep(a.value());
          // The election begins, then what backing brings.
          play(Consts::kElectionDialogue);
          play(Consts::kBackingDialogue);
        }
        if (done) done(a);
      });
  return {};
}

Status FashionContestsManager::question(service::Callback<service::ContestState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_question(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::ContestState>& a) {
        if (a.ok()) {
          keep(a.value());
          // Once a contest, through played_: the second and third questions of the same contest
          // bring no dialogue.
          play(Consts::kQuestionsDialogue);
        }
        if (done) done(a);
      });
  return {};
}

// Takes the item list by value and moves it into the request. The scored result comes back inside
// the state's questions.
Status FashionContestsManager::answer(std::vector<int32_t> items, service::Callback<service::ContestState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_answer(
      {s->token, s->zone_id, std::move(items)},
      [this, done = std::move(done)](const service::Answer<service::ContestState>& a) {
        if (a.ok()) keep(a.value());
        if (done) done(a);
      });
  return {};
}

Status FashionContestsManager::buy(bool egg, service::Callback<service::ContestBought> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_buy(
      {s->token, s->zone_id, egg}, [this, done = std::move(done)](const service::Answer<service::ContestBought>& a) {
        if (a.ok()) {
          // Changed by successful purchases only, so after a refusal it still holds the earlier
          // one.
          data_.last_buy = a.value();
          // The purchase answer wraps a full state, kept like any other so that the flower and egg
          // counts follow at once.
          keep(a.value().state);
        }
        if (done) done(a);
      });
  return {};
}

// The giving limit is not tested here before sending; a refusal arrives through `done`, and the
// held state then stays as it was.
Status FashionContestsManager::give(int64_t finalist_role_id, bool egg, int count,
                                    service::Callback<service::ContestState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_give(
      {s->token, s->zone_id, finalist_role_id, egg, count},
      [this, done = std::move(done)](const service::Answer<service::ContestState>& a) {
        if (a.ok()) keep(a.value());
        if (done) done(a);
      });
  return {};
}

// The 0 in the request stands where message() puts a finalist's role id; a slogan names no
// finalist.
Status FashionContestsManager::slogan(std::string text, service::Callback<service::ContestState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_slogan(
      {s->token, s->zone_id, 0, std::move(text)},
      [this, done = std::move(done)](const service::Answer<service::ContestState>& a) {
        if (a.ok()) keep(a.value());
        if (done) done(a);
      });
  return {};
}

Status FashionContestsManager::message(int64_t finalist_role_id, std::string text,
                                       service::Callback<service::Accepted> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_message({s->token, s->zone_id, finalist_role_id, std::move(text)},
                                                          std::move(done));
  return {};
}

Status FashionContestsManager::messages(int64_t finalist_role_id,
                                        service::Callback<std::vector<service::ContestMessage>> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->contest_messages(
      {s->token, s->zone_id, finalist_role_id},
      [this, done = std::move(done)](const service::Answer<std::vector<service::ContestMessage>>& a) {
        // Replaces the whole list and does not record whose it is: after asking for one finalist
        // and then another, the list is that of whichever answer came last.
        if (a.ok()) data_.messages = a.value();
        if (done) done(a);
      });
  return {};
}

std::string FashionContestsManager::unchecked_line(int32_t rater_id) {
  const ContestTables* t = tables();
  // backable() keeps the emperor's row out, whose placeholder lines must not show. Without tables,
  // a backable id or a row for it, the line is empty.
  const MatchRater* r = t && backable(rater_id) ? find_rater(*t, rater_id) : nullptr;
  return r ? draw(r->unchecked) : std::string();
}

std::string FashionContestsManager::choose_line(int32_t rater_id) {
  const ContestTables* t = tables();
  // The same guard as for the unchecked line, over another list of the row.
  const MatchRater* r = t && backable(rater_id) ? find_rater(*t, rater_id) : nullptr;
  return r ? draw(r->choose) : std::string();
}

// Pairs each election score with the emperor's verdict and the rater's own reply, in the order of
// the state's election list. Lines are drawn anew at each call.
std::vector<ElectionLine> FashionContestsManager::election_lines() {
  std::vector<ElectionLine> out;
  const ContestTables* t = tables();
  const MatchRater* emperor = t ? find_rater(*t, ContestConstants::kEmperor) : nullptr;
  // Without the emperor's row or a held state there are no entries at all, rather than entries
  // lacking verdicts.
  if (!emperor || !data_.state) return out;
  for (const auto& s : data_.state->election) {
    const MatchRater* r = find_rater(*t, s.rater_id);
    const ScoreBand* verdict = band_for(emperor->normal, s.score);
    // The same score is looked up in each speaker's own bands, so the two may land in different
    // groups. A rater with no row keeps its entry, with an empty reply.
    const ScoreBand* reply = r ? band_for(r->normal, s.score) : nullptr;
    out.push_back({s.rater_id, s.score, verdict ? draw(verdict->lines) : std::string(),
                   reply ? draw(reply->lines) : std::string()});
  }
  return out;
}

std::pair<std::string, std::string> FashionContestsManager::best_lines() {
  const ContestTables* t = tables();
  // A best_rater of 0 means none has been named, and both lines stay empty.
  if (!t || !data_.state || data_.state->best_rater == 0) return {};
  const MatchRater* emperor = find_rater(*t, ContestConstants::kEmperor);
  const MatchRater* best = find_rater(*t, data_.state->best_rater);
  // The emperor's line comes first, then the best rater's; either may be empty while the other is
  // drawn.
  return {emperor ? draw(emperor->best) : std::string(), best ? draw(best->best) : std::string()};
}

std::string FashionContestsManager::comment_line(const service::ContestQuestion& answered) {
  const ContestTables* t = tables();
  // An open question has no verdict yet; without this test its `good` flag would still pick one of
  // the two lists.
  if (!t || !data_.state || !answered.answered) return {};
  // The rater comes from the held state, not from the question, so the comment is spoken by
  // whoever is backed now.
  const MatchRater* r = backable(data_.state->backed_rater) ? find_rater(*t, data_.state->backed_rater) : nullptr;
  return r ? draw(answered.good ? r->excellent : r->badly) : std::string();
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// Sorts an answer into refusal or success: on true the reason is already in the outcome, and only
// on false may the caller read a.value().
template <class T>
bool refused(const service::Answer<T>& a, common::AskOutcome& o) {
  if (a.ok()) return false;
  o.refused = std::string(service::reason_name(a.reason()));
  return true;
}

void state_fields(const service::ContestState& s, common::AskOutcome& o) {
  o.fields.push_back({"phase", s.phase});
  o.fields.push_back({"rater", std::to_string(s.backed_rater)});
  o.fields.push_back({"best", std::to_string(s.best_rater)});
  o.fields.push_back({"questions", std::to_string(s.questions.size())});
  o.fields.push_back({"total", std::to_string(s.total)});
  o.fields.push_back({"flowers", std::to_string(s.flowers)});
  o.fields.push_back({"eggs", std::to_string(s.eggs)});
  o.fields.push_back({"finalists", std::to_string(s.finalists.size())});
  std::string places;
  // Joins the places with commas: places 1 and 4 give "1,4". No places give "none", so the field
  // is not left blank.
  for (const auto& p : s.places) places += (places.empty() ? "" : ",") + std::to_string(p.place);
  o.fields.push_back({"places", places.empty() ? "none" : places});
}

// Turns a missing manager into an error the verbs can pass on. The pointer is borrowed from the
// context.
Result<FashionContestsManager*> manager_of(common::FeatureContext& context) {
  FashionContestsManager* m = context.find<FashionContestsManager>();
  if (!m) return Error("no contest manager");
  return m;
}

// The callback shared by the verbs that print the whole state. It calls `done` once, with either a
// refusal or the fields.
service::Callback<service::ContestState> answer_to(common::AskDone done) {
  return [done](const service::Answer<service::ContestState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) state_fields(a.value(), o);
    done(o);
  };
}

// True means egg, matching the flag buy() and give() take. The match is exact, so "Egg" is an
// error.
Result<bool> egg_word(const std::string& w) {
  if (w == "flower") return false;
  if (w == "egg") return true;
  return Error("'" + w + "' is neither flower nor egg");
}

// Puts split words back together with single spaces: {"7", "good", "luck"} from 1 gives "good
// luck". A start past the end gives an empty string.
std::string joined(const std::vector<std::string>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) out += (i > from ? " " : "") + args[i];
  return out;
}

// The verbs check their words first and look for the manager second, so a badly typed one sends
// nothing. Such errors are returned directly, whereas the service's refusals reach `done` as an
// outcome.
Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->refresh(answer_to(std::move(done)));
}

Status ask_back(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes a rater id");
  // The ceiling makes the cast to int32_t below lossless. It does not narrow the id to the
  // backable raters: 10007 passes here and goes on to the service.
  auto rater = common::read_number_word(args[0], "rater", 1, INT32_MAX);
  if (!rater.ok()) return rater.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->back(static_cast<int32_t>(*rater), answer_to(std::move(done)));
}

Status ask_question(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes no words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->question([done](const service::Answer<service::ContestState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      // The number of questions so far doubles as the number of the one just asked.
      o.fields.push_back({"question", std::to_string(a.value().questions.size())});
      o.fields.push_back({"subject", std::to_string(a.value().questions.back().subject_id)});
    }
    done(o);
  });
}

Status ask_answer(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes the outfit's items, joined by commas");
  auto ids = common::read_id_list(args[0]);
  // A list that parses but holds no id is refused with the same words as one that does not parse.
  if (!ids.ok() || ids->empty()) return Error("'" + args[0] + "' is no list of item ids");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->answer(std::move(*ids), [done](const service::Answer<service::ContestState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::ContestQuestion& q = a.value().questions.back();
      o.fields.push_back({"subject", std::to_string(q.subject_id)});
      o.fields.push_back({"score", std::to_string(q.dress_score)});
      o.fields.push_back({"stars", std::to_string(q.stars)});
      o.fields.push_back({"time", std::to_string(q.time_score)});
      o.fields.push_back({"bonus", std::to_string(q.bonus)});
      o.fields.push_back({"total", std::to_string(q.total)});
      // Takes the verdict from the answer; the two-star rule is not worked out again here.
      o.fields.push_back({"answer", q.good ? "good" : "poor"});
      o.fields.push_back({"reward_type", std::to_string(q.reward_type)});
    }
    done(o);
  });
}

Status ask_buy(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes flower or egg");
  auto egg = egg_word(args[0]);
  if (!egg.ok()) return egg.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->buy(*egg, [done](const service::Answer<service::ContestBought>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      std::string paid;
      // Each price is written as item, x, count, so 20 of item 10023 give "10023x20"; several are
      // joined by commas.
      for (const auto& p : a.value().paid) paid += (paid.empty() ? "" : ",") + std::to_string(p.item_id) + "x" + std::to_string(p.count);
      o.fields.push_back({"paid", paid});
      o.fields.push_back({"granted", std::to_string(a.value().granted)});
      o.fields.push_back({"flowers", std::to_string(a.value().state.flowers)});
      o.fields.push_back({"eggs", std::to_string(a.value().state.eggs)});
    }
    done(o);
  });
}

Status ask_give(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 3) return Error("takes a finalist's role id, flower or egg, and a count");
  // All three words are read before any result is tested, and the errors are then reported in the
  // order the words were typed.
  auto role = common::read_number_word(args[0], "role id", 1, INT64_MAX);
  auto egg = egg_word(args[1]);
  // With a top of 9999 the cast to int below cannot lose anything.
  auto count = common::read_number_word(args[2], "count", 1, 9999);
  if (!role.ok()) return role.error();
  if (!egg.ok()) return egg.error();
  if (!count.ok()) return count.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->give(*role, *egg, static_cast<int>(*count), answer_to(std::move(done)));
}

Status ask_slogan(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.empty()) return Error("takes the slogan's words");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  // The shell's words become one text again, starting from the first, as there is no id before
  // them.
  return (*m)->slogan(joined(args, 0), answer_to(std::move(done)));
}

Status ask_message(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  // Two words at least: the role id and one word of text, which joined() collects from index 1 on.
  if (args.size() < 2) return Error("takes a finalist's role id and the message's words");
  auto role = common::read_number_word(args[0], "role id", 1, INT64_MAX);
  if (!role.ok()) return role.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->message(*role, joined(args, 1), [done](const service::Answer<service::Accepted>& a) {
    common::AskOutcome o;
    // The accepted value is not looked at; success alone makes the field.
    if (!refused(a, o)) o.fields.push_back({"sent", "yes"});
    done(o);
  });
}

Status ask_messages(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() > 1) return Error("takes at most a finalist's role id");
  // Stands for "no role given". A typed id starts at 1, so the two cannot be confused.
  int64_t role = 0;
  if (!args.empty()) {
    auto r = common::read_number_word(args[0], "role id", 1, INT64_MAX);
    if (!r.ok()) return r.error();
    role = *r;
  }
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->messages(role, [done](const service::Answer<std::vector<service::ContestMessage>>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"messages", std::to_string(a.value().size())});
      // The last one, as written: player text is never read as markup.
      if (!a.value().empty()) o.fields.push_back({"last", a.value().back().text});
    }
    done(o);
  });
}

}  // namespace

// The way in to the verb functions above, which are local to this file. The middle string
// describes the words a verb takes, with brackets for optional ones, and must be kept in step with
// the argument checks in its function.
void register_contest_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("contest_state", "", &ask_state);
  verbs.add("contest_back", "RATER", &ask_back);
  verbs.add("contest_question", "", &ask_question);
  verbs.add("contest_answer", "ITEM,ITEM,...", &ask_answer);
  verbs.add("contest_buy", "flower|egg", &ask_buy);
  verbs.add("contest_give", "ROLE flower|egg COUNT", &ask_give);
  verbs.add("contest_slogan", "WORDS...", &ask_slogan);
  verbs.add("contest_message", "ROLE WORDS...", &ask_message);
  verbs.add("contest_messages", "[ROLE]", &ask_messages);
}

}  // namespace court::modules::fashion_contest
