// The unlock state of the logged-in role: which features are open, their lock texts
// and unlock records, upcoming features, and the feature-opened notice.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/listeners.h"
#include "common/role_state.h"
#include "common/window_router.h"
#include "modules/activate/activate_cfg.h"

namespace court::modules::activate {

// What the main screen needs to announce a feature and show its button.
struct UnlockRecord {
  std::string icon;  // the image's flat frame name, "" for none
  OutPos out_pos;
  int hide_btn = 0;
};

// Computes the unlock state when built (no notice for features already open) and again
// whenever the role state changes; sends the feature-opened notice once for every
// feature that passes from locked to open, in activate_base order. A listener that
// changes the role inside a notice gets the pass settled again before the next notice
// goes out (to it or to any other listener): a feature locked again by then is not
// announced.
class ActivateManager : public common::FeatureGate {
 public:
  using OpenedListener = std::function<void(int feature_id)>;

  // Both must outlive the manager.
  ActivateManager(const ActivateCfg& cfg, common::RoleState& role);
  ~ActivateManager() override;
  ActivateManager(const ActivateManager&) = delete;
  ActivateManager& operator=(const ActivateManager&) = delete;

  // FeatureGate
  std::optional<int> feature_of_view(std::string_view view_class) const override;
  bool is_open(int feature_id) const override;  // a feature without a row counts as open
  std::string lock_text(int feature_id) const override;

  std::optional<UnlockRecord> unlock_record(int feature_id) const;

  // activate_preview rows whose level is above the role's level, in table order.
  std::vector<ActivatePreview> upcoming(int role_level) const;

  // Feature-opened notice. Returns a handle for unsubscribe.
  int subscribe(OpenedListener listener);
  void unsubscribe(int handle);

  // Evaluates every feature again (called on every role change; callable by hand).
  void reevaluate();

  const ActivateCfg& cfg() const { return cfg_; }

 private:
  const ActivateCfg& cfg_;
  common::RoleState& role_;
  int role_handle_ = 0;
  // Reads every feature's state again; features that passed from locked to open join
  // pending_, features locked again leave it.
  void settle();

  std::map<int, bool> open_;
  std::set<size_t> pending_;  // rule indexes of the notices still to send, table order
  bool evaluating_ = false;
  bool again_ = false;  // the role changed during a notice
  common::Listeners<int> listeners_;
};

}  // namespace court::modules::activate
