// The craft, shop and outfit requests of the client and their `ask` verbs.
#include "modules/fashion/fashion_craft_requests.h"

#include <climits>

#include "component/dialogs.h"
#include "modules/fashion/fashion_rules.h"

namespace court::modules::fashion {

namespace {

// After a grant: the popup with the new garment (node_craft, node_fashion) and its
// attributes from none, then the items the sets and tiers gave.
void show_grant(common::FeatureContext& context, FashionManager& manager, const service::WardrobeChange& change,
                bool crafted) {
  // Without dialogs nothing is shown. The change itself is already in the manager, since
  // granting() applies it first.
  auto* dialogs = context.find<component::Dialogs>();
  if (!dialogs) return;
  const FashionData* items = manager.catalogue();
  const GrowthTables* growth = manager.growth();
  // A shop purchase skips this popup and goes straight to the granted items. So does a craft whose
  // tables are not there or whose change names no wearable.
  if (crafted && items && growth && !change.changed.empty()) {
    // Only the first changed wearable gets the popup.
    const service::OwnedWearable& w = change.changed.front();
    // An id the catalogue does not know drops this popup alone; the granted items below are still
    // shown.
    if (const FashionItem* item = items->item(w.id)) {
      component::OptSucSpec spec;
      spec.op = component::OptOperation::craft;
      spec.item_frame = icon_frame(*item);
      spec.fashion_frame = icon_frame(*item);
      spec.name = item->name;
      // The attributes are worked out from the growth tables for the garment's own rule, quality
      // and level. Only the role's share is listed, not that of the heroes.
      for (const auto& [id, v] : item_attributes(*growth, item->rule_id, w.quality, w.level).role) {
        // item_attributes numbers flat values 1 to 8 and per-ten-thousand values 101 to 108, so
        // this bound keeps the flat ones and drops the others. Each is shown as rising from 0 to
        // v.
        if (id <= 14) spec.changes.push_back({id, 0, v});
      }
      (void)dialogs->operation_succeeded(std::move(spec));
    }
  }
  // Tested so that no empty popup opens when no set or tier gave anything.
  if (!change.granted.empty()) {
    std::vector<common::ItemCount> got;
    for (const auto& g : change.granted) {
      // Counts are capped rather than cast outright: 3000000000 shows as 2147483647 instead of
      // wrapping to a negative number.
      got.push_back({g.item_id, static_cast<int32_t>(std::min<int64_t>(g.count, INT32_MAX))});
    }
    (void)dialogs->items(std::move(got));
  }
}

service::Callback<service::WardrobeChange> granting(common::FeatureContext& context, FashionManager& manager,
                                                    bool crafted, service::Callback<service::WardrobeChange> done) {
  // Wraps the caller's callback. The context and the manager are held by reference, so both must
  // still exist when the answer arrives.
  return [&context, &manager, crafted, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
    if (a.ok()) {
      // The manager takes the change before the popups and before done, so a caller that reads the
      // manager in done sees the new state.
      manager.apply(a.value());
      show_grant(context, manager, a.value(), crafted);
    }
    // Runs for refusals too, which change nothing and show nothing. An empty callback is allowed.
    if (done) done(a);
  };
}

service::Callback<service::OutfitsReply> refreshing(FashionManager& manager, service::Callback<service::OutfitsReply> done) {
  return [&manager, done = std::move(done)](const service::Answer<service::OutfitsReply>& a) {
    // The reply is not folded in by hand; the manager is told to refresh instead, and what that
    // call returns is ignored. The caller gets the original reply either way.
    if (a.ok()) (void)manager.refresh({});
    if (done) done(a);
  };
}

}  // namespace

Status send_craft(common::FeatureContext& context, FashionManager& manager, int32_t item,
                  service::Callback<service::WardrobeChange> done) {
  // When this fails the error is returned and done is never called. A good Status only says the
  // request was handed to the service; a refusal by the service arrives through done.
  auto s = zone_session(context);
  if (!s.ok()) return s.error();
  context.find<service::GameService>()->craft({s->token, s->zone_id, item},
                                              granting(context, manager, true, std::move(done)));
  return {};
}

Status send_shop_buy(common::FeatureContext& context, FashionManager& manager, int32_t item,
                     service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context);
  if (!s.ok()) return s.error();
  // The same path as a craft, but with crafted false, so only the popup for granted items can
  // follow.
  context.find<service::GameService>()->shop_buy({s->token, s->zone_id, item},
                                                 granting(context, manager, false, std::move(done)));
  return {};
}

Status send_buy_outfit_slot(common::FeatureContext& context, FashionManager& manager, int32_t slot,
                            service::Callback<service::OutfitsReply> done) {
  auto s = zone_session(context);
  if (!s.ok()) return s.error();
  // The answer passes through refreshing(), not granting(): an outfit reply carries no wardrobe
  // change to apply and opens no popup.
  context.find<service::GameService>()->buy_outfit_slot({s->token, s->zone_id, slot},
                                                        refreshing(manager, std::move(done)));
  return {};
}

