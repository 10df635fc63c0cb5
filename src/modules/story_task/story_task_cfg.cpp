// Reading the story-task chain and finding a role's current goal.
#include "modules/story_task/story_task_cfg.h"

namespace court::modules::story_task {

// Binds the columns of the story_task table to StoryTaskRow and builds on that one binding the
// loading, the choice of a role's current goal and the check of the rows. The binding is made at
// the first call and shared afterwards, so reading and fault positions go by the same column
// names. The rows stay a plain vector, and the search depends on their order.
const common::TableBinding<StoryTaskRow>& story_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<StoryTaskRow> b("story_task");
    b.field<common::CellForm::integer>("id", &StoryTaskRow::id)
        .field<common::CellForm::text>("name", &StoryTaskRow::name)
        .field<common::CellForm::progress_text>("goal", &StoryTaskRow::goal)
        .field<common::CellForm::integer>("target", &StoryTaskRow::target)
        .field<common::CellForm::window_id>("open_win", &StoryTaskRow::open_win)
        .line(&StoryTaskRow::line);
    return b;
  }();
  return kBinding;
}

Result<std::vector<StoryTaskRow>> load_story_tasks(common::DataManager& data) {
  return story_task_binding().load(data);
}

const StoryTaskRow* current_story_task(const std::vector<StoryTaskRow>& chain, int level) {
  for (const StoryTaskRow& row : chain) {
    // A role exactly at the target has reached it: with targets 5, 10 and 15, level 5 gives the
    // row of 10, while level 15 passes every row and gets the last one.
    if (level < row.target) return &row;
  }
  return chain.empty() ? nullptr : &chain.back();
}

std::vector<Error> story_task_faults(const common::ConfigTable& table, const std::vector<StoryTaskRow>& rows) {
  const auto& b = story_task_binding();
  std::vector<Error> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Row i here must be row i of the table, since the index alone places a fault. One row can
    // give two faults, such as target 0 with a goal that counts to 5.
    const StoryTaskRow& r = rows[i];
    if (r.target < 1) out.emplace_back("target must be 1 or more", b.position(table, i, "target"));
    if (!r.goal) {
      out.emplace_back("goal must be a progress text (\"...%d/target\")", b.position(table, i, "goal"));
    } else if (r.goal->target != r.target) {
      out.emplace_back("goal counts to " + std::to_string(r.goal->target) + " but the row's target is " +
                           std::to_string(r.target),
                       b.position(table, i, "goal"));
    }
  }
  return out;
}

}  // namespace court::modules::story_task
