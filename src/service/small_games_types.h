// The other festival games (cattle, gold conversion, Christmas gifts, charms, the
// collection, drinks, the eyesight game and the lovers' fund): the requests and
// answers of their service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

struct ItemCredit;

// A request of one of the games: the session's role (login token and zone), the run
// of the game (`sub_id`) and the row it names: the cattle's `monster_id`, the charm's
// item, the collection slot, the drink material, the drink reward's `drink_type` or
// the eyesight level (none for the conversion, the gifts and the fund).
struct SmallGameRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t id = 0;
};

// What a game's request moved: items granted and spent; for a charm whether it took
// and the role's successes so far in the run, with the effect it plays; for a drink
// the drink made and the different drinks made so far.
struct SmallGameChange {
  std::vector<ItemCredit> granted;
  std::vector<ItemCredit> spent;
  bool success = false;
  int64_t count = 0;
  int32_t drink = 0;
  std::string effect;
};

// Places of the eyesight game.
enum class EyesightPlace { left = 0, mid = 1, right = 2 };

// A started eyesight game: its token (single use, for the result only; the client
// keeps it in memory), the level's drawing settings and the places of each round as
// the service drew them; the result must come before `expires_at` (unix seconds).
struct EyesightGame {
  std::string token;
  int32_t level = 0;
  int32_t left = 0, mid = 0, right = 0, speed = 0;
  int32_t time = 0;
  std::vector<EyesightPlace> rounds;
  int64_t expires_at = 0;
};
struct EyesightResultRequest {
  std::string session;
  int64_t zone_id = 0;
  std::string token;
  std::vector<EyesightPlace> guesses;  // one a round
};
// The service's verdict: won when every guess was right; the points it added and the
// role's eyesight points in the run after it.
struct EyesightVerdict {
  bool won = false;
  int64_t points = 0;
  int64_t total = 0;
};

// The lovers' fund of a run for the role: whether it holds the fund, the `gold` it
// topped up in the run, the price and the top-up it needs, the targets claimed and
// the exchange goods with their purchases.
struct FundGoods {
  int32_t id = 0;
  int64_t bought = 0;
  int64_t limit = 0;
  bool operator==(const FundGoods&) const = default;
};
struct FundState {
  bool holder = false;
  int64_t topped_up = 0;
  int64_t fund_cost = 0;
  int64_t charge = 0;
  std::vector<int64_t> targets_claimed;  // ascending
  std::vector<FundGoods> goods;          // id order
};

}  // namespace court::service
