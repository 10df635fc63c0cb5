// The eyesight quiz's binding, its places and the scoring of a game.
#include "modules/festival_games/eyesight.h"

#include <algorithm>

namespace court::modules::festival_games {

using common::CellForm;

namespace {

// Covers a quiz game from drawing its places to scoring the guesses. draw_rounds makes the answer,
// read_places parses the guesses from text, and eyesight_score compares the two lists; places_text
// writes a list in the form read_places accepts. Nothing is stored between these calls, so the
// drawn list and the start time must be kept by the caller.
constexpr size_t kMostGuesses = 64;
// Serves names in both directions and is also indexed by draw_rounds, whose bound of 3 must match
// the number of entries.
constexpr std::pair<EyePlace, std::string_view> kPlaces[] = {
    {EyePlace::left, "left"}, {EyePlace::mid, "mid"}, {EyePlace::right, "right"}};

}  // namespace

const common::TableBinding<EyesightRow>& eyesight_binding() {
  static const auto kBinding = [] {
    common::TableBinding<EyesightRow> b("festival_act_eyesight");
    b.field<CellForm::integer>("eyesight_lev", &EyesightRow::eyesight_lev)
        .field<CellForm::integer>("left", &EyesightRow::left)
        .field<CellForm::integer>("mid", &EyesightRow::mid)
        .field<CellForm::integer>("right", &EyesightRow::right)
        .field<CellForm::integer>("round", &EyesightRow::round)
        .field<CellForm::integer>("speed", &EyesightRow::speed)
        .field<CellForm::integer>("time", &EyesightRow::time)
        .field<CellForm::integer>("win_point", &EyesightRow::win_point)
        .field<CellForm::integer>("lost_point", &EyesightRow::lost_point)
        .line(&EyesightRow::line);
    return b;
  }();
  return kBinding;
}

const EyesightRow* eyesight_level(const std::vector<EyesightRow>& rows, int32_t level) {
  for (const EyesightRow& r : rows) {
    if (r.eyesight_lev == level) return &r;
  }
  return nullptr;
}

std::string_view place_name(EyePlace place) {
  for (auto [p, name] : kPlaces) {
    if (p == place) return name;
  }
  return "left";
}

Result<std::vector<EyePlace>> read_places(std::string_view text) {
  std::vector<EyePlace> out;
  size_t from = 0;
  while (true) {
    // Without a further comma, find gives npos and min turns it into the end of the text.
    const size_t end = std::min(text.find(',', from), text.size());
    // Empty text or a trailing comma yields an empty word, which matches no place: "left," fails
    // at column 6.
    const std::string_view word = text.substr(from, end - from);
    bool known = false;
    for (auto [p, name] : kPlaces) {
      if (word == name) {
        out.push_back(p);
        known = true;
      }
    }
    // Every byte before `from` is ASCII (a known word or a comma), so it is the column.
    const int column = static_cast<int>(from) + 1;
    if (!known) return Error("a guess is left, mid or right", SourcePos{"", 1, column});
    // Checked after the push, so 64 places pass and the 65th fails at its own column.
    if (out.size() > kMostGuesses) return Error("at most 64 guesses", SourcePos{"", 1, column});
    if (end == text.size()) break;
    from = end + 1;
  }
  return out;
}

std::string places_text(const std::vector<EyePlace>& places) {
  std::string out;
  for (EyePlace p : places) {
    if (!out.empty()) out += ',';
    out += place_name(p);
  }
  return out;
}

std::vector<EyePlace> draw_rounds(const EyesightRow& level, Random& random) {
  std::vector<EyePlace> out;
  // Each round draws on its own, so places may repeat; a round count of 0 or less gives an empty
  // list.
  for (int32_t i = 0; i < level.round; ++i) out.push_back(kPlaces[random.below(3)].first);
  return out;
}

bool eyesight_in_time(const EyesightRow& level, int64_t started_at, int64_t now) {
  // A clock earlier than the start is refused too. With a time of 30, a result after 39 seconds
  // counts and one after 40 does not.
  return now >= started_at && now - started_at < level.time + kEyesightGrace;
}

EyesightScore eyesight_score(const EyesightRow& level, const std::vector<EyePlace>& drawn,
                             const std::vector<EyePlace>& guesses) {
  // Lists of different lengths would compare as unequal and score as a loss, so the count is
  // tested first.
  if (guesses.size() != drawn.size()) return {SmallRefusal::bad_request, false, 0};
  const bool won = guesses == drawn;
  return {std::nullopt, won, won ? level.win_point : level.lost_point};
}

}  // namespace court::modules::festival_games
