// The list of the features' `service` steps.
#include "localservice/operator_forms.h"

#include <charconv>

#include "localservice/banquet_operator.h"
#include "localservice/buff_operator.h"
#include "localservice/hero_operator.h"
#include "localservice/operate_operator.h"
#include "localservice/story_dungeon_operator.h"
#include "localservice/forge_operator.h"
#include "localservice/arena_operator.h"
#include "localservice/kitchen_operator.h"
#include "localservice/prize_operator.h"
#include "localservice/gear_operator.h"
#include "localservice/dungeon_operator.h"
#include "localservice/tasks_operator.h"
#include "localservice/feast_operator.h"
#include "localservice/festival_operator.h"
#include "localservice/festival_games_operator.h"
#include "localservice/small_games_operator.h"

namespace court::localservice {

namespace {

// One line per feature that offers operator forms: its own function returning them.
std::vector<OperatorForm> gather() {
  // Gathers the operator forms of the features into one list and looks them up by name. The list
  // is built on the first call of operator_forms() and kept from then on. The two word helpers
  // belong together: whole_word decides whether a word is an acceptable number, and word_number
  // then reads it without reporting errors.
  std::vector<OperatorForm> all;
  auto add = [&all](std::vector<OperatorForm> forms) { all.insert(all.end(), forms.begin(), forms.end()); };
  (void)add;
  add(operate_operator_forms());
  add(story_dungeon_operator_forms());
  add(hero_operator_forms());
  add(buff_operator_forms());
  add(banquet_operator_forms());
  add(forge_operator_forms());
  add(arena_operator_forms());
  add(kitchen_operator_forms());
  add(prize_operator_forms());
  add(gear_operator_forms());
  add(dungeon_operator_forms());
  add(tasks_operator_forms());
  add(feast_operator_forms());
  add(festival_operator_forms());
  add(festival_games_operator_forms());
  add(small_games_operator_forms());
  return all;
}

}  // namespace

const std::vector<OperatorForm>& operator_forms() {
  // Never changed after it is built, so the pointers find_operator_form returns stay valid until
  // the program's static objects are destroyed.
  static const std::vector<OperatorForm> forms = gather();
  return forms;
}

const OperatorForm* find_operator_form(std::string_view name) {
  for (const OperatorForm& f : operator_forms()) {
    if (f.name == name) return &f;
  }
  // An unknown name gives null, which callers must check for.
  return nullptr;
}

bool whole_word(const std::vector<std::string>& words, size_t i, int64_t max) {
  if (i >= words.size() || words[i].empty()) return false;
  const std::string& w = words[i];
  int64_t n = 0;
  auto res = std::from_chars(w.data(), w.data() + w.size(), n);
  // The number must fill the whole word: "12a" stops at the a and fails, as do "-1", "+5" and a
  // value too large for int64_t.
  return res.ec == std::errc() && res.ptr == w.data() + w.size() && n >= 0 && n <= max;
}

int64_t word_number(const std::vector<std::string>& words, size_t i) {
  if (i >= words.size()) return 0;
  int64_t n = 0;
  // The outcome is ignored: "abc" leaves 0 and "12a" gives 12, so check with whole_word first.
  std::from_chars(words[i].data(), words[i].data() + words[i].size(), n);
  return n;
}

}  // namespace court::localservice
