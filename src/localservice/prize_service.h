// What the prize section's handlers (prize_*.cpp) share: the tables they decide by,
// the section's settings, and its state in the service's file (step_prize_draws).
// No store method opens a transaction: a handler wraps one decision in one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "modules/prize_draws/draw_rules.h"
#include "modules/prize_draws/gift_board.h"
#include "modules/prize_draws/pets_match.h"
#include "modules/prize_draws/prize_draws_cfg.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

struct PrizeRules {
  modules::prize_draws::PrizeDrawsCfg cfg;
  modules::prize_draws::GiftRules gift;
  modules::prize_draws::PetsRules pets;
  // The section's settings (the tables leave them to the service).
  int32_t daily_stamina = 100;  // the figure board's stamina a service day
  int32_t free_pet_games = 3;   // pet games a service day before a bought one
};

// A role's open game of a run, as stored.
struct StoredGame {
  std::string game;   // "gift" or "pets"
  std::string cells;  // a digit a cell, row by row ("a" for 10)
  int64_t score = 0;
  int32_t stamina = 0;     // unused by the pet match
  int32_t moves_left = 0;  // unused by the figure board
  int32_t factor = 1;
  std::string props;  // "ITEM:USES,..." ascending
};

class PrizeStore {
 public:
  explicit PrizeStore(platform::SqliteDb& db) : db_(&db) {}

  // A named count of the role in the run; `day` "" for the run's own, else a service
  // day's. 0 when never set.
  Result<int64_t> count(int64_t role_id, int32_t sub_id, const std::string& name, const std::string& day = "");
  Status set_count(int64_t role_id, int32_t sub_id, const std::string& name, int64_t value,
                   const std::string& day = "");

  // Picks, by tier then item.
  Result<std::vector<modules::prize_draws::Pick>> picks(int64_t role_id, int32_t sub_id);
  Status put_picks(int64_t role_id, int32_t sub_id, const std::vector<modules::prize_draws::Pick>& picks);

  // Wins by (tier, item): national prizes as tier 0 and their prize id.
  Result<std::map<modules::prize_draws::Pick, int32_t>> wins(int64_t role_id, int32_t sub_id);
  Status add_win(int64_t role_id, int32_t sub_id, modules::prize_draws::Pick pick);

  Result<std::optional<StoredGame>> game(int64_t role_id, int32_t sub_id);
  Status put_game(int64_t role_id, int32_t sub_id, const StoredGame& game);
  Status drop_game(int64_t role_id, int32_t sub_id);

  // The frame's claims of the role in the run, "KIND ROW" ascending.
  Result<std::vector<std::string>> claims(int64_t role_id, int32_t sub_id);

 private:
  platform::SqliteDb* db_;
};

// Settles the rankings of a run of its type (palace, figure board, lanterns, pet
// match) by the frame's ranking and credits each placed role its place's pay, adding
// a RankingPaid notice each to `notices`. Marks nothing and opens no transaction: the
// caller's holds it and marks the run paid.
Status pay_prize_rankings(platform::SqliteDb& db, const PrizeRules& rules, const service::OperateRun& run,
                          int utc_offset_minutes, std::vector<service::Notice>& notices);
// Whether runs of `type` have rankings to pay.
bool has_rankings(const PrizeRules& rules, int32_t type);

// The boards to and from their stored form.
StoredGame stored_gift(const modules::prize_draws::GiftGame& g);
StoredGame stored_pets(const modules::prize_draws::PetsGame& g);
Result<modules::prize_draws::GiftGame> gift_of(const StoredGame& s);
Result<modules::prize_draws::PetsGame> pets_of(const StoredGame& s);

}  // namespace court::localservice
