// Tables of dialogue scripts (an `id` and a `content` script a row) read as dialogues.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/table_binding.h"
#include "component/story/script.h"

namespace court::component::story {

// One row of a dialogue-script table.
struct DialogueRow {
  int32_t id = 0;
  std::string content;  // a dialogue script
  int line = 0;
};

// The binding of the dialogue-script table named `table`.
common::TableBinding<DialogueRow> dialogue_table_binding(std::string table);

// Every row of the table as a dialogue, its script at its `content` cell; a bad table
// fails at its position.
Result<std::vector<Dialogue>> read_dialogue_table(common::DataManager& data,
                                                  const common::TableBinding<DialogueRow>& binding);

}  // namespace court::component::story
