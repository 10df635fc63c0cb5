// The story-task chain (story_task): short level goals the service offers one after
// another. Read by the local service; the client sees only what the service sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/table_binding.h"
#include "common/window_id.h"

namespace court::modules::story_task {

// One goal: the role reaches level `target`; `goal` is a progress text whose target
// is `target` ("等级达到%d/5"); `open_win` is where the task is done.
struct StoryTaskRow {
  int32_t id = 0;
  std::string name;
  std::optional<common::ProgressText> goal;
  int32_t target = 0;
  common::WindowId open_win;
  int line = 0;
};

const common::TableBinding<StoryTaskRow>& story_task_binding();

// A window id as written ("win_DungeonChapterView_1"; "" for none).
using common::window_id_text;

// The rows in table order (the chain's order).
Result<std::vector<StoryTaskRow>> load_story_tasks(common::DataManager& data);

// The current goal of a role of `level`: the first not yet reached, else the last
// (reached: the chain is done); null for an empty chain.
const StoryTaskRow* current_story_task(const std::vector<StoryTaskRow>& chain, int level);

// Faults of a row the reader lets through: a goal that is no progress text, or whose
// target differs from the row's target, a target below 1. Each with its position.
std::vector<Error> story_task_faults(const common::ConfigTable& table, const std::vector<StoryTaskRow>& rows);

}  // namespace court::modules::story_task
