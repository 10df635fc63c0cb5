// The other festival games' requests: cattle found, gold converted, Christmas gifts,
// charms, the collection, drinks, the eyesight game, and the lovers' fund with its
// targets and exchange shop (answered for `operate_claim` / `operate_buy` of its
// tables). Every decision is modules/festival_games' rules; every draw comes from the
// service's one source; a price and its goods move in one transaction. The eyesight
// game's token is drawn from the secure source and kept only as its hash.
#include <sodium.h>

#include <algorithm>
#include <set>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/answer_parts.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"
#include "localservice/small_games_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/festival_games/small_games_cfg.h"

namespace court::localservice {

namespace fg = modules::festival_games;
using service::Answer;
using service::Reason;

// Answers each request by building a short-lived SmallGamesDesk over the service, which reads the
// role's state, asks a rule function for a verdict and stores the outcome. A handler goes through
// call() for the role, the tables and the running run, turns a refusal into a Reason, and writes
// only after the rule has agreed. The parsed tables here are loaded once and shared through the
// service. Claims, keyed by role, run, kind, row and day, carry state between requests: drink_make
// leaves the claims drink_claim counts, and fund_buy leaves the one that makes a holder for
// fund_claim. Likewise eyesight_start must store a game before eyesight_result can score it.
struct SmallGamesRules {
  fg::SmallGamesCfg cfg;
};

namespace {

// The one group the collection plays with. Rows of other groups are skipped when the filled slots
// are read, and the same number goes to both rule calls, so all three must agree.
constexpr int32_t kCollectGroup = 1;
// Counted before hex encoding: 16 bytes become a token of 32 characters.
constexpr size_t kTokenBytes = 16;
// Serves twice: as the table name small_games_claim matches, and as the kind under which claimed
// targets are stored. A changed value would no longer find the claims already in the file.
constexpr const char* kFundTargets = "festival_act_couple_progress_award";
constexpr const char* kFundShop = "festival_act_couple_exchange_shop";

// Translates the rules' refusals into the service's reasons by name, so the two enums may be
// numbered differently. A new refusal needs its own case here, or it reaches the caller as
// bad_request.
Reason reason_of(fg::SmallRefusal r) {
  switch (r) {
    case fg::SmallRefusal::unknown_id: return Reason::unknown_id;
    case fg::SmallRefusal::already_claimed: return Reason::already_claimed;
    case fg::SmallRefusal::short_of_goods: return Reason::short_of_goods;
    case fg::SmallRefusal::not_reached: return Reason::not_reached;
    case fg::SmallRefusal::at_cap: return Reason::at_cap;
    case fg::SmallRefusal::not_owned: return Reason::not_owned;
    case fg::SmallRefusal::bad_request: return Reason::bad_request;
    case fg::SmallRefusal::bad_token: return Reason::bad_token;
  }
  return Reason::bad_request;
}

// Writes two lowercase digits per byte, high half first, so n bytes give 2n characters: 0x2f
// becomes "2f" and 0x05 keeps its leading zero as "05".
std::string hex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// The stored key of a token: its BLAKE2b hash, so that the file never holds a token
// that would still play.
std::string token_hash(const std::string& token) {
  unsigned char out[crypto_generichash_BYTES];
  // The null key of length 0 makes this an unkeyed hash, so equal tokens give equal results.
  // eyesight_result depends on that to find the row eyesight_start stored.
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  return hex(out, sizeof out);
}

// Both conversions go by number, so the two enums must give each place the same value. Reordering
// only one of them would still compile and would swap places in the rounds sent out and the
// guesses read back.
service::EyesightPlace place_of(fg::EyePlace p) { return static_cast<service::EyesightPlace>(static_cast<int>(p)); }
fg::EyePlace eye_place(service::EyesightPlace p) { return static_cast<fg::EyePlace>(static_cast<int>(p)); }

}  // namespace

// The section's handlers, over the service's store, sources and clock.
class SmallGamesDesk {
 public:
  // Keeps a reference only, so a desk must not outlive its service. The requests below build one
  // per call as a temporary.
  explicit SmallGamesDesk(LocalGameService& s) : s_(s) {}

