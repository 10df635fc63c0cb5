// The prize draws' manager, its part types and its `ask` verbs.
#include "modules/prize_draws/prize_draws_manager.h"

#include <algorithm>
#include <climits>

#include "common/ask_answer.h"
#include "common/data_manager.h"
#include "common/zone_session.h"
#include "modules/prize_draws/score_rules.h"

namespace court::modules::prize_draws {

// ---- Part types ------------------------------------------------------------------------

int32_t ActOperPopGameHelper::stars(int64_t score) const {
  // Without a config, or with no row for the score, the answer is 0 stars.
  const PetsStarRow* row = cfg ? pets_stars(cfg->pets_star, score) : nullptr;
  return row ? row->star : 0;
}

std::optional<int32_t> ActOperPopGameHelper::next_game_price(int32_t bought) const {
  // An empty answer here means that the config is absent; otherwise extra_game_price decides from
  // the number already bought.
  if (!cfg) return std::nullopt;
  return extra_game_price(cfg->petsvip_buy, bought);
}

// Uses the same row as stars(), so the stars and the tokens for a score agree. No row gives an
// empty list.
std::vector<common::ItemCount> ActOperPopGameHelper::tokens(int64_t score) const {
  const PetsStarRow* row = cfg ? pets_stars(cfg->pets_star, score) : nullptr;
  return row ? row->reward : std::vector<common::ItemCount>{};
}

// ---- The manager --------------------------------------------------------------------------

PrizeDrawsManager::PrizeDrawsManager(common::FeatureContext& context) : context_(context) {}

// Words must match exactly, case included; an unknown one gives an empty optional, which kind_word
// turns into an error.
std::optional<int32_t> PrizeDrawsManager::kind_of(const std::string& word) {
  static const std::pair<const char*, int32_t> kKinds[] = {
      {"national", kNationalTreasure}, {"optional", kOptionalDraw}, {"palace", kPalaceTreasure},
      {"wish", kWish},                 {"egg", kSmashEgg},          {"gift", kGiftBox},
      {"lantern", kLantern},           {"pets", kPetsMatch}};
  for (const auto& [name, type] : kKinds) {
    if (word == name) return type;
  }
  return std::nullopt;
}

// Loads the config on the first call and keeps it. The const methods below read cfg_ directly and
// cannot load, so until this has succeeded they answer as if there were no config.
const PrizeDrawsCfg* PrizeDrawsManager::cfg() {
  if (!cfg_tried_) {
    // Set before loading, so a failed load is not tried again: later calls return null at once.
    cfg_tried_ = true;
    auto loaded = PrizeDrawsCfg::load(context_.data());
    if (loaded.ok()) {
      cfg_ = std::move(*loaded);
      // Must follow the move, since it reads the config from its new place.
      gift_constants_.props = cfg_->gift_item;
    }
  }
  return cfg_ ? &*cfg_ : nullptr;
}

// Null until a reply for this run has been kept by keep_state or keep_change. The pointer leads to
// the kept copy, which a later reply overwrites.
const service::PrizeState* PrizeDrawsManager::state(int32_t sub_id) const {
  auto it = states_.find(sub_id);
  return it == states_.end() ? nullptr : &it->second;
}

// Takes two passes, because a share can only be worked out once the sum of the weights still in
// play is known.
std::vector<PoolLine> pool_lines_of(const service::PrizeState& state) {
  std::vector<PoolLine> out;
  int64_t sum = 0;
  for (const auto& e : state.pool) {
    // Prizes with no wins left drop out of the sum, so the others' chances grow to fill the whole.
    if (e.wins_left != 0) sum += e.weight;
  }
  for (const auto& e : state.pool) {
    // Per ten thousand at two places, rounded half up; a prize used up has none.
    const int64_t hundredths =
        (e.wins_left == 0 || sum == 0) ? 0 : (int64_t{e.weight} * 2000000 + sum) / (2 * sum);
    // The "0" pads a one-digit remainder: 333305 must read "3333.05", not "3333.5".
    std::string chance = std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "") +
                         std::to_string(hundredths % 100);
    out.push_back({e, std::move(chance)});
  }
  return out;
}

