// The night banquet's manager and its `ask` verbs.
#include "modules/fashion_battle/fashion_battle_manager.h"

#include <string>
#include <utility>

#include "common/data_manager.h"
#include "component/story/story_view.h"

namespace court::modules::fashion_battle {

namespace story = component::story;

namespace {

// The dialogue columns of the catalogue's subjects; the dress-up feature declares the
// table, the banquet only reads these.
const common::TableBinding<SubjectDialogues>& subject_dialogues_binding() {
  // Built on the first call and kept for the rest of the program, so the returned reference never
  // dangles. Binding only these four columns leaves the table's other columns to the feature that
  // declares it.
  static const auto kBinding = [] {
    common::TableBinding<SubjectDialogues> b("fashion_score_score_base");
    b.field<common::CellForm::integer>("subject_id", &SubjectDialogues::subject_id)
        .field<common::CellForm::integer>("talk_id", &SubjectDialogues::talk_id)
        .field<common::CellForm::integer>("success_id", &SubjectDialogues::success_id)
        .field<common::CellForm::integer>("failure_id", &SubjectDialogues::failure_id);
    return b;
  }();
  return kBinding;
}

// The gate each of the four requests passes before sending. It hands back a copy of the session,
// from which the caller takes `token` and `zone_id`. Since it also proves that a game service is
// present, callers dereference `find<service::GameService>()` without a null check of their own; a
// new request must call this first too.
Result<common::PlayerSession> banquet_session(common::FeatureContext& context) {
  const common::PlayerSession* s = context.find<common::PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  if (!context.find<service::GameService>()) return Error("no game service");
  return *s;
}

}  // namespace

FashionBattleManager::FashionBattleManager(common::FeatureContext& context) : context_(context) {}

// Loads both tables on the first call and answers from memory afterwards. The two loads are
// independent: the dialogues can be there although this returns null, and the reverse.
const BanquetTables* FashionBattleManager::tables() {
  if (!tried_) {
    // Set before loading, so a failed load is not tried again on every later call; the manager
    // then stays without that table for its lifetime.
    tried_ = true;
    if (auto t = BanquetTables::load(context_.data()); t.ok()) tables_ = std::move(t).value();
    if (auto rows = subject_dialogues_binding().load(context_.data()); rows.ok()) {
      // Rows are keyed by subject, so if a subject appears twice the later row wins.
      for (const SubjectDialogues& d : *rows) dialogues_[d.subject_id] = d;
    }
  }
  return tables_ ? &*tables_ : nullptr;
}

// Null for a subject without a row, which callers take as nothing to play. The pointer leads into
// `dialogues_`, which is filled once and never changed afterwards, so it holds as long as the
// manager does.
const SubjectDialogues* FashionBattleManager::dialogues_of(int32_t subject) {
  // Called for its side effect: it fills `dialogues_` if no one has asked for the tables yet.
  tables();
  auto it = dialogues_.find(subject);
  return it == dialogues_.end() ? nullptr : &it->second;
}

// Playing is best effort. An id of 0, a missing player or a player without a `play` function ends
// it silently, and a failed play goes only to the player's `note`, so a broken dialogue cannot
// fail the request whose answer started it.
void FashionBattleManager::play(int32_t dialogue_id) {
  story::DialoguePlayer* player = context_.find<story::DialoguePlayer>();
  if (dialogue_id == 0 || !player || !player->play) return;
  if (Status st = player->play(std::nullopt, dialogue_id, {}); !st.ok() && player->note) {
    player->note(st.error().format());
  }
}

// The returned Status tells only whether the request was handed to the service; a refusal by the
// service arrives in the answer given to `done`. The callback holds `this`, so the manager must
// outlive its pending requests. `draw`, `challenge` and `buy` follow the same pattern.
Status FashionBattleManager::refresh(service::Callback<service::BanquetState> done) {
  auto s = banquet_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->banquet_state(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::BanquetState>& a) {
        // A refused answer leaves the last known state in place. The state is stored before `done`
        // runs, so `done` can already read the new one through `data()`.
        if (a.ok()) data_.state = a.value();
        if (done) done(a);
      });
  return {};
}

Status FashionBattleManager::draw(service::Callback<service::BanquetState> done) {
  auto s = banquet_session(context_);
  if (!s.ok()) return s.error();
  // Read before the request goes out, because the answer overwrites `data_.state` and the
  // comparison below needs the old subject. With no state kept yet it is 0.
  const int32_t pending = data_.state ? data_.state->subject : 0;
  context_.find<service::GameService>()->banquet_subject(
      {s->token, s->zone_id},
      [this, pending, done = std::move(done)](const service::Answer<service::BanquetState>& a) {
        if (a.ok()) {
          data_.state = a.value();
          // The subject is presented once, when it is drawn (not when shown again).
          if (a.value().subject != pending) {
            // With 0 pending and subject 12 in the answer, the `talk_id` of 12 plays; if 12 was
            // pending already, nothing does.
            if (const SubjectDialogues* d = dialogues_of(a.value().subject)) play(d->talk_id);
          }
        }
        if (done) done(a);
      });
  return {};
}