  // Loads the tables on first use and hands out a pointer the service owns. Null means the load
  // failed, which the callers answer with service_fault.
  const SmallGamesRules* rules() {
    if (!s_.small_games_tried_) {
      // Set before the load, so a failed load is not tried again by later requests; they find the
      // null pointer at once.
      s_.small_games_tried_ = true;
      common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                               Region::zh_cn);
      auto cfg = fg::SmallGamesCfg::load(data);
      if (cfg.ok()) {
        auto r = std::make_shared<SmallGamesRules>();
        r->cfg = std::move(*cfg);
        s_.small_games_ = std::move(r);
      }
    }
    return s_.small_games_.get();
  }

  // What every request starts from: the role, the tables read and the run `sub_id`
  // of the game's type holding now.
  struct Call {
    service::RoleInfo role;
    service::OperateRun run;
    // Points into the rules held by the service and is not a copy, so a Call is for use within one
    // request.
    const fg::SmallGamesCfg* cfg = nullptr;
  };
  // Checks in a fixed order, role first, then tables, then run, and returns the first failure.
  // Handlers therefore touch no claims or goods until the session and the run have been accepted.
  Answer<Call> call(const std::string& session, int64_t zone_id, int32_t sub_id, int32_t type) {
    auto role = s_.operate_role(session, zone_id);
    if (!role.ok()) return role.reason();
    const SmallGamesRules* r = rules();
    if (!r) return Reason::service_fault;
    auto run = OperateStore(db()).run(sub_id);
    if (!run.ok()) return Reason::service_fault;
    const int64_t now = now_s();
    // The run holds from start up to but not including end: with start 100 and end 200, second 100
    // and second 199 pass and second 200 is refused. The type test keeps the sub_id of one game
    // from being used in another game's request.
    if (!*run || (*run)->start > now || (*run)->end <= now || (*run)->type != type) return Reason::not_running;
    return Call{role.value(), **run, &r->cfg};
  }

  // ---- Cattle, conversion, gifts ------------------------------------------------------

