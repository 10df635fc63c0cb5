// The cosmetic box's manager: requests, the kept state, the popup after a face is
// worn, and the `ask` verbs.
#include "modules/cosmetic/cosmetic_manager.h"

#include <algorithm>
#include <climits>

#include "common/data_manager.h"
#include "common/wearable_id.h"
#include "component/dialogs.h"
#include "modules/cosmetic/cosmetic_rules.h"

namespace court::modules::cosmetic {

namespace {

// Carries the cosmetic box's requests to the game service and keeps the state that comes back. A
// request first passes `login`, which gives the session or an error before anything is sent; the
// answer then updates `state_` where it applies and goes on to the caller's callback. Only
// `refresh` creates `state_`; the other requests change it if it is there. The `ask` verbs at the
// end sit on top of this: they read words into numbers, call the manager and turn its answer into
// named fields.
Result<common::PlayerSession> login(common::FeatureContext& context) {
  const common::PlayerSession* s = context.find<common::PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  if (!context.find<service::GameService>()) return Error("no game service");
  return *s;
}

}  // namespace

CosmeticManager::CosmeticManager(common::FeatureContext& context) : context_(context) {}

// Loads the tables on first use and keeps them. The flag is set before loading, so a failed load
// isn't tried again and later calls return null, which callers have to expect.
const CosmeticData* CosmeticManager::tables() {
  if (!tables_tried_) {
    tables_tried_ = true;
    if (auto t = CosmeticData::load(context_.data()); t.ok()) tables_ = std::move(t).value();
  }
  return tables_ ? &*tables_ : nullptr;
}

Status CosmeticManager::refresh(service::Callback<service::WardrobeState> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  // The service pointer is used untested because `login` has just found it. The callback holds
  // `this`, so the manager must still exist when the answer arrives.
  context_.find<service::GameService>()->wardrobe(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::WardrobeState>& a) {
        // A refused answer leaves the earlier state as it was; an accepted one replaces it whole.
        if (a.ok()) {
          const auto& w = a.value();
          state_ = CosmeticState{w.box_level, w.box_exp, w.box_need, w.makeup, w.bought_face_slots,
                                 w.usable_face_slots, w.faces, w.power};
        }
        // Called after the state is updated, so the caller's code already sees the new values, and
        // called for refusals too. An empty callback is allowed.
        if (done) done(a);
      });
  return {};
}

Status CosmeticManager::feed(int32_t item, int32_t count, service::Callback<service::WardrobeChange> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->box_feed(
      {s->token, s->zone_id, item, count}, [this, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
        // Without an earlier `refresh` there is no state to change; the answer still reaches
        // `done`.
        if (a.ok() && state_) {
          const auto& c = a.value();
          state_->box_level = c.box_level;
          state_->box_exp = c.box_exp;
          const CosmeticData* t = tables();
          // The need for the next level is worked out from the tables for the new level and
          // experience, or set to 0 when they couldn't be loaded.
          state_->box_need = t ? need_exp(*t, {c.box_level, c.box_exp}) : 0;
          // The answer lists just the newly unlocked ids, so they are added to the kept ones, and
          // the sort puts the joined list in ascending order.
          state_->makeup.insert(state_->makeup.end(), c.unlocked.begin(), c.unlocked.end());
          std::sort(state_->makeup.begin(), state_->makeup.end());
          state_->power = c.power;
        }
        if (done) done(a);
      });
  return {};
}

Status CosmeticManager::unlock(int32_t makeup, service::Callback<service::WardrobeChange> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->box_unlock(
      {s->token, s->zone_id, makeup}, [this, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
        if (a.ok() && state_) {
          // As in `feed`, the new ids join the kept list, which is then sorted again.
          state_->makeup.insert(state_->makeup.end(), a.value().unlocked.begin(), a.value().unlocked.end());
          std::sort(state_->makeup.begin(), state_->makeup.end());
        }
        if (done) done(a);
      });
  return {};
}

// Shared by `buy_face_slot` and `save_face`. The reply's lists replace the kept ones rather than
// adding to them; without a state nothing happens.
void CosmeticManager::apply(const service::FacesReply& reply) {
  if (!state_) return;
  state_->bought_face_slots = reply.bought_face_slots;
  state_->usable_face_slots = reply.usable_face_slots;
  state_->faces = reply.faces;
}

Status CosmeticManager::buy_face_slot(int32_t slot, service::Callback<service::FacesReply> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->buy_face_slot(
      {s->token, s->zone_id, slot}, [this, done = std::move(done)](const service::Answer<service::FacesReply>& a) {
        if (a.ok()) apply(a.value());
        if (done) done(a);
      });
  return {};
}

