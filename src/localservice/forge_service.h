// What the forge handlers (forge_*.cpp) share: the tables they decide by and the work
// of one forge request, which a handler's decision fills and forge_change() writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/random.h"
#include "common/notation.h"
#include "modules/activate/activate_cfg.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_rules.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::common {
class DataManager;
}

namespace court::localservice {

// The daily task a reinforce request counts for (once, however many levels).
inline constexpr int kEquipmentReinforceTask = 10001;

// The forge tables and the rows of activate_base its requests are opened by: the
// forge (10004) and, for wearing and taking off, the hero view (10002).
struct ForgeRules {
  modules::forge::ForgeTables tables;
  std::optional<modules::activate::ActivateRule> forge_feature;
  std::optional<modules::activate::ActivateRule> hero_feature;
};

// Reads the forge tables and the two feature rows from `data`.
Result<ForgeRules> load_forge_rules(common::DataManager& data);

// One forge request's work: what the role holds when it starts, and what the decision
// changes. forge_change() spends `spent`, writes `changed`, stores `added` under new
// numbers, drops `removed`, credits `granted` (through the one item credit) and commits,
// or changes nothing when the decision refuses or the role is short.
struct ForgeWork {
  const ForgeRules& rules;
  const service::RoleInfo& role;
  platform::SqliteDb& db;
  Random& random;
  std::map<int32_t, service::EqmPiece> pieces;  // held, by number
  std::map<int32_t, service::EqmPiece> changed;  // by number, the state after
  std::vector<service::EqmPiece> added;
  std::set<int32_t> removed;
  std::vector<common::ItemCount> spent;
  std::vector<common::ItemCount> granted;
  std::map<int, int64_t> goods;  // the role's balances when the request starts

  // A held piece as the request has left it so far (changed, else stored), or null.
  const service::EqmPiece* find(int32_t number) const;
};

// The reason the service answers for a rule's refusal.
service::Reason reason_of(modules::forge::ForgeRefusal why);

}  // namespace court::localservice
