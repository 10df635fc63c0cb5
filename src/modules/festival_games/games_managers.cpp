// The festival games' managers and their `ask` verbs.
#include "modules/festival_games/games_managers.h"

#include <climits>

#include "common/ask_answer.h"
#include "common/zone_session.h"
#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {

namespace {

// The ladders' tables, as operate_claim names them.
constexpr const char* kActiveTable = "festival_act_active_reward";
// The claim methods send these names as the ladder to pay from, so a renamed table must change
// here as well.
constexpr const char* kCakeTable = "festival_act_cake_prog";
constexpr const char* kClimbTable = "festival_act_climb_reward";

}  // namespace

// ---- The shared part -----------------------------------------------------------------------

GamesManagerBase::GamesManagerBase(common::FeatureContext& context) : context_(context) {
  // Without a game service the handle stays -1, and the destructor then has nothing to cancel.
  if (auto* s = context_.find<service::GameService>()) {
    notice_handle_ = s->subscribe_notices([this](const service::Notice& n) {
      // The session is looked up at each notice instead of once here, so a login or role change
      // after construction is followed. With no session the notice is dropped.
      const auto* session = context_.find<common::PlayerSession>();
      if (session && session->role_id == n.role_id) on_notice(n);
    });
  }
}

// The flag goes false before anything else. Callbacks still waiting for an answer share it through
// their own pointer, so a late answer finds false and leaves the destroyed maps alone, while the
// caller's callback still runs.
GamesManagerBase::~GamesManagerBase() {
  *alive_ = false;
  if (notice_handle_ >= 0) {
    // The service is looked up again because it may have left the context since the subscription;
    // then there is nothing to cancel.
    if (auto* s = context_.find<service::GameService>()) s->unsubscribe_notices(notice_handle_);
  }
}

// Callers test this before sending, and its error becomes the returned Status of the request.
Result<common::PlayerSession> GamesManagerBase::login() const {
  return common::zone_session<service::GameService>(context_);
}

// Dereferences the lookup directly, so the service must be on the context. The send macro reaches
// it only after login() succeeded.
service::GameService& GamesManagerBase::service() const { return *context_.find<service::GameService>(); }

// Takes a notice already matched to the played role. A payment is kept only when its ranking
// equals ranking_, so the cake manager ignores a "climb" payment, and a manager with an empty
// ranking_ keeps none.
void GamesManagerBase::on_notice(const service::Notice& notice) {
  const auto* paid = std::get_if<service::RankingPaid>(&notice.body);
  if (paid && !ranking_.empty() && paid->ranking == ranking_) paid_.push_back(*paid);
}

// Body shared by the requests: check the login, run CALL, report success. CALL can use `s` and
// `gs`, which the macro declares. Success means the request was handed over; the service's own
// verdict comes through the callback. When the login fails, the method returns the error and the
// callback is never called. The macro ends in a return, so it must be the last statement of a
// method.
#define COURT_GAMES_SEND(CALL)   \
  auto s = login();              \
  if (!s.ok()) return s.error(); \
  service::GameService& gs = service(); \
  CALL;                          \
  return Status::success()

// ---- The festival ------------------------------------------------------------------------------

Status FestivalManager::refresh(service::Callback<service::FestivalState> done) {
  // The lambda copies alive_ besides `this`, since the answer may come after the manager is
  // destroyed and `this` may be used only while the flag is true.
  COURT_GAMES_SEND(gs.festival_state({s->token, s->zone_id}, [this, alive = alive_, done = std::move(done)](
                                                                 const service::Answer<service::FestivalState>& a) {
    // State is stored before `done` runs, so the callback can already read the new state(). A
    // refused answer leaves the earlier state in place.
    if (*alive && a.ok()) state_ = a.value();
    if (done) done(a);
  }));
}

// Goes through refresh(), so it also renews state_. The first match in the answer's order wins:
// with runs 5 (type 2), 6 (type 3) and 8 (type 3), asking for type 3 gives 6. If the request can't
// be sent, the error is returned and `then` is not called.
Status FestivalManager::run_of(int32_t type, std::function<void(const service::Answer<int32_t>&)> then) {
  return refresh([type, then = std::move(then)](const service::Answer<service::FestivalState>& a) {
    if (!a.ok()) return then(a.reason());
    for (const service::FestivalRun& r : a.value().open) {
      if (r.type == type) return then(r.sub_id);
    }
    // Reached when the service answered but no open run had the type, which callers receive as an
    // ordinary refusal.
    then(service::Reason::not_running);
  });
}

