// What the stage-dungeon handlers (dungeon_*.cpp) share: the tables they decide by and
// the section's state in the service's file (step_stage_dungeons). No store method
// opens a transaction: a handler wraps one decision in one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/result.h"
#include "common/stage_model.h"
#include "modules/activate/activate_cfg.h"
#include "modules/biography/biography_rules.h"
#include "modules/dungeon/dungeon_data.h"
#include "modules/dungeon/dungeon_rules.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

inline constexpr int kRecallFeature = 10078;  // the dream and bond dungeons
inline constexpr int kPetFeature = 10066;     // the pet dungeons
inline constexpr int kEntryCurrency = 10002;
inline constexpr int64_t kStartingEntryCurrency = 100;  // a role's first dungeon request gives it

// The tables of the section, read on the first request (a bad one answers service_fault).
struct DungeonRules {
  common::StageTables tables;
  std::map<int, modules::activate::ActivateRule> features;  // 10078 and 10066
  std::vector<modules::dungeon::BuyCount> buy_counts;
  std::vector<modules::biography::DayReward> day_rewards;
  std::vector<modules::biography::MaxReward> max_rewards;
  std::vector<modules::dungeon::DreamDate> dream_dates;
  // Pet refreshes: free ones a service day, then the paid prices in order.
  int64_t free_refreshes = 0;
  std::vector<std::vector<common::ItemCount>> paid_refreshes;
  // Each stage's place along its dungeon from 1 (kind, storyline sex or 0, id).
  std::map<std::tuple<common::StageKind, int, int32_t>, int64_t> order;
};

// Reads the tables of the dungeon folder beyond the stages (dream dates, the refresh row).
Status load_dungeon_extras(common::DataManager& data, DungeonRules& rules);

// The price of the next pet refresh after `made` today; empty: free.
std::vector<common::ItemCount> next_refresh_price(const DungeonRules& rules, int64_t made);

inline common::StageKind stage_kind(service::DungeonKind kind) { return static_cast<common::StageKind>(kind); }

// A role's record of one stage: best stars, clears spent on `day` (a later day reads none).
struct StoredStage {
  int32_t stage = 0;
  int stars = 0;
  int spent = 0;
  int64_t day = 0;
};

// A role's fashion scores as the rankings read them.
struct StoredTotals {
  int64_t best = 0;
  int64_t best_seq = 0;
  int64_t day = 0;
  int64_t day_total = 0;
  int64_t day_seq = 0;
};

// A place of a ranking: the role and its score.
struct RankedScore {
  int64_t role_id = 0;
  int64_t score = 0;
};

class DungeonStore {
 public:
  explicit DungeonStore(platform::SqliteDb& db) : db_(&db) {}

  // Gives a role its starting entry currency once (true when it did now).
  Result<bool> start_role(int64_t role_id);

  // Stages of a kind the role has played, ascending; spent reads 0 past its day.
  Result<std::map<int32_t, StoredStage>> stages(int64_t role_id, int kind, int64_t today);
  Status put_stage(int64_t role_id, int kind, const StoredStage& s);
  // Sets the spent clears of every stage of the kinds to 0; how many had any.
  Result<int> restore_all(int64_t role_id, std::initializer_list<int> kinds, int64_t today);

  Result<std::vector<std::string>> chests(int64_t role_id, int kind);
  Status add_chest(int64_t role_id, int kind, const std::string& key);

  // A count of the service day (attempts bought per kind, refreshes), 0 on another day.
  Result<int> day_count(int64_t role_id, const std::string& name, int64_t today);
  Status set_day_count(int64_t role_id, const std::string& name, int64_t today, int value);

  // The role's own counters: honor, attainment, pet_exp, charisma.
  Result<std::map<std::string, int64_t>> counters(int64_t role_id);
  Status add_counter(int64_t role_id, const std::string& name, int64_t amount);

  // The best score of a fashion stage, ever and of `today`.
  struct StageScore {
    int64_t best = 0;
    int64_t day = 0;
    int64_t day_best = 0;
  };
  Result<StageScore> stage_score(int64_t role_id, int32_t stage);
  Status put_stage_score(int64_t role_id, int32_t stage, const StageScore& s);
  Result<std::optional<StoredTotals>> totals(int64_t role_id);
  Status put_totals(int64_t role_id, const StoredTotals& t);

  // The roles ranked by their best sum, or by their sum of `day`: score, then the
  // earlier, then the lower role id; at most `limit`, scores above 0.
  Result<std::vector<RankedScore>> best_order(int limit);
  Result<std::vector<RankedScore>> day_order(int64_t day, int limit);
  Result<int> best_place(int64_t role_id);
  Result<int> day_place(int64_t role_id, int64_t day);

  Result<int64_t> next_seq();
  // The last service day whose rankings were paid; none before the first request.
  Result<std::optional<int64_t>> settled_day();
  Status set_settled_day(int64_t day);

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
