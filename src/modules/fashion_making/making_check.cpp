// The fashion-making activity's data checks.
#include "modules/fashion_making/making_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>

#include "common/data_manager.h"
#include "common/table_read.h"
#include "modules/fashion_making/making_cfg.h"
#include "modules/fashion_making/making_rules.h"

namespace court::modules::fashion_making {

namespace {

// Checks that the activity's tables agree with each other and with the wardrobe tables they refer
// to. check_making runs four independent checks, each reading one table through its binding from
// making_cfg and adding faults to the shared report at the cell concerned. A check whose own table
// cannot be read returns without a count. The tier and declaration checks carry state from row to
// row, so the order of rows in those tables matters.
constexpr int32_t kFemaleCustomSet = 70056;
constexpr int32_t kMaleCustomSet = 80056;
constexpr int32_t kFirstStory = 40003;
constexpr int32_t kHighlightStep = 400;
// Per slot its part type and its two materials, in the order `mun` writes them.
struct SlotRule {
  int32_t part_type;
  std::array<int32_t, 2> materials;
};
// Indexed by slot - 1, and a slot's number is not its part type: slot 1 is part type 4, while slot
// 3 reads entry 2 and gets part type 2 with materials 90137, then 90136.
constexpr std::array<SlotRule, kSlots> kSlotRules = {{{4, {90138, 90137}},
                                                      {1, {90137, 90136}},
                                                      {2, {90137, 90136}},
                                                      {3, {90138, 90137}},
                                                      {5, {90138, 90136}}}};

// Borrows the binding, table and report, so it must not outlive them. The index passed to add is
// the row's place in the vector filled by the same read; reordering that vector would put faults
// at the wrong cells.
template <class R>
struct Faults {
  const common::TableBinding<R>& binding;
  const common::ConfigTable& table;
  common::CheckReport& report;
  void add(size_t index, std::string_view field, const std::string& message) const {
    report.add(Error(std::string(field) + ": " + message, binding.position(table, index, field)));
  }
};

// The options of the custom sets, by set and part type, in the set's own order.
using Options = std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>;

// If the table cannot be read, the error is reported once here and the map comes back empty, so
// the caller then also faults every tier it looks up.
Options custom_options(common::DataManager& data, common::CheckReport& report) {
  Options out;
  auto table = data.get("fashion_custom_sets");
  if (!table.ok()) {
    report.add(table.error());
    return out;
  }
  for (const common::ConfigRow& row : (*table)->rows()) {
    auto id = row.get_int("id");
    auto type = row.get_int("type");
    auto sets = row.get_str("sets");
    if (!id.ok() || !type.ok() || !sets.ok()) continue;  // the wardrobe's check reports it
    auto n = common::read_notation(*sets);
    if (!n.ok()) continue;
    // Rows sharing a set and part type append to one list, in table order.
    auto& options = out[{static_cast<int32_t>(*id), static_cast<int32_t>(*type)}];
    for (const common::NotationValue& g : *n) {
      // Keeps the second number of each pair and drops the first: {1,500},{2,501} gives 500, 501.
      // The position in this list is what a tier is later matched against.
      if (g.is_group() && g.items.size() == 2) options.push_back(static_cast<int32_t>(g.items[1].integer));
    }
  }
  return out;
}

void check_tiers(common::DataManager& data, common::CheckReport& report) {
  std::vector<FeastMain> rows;
  auto table = common::read_bound_table(data, feast_main_binding(), rows);
  if (!table.ok()) return;  // the table check reports it
  const Faults<FeastMain> f{feast_main_binding(), **table, report};
  const Options options = custom_options(data, report);
  // Starts at zero so that the first row of each slot has to be tier 1.
  std::array<int32_t, kSlots> last_tier{};
  for (size_t i = 0; i < rows.size(); ++i) {
    const FeastMain& r = rows[i];
    // Must come before the two lookups below, which index by slot - 1. A row with a bad slot has
    // no rule to be compared with, so its other cells are skipped.
    if (r.rank < 1 || r.rank > kSlots) {
      f.add(i, "rank", "a slot is 1 to 5");
      continue;
    }
    const SlotRule& rule = kSlotRules[static_cast<size_t>(r.rank - 1)];
    int32_t& last = last_tier[static_cast<size_t>(r.rank - 1)];
    if (r.type != rule.part_type) {
      f.add(i, "type", "slot " + std::to_string(r.rank) + " is of part type " + std::to_string(rule.part_type));
    }
    if (r.rank_id != last + 1) {
      f.add(i, "rank_id", "slot " + std::to_string(r.rank) + "'s tier " + std::to_string(last + 1) + " comes next");
    }
    // Takes the row's own tier even after a fault, so one gap is reported once: tiers 1, 2, 4, 5
    // fault only at 4.
    last = r.rank_id;
    if (r.is_origin != (r.rank_id == 1 ? 1 : 0)) f.add(i, "is_origin", "is_origin is 1 on tier 1 only");
    // Runs the same comparison for both sexes; the column name travels with the set so that the
    // fault lands on the right garment cell.
    for (const auto& [set, field, garment] : {std::tuple{kFemaleCustomSet, "female_fashion_id", r.female_fashion_id},
                                              std::tuple{kMaleCustomSet, "male_fashion_id", r.male_fashion_id}}) {
      auto it = options.find({set, rule.part_type});
      const size_t k = static_cast<size_t>(r.rank_id - 1);
      // Tier n is option n, at index n - 1. For tier 0 the index wraps to a huge value, and the
      // test for tiers below 1 rejects it before it is used.
      if (it == options.end() || r.rank_id < 1 || k >= it->second.size()) {
        f.add(i, field, "custom set " + std::to_string(set) + " has no option " + std::to_string(r.rank_id) +
                            " of part type " + std::to_string(rule.part_type));
      } else if (it->second[k] != garment) {
        f.add(i, field, "tier " + std::to_string(r.rank_id) + " is custom set " + std::to_string(set) + "'s option " +
                            std::to_string(it->second[k]) + ", not " + std::to_string(garment));
      }
    }
    // The size is tested first so that both elements exist. Only the item ids and their order are
    // fixed; the counts are free.
    const bool materials_ok = r.mun.size() == 2 && r.mun[0].item_id == rule.materials[0] &&
                              r.mun[1].item_id == rule.materials[1];
    if (!materials_ok) {
      f.add(i, "mun", "slot " + std::to_string(r.rank) + " takes {" + std::to_string(rule.materials[0]) + ",n},{" +
                          std::to_string(rule.materials[1]) + ",n}");
    }
  }
  report.count("fashion-making tiers", rows.size());
}

// Preset rows are compared with what the rows above them supplied, so they have to come after the
// tag rows and the occasion row.
void check_features(common::DataManager& data, common::CheckReport& report) {
  std::vector<FeastFeature> rows;
  auto table = common::read_bound_table(data, feast_features_binding(), rows);
  if (!table.ok()) return;
  const Faults<FeastFeature> f{feast_features_binding(), **table, report};
  auto tags = data.get("fashion_features");
  auto ways = data.get("fashion_ways");
  std::vector<int32_t> first_tags;
  std::vector<int32_t> occasions;
  int32_t occasion_num = 0;
  int32_t dimension = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const FeastFeature& r = rows[i];
    if (r.type == kTagRow) {
      // Counted before the empty test, so an empty tag row still uses up its dimension and the
      // rows after it keep their numbers.
      ++dimension;
      if (r.list.empty()) {
        f.add(i, "list", "a tag row offers tags");
        continue;
      }
      first_tags.push_back(r.list.front());
      for (int32_t tag : r.list) {
        const common::ConfigRow* row = tags.ok() ? (*tags)->find(tag) : nullptr;
        if (!row) {
          f.add(i, "list", "no style tag " + std::to_string(tag) + " in fashion_features");
          // One fault per row is enough; the remaining tags of the row are not looked at.
          break;
        }
        auto sel = row->get_int("sel_type");
        if (sel.ok() && *sel != dimension) {
          f.add(i, "list", "tag " + std::to_string(tag) + " is of dimension " + std::to_string(*sel) +
                               ", this row offers dimension " + std::to_string(dimension));
          break;
        }
      }
    } else if (r.type == kOccasionRow) {
      occasions = r.list;
      occasion_num = r.num;
      for (int32_t o : r.list) {
        if (ways.ok() && !(*ways)->find(o)) {
          f.add(i, "list", "no occasion " + std::to_string(o) + " in fashion_ways");
          break;
        }
      }
    } else if (r.type == kPresetTags) {
      if (r.list != first_tags) f.add(i, "list", "the preset tags are the first tag of each tag row, in row order");
    } else if (r.type == kPresetOccasions) {
      // The count is capped at the list's length to keep the range valid. With num 3 and occasions
      // 5, 6, 7, 8 the preset must be 5, 6, 7.
      const std::vector<int32_t> first(occasions.begin(),
                                       occasions.begin() + std::min<std::ptrdiff_t>(occasion_num, static_cast<std::ptrdiff_t>(occasions.size())));
      if (r.list != first) f.add(i, "list", "the preset occasions are the first choices of the occasion row");
    } else {
      f.add(i, "type", "a declaration row is of type 1 to 4");
    }
  }
  // A missing tag row has no cell of its own, so this fault points at the start of the file.
  if (dimension != 4) report.add(Error("the tag rows cover dimensions 1 to 4", SourcePos{(*table)->path(), 1, 1}));
  report.count("fashion-making declaration rows", rows.size());
}

void check_ladder(common::DataManager& data, common::CheckReport& report) {
  std::vector<FeastReward> rows;
  auto table = common::read_bound_table(data, feast_reward_binding(), rows);
  if (!table.ok()) return;
  const Faults<FeastReward> f{feast_reward_binding(), **table, report};
  for (size_t i = 0; i < rows.size(); ++i) {
    const FeastReward& r = rows[i];
    // Equal thresholds fault as well as falling ones; the first row has nothing before it to
    // compare with.
    if (i > 0 && r.score <= rows[i - 1].score) f.add(i, "score", "the thresholds rise");
    const std::string desc = "材料积分达" + std::to_string(r.score) + "分";
    if (r.desc != desc) f.add(i, "desc", "the text of threshold " + std::to_string(r.score) + " is \"" + desc + "\"");
    // A score of 800 leaves no remainder and needs color 1; 500 leaves 100 and needs 0.
    const int32_t color = r.score % kHighlightStep == 0 ? 1 : 0;
    if (r.color != color) f.add(i, "color", "color is 1 exactly on the multiples of 400");
  }
  report.count("fashion-making ladder rows", rows.size());
}

void check_stories(common::DataManager& data, common::CheckReport& report) {
  std::vector<FeastStory> rows;
  auto table = common::read_bound_table(data, feast_story_binding(), rows);
  if (!table.ok()) return;
  const Faults<FeastStory> f{feast_story_binding(), **table, report};
  for (size_t i = 0; i < rows.size(); ++i) {
    // Step 2, for example, must play dialogue 40005.
    if (rows[i].story != kFirstStory + rows[i].id) {
      f.add(i, "story", "step " + std::to_string(rows[i].id) + " plays dialogue " + std::to_string(kFirstStory + rows[i].id));
    }
  }
  report.count("fashion-making story steps", rows.size());
}

}  // namespace

// No check uses another's result, so their order affects only the order of the report.
void check_making(common::CheckContext& context, common::CheckReport& report) {
  common::DataManager& data = context.zh_cn;
  check_tiers(data, report);
  check_features(data, report);
  check_ladder(data, report);
  check_stories(data, report);
}

}  // namespace court::modules::fashion_making
