// Fashion return's manager: its requests, what their answers change, and the `ask` verbs.
#include "modules/fashion/fashion_return_manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "component/dialogs.h"
#include "modules/fashion/fashion_manager.h"

namespace court::modules::fashion {

// Sends the buy, draw and exchange requests to the game service and spreads their answers over the
// client. Each request first asks zone_session for the login, then wraps the caller's callback
// with folding, which updates the kept state and opens the popup before the caller hears of the
// answer. The ask verbs go through the same three methods and turn the answer into named text
// fields.
FashionReturnManager::FashionReturnManager(common::FeatureContext& context) : context_(context) {}

// The flag is set before the load, so a failed load is not tried again and later calls go on
// returning null. The pointer leads into this manager and must not outlive it.
const FashionReturnData* FashionReturnManager::tables() {
  if (!tables_tried_) {
    tables_tried_ = true;
    if (auto t = FashionReturnData::load(context_.data()); t.ok()) tables_ = std::move(t).value();
  }
  return tables_ ? &*tables_ : nullptr;
}

// The returned callback captures this, so the manager must still exist when the answer arrives. A
// refused answer changes nothing here but still reaches done.
service::Callback<service::WardrobeChange> FashionReturnManager::folding(service::Callback<service::WardrobeChange> done) {
  return [this, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
    if (a.ok()) {
      // An answer with drawn 0 leaves the last drawn piece as it was.
      if (a.value().drawn != 0) last_drawn_ = a.value().drawn;
      if (auto* wardrobe = context_.find<FashionManager>()) wardrobe->apply(a.value());
      // A draw's token and the rewards of the sets a piece completes.
      if (auto* dialogs = context_.find<component::Dialogs>(); dialogs && !a.value().granted.empty()) {
        std::vector<common::ItemCount> got;
        for (const auto& g : a.value().granted) {
          // The service counts in 64 bits and the popup in 32, so a larger count is capped:
          // 3000000000 shows as 2147483647 instead of wrapping to a negative number.
          got.push_back({g.item_id, static_cast<int32_t>(std::min<int64_t>(g.count, INT32_MAX))});
        }
        (void)dialogs->items(std::move(got));
      }
    }
    // Called last so that the caller already sees the updated wardrobe; an empty callback is
    // allowed.
    if (done) done(a);
  };
}

// An OK status says only that the request was handed over; the outcome comes through done, which
// is not called when the login is missing. The service is used without a null check because
// zone_session has already required one. draw and exchange follow the same steps.
Status FashionReturnManager::buy(int32_t piece, service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->return_buy({s->token, s->zone_id, piece}, folding(std::move(done)));
  return {};
}

Status FashionReturnManager::draw(int32_t suit, service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->return_draw({s->token, s->zone_id, suit}, folding(std::move(done)));
  return {};
}

Status FashionReturnManager::exchange(int32_t piece, service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->return_exchange({s->token, s->zone_id, piece}, folding(std::move(done)));
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// A refusal fills only the reason. On success a field name repeats for each entry of a list, so
// two spent items give two "spent" fields, such as 1001x5, and power is added even when nothing
// else is.
common::AskOutcome return_outcome(const service::Answer<service::WardrobeChange>& a) {
  common::AskOutcome o;
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  const auto& c = a.value();
  if (c.drawn != 0) o.fields.emplace_back("drawn", std::to_string(c.drawn));
  for (const auto& w : c.changed) o.fields.emplace_back("item", std::to_string(w.id));
  for (const auto& s : c.spent) o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
  for (int32_t id : c.sets_granted) o.fields.emplace_back("set", std::to_string(id));
  for (const auto& g : c.granted) o.fields.emplace_back("granted", std::to_string(g.item_id) + "x" + std::to_string(g.count));
  o.fields.emplace_back("power", std::to_string(c.power));
  return o;
}

using Send = Status (FashionReturnManager::*)(int32_t, service::Callback<service::WardrobeChange>);

// The verb keeps the pointer what, not a copy of its text, so it must be given a string that
// outlives the verb, such as a literal.
common::AskSend one_id_verb(Send send, const char* what) {
  return [send, what](common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) -> Status {
    auto* m = context.find<FashionReturnManager>();
    if (!m) return Error("fashion return is not running");
    if (args.size() != 1) return Error(std::string("takes ") + what);
    // The range 0 to INT32_MAX is what makes the narrowing cast below lossless.
    auto id = common::read_number_word(args[0], what, 0, INT32_MAX);
    if (!id.ok()) return id.error();
    return (m->*send)(static_cast<int32_t>(*id), [done = std::move(done)](const auto& a) { done(return_outcome(a)); });
  };
}

}  // namespace

void register_return_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("return_buy", "PIECE", one_id_verb(&FashionReturnManager::buy, "one piece"));
  verbs.add("return_draw", "SUIT", one_id_verb(&FashionReturnManager::draw, "one suit"));
  verbs.add("return_exchange", "PIECE", one_id_verb(&FashionReturnManager::exchange, "one piece"));
}

}  // namespace court::modules::fashion
