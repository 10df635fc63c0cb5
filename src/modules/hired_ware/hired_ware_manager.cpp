// The artifact's manager: requests with the player's login, the artifact the service
// reports, the popup after a breakthrough, and the `ask` verbs of the requests.
#include "modules/hired_ware/hired_ware_manager.h"

#include <algorithm>
#include <climits>

#include "common/ask_answer.h"
#include "common/attr.h"
#include "common/zone_session.h"
#include "component/dialogs.h"

namespace court::modules::hired_ware {

// Subscribes to the service's notices when a service is present; without one the handle stays -1
// and the manager still works, but it learns of changes only from the answers to its own requests.
// The lambda holds this object's address, which is why the class cannot be copied and the
// destructor has to unsubscribe.
HiredWareManager::HiredWareManager(common::FeatureContext& context) : context_(context) {
  if (auto* service = context_.find<service::GameService>()) {
    notice_handle_ = service->subscribe_notices([this](const service::Notice& n) { on_notice(n); });
  }
}

// The service is looked up again rather than remembered, so one that has already left the context
// is simply skipped.
HiredWareManager::~HiredWareManager() {
  if (notice_handle_ >= 0) {
    if (auto* service = context_.find<service::GameService>()) service->unsubscribe_notices(notice_handle_);
  }
}

// Turns a change reported by the service into a fresh fetch: the notice is used only as a signal,
// and the new values arrive through refresh().
void HiredWareManager::on_notice(const service::Notice& notice) {
  // get_if gives null when the notice carries another kind of body, so unrelated notices end at
  // the next line.
  const auto* changed = std::get_if<service::GearChanged>(&notice.body);
  if (!changed || changed->what != "artifact") return;
  const common::PlayerSession* s = context_.find<common::PlayerSession>();
  // Only the played role's artifact, and only once the client holds it.
  if (!s || notice.role_id != s->role_id || !state_) return;
  (void)refresh({});
}

// The returned Status covers only the session check; the service's own refusal reaches `done`. A
// failed answer leaves the previously kept state in place.
Status HiredWareManager::refresh(service::Callback<service::ArtifactState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->artifact_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::ArtifactState>& a) {
        // Stored before `done` runs, so a callback that reads state() sees the new artifact.
        // `done` may be empty, as it is when a notice triggers the fetch.
        if (a.ok()) state_ = a.value();
        if (done) done(a);
      });
  return {};
}

// The shared path of every request that changes the artifact. Callers leave the session and zone
// of `req` blank because both are filled in here, and the member pointer picks the service call.
// As in refresh(), the Status tells only whether a session was found.
template <class Req>
Status HiredWareManager::send(void (service::GameService::*request)(const Req&, Done), Req req, bool popup,
                              Done done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  req.session = s->token;
  req.zone_id = s->zone_id;
  (context_.find<service::GameService>()->*request)(
      req, [this, popup, done = std::move(done)](const service::Answer<service::ArtifactChange>& a) {
        if (a.ok()) {
          // The old state has to be copied before the next line overwrites it, or the popup would
          // compare the new state with itself.
          const std::optional<service::ArtifactState> before = state_;
          state_ = a.value().state;
          // With no earlier state there is nothing to compare, so the popup is left out; otherwise
          // every attribute would seem to have grown from 0.
          if (popup && before) show_breakthrough(*before, *state_);
        }
        if (done) done(a);
      });
  return {};
}

// Builds the popup's rows from the two states. Without a dialogs component it does nothing, and
// the request's answer still goes on to the caller's `done`.
void HiredWareManager::show_breakthrough(const service::ArtifactState& before, const service::ArtifactState& after) {
  auto* dialogs = context_.find<component::Dialogs>();
  if (!dialogs) return;
  // An attribute missing from the list counts as 0, which lets the two states hold different sets
  // of attributes.
  auto value = [](const service::ArtifactState& s, int attr) -> int64_t {
    for (const auto& [id, v] : s.attrs) {
      if (id == attr) return v;
    }
    return 0;
  };
  component::OptSucSpec spec;
  spec.op = component::OptOperation::breach;
  // Walks the attribute ids from first to last inclusive, so rows come in id order whatever the
  // order in the states. An attribute going from 120 to 150 gives a row 120, 150; one that is new
  // at 40 gives 0, 40; one that is 0 on both sides gives no row.
  for (int attr = common::kAttrFirst; attr <= common::kAttrLast; ++attr) {
    const int64_t b = value(before, attr), a = value(after, attr);
    if (b != 0 || a != 0) spec.changes.push_back({attr, b, a});
  }
  (void)dialogs->operation_succeeded(std::move(spec));
}

