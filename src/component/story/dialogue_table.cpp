// Reading dialogue-script tables as dialogues.
#include "component/story/dialogue_table.h"

#include <utility>

namespace court::component::story {

// Maps a table's `id` and `content` columns to rows, then turns the rows into dialogues without
// parsing their scripts.
common::TableBinding<DialogueRow> dialogue_table_binding(std::string table) {
  common::TableBinding<DialogueRow> b(std::move(table));
  b.field<common::CellForm::integer>("id", &DialogueRow::id)
      .field<common::CellForm::text>("content", &DialogueRow::content)
      .line(&DialogueRow::line);
  return b;
}

// The table is fetched under the name held in the binding's schema, so the caller passes no second
// name that could disagree.
Result<std::vector<Dialogue>> read_dialogue_table(common::DataManager& data,
                                                  const common::TableBinding<DialogueRow>& binding) {
  auto table = data.get(binding.schema().table);
  if (!table.ok()) return table.error();
  auto rows = binding.read(**table);
  if (!rows.ok()) return rows.error();
  std::vector<Dialogue> out;
  for (size_t i = 0; i < rows->size(); ++i) {
    const DialogueRow& r = (*rows)[i];
    // The cell's position goes along so that a later script fault can point to it.
    out.push_back({r.id, r.content, binding.position(**table, i, "content")});
  }
  return out;
}

}  // namespace court::component::story
