// The stage tables' and chest tables' rules as check findings.
#include "common/stage_check.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace court::common {

namespace {

// Checks the stage and chest tables of both regions and adds an error to the report for each
// broken rule it meets, placed at a cell where one can be named. check_stage_tables drives the
// work: it loads the drop targets once per region, reads each kind's rows and passes them to the
// row, drop and chest checks. Rows must stay in table order with none removed, because cell
// positions are looked up by row index. A faulty row does not stop the walk, so one run can gather
// many findings.
std::string num(int64_t v) { return std::to_string(v); }

}  // namespace

// One pass checks each row and gathers places, names and ids; the gathered maps are then checked
// for gaps and for storylines that differ. A row whose id fits no rule is not gathered, so it can
// also show up as a missing place.
void check_stage_rows(const ConfigTable& table, StageKind kind, const std::vector<Stage>& rows,
                      CheckReport& report) {
  const auto& b = stage_binding(kind);
  // (sex, chapter) -> places seen, with the row index of each.
  std::map<std::pair<int32_t, int32_t>, std::map<int32_t, size_t>> places;
  // The first row met in a chapter sets the chapter_name that later rows are compared with.
  std::map<std::pair<int32_t, int32_t>, size_t> first_of_chapter;
  std::map<int32_t, std::set<int32_t>> ids_by_sex;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Stage& s = rows[i];
    report.count("stages");
    if (s.id == 0) {
      // Past this test the row is the last one of the normal dungeon. Either way an id of 0 has no
      // chapter or place, so the row skips the remaining checks.
      if (kind != StageKind::normal || i + 1 != rows.size()) {
        report.add(Error("an id of 0 stands only in the normal dungeon's closing row, last",
                         b.position(table, i, "id")));
      }
      continue;
    }
    auto at = stage_place_of(kind, s.id);
    if (!at) {
      report.add(Error("stage id " + num(s.id) + " fits no chapter and place of the " +
                           std::string(stage_kind_name(kind)) + " dungeon's id rule",
                       b.position(table, i, "id")));
      continue;
    }
    // Normal stage 12003 decodes to chapter 3, place 3, so a row saying chapter 4 is reported.
    // Grouping below goes by the decoded chapter, not the cell.
    if (at->chapter != s.chapter) {
      report.add(Error("stage " + num(s.id) + " belongs to chapter " + num(at->chapter) + ", not " + num(s.chapter),
                       b.position(table, i, "chapter")));
    }
    // The last two digits of a dream chapter are its difficulty: chapter 203 needs 3.
    if (kind == StageKind::dream && s.difficulty != s.chapter % 100) {
      report.add(Error("diffculty " + num(s.difficulty) + " is not chapter " + num(s.chapter) + "'s " +
                           num(s.chapter % 100),
                       b.position(table, i, "diffculty")));
    }
    if (kind == StageKind::normal && s.sex != 0 && s.sex != 1) {
      report.add(Error("sex is 0 or 1", b.position(table, i, "sex")));
    }
    // The storylines repeat the same ids, so without sex in the key each place would look doubled.
    // Other kinds share the key 0.
    const auto key = std::make_pair(kind == StageKind::normal ? s.sex : 0, at->chapter);
    // emplace keeps the earlier row when the place is taken, which lets the error name that row's
    // line.
    auto [it, fresh] = places[key].emplace(at->place, i);
    if (!fresh) {
      report.add(Error("place " + num(at->place) + " of chapter " + num(s.chapter) + " stands twice (line " +
                           num(rows[it->second].line) + ")",
                       b.position(table, i, "id")));
    }
    auto [first, new_chapter] = first_of_chapter.emplace(key, i);
    if (!new_chapter && rows[first->second].chapter_name != s.chapter_name) {
      report.add(Error("chapter_name differs within chapter " + num(s.chapter) + " (\"" +
                           rows[first->second].chapter_name + "\" on line " + num(rows[first->second].line) + ")",
                       b.position(table, i, "chapter_name")));
    }
    ids_by_sex[key.first].insert(s.id);
  }
  for (const auto& [key, seen] : places) {
    int32_t want = 1;
    for (const auto& [place, index] : seen) {
      // The map runs in rising order, so places 1, 2, 4 stop at 4 with 3 wanted. The error sits on
      // the row of place 4, and the break leaves one gap report per chapter.
      if (place != want) {
        report.add(Error("chapter " + num(key.second) + " lacks place " + num(want) + " (places run 1 to n)",
                         b.position(table, index, "id")));
        break;
      }
      ++want;
    }
  }
  // Rows of a single sex give one set and skip the comparison. A difference belongs to no single
  // cell, so the error points at the table's start.
  if (kind == StageKind::normal && ids_by_sex.size() == 2 && ids_by_sex[0] != ids_by_sex[1]) {
    report.add(Error("the two storylines do not hold the same stage ids", SourcePos{table.path(), 1, 1}));
  }
}

