// The fashion dungeon's dressing and rankings: the manager and its `ask` verbs.
#include "modules/biography/biography_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/ask_verbs.h"
#include "common/zone_session.h"
#include "component/story/story_view.h"

namespace court::modules::biography {

namespace story = component::story;

namespace {

// The dialogue columns of the catalogue's subjects; the dress-up feature declares the
// table, this one only reads them.
const common::TableBinding<SubjectTalk>& subject_talk_binding() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid and later calls share one binding.
  static const auto kBinding = [] {
    common::TableBinding<SubjectTalk> b("fashion_score_score_base");
    b.field<common::CellForm::integer>("subject_id", &SubjectTalk::subject_id)
        .field<common::CellForm::integer>("talk_id", &SubjectTalk::talk_id)
        .field<common::CellForm::integer>("success_id", &SubjectTalk::success_id)
        .field<common::CellForm::integer>("failure_id", &SubjectTalk::failure_id);
    return b;
  }();
  return kBinding;
}

}  // namespace

// Goes from stage to subject to dialogues: the stage row names a `fashion_subject`, and that id is
// the key into `talks_`. Null means the tables did not load, the stage is unknown or its subject
// has no row; dress() treats all three as no dialogue. The pointer refers to an entry of `talks_`.
const SubjectTalk* BiographyManager::talk_of_stage(int32_t stage) {
  if (!tried_) {
    // Set before the loads and whatever their outcome, so the tables are read at most once per
    // manager and a failed load is not repeated on every dressing.
    tried_ = true;
    if (auto s = common::load_stages(context_.data(), common::StageKind::fashion); s.ok()) stages_ = std::move(*s);
    if (auto rows = subject_talk_binding().load(context_.data()); rows.ok()) {
      // When a subject id occurs twice the later row wins.
      for (const SubjectTalk& t : *rows) talks_[t.subject_id] = t;
    }
  }
  if (!stages_) return nullptr;
  const common::Stage* st = stages_->find(stage);
  if (!st) return nullptr;
  auto it = talks_.find(st->fashion_subject);
  return it == talks_.end() ? nullptr : &it->second;
}

// Starts a dialogue and runs `then` once it has closed. When there is nothing to play, because the
// id is 0 or no usable player exists, or when the player refuses to start, `then` runs at once, so
// the caller's next step is not lost. `then` may be empty.
void BiographyManager::play(int32_t dialogue_id, std::function<void()> then) {
  story::DialoguePlayer* player = context_.find<story::DialoguePlayer>();
  if (dialogue_id == 0 || !player || !player->play) {
    if (then) then();
    return;
  }
  story::StoryCallbacks callbacks;
  callbacks.closed = [this, then](const story::StoryOutcome&) {
    // Cleared before `then`, because `then` may start the next dialogue and set the flag again;
    // clearing it afterwards would mark that dialogue as finished while it is still open.
    playing_ = false;
    if (then) then();
  };
  // Set before the player is called, so that a close reported during the call is not overwritten
  // by a late true.
  playing_ = true;
  played_.push_back(dialogue_id);
  if (Status st = player->play(std::nullopt, dialogue_id, std::move(callbacks)); !st.ok()) {
    playing_ = false;
    // The failure is passed to the player's note hook when it has one and is not returned: a
    // dialogue that cannot start does not stop the dressing.
    if (player->note) player->note(st.error().format());
    if (then) then();
  }
}

// Two things run side by side, the subject's talk and the request, and either may finish first.
// The result's dialogue must come after the talk: if the answer arrives while the talk is open, it
// is parked in `after_playing_` and started when the talk closes; otherwise it starts from the
// answer itself. With talk 11, success 12 and failure 13, an answer of 2 stars plays 11 and then
// 12, whichever finished first.
Status BiographyManager::dress(int32_t stage, std::vector<int32_t> items,
                               service::Callback<service::DungeonDressResult> done) {
  // Checked before any dialogue, so that without a session nothing plays and nothing is sent.
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  const SubjectTalk* talk = talk_of_stage(stage);
  // A copy of the ids goes into the answer callback, which then needs no pointer into `talks_`. A
  // stage without a talk gets all zeros, and 0 means no dialogue in the tests below.
  const SubjectTalk copy = talk ? *talk : SubjectTalk{};
  // The subject's talk plays as the outfit goes out; the result's dialogue follows it.
  if (copy.talk_id != 0) {
    play(copy.talk_id, [this] {
      if (auto next = std::move(after_playing_)) {
        // Emptied by hand because a moved-from std::function has no specified content; a leftover
        // could run again after a later talk. It is done before next() so that the slot is free
        // when the next dialogue starts.
        after_playing_ = nullptr;
        next();
      }
    });
  }
  context_.find<service::GameService>()->dungeon_dress(
      {s->token, s->zone_id, stage, std::move(items)},
      [this, copy, done = std::move(done)](const service::Answer<service::DungeonDressResult>& a) {
        if (a.ok()) {
          last_dress_ = a.value();
          // One star is enough for the success dialogue. A failed answer reaches neither dialogue
          // and leaves the previous `last_dress_` in place.
          const int32_t next = a.value().stars >= 1 ? copy.success_id : copy.failure_id;
          if (next != 0) {
            auto play_next = [this, next] { play(next, nullptr); };
            if (playing_) {
              after_playing_ = play_next;
            } else {
              play_next();
            }
          }
        }
        if (done) done(a);
      });
  return {};
}

