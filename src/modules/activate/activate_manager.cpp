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
  return UnlockRecord{r->icon, r->out_pos, r->hide_btn};
}

std::vector<ActivatePreview> ActivateManager::upcoming(int role_level) const {
  std::vector<ActivatePreview> out;
  for (const auto& p : cfg_.previews()) {
    if (p.lev > role_level) out.push_back(p);
  }
  return out;
}

int ActivateManager::subscribe(OpenedListener listener) { return listeners_.add(std::move(listener)); }

void ActivateManager::unsubscribe(int handle) { listeners_.remove(handle); }

void ActivateManager::reevaluate() {
  // A listener may change the role again; that evaluation runs after this one instead
  // of inside it, so every notice sees a settled state and goes out once.
  if (evaluating_) {
    again_ = true;
    return;
  }
  evaluating_ = true;
  do {
    again_ = false;
    std::vector<int> opened;
    for (const auto& r : cfg_.rules()) {
      bool now = feature_open(r, role_);
      bool& was = open_[r.id];
      if (now && !was) opened.push_back(r.id);
      was = now;
    }
    for (int id : opened) listeners_.notify(id);
  } while (again_);
  evaluating_ = false;
}

}  // namespace court::modules::activate
