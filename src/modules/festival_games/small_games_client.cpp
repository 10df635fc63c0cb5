// The other festival games' manager, the eyesight game's data and their `ask` verbs.
#include "modules/festival_games/small_games_client.h"

#include "common/ask_answer.h"
#include "common/zone_session.h"
#include "modules/festival_games/eyesight.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

// Sends the festival games' requests for a player and offers them as `ask` verbs. Apart from
// eyesight_result, a verb reads its words, finds the open run of its game's type, calls the
// manager with that run's sub id and answers in named fields. The manager's senders log in first;
// the Status they return covers only steps before sending, and the result comes through the
// callback. Some answers are also kept in the manager, behind a shared alive flag. An eyesight
// token can be taken once, so a result needs a started game before it.
std::optional<std::string> ActivateOperateMayDayEyeSightQuizGameData::take_token() {
  if (!game_) return std::nullopt;
  std::string token = std::move(game_->token);
  game_.reset();
  return token;
}

SmallGamesManager::SmallGamesManager(common::FeatureContext& context) : context_(context) {}

// Answers may still arrive after this; the callbacks made by `then` hold their own share of the
// flag, so they can read it when the manager is gone and leave its members alone.
SmallGamesManager::~SmallGamesManager() { *alive_ = false; }

Result<common::PlayerSession> SmallGamesManager::login() const {
  return common::zone_session<service::GameService>(context_);
}

// The game service must be in the context, since the pointer found is dereferenced as it is; the
// senders call login first and stop when it fails.
service::GameService& SmallGamesManager::service() const { return *context_.find<service::GameService>(); }

// `id` means what the game needs, such as a monster, a charm, a slot or a level; games without one
// pass 0.
service::SmallGameRequest SmallGamesManager::request(const common::PlayerSession& s, int32_t sub_id, int32_t id) const {
  return {s.token, s.zone_id, sub_id, id};
}

// Wraps an answer in two steps: `keep` stores it in the manager, only on success and only while
// the manager lives, then `done` hears of success and refusal alike. `keep` goes first, so `done`
// already sees the stored state. Either function may be empty.
template <class T>
service::Callback<T> SmallGamesManager::then(std::function<void(const T&)> keep, service::Callback<T> done) {
  return [alive = alive_, keep = std::move(keep), done = std::move(done)](const service::Answer<T>& a) {
    if (*alive && a.ok() && keep) keep(a.value());
    if (done) done(a);
  };
}

// Asks the service for the runs and passes on the sub id of the first one whose type matches, a
// refusal as it came, or not_running when none matches. A failed login is returned at once and
// then_do is never called. The lambda does not use the manager, so it needs no alive flag.
Status SmallGamesManager::run_of(int32_t type, RunThen then_do) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().operate_runs({s->token, s->zone_id}, [type, then_do = std::move(then_do)](
                                                      const service::Answer<service::OperateRuns>& a) {
    if (!a.ok()) return then_do(a.reason());
    for (const service::OperateRun& r : a.value().runs) {
      if (r.type == type) return then_do(r.sub_id);
    }
    then_do(service::Reason::not_running);
  });
  return {};
}

using Change = service::SmallGameChange;

Status SmallGamesManager::cattle_find(int32_t sub_id, int32_t monster_id, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().cattle_find(request(*s, sub_id, monster_id),
                        then<Change>([this, monster_id](const Change&) { cattle_.insert(monster_id); }, std::move(done)));
  return {};
}

Status SmallGamesManager::gold_convert(int32_t sub_id, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  // Nothing of this answer is kept in the manager, so `done` goes to the service without the
  // wrapper.
  service().gold_convert(request(*s, sub_id, 0), std::move(done));
  return {};
}

Status SmallGamesManager::christmas_claim(int32_t sub_id, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().christmas_claim(request(*s, sub_id, 0), std::move(done));
  return {};
}

Status SmallGamesManager::charm_use(int32_t sub_id, int32_t charm_id, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  // The whole change is kept and replaces the one before; a refusal leaves the earlier one
  // standing.
  service().charm_use(request(*s, sub_id, charm_id), then<Change>([this](const Change& c) { charm_ = c; }, std::move(done)));
  return {};
}

Status SmallGamesManager::collect_put(int32_t sub_id, int32_t slot, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().collect_put(request(*s, sub_id, slot),
                        then<Change>([this, slot](const Change&) { slots_.insert(slot); }, std::move(done)));
  return {};
}

