// What the gear handlers (gear_*.cpp) share: the tables they decide by, the role a
// request acts on with its feature open, and the one transaction each request runs in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/activate/activate_cfg.h"
#include "modules/forge/fairy_rules.h"
#include "modules/hero/celestial_rules.h"
#include "modules/hired_ware/hired_ware_rules.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

class LocalGameService;

// The three parts' tables, each read on its own (a part that did not read leaves the
// others working), and the rows of activate_base that open them.
struct GearRules {
  std::optional<modules::hero::CelestialTables> celestial;
  std::optional<modules::forge::FairyTables> fairy;
  std::optional<modules::hired_ware::HiredWareTables> artifact;
  std::map<int32_t, modules::activate::ActivateRule> features;  // 10002, 10004, 10080
};

// The service's reasons for the rules' refusals.
service::Reason reason_of(modules::hero::CelestialRefusal why);
service::Reason reason_of(modules::forge::FairyRefusal why);
service::Reason reason_of(modules::hired_ware::ArtifactRefusal why);

// Items of an item list as the service's credits, and back.
std::vector<service::ItemCredit> gear_credits(const std::vector<common::ItemCount>& items);

// Between the service's celestial piece and the rules' one.
modules::hero::CelestialPiece celestial_state(const service::CelestialPiece& p);
void apply_celestial(service::CelestialPiece& p, const modules::hero::CelestialPiece& s);

// The artifact as the service answers it.
Result<service::ArtifactState> artifact_answer(const modules::hired_ware::HiredWareTables& t,
                                               const common::FightRatios& ratios,
                                               const modules::hired_ware::Artifact& a);

// One celestial request's work: what the role holds when it starts and what the
// decision changes; celestial_change() spends, writes, credits and commits.
struct CelestialWork {
  const modules::hero::CelestialTables& tables;
  const service::RoleInfo& role;
  platform::SqliteDb& db;
  Random& random;
  std::map<int32_t, service::CelestialPiece> pieces;   // held, by number
  std::map<int32_t, service::CelestialPiece> changed;  // by number, the state after
  std::set<int32_t> removed;
  std::vector<common::ItemCount> spent;
  std::vector<common::ItemCount> granted;
  std::map<int, int64_t> goods;
  const service::CelestialPiece* find(int32_t number) const;
};

// One artifact request's work: the artifact when it starts (made fresh on the first
// request), the state the decision leaves and what it costs.
struct ArtifactWork {
  const modules::hired_ware::HiredWareTables& tables;
  const modules::hired_ware::Artifact& now;
  const std::map<int, int64_t>& goods;
  Random& random;
  modules::hired_ware::Artifact after;
  std::vector<common::ItemCount> cost;
};

// One ring request's work: the ring as held (its skills of open families drawn where
// an item credit left none), the state the decision leaves and what it costs.
struct RingWork {
  const modules::forge::FairyTables& tables;
  const std::map<int, int64_t>& goods;
  Random& random;
  modules::forge::RingState now;
  modules::forge::RingState after;
  std::vector<common::ItemCount> cost;
};

// The ring's state from its forge piece and its stored look; skills of open families
// that have none are drawn (a ring an item list gave has none yet).
Result<modules::forge::RingState> ring_state(const modules::forge::FairyTables& t, const service::EqmPiece& piece,
                                             Random& random);

// The section's handlers, each deciding synchronously with the rules of the three
// modules and the service's one random source.
class GearDesk {
 public:
  explicit GearDesk(LocalGameService& s) : s_(s) {}

  const GearRules* rules();
  // The role of the session in the zone, with `feature` open.
  service::Answer<service::RoleInfo> role(const std::string& session, int64_t zone_id, int32_t feature);

  // Celestial pieces (gear_celestial.cpp).
  using CelestialDecision = std::function<std::optional<service::Reason>(CelestialWork&)>;
  service::Answer<service::CelestialChange> celestial_change(const std::string& session, int64_t zone_id,
                                                             const CelestialDecision& decide);
  service::Answer<service::CelestialPieces> celestial_pieces(const service::CelestialRequest& r);
  service::Answer<service::CelestialChange> celestial_wear(const service::CelestialWearRequest& r);
  service::Answer<service::CelestialChange> celestial_take_off(const service::CelestialPieceRequest& r);
  service::Answer<service::CelestialChange> celestial_star_up(const service::CelestialPieceRequest& r);
  service::Answer<service::CelestialChange> celestial_recoin(const service::CelestialPieceRequest& r, bool extras_only);
  service::Answer<service::CelestialChange> celestial_break(const service::CelestialPieceRequest& r);
  // Draws the pieces an item credit left undrawn (quality 0): the credit has no source.
  Status settle_celestial(int64_t role_id);
  Result<std::map<int32_t, common::AttrTotals>> worn_celestial(int64_t role_id);
  Result<int32_t> give_celestial(int64_t role_id, int32_t id, int star, int quality);

  // The ring (gear_ring.cpp).
  // One transaction on the ring `number` (0: a new ring, which the decision makes).
  using RingDecision = std::function<std::optional<service::Reason>(RingWork&)>;
  service::Answer<service::EqmChange> ring_change(const std::string& session, int64_t zone_id, int32_t number,
                                                  const RingDecision& decide);
  service::Answer<service::EqmChange> ring_make(const service::RingRequest& r);
  service::Answer<service::EqmChange> ring_level_up(const service::RingPieceRequest& r);
  service::Answer<service::EqmChange> ring_enchant(const service::RingEnchantRequest& r);
  service::Answer<service::EqmChange> ring_skin(const service::RingSkinRequest& r);
  Result<std::string> set_ring_level(int64_t role_id, int level);

  // The artifact (gear_artifact.cpp).
  using ArtifactDecision = std::function<std::optional<service::Reason>(ArtifactWork&)>;
  service::Answer<service::ArtifactChange> artifact_change(const std::string& session, int64_t zone_id,
                                                           const ArtifactDecision& decide);
  service::Answer<service::ArtifactState> artifact_state(const service::ArtifactRequest& r);
  service::Answer<service::ArtifactState> artifact_of(const service::ArtifactOfRequest& r);
  Result<std::string> set_artifact(int64_t role_id, const std::string& form, const std::vector<int64_t>& values);

 private:
  LocalGameService& s_;
};

}  // namespace court::localservice
