// The data checks of the dress-up tables.
#include "modules/fashion/fashion_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/checked_rows.h"
#include "common/figure_composition.h"
#include "common/notation.h"
#include "common/wearable_id.h"
#include "modules/fashion/fashion_cfg.h"

namespace court::modules::fashion {

namespace {

// Turns broken relations between the cells of the dress-up tables into entries of one shared
// CheckReport, without changing the data. Each check loads the typed rows it needs, builds id
// lookups and walks the rows; this code keeps no state between checks. The helpers ending in
// _fault return the text of the first fault they meet, or the empty string, and the calling check
// ties that text to a row and column. References are tested separately: check_id_fields reads raw
// cells as directed by this table, so another column in one of these notations needs just one more
// entry here.
constexpr IdField kIdFields[] = {
    {"fashion_base_score", "id", IdCell::integer, IdSpace::wearable},
    {"fashion_score_score_base", "recommend", IdCell::sex_ids, IdSpace::wearable},
    {"fashion_score_score_base", "hide_add", IdCell::bonus_list, IdSpace::wearable},
    {"fashion_return_fashion_return_base", "id", IdCell::integer, IdSpace::wearable},
    {"box_fashion_activate", "id", IdCell::integer, IdSpace::wearable},
    {"fashion_produce", "id", IdCell::integer, IdSpace::wearable},
    {"fashion_fashion_shop", "fashion_id", IdCell::integer, IdSpace::wearable},
    // The challenges' subject pools.
    {"fashion_banquet_score_base", "subject_ids", IdCell::id_list, IdSpace::subject},
    {"fashion_match_subject", "subject", IdCell::id_list, IdSpace::subject},
};

std::string num(int64_t v) { return std::to_string(v); }

}  // namespace

// The span views a static array, so it stays valid for the whole run and the caller owns nothing.
std::span<const IdField> id_fields() { return kIdFields; }

// ---- Catalogue -------------------------------------------------------------------------

void check_catalogue(common::CheckContext& ctx, common::CheckReport& report) {
  auto items = common::checked_rows(ctx, fashion_base_binding());
  if (!items) return;
  // The index is filled before any row is checked because a twin may stand later in the table.
  // emplace keeps the first row of a repeated id, so that is the one a twin is compared with.
  std::map<int32_t, size_t> by_id;
  for (size_t i = 0; i < items.rows.size(); ++i) by_id.emplace(items.rows[i].id, i);
  for (size_t i = 0; i < items.rows.size(); ++i) {
    const FashionItem& it = items.rows[i];
    report.count("wearable items");
    auto code = common::decode_wearable(it.id);
    if (!code) {
      // Without a decoded id there is no part type, sex or twin to compare with, so the rest of
      // the row is skipped, its quality included.
      items.fault(report, i, "id", num(it.id) + " is no garment or makeup id");
      continue;
    }
    // The id's digits are the authority and the cells must agree with them. The tests from here to
    // the quality are independent, so one row can report several faults.
    if (it.type != code->part_type) {
      items.fault(report, i, "type", num(it.type) + " but the id's digits give part type " + num(code->part_type));
    }
    if (it.sex != code->sex) {
      items.fault(report, i, "sex", num(it.sex) + " but the id's digits give sex " + num(code->sex));
    }
    if (it.quality < 0 || it.quality > 5) items.fault(report, i, "quality", num(it.quality) + " is not 0 to 5");
    // Each pair once, at the male row.
    if (code->sex != common::kSexMale) continue;
    // A male row whose twin is absent is passed over without a fault. Where both exist, name,
    // description, rule and where-to-get list must match, and each difference is reported at the
    // male row with the twin's id in the text.
    auto twin = by_id.find(code->twin);
    if (twin == by_id.end()) continue;
    const FashionItem& f = items.rows[twin->second];
    const std::string differs = " differs from its twin " + num(f.id) + "'s";
    if (it.name != f.name) items.fault(report, i, "name", "\"" + it.name + "\"" + differs);
    if (it.desc != f.desc) items.fault(report, i, "desc", "the description" + differs);
    if (it.rule_id != f.rule_id) items.fault(report, i, "rule_id", num(it.rule_id) + differs);
    if (it.output_way != f.output_way) items.fault(report, i, "output_way", "the where-to-get list" + differs);
  }
}

// ---- Tags and occasions -----------------------------------------------------------------

namespace {

// The dimension of a generation-1 tag by its id.
int first_generation_dimension(int32_t id) {
  // Dimension 2 is not one run of ids: 15 belongs to it together with 4 to 9, although 12 to 14
  // are dimension 4. The result 0 marks an id outside 1 to 15 and can't be mistaken for a
  // dimension.
  if (id >= 1 && id <= 3) return 1;
  if ((id >= 4 && id <= 9) || id == 15) return 2;
  if (id == 10 || id == 11) return 3;
  if (id >= 12 && id <= 14) return 4;
  return 0;
}

// The dimension that a generation-2 id belongs to (d00 + n for 1-3, 500 + n for 4).
int second_generation_dimension(int32_t id) {
  // Dimension 4 lives in the 500s, where dividing by 100 would give 5, so it has its own test. For
  // the others the hundreds digit is the dimension: 203 gives 2, while 200 and 412 give 0.
  if (id > 500 && id < 600) return 4;
  if (id > 100 && id < 400 && id % 100 != 0) return id / 100;
  return 0;
}

}  // namespace

// The three tables are checked in separate blocks, so one that yields no rows does not keep the
// other two from being checked.
void check_tags(common::CheckContext& ctx, common::CheckReport& report) {
  auto tags = common::checked_rows(ctx, fashion_features_binding());
  if (tags) {
    // The first row of a dimension sets the colour that its later rows are held to.
    std::map<int, std::string> colour_of;
    // Maps a display position to the row that took it first. The map's ascending order is what the
    // pass over the positions after this loop relies on.
    std::map<int, size_t> sort_taken;
    for (size_t i = 0; i < tags.rows.size(); ++i) {
      const FashionTag& t = tags.rows[i];
      report.count("style tags");
      if (t.dimension < 1 || t.dimension > 4) {
        tags.fault(report, i, "sel_type", num(t.dimension) + " is not a dimension 1 to 4");
        // Everything below compares with the dimension or is keyed by it. Leaving here also keeps
        // such a row out of colour_of and sort_taken, so the later order pass sees dimensions 1 to
        // 4 only.
        continue;
      }
      if (t.generation == 1) {
        int d = first_generation_dimension(t.id);
        if (d == 0) {
          tags.fault(report, i, "id", num(t.id) + " is no generation-1 tag id (1 to 15)");
        } else if (d != t.dimension) {
          tags.fault(report, i, "sel_type", "tag " + num(t.id) + " belongs to dimension " + num(d));
        }
        // The range test comes first so that only positions 1 to 15 enter sort_taken. The emplace
        // in the next branch both claims the position and detects a clash; on a clash the earlier
        // tag keeps it and is named in the fault.
        if (t.sort < 1 || t.sort > 15) {
          tags.fault(report, i, "sort", num(t.sort) + " is not a display position 1 to 15");
        } else if (!sort_taken.emplace(t.sort, i).second) {
          tags.fault(report, i, "sort", "position " + num(t.sort) + " is taken by tag " +
                                             num(tags.rows[sort_taken[t.sort]].id));
        }
      } else if (t.generation == 2) {
        int d = second_generation_dimension(t.id);
        // One comparison covers two cases, because the dimension is already known to be 1 to 4: an
        // id outside the generation-2 ranges gives 0, and an id of another dimension gives that
        // one. Id 203 under dimension 1 is reported with the hint "101 onwards".
        if (d != t.dimension) {
          tags.fault(report, i, "id",
                num(t.id) + " is no generation-2 id of dimension " + num(t.dimension) +
                    (t.dimension == 4 ? " (501 onwards)" : " (" + num(t.dimension * 100 + 1) + " onwards)"));
        }
        if (t.sort != 0) tags.fault(report, i, "sort", "a generation-2 tag has sort 0, not " + num(t.sort));
      } else {
        tags.fault(report, i, "type", num(t.generation) + " is not a generation 1 or 2");
      }
      // Both generations share the colour of their dimension, so this runs for every row with a
      // valid dimension, even one whose generation was just reported.
      auto [c, fresh] = colour_of.emplace(t.dimension, t.txt_color);
      if (!fresh && c->second != t.txt_color) {
        tags.fault(report, i, "txt_color",
              t.txt_color + " but dimension " + num(t.dimension) + " is shown in " + c->second);
      }
    }
    // Display positions run through the dimensions in order.
    int last_dimension = 0;
    // Walks the positions upwards; unused positions are not reported. Dimensions 1, 3, 2 at
    // positions 1, 2, 3 put the fault on position 3.
    for (const auto& [sort, i] : sort_taken) {
      const FashionTag& t = tags.rows[i];
      if (t.dimension < last_dimension) {
        tags.fault(report, i, "sort",
              "position " + num(sort) + " puts dimension " + num(t.dimension) + " after dimension " +
                  num(last_dimension));
      }
      // Keeps the highest dimension so far, not the latest. With 1, 3, 2, 2 both tags of dimension
      // 2 are reported, since each follows dimension 3.
      last_dimension = std::max(last_dimension, t.dimension);
    }
  }
  auto ways = common::checked_rows(ctx, fashion_ways_binding());
  if (ways) {
    for (size_t i = 0; i < ways.rows.size(); ++i) {
      report.count("occasions");
      // The id must equal the row's place, which enforces order as well as absence of gaps. Ids 1,
      // 2, 4, 5 report the third and the fourth row, because one gap shifts all that follow.
      if (ways.rows[i].id != static_cast<int32_t>(i) + 1) {
        ways.fault(report, i, "id", num(ways.rows[i].id) + " where occasion " + num(i + 1) + " belongs (1 up, no gaps)");
      }
    }
  }
  auto box = common::checked_rows(ctx, box_box_base_binding());
  if (box) {
    for (size_t i = 0; i < box.rows.size(); ++i) {
      // Guards the array access below. Row order carries meaning here: the row's place, counted
      // from 1, is the slot digit.
      if (i >= common::kMakeupSlotPartTypes.size()) {
        box.fault(report, i, "type", "row " + num(i + 1) + " is beyond the eight makeup slots");
        continue;
      }
      if (box.rows[i].type != common::kMakeupSlotPartTypes[i]) {
        box.fault(report, i, "type",
              num(box.rows[i].type) + " but slot digit " + num(i + 1) + " names part type " +
                  num(common::kMakeupSlotPartTypes[i]));
      }
    }
    // A missing row has no position of its own, so the fault is put at the start of the table's
    // file.
    if (box.rows.size() < common::kMakeupSlotPartTypes.size()) {
      report.add(Error("box_box_base has " + num(box.rows.size()) + " rows; the makeup slots need 8",
                       SourcePos{box.table->path(), 1, 1}));
    }
  }
}

// ---- Style points ------------------------------------------------------------------------

namespace {

// Both bounds are inclusive and apply to each single group, in tag and occasion lists alike.
constexpr int32_t kMinPoints = 20;
constexpr int32_t kMaxPoints = 1140;

// The fault of a tag point list, or "".
std::string tag_points_fault(const std::vector<IdPoints>& groups, const std::map<int32_t, const FashionTag*>& tags) {
  // Must stay first: the comparison of p[0] to p[3] at the end needs exactly four groups.
  if (groups.size() != 4) return "holds " + num(groups.size()) + " groups, not one tag of each of the 4 dimensions";
  int generation = 0;
  for (size_t k = 0; k < groups.size(); ++k) {
    auto t = tags.find(groups[k].id);
    if (t == tags.end()) return "tag " + num(groups[k].id) + " has no row in fashion_features";
    // The list is positional: group 1 must name a tag of dimension 1, group 2 one of dimension 2,
    // and so on. This also rules out two tags of one dimension.
    if (t->second->dimension != static_cast<int>(k) + 1) {
      return "group " + num(k + 1) + " names tag " + num(groups[k].id) + " of dimension " +
             num(t->second->dimension) + ", not " + num(k + 1);
    }
    // The first group sets the generation for the whole list; 0 means not set yet.
    if (generation == 0) generation = t->second->generation;
    if (t->second->generation != generation) return "mixes tags of generations 1 and 2";
  }
  std::vector<int32_t> p;
  for (const IdPoints& g : groups) p.push_back(g.points);
  std::sort(p.begin(), p.end());
  // After the ascending sort, p[0] equal to p[2] means the three lowest are equal, and p[3] may be
  // higher. Points 100, 100, 140, 100 pass; 100, 140, 140, 100 fail because p[2] is 140.
  if (p[0] != p[2] || p[3] < p[2]) return "points are not all equal or one higher than the other three";
  return "";
}

std::string way_points_fault(const std::vector<IdPoints>& groups, const std::map<int32_t, const FashionWay*>& ways) {
  if (groups.size() < 2 || groups.size() > 3) return "holds " + num(groups.size()) + " groups, not 2 or 3";
  for (const IdPoints& g : groups) {
    if (!ways.count(g.id)) return "occasion " + num(g.id) + " has no row in fashion_ways";
  }
  const int32_t first = groups[0].points;
  // Multiplying before dividing matters in whole numbers: 50 * 3 / 4 is 37, whereas 50 / 4 * 3
  // would be 36. A first group of 150 requires 112 in the second and 75 in the third.
  if (groups[1].points != first * 3 / 4) {
    return "the second group carries " + num(groups[1].points) + ", not " + num(first * 3 / 4) + " (3/4 of " +
           num(first) + ", fraction dropped)";
  }
  if (groups.size() == 3 && groups[2].points != first / 2) {
    return "the third group carries " + num(groups[2].points) + ", not " + num(first / 2) + " (1/2 of " +
           num(first) + ")";
  }
  return "";
}

// Kept apart from the shape tests so that one column can report a shape fault and a range fault
// together. For occasions the derived groups set the real minimum: the first needs at least 27
// points with two groups (27 * 3 / 4 is 20) and 40 with three.
std::string range_fault(const std::vector<IdPoints>& groups) {
  for (const IdPoints& g : groups) {
    if (g.points < kMinPoints || g.points > kMaxPoints) {
      return "points " + num(g.points) + " are outside " + num(kMinPoints) + " to " + num(kMaxPoints);
    }
  }
  return "";
}

// Compares every value column and leaves out the id and the line, which differ between twins by
// nature. The lists are compared in order, so the same groups in another order count as different.
bool same_points(const FashionPoints& a, const FashionPoints& b) {
  return a.init_ways == b.init_ways && a.init_features == b.init_features && a.init_star == b.init_star &&
         a.custom == b.custom && a.custom_init_ways == b.custom_init_ways;
}

}  // namespace

void check_style_points(common::CheckContext& ctx, common::CheckReport& report) {
  auto points = common::checked_rows(ctx, fashion_base_score_binding());
  auto tags = common::checked_rows(ctx, fashion_features_binding());
  auto ways = common::checked_rows(ctx, fashion_ways_binding());
  if (!points || !tags || !ways) return;
  // The lookups hold pointers into the loaded rows, so those rows must outlive the maps and not be
  // resized while they are in use.
  std::map<int32_t, const FashionTag*> tag_by_id;
  for (const FashionTag& t : tags.rows) tag_by_id.emplace(t.id, &t);
  std::map<int32_t, const FashionWay*> way_by_id;
  for (const FashionWay& w : ways.rows) way_by_id.emplace(w.id, &w);
  std::map<int32_t, size_t> by_id;
  for (size_t i = 0; i < points.rows.size(); ++i) by_id.emplace(points.rows[i].id, i);

  for (size_t i = 0; i < points.rows.size(); ++i) {
    const FashionPoints& p = points.rows[i];
    report.count("style points");
    for (std::string f : {tag_points_fault(p.init_features, tag_by_id), range_fault(p.init_features)}) {
      if (!f.empty()) points.fault(report, i, "init_features", f);
    }
    for (std::string f : {way_points_fault(p.init_ways, way_by_id), range_fault(p.init_ways)}) {
      if (!f.empty()) points.fault(report, i, "init_ways", f);
    }
    // An id that does not decode is skipped here without a fault; check_id_fields looks up the ids
    // of this table in fashion_base. A differing pair is reported once, at the male row.
    auto code = common::decode_wearable(p.id);
    if (!code || code->sex != common::kSexMale) continue;
    auto twin = by_id.find(code->twin);
    if (twin != by_id.end() && !same_points(p, points.rows[twin->second])) {
      points.fault(report, i, "id", "the row of " + num(p.id) + " differs from its twin " + num(code->twin) + "'s");
    }
  }
}

// ---- Subjects ---------------------------------------------------------------------------

namespace {

struct Block {
  int32_t first, last;
};
// Both ends of a block are inclusive and ids between blocks are refused: 10006 passes, 10007 does
// not. A subject numbered outside these ranges needs a block here first.
constexpr Block kSubjectBlocks[] = {{10001, 10006}, {20201, 21110}, {40001, 40026}, {50001, 50014},
                                    {51001, 51082}, {70001, 70010}, {70101, 70107}, {70201, 70207},
                                    {80127, 80127}};

bool in_blocks(int32_t id) {
  return std::any_of(std::begin(kSubjectBlocks), std::end(kSubjectBlocks),
                     [id](const Block& b) { return id >= b.first && id <= b.last; });
}

// Halves from 0.5 to 3.
bool valid_weight(const Decimal& w) {
  // Doubling turns a half into a whole number, exactly in Decimal: 1.5 becomes 3 and passes, 0.75
  // becomes 1.5 and fails, 3.5 becomes 7 and is above the limit of 6.
  Decimal twice = w * Decimal(2);
  return twice.is_integer() && twice >= Decimal(1) && twice <= Decimal(6);
}

std::string weights_fault(const std::vector<IdWeight>& list) {
  for (const IdWeight& w : list) {
    if (!valid_weight(w.weight)) return "weight " + w.weight.to_string() + " is not a half from 0.5 to 3";
  }
  return "";
}

std::string feature_fault(const std::vector<IdWeight>& list, const std::map<int32_t, const FashionTag*>& tags) {
  if (list.empty() || list.size() > 4) return "holds " + num(list.size()) + " groups, not 1 to 4";
  int generation = 0;
  std::set<int> dimensions;
  for (const IdWeight& w : list) {
    auto t = tags.find(w.id);
    if (t == tags.end()) return "tag " + num(w.id) + " has no row in fashion_features";
    if (generation == 0) generation = t->second->generation;
    if (t->second->generation != generation) return "mixes tags of generations 1 and 2";
    // Only generation 2 is limited to one tag per dimension. Tags 1 and 2, both of dimension 1 in
    // generation 1, may stand together; 201 and 203 may not.
    if (generation == 2 && !dimensions.insert(t->second->dimension).second) {
      return "names two generation-2 tags of dimension " + num(t->second->dimension);
    }
  }
  // Weights come last, so a weight fault shows only once the tags themselves are in order.
  return weights_fault(list);
}

std::string bonus_fault(const std::vector<ItemBonus>& list) {
  // Filled before the tests so that the two items of a pair may stand in any order in the list. An
  // empty list has no fault.
  std::map<int32_t, int32_t> bonus_of;
  for (const ItemBonus& b : list) bonus_of.emplace(b.item_id, b.bonus);
  for (const ItemBonus& b : list) {
    if (b.bonus != 300 && b.bonus != 500 && b.bonus != 1000 && b.bonus != 1500) {
      return "bonus " + num(b.bonus) + " of item " + num(b.item_id) + " is not 300, 500, 1000 or 1500";
    }
    auto code = common::decode_wearable(b.item_id);
    if (!code) return "item " + num(b.item_id) + " is no wearable item id";
    auto twin = bonus_of.find(code->twin);
    if (twin == bonus_of.end()) return "item " + num(b.item_id) + " is listed without its twin " + num(code->twin);
    if (twin->second != b.bonus) {
      return "item " + num(b.item_id) + " and its twin " + num(code->twin) + " have different bonuses";
    }
  }
  return "";
}

std::string recommend_fault(const std::vector<SexIds>& groups) {
  // The order of the groups is fixed here, although the cell's notation allows a single group or
  // the reverse order.
  if (groups.size() != 2 || groups[0].sex != common::kSexFemale || groups[1].sex != common::kSexMale) {
    return "needs two groups, sex 0 then sex 1";
  }
  for (const SexIds& g : groups) {
    if (g.ids.size() < 3 || g.ids.size() > 5) {
      return "sex " + num(g.sex) + " has " + num(g.ids.size()) + " garments, not 3 to 5";
    }
    // Starts afresh for each sex; 0 lets part type 1 come first. The comparison below is strict,
    // so it also refuses two garments of one part type: types 2, 5, 5 fail at the second 5.
    int last_type = 0;
    for (int32_t id : g.ids) {
      auto code = common::decode_wearable(id);
      if (!code || code->group != common::WearableGroup::garment) return num(id) + " is no garment id";
      if (code->sex != g.sex) return "garment " + num(id) + " is for sex " + num(code->sex) + ", not " + num(g.sex);
      if (code->part_type <= last_type) {
        return "garment " + num(id) + " of part type " + num(code->part_type) + " is out of ascending part-type order";
      }
      last_type = code->part_type;
    }
  }
  return "";
}

std::string stars_fault(const std::optional<common::StarValues>& stars) {
  if (!stars) return "the subject has no star thresholds";
  const int32_t* v = stars->values;
  // The rise is strict, so two equal thresholds are a fault. The limits tested next are inclusive.
  if (!(v[0] < v[1] && v[1] < v[2])) return "thresholds must rise: " + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]);
  for (int s = 0; s < 3; ++s) {
    if (v[s] < 900 || v[s] > 18500) return "threshold " + num(v[s]) + " is outside 900 to 18500";
  }
  return "";
}

