// `service hero ID [STAR [BREAK [AWAKE]]]`: gives the entered role a hero or sets the
// given fields of one it holds.
#include "localservice/hero_operator.h"

#include "localservice/local_game_service.h"

namespace court::localservice {

namespace {

bool fits_hero(const std::vector<std::string>& w) {
  // One to four words: the hero id is required, the rest are optional but positional, so a break
  // cannot be given without a star.
  if (w.empty() || w.size() > 4 || !whole_word(w, 0, modules::hero::kLastHero)) return false;
  // In the order of words 1 to 3, hence the i - 1 below: word 2, the break, is held against
  // tops[1].
  const int64_t tops[] = {kHeroStarTop, kHeroBreakTop, modules::hero::kAwakeTop};
  for (size_t i = 1; i < w.size(); ++i) {
    if (!whole_word(w, i, tops[i - 1])) return false;
  }
  return true;
}

// A word that was not given becomes nullopt, which operator_set_hero takes as leaving that field
// as it is.
std::optional<int> word_at(const std::vector<std::string>& w, size_t i) {
  if (i >= w.size()) return std::nullopt;
  return static_cast<int>(word_number(w, i));
}

Result<std::string> do_hero(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  const auto id = static_cast<int32_t>(word_number(w, 0));
  if (auto st = s.operator_set_hero(role_id, id, word_at(w, 1), word_at(w, 2), word_at(w, 3)); !st.ok()) {
    return st.error();
  }
  // Reads the hero back from the store, so the reply also shows the fields the command did not
  // name.
  auto h = s.stored_hero(role_id, id);
  if (!h.ok()) return h.error();
  return std::to_string(id) + " star " + std::to_string(h->star) + " break " + std::to_string(h->breakthrough) +
         " awake " + std::to_string(h->awake_level);
}

}  // namespace

std::vector<OperatorForm> hero_operator_forms() {
  return {{"hero", "service hero takes a hero id and optionally a star level (1-6), a breakthrough (0-30) and an "
                   "awakening level (0-8)",
           fits_hero, do_hero}};
}

}  // namespace court::localservice
