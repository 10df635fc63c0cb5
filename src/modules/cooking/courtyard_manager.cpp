// The kitchen's manager: requests with the player's login, the reported state, the
// items popup after a cooking, and the `ask` verbs that drive them from a script.
#include "modules/cooking/courtyard_manager.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <type_traits>

#include "common/zone_session.h"
#include "component/dialogs.h"

namespace court::modules::cooking {

// Sends kitchen requests to the game service and feeds successful answers into the stored state
// before passing them to the caller's callback. Each request first needs a zone session, whose
// token and zone id go with it; without one the error returns at once and the callback is not
// called. The returned status therefore tells only whether the request was made, and the service's
// verdict comes through the callback. The ask verbs parse their words, look the manager up in the
// context and turn its answers into named text fields.
CourtyardManager::CourtyardManager(common::FeatureContext& context) : context_(context) {}

// The answer handler captures `this`, so the manager must still exist when the answer arrives; the
// other requests below rely on the same.
Status CourtyardManager::refresh(service::Callback<service::KitchenState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->kitchen_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::KitchenState>& a) {
        // Applied before `done` runs, so a callback that reads the manager's state already sees
        // the new values. A refused answer leaves the state as it was but still reaches `done`.
        if (a.ok()) data_.apply(a.value());
        if (done) done(a);
      });
  return {};
}

Status CourtyardManager::cook(int32_t recipe, int32_t main, std::vector<int32_t> with,
                              std::vector<service::CookPick> picks, service::Callback<service::CookReply> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->cook(
      {s->token, s->zone_id, recipe, main, std::move(with), std::move(picks)},
      [this, done = std::move(done)](const service::Answer<service::CookReply>& a) {
        if (a.ok()) {
          data_.apply(a.value());
          // The dialogs are optional: without them the cooking is still recorded and answered. The
          // popup's own result is dropped because it has no bearing on the cooking. It shows one
          // piece of the dish, and comes before `done`.
          if (auto* dialogs = context_.find<component::Dialogs>()) (void)dialogs->items({{a.value().dish, 1}});
        }
        if (done) done(a);
      });
  return {};
}

// The stored name is taken from the answer, not from the `name` sent, so a refused name never
// shows up in the state.
Status CourtyardManager::name_dish(int32_t recipe, std::string name, service::Callback<service::DishNamed> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->name_dish(
      {s->token, s->zone_id, recipe, std::move(name)},
      [this, done = std::move(done)](const service::Answer<service::DishNamed>& a) {
        if (a.ok()) data_.apply(a.value());
        if (done) done(a);
      });
  return {};
}

Status CourtyardManager::hero_dishes(int32_t hero, service::Callback<service::HeroDishes> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->hero_dishes(
      {s->token, s->zone_id, hero}, [this, done = std::move(done)](const service::Answer<service::HeroDishes>& a) {
        if (a.ok()) data_.apply(a.value());
        if (done) done(a);
      });
  return {};
}

