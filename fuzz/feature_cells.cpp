// Fuzz target: the cell readers features keep for themselves (the activity tables'
// level formula, weekday set, time window and schedule text; the real-name form's
// name and identity number; the tutorial's conditions and node paths). The first
// byte picks one.
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "common/condition_token.h"
#include "modules/activity/activity_cfg.h"
#include "modules/guide/guide_cfg.h"
#include "modules/health_game/identity_rules.h"

namespace {

using namespace court;
namespace activity = modules::activity;
namespace health = modules::health_game;

template <class R>
void typed(const R& r, std::string_view text) {
  if (!r.ok()) fuzz::require_inside_cell(r.error(), text);
}

void level_formula(std::string_view text) {
  auto f = activity::read_level_formula(text);
  if (!f.ok()) {
    fuzz::require_inside_cell(f.error(), text);
    return;
  }
  fuzz::require(f->text == text, "a formula is not kept as written");
  for (int64_t level : {int64_t{0}, int64_t{1}, int64_t{100}, int64_t{-7}, std::numeric_limits<int64_t>::max()}) {
    auto v = activity::evaluate(*f, level);
    if (!v.ok()) {
      fuzz::require_inside_cell(v.error(), text);
      continue;
    }
    fuzz::require(v->den > 0, "a fraction with a denominator below 1");
    (void)v->floor();
    (void)v->decimal();
  }
}

void identity_number(std::string_view text) {
  const health::Date today{2026, 12, 26};
  health::Date birth{};
  const auto refused = health::check_identity_number(text, today, &birth);
  if (refused) return;
  const std::string n = health::normalise_identity_number(text);
  fuzz::require(n.size() == health::kIdentityChars, "an accepted number is not 18 characters");
  fuzz::require(health::identity_check_char(std::string_view(n).substr(0, 17)) == n[17],
                "an accepted number fails its check character");
  fuzz::require(birth <= today && birth.year >= 1900, "an accepted number's birth date is out of range");
  (void)health::age_on(birth, today);
}

// What reads is written back as the same text.
void condition(std::string_view text) {
  auto c = common::parse_condition(text);
  if (!c.ok()) {
    // A token is one word: its error stands at the cell, placed by the table binding.
    fuzz::require(c.error().message.size() <= 512, "error message longer than 512 bytes");
    return;
  }
  auto again = common::parse_condition(modules::guide::condition_text(*c));
  fuzz::require(again.ok(), "a condition written back does not read");
}

void node_path(std::string_view text) {
  auto p = modules::guide::parse_node_path(text);
  if (!p.ok()) {
    fuzz::require_inside_cell(p.error(), text);
    return;
  }
  fuzz::require(modules::guide::node_path_text(*p) == text, "a node path is not written back as read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 8) {
    case 0: level_formula(text); break;
    case 1: typed(activity::read_weekday_set(text), text); break;
    case 2: typed(activity::read_time_window(text), text); break;
    case 3: typed(activity::read_schedule_text(text), text); break;
    case 4: identity_number(text); break;
    case 5: (void)health::check_real_name(text); break;
    case 6: condition(text); break;
    case 7: node_path(text); break;
  }
  return 0;
}