std::vector<PoolLine> PrizeDrawsManager::pool_lines(int32_t sub_id) const {
  const service::PrizeState* s = state(sub_id);
  // An unknown run and an empty pool both give an empty list; state() tells them apart.
  return s ? pool_lines_of(*s) : std::vector<PoolLine>{};
}

// True if at least one prize in the kept pool has wins left. The test is for not 0, as in
// pool_lines_of, so both agree on which prizes are in play. It does not look at the player's
// items.
bool PrizeDrawsManager::can_draw(int32_t sub_id) const {
  const service::PrizeState* s = state(sub_id);
  if (!s) return false;
  for (const auto& e : s->pool) {
    if (e.wins_left != 0) return true;
  }
  return false;
}

// Null if the run has no kept state, if the config is not loaded, or if next_optional_draw finds
// no row for the draws made so far.
const OptionalDrawRow* PrizeDrawsManager::next_optional_price(int32_t sub_id) const {
  const service::PrizeState* s = state(sub_id);
  if (!s || !cfg_) return nullptr;
  return next_optional_draw(cfg_->optional_draw, static_cast<int32_t>(s->draws));
}

// Goes from egg to hammer type to hammer, and gives 0 if a link or the run's state is missing. The
// count rests on smashed_today from the last kept reply.
int32_t PrizeDrawsManager::smashes_left(int32_t sub_id, int32_t egg_id) const {
  const service::PrizeState* s = state(sub_id);
  const EggRow* egg = cfg_ ? cfg_->egg(egg_id) : nullptr;
  const HammerRow* hammer = egg ? cfg_->hammer_of(egg->ham_type) : nullptr;
  if (!s || !hammer) return 0;
  // The namespace is spelled out because the member of the same name hides the free function
  // inside this class.
  return prize_draws::smashes_left(*hammer, s->smashed_today);
}

// Follows the same path as smashes_left, but a missing link gives an empty optional rather than a
// number.
std::optional<int32_t> PrizeDrawsManager::next_critical(int32_t sub_id, int32_t egg_id) const {
  const service::PrizeState* s = state(sub_id);
  const EggRow* egg = cfg_ ? cfg_->egg(egg_id) : nullptr;
  const HammerRow* hammer = egg ? cfg_->hammer_of(egg->ham_type) : nullptr;
  if (!s || !hammer) return std::nullopt;
  return prize_draws::next_critical(*hammer, s->smashed_today);
}

// Null when no game is known to be open: keep_board removes a board once its game is over.
const service::GameBoard* PrizeDrawsManager::board(int32_t sub_id) const {
  auto it = boards_.find(sub_id);
  return it == boards_.end() ? nullptr : &it->second;
}

// Builds a copy from three sources that may each be missing: the open board, the config's props
// and the kept state. What is missing leaves its fields as they were constructed, so callers can
// ask before any reply has come.
ActOperPopGameData PrizeDrawsManager::pets_data(int32_t sub_id) const {
  ActOperPopGameData d;
  if (const service::GameBoard* b = board(sub_id)) d.board = *b;
  if (cfg_) {
    for (const PropRow& p : cfg_->pets_item) {
      // Each configured prop is listed, with 0 uses unless the board counts some, so the list's
      // length does not depend on the game.
      ActOperPopPetsItem item{p, 0};
      if (d.board) {
        for (const auto& [prop, n] : d.board->props_used) {
          if (prop == p.item) item.used = n;
        }
      }
      d.props.push_back(item);
    }
  }
  if (const service::PrizeState* s = state(sub_id)) {
    d.best = s->best;
    d.total = s->total;
    d.free_games = s->free_games;
    d.extra_games = s->extra_games;
    d.bought_games = s->bought_games;
  }
  return d;
}

Result<common::PlayerSession> PrizeDrawsManager::login() const {
  return common::zone_session<service::GameService>(context_);
}

// Asks the service for the current runs and passes `then` the sub_id of the first one of this
// type, or a reason. The returned Status covers only the login; what the service answers reaches
// the caller through `then`.
Status PrizeDrawsManager::run_of(int32_t type, RunThen then) {
  auto s = login();
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->operate_runs(
      {s->token, s->zone_id}, [type, then = std::move(then)](const service::Answer<service::OperateRuns>& a) {
        // A failed request is passed on with its own reason, so not_running below means that the
        // list came but held no run of this type.
        if (!a.ok()) return then(a.reason());
        for (const service::OperateRun& r : a.value().runs) {
          if (r.type == type) return then(r.sub_id);
        }
        then(service::Reason::not_running);
      });
  return {};
}