// A successful answer changes the stored list only if `hero_dishes` was answered for this hero
// before; otherwise `done` gets the reply and the state stays without an entry for the hero.
Status CourtyardManager::use_dish(int32_t hero, int32_t item, service::Callback<service::UseDishReply> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->use_dish(
      {s->token, s->zone_id, hero, item},
      [this, done = std::move(done)](const service::Answer<service::UseDishReply>& a) {
        if (a.ok()) data_.apply(a.value());
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// Null when no manager has been provided to this context; every verb checks for that before
// sending.
CourtyardManager* manager_of(common::FeatureContext& context) { return context.find<CourtyardManager>(); }

// Call it only once the answer is known not to be ok, since it reads the reason. The outcome
// carries the reason's name and no fields.
template <class T>
common::AskOutcome refused(const service::Answer<T>& a) {
  common::AskOutcome o;
  o.refused = std::string(service::reason_name(a.reason()));
  return o;
}

// The pairs {1,50} and {2,30} give "{1,50},{2,30}"; an empty list gives "none", so the field is
// never blank.
std::string attrs_text(const std::vector<std::pair<int, int64_t>>& attrs) {
  std::string out;
  for (const auto& [id, v] : attrs) out += (out.empty() ? "{" : ",{") + std::to_string(id) + "," + std::to_string(v) + "}";
  return out.empty() ? "none" : out;
}

// Serves both the grades and the names of a kitchen state: 101 with 3 and 102 with 5 give
// "101:3,102:5".
template <class Pairs>
std::string pairs_text(const Pairs& pairs) {
  std::string out;
  for (const auto& [k, v] : pairs) {
    out += (out.empty() ? "" : ",") + std::to_string(k) + ":";
    // Must be decided at compile time, because `std::to_string` has no overload for a string and
    // the other branch would not compile for names.
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      out += v;
    } else {
      out += std::to_string(v);
    }
  }
  return out.empty() ? "none" : out;
}

// The upper bound makes the narrowing cast lossless. Zero passes, so a caller for whom 0 has a
// special meaning must refuse it itself.
Result<int32_t> id_word(const std::string& word, const std::string& what) {
  auto n = common::read_number_word(word, what, 0, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// "72001,72001,72103": three item ids.
Result<std::vector<int32_t>> read_items_word(const std::string& word) {
  std::vector<int32_t> out;
  size_t at = 0;
  // With `<=` an empty word, or the end after a trailing comma, still gets a pass as an empty
  // piece instead of being skipped silently. For "7,8" `at` goes 0, 2, 4 and the loop ends at 4,
  // past the size of 3.
  while (at <= word.size()) {
    // When no comma is left `find` gives npos; clamping it to the size makes the last piece end
    // there and keeps `comma + 1` from wrapping round to 0.
    const size_t comma = std::min(word.find(',', at), word.size());
    auto id = id_word(word.substr(at, comma - at), "a chosen item");
    // Replaces the error for the single piece with one that quotes the whole word. The number of
    // items is not checked here.
    if (!id.ok()) return Error("the chosen items are item ids joined by commas, not '" + word + "'");
    out.push_back(*id);
    at = comma + 1;
  }
  return out;
}

// Bad words or a missing manager come back as the returned error and `done` is not called; a
// refusal by the service goes through `done` as an outcome. The other verbs split their failures
// the same way.
Status ask_kitchen(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("kitchen takes no words");
  CourtyardManager* m = manager_of(context);
  if (!m) return Error("the kitchen is not running");
  return m->refresh([done = std::move(done)](const service::Answer<service::KitchenState>& a) {
    if (!a.ok()) return done(refused(a));
    common::AskOutcome o;
    o.fields = {{"cooked", std::to_string(a.value().cooked)},
                {"best", pairs_text(a.value().best)},
                {"names", pairs_text(a.value().names)}};
    done(o);
  });
}

// Every word is parsed before the manager is looked up, so a malformed command is reported as such
// even when the kitchen is not running.
Status ask_cook(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 4) return Error("cook takes a recipe, a main item, three chosen items and the answers");
  auto recipe = id_word(args[0], "the recipe");
  if (!recipe.ok()) return recipe.error();
  auto main = id_word(args[1], "the main item");
  if (!main.ok()) return main.error();
  auto with = read_items_word(args[2]);
  if (!with.ok()) return with.error();
  auto picks = read_picks_word(args[3]);
  if (!picks.ok()) return picks.error();
  CourtyardManager* m = manager_of(context);
  if (!m) return Error("the kitchen is not running");
  return m->cook(*recipe, *main, std::move(*with), std::move(*picks),
                 [done = std::move(done)](const service::Answer<service::CookReply>& a) {
                   if (!a.ok()) return done(refused(a));
                   const service::CookReply& r = a.value();
                   common::AskOutcome o;
                   o.fields = {{"recipe", std::to_string(r.recipe)}, {"colour", std::to_string(r.colour)},
                               {"flavour", std::to_string(r.flavour)}, {"taste", std::to_string(r.taste)},
                               {"points", std::to_string(r.points)},   {"grade", std::to_string(r.grade)},
                               {"dish", std::to_string(r.dish)}};
                   // The key "spent" repeats, one field per entry, so the fields must stay a list
                   // and not become a map. Two of item 72001 read "72001x2".
                   for (const auto& s : r.spent) {
                     o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
                   }
                   // The best grade after this cooking, which can be above the "grade" field when
                   // an earlier dish was better.
                   o.fields.emplace_back("best", std::to_string(r.best));
                   o.fields.emplace_back("cooked", std::to_string(r.cooked));
                   done(o);
                 });
}

// Puts one space between the words, so a name may span several arguments: "101 Spring Soup" split
// into words and read from 1 gives "Spring Soup". A `from` past the end gives an empty string,
// which the argument count check in `ask_name_dish` rules out.
std::string joined(const std::vector<std::string>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) out += (i == from ? "" : " ") + args[i];
  return out;
}

Status ask_name_dish(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() < 2) return Error("name_dish takes a recipe and the name's words");
  auto recipe = id_word(args[0], "the recipe");
  if (!recipe.ok()) return recipe.error();
  CourtyardManager* m = manager_of(context);
  if (!m) return Error("the kitchen is not running");
  return m->name_dish(*recipe, joined(args, 1), [done = std::move(done)](const service::Answer<service::DishNamed>& a) {
    if (!a.ok()) return done(refused(a));
    common::AskOutcome o;
    o.fields = {{"recipe", std::to_string(a.value().recipe)}, {"name", a.value().name}};
    done(o);
  });
}

// The two fields are added as a neighbouring pair, so with several dishes each "raise" belongs to
// the "dish" just before it. Recipe 101 at grade 3 reads "101:3".
void add_dish(common::AskOutcome& o, const service::HeroDish& d) {
  o.fields.emplace_back("dish", std::to_string(d.recipe) + ":" + std::to_string(d.grade));
  o.fields.emplace_back("raise", attrs_text(d.attrs));
}

Status ask_hero_dishes(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("hero_dishes takes one hero id");
  auto hero = id_word(args[0], "the hero");
  if (!hero.ok()) return hero.error();
  CourtyardManager* m = manager_of(context);
  if (!m) return Error("the kitchen is not running");
  return m->hero_dishes(*hero, [done = std::move(done)](const service::Answer<service::HeroDishes>& a) {
    if (!a.ok()) return done(refused(a));
    common::AskOutcome o;
    o.fields = {{"hero", std::to_string(a.value().hero_id)}};
    // Tells a hero without dishes apart from a reply whose fields were lost, since the loop below
    // would add nothing.
    if (a.value().dishes.empty()) o.fields.emplace_back("dishes", "none");
    for (const auto& d : a.value().dishes) add_dish(o, d);
    done(o);
  });
}

Status ask_use_dish(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 2) return Error("use_dish takes a hero id and a dish item");
  auto hero = id_word(args[0], "the hero");
  if (!hero.ok()) return hero.error();
  auto item = id_word(args[1], "the dish item");
  if (!item.ok()) return item.error();
  CourtyardManager* m = manager_of(context);
  if (!m) return Error("the kitchen is not running");
  return m->use_dish(*hero, *item, [done = std::move(done)](const service::Answer<service::UseDishReply>& a) {
    if (!a.ok()) return done(refused(a));
    const service::UseDishReply& r = a.value();
    common::AskOutcome o;
    o.fields = {{"hero", std::to_string(r.hero.hero_id)}};
    add_dish(o, r.dish);
    o.fields.emplace_back("replaced", std::to_string(r.replaced));
    // The reply lists the hero's attributes by source; only the one named "dishes" is printed, and
    // no such field appears if the hero has none.
    for (const auto& s : r.hero.sources) {
      if (s.source == "dishes") o.fields.emplace_back("dishes", attrs_text(s.attrs));
    }
    o.fields.emplace_back("power", std::to_string(r.hero.power));
    done(o);
  });
}

}  // namespace

