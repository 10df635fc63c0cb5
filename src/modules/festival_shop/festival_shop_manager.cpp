// The festival fashion shops' client side and their `ask` verbs.
#include "modules/festival_shop/festival_shop_manager.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "common/ask_answer.h"
#include "common/zone_session.h"
#include "modules/festival_shop/shop_cfg.h"

namespace court::modules::festival_shop {

// Turns a shop type into the sub_id that the purchase methods need. Without a login the error is
// returned at once and `then` is not called; otherwise the return value only says that the request
// went out, and the outcome reaches `then`. Unlike the `done` callbacks, `then` is called without
// a test for empty, so it must hold a function.
Status FestivalShopManager::run_of(int32_t type, RunThen then) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->operate_runs(
      {s->token, s->zone_id}, [type, then = std::move(then)](const service::Answer<service::OperateRuns>& a) {
        // A refused request passes its own reason on, so the caller can tell it from the case
        // where the runs arrived but none has this type.
        if (!a.ok()) return then(a.reason());
        for (const service::OperateRun& r : a.value().runs) {
          // The first run of the type in the service's order wins. The return also keeps `then`
          // from being called a second time with not_running below.
          if (r.type == type) return then(r.sub_id);
        }
        then(service::Reason::not_running);
      });
  return {};
}

// Asks for the state without buying anything. A refusal leaves the previously kept state in place,
// so kept() may still show an older answer after a failed request.
Status FestivalShopManager::state(int32_t sub_id, service::Callback<service::FashionShopState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->fashion_shop_state(
      {s->token, s->zone_id, sub_id},
      [this, alive = alive_, done = std::move(done)](const service::Answer<service::FashionShopState>& a) {
        // The callback holds its own share of `alive_`, which the destructor sets to false. The
        // flag must be tested before `kept_` is touched, because the answer may come after the
        // manager is gone.
        if (*alive && a.ok()) kept_ = a.value();
        // Runs after the store, so `done` can already read the new state through kept(). It is
        // called even when the manager has gone, and it may be empty.
        if (done) done(a);
      });
  return {};
}

namespace {

// The answer to a purchase: the kept state follows it.
service::Callback<service::ShopChange> keeping(std::shared_ptr<bool> alive,
                                               std::optional<service::FashionShopState>& kept,
                                               service::Callback<service::ShopChange> done) {
  // Shared by the four purchases. `kept` refers to the manager's own member, not to a local, so it
  // is valid just as long as the manager is; `alive` guards it for that reason. The state inside
  // the answer replaces the whole kept state, so no further state request is needed after a
  // purchase.
  return [alive = std::move(alive), &kept, done = std::move(done)](const service::Answer<service::ShopChange>& a) {
    if (*alive && a.ok()) kept = a.value().state;
    if (done) done(a);
  };
}

}  // namespace

Status FestivalShopManager::card_buy(int32_t sub_id, int32_t card, service::Callback<service::ShopChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->discount_card_buy({s->token, s->zone_id, sub_id, card},
                                                           keeping(alive_, kept_, std::move(done)));
  return {};
}

// `group` and `index` pick the piece and `card` the discount card, with 0 for none. No price is
// sent, and the values go out unchecked, so a refusal comes back through `done`.
Status FestivalShopManager::discount_buy(int32_t sub_id, int32_t group, int32_t index, int32_t card,
                                         service::Callback<service::ShopChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->discount_buy({s->token, s->zone_id, sub_id, group, index, card},
                                                      keeping(alive_, kept_, std::move(done)));
  return {};
}

Status FestivalShopManager::chose_buy(int32_t sub_id, int32_t id, service::Callback<service::ShopChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->chose_buy({s->token, s->zone_id, sub_id, id},
                                                   keeping(alive_, kept_, std::move(done)));
  return {};
}

Status FestivalShopManager::sale_buy(int32_t sub_id, int32_t group, int32_t index,
                                     service::Callback<service::ShopChange> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  // This method takes no card, so the last value, in the place where discount_buy sends its card,
  // is a fixed 0.
  context_.find<service::GameService>()->sale_buy({s->token, s->zone_id, sub_id, group, index, 0},
                                                  keeping(alive_, kept_, std::move(done)));
  return {};
}

// ---- `ask` verbs ---------------------------------------------------------------------