void check_chest_rows(const ConfigTable& table, StageKind kind, const std::vector<StarChest>& chests,
                      const StageSet& stages, CheckReport& report) {
  const auto& b = chest_binding(kind);
  std::map<int32_t, int32_t> k_of_chapter;
  std::map<int32_t, size_t> last_of_chapter;
  for (size_t i = 0; i < chests.size(); ++i) {
    const StarChest& c = chests[i];
    report.count("star chests");
    // A new chapter starts from the map's zero, so its first chest is number 1. Chapters may
    // interleave in the file, as each has its own count.
    const int32_t k = ++k_of_chapter[c.key.chapter];
    // The result is 0 where the rule has no such chest; keys read from cells are positive, so that
    // is reported as a mismatch too.
    const int32_t want = chest_id_of(kind, c.key.chapter, k);
    if (c.key.chest_id != want) {
      report.add(Error("chest " + num(k) + " of chapter " + num(c.key.chapter) + " must have the id " + num(want),
                       b.position(table, i, "id")));
    }
    auto last = last_of_chapter.find(c.key.chapter);
    // Equal thresholds count as a fault as well: 12 after 12 is reported.
    if (last != last_of_chapter.end() && c.need_star <= chests[last->second].need_star) {
      report.add(Error("need_star must rise within a chapter (" + num(c.need_star) + " after " +
                           num(chests[last->second].need_star) + ")",
                       b.position(table, i, "need_star")));
    }
    last_of_chapter[c.key.chapter] = i;
  }
  for (const auto& [chapter, index] : last_of_chapter) {
    // Zero means no stages and gets its own message. Five stages make 15, which the last chest
    // must need exactly.
    const int32_t all = stages.stars_possible(chapter);
    if (all == 0) {
      report.add(Error("chapter " + num(chapter) + " has no stages", b.position(table, index, "id")));
    } else if (chests[index].need_star != all) {
      report.add(Error("the last chest of chapter " + num(chapter) + " opens at " + num(chests[index].need_star) +
                           "; three stars a stage make " + num(all),
                       b.position(table, index, "need_star")));
    }
  }
}

void check_stage_drops(const ConfigTable& table, StageKind kind, const std::vector<Stage>& rows,
                       const DropTargets& targets, CheckReport& report) {
  const auto& b = stage_binding(kind);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (const ItemCount& item : rows[i].rare_out) {
      report.count("drops");
      const int32_t id = item.item_id;
      const bool soul = id >= 20001 && id <= 20999;
      // 120003 is a piece and 120010 is not. Ids that are neither soul nor piece are counted but
      // not looked up.
      const bool piece = id >= 110000 && id < 160000 && id % 10000 < 10;
      if (soul && !targets.heroes.count(id)) {
        report.add(Error("rare_out: hero soul " + num(id) + " names no hero of hero_roster", b.position(table, i, "rare_out")));
      } else if (piece && !targets.pieces.count(id)) {
        report.add(Error("rare_out: piece " + num(id) + " has no row in eqm_base_attr", b.position(table, i, "rare_out")));
      }
    }
  }
}

Result<DropTargets> load_drop_targets(DataManager& data) {
  DropTargets t;
  for (auto [name, field, into] : {std::tuple{"hero_roster", "hero_id", &t.heroes},
                                   std::tuple{"eqm_base_attr", "id", &t.pieces}}) {
    auto table = data.get(name);
    if (!table.ok()) return table.error();
    auto col = (*table)->column(field);
    // The type is tested before any row is read, because int_at below needs an integer column.
    if (!col || !(*table)->fields()[*col].is_integer()) {
      return Error(std::string(name) + " has no integer field " + field, SourcePos{(*table)->path(), 1, 1});
    }
    for (const ConfigRow& row : (*table)->rows()) into->insert(row.int_at(*col));
  }
  return t;
}

void check_stage_tables(CheckContext& context, const std::vector<StageKind>& kinds, CheckReport& report) {
  for (DataManager* data : {&context.zh_cn, &context.zh_tw}) {
    auto targets = load_drop_targets(*data);
    // Missing targets turn off only the drop check for this region; the row and chest checks still
    // run.
    if (!targets.ok()) report.add(targets.error());
    for (StageKind kind : kinds) {
      auto table = data->get(stage_table_name(kind));
      if (!table.ok()) {
        report.add(table.error());
        continue;
      }
      auto rows = stage_binding(kind).read(**table);
      if (!rows.ok()) continue;  // the schema check reports the bad cell
      check_stage_rows(**table, kind, *rows, report);
      if (targets.ok()) check_stage_drops(**table, kind, *rows, *targets, report);
      // Must come before the chest lookup: these kinds have an empty chest table name, and
      // chest_binding would answer with the normal dungeon's binding.
      if (!has_chests(kind)) continue;
      auto chest_table = data->get(chest_table_name(kind));
      if (!chest_table.ok()) {
        report.add(chest_table.error());
        continue;
      }
      auto chests = chest_binding(kind).read(**chest_table);
      if (!chests.ok()) continue;
      // The rows are moved into the StageSet here, so checks that read them have to stand above.
      check_chest_rows(**chest_table, kind, *chests, StageSet(kind, std::move(rows).value()), report);
    }
  }
}

}  // namespace court::common