Status send_save_outfit(common::FeatureContext& context, FashionManager& manager, int32_t slot, std::string name,
                        std::vector<int32_t> items, service::Callback<service::OutfitsReply> done) {
  auto s = zone_session(context);
  if (!s.ok()) return s.error();
  // The name and the items are moved into the request, so neither can be used after this call.
  context.find<service::GameService>()->save_outfit({s->token, s->zone_id, slot, std::move(name), std::move(items)},
                                                    refreshing(manager, std::move(done)));
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// Joins ids with commas: 3 and 5 give "3,5". An empty list gives the word "none", so the field is
// never blank.
std::string joined(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

// Turns an answer into the verb's printed result. A refusal carries only its reason's name and no
// fields.
common::AskOutcome grant_outcome(const service::Answer<service::WardrobeChange>& a) {
  common::AskOutcome o;
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  const auto& c = a.value();
  // Field names repeat, one item and quality pair per wearable, so a reader must go by order and
  // not look a name up once.
  for (const auto& w : c.changed) {
    o.fields.emplace_back("item", std::to_string(w.id));
    o.fields.emplace_back("quality", std::to_string(w.quality));
  }
  // Written as id, x, count: 3 of item 7 reads "7x3".
  for (const auto& s : c.spent) o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
  for (int32_t id : c.sets_granted) o.fields.emplace_back("set", std::to_string(id));
  for (int32_t t : c.tiers_granted) o.fields.emplace_back("tier", std::to_string(t));
  for (const auto& g : c.granted) o.fields.emplace_back("granted", std::to_string(g.item_id) + "x" + std::to_string(g.count));
  o.fields.emplace_back("power", std::to_string(c.power));
  return o;
}

// The outfits field is a count of the outfits, while slots lists the usable slot ids themselves.
common::AskOutcome outfits_outcome(const service::Answer<service::OutfitsReply>& a) {
  common::AskOutcome o;
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  const auto& r = a.value();
  for (const auto& s : r.spent) o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
  o.fields.emplace_back("slots", joined(r.usable_slots));
  o.fields.emplace_back("outfits", std::to_string(r.outfits.size()));
  return o;
}

// Takes exactly one argument. The text in what serves both the wrong-count message and the number
// reader, and the range passed there makes the cast to int32_t lossless.
Result<int32_t> one_id(const std::vector<std::string>& args, const char* what) {
  if (args.size() != 1) return Error(std::string("takes ") + what);
  auto n = common::read_number_word(args[0], what, 0, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

FashionManager* manager_of(common::FeatureContext& context) { return context.find<FashionManager>(); }

// Faults found before sending are returned as the Status and leave done uncalled. Once the request
// is sent, done gets the outcome, refusals included.
Status ask_craft(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  auto item = one_id(args, "one garment");
  if (!item.ok()) return item.error();
  return send_craft(context, *m, *item, [done = std::move(done)](const auto& a) { done(grant_outcome(a)); });
}

Status ask_shop_buy(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  auto item = one_id(args, "one garment");
  if (!item.ok()) return item.error();
  return send_shop_buy(context, *m, *item, [done = std::move(done)](const auto& a) { done(grant_outcome(a)); });
}

Status ask_buy_outfit_slot(common::FeatureContext& context, const std::vector<std::string>& args,
                           common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  auto slot = one_id(args, "one slot");
  if (!slot.ok()) return slot.error();
  // This verb and save_outfit report through outfits_outcome, since their answer is an
  // OutfitsReply.
  return send_buy_outfit_slot(context, *m, *slot, [done = std::move(done)](const auto& a) { done(outfits_outcome(a)); });
}

Status ask_save_outfit(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  // Three is the least: one slot, one name, one item. With "2 spring 101 102" the slot is 2, the
  // name is spring and the items are 101 and 102.
  if (args.size() < 3) return Error("takes a slot, a name and one or more items");
  auto slot = common::read_number_word(args[0], "the slot", 0, INT32_MAX);
  if (!slot.ok()) return slot.error();
  std::vector<int32_t> items;
  for (size_t i = 2; i < args.size(); ++i) {
    auto id = common::read_number_word(args[i], "an item", 0, INT32_MAX);
    // One unreadable item ends the verb before anything is sent, so an outfit is never saved in
    // part.
    if (!id.ok()) return id.error();
    items.push_back(static_cast<int32_t>(*id));
  }
  return send_save_outfit(context, *m, static_cast<int32_t>(*slot), args[1], std::move(items),
                          [done = std::move(done)](const auto& a) { done(outfits_outcome(a)); });
}

}  // namespace

// The second text is the argument pattern of each verb; it has to be kept in step with the
// argument counts tested in the ask functions.
void register_craft_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("craft", "ITEM", ask_craft);
  verbs.add("shop_buy", "ITEM", ask_shop_buy);
  verbs.add("buy_outfit_slot", "SLOT", ask_buy_outfit_slot);
  verbs.add("save_outfit", "SLOT NAME ITEM ...", ask_save_outfit);
}

}  // namespace court::modules::fashion
