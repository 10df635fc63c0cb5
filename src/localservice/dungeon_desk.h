// The stage dungeons' handlers (dungeon_requests.cpp, dungeon_ranks.cpp): one class,
// a friend of the service, so the service's header names only it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/stage_model.h"
#include "localservice/dungeon_service.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

class DungeonDesk {
 public:
  explicit DungeonDesk(LocalGameService& s) : s_(s) {}

  // The tables (read once; null when they do not read).
  const DungeonRules* rules();

  // What every request starts from: the role, the tables read, the ended days'
  // rankings paid, the starting entry currency given.
  struct Call {
    service::RoleInfo role;
    const DungeonRules* rules = nullptr;
  };
  service::Answer<Call> call(const std::string& session, int64_t zone_id);

  service::Answer<service::DungeonState> state(const service::DungeonRequest& request);
  service::Answer<service::DungeonFightResult> fight(const service::DungeonFightRequest& request);
  service::Answer<service::DungeonDressResult> dress(const service::DungeonDressRequest& request);
  service::Answer<service::DungeonChestReply> chest(const service::DungeonChestRequest& request);
  service::Answer<service::DungeonBought> buy(const service::DungeonBuyRequest& request);
  service::Answer<service::DungeonRefreshed> refresh(const service::DungeonRefreshRequest& request);
  service::Answer<service::DungeonRanking> rank(const service::DungeonRankRequest& request);

  // Pays the ended days' rankings not paid yet (dungeon_ranks.cpp).
  Status settle();
  // A normal chapter's stage stars written to add up to `stars` (dungeon_ranks.cpp).
  Status set_stage_stars(int64_t role_id, int32_t chapter, int64_t stars);

 private:
  SqliteDb& db() { return *s_.store_->db(); }
  int64_t today() const;
  bool feature_open(const Call& c, common::StageKind kind) const;
  const common::Stage* stage_of(const Call& c, common::StageKind kind, int32_t id) const;
  Result<bool> stage_open(const Call& c, common::StageKind kind, const common::Stage& st,
                          const std::map<int32_t, StoredStage>& held);
  Result<int64_t> power_of(const service::RoleInfo& role, const std::vector<int32_t>& heroes);
  Result<service::DungeonState> state_of(const Call& c, service::DungeonKind kind);
  // The chapter's count the achievements read (series 1016): its stages' stars.
  Status write_chapter_stars(int64_t role_id, int32_t chapter);
  Status record_score(int64_t role_id, int32_t stage, int64_t score);

  LocalGameService& s_;
};

}  // namespace court::localservice