// Turns "2,1@501,3" into the picks {2,0}, {1,501}, {3,0}, in the order written. One bad piece
// refuses the whole word. Whether the count fits the questions played is not checked here.
Result<std::vector<service::CookPick>> read_picks_word(const std::string& word) {
  const Error bad("the answers are options 1-3 joined by commas, each with @ITEM for cookware, not '" + word + "'");
  std::vector<service::CookPick> out;
  size_t at = 0;
  while (at <= word.size()) {
    const size_t comma = std::min(word.find(',', at), word.size());
    const std::string one = word.substr(at, comma - at);
    const size_t sign = one.find('@');
    // Without an '@' `sign` is npos and the whole piece is the option.
    const std::string option = one.substr(0, sign);
    // Exactly one character from 1 to 3 is accepted, so "", "12" and "0" are refused; this also
    // catches empty pieces from stray commas and makes the digit subtraction below yield 1-3.
    if (option.size() != 1 || option[0] < '1' || option[0] > '3') return bad;
    service::CookPick pick{option[0] - '0', 0};
    if (sign != std::string::npos) {
      auto item = id_word(one.substr(sign + 1), "a cookware item");
      // An explicit 0 is refused because a pick uses 0 for no cookware; "1@0" would otherwise pass
      // as a plain "1".
      if (!item.ok() || *item == 0) return bad;
      pick.cookware = *item;
    }
    out.push_back(pick);
    at = comma + 1;
  }
  return out;
}

// Adds the factory that builds a manager for a context, and the verbs that later find that manager
// through the same context.
void register_kitchen_client(common::FeatureRegistry& registry) {
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<CourtyardManager>(context);
    // The context is given a reference while the returned pointer carries the ownership, so
    // whoever receives it must keep it for as long as the verbs may look the manager up. As a
    // `shared_ptr<void>` it still destroys a `CourtyardManager` properly.
    context.provide<CourtyardManager>(*manager);
    return manager;
  });
  common::AskVerbs& verbs = registry.part<common::AskVerbs>();
  verbs.add("kitchen", "", ask_kitchen);
  verbs.add("cook", "RECIPE MAIN W1,W2,W3 A[@ITEM],...", ask_cook);
  verbs.add("name_dish", "RECIPE NAME", ask_name_dish);
  verbs.add("hero_dishes", "HERO", ask_hero_dishes);
  verbs.add("use_dish", "HERO ITEM", ask_use_dish);
}

}  // namespace court::modules::cooking