// Wraps a caller's callback so that a successful reply updates the kept state first. The wrapper
// holds `this`, so the manager must still exist when the answer comes.
service::Callback<service::PrizeChange> PrizeDrawsManager::keep_change(int32_t sub_id,
                                                                       service::Callback<service::PrizeChange> done) {
  return [this, sub_id, done = std::move(done)](const service::Answer<service::PrizeChange>& a) {
    // Stored before `done` runs, so a callback that asks the manager sees the new state. A refused
    // call leaves the old state in place.
    if (a.ok()) states_[sub_id] = a.value().state;
    if (done) done(a);
  };
}
// The counterpart of keep_change for calls whose whole answer is the state.
service::Callback<service::PrizeState> PrizeDrawsManager::keep_state(int32_t sub_id,
                                                                     service::Callback<service::PrizeState> done) {
  return [this, sub_id, done = std::move(done)](const service::Answer<service::PrizeState>& a) {
    if (a.ok()) states_[sub_id] = a.value();
    if (done) done(a);
  };
}
// Keeps the board of an open game by run. Points and items in the reply are not kept; they reach
// the caller through `done` alone.
service::Callback<service::GameMoveReply> PrizeDrawsManager::keep_board(
    int32_t sub_id, service::Callback<service::GameMoveReply> done) {
  return [this, sub_id, done = std::move(done)](const service::Answer<service::GameMoveReply>& a) {
    if (a.ok()) {
      if (a.value().board.over) {
        // The final board is dropped here but is still in the answer given to `done`, which is the
        // place to read the end result.
        boards_.erase(sub_id);
      } else {
        boards_[sub_id] = a.value().board;
      }
    }
    if (done) done(a);
  };
}

// Expands to a whole function body: it logs in, returns the login's error if there is one, and
// otherwise sends. CALL may use `s` and `gs`, which the macro declares. Commas in CALL are fine
// only inside parentheses, and the caller's semicolon closes the last return. A plain {} means the
// request was sent, not that it was granted.
#define COURT_PRIZE_SEND(CALL)                     \
  auto s = login();                                \
  if (!s.ok()) return s.error();                   \
  service::GameService& gs = *context_.find<service::GameService>(); \
  CALL;                                            \
  return {}