std::string keys_fault(const FashionSubject& s) {
  if (s.score_key.empty() || s.score_key.size() > 5) return "holds " + num(s.score_key.size()) + " groups, not 1 to 5";
  for (const ScoreKey& k : s.score_key) {
    bool tag = k.kind == KeyKind::tag;
    // The kind decides which of the subject's own lists must hold the id, since tag and occasion
    // ids overlap: key {1,3} needs tag 3 in feature, key {2,3} needs occasion 3 in ways.
    const auto& weights = tag ? s.feature : s.ways;
    bool weighted = std::any_of(weights.begin(), weights.end(), [&k](const IdWeight& w) { return w.id == k.id; });
    if (!weighted) {
      return std::string(tag ? "tag " : "occasion ") + num(k.id) + " is not weighted by the subject's " +
             (tag ? "feature" : "ways");
    }
  }
  return "";
}

}  // namespace

void check_subjects(common::CheckContext& ctx, common::CheckReport& report) {
  auto subjects = common::checked_rows(ctx, fashion_score_score_base_binding());
  auto tags = common::checked_rows(ctx, fashion_features_binding());
  auto ways = common::checked_rows(ctx, fashion_ways_binding());
  if (!subjects || !tags || !ways) return;
  std::map<int32_t, const FashionTag*> tag_by_id;
  for (const FashionTag& t : tags.rows) tag_by_id.emplace(t.id, &t);
  // Only the existence of an occasion is asked for, so ids suffice where the tags need their whole
  // rows.
  std::set<int32_t> way_ids;
  for (const FashionWay& w : ways.rows) way_ids.insert(w.id);

  for (size_t i = 0; i < subjects.rows.size(); ++i) {
    const FashionSubject& s = subjects.rows[i];
    report.count("subjects");
    // Treats the empty string as no fault, so a helper's result can be passed straight on. Each
    // column is put once per row and thus shows at most one fault at a time.
    auto put = [&](std::string_view field, const std::string& f) {
      if (!f.empty()) subjects.fault(report, i, field, f);
    };
    if (!in_blocks(s.subject_id)) put("subject_id", num(s.subject_id) + " is in no block of subject ids");
    put("feature", feature_fault(s.feature, tag_by_id));
    std::string ways_fault = weights_fault(s.ways);
    for (const IdWeight& w : s.ways) {
      // An unknown occasion replaces a weight fault found before, and the last unknown one in the
      // list is the one reported.
      if (!way_ids.count(w.id)) ways_fault = "occasion " + num(w.id) + " has no row in fashion_ways";
    }
    put("ways", ways_fault);
    put("hide_add", bonus_fault(s.hide_add));
    put("recommend", recommend_fault(s.recommend));
    put("score_star", stars_fault(s.score_star));
    put("score_key", keys_fault(s));
  }
}

