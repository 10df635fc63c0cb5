// The festival section's handlers (festival_requests.cpp: the dungeon and the rankings;
// festival_shops.cpp; festival_making.cpp): one class, a friend of the service, so the
// service's header names only it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "localservice/festival_service.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

class FestivalDesk {
 public:
  explicit FestivalDesk(LocalGameService& s) : s_(s) {}

  // The tables (read once; null when they do not read).
  const FestivalRules* rules();

  // What every request starts from: the role, the tables read, the closed rankings
  // paid, and the run `sub_id` of `type` holding now.
  struct Call {
    service::RoleInfo role;
    service::OperateRun run;
    const FestivalRules* rules = nullptr;
  };
  service::Answer<Call> call(const std::string& session, int64_t zone_id, int32_t sub_id,
                             std::initializer_list<int32_t> types);

  // Pays the rankings of the dungeon runs and making activities closed by now and not
  // paid yet, each in one transaction, then sends their notices.
  Status settle();
  // When a making run closes: its end, or the fixed date-time when that falls within it.
  int64_t making_close(const FestivalRules& r, const service::OperateRun& run) const;

  service::Answer<service::FestivalDungeonState> dungeon_state(const service::FestivalRunRequest& request);
  service::Answer<service::FestivalPlayResult> dungeon_play(const service::FestivalPlayRequest& request);
  service::Answer<service::FestivalClaimed> dungeon_claim(const service::FestivalClaimRequest& request);

  service::Answer<service::FashionShopState> shop_state(const service::FestivalRunRequest& request);
  service::Answer<service::ShopChange> card_buy(const service::ShopIdRequest& request);
  service::Answer<service::ShopChange> discount_buy(const service::ShopPieceRequest& request);
  service::Answer<service::ShopChange> chose_buy(const service::ShopIdRequest& request);
  service::Answer<service::ShopChange> sale_buy(const service::ShopPieceRequest& request);

  service::Answer<service::MakingState> making_state(const service::FestivalRunRequest& request);
  service::Answer<service::MakingChange> making_make(const service::MakingTierRequest& request);
  service::Answer<service::MakingChange> making_choose(const service::MakingTierRequest& request);
  service::Answer<service::MakingChange> making_declare(const service::MakingDeclareRequest& request);
  // `operate_claim` of the making ladder (row: its `score`).
  service::Answer<service::PrizeChange> making_claim(const service::PrizeClaimRequest& request);

 private:
  platform::SqliteDb& db() { return *s_.store_->db(); }
  int64_t now_s() const;
  Result<service::FestivalDungeonState> dungeon_state_of(const Call& c);
  Result<service::FashionShopState> shop_state_of(const Call& c);
  Result<service::MakingState> making_state_of(const Call& c);
  // Takes `spent` from the role's goods (inside the caller's transaction); the refusal
  // when the role is short of them, or the fault.
  std::optional<service::Reason> pay(const service::RoleInfo& role, const std::vector<service::ItemCredit>& spent);
  // How every change ends: the state after it (read inside the transaction) into
  // `out`, then the commit.
  template <typename Change, typename State>
  static service::Answer<Change> committed(platform::SqlTransaction& tx, Change& out, Result<State> state) {
    if (!state.ok() || !tx.commit().ok()) return service::Reason::service_fault;
    out.state = std::move(*state);
    return std::move(out);
  }
  // Puts a garment the role does not own into its wardrobe with the set rewards it
  // completes, adding what it grants to `granted` (inside the caller's transaction).
  Status grant_garment(const service::RoleInfo& role, int32_t garment, std::vector<service::ItemCredit>& granted);
  Result<bool> owns(const service::RoleInfo& role, int32_t garment);
  Status pay_dungeon(const FestivalRules& r, const service::OperateRun& run, std::vector<service::Notice>& notices);
  Status pay_making(const FestivalRules& r, const service::OperateRun& run, std::vector<service::Notice>& notices);

  LocalGameService& s_;
};

}  // namespace court::localservice
