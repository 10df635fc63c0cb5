// ActivityLink: the daily activity's hold on the game service for the entered role:
// the day as the service sends it (ActivityManager), the service's clock for the
// calendar, chest claims, and the join prompts shown one after another.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/feature_registry.h"
#include "common/listeners.h"
#include "common/view.h"
#include "modules/activity/activity_rules.h"
#include "service/game_service.h"

namespace court::modules::activity {

// What the link tells the client: a transcript line, and words shown to the player.
struct LinkHooks {
  std::function<void(const std::string&)> note;
  std::function<void(const std::string&)> message;
};

// The service's clock as the entry into the zone gave it.
struct ServiceClock {
  int64_t skew_seconds = 0;       // service time minus the client's wall time at entry
  int utc_offset_minutes = 480;   // the service's zone
  // The moment in the service's zone for a wall time of the client.
  DayTime at(int64_t client_unix_seconds) const;
};

// The words of a refusal: key `reason.<name>`.
std::string refusal_words(const common::WordSource& words, service::Reason reason);
// "{10001,5},{51017,1}".
std::string credit_text(const std::vector<service::ItemCredit>& items);
// The credit as an item list for the items-obtained popup (counts past 32 bits are cut
// to the largest the popup shows).
std::vector<common::ItemCount> credit_items(const std::vector<service::ItemCredit>& items);

class ActivityLink {
 public:
  // `context` finds the dialogs, the router, the role state and the scene.
  ActivityLink(common::FeatureContext& context, service::GameService& service, LinkHooks hooks);
  ~ActivityLink();
  ActivityLink(const ActivityLink&) = delete;
  ActivityLink& operator=(const ActivityLink&) = delete;

  // The role entered with this session: asks its day and listens for its notices.
  void enter(std::string session, int64_t role_id, ServiceClock clock);
  bool entered() const { return role_id_ != 0; }
  const std::string& session() const { return session_; }

  // The tables, read on entry (null when they failed to read: the failure is noted).
  const ActivityTables* tables() const { return tables_ ? &*tables_ : nullptr; }
  const ActivityManager& manager() const { return manager_; }
  // The service's moment now.
  DayTime now() const;
  const ServiceClock& clock() const { return clock_; }

  // Asks the day again; listeners hear the answer.
  void refresh();
  // Claims a chest: the credit opens the items-obtained popup, a refusal shows its words.
  void claim_chest(int32_t value);

  // A join prompt: shown now, or after the ones before it; dropped below its level.
  void prompt(int32_t prompt_id);
  size_t prompts_waiting() const { return waiting_.size(); }

  // Hears every new day state. Returns a handle for unsubscribe.
  int subscribe(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void unsubscribe(int handle) { listeners_.remove(handle); }

 private:
  void on_notice(const service::Notice& notice);
  void show_next_prompt();
  void note(const std::string& line) const {
    if (hooks_.note) hooks_.note(line);
  }

  common::FeatureContext& context_;
  service::GameService& service_;
  LinkHooks hooks_;
  std::optional<ActivityTables> tables_;
  ActivityManager manager_;
  ServiceClock clock_;
  std::string session_;
  int64_t role_id_ = 0;
  int notice_handle_ = -1;
  std::deque<int32_t> waiting_;
  // Prompts heard before the entry's answer (the service sends a running window's
  // prompt while it admits the role): shown once the role is known.
  std::vector<service::Notice> early_;
  std::unique_ptr<common::View> prompt_view_;
  std::vector<std::unique_ptr<common::View>> spent_;  // closed inside their own handlers
  common::Listeners<> listeners_;
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace court::modules::activity