// Pairs each piece with its part type, taken from the id itself, because the request carries both.
// The pieces are decoded before sending, so one id that is no makeup refuses the whole face and no
// request goes out.
Status CosmeticManager::save_face(int32_t slot, std::string name, const std::vector<int32_t>& pieces,
                                  service::Callback<service::FacesReply> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  std::vector<std::pair<int, int>> typed;
  for (int32_t id : pieces) {
    auto code = common::decode_wearable(id);
    if (!code || code->group != common::WearableGroup::makeup) return Error(std::to_string(id) + " is no makeup id");
    typed.emplace_back(code->part_type, id);
  }
  context_.find<service::GameService>()->save_face(
      {s->token, s->zone_id, slot, std::move(name), std::move(typed)},
      [this, done = std::move(done)](const service::Answer<service::FacesReply>& a) {
        if (a.ok()) apply(a.value());
        if (done) done(a);
      });
  return {};
}

Status CosmeticManager::wear_face(int32_t slot, service::Callback<service::WardrobeChange> done) {
  auto s = login(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->wear_face(
      {s->token, s->zone_id, slot}, [this, done = std::move(done)](const service::Answer<service::WardrobeChange>& a) {
        if (a.ok()) {
          // Only the power is part of the kept state here; the worn outfit goes straight to the
          // popup, which is shown even without a state.
          if (state_) state_->power = a.value().power;
          show_face(a.value());
        }
        if (done) done(a);
      });
  return {};
}

// Does nothing when the context has no dialogs, so wearing a face also works without a user
// interface.
void CosmeticManager::show_face(const service::WardrobeChange& change) {
  auto* dialogs = context_.find<component::Dialogs>();
  if (!dialogs) return;
  component::OptSucSpec spec;
  spec.op = component::OptOperation::makeup;
  // The role's sex is its makeup's: the figure wears the outfit after the change.
  int sex = common::kSexFemale;
  // The change carries no sex that is read here, so it is taken from the worn makeup's ids. Other
  // parts are passed over, the last makeup piece decides, and without makeup the figure stays
  // female.
  for (auto [type, id] : change.worn) {
    if (auto code = common::decode_wearable(id); code && common::is_makeup_part_type(type)) sex = code->sex;
  }
  // The figure gets all worn parts, not just the makeup that settled its sex.
  spec.figure = common::RoleLook{sex, change.worn};
  (void)dialogs->operation_succeeded(std::move(spec));
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// A comma goes before every id but the first: 3 and 5 give "3,5". An empty list gives "none", so
// the field is never blank.
std::string joined(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out.empty() ? "none" : out;
}

// Returns a finished outcome with the reason's name for a refusal, and nothing for an accepted
// answer. The outcome builders below call it first, because `value()` may be read only after that.
template <class T>
std::optional<common::AskOutcome> refused(const service::Answer<T>& a) {
  if (a.ok()) return std::nullopt;
  common::AskOutcome o;
  o.refused = std::string(service::reason_name(a.reason()));
  return o;
}

// Adds one field per item under the same name, so two items give two "spent" fields, such as
// "56001x1".
void add_spent(common::AskOutcome& o, const std::vector<service::ItemCredit>& spent) {
  for (const auto& s : spent) o.fields.emplace_back("spent", std::to_string(s.item_id) + "x" + std::to_string(s.count));
}

// Serves both feeding and unlocking. The gain, bonus and doubling appear only when they took
// place; level, experience, unlocked ids and power are there for every accepted answer.
common::AskOutcome box_outcome(const service::Answer<service::WardrobeChange>& a) {
  if (auto r = refused(a)) return *r;
  const auto& c = a.value();
  common::AskOutcome o;
  o.fields.emplace_back("level", std::to_string(c.box_level));
  o.fields.emplace_back("exp", std::to_string(c.box_exp));
  if (c.exp_gained != 0) o.fields.emplace_back("gained", std::to_string(c.exp_gained));
  if (c.lucky_bonus != 0) o.fields.emplace_back("bonus", std::to_string(c.lucky_bonus));
  if (c.doubled) o.fields.emplace_back("doubled", "yes");
  o.fields.emplace_back("unlocked", joined(c.unlocked));
  add_spent(o, c.spent);
  o.fields.emplace_back("power", std::to_string(c.power));
  return o;
}

// Reports how many faces are saved, not what they hold, and lists the usable slots by id.
common::AskOutcome faces_outcome(const service::Answer<service::FacesReply>& a) {
  if (auto r = refused(a)) return *r;
  common::AskOutcome o;
  add_spent(o, a.value().spent);
  o.fields.emplace_back("slots", joined(a.value().usable_face_slots));
  o.fields.emplace_back("faces", std::to_string(a.value().faces.size()));
  return o;
}

common::AskOutcome worn_outcome(const service::Answer<service::WardrobeChange>& a) {
  if (auto r = refused(a)) return *r;
  common::AskOutcome o;
  std::vector<int32_t> makeup;
  // The outfit holds other parts as well, so it is filtered down to the makeup.
  for (auto [type, id] : a.value().worn) {
    if (common::is_makeup_part_type(type)) makeup.push_back(id);
  }
  o.fields.emplace_back("makeup", joined(makeup));
  o.fields.emplace_back("power", std::to_string(a.value().power));
  return o;
}

// For verbs with exactly one number. `what` serves in the messages, and the upper limit of
// INT32_MAX keeps the cast from changing the value.
Result<int32_t> one_id(const std::vector<std::string>& args, const char* what) {
  if (args.size() != 1) return Error(std::string("takes ") + what);
  auto n = common::read_number_word(args[0], what, 0, INT32_MAX);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// Turns a missing manager into an error, so the verbs can dereference the pointer once `ok()`
// holds.
Result<CosmeticManager*> manager_of(common::FeatureContext& context) {
  auto* m = context.find<CosmeticManager>();
  if (!m) return Error("the cosmetic box is not running");
  return m;
}

// Trouble with the words or the login is returned at once, and `done` isn't called for it. A
// refusal by the service comes later, through `done`, as an outcome. The other verbs keep to the
// same split.
Status ask_box_feed(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  if (args.size() != 1) return Error("takes one item and count: ITEMxN");
  auto item = common::read_item_count_word(args[0]);
  if (!item.ok()) return item.error();
  return (*m)->feed(item->first, item->second, [done = std::move(done)](const auto& a) { done(box_outcome(a)); });
}

Status ask_box_unlock(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  auto id = one_id(args, "one makeup item");
  if (!id.ok()) return id.error();
  return (*m)->unlock(*id, [done = std::move(done)](const auto& a) { done(box_outcome(a)); });
}

Status ask_buy_face_slot(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  auto slot = one_id(args, "one slot");
  if (!slot.ok()) return slot.error();
  return (*m)->buy_face_slot(*slot, [done = std::move(done)](const auto& a) { done(faces_outcome(a)); });
}

Status ask_save_face(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  // Three is the least that holds a slot, a name and one piece; a face without makeup can't be
  // asked for.
  if (args.size() < 3) return Error("takes a slot, a name and one or more makeup items");
  auto slot = common::read_number_word(args[0], "the slot", 0, INT32_MAX);
  if (!slot.ok()) return slot.error();
  std::vector<int32_t> pieces;
  // The first two words are the slot and the name, so the pieces start at index 2. One bad word
  // stops the verb before anything is sent.
  for (size_t i = 2; i < args.size(); ++i) {
    auto id = common::read_number_word(args[i], "a makeup item", 0, INT32_MAX);
    if (!id.ok()) return id.error();
    pieces.push_back(static_cast<int32_t>(*id));
  }
  return (*m)->save_face(static_cast<int32_t>(*slot), args[1], pieces,
                         [done = std::move(done)](const auto& a) { done(faces_outcome(a)); });
}

Status ask_wear_face(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context);
  if (!m.ok()) return m.error();
  auto slot = one_id(args, "one slot");
  if (!slot.ok()) return slot.error();
  // Uses `worn_outcome` although the answer has the same type as in `box_feed`: here the makeup
  // now worn matters, not the box's level.
  return (*m)->wear_face(*slot, [done = std::move(done)](const auto& a) { done(worn_outcome(a)); });
}

}  // namespace

// The handlers are local to this file, so this is how they become reachable. Each one tests its
// own words; the argument text given here must be kept in step with those tests by hand.
void register_cosmetic_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("box_feed", "ITEMxN", ask_box_feed);
  verbs.add("box_unlock", "MAKEUP", ask_box_unlock);
  verbs.add("buy_face_slot", "SLOT", ask_buy_face_slot);
  verbs.add("save_face", "SLOT NAME MAKEUP ...", ask_save_face);
  verbs.add("wear_face", "SLOT", ask_wear_face);
}

}  // namespace court::modules::cosmetic
