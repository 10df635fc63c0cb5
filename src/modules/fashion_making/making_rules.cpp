// The fashion-making activity's decisions.
#include "modules/fashion_making/making_rules.h"

#include <algorithm>

namespace court::modules::fashion_making {

namespace {

// Decides what a role may make, show, declare and collect, working only from the rows and Design
// passed in and changing neither. Slots run from 1 while the Design arrays start at 0, so
// valid_slot guards each lookup by slot - 1. Functions returning row pointers point into the
// caller's vectors, which must stay alive and unchanged while those are used.
bool valid_slot(int32_t slot) { return slot >= 1 && slot <= kSlots; }

// Returns the first match, so it suits types with a single row; tag rows come in several and are
// looped over instead.
const FeastFeature* row_of_type(const std::vector<FeastFeature>& features, int32_t type) {
  for (const FeastFeature& f : features) {
    if (f.type == type) return &f;
  }
  return nullptr;
}

bool holds(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

std::vector<const FeastMain*> tiers_of_slot(const std::vector<FeastMain>& rows, int32_t slot) {
  std::vector<const FeastMain*> out;
  for (const FeastMain& r : rows) {
    if (r.rank == slot) out.push_back(&r);
  }
  // Rows sharing a tier keep their table order.
  std::stable_sort(out.begin(), out.end(), [](const FeastMain* a, const FeastMain* b) { return a->rank_id < b->rank_id; });
  return out;
}

const FeastMain* tier_row(const std::vector<FeastMain>& rows, int32_t slot, int32_t tier) {
  for (const FeastMain& r : rows) {
    if (r.rank == slot && r.rank_id == tier) return &r;
  }
  return nullptr;
}

// Any value other than 1 counts as female.
int32_t tier_garment(const FeastMain& row, int32_t sex) { return sex == 1 ? row.male_fashion_id : row.female_fashion_id; }

const std::string& tier_name(const FeastMain& row, int32_t sex) { return sex == 1 ? row.desc_male : row.desc_female; }

// The inner loop does not stop at a match, so two score rows for one item would both add. Three of
// an item scored 10 give 30.
int64_t material_points(const std::vector<common::ItemCount>& items, const std::vector<FeastScore>& scores) {
  int64_t sum = 0;
  for (const common::ItemCount& item : items) {
    for (const FeastScore& s : scores) {
      if (s.id == item.item_id) sum += static_cast<int64_t>(item.count) * s.score;
    }
  }
  return sum;
}

int64_t all_tiers_points(const MakingTables& tables) {
  int64_t sum = 0;
  for (const FeastMain& r : tables.main) sum += material_points(r.mun, tables.scores);
  return sum;
}

// The existence test comes first because it also guards the array index. With two tiers made, tier
// 2 is already_owned, tier 3 is allowed and tier 4 is not_reached.
MakeRefusal make_refusal(const std::vector<FeastMain>& rows, const Design& design, int32_t slot, int32_t tier) {
  if (!valid_slot(slot) || !tier_row(rows, slot, tier)) return MakeRefusal::unknown_id;
  const int32_t made = design.made[static_cast<size_t>(slot - 1)];
  if (tier <= made) return MakeRefusal::already_owned;
  if (tier > made + 1) return MakeRefusal::not_reached;
  return MakeRefusal::none;
}

MakeRefusal choose_refusal(const std::vector<FeastMain>& rows, const Design& design, int32_t slot, int32_t tier) {
  if (!valid_slot(slot) || !tier_row(rows, slot, tier)) return MakeRefusal::unknown_id;
  if (tier > design.made[static_cast<size_t>(slot - 1)]) return MakeRefusal::not_reached;
  return MakeRefusal::none;
}

// A choice outside the made tiers falls back to the latest: with 3 made, chosen 2 shows 2, while
// chosen 0 or 5 shows 3.
int32_t shown_tier(const Design& design, int32_t slot) {
  if (!valid_slot(slot)) return 0;
  const auto i = static_cast<size_t>(slot - 1);
  const int32_t chosen = design.chosen[i];
  return chosen >= 1 && chosen <= design.made[i] ? chosen : design.made[i];
}

bool every_slot_made(const Design& design) {
  return std::all_of(design.made.begin(), design.made.end(), [](int32_t m) { return m >= 1; });
}

DeclareFault declaration_fault(const std::vector<FeastFeature>& features, const Design& design,
                               const Declaration& declaration) {
  if (!every_slot_made(design)) return DeclareFault::not_made;
  // One tag of each tag row: as many tags as rows, each row holding exactly one.
  size_t tag_rows = 0;
  for (const FeastFeature& f : features) {
    if (f.type != kTagRow) continue;
    ++tag_rows;
    const auto picked = std::count_if(declaration.tags.begin(), declaration.tags.end(),
                                      [&](int32_t t) { return holds(f.list, t); });
    // A tag given twice counts twice, so repeats fail here as well as missing picks.
    if (picked != 1) return DeclareFault::bad_choice;
  }
  // Catches extra tags that belong to no row, which the loop above cannot notice.
  if (declaration.tags.size() != tag_rows) return DeclareFault::bad_choice;
  const FeastFeature* occasions = row_of_type(features, kOccasionRow);
  // Without an occasion row there is nothing to pick from, so only an empty choice passes.
  if (!occasions) return declaration.occasions.empty() ? DeclareFault::none : DeclareFault::bad_choice;
  if (declaration.occasions.size() != static_cast<size_t>(occasions->num)) return DeclareFault::bad_choice;
  for (size_t i = 0; i < declaration.occasions.size(); ++i) {
    const int32_t o = declaration.occasions[i];
    if (!holds(occasions->list, o)) return DeclareFault::bad_choice;
    // Searches only the picks before this one; stopping short of position i means a repeat, as the
    // last pick of 7, 8, 7 does.
    if (std::find(declaration.occasions.begin(), declaration.occasions.begin() + static_cast<std::ptrdiff_t>(i), o) !=
        declaration.occasions.begin() + static_cast<std::ptrdiff_t>(i)) {
      return DeclareFault::bad_choice;
    }
  }
  return DeclareFault::none;
}

std::vector<int32_t> preset_tags(const std::vector<FeastFeature>& features) {
  const FeastFeature* f = row_of_type(features, kPresetTags);
  return f ? f->list : std::vector<int32_t>{};
}

std::vector<int32_t> preset_occasions(const std::vector<FeastFeature>& features) {
  const FeastFeature* f = row_of_type(features, kPresetOccasions);
  return f ? f->list : std::vector<int32_t>{};
}

// A threshold is reached at equality: 400 points against 200, 400 and 600 give the first two rows.
std::vector<const FeastReward*> ladder_reached(const std::vector<FeastReward>& ladder, int64_t points) {
  std::vector<const FeastReward*> out;
  for (const FeastReward& r : ladder) {
    if (points >= r.score) out.push_back(&r);
  }
  std::stable_sort(out.begin(), out.end(), [](const FeastReward* a, const FeastReward* b) { return a->score < b->score; });
  return out;
}

// Matches the exact place; a row does not cover a range of places.
const FeastRank* rank_reward(const std::vector<FeastRank>& ranks, int32_t place) {
  for (const FeastRank& r : ranks) {
    if (r.rank == place) return &r;
  }
  return nullptr;
}

std::optional<int32_t> story_dialogue(const std::vector<FeastStory>& stories, int32_t step) {
  for (const FeastStory& s : stories) {
    if (s.id == step) return s.story;
  }
  return std::nullopt;
}

// The closing second itself is already closed. Both times must be on the same clock, as
// fixed_unix_seconds gives for unix time.
bool making_open(bool run_running, int64_t now, int64_t closes_at) { return run_running && now < closes_at; }

}  // namespace court::modules::fashion_making