// ---- Fields naming wearable items and subjects ----------------------------------------------

void check_id_fields(common::CheckContext& ctx, common::CheckReport& report) {
  auto items = ctx.zh_cn.get("fashion_base");
  auto subjects = ctx.zh_cn.get("fashion_score_score_base");
  for (const IdField& f : id_fields()) {
    auto target = f.space == IdSpace::wearable ? items : subjects;
    auto table = ctx.zh_cn.get(f.table);
    if (!table.ok() || !target.ok()) continue;  // the table check reports it
    auto col = (*table)->column(f.field);
    if (!col) {
      // A missing column is one fault for the whole table, placed at the start of its file, and
      // the remaining entries are still checked.
      report.add(Error("table " + std::string(f.table) + " has no field " + std::string(f.field),
                       SourcePos{(*table)->path(), 1, 1}));
      continue;
    }
    // Rows are read as raw cells because several of the listed tables have no typed record in
    // fashion_cfg.h. Each notation is reduced to a plain list of ids, so the lookup below is the
    // same for all.
    for (const common::ConfigRow& row : (*table)->rows()) {
      std::vector<int32_t> ids;
      if (f.cell == IdCell::integer) {
        ids.push_back(row.int_at(*col));
      } else if (f.cell == IdCell::id_list) {
        auto list = common::read_id_list(row.str_at(*col));
        if (!list.ok()) continue;  // the schema check reports it
        ids = std::move(*list);
      } else if (f.cell == IdCell::bonus_list) {
        auto list = read_bonus_list(row.str_at(*col));
        if (!list.ok()) continue;  // the schema check reports it
        // Only the ids matter here; bonus_fault judges the bonus values and the pairing.
        for (const ItemBonus& b : *list) ids.push_back(b.item_id);
      } else {
        // This last branch takes every kind not named above, so a new IdCell value needs its own
        // branch before it.
        auto list = read_sex_ids(row.str_at(*col));
        if (!list.ok()) continue;
        for (const SexIds& s : *list) ids.insert(ids.end(), s.ids.begin(), s.ids.end());
      }
      for (int32_t id : ids) {
        // Counts each mention, found or not, and an id named twice counts twice. An empty list
        // adds nothing.
        report.count(f.space == IdSpace::wearable ? "wearable references" : "subject references");
        // Asks only whether the row exists. Several missing ids in one cell give one error each,
        // all at that cell's position.
        if (!(*target)->find(id)) {
          report.add(Error(std::string(f.field) + ": " + num(id) + " has no row in " + (*target)->name(),
                           (*table)->position(row, *col)));
        }
      }
    }
  }
}

}  // namespace court::modules::fashion
