// What the board-game ladder declares: its seven tables (two of them empty), the
// checks that hold them to their rules, and its views (placeholders: no layout
// holds them).
#include "modules/board_game/feature.h"

#include "modules/board_game/board_game_cfg.h"
#include "modules/board_game/board_game_manager.h"

namespace court::modules::board_game {

void register_feature(common::FeatureRegistry& registry) {
  auto& f = registry.feature("board_game")
                .table(board_game_base_binding())
                .table(board_game_buff_binding())
                .table(board_game_explain_binding())
                .table(board_game_rank_binding())
                .table(board_game_stage_binding())
                .table(board_game_second_drop_binding())
                .table(board_game_third_drop_binding())
                .check("board game tables", [](common::CheckContext& c, common::CheckReport& report) {
                  check_board_game_tables(c.zh_cn, report);
                });
  for (const char* cls : {"BoardGameMainView", "BoardGameChapterDetailView", "BoardGameChooseBuffView",
                          "BoardGameFormationView", "BoardGameRankView", "BoardGameRankRewardView",
                          "BoardGameTeachView"}) {
    f.view(cls);
  }
  register_board_game_manager(registry);
}

}  // namespace court::modules::board_game