namespace {

using Manager = FestivalShopManager;

// Writes the cards as id, "x" and count, joined by commas: card 3 held once and card 5 held twice
// give "3x1,5x2". An empty list gives "none", so the printed field is not blank.
std::string state_words(const service::FashionShopState& s) {
  std::string cards;
  for (const auto& c : s.cards) cards += (cards.empty() ? "" : ",") + std::to_string(c.card_id) + "x" + std::to_string(c.count);
  return cards.empty() ? "none" : cards;
}

// The same notation as state_words, but over the `chose` rows and their bought counts.
std::string bought_words(const service::FashionShopState& s) {
  std::string out;
  for (const auto& b : s.chose) out += (out.empty() ? "" : ",") + std::to_string(b.id) + "x" + std::to_string(b.count);
  return out.empty() ? "none" : out;
}

// Reads the words as numbers (each 1 or more; `optional_last` may be left out and is 0).
Result<std::vector<int32_t>> numbers(const std::vector<std::string>& args, std::vector<const char*> names,
                                     bool optional_last) {
  // With GROUP, INDEX and an optional CARD, two or three words are accepted; without an optional
  // word the count must match exactly. `names` must not be empty when `optional_last` is set,
  // since the subtraction is unsigned.
  const size_t least = optional_last ? names.size() - 1 : names.size();
  if (args.size() < least || args.size() > names.size()) {
    std::string usage;
    for (size_t i = 0; i < names.size(); ++i) {
      // Only the last name gets brackets, which gives for example "takes GROUP INDEX [CARD]".
      usage += (usage.empty() ? "" : " ") + std::string(optional_last && i + 1 == names.size() ? "[" : "") +
               names[i] + (optional_last && i + 1 == names.size() ? "]" : "");
    }
    return Error("takes " + usage);
  }
  std::vector<int32_t> out;
  for (size_t i = 0; i < args.size(); ++i) {
    // The upper bound lets the cast below keep the value. The lower bound of 1 means a typed 0 is
    // an error, so a 0 in the result can only mean that the word was left out.
    auto n = common::read_number_word(args[i], names[i], 1, INT32_MAX);
    if (!n.ok()) return n.error();
    out.push_back(static_cast<int32_t>(*n));
  }
  // Fills the omitted word: "4 2" for three names becomes {4, 2, 0}. Callers can therefore index
  // one value per name without looking at the size.
  out.resize(names.size(), 0);
  return out;
}

// Finds the shop's running run, then sends; no run is the step's answer.
Status on_run(common::FeatureContext& c, int32_t type, common::AskDone done,
              std::function<Status(Manager&, int32_t)> send) {
  // The manager is looked up when the verb runs, and it is there only once the client part has
  // provided it.
  auto* m = c.find<Manager>();
  if (!m) return Error("the festival shops are not running");
  // Two requests in a row: `send` gets the sub_id from run_of's answer. `done` goes to then_send
  // and is also held inside `send`, so either stage can finish the step. The Status returned here
  // covers only the first request.
  return m->run_of(type, common::then_send(done, [m, send](int32_t sub) { return send(*m, sub); }));
}

// Turns a purchase's answer into printed fields. `done` is called for a refusal too, so the step
// ends either way; the cards shown are those held after the purchase.
service::Callback<service::ShopChange> change_done(common::AskDone done) {
  return [done](const service::Answer<service::ShopChange>& a) {
    common::AskOutcome o;
    if (!common::refused(a, o)) {
      o.fields.emplace_back("spent", common::items_word(a.value().spent));
      o.fields.emplace_back("granted", common::items_word(a.value().granted));
      o.fields.emplace_back("cards", state_words(a.value().state));
    }
    done(o);
  };
}

Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1 || (args[0] != "discount" && args[0] != "pick")) return Error("takes discount or pick");
  // The check above leaves only two words, so anything other than "discount" is "pick" here. A
  // third word would need its own case.
  const int32_t type = args[0] == "discount" ? kDiscountShopType : kPieceShopType;
  return on_run(c, type, done, [done](Manager& m, int32_t sub) {
    return m.state(sub, [done](const service::Answer<service::FashionShopState>& a) {
      common::AskOutcome o;
      if (!common::refused(a, o)) {
        o.fields.emplace_back("cards", state_words(a.value()));
        o.fields.emplace_back("bought", bought_words(a.value()));
      }
      done(o);
    });
  });
}

Status ask_card(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto n = numbers(args, {"CARD"}, false);
  if (!n.ok()) return n.error();
  // The numbers are copied into the callback because the run's answer may arrive after this
  // function has returned.
  return on_run(c, kDiscountShopType, done,
                [done, v = *n](Manager& m, int32_t sub) { return m.card_buy(sub, v[0], change_done(done)); });
}

Status ask_discount(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto n = numbers(args, {"GROUP", "INDEX", "CARD"}, true);
  if (!n.ok()) return n.error();
  return on_run(c, kDiscountShopType, done, [done, v = *n](Manager& m, int32_t sub) {
    // `v[2]` is 0 when CARD was left out, which discount_buy takes as the shown price.
    return m.discount_buy(sub, v[0], v[1], v[2], change_done(done));
  });
}

Status ask_chose(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto n = numbers(args, {"GOODS"}, false);
  if (!n.ok()) return n.error();
  return on_run(c, kPieceShopType, done,
                [done, v = *n](Manager& m, int32_t sub) { return m.chose_buy(sub, v[0], change_done(done)); });
}

Status ask_sale(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  auto n = numbers(args, {"GROUP", "INDEX"}, false);
  if (!n.ok()) return n.error();
  // The sale shop is looked up under the same run type as the pick-a-piece shop, so both verbs
  // send the same sub_id.
  return on_run(c, kPieceShopType, done,
                [done, v = *n](Manager& m, int32_t sub) { return m.sale_buy(sub, v[0], v[1], change_done(done)); });
}

}  // namespace

void register_festival_shop_client(common::FeatureRegistry& registry) {
  // The context is given only a reference, so the returned shared pointer is what keeps the
  // manager alive. Once the last share is dropped, the destructor clears the flag that pending
  // callbacks test.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<FestivalShopManager>(c);
    c.provide<FestivalShopManager>(*m);
    return m;
  });
  // The argument words here repeat the names each verb passes to `numbers`, so a change to a
  // verb's arguments has to be made in both places.
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("fashion_shop_state", "discount|pick", &ask_state);
  verbs.add("discount_card_buy", "CARD", &ask_card);
  verbs.add("discount_buy", "GROUP INDEX [CARD]", &ask_discount);
  verbs.add("chose_buy", "GOODS", &ask_chose);
  verbs.add("sale_buy", "GROUP INDEX", &ask_sale);
}

}  // namespace court::modules::festival_shop
