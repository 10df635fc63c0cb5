// The contest's dialogue source and the forms of its scripts.
#include "modules/fashion_contest/fashion_contest_talk.h"

namespace court::modules::fashion_contest {

namespace story = component::story;

// Ties the contest's dialogue table to the shared story reader and checks the scripts' forms. The
// binding is built once, on first use, and each dialogues() call reads the table through it.
// check_talk_forms is a single pass over one parsed script that remembers how far the head has got
// and which figures have walked in, and stops at the first fault.
const common::TableBinding<FashionMatchTalk>& fashion_match_talk_binding() {
  static const auto kBinding = story::dialogue_table_binding("fashion_match_talk");
  return kBinding;
}

Result<std::vector<story::Dialogue>> FashionMatchTalkSource::dialogues(common::DataManager& data) const {
  return story::read_dialogue_table(data, fashion_match_talk_binding());
}

Status check_talk_forms(const story::Script& script) {
  auto fault = [](const story::Statement& st, std::string message) {
    return Error(std::move(message), SourcePos{"", st.line, st.column});
  };
  bool npc_in = false, role_in = false;
  int head = 0;  // how far the head (sound, bg, black) has got
  bool past_head = false;
  const auto& sts = script.statements;
  for (size_t i = 0; i < sts.size(); ++i) {
    const story::Statement& st = sts[i];
    const bool is_head = st.actor == story::Actor::sound || st.actor == story::Actor::bg ||
                         st.actor == story::Actor::black;
    if (is_head) {
      const int rank = st.actor == story::Actor::sound ? 1 : st.actor == story::Actor::bg ? 2 : 3;
      if (past_head) return fault(st, std::string(story::actor_name(st.actor)) + " stands only at the script's head");
      // Parts may be skipped but not repeated: sound then black passes (1, 3), while black then bg
      // fails (2 after 3).
      if (rank <= head) return fault(st, "the head runs sound, bg, black in that order");
      head = rank;
    } else {
      past_head = true;
    }
    if (st.actor == story::Actor::select) return fault(st, "the contest's scripts offer no choice");
    const bool figure = st.actor == story::Actor::npc || st.actor == story::Actor::role;
    bool& in = st.actor == story::Actor::npc ? npc_in : role_in;
    // Set before the speaking test, so a statement that both walks in and talks passes.
    if (figure && st.anim == story::Anim::movein) in = true;
    if (figure && st.talk && !in) {
      return fault(st, std::string(story::actor_name(st.actor)) + " speaks before it walks in");
    }
    // The two flags must agree, so either one without the other is a fault.
    if (st.sametime != (st.anim == story::Anim::shutup)) {
      return fault(st, st.sametime ? "only \"shutup\" carries _sametime" : "\"shutup\" carries _sametime");
    }
    if (st.anim == story::Anim::shutup) {
      // Right after its speaker's line, and the next line is the other speaker's.
      if (i == 0 || !sts[i - 1].talk || sts[i - 1].actor != st.actor) {
        return fault(st, "\"shutup\" follows its speaker's line");
      }
      const story::Statement* next_line = nullptr;
      // Silent statements may stand between; what counts is who talks next, and a script that ends
      // without another line is a fault.
      for (size_t j = i + 1; j < sts.size() && !next_line; ++j) {
        if (sts[j].talk) next_line = &sts[j];
      }
      if (!next_line || next_line->actor == st.actor) {
        return fault(st, "\"shutup\" stands only before the other speaker's line");
      }
    }
  }
  return {};
}

}  // namespace court::modules::fashion_contest