Status BiographyManager::rank(bool best, service::Callback<service::DungeonRanking> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->dungeon_rank(
      {s->token, s->zone_id, best}, [this, best, done = std::move(done)](const service::Answer<service::DungeonRanking>& a) {
        // The flag picks which of the two kept rankings is replaced; the other stays as it was.
        if (a.ok()) (best ? best_ : day_) = a.value();
        if (done) done(a);
      });
  return {};
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

Result<BiographyManager*> manager_of(common::FeatureContext& c) {
  BiographyManager* m = c.find<BiographyManager>();
  if (!m) return Error("no biography manager");
  return m;
}

Status ask_dress(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 2) return Error("takes the stage and the items worn");
  auto stage = common::read_number_word(args[0], "stage id", 1, 999999);
  if (!stage.ok()) return stage.error();
  std::vector<int32_t> items;
  size_t from = 0;
  // Splits at commas and checks each piece as a number: 12,30 gives 12 and then 30, where no
  // further comma ends the loop. The loop runs at least once, so an empty word or a trailing comma
  // hands an empty piece to the number reader instead of being skipped.
  while (true) {
    const size_t comma = args[1].find(',', from);
    const std::string word = args[1].substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    auto item = common::read_number_word(word, "item id", 1, 999999);
    if (!item.ok()) return item.error();
    items.push_back(static_cast<int32_t>(*item));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->dress(static_cast<int32_t>(*stage), std::move(items),
                     [done](const service::Answer<service::DungeonDressResult>& a) {
                       common::AskOutcome o;
                       if (!refused(a, o)) {
                         const service::DungeonDressResult& r = a.value();
                         o.fields.push_back({"subject", std::to_string(r.subject)});
                         o.fields.push_back({"score", std::to_string(r.score)});
                         o.fields.push_back({"stars", std::to_string(r.stars)});
                         o.fields.push_back({"gained", items_word(r.gained)});
                         o.fields.push_back({"held", std::to_string(r.after.stars)});
                         // Spent and limit share one field, as in 2/5, both taken from the stage's
                         // state after the dressing.
                         o.fields.push_back(
                             {"spent", std::to_string(r.after.spent) + "/" + std::to_string(r.after.max_num)});
                       }
                       done(o);
                     });
}

Status ask_rank(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  // The word is held to these two values here, so the comparison with best below can take anything
  // else as day.
  if (args.size() != 1 || (args[0] != "day" && args[0] != "best")) return Error("takes day or best");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->rank(args[0] == "best", [done](const service::Answer<service::DungeonRanking>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::DungeonRanking& r = a.value();
      o.fields.push_back({"own", std::to_string(r.own_place) + ":" + std::to_string(r.own_score)});
      std::string top;
      for (const auto& e : r.entries) {
        // Entries read place:role:score with commas between them, such as 1:501:900,2:77:880.
        top += (top.empty() ? "" : ",") + std::to_string(e.place) + ":" + std::to_string(e.role_id) + ":" +
               std::to_string(e.score);
      }
      o.fields.push_back({"top", top.empty() ? "none" : top});
    }
    done(o);
  });
}

}  // namespace

void register_biography_manager(common::FeatureRegistry& registry) {
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<BiographyManager>(c);
    c.provide<BiographyManager>(*m);
    return m;
  });
  auto& verbs = registry.part<common::AskVerbs>();
  verbs.add("dungeon_dress", "STAGE ITEM,...", &ask_dress);
  verbs.add("dungeon_rank", "day|best", &ask_rank);
}

}  // namespace court::modules::biography