// Replaces the base version without calling it, so this manager collects begun days and no ranking
// payments.
void FestivalManager::on_notice(const service::Notice& notice) {
  if (const auto* day = std::get_if<service::FestivalDayBegun>(&notice.body)) days_.push_back(*day);
}

// ---- The activity points ------------------------------------------------------------------------

const service::ActiveState* ActiveLadderManager::state(int32_t sub_id) const { return kept(states_, sub_id); }
// keep() files the answer under sub_id, so states of several runs stand side by side and a refusal
// does not erase the one held.
Status ActiveLadderManager::refresh(int32_t sub_id, service::Callback<service::ActiveState> done) {
  COURT_GAMES_SEND(gs.active_state({s->token, s->zone_id, sub_id}, keep(states_, sub_id, std::move(done))));
}
// `value` is the row's threshold, not its index. The claim's answer is not stored as state, so a
// successful claim starts a refresh. That refresh may still be under way when `done` runs, so
// state() can then show the row as unclaimed.
Status ActiveLadderManager::claim(int32_t sub_id, int32_t value, service::Callback<service::PrizeChange> done) {
  COURT_GAMES_SEND(gs.operate_claim({s->token, s->zone_id, sub_id, kActiveTable, value},
      refresh_after([this, sub_id] { (void)refresh(sub_id, nullptr); }, std::move(done))));
}

// ---- Cake ---------------------------------------------------------------------------------------

CakeManager::CakeManager(common::FeatureContext& context) : GamesManagerBase(context) { ranking_ = "cake"; }

// The pointer leads into the map. A later answer for the same run overwrites the object it points
// to.
const service::CakeState* CakeManager::state(int32_t sub_id) const { return kept(states_, sub_id); }
Status CakeManager::refresh(int32_t sub_id, service::Callback<service::CakeState> done) {
  COURT_GAMES_SEND(gs.cake_state({s->token, s->zone_id, sub_id}, keep(states_, sub_id, std::move(done))));
}
// The answer to a hand-in carries the whole new state, which keep_state() stores, so no second
// request follows as it does after a claim.
Status CakeManager::hand_in(int32_t sub_id, int32_t order, service::Callback<service::CakeChange> done) {
  COURT_GAMES_SEND(
      gs.cake_hand_in({s->token, s->zone_id, sub_id, order}, keep_state(states_, sub_id, std::move(done))));
}
Status CakeManager::claim(int32_t sub_id, int32_t grams, service::Callback<service::PrizeChange> done) {
  // The refresh's own Status is dropped: the claim has already succeeded by then, and its result
  // must reach `done` whatever becomes of the refresh.
  COURT_GAMES_SEND(gs.operate_claim({s->token, s->zone_id, sub_id, kCakeTable, grams},
      refresh_after([this, sub_id] { (void)refresh(sub_id, nullptr); }, std::move(done))));
}

// ---- Card flip ------------------------------------------------------------------------------------

const service::CardState* CardFlipManager::state(int32_t sub_id) const { return kept(states_, sub_id); }
Status CardFlipManager::refresh(int32_t sub_id, service::Callback<service::CardState> done) {
  COURT_GAMES_SEND(gs.card_state({s->token, s->zone_id, sub_id}, keep(states_, sub_id, std::move(done))));
}
// `coupon` picks the payment: true pays by coupon, false by gold. The price is not checked here; a
// refusal comes back in the answer.
Status CardFlipManager::flip(int32_t sub_id, bool coupon, service::Callback<service::CardChange> done) {
  COURT_GAMES_SEND(gs.card_flip({s->token, s->zone_id, sub_id, coupon}, keep_state(states_, sub_id, std::move(done))));
}
// The board after the reset arrives inside the change and replaces the kept one.
Status CardFlipManager::reset(int32_t sub_id, service::Callback<service::CardChange> done) {
  COURT_GAMES_SEND(gs.card_reset({s->token, s->zone_id, sub_id}, keep_state(states_, sub_id, std::move(done))));
}