// The way to get a first state for a run; the const readers above have nothing to answer from
// before one is kept.
Status PrizeDrawsManager::refresh(int32_t sub_id, service::Callback<service::PrizeState> done) {
  COURT_PRIZE_SEND(gs.draw_state({s->token, s->zone_id, sub_id}, keep_state(sub_id, std::move(done))));
}
// The answer is the whole state, so the kept picks are replaced by the service's version rather
// than by the list sent.
Status PrizeDrawsManager::pick(int32_t sub_id, std::vector<service::PrizePick> picks,
                               service::Callback<service::PrizeState> done) {
  COURT_PRIZE_SEND(gs.treasure_pick({s->token, s->zone_id, sub_id, std::move(picks)}, keep_state(sub_id, std::move(done))));
}
// `kind` is the draw kind, kOneDraw or kTenDraws from the ask verb, and not a sub-activity type.
Status PrizeDrawsManager::draw(int32_t sub_id, int32_t kind, service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(gs.treasure_draw({s->token, s->zone_id, sub_id, kind}, keep_change(sub_id, std::move(done))));
}
Status PrizeDrawsManager::optional_draw(int32_t sub_id, service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(gs.optional_draw({s->token, s->zone_id, sub_id}, keep_change(sub_id, std::move(done))));
}
// Choosing only changes the state and so goes through keep_state; wish() makes the wish and
// reports wins and costs through keep_change.
Status PrizeDrawsManager::wish_choose(int32_t sub_id, int32_t wish_id, service::Callback<service::PrizeState> done) {
  COURT_PRIZE_SEND(gs.wish_choose({s->token, s->zone_id, sub_id, wish_id}, keep_state(sub_id, std::move(done))));
}
Status PrizeDrawsManager::wish(int32_t sub_id, service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(gs.wish({s->token, s->zone_id, sub_id}, keep_change(sub_id, std::move(done))));
}
Status PrizeDrawsManager::egg_smash(int32_t sub_id, int32_t egg_id, service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(gs.egg_smash({s->token, s->zone_id, sub_id, egg_id}, keep_change(sub_id, std::move(done))));
}
Status PrizeDrawsManager::lantern_light(int32_t sub_id, int32_t kind, int32_t count,
                                        service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(
      gs.lantern_light({s->token, s->zone_id, sub_id, kind, count}, keep_change(sub_id, std::move(done))));
}
// `pets` picks the service call for one of two games that share a reply type. Only one branch of
// the conditional runs, so `done` is moved once. Boards are kept by sub_id alone, whichever game
// they belong to.
Status PrizeDrawsManager::game_start(bool pets, int32_t sub_id, service::Callback<service::GameMoveReply> done) {
  COURT_PRIZE_SEND(pets ? gs.pets_start({s->token, s->zone_id, sub_id}, keep_board(sub_id, std::move(done)))
                        : gs.gift_start({s->token, s->zone_id, sub_id}, keep_board(sub_id, std::move(done))));
}
// The move travels as text; it is not read here, so a caller that wants an early error must read
// it first, as the ask verb does.
Status PrizeDrawsManager::game_move(bool pets, int32_t sub_id, const std::string& move,
                                    service::Callback<service::GameMoveReply> done) {
  COURT_PRIZE_SEND(pets ? gs.pets_move({s->token, s->zone_id, sub_id, move}, keep_board(sub_id, std::move(done)))
                        : gs.gift_move({s->token, s->zone_id, sub_id, move}, keep_board(sub_id, std::move(done))));
}
Status PrizeDrawsManager::game_end(bool pets, int32_t sub_id, service::Callback<service::GameMoveReply> done) {
  COURT_PRIZE_SEND(pets ? gs.pets_end({s->token, s->zone_id, sub_id}, keep_board(sub_id, std::move(done)))
                        : gs.gift_end({s->token, s->zone_id, sub_id}, keep_board(sub_id, std::move(done))));
}
Status PrizeDrawsManager::buy_game(int32_t sub_id, service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(gs.pets_buy_game({s->token, s->zone_id, sub_id}, keep_change(sub_id, std::move(done))));
}
// `table` names the ladder and `row` its row. Both go to the service unchecked, and a refusal
// comes back through `done`.
Status PrizeDrawsManager::claim(int32_t sub_id, const std::string& table, int32_t row,
                                service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(gs.operate_claim({s->token, s->zone_id, sub_id, table, row}, keep_change(sub_id, std::move(done))));
}
Status PrizeDrawsManager::buy(int32_t sub_id, const std::string& table, int32_t goods, int32_t count,
                              service::Callback<service::PrizeChange> done) {
  COURT_PRIZE_SEND(
      gs.operate_buy({s->token, s->zone_id, sub_id, table, goods, count}, keep_change(sub_id, std::move(done))));
}

#undef COURT_PRIZE_SEND

// ---- ask verbs ---------------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

// Prints only the fields that matter to the state's type, then the standings, which are the same
// for all types. An unknown type adds just the standings.
void add_state(common::AskOutcome& o, const service::PrizeState& s) {
  auto field = [&](const char* name, int64_t v) { o.fields.emplace_back(name, std::to_string(v)); };
  switch (s.type) {
    case kNationalTreasure:
    case kOptionalDraw:
    case kPalaceTreasure: {
      field("draws", s.draws);
      std::string picks;
      // Picks are joined as tier:item with commas, for example "1:205,2:310".
      for (const auto& p : s.picks) picks += (picks.empty() ? "" : ",") + std::to_string(p.tier) + ":" + std::to_string(p.item_id);
      // The national pool takes no picks, so the field is left out there; elsewhere an empty list
      // reads "none".
      if (s.type != kNationalTreasure) o.fields.emplace_back("picks", picks.empty() ? "none" : picks);
      field("pool", static_cast<int64_t>(s.pool.size()));
      break;
    }
    case kWish:
      field("wish", s.wish_id);
      field("wishes", s.wishes);
      break;
    case kSmashEgg:
      field("smashed_today", s.smashed_today);
      field("smashed", s.smashed);
      break;
    case kGiftBox:
      field("stamina", s.stamina);
      field("best", s.best);
      field("total", s.total);
      break;
    case kLantern:
      field("points", s.points);
      field("points_spent", s.points_spent);
      break;
    case kPetsMatch:
      field("free", s.free_games);
      field("extra", s.extra_games);
      field("best", s.best);
      field("total", s.total);
      break;
    default: break;
  }
  for (const auto& st : s.standings) {
    // Place 0 stands for not being ranked and is written as a word, so that it is not read as a
    // place.
    o.fields.emplace_back(st.ranking, st.place ? std::to_string(st.place) : std::string("unplaced"));
  }
}

