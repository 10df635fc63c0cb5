// `court festival make`: a fashion-making design as the activity's rules see it: per
// slot the tier shown with its garment, name and points, the total, the ladder rows
// the points reach, the declaration's choices and what a place pays.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "festival_text.h"
#include "festival_verbs.h"
#include "modules/fashion_making/making_cfg.h"
#include "modules/fashion_making/making_rules.h"

namespace court::cli {

namespace making = modules::fashion_making;

namespace {

using festival_text::items;
using festival_text::num;

// Joins ids with commas, so {3,7} gives "3,7". An empty list gives an empty string, unlike
// items(), which writes "none" for it.
std::string ids(const std::vector<int32_t>& list) {
  std::string s;
  for (int32_t id : list) s += (s.empty() ? "" : ",") + num(id);
  return s;
}

// A type outside 1-5 falls through to the neutral "part". The caller counts on that: it passes 0
// for a slot that has no rows in the table.
const char* part_word(int32_t part_type) {
  switch (part_type) {
    case 1: return "hair";
    case 2: return "headwear";
    case 3: return "jewelry";
    case 4: return "clothes";
    case 5: return "hand-held";
  }
  return "part";
}

}  // namespace

const CommandSpec& festival_make_spec() {
  static const CommandSpec kSpec{
      "festival make",
      "festival make [--sex S] [--tiers T1,...,T5] [--points N] [--place P]",
      "prints a fashion-making design: per slot the tier made (every tier up to it made once) with its garment, "
      "name and points, the total, the ladder rows reached, the declaration's choices and a place's reward",
      {{"sex", "S", "0 a female role (default), 1 a male role"},
       {"tiers", "T1,...,T5", "the highest tier made in each of the five slots, 0 for none (default 1,1,1,1,1)"},
       {"points", "N", "the material points the ladder is read at (default the design's total)"},
       {"place", "P", "a ranking place from 1: its reward, or none past 100"},
       data_option(),
       root_option()},
      "0 printed, 1 a tier the data lacks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Checks the options first, so bad usage is reported before a table is read. It then loads the
// tables, confirms that the asked tiers exist, and prints from the top down. Errors go to stderr
// and the design to stdout.
int festival_make(const Argv& argv) {
  auto args = parse_args(argv, festival_make_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court festival make takes no words, only options");
  int32_t sex = 0;
  if (auto text = args->get("sex")) {
    auto s = whole_number(*text);
    if (!s || (*s != 0 && *s != 1)) return usage_error("--sex takes 0 (female) or 1 (male), not '" + *text + "'");
    sex = static_cast<int32_t>(*s);
  }
  making::Design design;
  // Entry i holds the tier of slot i + 1. Without --tiers each slot has its first tier made.
  design.made = {1, 1, 1, 1, 1};
  if (auto text = args->get("tiers")) {
    const auto words = split_on(*text, ',');
    // The count must match before the loop below, which uses the word's index directly as an index
    // into `made`.
    if (words.size() != making::kSlots) return usage_error("--tiers takes five tiers, one a slot: not '" + *text + "'");
    for (size_t i = 0; i < words.size(); ++i) {
      auto t = whole_number(words[i]);
      // The ceiling of 99 keeps the narrowing cast in range. Whether a slot really has that tier
      // is decided later against the main table, with status 1 instead of a usage error.
      if (!t || *t < 0 || *t > 99) return usage_error("--tiers takes tiers from 0, not '" + words[i] + "'");
      design.made[i] = static_cast<int32_t>(*t);
    }
  }
  // Left empty when the option is absent, which later means "use the design's total". A given 0 is
  // a real value and reads the ladder at zero points.
  std::optional<int64_t> points;
  if (auto text = args->get("points")) {
    points = whole_number(*text);
    if (!points || *points < 0) return usage_error("--points takes a whole number from 0, not '" + *text + "'");
  }
  std::optional<int64_t> place;
  if (auto text = args->get("place")) {
    place = whole_number(*text);
    // The upper bound is needed because the place is narrowed to 32 bits when the reward is looked
    // up.
    if (!place || *place < 1 || *place > INT32_MAX) return usage_error("--place takes a place from 1, not '" + *text + "'");
  }
  auto root = args->root();
  if (!root) return 1;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = making::load_making_tables(data);
  if (!tables.ok()) {
    std::fprintf(stderr, "%s\n", tables.error().format().c_str());
    return 1;
  }
  // A separate pass before any printing, so a missing tier leaves stdout empty. The printing loop
  // also dereferences the row from tier_row without a null test and relies on this check. Tier 0
  // means nothing made and needs no row.
  for (int32_t slot = 1; slot <= making::kSlots; ++slot) {
    const int32_t tier = design.made[static_cast<size_t>(slot - 1)];
    if (tier > 0 && !making::tier_row(tables->main, slot, tier)) {
      std::fprintf(stderr, "error: festival_act_fashion_feast_main has no tier %d in slot %d\n", tier, slot);
      return 1;
    }
  }

  std::printf("fashion making, %s\n", sex == 1 ? "male" : "female");
  int64_t total = 0;
  for (int32_t slot = 1; slot <= making::kSlots; ++slot) {
    const auto tiers = making::tiers_of_slot(tables->main, slot);
    const int32_t tier = making::shown_tier(design, slot);
    int64_t slot_points = 0;
    // Tiers add up: a slot shown at tier 3 earns the points of its rows ranked 1, 2 and 3, each
    // counted once, not just those of the third.
    for (const making::FeastMain* row : tiers) {
      if (row->rank_id <= tier) slot_points += making::material_points(row->mun, tables->scores);
    }
    total += slot_points;
    // The part is a property of the slot's rows, so the first row speaks for the slot.
    const char* part = part_word(tiers.empty() ? 0 : tiers.front()->type);
    if (tier == 0) {
      std::printf("slot %d %s: nothing made (%zu tiers)\n", slot, part, tiers.size());
      continue;
    }
    const making::FeastMain* row = making::tier_row(tables->main, slot, tier);
    std::printf("slot %d %s tier %d of %zu: garment %d %s, %lld points\n", slot, part, tier, tiers.size(),
                making::tier_garment(*row, sex), making::tier_name(*row, sex).c_str(),
                static_cast<long long>(slot_points));
  }
  std::printf("total %lld points (every tier once: %lld)\n", static_cast<long long>(total),
              static_cast<long long>(making::all_tiers_points(*tables)));
  // --points changes where the ladder is read and nothing else; the total printed above stays the
  // design's own. With a total of 500 and --points 800, the ladder is read at 800.
  const int64_t at = points.value_or(total);
  const auto reached = making::ladder_reached(tables->ladder, at);
  std::printf("ladder rows reached at %lld points: %zu of %zu\n", static_cast<long long>(at), reached.size(),
              tables->ladder.size());
  for (const making::FeastReward* r : reached) {
    std::printf("  %d%s: %s\n", r->score, r->color == 1 ? " (highlighted)" : "", items(r->reward).c_str());
  }
  std::string tags, occasions;
  // Each tag row becomes one group, so the lists {1,2} and {3,4} print as "1,2 | 3,4". The
  // occasion row is assigned, not appended, so if there were several the last would be printed.
  for (const making::FeastFeature& f : tables->features) {
    if (f.type == making::kTagRow) tags += (tags.empty() ? "" : " | ") + ids(f.list);
    if (f.type == making::kOccasionRow) occasions = num(f.num) + " of " + ids(f.list);
  }
  std::printf("declaration: one tag of each of %s; occasions %s\n", tags.c_str(), occasions.c_str());
  std::printf("preset picks: tags %s, occasions %s\n", ids(making::preset_tags(tables->features)).c_str(),
              ids(making::preset_occasions(tables->features)).c_str());
  // A remark, not a failure: a design with an empty slot is still printed in full and the status
  // stays 0.
  if (!making::every_slot_made(design)) std::printf("a declaration needs every slot made\n");
  if (place) {
    // A place without a reward row gives a null pointer, which prints as "none" and also leaves
    // the status at 0.
    const making::FeastRank* r = making::rank_reward(tables->ranks, static_cast<int32_t>(*place));
    std::printf("place %lld: %s\n", static_cast<long long>(*place), r ? items(r->reward).c_str() : "none");
  }
  return 0;
}

}  // namespace court::cli
