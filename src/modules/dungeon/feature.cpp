// What the dungeon feature declares: the star-chest table and the rules of its rows.
#include "modules/dungeon/feature.h"

#include <memory>
#include <string>

#include "modules/dungeon/dungeon_love_plot.h"

namespace court::modules::dungeon {

namespace {

constexpr int32_t kChapters = 15;
constexpr int32_t kChestsPerChapter = 4;

void check_chests(common::CheckContext& c, common::CheckReport& report) {
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto table = data->get(dungeon_normal_reward_binding().schema().table);
    if (!table.ok()) {
      report.add(table.error());
      continue;
    }
    auto rows = dungeon_normal_reward_binding().read(**table);
    if (!rows.ok()) {
      report.add(rows.error());
      continue;
    }
    check_star_chests(**table, *rows, report);
  }
}

}  // namespace

void check_star_chests(const common::ConfigTable& table, const std::vector<StarChest>& chests,
                       common::CheckReport& report) {
  const auto& b = dungeon_normal_reward_binding();
  const size_t want = static_cast<size_t>(kChapters * kChestsPerChapter);
  for (size_t i = 0; i < chests.size(); ++i) {
    const StarChest& chest = chests[i];
    report.count("star chests");
    if (i >= want) {
      report.add(Error("a star chest past chapter 15's fourth", b.position(table, i, "id")));
      continue;
    }
    const int32_t chapter = static_cast<int32_t>(i) / kChestsPerChapter + 1;
    const int32_t k = static_cast<int32_t>(i) % kChestsPerChapter + 1;
    const int32_t id = chest_id_of(chapter, k);
    if (chest.key.chapter != chapter || chest.key.chest_id != id) {
      report.add(Error("row " + std::to_string(i + 1) + " must be chest {" + std::to_string(chapter) + "," +
                           std::to_string(id) + "} (chapter " + std::to_string(chapter) + ", chest " +
                           std::to_string(k) + ")",
                       b.position(table, i, "id")));
    }
    if (k > 1 && chest.need_star <= chests[i - 1].need_star) {
      report.add(Error("need_star must rise within a chapter (" + std::to_string(chest.need_star) +
                           " after " + std::to_string(chests[i - 1].need_star) + ")",
                       b.position(table, i, "need_star")));
    }
  }
  if (chests.size() < want) {
    report.add(Error("dungeon_normal_reward holds " + std::to_string(chests.size()) + " chests; chapters 1 to 15 need " +
                         std::to_string(want),
                     SourcePos{table.path(), 1, 1}));
  }
}

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("dungeon")
      .table(dungeon_normal_reward_binding())
      .table(dungeon_love_plot_binding())
      .check("star chests", check_chests);
  (void)component::story::dialogue_sources(registry).add(std::make_shared<LovePlotSource>());
}

}  // namespace court::modules::dungeon