Status SmallGamesManager::drink_make(int32_t sub_id, int32_t material, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().drink_make(request(*s, sub_id, material),
                       then<Change>([this](const Change& c) { drinks_.insert(c.drink); }, std::move(done)));
  return {};
}

Status SmallGamesManager::drink_claim(int32_t sub_id, int32_t drink_type, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().drink_claim(request(*s, sub_id, drink_type), std::move(done));
  return {};
}

Status SmallGamesManager::eyesight_start(int32_t sub_id, int32_t level,
                                         service::Callback<service::EyesightGame> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().eyesight_start(request(*s, sub_id, level),
                           then<service::EyesightGame>([this](const service::EyesightGame& g) { eyesight_.start(g); },
                                                       std::move(done)));
  return {};
}

Status SmallGamesManager::eyesight_result(const std::vector<service::EyesightPlace>& guesses,
                                          service::Callback<service::EyesightVerdict> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  // Taken after the login, so a failed login keeps the game, and before sending, so a second call
  // meanwhile finds no token and gets the error below. The token is gone even when the service
  // refuses the guesses; another try needs a new eyesight_start.
  auto token = eyesight_.take_token();
  if (!token) return Error("no eyesight game under way");
  service().eyesight_result(
      {s->token, s->zone_id, std::move(*token), guesses},
      then<service::EyesightVerdict>([this](const service::EyesightVerdict& v) { eyesight_.end(v); }, std::move(done)));
  return {};
}

Status SmallGamesManager::fund_state(int32_t sub_id, service::Callback<service::FundState> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().fund_state(request(*s, sub_id, 0),
                       then<service::FundState>([this](const service::FundState& f) { fund_ = f; }, std::move(done)));
  return {};
}

Status SmallGamesManager::fund_buy(int32_t sub_id, service::Callback<Change> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  service().fund_buy(request(*s, sub_id, 0), std::move(done));
  return {};
}

Status SmallGamesManager::fund_claim(int32_t sub_id, int32_t target, service::Callback<service::PrizeChange> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  // Uses the general claim request, where the table name and the target pick the prize. It answers
  // with a PrizeChange, so the verb reports through prize_outcome.
  service().operate_claim({s->token, s->zone_id, sub_id, "festival_act_couple_progress_award", target}, std::move(done));
  return {};
}

Status SmallGamesManager::fund_exchange(int32_t sub_id, int32_t goods, int32_t count,
                                        service::Callback<service::PrizeChange> done) {
  auto s = login();
  if (!s.ok()) return s.error();
  // Like fund_claim, a general request told apart by its table name, here with the goods and how
  // many.
  service().operate_buy({s->token, s->zone_id, sub_id, "festival_act_couple_exchange_shop", goods, count},
                        std::move(done));
  return {};
}

// ---- `ask` verbs ---------------------------------------------------------------------------