// The answer brings both the outcome and the standing after it, so no `refresh` is needed to bring
// `data_` up to date.
Status FashionBattleManager::challenge(service::Callback<service::BanquetResult> done) {
  auto s = banquet_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->banquet_challenge(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::BanquetResult>& a) {
        if (a.ok()) {
          data_.state = a.value().state;
          data_.last_result = a.value();
          // Looked up by the subject in the answer, not the kept state's, since the state stored
          // just above is the one after the challenge.
          if (const SubjectDialogues* d = dialogues_of(a.value().subject)) {
            play(a.value().stars >= 1 ? d->success_id : d->failure_id);
          }
        }
        if (done) done(a);
      });
  return {};
}

// Keeps only the new state; what was paid is not stored and reaches the caller through `done`
// alone.
Status FashionBattleManager::buy(service::Callback<service::BanquetBought> done) {
  auto s = banquet_session(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->banquet_buy(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::BanquetBought>& a) {
        if (a.ok()) data_.state = a.value().state;
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

// Shared by the state, subject and buy verbs, so that all three report the standing under the same
// names and in the same order.
void state_fields(const service::BanquetState& s, common::AskOutcome& o) {
  o.fields.push_back({"points", std::to_string(s.points)});
  o.fields.push_back({"grade", std::to_string(s.grade)});
  o.fields.push_back({"free", std::to_string(s.free_left)});
  o.fields.push_back({"bought", std::to_string(s.bought_left)});
  o.fields.push_back({"bought_today", std::to_string(s.bought_today)});
  o.fields.push_back({"buy_cap", std::to_string(s.buy_cap)});
  o.fields.push_back({"subject", std::to_string(s.subject)});
}

// Turns a refusal into the outcome's `refused` reason and returns true; the caller must then leave
// `a.value()` alone. On a good answer it returns false and does not touch `o`.
template <class T>
bool refused(const service::Answer<T>& a, common::AskOutcome& o) {
  if (a.ok()) return false;
  o.refused = std::string(service::reason_name(a.reason()));
  return true;
}

FashionBattleManager* manager_of(common::FeatureContext& context) { return context.find<FashionBattleManager>(); }

Status no_words(const std::vector<std::string>& args) {
  if (!args.empty()) return Error("takes no words");
  return {};
}

// Wrong words, a missing manager or a missing login come back as the returned Status, before
// anything is sent. Once the request is out, its result, refusal included, is reported through
// `done`. The other verbs divide errors the same way.
Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (Status st = no_words(args); !st.ok()) return st;
  FashionBattleManager* m = manager_of(c);
  if (!m) return Error("no banquet manager");
  // `done` is copied into the callback, as the answer may come after this function has returned.
  return m->refresh([done](const service::Answer<service::BanquetState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) state_fields(a.value(), o);
    done(o);
  });
}

Status ask_subject(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (Status st = no_words(args); !st.ok()) return st;
  FashionBattleManager* m = manager_of(c);
  if (!m) return Error("no banquet manager");
  return m->draw([done](const service::Answer<service::BanquetState>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) state_fields(a.value(), o);
    done(o);
  });
}

Status ask_challenge(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (Status st = no_words(args); !st.ok()) return st;
  FashionBattleManager* m = manager_of(c);
  if (!m) return Error("no banquet manager");
  return m->challenge([done](const service::Answer<service::BanquetResult>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::BanquetResult& r = a.value();
      o.fields.push_back({"subject", std::to_string(r.subject)});
      o.fields.push_back({"score", std::to_string(r.score)});
      o.fields.push_back({"stars", std::to_string(r.stars)});
      o.fields.push_back({"spent", r.used_free ? "free" : "bought"});
      // The old value comes from the result and the new one from the state inside it: two stars
      // won at 20 points read "20->40".
      o.fields.push_back({"points", std::to_string(r.points_before) + "->" + std::to_string(r.state.points)});
      o.fields.push_back({"grade", std::to_string(r.grade_before) + "->" + std::to_string(r.state.grade)});
      o.fields.push_back({"promoted", r.promoted ? "yes" : "no"});
    }
    done(o);
  });
}

Status ask_buy(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (Status st = no_words(args); !st.ok()) return st;
  FashionBattleManager* m = manager_of(c);
  if (!m) return Error("no banquet manager");
  return m->buy([done](const service::Answer<service::BanquetBought>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      std::string paid;
      for (const auto& p : a.value().paid) {
        // Joins the items as id, "x" and count with commas between: 2 of item 101 and 1 of item
        // 102 give "101x2,102x1".
        paid += (paid.empty() ? "" : ",") + std::to_string(p.item_id) + "x" + std::to_string(p.count);
      }
      // An empty payment is spelled out, so the field never appears blank.
      o.fields.push_back({"paid", paid.empty() ? "nothing" : paid});
      state_fields(a.value().state, o);
    }
    done(o);
  });
}

}  // namespace

void register_banquet_ask_verbs(common::AskVerbs& verbs) {
  verbs.add("banquet_state", "", &ask_state);
  verbs.add("banquet_subject", "", &ask_subject);
  verbs.add("banquet_challenge", "", &ask_challenge);
  verbs.add("banquet_buy", "", &ask_buy);
}

}  // namespace court::modules::fashion_battle
