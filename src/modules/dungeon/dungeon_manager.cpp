// The stage dungeons' manager and its `ask` verbs.
#include "modules/dungeon/dungeon_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "common/ask_answer.h"
#include "common/ask_verbs.h"
#include "common/zone_session.h"
#include "component/dialogs.h"
#include "component/story/story_view.h"
#include "modules/dungeon/dungeon_love_plot.h"

namespace court::modules::dungeon {

namespace story = component::story;
using service::DungeonKind;

// Sends the dungeon requests, keeps the last state reported for each kind and plays the bond
// stages' plots around a fight. A request without a zone session returns its error at once;
// otherwise the answer comes through a callback that updates the manager first and then calls
// `done`. A successful fight, chest, purchase or pet refresh erases the states it touched, so
// state() gives null until refresh() stores a new one, and pointers taken from it before end
// there. The ask verbs turn words into these calls and the answers into named fields.
const service::DungeonState* DungeonManager::state(DungeonKind kind) const {
  auto it = states_.find(kind);
  return it == states_.end() ? nullptr : &it->second;
}

const common::StageSet* DungeonManager::bond_stages() {
  if (!bond_tried_) {
    // Set before loading, so a table that fails to load is not tried again. Callers then get null,
    // and bond fights go out without plots.
    bond_tried_ = true;
    if (auto s = common::load_stages(context_.data(), common::StageKind::love); s.ok()) bond_ = std::move(*s);
  }
  return bond_ ? &*bond_ : nullptr;
}

void DungeonManager::play(int32_t dialogue_id, std::function<void()> then) {
  story::DialoguePlayer* player = context_.find<story::DialoguePlayer>();
  // With no plot to show or no player to show it, `then` still runs at once, so whatever waits on
  // the plot is not held up.
  if (dialogue_id == 0 || !player || !player->play) {
    if (then) then();
    return;
  }
  story::StoryCallbacks callbacks;
  callbacks.closed = [this, then](const story::StoryOutcome&) {
    // Cleared before `then`, because `then` may start the next plot and set the flag again.
    playing_ = false;
    if (then) then();
  };
  // Set before the player is called, so a close reported from inside play() would not be
  // overwritten by a late true.
  playing_ = true;
  // Recorded before the outcome is known, so a plot that fails to start is listed as well.
  plots_played_.push_back(dialogue_id);
  // A failed start is treated like a closed plot: the flag drops, the error goes to the player's
  // note if it has one, and `then` runs.
  if (Status st = player->play(std::string(LovePlotSource::kName), dialogue_id, std::move(callbacks)); !st.ok()) {
    playing_ = false;
    if (player->note) player->note(st.error().format());
    if (then) then();
  }
}

Status DungeonManager::refresh(DungeonKind kind, service::Callback<service::DungeonState> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->dungeon_state(
      {s->token, s->zone_id, kind}, [this, kind, done = std::move(done)](const service::Answer<service::DungeonState>& a) {
        // A failed answer leaves the earlier state in place. The callback holds `this`, so the
        // manager must still exist when the answer comes.
        if (a.ok()) states_[kind] = a.value();
        if (done) done(a);
      });
  return {};
}

Status DungeonManager::fight(DungeonKind kind, int32_t stage, std::vector<int32_t> heroes,
                             service::Callback<service::DungeonFightResult> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  // A bond stage's front plot plays as the fight goes out; its behind plot follows a
  // clear once the front one has closed.
  int32_t front = 0, behind = 0;
  // Other kinds, a stage the table lacks and a table that did not load leave both plots at 0,
  // which means none.
  if (kind == DungeonKind::love) {
    if (const common::StageSet* set = bond_stages()) {
      if (const common::Stage* st = set->find(stage)) {
        front = st->front_plot;
        behind = st->behind_plot;
      }
    }
  }
  // If the plot cannot start, this callback runs at once with nothing queued and `playing_` stays
  // false, so a won answer plays the behind plot directly.
  if (front != 0) {
    play(front, [this] {
      // The queued plot is taken out and the slot emptied before it runs, so it cannot run a
      // second time when a later front plot closes.
      if (auto next = std::move(after_playing_)) {
        after_playing_ = nullptr;
        next();
      }
    });
  }
  context_.find<service::GameService>()->dungeon_fight(
      {s->token, s->zone_id, kind, stage, std::move(heroes)},
      [this, behind, done = std::move(done)](const service::Answer<service::DungeonFightResult>& a) {
        if (a.ok()) {
          last_fight_ = a.value();
          states_.erase(a.value().kind);  // its stages moved: ask again
          // A lost fight shows only the front plot.
          if (a.value().won && behind != 0) {
            auto play_behind = [this, behind] { play(behind, nullptr); };
            // The answer and the closing of the front plot can come in either order. If the answer
            // is first, the behind plot is queued and the closing callback starts it; if the plot
            // closed first, nothing is playing and it starts here.
            if (playing_) {
              after_playing_ = play_behind;
            } else {
              play_behind();
            }
          }
        }
        // Called for failed answers too, and before a queued behind plot has played.
        if (done) done(a);
      });
  return {};
}

Status DungeonManager::chest(DungeonKind kind, std::string key, service::Callback<service::DungeonChestReply> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->dungeon_chest(
      {s->token, s->zone_id, kind, std::move(key)},
      [this, kind, done = std::move(done)](const service::Answer<service::DungeonChestReply>& a) {
        if (a.ok()) {
          // The kept state still has the chest list from before this claim, so it is dropped.
          states_.erase(kind);
          // The popup needs both a dialogs part and at least one reward; the claim itself counts
          // without either. The popup's own status is ignored, so it does not affect `done`.
          if (auto* dialogs = context_.find<component::Dialogs>(); dialogs && !a.value().rewards.empty()) {
            std::vector<common::ItemCount> items;
            for (const auto& it : a.value().rewards) items.push_back({it.item_id, static_cast<int32_t>(it.count)});
            (void)dialogs->items(std::move(items));
          }
        }
        if (done) done(a);
      });
  return {};
}

Status DungeonManager::buy(DungeonKind kind, int32_t stage, service::Callback<service::DungeonBought> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->dungeon_buy(
      {s->token, s->zone_id, kind, stage},
      [this, kind, done = std::move(done)](const service::Answer<service::DungeonBought>& a) {
        // The purchase changes the attempt count, so the kept state is out of date.
        if (a.ok()) states_.erase(kind);
        if (done) done(a);
      });
  return {};
}

Status DungeonManager::pet_refresh(service::Callback<service::DungeonRefreshed> done) {
  auto s = common::zone_session<service::GameService>(context_);
  if (!s.ok()) return s.error();
  context_.find<service::GameService>()->dungeon_refresh(
      {s->token, s->zone_id}, [this, done = std::move(done)](const service::Answer<service::DungeonRefreshed>& a) {
        if (a.ok()) {
          // The request names no kind, so the states of both pet dungeons are dropped together.
          states_.erase(DungeonKind::pet);
          states_.erase(DungeonKind::pet_hard);
        }
        if (done) done(a);
      });
  return {};
}

// The verbs that take a dungeon share this reader, so a wrong word gets the same list of choices
// from each.
Result<DungeonKind> dungeon_kind_word(const std::string& word) {
  if (auto k = service::dungeon_kind_of(word)) return *k;
  return Error("the dungeon is normal, memoirist, fashion, dream, love, pet or pet_hard, not " + word);
}

// ---- ask verbs ------------------------------------------------------------------------

namespace {

using common::items_word;
using common::refused;

Result<DungeonManager*> manager_of(common::FeatureContext& c) {
  DungeonManager* m = c.find<DungeonManager>();
  if (!m) return Error("no dungeon manager");
  return m;
}

std::string spent_word(const service::DungeonStageState& s) {
  return std::to_string(s.spent) + "/" + std::to_string(s.max_num);
}

// The upper bound of 999999 fits an int32_t, so the cast loses nothing.
Result<int32_t> stage_word(const std::string& word) {
  auto n = common::read_number_word(word, "stage id", 1, 999999);
  if (!n.ok()) return n.error();
  return static_cast<int32_t>(*n);
}

// Like the other verbs, it checks its words before looking for the manager. An error returned from
// here means `done` was not called; once the request is out, the outcome reaches `done` from the
// answer.
Status ask_state(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 1) return Error("takes the dungeon");
  auto kind = dungeon_kind_word(args[0]);
  if (!kind.ok()) return kind.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->refresh(*kind, [done](const service::Answer<service::DungeonState>& a) {
    common::AskOutcome o;
    // A refused answer adds no fields, and the outcome goes to `done` as refused() left it.
    if (!refused(a, o)) {
      const service::DungeonState& s = a.value();
      std::string stages;
      for (const auto& st : s.stages) {
        // Each stage reads stage:stars:spent/max, so stage 101 with 3 stars and 2 of 5 entries
        // used is 101:3:2/5.
        stages += (stages.empty() ? "" : ",") + std::to_string(st.stage) + ":" + std::to_string(st.stars) + ":" +
                  spent_word(st);
      }
      std::string chests;
      for (const auto& k : s.chests) chests += (chests.empty() ? "" : ",") + k;
      o.fields.push_back({"stages", stages.empty() ? "none" : stages});
      o.fields.push_back({"chests", chests.empty() ? "none" : chests});
      o.fields.push_back({"attempts", std::to_string(s.attempts_bought) + "/" + std::to_string(s.attempts_allowed)});
      o.fields.push_back({"refreshes", std::to_string(s.refreshes)});
      // An empty price list means the next refresh costs nothing, and is written as a word so that
      // the field is not blank.
      o.fields.push_back({"next_refresh", s.next_refresh.empty() ? "free" : items_word(s.next_refresh)});
      o.fields.push_back({"entry", std::to_string(s.entry_currency)});
      o.fields.push_back({"honor", std::to_string(s.honor)});
      o.fields.push_back({"attainment", std::to_string(s.attainment)});
      o.fields.push_back({"pet_exp", std::to_string(s.pet_exp)});
      o.fields.push_back({"charisma", std::to_string(s.charisma)});
    }
    done(o);
  });
}

Status ask_fight(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() < 2 || args.size() > 3) return Error("takes the dungeon, the stage and the heroes sent");
  auto kind = dungeon_kind_word(args[0]);
  if (!kind.ok()) return kind.error();
  auto stage = stage_word(args[1]);
  if (!stage.ok()) return stage.error();
  std::vector<int32_t> heroes;
  // Leaving the heroes out and writing "none" both send an empty list.
  if (args.size() == 3 && args[2] != "none") {
    size_t from = 0;
    // For "12,34" the first pass takes 12 and moves to index 3, and the second finds no comma,
    // takes 34 and stops. The bound includes the length, so the empty word after a trailing comma
    // still goes to the number reader instead of being dropped.
    while (from <= args[2].size()) {
      const size_t comma = args[2].find(',', from);
      const std::string word = args[2].substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      auto hero = common::read_number_word(word, "hero id", 1, 999999);
      if (!hero.ok()) return hero.error();
      heroes.push_back(static_cast<int32_t>(*hero));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->fight(*kind, *stage, std::move(heroes), [done](const service::Answer<service::DungeonFightResult>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      const service::DungeonFightResult& r = a.value();
      std::string heroes_exp;
      for (const auto& h : r.hero_exp) {
        heroes_exp += (heroes_exp.empty() ? "" : ",") + std::to_string(h.hero_id) + ":" + std::to_string(h.exp);
      }
      o.fields.push_back({"stars", std::to_string(r.stars)});
      o.fields.push_back({"result", r.won ? "won" : "lost"});
      o.fields.push_back({"power", std::to_string(r.power) + "/" + std::to_string(r.strength)});
      o.fields.push_back({"paid", items_word(r.paid)});
      o.fields.push_back({"exp", std::to_string(r.role_exp)});
      o.fields.push_back({"heroes", heroes_exp.empty() ? "none" : heroes_exp});
      o.fields.push_back({"gained", items_word(r.gained)});
      // These three appear only when the fight gave some, unlike the fields around them.
      if (r.honor) o.fields.push_back({"honor", std::to_string(r.honor)});
      if (r.attainment) o.fields.push_back({"attainment", std::to_string(r.attainment)});
      if (r.pet_exp) o.fields.push_back({"pet_exp", std::to_string(r.pet_exp)});
      // The stars the stage holds after the fight, where "stars" above is this fight's own result.
      o.fields.push_back({"held", std::to_string(r.after.stars)});
      o.fields.push_back({"spent", spent_word(r.after)});
    }
    done(o);
  });
}

Status ask_chest(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 2) return Error("takes the dungeon and the chest key, such as {1,10001}");
  auto kind = dungeon_kind_word(args[0]);
  if (!kind.ok()) return kind.error();
  // The parsed key only proves the form. The word itself is what gets sent, so the service
  // receives it as typed.
  auto key = common::read_chest_key(args[1]);
  if (!key.ok()) return Error("chest key " + args[1] + ": " + key.error().message);
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->chest(*kind, args[1], [done](const service::Answer<service::DungeonChestReply>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"chest", a.value().key});
      o.fields.push_back({"rewards", items_word(a.value().rewards)});
    }
    done(o);
  });
}

