// What the biography feature declares: the biography and fashion stage tables, the
// fashion chests, the rules of their rows and the biography screens (placeholders
// until a layout lands).
#include "modules/biography/feature.h"

#include <map>
#include <string>

#include "common/kind_placeholder_view.h"
#include "common/stage_check.h"
#include "modules/biography/biography_manager.h"
#include "modules/biography/biography_rules.h"

namespace court::modules::biography {

namespace {

// Declares the biography feature and holds its stage tables to rules that span several columns or
// rows. register_feature() names the tables, the checks and the columns that refer to other
// tables, then adds the screens, the manager with its verbs and the rank sheets. When the check
// runs, check_stages() goes through the shared stage checks first and then hands each region's
// rows to the rule for its kind. Faults are added to the report with their cell, and checking goes
// on, so one run can show several.
std::string num(int64_t v) { return std::to_string(v); }

void check_stages(common::CheckContext& c, common::CheckReport& report) {
  common::check_stage_tables(c, {common::StageKind::memoirist, common::StageKind::fashion}, report);
  // The shared check above has already covered both kinds, so the two passes here use
  // BadRows::leave, unlike the rank sheets, which have no earlier pass and use BadRows::report.
  common::each_region_rows(c, report, common::stage_binding(common::StageKind::memoirist), common::BadRows::leave,
                           [&](common::DataManager&, const common::ConfigTable& t,
                               const std::vector<common::Stage>& rows) {
                             check_memoirist_portraits(t, rows, report);
                           });
  common::each_region_rows(c, report, common::stage_binding(common::StageKind::fashion), common::BadRows::leave,
                           [&](common::DataManager&, const common::ConfigTable& t,
                               const std::vector<common::Stage>& rows) {
                             check_fashion_stages(t, rows, report);
                           });
}

}  // namespace

void check_memoirist_portraits(const common::ConfigTable& table, const std::vector<common::Stage>& rows,
                               common::CheckReport& report) {
  const auto& b = common::stage_binding(common::StageKind::memoirist);
  for (size_t i = 0; i < rows.size(); ++i) {
    const common::Stage& s = rows[i];
    // The empty case comes first because front() on an empty list is undefined.
    if (s.rare_out.empty()) {
      report.add(Error("a biography stage drops its hero's soul first", b.position(table, i, "rare_out")));
    } else if (s.rare_out.front().item_id != s.show_icon) {
      report.add(Error("showIcon " + num(s.show_icon) + " is not the first drop " + num(s.rare_out.front().item_id),
                       b.position(table, i, "showIcon")));
    }
  }
}

void check_fashion_stages(const common::ConfigTable& table, const std::vector<common::Stage>& rows,
                          common::CheckReport& report) {
  const auto& b = common::stage_binding(common::StageKind::fashion);
  // Maps a subject to the index of the first row that uses it, which lets a repeat name the line
  // it clashes with.
  std::map<int32_t, size_t> subjects;
  for (size_t i = 0; i < rows.size(); ++i) {
    const common::Stage& s = rows[i];
    report.count("fashion stages");
    // emplace() leaves an existing entry alone, so a third row with the same subject is also
    // compared with the first, not with the second.
    auto [it, fresh] = subjects.emplace(s.fashion_subject, i);
    if (!fresh) {
      report.add(Error("fashion_subject " + num(s.fashion_subject) + " also judges line " + num(rows[it->second].line),
                       b.position(table, i, "fashion_subject")));
    }
    if (!s.coin_by_stars) {
      report.add(Error("coin: a fashion stage pays by stars {1,a},{2,b},{3,c}", b.position(table, i, "coin")));
      // The ratio test below reads the star values, which this row does not have. The subject was
      // already recorded above, so later repeats of it are still found.
      continue;
    }
    const int64_t one = s.coin_by_stars->for_stars(1);
    // The 3/2 is tested by cross-multiplying, which avoids rounding: 100, 150, 200 passes with 2 *
    // 150 = 3 * 100 and 200 = 2 * 100. An odd 1-star value cannot pass, since 3 * 101 = 303 is not
    // twice a whole number.
    if (2 * s.coin_by_stars->for_stars(2) != 3 * one || s.coin_by_stars->for_stars(3) != 2 * one) {
      report.add(Error("coin: 2 stars pay 3/2 and 3 stars twice the 1-star " + num(one), b.position(table, i, "coin")));
    }
  }
}

// The reference from `fashion_subject` to `subject_id` covers the same link that BiographyManager
// follows from a stage to its dialogues. That target table is named here only as a reference; this
// feature does not declare it.
void register_feature(common::FeatureRegistry& registry) {
  registry.feature("biography")
      .table(common::stage_binding(common::StageKind::memoirist))
      .table(common::stage_binding(common::StageKind::fashion))
      .table(common::chest_binding(common::StageKind::fashion))
      .check("biography stages", check_stages)
      .reference("dungeon_memoirist", "showIcon", "hero_roster", "hero_id")
      .reference("dungeon_memoirist", "shownpc", "npc_name", "npc_id")
      .reference("dungeon_fashion", "shownpc", "npc_name", "npc_id")
      .reference("dungeon_fashion", "fashion_subject", "fashion_score_score_base", "subject_id")
      // Opened by window id with the dungeon kind: 4 the biography, 5 the fashion dungeon.
      .view("BiographyChapterView", common::kind_placeholder({"4", "5"}));
  // The other screens; no Part gives their layouts.
  for (const char* cls : {"BiographyBattleSectionView", "BiographyInfoView", "BiographySceneView",
                          "BiographyFashionSectionView", "BiographyFashionRankView", "BiographyFashionRankAwardView"}) {
    registry.view(cls);
  }
  register_biography_manager(registry);
  // Adds its tables and checks on the registry itself, outside the feature chain above.
  register_rank_sheets(registry);
}

}  // namespace court::modules::biography