  Answer<service::SmallGameChange> cattle_find(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCattleTreasure);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    // The day is part of the claim's key, so the same id can be found again on another day. It is
    // read once, so the lookups and the write below use one date even if midnight passes between
    // them.
    const std::string day = s_.today();
    std::set<int32_t> found;
    for (const fg::CattleRow& row : k.cfg->cattle) {
      auto was = claimed(k, "cattle", row.monster_id, day);
      if (!was) return Reason::service_fault;
      if (*was) found.insert(row.monster_id);
    }
    // The rule gets everything found today, not just the requested id, and decides from it whether
    // this find counts.
    const fg::CattleFind find = fg::cattle_find(k.cfg->cattle, req.id, found);
    if (find.refused) return reason_of(*find.refused);
    service::SmallGameChange change;
    change.granted = credits(find.reward);
    // `found` was read before this find, hence the extra one: with 2 found earlier today the
    // answer says 3.
    change.count = static_cast<int64_t>(found.size()) + 1;
    if (!claim_and_trade(k, "cattle", req.id, day, change)) return Reason::service_fault;
    return change;
  }

  // One claim, row 0 with an empty day, stands for the whole run, so a conversion made on one day
  // still counts as made on the next. The rule gets that flag and the role's VIP level.
  Answer<service::SmallGameChange> gold_convert(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kConvertGold);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    auto was = claimed(k, "convert_gold", 0);
    if (!was) return Reason::service_fault;
    const fg::ConvertGrant grant = fg::convert_gold(k.cfg->change_gold, k.role.vip_level, *was);
    if (grant.refused) return reason_of(*grant.refused);
    service::SmallGameChange change;
    change.granted = {{fg::kGoldItem, grant.gold}};
    if (!claim_and_trade(k, "convert_gold", 0, "", change)) return Reason::service_fault;
    return change;
  }

  // Works like gold_convert, with a single claim per run under its own kind, but the rule may
  // return several gifts, which are all credited along with the claim.
  Answer<service::SmallGameChange> christmas_claim(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kChristmasGifts);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    auto was = claimed(k, "christmas", 0);
    if (!was) return Reason::service_fault;
    const fg::ChristmasGrant grant = fg::christmas_claim(k.cfg->christmas, k.role.vip_level, *was);
    if (grant.refused) return reason_of(*grant.refused);
    service::SmallGameChange change;
    change.granted = credits(grant.gifts);
    if (!claim_and_trade(k, "christmas", 0, "", change)) return Reason::service_fault;
    return change;
  }

  // ---- Charms and the collection ---------------------------------------------------------

  Answer<service::SmallGameChange> charm_use(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCharms);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    auto goods = WardrobeStore(db()).goods(k.role.id);
    // The count is read only if the goods were; otherwise the goods' error is passed on, so the
    // one test below covers both reads and `*goods` can be used after it.
    auto successes = goods.ok() ? SmallGamesStore(db()).count(k.role.id, k.run.sub_id, "charm_successes")
                                : Result<int64_t>(goods.error());
    if (!successes.ok()) return Reason::service_fault;
    // The draw happens here, before the transaction opens, so the writes below only record a
    // result already decided. The rule is told how many of the charm and how much gold the role
    // holds.
    const fg::CharmUse use =
        fg::charm_use(k.cfg->charms, req.id, held(*goods, req.id), held(*goods, fg::kGoldItem), *s_.random_);
    if (use.refused) return reason_of(*use.refused);
    service::SmallGameChange change;
    change.spent = credits(use.spend);
    change.success = use.success;
    change.effect = use.effect;
    // `successes` was read before this use. With 4 earlier successes, a success answers 5 and a
    // failure answers 4.
    change.count = *successes + (use.success ? 1 : 0);
    SmallGamesStore ss(db());
    SqlTransaction tx(db());
    // A charm that fails is not a refusal: its cost is still spent and charm_uses still grows,
    // while charm_successes grows only on success. The chain stops at the first failing step, so
    // commit is not reached unless every write before it went through.
    if (!tx.started().ok() || !trade(k.role.id, change) || !ss.add_count(k.role.id, k.run.sub_id, "charm_uses", 1).ok() ||
        (use.success && !ss.add_count(k.role.id, k.run.sub_id, "charm_successes", 1).ok()) || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return change;
  }

  // Fills one slot of the collection with an item the role holds. Slots are claims of kind
  // "collect" with no day, so they stay filled for the whole run.
  Answer<service::SmallGameChange> collect_put(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kCollection);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    std::set<int32_t> filled;
    for (const fg::CollectRow& row : k.cfg->collect) {
      if (row.base_id_group != kCollectGroup) continue;
      auto was = claimed(k, "collect", row.base_id);
      if (!was) return Reason::service_fault;
      if (*was) filled.insert(row.base_id);
    }
    const fg::CollectRow* slot = fg::collect_slot(k.cfg->collect, kCollectGroup, req.id);
    auto goods = WardrobeStore(db()).goods(k.role.id);
    if (!goods.ok()) return Reason::service_fault;
    // An id without a slot leaves `slot` null. The held amount is then given as 0 instead of
    // reading through the pointer, and the rule is left to refuse.
    const fg::CollectPut put =
        fg::collect_put(k.cfg->collect, kCollectGroup, req.id, filled, slot ? held(*goods, slot->item_id) : 0);
    if (put.refused) return reason_of(*put.refused);
    service::SmallGameChange change;
    change.spent = credits(put.spend);
    // In this request `success` reports that the group is now full, not that the put worked; a put
    // that did not work has already returned a reason.
    change.success = put.group_full;
    change.count = static_cast<int64_t>(filled.size()) + 1;
    if (!claim_and_trade(k, "collect", req.id, "", change)) return Reason::service_fault;
    return change;
  }

  // ---- Drinks ------------------------------------------------------------------------------

  Answer<service::SmallGameChange> drink_make(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kDrinks);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    auto made = drinks_made(k);
    if (!made) return Reason::service_fault;
    const fg::DrinkMake make = fg::drink_make(k.cfg->drink_make, req.id, *s_.random_);
    if (make.refused) return reason_of(*make.refused);
    service::SmallGameChange change;
    change.drink = make.drink;
    // insert must run before size() is read. It tells whether the drink is new: with {1, 2} made,
    // drawing 2 leaves the count at 2, while drawing 3 raises it to 3.
    const bool first = made->insert(make.drink).second;
    change.count = static_cast<int64_t>(made->size());
    SqlTransaction tx(db());
    // Only the first make of a drink adds a claim, since claims record which drinks are known. The
    // drinks_made counter grows on every make, repeats included.
    if (!tx.started().ok() || (first && !OperateStore(db()).add_claim(k.role.id, k.run.sub_id, "drink", make.drink, "").ok()) ||
        !SmallGamesStore(db()).add_count(k.role.id, k.run.sub_id, "drinks_made", 1).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return change;
  }

  Answer<service::SmallGameChange> drink_claim(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kDrinks);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    auto made = drinks_made(k);
    // A failed read of the drinks leaves `was` empty too, so the single test below also guarantees
    // that `made` holds a value.
    auto was = made ? claimed(k, "drink_reward", req.id) : std::nullopt;
    if (!was) return Reason::service_fault;
    const fg::DrinkClaim claim = fg::drink_claim(k.cfg->drink_reward, req.id, *made, *was);
    if (claim.refused) return reason_of(*claim.refused);
    service::SmallGameChange change;
    change.granted = credits(claim.reward);
    // Counts the different drinks made in the run, as drink_make does, not the total number of
    // makes.
    change.count = static_cast<int64_t>(made->size());
    if (!claim_and_trade(k, "drink_reward", req.id, "", change)) return Reason::service_fault;
    return change;
  }

  // ---- The eyesight game -------------------------------------------------------------------

  Answer<service::EyesightGame> eyesight_start(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kEyesight);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const fg::EyesightRow* level = fg::eyesight_level(k.cfg->eyesight, req.id);
    if (!level) return Reason::unknown_id;
    // The rounds come from the service's shared source, the token from the secure one. Drawing the
    // rounds from the shared source keeps them repeatable wherever that source is.
    const std::vector<fg::EyePlace> rounds = fg::draw_rounds(*level, *s_.random_);
    const std::string raw = SecureRandom().bytes(kTokenBytes);
    service::EyesightGame game;
    game.token = hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    game.level = level->eyesight_lev;
    game.left = level->left, game.mid = level->mid, game.right = level->right, game.speed = level->speed;
    game.time = level->time;
    for (fg::EyePlace p : rounds) game.rounds.push_back(place_of(p));
    const int64_t now = now_s();
    // Tells the player the deadline: a start at 1000 with a time of 30 gives 1030 plus the grace.
    // The verdict does not read this value; it is worked out again from the stored start.
    game.expires_at = now + level->time + fg::kEyesightGrace;
    // Filled by position, so the values must follow the field order of StoredEyesight. The start
    // is the same `now` as the deadline's, and the final false marks the game as not yet spent.
    StoredEyesight stored{k.role.id, k.run.sub_id, level->eyesight_lev, fg::places_text(rounds), now, false};
    SqlTransaction tx(db());
    if (!tx.started().ok() || !SmallGamesStore(db()).start_eyesight(token_hash(game.token), stored).ok() ||
        !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return game;
  }

  // The request names no run, so the order differs from the other handlers: the role is resolved,
  // the game is found by its token, and only then can call() check the run stored with it.
  Answer<service::EyesightVerdict> eyesight_result(const service::EyesightResultRequest& req) {
    auto role = s_.operate_role(req.session, req.zone_id);
    if (!role.ok()) return role.reason();
    const SmallGamesRules* r = rules();
    if (!r) return Reason::service_fault;
    SmallGamesStore ss(db());
    const std::string key = token_hash(req.token);
    auto game = ss.eyesight(key);
    if (!game.ok()) return Reason::service_fault;
    // Another role's token is as unknown to this one as a made-up one.
    if (!*game || (*game)->role_id != role.value().id || (*game)->spent) return Reason::bad_token;
    const StoredEyesight& g = **game;
    // The run must still hold when the result arrives, so a game started just before the run's end
    // can be refused as not_running although its own time is not up.
    auto c = call(req.session, req.zone_id, g.sub_id, fg::kEyesight);
    if (!c.ok()) return c.reason();
    const fg::EyesightRow* level = fg::eyesight_level(r->cfg.eyesight, g.level);
    auto drawn = fg::read_places(g.rounds);
    // The level and the rounds come from stored data, not from the request, so a level gone from
    // the tables or unreadable rounds count as a fault of the service.
    if (!level || !drawn.ok()) return Reason::service_fault;
    if (!fg::eyesight_in_time(*level, g.started_at, now_s())) return Reason::bad_token;
    std::vector<fg::EyePlace> guesses;
    for (service::EyesightPlace p : req.guesses) guesses.push_back(eye_place(p));
    const fg::EyesightScore score = fg::eyesight_score(*level, *drawn, guesses);
    // A late or refused result returns before any write, so the token is not marked spent on these
    // paths.
    if (score.refused) return reason_of(*score.refused);
    auto total = ss.count(role.value().id, g.sub_id, "eyesight_points");
    if (!total.ok()) return Reason::service_fault;
    SqlTransaction tx(db());
    // Spending the token and adding the points belong together: split apart, a failure between
    // them could lose the points or leave a scored token open to a second scoring.
    if (!tx.started().ok() || !ss.spend_eyesight(key).ok() ||
        !ss.add_count(role.value().id, g.sub_id, "eyesight_points", score.points).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    // The total was read before the points were added, so they are added here: 10 stored and 3 won
    // answer 13.
    return service::EyesightVerdict{score.won, score.points, *total + score.points};
  }

  // ---- The lovers' fund --------------------------------------------------------------------

  Answer<service::FundState> fund_state(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kLoversFund);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    service::FundState out;
    auto holder = claimed(k, "fund", 0);
    // The top-ups are read only if the holder flag was, so an empty `topped` stands for either
    // failure and `*holder` can be used after the test.
    auto topped = holder ? topped_up(k) : std::nullopt;
    if (!topped) return Reason::service_fault;
    out.holder = *holder;
    out.topped_up = *topped;
    out.fund_cost = k.cfg->couple_misc.fund_cost;
    out.charge = k.cfg->couple_misc.charge;
    for (const fg::FundTarget& t : k.cfg->fund_targets) {
      auto was = claimed(k, kFundTargets, t.target);
      if (!was) return Reason::service_fault;
      if (*was) out.targets_claimed.push_back(t.target);
    }
    OperateStore os(db());
    for (const fg::FundGoods& g : k.cfg->fund_shop) {
      auto bought = os.purchases(k.role.id, k.run.sub_id, g.id);
      if (!bought.ok()) return Reason::service_fault;
      // Each entry pairs what the role has bought in this run with the row's limit, in the order
      // of the shop table.
      out.goods.push_back({g.id, *bought, g.lim_num});
    }
    return out;
  }

  Answer<service::SmallGameChange> fund_buy(const service::SmallGameRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kLoversFund);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    auto bought = claimed(k, "fund", 0);
    auto topped = bought ? topped_up(k) : std::nullopt;
    auto goods = WardrobeStore(db()).goods(k.role.id);
    if (!topped || !goods.ok()) return Reason::service_fault;
    const fg::FundBuy buy = fg::fund_buy(k.cfg->couple_misc, *topped, held(*goods, fg::kGoldItem), *bought);
    if (buy.refused) return reason_of(*buy.refused);
    service::SmallGameChange change;
    change.spent = credits(buy.spend);
    // This claim, kind "fund" with row 0, is what makes the role a holder; fund_state and
    // fund_claim look it up by the same key.
    if (!claim_and_trade(k, "fund", 0, "", change)) return Reason::service_fault;
    return change;
  }

  // A target of the fund by its `target`, for a holder only.
  Answer<service::PrizeChange> fund_claim(const service::PrizeClaimRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kLoversFund);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const auto& targets = k.cfg->fund_targets;
    auto at = std::find_if(targets.begin(), targets.end(), [&](const fg::FundTarget& t) { return t.target == req.row; });
    if (at == targets.end()) return Reason::unknown_id;
    auto holder = claimed(k, "fund", 0);
    // Each read runs only if the one before it succeeded, so testing `topped` alone is enough
    // before all three are dereferenced.
    auto was = holder ? claimed(k, kFundTargets, req.row) : std::nullopt;
    auto topped = was ? topped_up(k) : std::nullopt;
    if (!topped) return Reason::service_fault;
    const fg::FundClaim claim =
        fg::fund_target_claim(targets, static_cast<size_t>(at - targets.begin()) + 1, *topped, *holder, *was);
    if (claim.refused) return reason_of(*claim.refused);
    service::SmallGameChange change;
    change.granted = credits(claim.reward);
    // Stored under the target value, not the position, which is the key fund_state reads;
    // reordering the table leaves old claims with their targets.
    if (!claim_and_trade(k, kFundTargets, req.row, "", change)) return Reason::service_fault;
    service::PrizeChange out;
    out.granted = std::move(change.granted);
    return out;
  }

  Answer<service::PrizeChange> fund_exchange(const service::PrizeBuyRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, fg::kLoversFund);
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    // Checked before anything is read, because the count also sets the number of inserts in the
    // loop below; 0, negative numbers and 10000 are refused.
    if (req.count < 1 || req.count > 9999) return Reason::bad_request;
    OperateStore os(db());
    auto bought = os.purchases(k.role.id, k.run.sub_id, req.goods);
    auto goods = bought.ok() ? WardrobeStore(db()).goods(k.role.id) : Result<std::map<int, int64_t>>(bought.error());
    if (!goods.ok()) return Reason::service_fault;
    const fg::FundExchange ex =
        fg::fund_exchange(k.cfg->fund_shop, req.goods, req.count, *bought, held(*goods, fg::kFundToken));
    if (ex.refused) return reason_of(*ex.refused);
    service::SmallGameChange change;
    change.spent = credits(ex.spend);
    change.granted = credits(ex.reward);
    // Opens its own transaction instead of using claim_and_trade, because an exchange may be
    // repeated: it is recorded as purchases, which are counted, and not as a claim.
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(k.role.id, change)) return Reason::service_fault;
    // Records one purchase per unit, so a count of 3 makes three calls. A failure partway returns
    // before the commit.
    for (int32_t i = 0; i < req.count; ++i) {
      if (!os.add_purchase(k.role.id, k.run.sub_id, req.goods).ok()) return Reason::service_fault;
    }
    if (!tx.commit().ok()) return Reason::service_fault;
    service::PrizeChange out;
    out.spent = std::move(change.spent);
    out.granted = std::move(change.granted);
    return out;
  }

 private:
  platform::SqliteDb& db() { return *s_.store_->db(); }
  int64_t now_s() { return s_.scheduler_.clock().unix_seconds(); }

  // An item missing from the map counts as 0, so the rules need not tell it from an empty stock.
  static int64_t held(const std::map<int, int64_t>& goods, int32_t item) {
    auto it = goods.find(item);
    return it == goods.end() ? 0 : it->second;
  }

  // Whether the role claimed `row` of `kind` in the run (on `day`, "" for the run);
  // none when the store fails.
  std::optional<bool> claimed(const Call& k, const std::string& kind, int64_t row, const std::string& day = "") {
    // Callers must test the optional before its value: `!was` means the read failed, `!*was` means
    // the row is unclaimed. Mixing them up would treat a store failure as a claim state.
    auto v = OperateStore(db()).claimed(k.role.id, k.run.sub_id, kind, row, day);
    if (!v.ok()) return std::nullopt;
    return *v;
  }

  // Builds the set by asking for each row of the drinks table, so a claim whose drink is not in
  // that table is not counted. A single failed read gives none rather than a partial set.
  std::optional<std::set<int32_t>> drinks_made(const Call& k) {
    std::set<int32_t> made;
    for (const fg::DrinkRow& d : k.cfg->drinks) {
      auto was = claimed(k, "drink", d.id);
      if (!was) return std::nullopt;
      if (*was) made.insert(d.id);
    }
    return made;
  }

  // The `gold` the role topped up within the run.
  std::optional<int64_t> topped_up(const Call& k) {
    auto topups = OperateStore(db()).topups(k.run.start, k.run.end);
    if (!topups.ok()) return std::nullopt;
    for (const auto& t : *topups) {
      // The list covers the roles with top-ups in the run. A role not in it gets 0, which is a
      // valid amount and differs from the empty result of a failed read.
      if (t.role_id == k.role.id) return t.value;
    }
    return int64_t{0};
  }

  // Takes what a change spends and credits what it grants, in the caller's transaction.
  bool trade(int64_t role_id, const service::SmallGameChange& change) {
    // Spending comes first, and a failure there skips the credit. No transaction is opened here,
    // so a caller without one could keep the spending when the credit fails.
    return WardrobeStore(db()).spend(role_id, change.spent).ok() &&
           ActivityStore(db()).credit(role_id, change.granted).ok();
  }

  // Records the claim and moves the change's goods, in one transaction.
  bool claim_and_trade(const Call& k, const std::string& kind, int64_t row, const std::string& day,
                       const service::SmallGameChange& change) {
    SqlTransaction tx(db());
    // Checks no rule itself; callers must already have an agreed verdict. The commit is last in
    // the chain, so a failed claim or trade never reaches it and the result is false.
    return tx.started().ok() && OperateStore(db()).add_claim(k.role.id, k.run.sub_id, kind, row, day).ok() &&
           trade(k.role.id, change) && tx.commit().ok();
  }

  LocalGameService& s_;
};