// Writes what the call did first and the state after it last. The fields of a wish or an egg are
// chosen by the type in the returned state, so the verbs need not pass their kind.
common::AskOutcome change_outcome(const service::Answer<service::PrizeChange>& a) {
  common::AskOutcome o;
  // refused() fills the outcome itself; value() may be read only after this test.
  if (refused(a, o)) return o;
  const service::PrizeChange& c = a.value();
  if (!c.wins.empty()) o.fields.emplace_back("won", items_word(c.wins));
  if (c.state.type == kWish) o.fields.emplace_back("granted_wish", c.wish_granted ? "yes" : "no");
  if (c.state.type == kSmashEgg) {
    o.fields.emplace_back("amount", std::to_string(c.amount));
    o.fields.emplace_back("critical", c.critical ? "yes" : "no");
  }
  // Written even when empty, unlike in game_outcome, where both are left out then.
  o.fields.emplace_back("spent", items_word(c.spent));
  o.fields.emplace_back("granted", items_word(c.granted));
  add_state(o, c.state);
  return o;
}

// A board as one word: rows apart by '/', an empty figure-board cell '.'.
std::string board_word(const service::GameBoard& b) {
  std::string out;
  for (size_t i = 0; i < b.cells.size(); ++i) {
    // A slash goes in before each new row but not before the first. The test of side also guards
    // the remainder from a division by 0; without a side the cells come out as one run.
    if (i > 0 && b.side > 0 && i % static_cast<size_t>(b.side) == 0) out += '/';
    const int32_t v = b.cells[i];
    // Ten is written as 'a' to keep it to one character. Cells 1, 0, 10, 2 with side 2 read
    // "1./a2".
    out += v == 0 ? std::string(".") : v == 10 ? std::string("a") : std::to_string(v);
  }
  return out;
}

// One format for both games. `pets` adds the cleared and chains counts and, at the end, the stars,
// and it chooses whether moves or stamina is shown as what is left.
common::AskOutcome game_outcome(bool pets, const service::Answer<service::GameMoveReply>& a) {
  common::AskOutcome o;
  if (refused(a, o)) return o;
  const service::GameMoveReply& r = a.value();
  o.fields.emplace_back("points", std::to_string(r.points));
  // A placed_row of 0 means that nothing was placed, so the field is left out.
  if (r.placed_row) o.fields.emplace_back("placed", std::to_string(r.placed_row) + "," + std::to_string(r.placed_col));
  if (pets) {
    o.fields.emplace_back("cleared", std::to_string(r.cleared));
    o.fields.emplace_back("chains", std::to_string(r.chains));
  }
  if (!r.spent.empty()) o.fields.emplace_back("spent", items_word(r.spent));
  if (!r.granted.empty()) o.fields.emplace_back("granted", items_word(r.granted));
  o.fields.emplace_back("score", std::to_string(r.board.score));
  o.fields.emplace_back(pets ? "moves" : "stamina", std::to_string(pets ? r.board.moves_left : r.board.stamina));
  if (r.board.over) {
    if (pets) o.fields.emplace_back("stars", std::to_string(r.stars));
    o.fields.emplace_back("over", "yes");
  }
  o.fields.emplace_back("board", board_word(r.board));
  return o;
}

