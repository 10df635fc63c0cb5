// The bond plots' dialogue source.
#include "modules/dungeon/dungeon_love_plot.h"

namespace court::modules::dungeon {

namespace story = component::story;

const common::TableBinding<LovePlot>& dungeon_love_plot_binding() {
  static const auto kBinding = [] {
    common::TableBinding<LovePlot> b("dungeon_love_plot");
    b.field<common::CellForm::integer>("id", &LovePlot::id)
        .field<common::CellForm::text>("content", &LovePlot::content)
        .line(&LovePlot::line);
    return b;
  }();
  return kBinding;
}

Result<std::vector<story::Dialogue>> LovePlotSource::dialogues(common::DataManager& data) const {
  const auto& b = dungeon_love_plot_binding();
  auto table = data.get(b.schema().table);
  if (!table.ok()) return table.error();
  auto rows = b.read(**table);
  if (!rows.ok()) return rows.error();
  std::vector<story::Dialogue> out;
  for (size_t i = 0; i < rows->size(); ++i) {
    out.push_back({(*rows)[i].id, (*rows)[i].content, b.position(**table, i, "content")});
  }
  return out;
}

}  // namespace court::modules::dungeon
