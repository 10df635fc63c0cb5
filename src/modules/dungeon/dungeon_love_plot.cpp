// The bond plots' dialogue source.
#include "modules/dungeon/dungeon_love_plot.h"

namespace court::modules::dungeon {

namespace story = component::story;

// Builds the bond plots' dialogue binding once, on first use, and reads the table through it each
// time the source is asked for its dialogues.
const common::TableBinding<LovePlot>& dungeon_love_plot_binding() {
  static const auto kBinding = story::dialogue_table_binding("dungeon_love_plot");
  return kBinding;
}

Result<std::vector<story::Dialogue>> LovePlotSource::dialogues(common::DataManager& data) const {
  return story::read_dialogue_table(data, dungeon_love_plot_binding());
}

}  // namespace court::modules::dungeon