Status HiredWareManager::step(int times, Done done) {
  // The empty session and the zone 0 are placeholders that send() overwrites.
  return send(&service::GameService::artifact_step, service::ArtifactTimesRequest{{}, 0, times}, false,
              std::move(done));
}
// The only request that passes true for the popup.
Status HiredWareManager::break_through(Done done) {
  return send(&service::GameService::artifact_break, service::ArtifactRequest{}, true, std::move(done));
}
Status HiredWareManager::skill_up(int32_t skill, Done done) {
  return send(&service::GameService::artifact_skill_up, service::ArtifactIdRequest{{}, 0, skill}, false,
              std::move(done));
}
Status HiredWareManager::wear_skin(int32_t skin, Done done) {
  return send(&service::GameService::artifact_skin, service::ArtifactIdRequest{{}, 0, skin}, false, std::move(done));
}
Status HiredWareManager::wash_level(int times, Done done) {
  return send(&service::GameService::artifact_wash_level, service::ArtifactTimesRequest{{}, 0, times}, false,
              std::move(done));
}
Status HiredWareManager::wash(int kind, std::vector<int32_t> locks, Done done) {
  return send(&service::GameService::artifact_wash, service::ArtifactWashRequest{{}, 0, kind, std::move(locks)},
              false, std::move(done));
}

// Goes to the service directly instead of through refresh(), whose answer would replace the
// player's own kept artifact with another role's.
Status HiredWareManager::look_at(int64_t role_id, service::Callback<service::ArtifactState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->artifact_of({s->token, s->zone_id, role_id}, std::move(done));
  return {};
}

// ---- The `ask` verbs ------------------------------------------------------------------

namespace {

// Joins with commas, so 1, 2 and 3 become "1,2,3". An empty list becomes "none", so the field
// still has a visible value.
std::string list_text(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
  return out.empty() ? "none" : out;
}

// The state as fields, one fact a field: grade, steps, skin worn, skins owned, skills
// "ID:LEVEL", wash level, open slots "SLOT=ATTR:VALUE" (attribute 0 not washed), power.
void state_fields(const service::ArtifactState& s, common::AskOutcome& o) {
  o.fields.emplace_back("grade", std::to_string(s.grade));
  o.fields.emplace_back("steps", std::to_string(s.steps));
  o.fields.emplace_back("skin", std::to_string(s.skin));
  std::vector<std::string> skins, skills, slots;
  for (int32_t k : s.skins) skins.push_back(std::to_string(k));
  for (const auto& k : s.skills) skills.push_back(std::to_string(k.id) + ":" + std::to_string(k.level));
  for (const auto& w : s.slots) {
    slots.push_back(std::to_string(w.slot) + "=" + std::to_string(w.attr) + ":" + std::to_string(w.value));
  }
  o.fields.emplace_back("skins", list_text(skins));
  o.fields.emplace_back("skills", list_text(skills));
  o.fields.emplace_back("wash", std::to_string(s.wash_level));
  o.fields.emplace_back("slots", list_text(slots));
  o.fields.emplace_back("power", std::to_string(s.power));
}

// Adapts an `ask` callback to the answer of a changing request. A refused answer ends early,
// before its value is read; otherwise the new state comes first and then what was spent.
HiredWareManager::Done tell_change(common::AskDone done) {
  return [done = std::move(done)](const service::Answer<service::ArtifactChange>& a) {
    common::AskOutcome o;
    if (common::refused(a, o)) return done(o);
    state_fields(a.value().state, o);
    o.fields.emplace_back("spent", common::items_word(a.value().spent));
    done(o);
  };
}

service::Callback<service::ArtifactState> tell_state(common::AskDone done) {
  return [done = std::move(done)](const service::Answer<service::ArtifactState>& a) {
    common::AskOutcome o;
    if (common::refused(a, o)) return done(o);
    state_fields(a.value(), o);
    done(o);
  };
}

// The common opening of the verbs: finds the manager, then checks the word count against inclusive
// limits. The message follows the limits: 0 and 0 give "takes no words", 1 and 1 give "takes 1
// word(s)", 1 and 2 give "takes 1 to 2 words". The pointer is borrowed from the context.
Result<HiredWareManager*> manager_of(common::FeatureContext& context, const std::vector<std::string>& args,
                                     size_t least, size_t most) {
  HiredWareManager* m = context.find<HiredWareManager>();
  if (!m) return Error("the artifact is not running");
  if (args.size() < least || args.size() > most) {
    return Error(most == 0 ? "takes no words" : least == most ? "takes " + std::to_string(least) + " word(s)"
                                                              : "takes " + std::to_string(least) + " to " +
                                                                    std::to_string(most) + " words");
  }
  return m;
}

Status ask_state(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context, args, 0, 0);
  if (!m.ok()) return m.error();
  return (*m)->refresh(tell_state(std::move(done)));
}