// ---- The requests ------------------------------------------------------------------------------

void LocalGameService::cattle_find(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  // The desk lives only for this statement, and its handler has returned a finished answer before
  // `answer` passes it to the callback. The requests below follow the same pattern.
  answer(SmallGamesDesk(*this).cattle_find(r), std::move(done));
}
void LocalGameService::gold_convert(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).gold_convert(r), std::move(done));
}
void LocalGameService::christmas_claim(const service::SmallGameRequest& r,
                                       service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).christmas_claim(r), std::move(done));
}
void LocalGameService::charm_use(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).charm_use(r), std::move(done));
}
void LocalGameService::collect_put(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).collect_put(r), std::move(done));
}
void LocalGameService::drink_make(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).drink_make(r), std::move(done));
}
void LocalGameService::drink_claim(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).drink_claim(r), std::move(done));
}
void LocalGameService::eyesight_start(const service::SmallGameRequest& r, service::Callback<service::EyesightGame> done) {
  answer(SmallGamesDesk(*this).eyesight_start(r), std::move(done));
}
void LocalGameService::eyesight_result(const service::EyesightResultRequest& r,
                                       service::Callback<service::EyesightVerdict> done) {
  answer(SmallGamesDesk(*this).eyesight_result(r), std::move(done));
}
void LocalGameService::fund_state(const service::SmallGameRequest& r, service::Callback<service::FundState> done) {
  answer(SmallGamesDesk(*this).fund_state(r), std::move(done));
}
void LocalGameService::fund_buy(const service::SmallGameRequest& r, service::Callback<service::SmallGameChange> done) {
  answer(SmallGamesDesk(*this).fund_buy(r), std::move(done));
}

// An empty result means the table is not one of this section's, so the caller can look elsewhere.
// A refusal is different: it comes back as a filled optional holding a reason.
std::optional<service::Answer<service::PrizeChange>> LocalGameService::small_games_claim(
    const service::PrizeClaimRequest& request) {
  if (request.table != kFundTargets) return std::nullopt;
  return SmallGamesDesk(*this).fund_claim(request);
}

// Follows the same convention as small_games_claim, but for the exchange shop's table: empty for a
// foreign table, otherwise the answer or its reason.
std::optional<service::Answer<service::PrizeChange>> LocalGameService::small_games_buy(
    const service::PrizeBuyRequest& request) {
  if (request.table != kFundShop) return std::nullopt;
  return SmallGamesDesk(*this).fund_exchange(request);
}

}  // namespace court::localservice