// Turns an absent manager into an error the verbs can return, so that they never go on with a null
// pointer.
Result<PrizeDrawsManager*> manager_of(common::FeatureContext& context) {
  auto* m = context.find<PrizeDrawsManager>();
  if (!m) return Error("the prize draws are not running");
  return m;
}

// Finds the running run of `type`, then sends through `send`; a run missing is the
// step's answer (refused not_running), as the service would say.
template <class Send>
Status on_run(PrizeDrawsManager& m, int32_t type, common::AskDone done, Send send) {
  // The lambda holds the manager by reference and `send` by copy, because it runs when the list of
  // runs arrives, after this function has returned.
  return m.run_of(type, common::then_send(done, [&m, send](int32_t sub) { return send(m, sub); }));
}

// A word that is unknown and one that is known but not allowed for the verb get the same error:
// "egg" fails for treasure_draw just as a misspelling does.
Result<int32_t> kind_word(const std::string& word, const std::vector<int32_t>& allowed) {
  auto k = PrizeDrawsManager::kind_of(word);
  if (!k || std::find(allowed.begin(), allowed.end(), *k) == allowed.end()) {
    return Error("'" + word + "' names no sub-activity of this verb");
  }
  return *k;
}

// The result is cut to 32 bits, so `most` must not exceed INT32_MAX; the callers below keep to
// that.
Result<int32_t> number(const std::string& word, const char* what, int64_t least, int64_t most) {
  auto n = common::read_number_word(word, what, least, most);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// The handlers share one pattern: find the manager, check the words, then send through on_run. Bad
// words come back at once as an Error with nothing sent; the service's answer, refusals included,
// reaches `d` later. Callbacks therefore capture their values by copy, as the handler has returned
// by then.
void add_verbs(common::AskVerbs& verbs) {
  const std::vector<int32_t> all = {kNationalTreasure, kOptionalDraw, kPalaceTreasure, kWish,
                                              kSmashEgg,         kGiftBox,      kLantern,        kPetsMatch};
  // Goes to the service instead of reading the kept state, so the answer is current and the
  // manager's copy is renewed along the way.
  verbs.add("draw_state", "KIND", [all](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
    auto m = manager_of(c);
    if (!m.ok()) return m.error();
    if (a.size() != 1) return Error("takes the sub-activity's kind");
    auto k = kind_word(a[0], all);
    if (!k.ok()) return k.error();
    return on_run(**m, *k, d, [d](PrizeDrawsManager& pm, int32_t sub) {
      return pm.refresh(sub, [d](const service::Answer<service::PrizeState>& s) {
        common::AskOutcome o;
        if (!refused(s, o)) add_state(o, s.value());
        d(o);
      });
    });
  });
  verbs.add("treasure_pick", "optional|palace TIER:ITEM ...",
            [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
              auto m = manager_of(c);
              if (!m.ok()) return m.error();
              if (a.size() < 2) return Error("takes optional or palace and the picks TIER:ITEM");
              auto k = kind_word(a[0], {kOptionalDraw, kPalaceTreasure});
              if (!k.ok()) return k.error();
              std::vector<service::PrizePick> picks;
              for (size_t i = 1; i < a.size(); ++i) {
                const size_t colon = a[i].find(':');
                if (colon == std::string::npos) return Error("a pick is TIER:ITEM, not '" + a[i] + "'");
                auto tier = number(a[i].substr(0, colon), "the tier", 1, 99);
                // If the tier is bad the item is not read and takes over the tier's error, so the
                // one test below covers both and names the first mistake.
                auto item = tier.ok() ? number(a[i].substr(colon + 1), "the item", 1, INT32_MAX) : tier;
                if (!item.ok()) return item.error();
                picks.push_back({*tier, *item});
              }
              // Nothing is sent until all picks have been read, so one bad word leaves the earlier
              // picks unsent too.
              return on_run(**m, *k, d, [d, picks](PrizeDrawsManager& pm, int32_t sub) {
                return pm.pick(sub, picks, [d](const service::Answer<service::PrizeState>& s) {
                  common::AskOutcome o;
                  if (!refused(s, o)) add_state(o, s.value());
                  d(o);
                });
              });
            });
  verbs.add("treasure_draw", "national|palace 1|10",
            [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
              auto m = manager_of(c);
              if (!m.ok()) return m.error();
              // The count is compared as text and only these two spellings pass; "01" is refused.
              if (a.size() != 2 || (a[1] != "1" && a[1] != "10")) return Error("takes national or palace, and 1 or 10");
              auto k = kind_word(a[0], {kNationalTreasure, kPalaceTreasure});
              if (!k.ok()) return k.error();
              const int32_t kind = a[1] == "1" ? kOneDraw : kTenDraws;
              return on_run(**m, *k, d, [d, kind](PrizeDrawsManager& pm, int32_t sub) {
                return pm.draw(sub, kind, [d](const auto& r) { d(change_outcome(r)); });
              });
            });
  // Verbs of one kind each: the running run of that kind.
  struct Plain {
    const char* name;
    int32_t type;
    // A pointer to the manager's method lets verbs that take no words share one handler. A method
    // fits only with this exact signature, which is why wish_choose and egg_smash, each with an
    // id, stand apart.
    Status (PrizeDrawsManager::*send)(int32_t, service::Callback<service::PrizeChange>);
  };
  for (const Plain& p : {Plain{"optional_draw", kOptionalDraw, &PrizeDrawsManager::optional_draw},
                         Plain{"wish", kWish, &PrizeDrawsManager::wish},
                         Plain{"pets_buy_game", kPetsMatch, &PrizeDrawsManager::buy_game}}) {
    // `p` is captured by copy because the list it comes from is gone when the verb is used.
    verbs.add(p.name, "", [p](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
      auto m = manager_of(c);
      if (!m.ok()) return m.error();
      if (!a.empty()) return Error("takes no words");
      return on_run(**m, p.type, d, [d, p](PrizeDrawsManager& pm, int32_t sub) {
        return (pm.*p.send)(sub, [d](const auto& r) { d(change_outcome(r)); });
      });
    });
  }
  verbs.add("wish_choose", "WISH_ID", [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
    auto m = manager_of(c);
    if (!m.ok()) return m.error();
    if (a.size() != 1) return Error("takes the wished prize's id");
    auto id = number(a[0], "the wish id", 1, INT32_MAX);
    if (!id.ok()) return id.error();
    // The init capture stores the plain number under the name of the Result it was read from, and
    // that Result is known to be good at this point.
    return on_run(**m, kWish, d, [d, id = *id](PrizeDrawsManager& pm, int32_t sub) {
      return pm.wish_choose(sub, id, [d](const service::Answer<service::PrizeState>& s) {
        common::AskOutcome o;
        if (!refused(s, o)) add_state(o, s.value());
        d(o);
      });
    });
  });
  verbs.add("egg_smash", "EGG", [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
    auto m = manager_of(c);
    if (!m.ok()) return m.error();
    if (a.size() != 1) return Error("takes the egg's id");
    auto egg = number(a[0], "the egg", 1, INT32_MAX);
    if (!egg.ok()) return egg.error();
    // Only the egg's form is checked here; whether the id exists and smashes are left is for the
    // service to answer.
    return on_run(**m, kSmashEgg, d, [d, egg = *egg](PrizeDrawsManager& pm, int32_t sub) {
      return pm.egg_smash(sub, egg, [d](const auto& r) { d(change_outcome(r)); });
    });
  });
  verbs.add("lantern_light", "KIND [COUNT]",
            [](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
              auto m = manager_of(c);
              if (!m.ok()) return m.error();
              if (a.empty() || a.size() > 2) return Error("takes the lantern's kind and, optionally, how many");
              auto kind = number(a[0], "the lantern kind", 1, 99);
              // The count is 1 unless a second word gives it. A bad kind is carried over as the
              // error, so its message comes before one about the count.
              auto count = kind.ok() ? (a.size() == 2 ? number(a[1], "the count", 1, 9999) : Result<int32_t>(1)) : kind;
              if (!count.ok()) return count.error();
              return on_run(**m, kLantern, d, [d, kind = *kind, count = *count](PrizeDrawsManager& pm, int32_t sub) {
                return pm.lantern_light(sub, kind, count, [d](const auto& r) { d(change_outcome(r)); });
              });
            });
  // Registers the same three verbs for both games: gift_start, gift_move and gift_end, then the
  // pets_ ones. `pets` is captured by copy and selects the run's type, the board side and the
  // output format.
  for (const bool pets : {false, true}) {
    const std::string game = pets ? "pets" : "gift";
    const int32_t type = pets ? kPetsMatch : kGiftBox;
    verbs.add(game + "_start", "", [pets, type](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
      auto m = manager_of(c);
      if (!m.ok()) return m.error();
      if (!a.empty()) return Error("takes no words");
      return on_run(**m, type, d, [d, pets](PrizeDrawsManager& pm, int32_t sub) {
        return pm.game_start(pets, sub, [d, pets](const auto& r) { d(game_outcome(pets, r)); });
      });
    });
    verbs.add(game + "_move", "MOVE ...", [pets, type](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
      auto m = manager_of(c);
      if (!m.ok()) return m.error();
      std::string line;
      // The words are joined again with single spaces, so a move may be typed as several words.
      for (const std::string& w : a) line += (line.empty() ? "" : " ") + w;
      // Read only to reject a malformed move early, with the side of the game in question. The
      // result is not used further: the text itself is sent, and whether the move is possible on
      // the board is left to the service.
      auto move = read_game_move(line, pets ? kPetsSide : kGiftSide);
      if (!move.ok()) return Error("not a move: " + move.error().message);
      return on_run(**m, type, d, [d, pets, line](PrizeDrawsManager& pm, int32_t sub) {
        return pm.game_move(pets, sub, line, [d, pets](const auto& r) { d(game_outcome(pets, r)); });
      });
    });
    // The answer comes through keep_board, so when the reply's board is over the kept one is
    // dropped and the outcome shows "over".
    verbs.add(game + "_end", "", [pets, type](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
      auto m = manager_of(c);
      if (!m.ok()) return m.error();
      if (!a.empty()) return Error("takes no words");
      return on_run(**m, type, d, [d, pets](PrizeDrawsManager& pm, int32_t sub) {
        return pm.game_end(pets, sub, [d, pets](const auto& r) { d(game_outcome(pets, r)); });
      });
    });
  }
  verbs.add("operate_claim", "KIND TABLE ROW",
            [all](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
              auto m = manager_of(c);
              if (!m.ok()) return m.error();
              if (a.size() != 3) return Error("takes the kind, the ladder's table and its row");
              auto k = kind_word(a[0], all);
              // Rows count from 0 here, unlike the ids above, which start at 1. A bad kind is
              // passed on as the error and the row is not read.
              auto row = k.ok() ? number(a[2], "the row", 0, INT32_MAX) : k;
              if (!row.ok()) return row.error();
              return on_run(**m, *k, d, [d, table = a[1], row = *row](PrizeDrawsManager& pm, int32_t sub) {
                return pm.claim(sub, table, row, [d](const auto& r) { d(change_outcome(r)); });
              });
            });
  verbs.add("operate_buy", "KIND TABLE GOODS [COUNT]",
            [all](common::FeatureContext& c, const std::vector<std::string>& a, common::AskDone d) -> Status {
              auto m = manager_of(c);
              if (!m.ok()) return m.error();
              if (a.size() < 3 || a.size() > 4) return Error("takes the kind, the shop's table, the goods and a count");
              auto k = kind_word(a[0], all);
              auto goods = k.ok() ? number(a[2], "the goods", 0, INT32_MAX) : k;
              // The errors run in a chain from kind to goods to count, so the first bad word is
              // the one reported. Without a fourth word the count is 1.
              auto count = goods.ok() ? (a.size() == 4 ? number(a[3], "the count", 1, 9999) : Result<int32_t>(1)) : goods;
              if (!count.ok()) return count.error();
              return on_run(**m, *k, d,
                            [d, table = a[1], goods = *goods, count = *count](PrizeDrawsManager& pm, int32_t sub) {
                              return pm.buy(sub, table, goods, count, [d](const auto& r) { d(change_outcome(r)); });
                            });
            });
}

}  // namespace

// The only way in from outside to the verbs, whose helpers have internal linkage in the unnamed
// namespace.
void register_prize_ask_verbs(common::AskVerbs& verbs) { add_verbs(verbs); }

}  // namespace court::modules::prize_draws