namespace {

using common::AskDone;
using common::AskOutcome;
using common::FeatureContext;
using Words = std::vector<std::string>;

// The cast keeps the value only if `least` and `most` lie within int32; the callers here go no
// higher than INT32_MAX.
Result<int32_t> number(const std::string& word, const char* what, int64_t least, int64_t most) {
  auto n = common::read_number_word(word, what, least, most);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }

// Ids 1 and 3 become "1,3"; an empty list becomes "none", so the field always has a word.
template <class Ids>
std::string ids_word(const Ids& ids) {
  std::string out;
  for (auto id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

// Finds the open run of the game's type, then sends; a run missing is the step's
// answer (refused not_running), as the service would say.
Status on_run(FeatureContext& c, int32_t type, AskDone done, std::function<Status(SmallGamesManager&, int32_t)> send) {
  auto* m = c.find<SmallGamesManager>();
  // Without a manager this is an error of the verb itself, and `done` is not called.
  if (!m) return Error("the festival games are not running");
  return m->run_of(type, common::then_send(done, [m, send](int32_t sub) { return send(*m, sub); }));
}

// `refused` fills the outcome for a refusal, so the value is read only after it says no. The count
// is printed only under a name the caller gives, as its meaning differs from game to game.
AskOutcome change_outcome(const service::Answer<service::SmallGameChange>& a, const char* count_name = nullptr) {
  AskOutcome o;
  if (common::refused(a, o)) return o;
  const service::SmallGameChange& c = a.value();
  o.fields.emplace_back("spent", common::items_word(c.spent));
  o.fields.emplace_back("granted", common::items_word(c.granted));
  if (count_name) o.fields.emplace_back(count_name, std::to_string(c.count));
  return o;
}

AskOutcome prize_outcome(const service::Answer<service::PrizeChange>& a) {
  AskOutcome o;
  if (common::refused(a, o)) return o;
  o.fields.emplace_back("spent", common::items_word(a.value().spent));
  o.fields.emplace_back("granted", common::items_word(a.value().granted));
  return o;
}

// A verb that takes one number (or none, `what` null) and answers a change.
using Send = Status (SmallGamesManager::*)(int32_t, int32_t, service::Callback<service::SmallGameChange>);
using SendBare = Status (SmallGamesManager::*)(int32_t, service::Callback<service::SmallGameChange>);

void add_verbs(common::AskVerbs& verbs) {
  // One row describes a verb: its words for help and errors, the activity type whose run it needs,
  // the manager method to call and the name its count goes by. A new game with one number needs a
  // row here, and a branch below only for extra fields.
  struct OneId {
    const char* verb;
    const char* usage;
    const char* what;
    int32_t type;
    Send send;
    const char* count_name;
  };
  for (const OneId& v : {OneId{"cattle_find", "MONSTER", "the cattle", kCattleTreasure, &SmallGamesManager::cattle_find,
                               "found_today"},
                         OneId{"charm_use", "ITEM", "the charm", kCharms, &SmallGamesManager::charm_use, nullptr},
                         OneId{"collect_put", "SLOT", "the slot", kCollection, &SmallGamesManager::collect_put, "filled"},
                         OneId{"drink_make", "MATERIAL", "the material", kDrinks, &SmallGamesManager::drink_make, nullptr},
                         OneId{"drink_claim", "TYPE", "the drink type", kDrinks, &SmallGamesManager::drink_claim,
                               "drinks"}}) {
    // The row is captured by value because the list it comes from is gone once the loop ends,
    // while the verb is run later.
    verbs.add(v.verb, v.usage, [v](FeatureContext& c, const Words& a, AskDone d) -> Status {
      if (a.size() != 1) return Error(std::string("takes ") + v.what);
      auto id = number(a[0], v.what, 0, INT32_MAX);
      if (!id.ok()) return id.error();
      // For "collect_put 3" this finds the run of type 136 and calls collect_put with its sub id
      // and 3; the answer comes back in the inner lambda.
      return on_run(c, v.type, d, [v, id = *id, d](SmallGamesManager& m, int32_t sub) {
        return (m.*v.send)(sub, id, [v, d](const service::Answer<service::SmallGameChange>& r) {
          AskOutcome o = change_outcome(r, v.count_name);
          // The method pointer tells which game answered. charm_use and drink_make have no count
          // name in the table because their count is printed here, after the field it belongs
          // with.
          if (r.ok() && v.send == &SmallGamesManager::charm_use) {
            o.fields.emplace_back("success", yes_no(r.value().success));
            o.fields.emplace_back("successes", std::to_string(r.value().count));
            o.fields.emplace_back("effect", r.value().effect);
          } else if (r.ok() && v.send == &SmallGamesManager::drink_make) {
            o.fields.emplace_back("drink", std::to_string(r.value().drink));
            o.fields.emplace_back("drinks", std::to_string(r.value().count));
          } else if (r.ok() && v.send == &SmallGamesManager::collect_put) {
            // For a collection the change's success flag is reported as whether it is full.
            o.fields.emplace_back("full", yes_no(r.value().success));
          }
          d(o);
        });
      });
    });
  }
  struct NoId {
    const char* verb;
    int32_t type;
    SendBare send;
  };
  // These verbs share one shape because their methods take only the sub id; their answers print
  // what was spent and granted, with no count.
  for (const NoId& v : {NoId{"gold_convert", kConvertGold, &SmallGamesManager::gold_convert},
                        NoId{"christmas_claim", kChristmasGifts, &SmallGamesManager::christmas_claim},
                        NoId{"fund_buy", kLoversFund, &SmallGamesManager::fund_buy}}) {
    verbs.add(v.verb, "", [v](FeatureContext& c, const Words& a, AskDone d) -> Status {
      if (!a.empty()) return Error("takes no words");
      return on_run(c, v.type, d, [v, d](SmallGamesManager& m, int32_t sub) {
        return (m.*v.send)(sub, [d](const auto& r) { d(change_outcome(r)); });
      });
    });
  }
  verbs.add("eyesight_start", "LEVEL", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes the level");
    auto level = number(a[0], "the level", 0, INT32_MAX);
    if (!level.ok()) return level.error();
    return on_run(c, kEyesight, d, [level = *level, d](SmallGamesManager& m, int32_t sub) {
      return m.eyesight_start(sub, level, [d](const service::Answer<service::EyesightGame>& r) {
        AskOutcome o;
        if (common::refused(r, o)) return d(o);
        std::vector<EyePlace> rounds;
        // The service's places become the game's own by number, so the two enums must keep the
        // same values in the same order; eyesight_result casts back the same way.
        for (service::EyesightPlace p : r.value().rounds) rounds.push_back(static_cast<EyePlace>(static_cast<int>(p)));
        // The token stays with the manager: it is never printed.
        o.fields = {{"level", std::to_string(r.value().level)},
                    {"rounds", places_text(rounds)},
                    {"time", std::to_string(r.value().time)}};
        d(o);
      });
    });
  });
  verbs.add("eyesight_result", "PLACE,PLACE,...", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes the guesses: left, mid or right, one a round, joined by commas");
    // The words are read before the manager is asked, so a mistyped guess does not use up the
    // game's token.
    auto places = read_places(a[0]);
    if (!places.ok()) return places.error();
    // No run is looked up here: the request carries the token in place of a sub id.
    auto* m = c.find<SmallGamesManager>();
    if (!m) return Error("the festival games are not running");
    std::vector<service::EyesightPlace> guesses;
    for (EyePlace p : *places) guesses.push_back(static_cast<service::EyesightPlace>(static_cast<int>(p)));
    return m->eyesight_result(guesses, [d](const service::Answer<service::EyesightVerdict>& r) {
      AskOutcome o;
      if (common::refused(r, o)) return d(o);
      o.fields = {{"won", yes_no(r.value().won)},
                  {"points", std::to_string(r.value().points)},
                  {"total", std::to_string(r.value().total)}};
      d(o);
    });
  });
  verbs.add("fund_state", "", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (!a.empty()) return Error("takes no words");
    return on_run(c, kLoversFund, d, [d](SmallGamesManager& m, int32_t sub) {
      return m.fund_state(sub, [d](const service::Answer<service::FundState>& r) {
        AskOutcome o;
        if (common::refused(r, o)) return d(o);
        const service::FundState& f = r.value();
        std::string bought;
        for (const service::FundGoods& g : f.goods) {
          // Goods never bought are left out: one of goods 2 and three of goods 5 read "2x1,5x3".
          if (g.bought > 0) bought += (bought.empty() ? "" : ",") + std::to_string(g.id) + "x" + std::to_string(g.bought);
        }
        o.fields = {{"holder", yes_no(f.holder)},
                    {"topped_up", std::to_string(f.topped_up)},
                    {"claimed", ids_word(f.targets_claimed)},
                    {"bought", bought.empty() ? "none" : bought}};
        d(o);
      });
    });
  });
  verbs.add("fund_claim", "TARGET", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.size() != 1) return Error("takes the target");
    auto target = number(a[0], "the target", 0, INT32_MAX);
    if (!target.ok()) return target.error();
    return on_run(c, kLoversFund, d, [target = *target, d](SmallGamesManager& m, int32_t sub) {
      // The generic lambda takes the PrizeChange answer, which carries no count, so only spent and
      // granted are printed.
      return m.fund_claim(sub, target, [d](const auto& r) { d(prize_outcome(r)); });
    });
  });
  verbs.add("fund_exchange", "GOODS [COUNT]", [](FeatureContext& c, const Words& a, AskDone d) -> Status {
    if (a.empty() || a.size() > 2) return Error("takes the goods and a count");
    auto goods = number(a[0], "the goods", 0, INT32_MAX);
    // A bad goods word is passed on as the count's error, so the one test below covers both and
    // `*goods` is read only when valid. "3" alone means one of goods 3, "3 5" means five; a count
    // runs from 1 to 9999.
    auto count = goods.ok() ? (a.size() == 2 ? number(a[1], "the count", 1, 9999) : Result<int32_t>(1)) : goods;
    if (!count.ok()) return count.error();
    return on_run(c, kLoversFund, d, [goods = *goods, count = *count, d](SmallGamesManager& m, int32_t sub) {
      return m.fund_exchange(sub, goods, count, [d](const auto& r) { d(prize_outcome(r)); });
    });
  });
}

}  // namespace

void register_small_games_client(common::FeatureRegistry& registry) {
  // Each context gets its own manager. The context is given only a reference, so the returned
  // pointer is what keeps the manager alive; when its last holder lets go, the destructor clears
  // the alive flag.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<SmallGamesManager>(c);
    c.provide<SmallGamesManager>(*m);
    return m;
  });
  // The verbs are added once to the registry and look the manager up in the context each time they
  // run.
  add_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::festival_games
