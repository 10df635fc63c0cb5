// The forge's manager: requests with the player's login, the pieces the service
// reports, the popups after a step-up, an inherit, a craft or a return.
#include "modules/forge/forge_manager.h"

#include <algorithm>

#include "common/item_display.h"
#include "common/zone_session.h"
#include "component/dialogs.h"
#include "modules/forge/forge_helper.h"

namespace court::modules::forge {

// Without a game service the handle stays -1, which tells the destructor that there is nothing to
// unsubscribe.
ForgeManager::ForgeManager(common::FeatureContext& context) : context_(context), data_(context.data()) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

// The notice handler captures this manager, so the subscription has to end before the manager is
// gone.
ForgeManager::~ForgeManager() {
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

// The pointer leads into the kept list. A later answer can move or replace its elements, so copy
// the piece when it must outlast the current call, as send does.
const service::EqmPiece* ForgeManager::piece(int32_t number) const {
  if (!pieces_) return nullptr;
  for (const auto& p : *pieces_) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

// A notice leads to a full read of the pieces instead of a local edit. The empty callback means
// nobody waits for that answer; it just replaces the kept list.
void ForgeManager::on_notice(const service::Notice& notice) {
  if (!std::holds_alternative<service::EquipmentChanged>(notice.body)) return;
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  // Only the played role's pieces, and only once the client holds them.
  if (!s || notice.role_id != s->role_id || !pieces_) return;
  (void)refresh({});
}

// Merges one answer into the kept list by piece number, without asking the service for the whole
// list again.
void ForgeManager::apply(const service::EqmChange& change) {
  if (!pieces_) return;  // the next refresh brings them all
  auto& held = *pieces_;
  // Removals come before changes, so a number named in both lists ends up held, in its changed
  // state.
  for (int32_t gone : change.removed) {
    held.erase(std::remove_if(held.begin(), held.end(), [gone](const auto& p) { return p.number == gone; }),
               held.end());
  }
  for (const service::EqmPiece& p : change.changed) {
    auto it = std::find_if(held.begin(), held.end(), [&p](const auto& x) { return x.number == p.number; });
    if (it == held.end()) {
      held.push_back(p);
    } else {
      *it = p;
    }
  }
  // New pieces were appended at the end, so the order by number is restored here for readers of
  // pieces().
  std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
}

// A good answer replaces the whole list, while a failed one leaves the earlier pieces in place.
// The callback hears of both, but it is not called when the session check fails: that error is the
// return value.
Status ForgeManager::refresh(service::Callback<service::EqmPieces> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->eqm_pieces(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::EqmPieces>& a) {
        if (a.ok()) pieces_ = a.value().pieces;
        if (done) done(a);
      });
  return {};
}

// The shared path of the piece requests: check the session, fill in the login, remember the old
// piece, send, and handle the answer. An ok status means only that the request was handed over;
// its outcome comes through the callback.
template <class Req>
Status ForgeManager::send(void (service::GameService::*request)(const Req&, Done), Req req, Popup popup,
                          int32_t shown, Done done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  // The callers leave session and zone blank as {} and 0; both are filled here, so the login is
  // read at the moment of sending.
  req.session = s->token;
  req.zone_id = s->zone_id;
  // The piece as it stood, for the popup's before column.
  std::optional<service::EqmPiece> before;
  // A copy is taken because the kept list may change before the answer arrives, and apply
  // overwrites the old state before show runs.
  if (const service::EqmPiece* p = piece(shown)) before = *p;
  (context_.find<service::GameService>()->*request)(
      req, [this, popup, shown, before, done = std::move(done)](const service::Answer<service::EqmChange>& a) {
        // The kept pieces are updated first, then the popup is shown, and the caller's callback
        // runs last, so it already finds the new pieces in the manager. A failed answer changes
        // nothing here and still reaches the callback.
        if (a.ok()) {
          apply(a.value());
          show(popup, shown, before, a.value());
        }
        if (done) done(a);
      });
  return {};
}

// Popups are a courtesy: without dialogs, tables or a matching piece the method returns quietly,
// since the request itself has already succeeded.
void ForgeManager::show(Popup popup, int32_t shown, const std::optional<service::EqmPiece>& before,
                        const service::EqmChange& change) {
  if (popup == Popup::none) return;
  auto* dialogs = context_.find<component::Dialogs>();
  if (!dialogs) return;
  // This branch needs only the granted items, so it finishes before the tables are read. Counts
  // are capped at the int32 limit, and an empty grant opens no popup.
  if (popup == Popup::items) {
    std::vector<common::ItemCount> got;
    for (const auto& g : change.granted) {
      got.push_back({g.item_id, static_cast<int32_t>(std::min<int64_t>(g.count, INT32_MAX))});
    }
    if (!got.empty()) (void)dialogs->items(std::move(got));
    return;
  }
  // The piece the popup shows: the one named (the receiver of an inherit), or the new one.
  const service::EqmPiece* after = nullptr;
  // A craft has no piece number to look for beforehand, so it takes the last changed piece; the
  // other popups match the number they were sent with.
  for (const auto& p : change.changed) {
    if (popup == Popup::craft ? true : p.number == shown) after = &p;
  }
  auto tables = data_.tables();
  if (!after || !tables.ok()) return;
  // A null earlier state makes changes() count from 0, which is what a crafted piece needs. The
  // same happens when the manager did not hold the piece at sending time.
  const service::EqmPiece* was = popup == Popup::craft || !before ? nullptr : &*before;
  auto changes = ForgeHelper::changes(**tables, was, *after);
  if (!changes.ok()) return;
  component::OptSucSpec spec;
  spec.op = popup == Popup::step_up    ? component::OptOperation::item_stepup
            : popup == Popup::inherit  ? component::OptOperation::inherit
            : popup == Popup::level_up ? component::OptOperation::levelup
                                       : component::OptOperation::craft;
  // Without an item display the popup still opens, but its icon and name keep their defaults.
  if (const auto* display = context_.find<common::ItemDisplay>()) {
    const common::ItemLook look = display->look(after->id);
    spec.item_frame = look.icon;
    spec.name = look.name;
  }
  spec.changes = std::move(*changes);
  (void)dialogs->operation_succeeded(std::move(spec));
}

Status ForgeManager::wear(int32_t hero, int32_t piece, Done done) {
  return send(&service::GameService::eqm_wear, service::EqmWearRequest{{}, 0, hero, piece}, Popup::none, piece,
              std::move(done));
}
Status ForgeManager::take_off(int32_t piece, Done done) {
  return send(&service::GameService::eqm_take_off, service::EqmPieceRequest{{}, 0, piece}, Popup::none, piece,
              std::move(done));
}
Status ForgeManager::reinforce(int32_t piece, int levels, Done done) {
  return send(&service::GameService::eqm_reinforce, service::EqmReinforceRequest{{}, 0, piece, levels}, Popup::none,
              piece, std::move(done));
}
// The receiver is the shown piece, so the popup compares its attributes before and after gaining
// the levels.
Status ForgeManager::inherit(int32_t from, int32_t to, Done done) {
  return send(&service::GameService::eqm_inherit, service::EqmInheritRequest{{}, 0, from, to}, Popup::inherit, to,
              std::move(done));
}
// The popup lists what the answer granted, so it does not depend on the returned piece still being
// held.
Status ForgeManager::give_back(int32_t piece, Done done) {
  return send(&service::GameService::eqm_return, service::EqmPieceRequest{{}, 0, piece}, Popup::items, piece,
              std::move(done));
}
Status ForgeManager::bless_open(int32_t piece, Done done) {
  return send(&service::GameService::eqm_bless_open, service::EqmPieceRequest{{}, 0, piece}, Popup::none, piece,
              std::move(done));
}
Status ForgeManager::bless(int32_t piece, int times, Done done) {
  return send(&service::GameService::eqm_bless, service::EqmBlessRequest{{}, 0, piece, times}, Popup::none, piece,
              std::move(done));
}
Status ForgeManager::reroll(int32_t piece, int type, Done done) {
  return send(&service::GameService::eqm_bless_reroll, service::EqmRerollRequest{{}, 0, piece, type}, Popup::none,
              piece, std::move(done));
}
Status ForgeManager::step_up(int32_t piece, Done done) {
  return send(&service::GameService::eqm_step_up, service::EqmPieceRequest{{}, 0, piece}, Popup::step_up, piece,
              std::move(done));
}
// No piece exists yet, so 0 stands in for the shown number; the craft popup does not look at it.
Status ForgeManager::craft(int32_t id, Done done) {
  return send(&service::GameService::eqm_craft, service::EqmCraftRequest{{}, 0, id}, Popup::craft, 0,
              std::move(done));
}
Status ForgeManager::transform(int32_t piece, Done done) {
  return send(&service::GameService::eqm_transform, service::EqmPieceRequest{{}, 0, piece}, Popup::none, piece,
              std::move(done));
}

Status ForgeManager::ring_make(Done done) {
  return send(&service::GameService::ring_make, service::RingRequest{}, Popup::none, 0, std::move(done));
}
// Uses the same before and after comparison as a step-up, under its own operation name.
Status ForgeManager::ring_level_up(int32_t piece, Done done) {
  return send(&service::GameService::ring_level_up, service::RingPieceRequest{{}, 0, piece}, Popup::level_up, piece,
              std::move(done));
}
Status ForgeManager::ring_enchant(int32_t piece, int32_t family, Done done) {
  return send(&service::GameService::ring_enchant, service::RingEnchantRequest{{}, 0, piece, family}, Popup::none,
              piece, std::move(done));
}
Status ForgeManager::ring_skin(int32_t piece, int32_t skin, Done done) {
  return send(&service::GameService::ring_skin, service::RingSkinRequest{{}, 0, piece, skin}, Popup::none, piece,
              std::move(done));
}

// ---- Registration -------------------------------------------------------------------

void register_forge_client(common::FeatureRegistry& registry) {
  // The manager lives as long as the client: answers and notices outlive any screen.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    // The returned pointer carries the ownership, and its void type still destroys a ForgeManager
    // properly. The context is given a reference to the same object, so other parts can look it
    // up.
    auto manager = std::make_shared<ForgeManager>(context);
    context.provide<ForgeManager>(*manager);
    return manager;
  });
  register_forge_ask_verbs(registry.part<common::AskVerbs>());
  register_ring_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::forge
