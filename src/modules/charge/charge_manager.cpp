// The store's manager: the products shown, sales, kept receipts and their
// redemption, and the `ask` verbs.
#include "modules/charge/charge_manager.h"

#include <algorithm>

#include "engine/scene.h"

namespace court::modules::charge {

namespace {

// Carries a purchase from the sale to its redemption, with the receipt written to device storage
// in between. buy() sells through the channel, keep() stores the receipt, redeem() sends it, and
// the answer either drops it or leaves it for resend_kept(). That runs when the entry watch sees a
// new role in play, and from a timer after a redemption timed out; in_flight_ stops it from
// sending a receipt still waiting for its answer. The `ask` verbs at the end drive the same calls
// and turn each ChargeResult into fields or a refusal.
constexpr int64_t kEntryWatchMs = 250;

// Empty pieces are skipped, so the newline that keep() writes after the last receipt adds none:
// "a\nb\n" gives "a" and "b".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (end > from) out.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

// Null without a scene; the manager then runs with no entry watch and no timed resend.
engine::Scheduler* scheduler_of(common::FeatureContext& context) {
  auto* scene = context.find<engine::Scene>();
  return scene ? &scene->scheduler() : nullptr;
}

}  // namespace

ChargeManager::ChargeManager(common::FeatureContext& context) : context_(context) { watch_entry(); }

// The timers' callbacks hold `this`, so they must be cancelled before the members go. An
// entry_timer_ of 0 means the watch was not started.
ChargeManager::~ChargeManager() {
  if (engine::Scheduler* s = scheduler_of(context_)) {
    if (entry_timer_) s->cancel(entry_timer_);
    for (engine::TimerId t : resend_timers_) s->cancel(t);
  }
}

const ChargeCfg* ChargeManager::cfg() {
  if (!cfg_tried_) {
    // Set before the load, so a catalogue that does not read is tried once and cfg() stays null
    // for this manager's life.
    cfg_tried_ = true;
    if (auto c = ChargeCfg::load(context_.data()); c.ok()) cfg_ = std::move(c).value();
  }
  return cfg_ ? &*cfg_ : nullptr;
}

std::string ChargeManager::team() const {
  const auto* channel = context_.find<platform::PaymentChannel>();
  return channel ? channel->team() : std::string();
}

std::vector<const ChargeProduct*> ChargeManager::products() {
  const ChargeCfg* c = cfg();
  return c ? c->products(team()) : std::vector<const ChargeProduct*>{};
}

std::vector<std::string> ChargeManager::kept_receipts() const {
  const auto* storage = context_.find<platform::DeviceStorage>();
  if (!storage) return {};
  return split_lines(storage->get(kKeptReceiptsKey).value_or(""));
}

// Rewrites the whole list with the new receipt at the end, which keeps it oldest first. One
// already kept is left in its place, so a receipt stands there once.
void ChargeManager::keep(const std::string& receipt) {
  auto* storage = context_.find<platform::DeviceStorage>();
  if (!storage) return;
  std::vector<std::string> kept = kept_receipts();
  if (std::find(kept.begin(), kept.end(), receipt) != kept.end()) return;
  kept.push_back(receipt);
  std::string text;
  for (const std::string& r : kept) text += r + "\n";
  (void)storage->set(kKeptReceiptsKey, text);
}

void ChargeManager::drop(const std::string& receipt) {
  auto* storage = context_.find<platform::DeviceStorage>();
  if (!storage) return;
  std::string text;
  for (const std::string& r : kept_receipts()) {
    if (r != receipt) text += r + "\n";
  }
  // With no receipt left the key itself is removed, not stored as an empty text.
  if (text.empty()) (void)storage->remove(kKeptReceiptsKey);
  else (void)storage->set(kKeptReceiptsKey, text);
}

// Whatever can refuse the purchase is tested before sell(), so an Error means that nothing was
// sold and `done` will not be called. The game service is asked for here too, though only redeem()
// uses it, so that no sale starts without a service to redeem it. Once {} is returned, the outcome
// comes through `done`.
Status ChargeManager::buy(const std::string& product_id, ChargeDone done) {
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  auto* channel = context_.find<platform::PaymentChannel>();
  if (!channel || !context_.find<service::GameService>()) return Error("no payment channel or game service");
  const ChargeCfg* c = cfg();
  if (!c) return Error("the store catalogue does not read");
  if (!c->product(channel->team(), product_id)) {
    return Error("team " + channel->team() + " sells no product '" + product_id + "'");
  }
  channel->sell(product_id, s->role_id, [this, done = std::move(done)](const platform::SaleAnswer& a) {
    // Without a receipt there is nothing to keep or redeem, so the purchase ends here; an outcome
    // other than `cancelled` is told as failed.
    if (a.outcome != platform::SaleOutcome::receipt) {
      ChargeResult r;
      r.kind = a.outcome == platform::SaleOutcome::cancelled ? ChargeResult::Kind::cancelled : ChargeResult::Kind::failed;
      if (done) done(r);
      return;
    }
    // Kept before it is sent: a client cut off now sends it again on the next entry.
    keep(a.receipt);
    redeem(a.receipt, done);
  });
  return {};
}

Status ChargeManager::redeem_last_again(ChargeDone done) {
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  if (last_receipt_.empty()) return Error("no purchase was made in this run");
  redeem(last_receipt_, std::move(done));
  return {};
}

void ChargeManager::redeem(const std::string& receipt, ChargeDone done) {
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  auto* service = context_.find<service::GameService>();
  // Nothing is sent and in_flight_ is not touched, so a later resend is not held back.
  if (!s || !s->in_zone() || !service) {  // kept: sent on the next entry
    ChargeResult r;
    r.kind = ChargeResult::Kind::refused;
    r.reason = service::Reason::unknown_session;
    if (done) done(r);
    return;
  }
  // Set for each receipt sent, resent ones too; redeem_last_again() repeats the latest of them
  // even after it was dropped from storage.
  last_receipt_ = receipt;
  // Marked before the call, so the erase in the answer comes after it even if the answer arrives
  // during the call.
  in_flight_.insert(receipt);
  service->charge_redeem({s->token, s->zone_id, receipt}, [this, receipt, done = std::move(done)](
                                                              const service::Answer<service::ChargeRedeemReply>& a) {
    in_flight_.erase(receipt);
    ChargeResult r;
    if (a.ok()) {
      r.kind = ChargeResult::Kind::redeemed;
      r.reply = a.value();
      tiers_bought_.insert(a.value().tier);
      drop(receipt);
    } else if (a.reason() == service::Reason::already_redeemed) {
      r.kind = ChargeResult::Kind::already_redeemed;
      drop(receipt);
    } else {
      r.kind = ChargeResult::Kind::refused;
      r.reason = a.reason();
      // A timeout leaves open whether the service redeemed the receipt; sending it again settles
      // that, as redeemed or already_redeemed. `done` hears the timeout now and not the resend's
      // result. After another refusal the receipt stays kept but no timer is set.
      if (a.reason() == service::Reason::timeout) {
        if (engine::Scheduler* sched = scheduler_of(context_)) {
          resend_timers_.push_back(sched->after(kResendDelayMs, [this] { resend_kept(); }));
        }
      }
    }
    if (done) done(r);
  });
}

void ChargeManager::resend_kept() {
  // Walks a copy read from storage, so a drop() during the loop does not disturb it.
  for (const std::string& r : kept_receipts()) {
    if (!in_flight_.count(r)) redeem(r, {});
  }
}

// Looks at the session on a timer and acts on a change of role, with 0 standing for no zone. From
// 0 to 7 resends, 7 to 0 only records the exit, and a later 0 to 7 resends again. seen_role_
// starts at 0, so a role already in a zone at the first look counts as an entry.
void ChargeManager::watch_entry() {
  engine::Scheduler* sched = scheduler_of(context_);
  if (!sched) return;
  entry_timer_ = sched->every(kEntryWatchMs, [this] {
    const common::PlayerSession* s = context_.find<common::PlayerSession>();
    const int64_t role = s && s->in_zone() ? s->role_id : 0;
    if (role != seen_role_) {
      seen_role_ = role;
      if (role != 0) resend_kept();
    }
  });
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// Only the redeemed case may read `reply`, since redeem() fills it for that kind alone.
common::AskOutcome outcome_of(const ChargeResult& r) {
  common::AskOutcome o;
  switch (r.kind) {
    case ChargeResult::Kind::redeemed: {
      const auto& reply = *r.reply;
      o.fields.emplace_back("product", reply.product_id);
      // One field for each item: 60 of item 10001 reads "10001x60".
      for (const auto& g : reply.granted) o.fields.emplace_back("granted", std::to_string(g.item_id) + "x" + std::to_string(g.count));
      o.fields.emplace_back("tier", reply.tier);
      o.fields.emplace_back("first", reply.first_of_tier ? "yes" : "no");
      if (reply.quadruple) o.fields.emplace_back("x4", "yes");
      break;
    }
    case ChargeResult::Kind::already_redeemed: o.refused = "already_redeemed"; break;
    case ChargeResult::Kind::refused: o.refused = std::string(service::reason_name(r.reason)); break;
    case ChargeResult::Kind::cancelled: o.refused = "cancelled"; break;
    case ChargeResult::Kind::failed: o.refused = "failed"; break;
  }
  return o;
}

Result<ChargeManager*> manager_of(common::FeatureContext& context) {
  auto* m = context.find<ChargeManager>();
  if (!m) return Error("the store is not running");
  return m;
}

Status ask_charge(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  if (args.size() != 1) return Error("takes one store product id");
  // The returned Status tells only whether the sale began; how it ended reaches the verb through
  // `done`.
  return (*m)->buy(args[0], [done = std::move(done)](const ChargeResult& r) { done(outcome_of(r)); });
}

Status ask_charge_again(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  if (!args.empty()) return Error("takes no words");
  return (*m)->redeem_last_again([done = std::move(done)](const ChargeResult& r) { done(outcome_of(r)); });
}

}  // namespace

void register_charge_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("charge", "PRODUCT", ask_charge);
  verbs.add("charge_again", "", ask_charge_again);
}

}  // namespace court::modules::charge
