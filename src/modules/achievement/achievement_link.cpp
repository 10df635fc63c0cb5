// The achievements' client side: the state asked of the service on entry and on its
// notices, and the claims of steps and tiers with their popup or refusal.
#include "modules/achievement/achievement_link.h"

#include <algorithm>
#include <limits>

#include "component/dialogs.h"

namespace court::modules::achievement {

namespace {

// Keeps a copy of the entered role's achievement state and carries claims to the service. enter
// stores the session, subscribes to notices once and calls refresh, whose answer replaces the
// manager's whole state before the listeners are told. A claim changes nothing locally: its answer
// goes to claimed, which reports the credit or the refusal and, on success, refreshes.
std::string credit_text(const std::vector<service::ItemCredit>& items) {
  std::string out;
  for (const auto& i : items) {
    out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  }
  return out.empty() ? "nothing" : out;
}

}  // namespace

void AchievementManager::set(const service::AchievementState& state) {
  rows_ = state.achievements;
  points_ = state.points;
  claimed_.clear();
  for (const auto& a : rows_) {
    if (a.claimed) claimed_.insert(a.id);
  }
  claimed_tiers_ = std::set<int32_t>(state.claimed_tiers.begin(), state.claimed_tiers.end());
}

const service::AchievementProgress* AchievementManager::progress(int32_t id) const {
  // The binary search relies on rows_ being in ascending id; set stores the rows in the order
  // received and does not sort them.
  auto it = std::lower_bound(rows_.begin(), rows_.end(), id, [](const auto& a, int32_t v) { return a.id < v; });
  // lower_bound gives the first id not below the one sought, so with rows 1 and 3 a search for 2
  // lands on 3 and must be turned into null.
  return it != rows_.end() && it->id == id ? &*it : nullptr;
}

AchievementLink::AchievementLink(common::FeatureContext& context, service::GameService& service,
                                 AchievementHooks hooks)
    : context_(context), service_(service), hooks_(std::move(hooks)) {}

AchievementLink::~AchievementLink() {
  // Expires the token that pending answers watch, so those arriving later return without touching
  // the destroyed link.
  alive_.reset();
  if (notice_handle_ >= 0) service_.unsubscribe_notices(notice_handle_);
}

void AchievementLink::enter(std::string session, int64_t role_id) {
  session_ = std::move(session);
  role_id_ = role_id;
  // Entering again keeps the one subscription. The callback reads role_id_ when a notice arrives,
  // so it follows the role entered last.
  if (notice_handle_ < 0) {
    notice_handle_ = service_.subscribe_notices([this](const service::Notice& n) {
      if (n.role_id == role_id_ && std::holds_alternative<service::AchievementsChanged>(n.body)) refresh();
    });
  }
  refresh();
}

void AchievementLink::refresh() {
  if (!entered()) return;
  // Captured as a weak pointer because a shared copy in the callback would keep the token alive
  // and the expiry test would never succeed.
  std::weak_ptr<const char> alive = alive_;
  service_.achievements({session_}, [this, alive](const service::Answer<service::AchievementState>& a) {
    if (alive.expired()) return;
    if (!a.ok()) {
      note("achievements refused: " + std::string(service::reason_name(a.reason())));
      return;
    }
    // The new state must be in place before notify, since listeners read it back through
    // manager().
    manager_.set(a.value());
    note("achievements: " + std::to_string(manager_.claimed().size()) + " claimed, " +
         std::to_string(a.value().points) + " points");
    listeners_.notify();
  });
}

void AchievementLink::claim_achievement(int32_t id) {
  if (!entered()) return;
  const std::string what = "achievement " + std::to_string(id);
  note("claim " + what);
  std::weak_ptr<const char> alive = alive_;
  service_.claim_achievement({session_, id}, [this, alive, what](const service::Answer<service::ClaimReply>& a) {
    if (!alive.expired()) claimed(what, a);
  });
}

void AchievementLink::claim_tier(int32_t id) {
  if (!entered()) return;
  const std::string what = "tier " + std::to_string(id);
  note("claim " + what);
  std::weak_ptr<const char> alive = alive_;
  service_.claim_tier({session_, id}, [this, alive, what](const service::Answer<service::ClaimReply>& a) {
    if (!alive.expired()) claimed(what, a);
  });
}

void AchievementLink::claimed(const std::string& what, const service::Answer<service::ClaimReply>& a) {
  if (!a.ok()) {
    note("claim " + what + " refused: " + std::string(service::reason_name(a.reason())));
    if (hooks_.message) hooks_.message(context_.words().word("reason." + std::string(service::reason_name(a.reason()))));
    return;
  }
  note("claimed " + what + ": " + credit_text(a.value().items));
  // Without a Dialogs part or with an empty credit there is no popup, but the claim still counts
  // as done and the refresh below still runs.
  if (auto* dialogs = context_.find<component::Dialogs>(); dialogs && !a.value().items.empty()) {
    std::vector<common::ItemCount> items;
    for (const auto& i : a.value().items) {
      // The popup's count is limited to 32 bits: a credit of 3000000000 is shown as 2147483647,
      // while the note above has the full number.
      items.push_back({i.item_id, static_cast<int32_t>(std::min<int64_t>(i.count, std::numeric_limits<int32_t>::max()))});
    }
    if (Status st = dialogs->items(std::move(items)); !st.ok()) note(st.error().format());
  }
  refresh();
}

}  // namespace court::modules::achievement
