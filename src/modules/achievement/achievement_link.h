// AchievementLink: the achievements' hold on the game service for the entered role:
// the progress, claims and points as the service sends them, and the claims of steps
// and tiers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/feature_registry.h"
#include "common/listeners.h"
#include "modules/achievement/achievement_cfg.h"
#include "service/game_service.h"

namespace court::modules::achievement {

// The achievements as the service last sent them.
class AchievementManager {
 public:
  void set(const service::AchievementState& state);
  const service::AchievementProgress* progress(int32_t id) const;
  const std::set<int32_t>& claimed() const { return claimed_; }
  const std::set<int32_t>& claimed_tiers() const { return claimed_tiers_; }
  int64_t points() const { return points_; }

 private:
  std::vector<service::AchievementProgress> rows_;  // ascending id
  std::set<int32_t> claimed_;
  std::set<int32_t> claimed_tiers_;
  int64_t points_ = 0;
};

// What the link tells the client: a transcript line, and words shown to the player.
struct AchievementHooks {
  std::function<void(const std::string&)> note;
  std::function<void(const std::string&)> message;
};

class AchievementLink {
 public:
  AchievementLink(common::FeatureContext& context, service::GameService& service, AchievementHooks hooks);
  ~AchievementLink();
  AchievementLink(const AchievementLink&) = delete;
  AchievementLink& operator=(const AchievementLink&) = delete;

  // The role entered with this session: asks its achievements and listens for notices.
  void enter(std::string session, int64_t role_id);
  bool entered() const { return role_id_ != 0; }
  const AchievementManager& manager() const { return manager_; }

  void refresh();
  // A claim's credit opens the items-obtained popup; a refusal shows its words.
  void claim_achievement(int32_t id);
  void claim_tier(int32_t id);

  int subscribe(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void unsubscribe(int handle) { listeners_.remove(handle); }

 private:
  void claimed(const std::string& what, const service::Answer<service::ClaimReply>& a);
  void note(const std::string& line) const {
    if (hooks_.note) hooks_.note(line);
  }

  common::FeatureContext& context_;
  service::GameService& service_;
  AchievementHooks hooks_;
  AchievementManager manager_;
  std::string session_;
  int64_t role_id_ = 0;
  int notice_handle_ = -1;
  common::Listeners<> listeners_;
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace court::modules::achievement