// ---- Climb --------------------------------------------------------------------------------------

ClimbManager::ClimbManager(common::FeatureContext& context) : GamesManagerBase(context) { ranking_ = "climb"; }

const service::ClimbState* ClimbManager::state(int32_t sub_id) const { return kept(states_, sub_id); }
Status ClimbManager::refresh(int32_t sub_id, service::Callback<service::ClimbState> done) {
  COURT_GAMES_SEND(gs.climb_state({s->token, s->zone_id, sub_id}, keep(states_, sub_id, std::move(done))));
}
// The kept height and boosts come from the state in the answer; nothing is added up on the client.
Status ClimbManager::use(int32_t sub_id, int32_t item, service::Callback<service::ClimbChange> done) {
  COURT_GAMES_SEND(gs.climb_use({s->token, s->zone_id, sub_id, item}, keep_state(states_, sub_id, std::move(done))));
}
// `metres` is the threshold of a milestone row, sent against the climb's reward table.
Status ClimbManager::claim(int32_t sub_id, int32_t metres, service::Callback<service::PrizeChange> done) {
  COURT_GAMES_SEND(gs.operate_claim({s->token, s->zone_id, sub_id, kClimbTable, metres},
      refresh_after([this, sub_id] { (void)refresh(sub_id, nullptr); }, std::move(done))));
}

#undef COURT_GAMES_SEND

// ---- ask verbs ------------------------------------------------------------------------------------

