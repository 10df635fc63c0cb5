// `court score SUBJECT [ITEM...] [--sex 0|1]`: grades an outfit (or the subject's
// recommendation) against a dress-up subject and shows every term of the score.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "common/figure_composition.h"
#include "i18n/words.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_rules.h"

namespace court::cli {

namespace {

namespace fashion = modules::fashion;

// Turns a subject id and optional item ids into a printed grading. cmd_score checks the whole
// command line first and returns 2 on bad usage, then loads the fashion tables and the words,
// looks up the subject, picks the outfit and has grade_outfit do the arithmetic. Failures from
// loading onwards return 1. The printing comes last, so a refused run leaves standard output
// without a partial report. tag_text and way_text give the weights, the counted terms and the
// score keys the same labels.
std::optional<int> whole(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // All the text must be consumed: "12a" stops at the a and is refused, as is a number too large
  // for int. A leading minus is accepted, so "-5" gives -5.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The name depends on the sex as well as the id. An id without a row prints as "?" so that the
// listing can go on.
std::string tag_text(const fashion::FashionData& data, int32_t id, int sex) {
  const auto* t = data.tag(id);
  return "tag " + std::to_string(id) + " " + (t ? fashion::tag_name(*t, sex) : std::string("?"));
}

std::string way_text(const fashion::FashionData& data, int32_t id) {
  const auto* w = data.way(id);
  return "occasion " + std::to_string(id) + " " + (w ? w->name : std::string("?"));
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const CommandSpec& score_spec() {
  static const CommandSpec kSpec{
      "score",
      "score SUBJECT [ITEM...] [--sex 0|1] [--data DIR] [--region zh_cn|zh_tw]",
      "grades an outfit, or the subject's recommended one, against a dress-up subject",
      {{"sex", "0|1", "the player's sex (default 0)"}, data_option(), region_option(), root_option()},
      "0 graded, 1 an unknown subject, an item the outfit cannot hold, or tables that do not load, 2 bad usage",
      "The score is the whole part of the exact sum, over the worn items, of points x weight\n"
      "for every tag and occasion the subject weights, plus the bonus of each listed item."};
  return kSpec;
}

int cmd_score(const Argv& argv) {
  auto args = parse_args(argv, score_spec());
  if (!args) return args.exit_code;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  // The default "0" goes through the same parsing and check as a given value.
  auto sex = whole(args->get_or("sex", "0"));
  if (!sex || !common::valid_sex(*sex)) {
    std::fprintf(stderr, "error: --sex takes 0 (female) or 1 (male), not '%s'\n", args->get_or("sex", "").c_str());
    return 2;
  }
  if (args->positional.empty()) {
    std::fprintf(stderr, "error: court score takes a subject id and the item ids worn (none: the recommendation)\n");
    return 2;
  }
  std::vector<int32_t> numbers;
  // Every id is parsed before a table is loaded, so a mistyped item counts as bad usage even when
  // the data would not load.
  for (const std::string& p : args->positional) {
    auto n = whole(p);
    if (!n) {
      std::fprintf(stderr, "error: '%s' is not an id\n", p.c_str());
      return 2;
    }
    numbers.push_back(*n);
  }
  common::DataManager data(args->data_dir(*root), *region);
  auto tables = fashion::FashionData::load(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  auto words = i18n::Words::load(*root, *region);
  if (!words.ok()) {
    std::fprintf(stderr, "%s\n", words.error().format().c_str());
    return 1;
  }
  const auto* subject = tables->subject(numbers[0]);
  if (!subject) {
    std::fprintf(stderr, "error: subject %d has no row in fashion_score_score_base\n", numbers[0]);
    return 1;
  }
  // The first number is the subject and the rest are worn items: "5 101 102" gives items 101 and
  // 102, while "5" alone gives none and so selects the recommendation.
  std::vector<int32_t> items(numbers.begin() + 1, numbers.end());
  // Recorded before items is refilled, because the outfit heading still needs to know where the
  // list came from.
  const bool recommended = items.empty();
  if (recommended) items = fashion::recommendation(*subject, *sex);
  // A typed outfit and a recommended one take the same path through grading, so either can be
  // refused here.
  auto grade = fashion::grade_outfit(*tables, *subject, *sex, items);
  if (!grade.ok()) {
    std::fprintf(stderr, "error: %s\n", grade.error().message.c_str());
    return 1;
  }

  std::printf("subject %d: talk %d, success %d, failure %d\n", subject->subject_id, subject->talk_id,
              subject->success_id, subject->failure_id);
  for (const auto& w : subject->feature) {
    std::printf("  weight %s: %s\n", tag_text(*tables, w.id, *sex).c_str(), w.weight.to_string().c_str());
  }
  for (const auto& w : subject->ways) {
    std::printf("  weight %s: %s\n", way_text(*tables, w.id).c_str(), w.weight.to_string().c_str());
  }
  for (const auto& b : subject->hide_add) std::printf("  bonus item %d: %d\n", b.item_id, b.bonus);
  // The star thresholds are printed only for a subject that has them; v[0] to v[2] belong to 1 to
  // 3 stars.
  if (subject->score_star) {
    const int32_t* v = subject->score_star->values;
    std::printf("  stars at 1: %d, 2: %d, 3: %d\n", v[0], v[1], v[2]);
  }
  std::printf("outfit for sex %d%s:\n", *sex, recommended ? " (the recommendation)" : "");
  for (const auto& it : grade->items) {
    const auto* row = tables->item(it.id);
    std::printf("  %d %s, part type %d %s\n", it.id, row->name.c_str(), it.part_type,
                fashion::part_type_label(*tables, *words, it.part_type).c_str());
    // The terms of all items lie in one list, and each item owns the slice starting at first:
    // first 3 and count 2 print counted[3] and counted[4].
    for (size_t i = it.first; i < it.first + it.count; ++i) {
      const auto& c = grade->counted[i];
      // The kind decides which table the id is looked up in, since tags and occasions are separate
      // tables.
      std::string what = c.kind == fashion::KeyKind::tag ? tag_text(*tables, c.id, *sex) : way_text(*tables, c.id);
      std::printf("    %s: %d x %s = %s\n", what.c_str(), c.points, c.weight.to_string().c_str(),
                  c.value.to_string().c_str());
    }
    if (it.bonus) std::printf("    bonus: %d\n", it.bonus);
  }
  // The sum is printed as exact text next to its whole part. The cast makes the argument match
  // %lld whatever integer type the score has.
  std::printf("sum %s\nscore %lld\n", grade->sum.to_string().c_str(), static_cast<long long>(grade->score));
  std::printf("stars %d: %s, dialogue %d\n", grade->stars, grade->success ? "success" : "failure", grade->dialogue_id);
  for (const auto& k : subject->score_key) {
    if (k.kind == fashion::KeyKind::tag) {
      const auto* t = tables->tag(k.id);
      std::printf("key %s #%s\n", tag_text(*tables, k.id, *sex).c_str(), t ? t->txt_color.c_str() : "?");
    } else {
      std::printf("key %s\n", way_text(*tables, k.id).c_str());
    }
  }
  return 0;
}

}  // namespace court::cli
