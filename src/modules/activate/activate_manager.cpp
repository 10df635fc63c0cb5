// The unlock state of the role and the feature-opened notice.
#include "modules/activate/activate_manager.h"

#include <utility>

#include "modules/activate/unlock_rules.h"

namespace court::modules::activate {

ActivateManager::ActivateManager(const ActivateCfg& cfg, common::RoleState& role)
    : cfg_(cfg), role_(role) {
  // Entering the game world: features already open are not announced.
  for (const auto& r : cfg_.rules()) open_[r.id] = feature_open(r, role_);
  role_handle_ = role_.subscribe([this](common::RoleField field) {
    if (field != common::RoleField::vip_level) reevaluate();
  });
}

ActivateManager::~ActivateManager() { role_.unsubscribe(role_handle_); }

std::optional<int> ActivateManager::feature_of_view(std::string_view view_class) const {
  return cfg_.feature_of_view(view_class);
}

bool ActivateManager::is_open(int feature_id) const {
  // activate_win may name a feature without a rule row: nothing gates it then.
  auto it = open_.find(feature_id);
  return it == open_.end() || it->second;
}

std::string ActivateManager::lock_text(int feature_id) const {
  const ActivateRule* r = cfg_.rule(feature_id);
  return r ? r->forbid : std::string();
}

std::optional<UnlockRecord> ActivateManager::unlock_record(int feature_id) const {
  const ActivateRule* r = cfg_.rule(feature_id);
  if (!r) return std::nullopt;
  return UnlockRecord{r->icon ? r->icon->name : std::string(), r->out_pos, r->hide_btn};
}

std::vector<ActivatePreview> ActivateManager::upcoming(int role_level) const {
  std::vector<ActivatePreview> out;
  for (const auto& p : cfg_.previews()) {
    if (p.lev > role_level) out.push_back(p);
  }
  return out;
}

int ActivateManager::subscribe(OpenedListener listener) {
  // An earlier listener of the same notice may have changed the role: this one hears
  // of the feature only if it is still open once that change has settled.
  return listeners_.add([this, listener = std::move(listener)](int id) {
    if (again_) settle();
    if (is_open(id)) listener(id);
  });
}

void ActivateManager::unsubscribe(int handle) { listeners_.remove(handle); }

void ActivateManager::settle() {
  again_ = false;
  const auto& rules = cfg_.rules();
  for (size_t i = 0; i < rules.size(); ++i) {
    bool now = feature_open(rules[i], role_);
    bool& was = open_[rules[i].id];
    if (now && !was) pending_.insert(i);
    // Locked again before its notice went out: nothing to announce.
    if (!now) pending_.erase(i);
    was = now;
  }
}

void ActivateManager::reevaluate() {
  // A listener may change the role again; that evaluation runs after its notice instead
  // of inside it, and before the next notice goes out, so every notice sees a settled
  // state, goes out once, and only for a feature still open.
  if (evaluating_) {
    again_ = true;
    return;
  }
  evaluating_ = true;
  settle();
  while (again_ || !pending_.empty()) {
    if (again_) {
      settle();
      continue;
    }
    int id = cfg_.rules()[*pending_.begin()].id;
    pending_.erase(pending_.begin());
    listeners_.notify(id);
  }
  evaluating_ = false;
}

}  // namespace court::modules::activate
