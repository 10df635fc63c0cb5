// What the dungeon feature declares: the normal, dream, bond, pet and pet hard stage
// tables with their chests, the dream days and pet refresh prices, the bond plots,
// the rules of their rows and the dungeon views (placeholders until a layout lands).
#include "modules/dungeon/feature.h"

#include <memory>
#include <string>

#include "common/kind_placeholder_view.h"
#include "common/stage_check.h"
#include "modules/dungeon/dungeon_check.h"
#include "modules/dungeon/dungeon_love_plot.h"
#include "modules/dungeon/dungeon_manager.h"
#include "modules/dungeon/dungeon_rules.h"

namespace court::modules::dungeon {

namespace {

// Declares the dungeon feature to the registry and checks the rows of its tables. register_feature
// is the entry point: it adds the tables, named checks, cross-table references and views, then
// hands over to the manager and the extra-attempt table for their own declarations. Most of the
// small check functions here are adapters that fetch typed rows through each_region_rows and pass
// them to a rule function. check_star_chests is such a rule and works by position, deriving from a
// row's index which chest it must be.
constexpr int32_t kChapters = 15;
// Together with kChapters this makes 60 expected rows. The error texts below spell out chapter 15
// and the fourth chest in words, so they must change along with these constants.
constexpr int32_t kChestsPerChapter = 4;

void check_chests(common::CheckContext& c, common::CheckReport& report) {
  common::each_region_rows(c, report, dungeon_normal_reward_binding(), common::BadRows::report,
                           [&](common::DataManager&, const common::ConfigTable& table,
                               const std::vector<StarChest>& rows) { check_star_chests(table, rows, report); });
}

void check_bond(common::CheckContext& c, common::CheckReport& report) {
  common::each_region_rows(c, report, common::stage_binding(common::StageKind::love), common::BadRows::leave,
                           [&](common::DataManager&, const common::ConfigTable& table, const std::vector<common::Stage>& rows) {
                             check_bond_stages(table, rows, report);
                           });
}

void check_dream_days(common::CheckContext& c, common::CheckReport& report) {
  common::each_region_rows(c, report, dungeon_dream_date_binding(), common::BadRows::leave,
                           [&](common::DataManager& data, const common::ConfigTable& table, const std::vector<DreamDate>& rows) {
                             // The stages are loaded through the data manager handed in with these
                             // rows, so dates and chapters are compared within the same set of
                             // data.
                             auto dream = common::load_stages(data, common::StageKind::dream);
                             if (!dream.ok()) return;  // the stage checks report it
                             check_dream_dates(table, rows, *dream, report);
                           });
}

void check_pet_refresh(common::CheckContext& c, common::CheckReport& report) {
  common::each_region_rows(c, report, dungeon_pet_refresh_binding(), common::BadRows::leave,
                           [&](common::DataManager&, const common::ConfigTable& table, const std::vector<PetRefresh>& rows) {
                             report.count("pet refresh rows", rows.size());
                             // An empty table fails as well as one with two rows. The error points
                             // at the start of the table because an empty one has no cell to name.
                             if (rows.size() != 1) report.add(Error("dungeon_pet_refresh holds one row", SourcePos{table.path(), 1, 1}));
                           });
}

void check_stages(common::CheckContext& c, common::CheckReport& report) {
  // The kinds are listed by index, unlike the loop in register_feature that walks the whole of
  // kDungeonKinds. A kind appended there would get its table registered but must be added here to
  // be checked.
  common::check_stage_tables(c, {kDungeonKinds[0], kDungeonKinds[1], kDungeonKinds[2], kDungeonKinds[3], kDungeonKinds[4]},
                             report);
}

}  // namespace

void check_star_chests(const common::ConfigTable& table, const std::vector<StarChest>& chests,
                       common::CheckReport& report) {
  const auto& b = dungeon_normal_reward_binding();
  const size_t want = static_cast<size_t>(kChapters * kChestsPerChapter);
  for (size_t i = 0; i < chests.size(); ++i) {
    const StarChest& chest = chests[i];
    report.count("star chests");
    // Rows from the 61st on have no chapter to belong to, so each gets this one error and skips
    // the position and star rules.
    if (i >= want) {
      report.add(Error("a star chest past chapter 15's fourth", b.position(table, i, "id")));
      continue;
    }
    // Integer division and remainder turn the index into a place: row index 5 gives chapter 5 / 4
    // + 1 = 2 and chest 5 % 4 + 1 = 2, whose id is 11002. A row left out or put in early therefore
    // shifts every later row off its place.
    const int32_t chapter = static_cast<int32_t>(i) / kChestsPerChapter + 1;
    const int32_t k = static_cast<int32_t>(i) % kChestsPerChapter + 1;
    const int32_t id = chest_id_of(chapter, k);
    if (chest.key.chapter != chapter || chest.key.chest_id != id) {
      report.add(Error("row " + std::to_string(i + 1) + " must be chest {" + std::to_string(chapter) + "," +
                           std::to_string(id) + "} (chapter " + std::to_string(chapter) + ", chest " +
                           std::to_string(k) + ")",
                       b.position(table, i, "id")));
    }
    // The test on k lets the count start afresh with each chapter and also keeps `i - 1` from
    // reaching before the first row. An equal count is a fault too: 10 after 10 is reported.
    if (k > 1 && chest.need_star <= chests[i - 1].need_star) {
      report.add(Error("need_star must rise within a chapter (" + std::to_string(chest.need_star) +
                           " after " + std::to_string(chests[i - 1].need_star) + ")",
                       b.position(table, i, "need_star")));
    }
  }
  // A missing chest has no cell of its own, so the shortage is reported once at the start of the
  // table, with the number found.
  if (chests.size() < want) {
    report.add(Error("dungeon_normal_reward holds " + std::to_string(chests.size()) + " chests; chapters 1 to 15 need " +
                         std::to_string(want),
                     SourcePos{table.path(), 1, 1}));
  }
}

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("dungeon");
  for (common::StageKind k : kDungeonKinds) {
    registry.table(common::stage_binding(k));
    // The normal kind is left out because its chests are registered just below, through this
    // module's own dungeon_normal_reward binding.
    if (common::has_chests(k) && k != common::StageKind::normal) registry.table(common::chest_binding(k));
  }
  // Each reference names a table and column, then the table and column its values refer to; both
  // plot columns of a bond stage lead to the same plot table.
  registry.table(dungeon_normal_reward_binding())
      .table(dungeon_love_plot_binding())
      .table(dungeon_dream_date_binding())
      .table(dungeon_pet_refresh_binding())
      .check("star chests", check_chests)
      .check("stage tables", check_stages)
      .check("bond stages", check_bond)
      .check("dream days", check_dream_days)
      .check("pet refresh", check_pet_refresh)
      .reference("dungeon_love", "front_plot", "dungeon_love_plot", "id")
      .reference("dungeon_love", "behind_plot", "dungeon_love_plot", "id")
      .reference("dungeon_love", "showIcon", "hero_roster", "hero_id")
      .reference("dungeon_love", "shownpc", "npc_name", "npc_id")
      .reference("dungeon_dream_base", "showIcon", "hero_roster", "hero_id")
      .reference("dungeon_dream_base", "shownpc", "npc_name", "npc_id")
      // Opened by window id with the dungeon kind: 1 is the normal dungeon.
      .view("DungeonChapterView", common::kind_placeholder({"1"}));
  // The other screens of the folder; no Part gives their layouts.
  for (const char* cls : {"DungeonSectionView", "DungeonSectionHardView", "DungeonInfoView", "DungeonSceneView",
                          "DungeonStarRewardView", "DungeonStrategyView", "DungeonSweepNumView",
                          "DungeonSweepResultView", "DungeonPetFormationView", "RecallDungeonChapterView",
                          "RecallDungeonLoveChapterView", "RecallDungeonSceneView"}) {
    // These are registered by class name alone, while DungeonChapterView above also passes a
    // placeholder.
    registry.view(cls);
  }
  (void)component::story::dialogue_sources(registry).add(std::make_shared<LovePlotSource>());
  register_dungeon_manager(registry);
  register_buy_count(registry);
}

}  // namespace court::modules::dungeon
