// The wardrobe's manager: requests with the player's login, the state the service
// reports, the popup after growth, and the `ask` verbs of the growth requests.
#include "modules/fashion/fashion_manager.h"

#include <algorithm>
#include <map>

#include "common/data_manager.h"
#include "common/zone_session.h"
#include "component/dialogs.h"
#include "modules/fashion/fashion_rules.h"

namespace court::modules::fashion {

// Keeps the client's copy of the wardrobe and sends the requests that change it. A refresh stores
// the whole state; the answer to a change request is folded into that copy, then inheritance and
// step-up show their popup, and the caller's callback runs last. The catalogue and growth tables
// are loaded together on first use and serve the popup and the item looks. The ask verbs at the
// end parse words, call the same request methods and turn the answers into printable fields. A
// returned error means the request was not sent, and the callback is then not called.
FashionManager::FashionManager(common::FeatureContext& context) : context_(context) {}

// Scans the stored state, and gives null before the first successful refresh as well as for an
// item that is not owned. The pointer leads into the stored list, which apply() may grow and sort
// and refresh() replaces, so it must not be kept across an answer.
const service::OwnedWearable* FashionManager::wearable(int32_t id) const {
  if (!state_) return nullptr;
  for (const auto& w : state_->wearables) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

Result<common::PlayerSession> zone_session(common::FeatureContext& context) {
  return common::zone_session<service::GameService>(context);
}

const FashionData* FashionManager::catalogue() {
  if (!tables_tried_) {
    // Set before loading, so tables that fail to load are not tried again on each call. The two
    // loads are independent: the catalogue can be there while the growth tables are missing, or
    // the other way round.
    tables_tried_ = true;
    if (auto c = FashionData::load(context_.data()); c.ok()) catalogue_ = std::move(c).value();
    if (auto g = GrowthTables::load(context_.data()); g.ok()) growth_ = std::move(g).value();
  }
  return catalogue_ ? &*catalogue_ : nullptr;
}

const GrowthTables* FashionManager::growth() {
  // Called for its side effect, the one-time load of both tables; its result does not matter here.
  catalogue();
  return growth_ ? &*growth_ : nullptr;
}

void FashionManager::apply(const service::WardrobeChange& change) {
  if (!state_) return;  // the next refresh brings the whole state
  for (const auto& w : change.changed) {
    // The change carries whole wearables, so a known one is overwritten and an unknown one is
    // added. Wearables the change does not list stay as they are.
    auto it = std::find_if(state_->wearables.begin(), state_->wearables.end(), [&](auto& x) { return x.id == w.id; });
    if (it == state_->wearables.end()) {
      state_->wearables.push_back(w);
    } else {
      *it = w;
    }
  }
  // New wearables were added at the end, so the list is put back in order of id.
  std::sort(state_->wearables.begin(), state_->wearables.end(), [](auto& a, auto& b) { return a.id < b.id; });
  // Goods are summed by item id, so several entries for one item add up. With 5 of an item held, 3
  // spent and 1 granted, 3 remain.
  std::map<int, int64_t> goods;
  for (const auto& g : state_->goods) goods[g.item_id] = g.count;
  for (const auto& s : change.spent) goods[s.item_id] -= s.count;
  for (const auto& g : change.granted) goods[g.item_id] += g.count;
  state_->goods.clear();
  for (const auto& [id, n] : goods) {
    // An item used up leaves the list instead of staying with a count of 0. The map also hands the
    // goods back in order of id.
    if (n > 0) state_->goods.push_back({id, n});
  }
  // Unlike the goods, these two arrive as complete new values and replace the old ones.
  state_->worn = change.worn;
  state_->power = change.power;
}

Status FashionManager::refresh(service::Callback<service::WardrobeState> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->wardrobe(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::WardrobeState>& a) {
        // The state is stored before the callback runs, so the callback can already read the new
        // wardrobe through the manager. A refused answer leaves the earlier state in place.
        if (a.ok()) state_ = a.value();
        if (done) done(a);
      });
  return {};
}

namespace {

// Answers of the change requests: fold, then tell the caller.
service::Callback<service::WardrobeChange> folding(FashionManager& m, service::Callback<service::WardrobeChange> done) {
  // The order matters: whatever the callback reads from the manager already includes the change. A
  // refusal skips the folding but still reaches the callback, which may be empty.
  return [&m, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
    if (a.ok()) m.apply(a.value());
    if (done) done(a);
  };
}

}  // namespace

// Sends the request without checking item or materials here; a refusal by the service arrives
// through the callback. No popup is shown for this request, unlike for inheritance and step-up.
Status FashionManager::reinforce(int32_t item, std::vector<service::ItemCount> materials,
                                 service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  service::ReinforceRequest r{s->token, s->zone_id, item, std::move(materials)};
  context_.find<service::GameService>()->reinforce(r, folding(*this, std::move(done)));
  return {};
}

Status FashionManager::inherit(int32_t giver, int32_t receiver, int32_t catalyst,
                               service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  service::InheritRequest r{s->token, s->zone_id, giver, receiver, catalyst};
  // The popup step is wrapped inside folding(), so the stored state is updated first, then the
  // popup appears, and the caller hears last.
  context_.find<service::GameService>()->inherit(
      r, folding(*this, [this, receiver, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
        if (a.ok()) {
          // The receiver before it: the experience it had before the gain.
          for (const auto& w : a.value().changed) {
            // The answer can list other changed wearables too; the popup is about the receiver.
            if (w.id != receiver) continue;
            service::OwnedWearable before = w;
            // The earlier experience is worked back from the answer: 900 after a gain of 300 gives
            // 600 before. It is held at 0 or above. The copy's level field still has the later
            // value, which does no harm because show_growth derives the level from the experience.
            before.exp = std::max<int64_t>(0, w.exp - a.value().exp_gained);
            show_growth(component::OptOperation::inherit, before, w);
          }
        }
        if (done) done(a);
      }));
  return {};
}

Status FashionManager::step_up(int32_t item, service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  service::StepUpRequest r{s->token, s->zone_id, item};
  context_.find<service::GameService>()->step_up(
      r, folding(*this, [this, item, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
        if (a.ok()) {
          for (const auto& w : a.value().changed) {
            if (w.id != item) continue;
            service::OwnedWearable before = w;
            // A step-up raises the quality by one, so the earlier quality is one less. The
            // experience is left alike in both copies, so the popup compares the same level at two
            // qualities.
            before.quality = w.quality - 1;
            show_growth(component::OptOperation::item_stepup, before, w);
          }
        }
        if (done) done(a);
      }));
  return {};
}

// Takes the whole list of items in one request. The worn set the service answers with replaces the
// stored one when the answer is folded.
Status FashionManager::wear(std::vector<int32_t> items, service::Callback<service::WardrobeChange> done) {
  auto s = zone_session(context_);
  if (!s.ok()) return s.error();
  service::WearRequest r{s->token, s->zone_id, std::move(items)};
  context_.find<service::GameService>()->wear(r, folding(*this, std::move(done)));
  return {};
}

// Computes the item's attributes before and after from its attribute rule, and hands the popup the
// pairs. Both sides go through the same growth rules, so the figures differ by quality and level
// alone.
void FashionManager::show_growth(component::OptOperation op, const service::OwnedWearable& before,
                                 const service::OwnedWearable& after) {
  auto* dialogs = context_.find<component::Dialogs>();
  const FashionData* items = catalogue();
  const GrowthTables* tables = growth();
  // The popup is an extra: without dialogs or tables it is left out quietly, and the request's
  // answer still reaches the caller.
  if (!dialogs || !items || !tables) return;
  const FashionItem* item = items->item(after.id);
  if (!item) return;
  const ItemAttrs was = item_attributes(*tables, item->rule_id, before.quality, level_of(*tables, before.exp));
  const ItemAttrs now = item_attributes(*tables, item->rule_id, after.quality, level_of(*tables, after.exp));
  component::OptSucSpec spec;
  spec.op = op;
  spec.item_frame = icon_frame(*item);
  spec.name = item->name;
  // The popup shows the role's attributes 1-14; the per-ten-thousand changes and the
  // heroes' shares stay with the attribute panel.
  std::map<int, std::pair<int64_t, int64_t>> rows;
  // Rows are merged by attribute id. An attribute found on one side alone keeps 0 on the other, so
  // one gained at the new quality shows as rising from 0.
  for (const auto& [id, v] : was.role) {
    if (id <= 14) rows[id].first = v;
  }
  for (const auto& [id, v] : now.role) {
    if (id <= 14) rows[id].second = v;
  }
  // An attribute at 120 before and 150 after becomes {id, 120, 150}. Attributes that did not
  // change are passed on too, in order of id.
  for (const auto& [id, r] : rows) spec.changes.push_back({id, r.first, r.second});
  (void)dialogs->operation_succeeded(std::move(spec));
}

std::optional<common::ItemLook> wearable_look(const FashionData& catalogue, int32_t id) {
  const FashionItem* item = catalogue.item(id);
  if (!item) return std::nullopt;
  // A wearable without an icon still gets a look, with its name and an empty icon name; an id
  // outside the catalogue gets none.
  return common::ItemLook{item->icon_id ? item->icon_id->name : std::string(), item->name};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

FashionManager* manager_of(common::FeatureContext& context) { return context.find<FashionManager>(); }

// What a change answer prints: the changed wearables, what was spent, the power.
common::AskOutcome change_outcome(const service::Answer<service::WardrobeChange>& a) {
  common::AskOutcome o;
  // A refusal prints its reason and nothing else; the fields below need an accepted answer's
  // value.
  if (!a.ok()) {
    o.refused = std::string(service::reason_name(a.reason()));
    return o;
  }
  const auto& c = a.value();
  // The field names repeat for each changed wearable, so a reader has to go by order: quality,
  // level and exp belong to the item field before them.
  for (const auto& w : c.changed) {
    o.fields.emplace_back("item", std::to_string(w.id));
    o.fields.emplace_back("quality", std::to_string(w.quality));
    o.fields.emplace_back("level", std::to_string(w.level));
    o.fields.emplace_back("exp", std::to_string(w.exp));
  }
  // Gain and bonus are printed when they are not zero, so a step-up without either shows no such
  // fields.
  if (c.exp_gained) o.fields.emplace_back("gained", std::to_string(c.exp_gained));
  if (c.lucky_bonus) o.fields.emplace_back("bonus", std::to_string(c.lucky_bonus));
  // Each entry becomes a field of its own, written as item, x and count: 4 of item 31 print as
  // 31x4.
  for (const auto& s : c.spent) o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
  for (const auto& g : c.granted) o.fields.emplace_back("granted", std::to_string(g.item_id) + "x" + std::to_string(g.count));
  o.fields.emplace_back("power", std::to_string(c.power));
  return o;
}

service::Callback<service::WardrobeChange> tell(common::AskDone done) {
  return [done = std::move(done)](const service::Answer<service::WardrobeChange>& a) { done(change_outcome(a)); };
}

Result<int32_t> id_word(const std::string& w, const char* what) {
  // The upper bound makes the cast below lossless, and the lower bound turns negative ids away.
  auto n = common::read_number_word(w, what, 0, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

Status ask_reinforce(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  if (args.size() < 2) return Error("takes an item and one or more materials");
  auto item = id_word(args[0], "the item");
  if (!item.ok()) return item.error();
  std::vector<service::ItemCount> materials;
  // The words are all read before anything is sent, so one bad material word stops the whole
  // request.
  for (size_t i = 1; i < args.size(); ++i) {
    auto m2 = common::read_item_count_word(args[i]);
    if (!m2.ok()) return m2.error();
    materials.push_back({m2->first, m2->second});
  }
  return m->reinforce(*item, std::move(materials), tell(std::move(done)));
}

Status ask_inherit(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  if (args.size() < 2 || args.size() > 3) return Error("takes a giver, a receiver and, optionally, a catalyst");
  auto giver = id_word(args[0], "the giver");
  if (!giver.ok()) return giver.error();
  auto receiver = id_word(args[1], "the receiver");
  if (!receiver.ok()) return receiver.error();
  // 0 stands for no catalyst, so leaving out the third word sends the same request as typing 0.
  int32_t catalyst = 0;
  if (args.size() == 3) {
    auto c = id_word(args[2], "the catalyst");
    if (!c.ok()) return c.error();
    catalyst = *c;
  }
  return m->inherit(*giver, *receiver, catalyst, tell(std::move(done)));
}

Status ask_step_up(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  if (args.size() != 1) return Error("takes one item");
  auto item = id_word(args[0], "the item");
  if (!item.ok()) return item.error();
  return m->step_up(*item, tell(std::move(done)));
}

Status ask_wear(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  if (args.empty()) return Error("takes one or more items");
  std::vector<int32_t> items;
  for (const auto& a : args) {
    auto id = id_word(a, "an item");
    if (!id.ok()) return id.error();
    items.push_back(*id);
  }
  // Does not use tell(), because what matters here is the resulting outfit and not the changed
  // wearables.
  return m->wear(std::move(items), [done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
    common::AskOutcome o;
    if (!a.ok()) {
      o.refused = std::string(service::reason_name(a.reason()));
    } else {
      std::string worn;
      // Joins the worn pieces as {type,id} groups with commas between them, as in {1,205},{2,310}.
      // With nothing worn the field is printed empty.
      for (auto [type, id] : a.value().worn) worn += (worn.empty() ? "" : ",") + ("{" + std::to_string(type) + "," + std::to_string(id) + "}");
      o.fields = {{"worn", worn}, {"power", std::to_string(a.value().power)}};
    }
    done(o);
  });
}

Status ask_wardrobe(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  FashionManager* m = manager_of(context);
  if (!m) return Error("the wardrobe is not running");
  if (!args.empty()) return Error("takes no words");
  // Fetches the state anew instead of printing the stored copy, so the manager's state is
  // refreshed along the way.
  return m->refresh([done = std::move(done)](const service::Answer<service::WardrobeState>& a) {
    common::AskOutcome o;
    if (!a.ok()) {
      o.refused = std::string(service::reason_name(a.reason()));
    } else {
      // Wearables and goods are printed as the numbers of entries, not as lists; for goods that is
      // the number of different entries, not the sum of their counts.
      o.fields = {{"wearables", std::to_string(a.value().wearables.size())},
                  {"goods", std::to_string(a.value().goods.size())},
                  {"power", std::to_string(a.value().power)},
                  {"lucky", std::to_string(a.value().lucky_day)}};
    }
    done(o);
  });
}

}  // namespace

// Ties the verb names to their handlers, with the words each one takes. The handlers look the
// manager up when they run, so the verbs can be registered before a manager exists; until then
// they answer with an error.
void register_growth_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("reinforce", "ITEM MATERIAL[xCOUNT] ...", ask_reinforce);
  verbs.add("inherit", "GIVER RECEIVER [CATALYST]", ask_inherit);
  verbs.add("step_up", "ITEM", ask_step_up);
  verbs.add("wear", "ITEM ...", ask_wear);
  verbs.add("wardrobe", "", ask_wardrobe);
}

}  // namespace court::modules::fashion
