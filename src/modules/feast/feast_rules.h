// The feast's rules as plain functions over its records: kinds and their reward sets,
// who may hold and join, the guests' actions and their limits, the games of
// rock-paper-scissors, the quiz, messages, atmosphere, flowers, gift money, prizes,
// sugar boxes, the ladder, the NPC visits and the places. The local service decides
// with these; the client and `court festival feast` show with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "common/operate_sheets.h"
#include "modules/feast/feast_cfg.h"

namespace court::modules::feast {

// Why a feast request is refused; each maps to the service reason of that name.
enum class FeastRefusal {
  unknown_id,       // no such kind, action, flower, gift, prize
  no_partner,       // a wedding without a partner
  not_a_guest,      // a host or a stranger acting as a guest
  feast_full,       // as many guests as the kind takes
  at_cap,           // the action's uses of this feast are spent
  sold_out,         // the prize's stock of this feast is spent
  already_claimed,  // a second sugar box
  not_offered,      // a sugar box of a feast that is no wedding
  bad_text,         // a message outside the message rules
  bad_request,      // a hand or an answer number that is none
};
// "unknown_id", "no_partner", ...: the service reason's name.
std::string_view refusal_name(FeastRefusal refusal);

// ---- Kinds, hosts and guests ----------------------------------------------------------

inline constexpr int32_t kWeddingType = 1;

// The kind of an id, or null.
const FeastKind* kind_of(const FeastTables& tables, int32_t kind);
inline bool is_wedding(const FeastKind& kind) { return kind.type == kWeddingType; }

// The rows of one reward set (a kind's `round`), each in file order.
struct RewardSet {
  int32_t round = 0;
  std::vector<FeastStep> steps;
  std::vector<FeastRank> ranks;
  std::vector<FeastVisit> visits;
  std::vector<FeastEnd> ends;
};
RewardSet reward_set(const FeastTables& tables, int32_t round);
inline RewardSet reward_set_of(const FeastTables& tables, const FeastKind& kind) {
  return reward_set(tables, kind.round);
}

// The holder and, for a wedding, the partner: the hosts, never guests.
struct Hosts {
  int64_t holder = 0;
  int64_t partner = 0;  // 0: none
  bool hosts(int64_t role) const { return role != 0 && (role == holder || role == partner); }
};

// Holding: a wedding needs a partner. (Being in another running feast, and paying
// `cost`, are the service's to check: it holds the feasts and the balances.)
std::optional<FeastRefusal> hold_refusal(const FeastKind& kind, int64_t partner);
// When a feast held at `started_at` (unix seconds) ends.
inline int64_t feast_ends_at(const FeastKind& kind, int64_t started_at) { return started_at + kind.time; }
// Joining: a host is no guest, and a feast takes `num` guests (`guests` now in it).
std::optional<FeastRefusal> join_refusal(const FeastKind& kind, const Hosts& hosts, int64_t role, int32_t guests);

// ---- Actions --------------------------------------------------------------------------

enum class ActionKind : int32_t { food = 1, wine = 2, rock_paper_scissors = 3, rob = 4, message = 5, answer = 6 };

// The row of an action kind, or null.
const FeastAction* action_of(const FeastTables& tables, int32_t type);
// Whether one more use fits after `used` in this feast (`number` 0: no limit).
bool action_left(const FeastAction& action, int32_t used);
// A guest's action: not a guest, or its uses spent, refuses.
std::optional<FeastRefusal> act_refusal(const FeastAction& action, bool guest, int32_t used);

// What one use adds, charges and grants. `pays` false (a wrong answer): it still
// charges and counts as a use, but adds and grants nothing. Robbing yields no loot
// beyond its row.
struct ActionGain {
  int32_t contr = 0;
  std::vector<ItemCount> cost;
  std::vector<ItemCount> reward;
};
ActionGain action_gain(const FeastAction& action, bool pays = true);

// ---- Rock-paper-scissors --------------------------------------------------------------

enum class Hand : int32_t { rock = 1, scissors = 2, paper = 3 };
enum class GameOutcome { win, draw, lose };  // the guest's

// "rock", "scissors", "paper" (or 1, 2, 3); anything else is an error.
Result<Hand> read_hand(std::string_view word);
std::string_view hand_name(Hand hand);
std::string_view outcome_name(GameOutcome outcome);
// The word keys the client shows a hand and an outcome with ("feast.hand.rock").
inline std::string hand_word_key(Hand hand) { return "feast.hand." + std::string(hand_name(hand)); }
inline std::string outcome_word_key(GameOutcome outcome) { return "feast.outcome." + std::string(outcome_name(outcome)); }
// The guest's hand against the service's.
GameOutcome play_game(Hand guest, Hand service);
// The service's hand, evenly.
Hand draw_hand(Random& random);
// The banter of the n-th game (from 1) of a feast: the word rows in file order,
// starting over past the last; null when the table is empty.
const FeastWord* banter_of(const FeastTables& tables, int32_t game);

// ---- Quiz -----------------------------------------------------------------------------

// The question asked after `answered` answers in this feast: the rows in file order;
// null past the last.
const FeastQuestion* question_after(const FeastTables& tables, int32_t answered);
// An answer number 1-4; right when it equals `result`.
inline bool answer_right(const FeastQuestion& question, int32_t answer) { return answer == question.result; }

// ---- Messages -------------------------------------------------------------------------

inline constexpr size_t kMessageMaxChars = 60;
// 1-60 characters of valid UTF-8 without control characters (the text is kept and
// shown as plain text, never as markup).
bool message_fits(std::string_view text);

// ---- Atmosphere, flowers, gift money, prizes, sugar boxes -------------------------------

// The feast's atmosphere: the sum of its guests' contributions.
int64_t atmosphere(const std::vector<int64_t>& guest_contributions);

const FeastFlower* flower_of(const FeastTables& tables, int32_t id);
// Sending one: `cost` charged to the sender, `contr` to the sender's contribution,
// `charisma` to each host's charisma counter; a screen effect plays `count` times.
struct FlowerSent {
  std::vector<ItemCount> cost;
  int32_t contr = 0;
  int32_t charisma_each_host = 0;
  std::string effect_id;     // empty for a flower item
  int32_t effect_plays = 0;  // 0 for a flower item
};
FlowerSent send_flower(const FeastFlower& flower);

// Gift money: the guest pays `cost` and the holder receives it; it adds nothing to
// contribution or atmosphere.
const FeastGift* gift_of(const FeastTables& tables, int32_t id);

// A prize by its place in the table (from 1) or by its key ("{51009,5}"), or null.
const FeastPrize* prize_at(const FeastTables& tables, int32_t index);
const FeastPrize* prize_of(const FeastTables& tables, std::string_view key);
// Buying one after `sold` of this feast: refused once the stock `count` is spent.
std::optional<FeastRefusal> prize_refusal(const FeastPrize& prize, int32_t sold);

// A sugar box: one per guest of a wedding.
std::optional<FeastRefusal> sugar_box_refusal(const FeastKind& kind, bool guest, bool taken);
// Its content: a row drawn evenly (the table must not be empty).
const FeastSugarBox& draw_sugar_box(const FeastTables& tables, Random& random);

// ---- Ladder, visits, places -----------------------------------------------------------

// The ladder steps a contribution has reached, in file order.
std::vector<FeastStep> steps_reached(const RewardSet& set, int64_t contribution);
// The steps reached by `after` and not by `before` (what one action grants).
std::vector<FeastStep> steps_between(const RewardSet& set, int64_t before, int64_t after);
// The visits an atmosphere has reached, in threshold order (each fires once; a visit
// grants nothing).
std::vector<FeastVisit> visits_reached(const RewardSet& set, int64_t atmosphere);
std::vector<FeastVisit> visits_between(const RewardSet& set, int64_t before, int64_t after);

inline constexpr int32_t kPaidPlaces = 10;
// The places 1-10 by contribution (the frame's ranking: ties to the earlier to reach
// it, then the lower role id); every entrant comes back, those past 10 unplaced.
std::vector<common::RankPlace> feast_places(std::vector<common::RankEntrant> entrants);
// The reward row of a place, or null (past 10, or none in the set).
const FeastRank* place_reward(const RewardSet& set, int32_t place);

}  // namespace court::modules::feast
