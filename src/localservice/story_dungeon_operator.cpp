// `service story_dungeon CHAPTER K`: the entered role's first K sections of the
// chapter finished, the others not.
#include "localservice/story_dungeon_operator.h"

#include "localservice/local_game_service.h"

namespace court::localservice {

namespace {

bool fits(const std::vector<std::string>& w) {
  return w.size() == 2 && whole_word(w, 0, INT32_MAX) && whole_word(w, 1, INT32_MAX);
}

Result<std::string> run(LocalGameService& service, int64_t role_id, const std::vector<std::string>& w) {
  if (auto st = service.operator_story_dungeon(role_id, static_cast<int32_t>(word_number(w, 0)),
                                               static_cast<int>(word_number(w, 1)));
      !st.ok()) {
    return st.error();
  }
  return w[0] + " " + w[1];
}

}  // namespace

std::vector<OperatorForm> story_dungeon_operator_forms() {
  return {{"story_dungeon", "service story_dungeon takes a chapter id and how many of its sections are finished", fits,
           run}};
}

}  // namespace court::localservice