namespace {

using common::AskDone;
using common::AskOutcome;
using common::FeatureContext;
using common::items_word;
using common::refused;
using Words = std::vector<std::string>;

// Joins with commas, so {10, 50} gives "10,50". An empty list gives "none" so the field is never
// blank.
std::string rows_word(const std::vector<int64_t>& rows) {
  std::string out;
  for (int64_t r : rows) out += (out.empty() ? "" : ",") + std::to_string(r);
  return out.empty() ? "none" : out;
}

// Place 0 stands for no place yet and is shown as a word, so that it can't be read as a rank.
void add_standing(AskOutcome& o, const service::FestivalStanding& s) {
  o.fields.emplace_back("place", s.place ? std::to_string(s.place) : std::string("unplaced"));
}

void add_cake(AskOutcome& o, const service::CakeState& s) {
  o.fields.emplace_back("grams", std::to_string(s.grams));
  o.fields.emplace_back("cakes", std::to_string(s.cakes));
  o.fields.emplace_back("claimed", rows_word(s.claimed));
  add_standing(o, s.standing);
}

void add_card(AskOutcome& o, const service::CardState& s) {
  // An absent price differs from a price of 0: the first prints "none", the second "0".
  auto price = [](const std::optional<int64_t>& p) { return p ? std::to_string(*p) : std::string("none"); };
  o.fields.emplace_back("day", std::to_string(s.day));
  o.fields.emplace_back("board", std::to_string(s.board));
  o.fields.emplace_back("show", std::to_string(s.show));
  o.fields.emplace_back("opened", std::to_string(s.opened.size()));
  o.fields.emplace_back("resets", std::to_string(s.resets));
  // Gold comes first, then coupon: a gold price of 120 and no coupon price read "120/none".
  o.fields.emplace_back("flip", price(s.flip_gold) + "/" + price(s.flip_coupon));
  o.fields.emplace_back("reset", price(s.reset_gold));
}

void add_climb(AskOutcome& o, const service::ClimbState& s) {
  o.fields.emplace_back("height", std::to_string(s.height));
  std::string boosts;
  // Each boost is written item:percent, so item 7 at 20 and item 9 at 5 give "7:20,9:5".
  for (const auto& b : s.boosts) boosts += (boosts.empty() ? "" : ",") + std::to_string(b.item) + ":" + std::to_string(b.percent);
  o.fields.emplace_back("boosts", boosts.empty() ? "none" : boosts);
  o.fields.emplace_back("claimed", rows_word(s.claimed));
  add_standing(o, s.standing);
}

// Asks for the festival manager too, although it returns only M, because on_run uses that manager
// next without another null test.
template <class M>
Result<M*> manager_of(FeatureContext& c) {
  auto* m = c.find<M>();
  auto* f = c.find<FestivalManager>();
  if (!m || !f) return Error("the festival games are not running");
  return m;
}

// Finds the open run of `type`, then sends through `send`; none open is the step's
// answer (refused not_running), as the service would say.
template <class M, class Send>
Status on_run(FeatureContext& c, int32_t type, AskDone done, Send send) {
  auto m = manager_of<M>(c);
  if (!m.ok()) return m.error();
  // A verb sends two requests: the festival state to learn the run's id, then the verb's own with
  // that id. `done` goes to then_send as well as into `send`, so the step can be answered
  // whichever of the two requests ends it.
  return c.find<FestivalManager>()->run_of(
      type, common::then_send(done, [m = *m, send](int32_t sub) { return send(*m, sub); }));
}

// An answer's outcome: refused, or `fill` adds its fields.
template <class T, class Fill>
service::Callback<T> outcome(AskDone done, Fill fill) {
  // value() is read only when refused() says no, since a refusal has none. `done` is called once
  // on either path, so the step does not hang on a refusal.
  return [done, fill](const service::Answer<T>& a) {
    AskOutcome o;
    if (!refused(a, o)) fill(o, a.value());
    done(o);
  };
}

// Reads in 64 bits and then narrows, so `least` and `most` must lie within the 32-bit range for
// the cast to keep the number. The callers pass INT32_MAX as the upper end.
Result<int32_t> number(const std::string& word, const char* what, int64_t least, int64_t most) {
  auto n = common::read_number_word(word, what, least, most);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

Status no_words(const Words& a) { return a.empty() ? Status::success() : Status(Error("takes no words")); }

void add_claim_fields(AskOutcome& o, const service::PrizeChange& c) { o.fields.emplace_back("granted", items_word(c.granted)); }

void add_verbs(common::AskVerbs& verbs) {
  // Calls the festival manager directly, without on_run, because it lists the open runs instead of
  // looking for one.
  verbs.add("festival_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    auto* f = c.find<FestivalManager>();
    if (!f) return Error("the festival games are not running");
    if (auto st = no_words(a); !st.ok()) return st;
    return f->refresh(outcome<service::FestivalState>(d, [](AskOutcome& o, const service::FestivalState& s) {
      std::string runs;
      for (const auto& r : s.open) {
        // A run is written sub_id:type:day, so run 6 of type 3 on its second day reads "6:3:day2".
        runs += (runs.empty() ? "" : ",") + std::to_string(r.sub_id) + ":" + std::to_string(r.type) + ":day" +
                std::to_string(r.day);
      }
      o.fields.emplace_back("open", runs.empty() ? "none" : runs);
    }));
  });
  verbs.add("active_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    // Words are checked before on_run, so a malformed verb is turned down without any request
    // being sent.
    if (auto st = no_words(a); !st.ok()) return st;
    return on_run<ActiveLadderManager>(c, kActiveLadderType, d, [d](ActiveLadderManager& m, int32_t sub) {
      return m.refresh(sub, outcome<service::ActiveState>(d, [](AskOutcome& o, const service::ActiveState& s) {
        o.fields.emplace_back("points", std::to_string(s.points));
        o.fields.emplace_back("claimed", rows_word(s.claimed));
      }));
    });
  });
  verbs.add("cake_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (auto st = no_words(a); !st.ok()) return st;
    return on_run<CakeManager>(c, kCakeType, d, [d](CakeManager& m, int32_t sub) {
      return m.refresh(sub, outcome<service::CakeState>(d, add_cake));
    });
  });
  verbs.add("cake_hand_in", "ORDER", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes the cake order's id");
    // Ids start at 1 here, so 0 and negative numbers are refused before sending.
    auto order = number(a[0], "the order", 1, INT32_MAX);
    if (!order.ok()) return order.error();
    return on_run<CakeManager>(c, kCakeType, d, [d, order = *order](CakeManager& m, int32_t sub) {
      return m.hand_in(sub, order, outcome<service::CakeChange>(d, [](AskOutcome& o, const service::CakeChange& ch) {
        o.fields.emplace_back("spent", items_word(ch.spent));
        o.fields.emplace_back("granted", items_word(ch.granted));
        // The cake fields follow the same format as cake_state, so a script can read the result
        // without asking again.
        add_cake(o, ch.state);
      }));
    });
  });
  verbs.add("card_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (auto st = no_words(a); !st.ok()) return st;
    return on_run<CardFlipManager>(c, kCardFlipType, d, [d](CardFlipManager& m, int32_t sub) {
      return m.refresh(sub, outcome<service::CardState>(d, add_card));
    });
  });
  // Shared by flip and reset. Both answer with a CardChange.
  auto card_change = [](AskOutcome& o, const service::CardChange& ch) {
    // `won` may be absent, and then the field is left out. Two of item 1001 from slot 3 read
    // "slot3:1001x2".
    if (ch.won) {
      o.fields.emplace_back("won", "slot" + std::to_string(ch.won->slot) + ":" + std::to_string(ch.won->item_id) + "x" +
                                       std::to_string(ch.won->count));
    }
    o.fields.emplace_back("spent", items_word(ch.spent));
    add_card(o, ch.state);
  };
  verbs.add("card_flip", "gold|coupon", [card_change](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1 || (a[0] != "gold" && a[0] != "coupon")) return Error("takes gold or coupon");
    // The check above let through just two words, so anything but "coupon" is gold.
    const bool coupon = a[0] == "coupon";
    return on_run<CardFlipManager>(c, kCardFlipType, d, [d, coupon, card_change](CardFlipManager& m, int32_t sub) {
      return m.flip(sub, coupon, outcome<service::CardChange>(d, card_change));
    });
  });
  verbs.add("card_reset", "", [card_change](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (auto st = no_words(a); !st.ok()) return st;
    return on_run<CardFlipManager>(c, kCardFlipType, d, [d, card_change](CardFlipManager& m, int32_t sub) {
      return m.reset(sub, outcome<service::CardChange>(d, card_change));
    });
  });
  verbs.add("climb_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (auto st = no_words(a); !st.ok()) return st;
    return on_run<ClimbManager>(c, kClimbType, d, [d](ClimbManager& m, int32_t sub) {
      return m.refresh(sub, outcome<service::ClimbState>(d, add_climb));
    });
  });
  verbs.add("climb_use", "ITEM", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes the climbing item's id");
    auto item = number(a[0], "the item", 1, INT32_MAX);
    if (!item.ok()) return item.error();
    return on_run<ClimbManager>(c, kClimbType, d, [d, item = *item](ClimbManager& m, int32_t sub) {
      return m.use(sub, item, outcome<service::ClimbChange>(d, [](AskOutcome& o, const service::ClimbChange& ch) {
        o.fields.emplace_back("spent", items_word(ch.spent));
        // `metres` belongs to this use of the item, while the height added next is the run's
        // standing after it.
        o.fields.emplace_back("metres", std::to_string(ch.metres));
        add_climb(o, ch.state);
      }));
    });
  });
  // A ladder row by operate_claim: the activity, then the row's threshold.
  verbs.add("ladder_claim", "active|cake|climb ROW", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 2 || (a[0] != "active" && a[0] != "cake" && a[0] != "climb")) {
      return Error("takes active, cake or climb, and the row's threshold");
    }
    // Zero is allowed here, unlike for ids, because the number is a threshold. Whether such a row
    // exists is left to the service.
    auto row = number(a[1], "the row", 0, INT32_MAX);
    if (!row.ok()) return row.error();
    // Built once for the three branches. `d` still goes to on_run for the run lookup, while `done`
    // formats the claim's answer.
    auto done = outcome<service::PrizeChange>(d, add_claim_fields);
    if (a[0] == "active") {
      return on_run<ActiveLadderManager>(c, kActiveLadderType, d, [done, row = *row](ActiveLadderManager& m, int32_t sub) {
        return m.claim(sub, row, done);
      });
    }
    if (a[0] == "cake") {
      return on_run<CakeManager>(c, kCakeType, d, [done, row = *row](CakeManager& m, int32_t sub) {
        return m.claim(sub, row, done);
      });
    }
    // No test is needed: the check at the top leaves "climb" as the last possibility.
    return on_run<ClimbManager>(c, kClimbType, d, [done, row = *row](ClimbManager& m, int32_t sub) {
      return m.claim(sub, row, done);
    });
  });
}

}  // namespace

void register_games_ask_verbs(common::AskVerbs& verbs) { add_verbs(verbs); }

}  // namespace court::modules::festival_games
