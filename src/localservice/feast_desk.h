// The feasts' handlers (feast_requests.cpp, feast_settle.cpp): one class, a friend of
// the service, so the service's header names only it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "localservice/feast_service.h"
#include "localservice/local_game_service.h"
#include "modules/feast/feast_rules.h"

namespace court::localservice {

class FeastDesk {
 public:
  explicit FeastDesk(LocalGameService& s) : s_(s) {}

  // The tables (read once; null when they do not read).
  const FeastRules* rules();

  service::Answer<service::FeastState> hold(const service::FeastHoldRequest& request);
  service::Answer<service::FeastListing> list(const service::FeastRequest& request);
  service::Answer<service::FeastState> join(const service::FeastJoinRequest& request);
  service::Answer<service::FeastState> state(const service::FeastRequest& request);
  service::Answer<service::FeastChange> act(const service::FeastActRequest& request);
  service::Answer<service::FeastRpsResult> rps(const service::FeastRpsRequest& request);
  service::Answer<service::FeastQuestion> question(const service::FeastRequest& request);
  service::Answer<service::FeastAnswered> answer(const service::FeastAnswerRequest& request);
  service::Answer<service::FeastChange> message(const service::FeastMessageRequest& request);
  service::Answer<service::FeastChange> flower(const service::FeastIdRequest& request);
  service::Answer<service::FeastChange> gift(const service::FeastIdRequest& request);
  service::Answer<service::FeastChange> prize(const service::FeastPrizeRequest& request);
  service::Answer<service::FeastChange> sugar_box(const service::FeastRequest& request);

  // Pays the ended feasts not settled yet, in one transaction (feast_settle.cpp).
  Status settle();
  Result<int64_t> partner(int64_t role_id, const std::string& name);

 private:
  // What every request starts from: the role, the tables, the ended feasts settled.
  struct Call {
    service::RoleInfo role;
    const FeastRules* rules = nullptr;
    int64_t now = 0;
  };
  service::Answer<Call> call(const std::string& session, int64_t zone_id);

  // A guest's request inside its transaction: the feast, its kind, its guests and
  // the role's uses. A host or a role in no running feast is not a guest.
  struct AtFeast {
    StoredFeast feast;
    const modules::feast::FeastKind* kind = nullptr;
    std::vector<StoredGuest> guests;
    std::map<int32_t, int32_t> uses;

    // How often the role has used `action` at this feast.
    int32_t used(int32_t action) const {
      auto it = uses.find(action);
      return it == uses.end() ? 0 : it->second;
    }
    // The role among the guests (null when it is none).
    StoredGuest* guest(int64_t role_id) {
      StoredGuest* found = nullptr;
      for (auto& g : guests) {
        if (g.role_id == role_id) found = &g;
      }
      return found;
    }
  };
  // Inside `tx`, which must have started (else service_fault).
  service::Answer<AtFeast> guest_at(const Call& c, const SqlTransaction& tx);

  // The role's use of `action` in the guest's transaction: charges `cost`, grants
  // `reward`, adds `contr` to its contribution (the ladder steps it reaches paid, the
  // visits the atmosphere reaches sent after the commit) and counts the use.
  struct Gain {
    std::vector<modules::feast::ItemCount> cost;
    std::vector<modules::feast::ItemCount> reward;
    int64_t contr = 0;
  };
  static Gain gain_of(const modules::feast::ActionGain& g) { return {g.cost, g.reward, g.contr}; }
  service::Answer<service::FeastChange> apply(const Call& c, AtFeast& at, std::optional<int32_t> action,
                                              const Gain& gain, std::vector<service::Notice>& notices);
  Result<service::FeastState> state_of(const Call& c, const StoredFeast& feast);
  Result<std::string> name_of(int64_t role_id);

  SqliteDb& db() { return *s_.store_->db(); }
  LocalGameService& s_;
};

}  // namespace court::localservice