Status ask_break(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context, args, 0, 0);
  if (!m.ok()) return m.error();
  return (*m)->break_through(tell_change(std::move(done)));
}

// A verb of one whole-number word.
template <class Send>
common::AskSend number_verb(const char* what, int64_t most, Send send) {
  // Captures by value because the returned verb is called long after number_verb has returned.
  // `most` also protects the callers' casts: each one narrows the number to int or int32_t, so a
  // limit above INT32_MAX would let it be cut.
  return [what, most, send](common::FeatureContext& context, const std::vector<std::string>& args,
                            common::AskDone done) -> Status {
    auto m = manager_of(context, args, 1, 1);
    if (!m.ok()) return m.error();
    auto n = common::read_number_word(args[0], what, 1, most);
    if (!n.ok()) return n.error();
    return send(**m, *n, tell_change(std::move(done)));
  };
}

// artifact_wash normal|senior [SLOT,SLOT]
Status ask_wash(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context, args, 1, 2);
  if (!m.ok()) return m.error();
  // 0 marks a word that is neither kind; the request itself carries 1 for normal and 2 for senior.
  int kind = 0;
  if (args[0] == "normal") kind = 1;
  if (args[0] == "senior") kind = 2;
  if (kind == 0) return Error("the kind is normal or senior, not '" + args[0] + "'");
  std::vector<int32_t> locks;
  if (args.size() == 2) {
    size_t start = 0;
    // Reads the whole lock list before anything is sent, so one bad slot stops the request. For
    // "1,3" the first pass reads "1" and moves start to 2, the second reads "3" and moves it to 4,
    // past the size of 3. Using <= means a trailing comma gives one more, empty word to the number
    // reader instead of being ignored.
    while (start <= args[1].size()) {
      // find returns npos after the last comma; min turns that into the end of the text, so the
      // final piece is cut correctly and start moves past the end.
      const size_t comma = std::min(args[1].find(',', start), args[1].size());
      auto slot = common::read_number_word(args[1].substr(start, comma - start), "a locked slot", 1, INT32_MAX);
      if (!slot.ok()) return slot.error();
      locks.push_back(static_cast<int32_t>(*slot));
      start = comma + 1;
    }
  }
  return (*m)->wash(kind, std::move(locks), tell_change(std::move(done)));
}

Status ask_of(common::FeatureContext& context, const std::vector<std::string>& args, common::AskDone done) {
  auto m = manager_of(context, args, 1, 1);
  if (!m.ok()) return m.error();
  // Role ids are 64-bit, so the upper limit here is INT64_MAX, not the INT32_MAX used for skills
  // and skins.
  auto role = common::read_number_word(args[0], "the role", 1, INT64_MAX);
  if (!role.ok()) return role.error();
  return (*m)->look_at(*role, tell_state(std::move(done)));
}

}  // namespace

// Each number verb sets its own upper limit: 2000 for the two that take a count, INT32_MAX for
// those that take an id.
void register_hired_ware_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("artifact_state", "", ask_state);
  verbs.add("artifact_step", "TIMES", number_verb("the steps", 2000, [](HiredWareManager& m, int64_t n, auto d) {
              return m.step(static_cast<int>(n), std::move(d));
            }));
  verbs.add("artifact_break", "", ask_break);
  verbs.add("artifact_skill_up", "SKILL", number_verb("the skill", INT32_MAX, [](HiredWareManager& m, int64_t n, auto d) {
              return m.skill_up(static_cast<int32_t>(n), std::move(d));
            }));
  verbs.add("artifact_skin", "SKIN", number_verb("the skin", INT32_MAX, [](HiredWareManager& m, int64_t n, auto d) {
              return m.wear_skin(static_cast<int32_t>(n), std::move(d));
            }));
  verbs.add("artifact_wash_level", "TIMES",
            number_verb("the levels", 2000, [](HiredWareManager& m, int64_t n, auto d) {
              return m.wash_level(static_cast<int>(n), std::move(d));
            }));
  verbs.add("artifact_wash", "normal|senior [SLOT,SLOT]", ask_wash);
  verbs.add("artifact_of", "ROLE", ask_of);
}

void register_hired_ware_client(common::FeatureRegistry& registry) {
  // The manager lives as long as the client: answers and notices outlive any screen.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    // provide() makes the manager findable by the verbs, while the returned pointer is what owns
    // it. A shared_ptr<void> made from a typed one still runs the right destructor, so the notice
    // subscription is released.
    auto manager = std::make_shared<HiredWareManager>(context);
    context.provide<HiredWareManager>(*manager);
    return manager;
  });
  register_hired_ware_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::hired_ware