Status ask_buy(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (args.size() != 2) return Error("takes the dungeon and the stage");
  auto kind = dungeon_kind_word(args[0]);
  if (!kind.ok()) return kind.error();
  auto stage = stage_word(args[1]);
  if (!stage.ok()) return stage.error();
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->buy(*kind, *stage, [done](const service::Answer<service::DungeonBought>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      o.fields.push_back({"paid", items_word(a.value().paid)});
      // Bought over allowed: one purchase out of three reads 1/3.
      o.fields.push_back(
          {"attempts", std::to_string(a.value().attempts_bought) + "/" + std::to_string(a.value().attempts_allowed)});
    }
    done(o);
  });
}

Status ask_refresh(common::FeatureContext& c, const std::vector<std::string>& args, common::AskDone done) {
  if (!args.empty()) return Error("takes nothing");
  auto m = manager_of(c);
  if (!m.ok()) return m.error();
  return (*m)->pet_refresh([done](const service::Answer<service::DungeonRefreshed>& a) {
    common::AskOutcome o;
    if (!refused(a, o)) {
      // No payment is shown as "free", so a free refresh can be told from a paid one.
      o.fields.push_back({"paid", a.value().paid.empty() ? "free" : items_word(a.value().paid)});
      o.fields.push_back({"refreshes", std::to_string(a.value().refreshes)});
      o.fields.push_back({"restored", std::to_string(a.value().restored)});
    }
    done(o);
  });
}

}  // namespace

void register_dungeon_manager(common::FeatureRegistry& registry) {
  // The context gets only a reference, so the returned pointer is what keeps the manager alive. As
  // a shared_ptr<void> made from a typed one, it still destroys a DungeonManager.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<DungeonManager>(c);
    c.provide<DungeonManager>(*m);
    return m;
  });
  auto& verbs = registry.part<common::AskVerbs>();
  // The second word is the argument pattern. The handlers check the arguments themselves, so a
  // change in one needs the other changed too.
  verbs.add("dungeon", "KIND", &ask_state);
  verbs.add("dungeon_fight", "KIND STAGE HERO,...", &ask_fight);
  verbs.add("dungeon_chest", "KIND KEY", &ask_chest);
  verbs.add("dungeon_buy", "KIND STAGE", &ask_buy);
  verbs.add("dungeon_refresh", "", &ask_refresh);
}

}  // namespace court::modules::dungeon
