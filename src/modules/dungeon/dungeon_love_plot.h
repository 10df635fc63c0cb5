// The bond plots (`dungeon_love_plot`) as a dialogue source.
#pragma once

#include <vector>

#include "base/result.h"
#include "common/table_binding.h"
#include "component/story/dialogue_table.h"
#include "component/story/script.h"

namespace court::modules::dungeon {

using LovePlot = component::story::DialogueRow;

const common::TableBinding<LovePlot>& dungeon_love_plot_binding();

// The source named "dungeon_love_plot".
class LovePlotSource final : public component::story::DialogueSource {
 public:
  static constexpr std::string_view kName = "dungeon_love_plot";
  std::string_view name() const override { return kName; }
  Result<std::vector<component::story::Dialogue>> dialogues(common::DataManager& data) const override;
};

}  // namespace court::modules::dungeon
