// The task lists' tables: one binding per table, the points-or-items cells, and the
// whole read.
#include "modules/operate_tasks/operate_tasks_cfg.h"

#include "common/data_manager.h"

namespace court::modules::operate_tasks {

using common::CellForm;

// Ties the columns of each task-list table to the fields of a row struct, and reads all the tables
// into one OperateTasksCfg. Each public accessor builds its binding on the first call and hands
// out the same object afterwards, so registration and loading share one description of a table.
// OperateTasksCfg::load runs the bindings, moves each table's rows into its own vector and reports
// the earliest error in list order. One kind of cell, holding either points or an item list, has
// its own reader here.
Result<PointsOrItems> read_points_or_items(std::string_view text) {
  PointsOrItems out;
  // The first character alone decides the form. A blank before the brace therefore sends the cell
  // down the points path, where it fails at column 1.
  if (!text.empty() && text.front() == '{') {
    auto items = common::read_item_list(text);
    if (!items.ok()) return items.error();
    // Only items is filled on this path; points keeps its default, just as items does on the other
    // path.
    out.items = std::move(items).value();
    return out;
  }
  // An empty cell is an error and not zero points; zero has to be written as "0".
  if (text.empty()) return Error("points or an item list is needed", SourcePos{"", 1, 1});
  int64_t v = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The limit is tested before the next digit is added, so v stays far below the int64_t
    // maximum. The largest value that passes is 1000000009: v is 100000000 when the last digit
    // comes, which is not above the limit. With 1000000010, v is already 100000001 at that point
    // and the cell fails. Signs, blanks and decimal points fail the digit test.
    if (c < '0' || c > '9' || v > 100000000) {
      // Columns count from 1, so "12x" is reported at column 3.
      return Error("points are a whole number from 0, or the cell is an item list",
                   SourcePos{"", 1, static_cast<int>(i) + 1});
    }
    // "40" goes 0, then 4, then 4 * 10 + 0 = 40.
    v = v * 10 + (c - '0');
  }
  out.points = v;
  return out;
}

const common::TableBinding<PassParam>& pass_misc_binding() {
  // A function-local static is initialised once, even if threads arrive together, and callers can
  // keep the reference for the rest of the program. The lambda lets the binding be filled step by
  // step and still end up const. The other accessors follow the same pattern.
  static const auto kBinding = [] {
    common::TableBinding<PassParam> b("act_sub_summer_adventure_misc");
    // The string is the column's name and the member pointer says where the cell goes. The
    // compiler checks the member but cannot check the name against the table, so renaming a column
    // means changing the string here as well. line is set by a call of its own because it is not a
    // column.
    b.field<CellForm::integer>("sub_id", &PassParam::sub_id)
        .field<CellForm::text>("name", &PassParam::name)
        .field<CellForm::integer>("value_int", &PassParam::value_int)
        .field<CellForm::text>("value_term", &PassParam::value_term)
        .line(&PassParam::line);
    // Returned by value, so the static holds the binding itself and no reference to the lambda's
    // local is left.
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PassLevel>& pass_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PassLevel> b("act_sub_summer_adventure_reward");
    // Both reward lists sit on the same level row, so one lookup by sub_id and lev serves
    // com_reward and adv_reward alike.
    b.field<CellForm::integer>("sub_id", &PassLevel::sub_id)
        .field<CellForm::integer>("lev", &PassLevel::lev)
        .field<CellForm::integer>("exp", &PassLevel::exp)
        .field<CellForm::item_list>("com_reward", &PassLevel::com_reward)
        .field<CellForm::item_list>("adv_reward", &PassLevel::adv_reward)
        .line(&PassLevel::line);
    return b;
  }();
  return kBinding;
}

// rewards is a plain integer here, while target_task_binding reads a column of the same name as an
// item list. Code that pays out one kind of row cannot be reused for the other.
const common::TableBinding<PassTask>& pass_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PassTask> b("act_sub_summer_adventure_task");
    b.field<CellForm::integer>("sub_id", &PassTask::sub_id)
        .field<CellForm::integer>("id", &PassTask::id)
        .field<CellForm::integer>("label", &PassTask::label)
        .field<CellForm::text>("label_text", &PassTask::label_text)
        .field<CellForm::integer>("day", &PassTask::day)
        .field<CellForm::integer>("type", &PassTask::type)
        .field<CellForm::text>("title", &PassTask::title)
        .field<CellForm::progress_text>("desc", &PassTask::desc)
        .field<CellForm::integer>("num", &PassTask::num)
        .field<CellForm::integer>("rewards", &PassTask::rewards)
        .field<CellForm::window_id>("jump", &PassTask::jump)
        .line(&PassTask::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<TargetTask>& target_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TargetTask> b("act_sub_target_task");
    // desc is bound as plain text, unlike the pass, comeback, tree and cooking tasks, which use
    // progress_text for theirs. Changing the form here also means changing how the field is used.
    b.field<CellForm::integer>("id", &TargetTask::id)
        .field<CellForm::integer>("type", &TargetTask::type)
        .field<CellForm::integer>("day", &TargetTask::day)
        .field<CellForm::integer>("label", &TargetTask::label)
        .field<CellForm::text>("label_text", &TargetTask::label_text)
        .field<CellForm::text>("desc", &TargetTask::desc)
        .field<CellForm::integer>("num", &TargetTask::num)
        .field<CellForm::item_list>("rewards", &TargetTask::rewards)
        .field<CellForm::window_id>("jump", &TargetTask::jump)
        .line(&TargetTask::line);
    return b;
  }();
  return kBinding;
}

// There is no id column: num is the only number read for a chest, so it is what code has to find a
// chest by.
const common::TableBinding<TargetChest>& target_schedule_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TargetChest> b("act_sub_target_schedule");
    b.field<CellForm::integer>("num", &TargetChest::num)
        .field<CellForm::item_list>("rewards", &TargetChest::rewards)
        .line(&TargetChest::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<TargetPack>& target_shop_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TargetPack> b("act_sub_target_shop");
    // Every column but name is an integer, base and num included, so this table has no item-list
    // cell. The binding compares no columns: a price above price_origin would load like any other.
    b.field<CellForm::integer>("id", &TargetPack::id)
        .field<CellForm::integer>("base", &TargetPack::base)
        .field<CellForm::text>("name", &TargetPack::name)
        .field<CellForm::integer>("num", &TargetPack::num)
        .field<CellForm::integer>("index", &TargetPack::index)
        .field<CellForm::integer>("vip", &TargetPack::vip)
        .field<CellForm::integer>("price_origin", &TargetPack::price_origin)
        .field<CellForm::integer>("price", &TargetPack::price)
        .field<CellForm::integer>("rule", &TargetPack::rule)
        .field<CellForm::integer>("limit", &TargetPack::limit)
        .line(&TargetPack::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<SignDay>& sign_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SignDay> b("act_sub_sign");
    // Month and day are separate columns and no id is read, so a lookup needs both: day 3 alone
    // does not tell one month's row from another's.
    b.field<CellForm::integer>("month", &SignDay::month)
        .field<CellForm::integer>("day", &SignDay::day)
        .field<CellForm::item_list>("reward", &SignDay::reward)
        .field<CellForm::integer>("vip_lev", &SignDay::vip_lev)
        .line(&SignDay::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ComebackGift>& comeback_gift_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ComebackGift> b("comeback_comeback_gift");
    // reward and show_reward are independent lists, and nothing in the binding compares them. A
    // change to one has to be made in the other by hand where they should agree.
    b.field<CellForm::integer>("id", &ComebackGift::id)
        .field<CellForm::item_list>("reward", &ComebackGift::reward)
        .field<CellForm::item_list>("show_reward", &ComebackGift::show_reward)
        .line(&ComebackGift::line);
    return b;
  }();
  return kBinding;
}

// desc is plain text here, whereas comeback_task_binding reads its desc as progress_text; the two
// row types look alike but their texts are not handled the same way.
const common::TableBinding<ComebackSign>& comeback_sign_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ComebackSign> b("comeback_comeback_sign");
    b.field<CellForm::integer>("id", &ComebackSign::id)
        .field<CellForm::text>("desc", &ComebackSign::desc)
        .field<CellForm::item_list>("reward", &ComebackSign::reward)
        .line(&ComebackSign::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ComebackTask>& comeback_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ComebackTask> b("comeback_comeback_task");
    // No num or count column is bound, unlike the pass and target tasks. Apart from id and
    // task_type, the row's figures can come only from desc and reward.
    b.field<CellForm::integer>("id", &ComebackTask::id)
        .field<CellForm::progress_text>("desc", &ComebackTask::desc)
        .field<CellForm::item_list>("reward", &ComebackTask::reward)
        .field<CellForm::integer>("task_type", &ComebackTask::task_type)
        .line(&ComebackTask::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ComebackVipGift>& comeback_vip_gift_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ComebackVipGift> b("comeback_comeback_vip_gift");
    // vip_lev is read as it stands: repeated or unordered levels are not noticed by the binding,
    // so code that walks the rows by level should not take their order from here.
    b.field<CellForm::integer>("id", &ComebackVipGift::id)
        .field<CellForm::text>("desc", &ComebackVipGift::desc)
        .field<CellForm::integer>("vip_lev", &ComebackVipGift::vip_lev)
        .field<CellForm::item_list>("reward", &ComebackVipGift::reward)
        .line(&ComebackVipGift::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ComebackPersuade>& comeback_persuade_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ComebackPersuade> b("comeback_comeback_persuade");
    // num_need belongs to its own row and is not added to the rows before it; the binding does no
    // summing.
    b.field<CellForm::integer>("id", &ComebackPersuade::id)
        .field<CellForm::text>("desc", &ComebackPersuade::desc)
        .field<CellForm::item_list>("reward", &ComebackPersuade::reward)
        .field<CellForm::integer>("num_need", &ComebackPersuade::num_need)
        .line(&ComebackPersuade::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PhoenixTask>& phoenix_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PhoenixTask> b("festival_act_phoenix_token_task");
    // finish_conds is bound as a number_string, not as an integer like num in the pass tasks, so
    // the form and the type of the member have to change together. function_id uses the window_id
    // form that other task tables use for jump.
    b.field<CellForm::integer>("id", &PhoenixTask::id)
        .field<CellForm::progress_text>("cond_desc", &PhoenixTask::cond_desc)
        .field<CellForm::text>("task_name", &PhoenixTask::task_name)
        .field<CellForm::number_string>("finish_conds", &PhoenixTask::finish_conds)
        .field<CellForm::item_list>("reward", &PhoenixTask::reward)
        .field<CellForm::window_id>("function_id", &PhoenixTask::function_id)
        .field<CellForm::integer>("activity_days", &PhoenixTask::activity_days)
        .line(&PhoenixTask::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<SetwordTask>& setword_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SetwordTask> b("festival_act_setword_task");
    // Shares cond_desc, task_name, finish_conds, reward and function_id with the phoenix tasks,
    // but adds task_type and task_title and has no activity_days. The row types are separate, so a
    // change to a shared column must be made in both bindings.
    b.field<CellForm::integer>("id", &SetwordTask::id)
        .field<CellForm::progress_text>("cond_desc", &SetwordTask::cond_desc)
        .field<CellForm::text>("task_name", &SetwordTask::task_name)
        .field<CellForm::integer>("task_type", &SetwordTask::task_type)
        .field<CellForm::text>("task_title", &SetwordTask::task_title)
        .field<CellForm::number_string>("finish_conds", &SetwordTask::finish_conds)
        .field<CellForm::item_list>("reward", &SetwordTask::reward)
        .field<CellForm::window_id>("function_id", &SetwordTask::function_id)
        .line(&SetwordTask::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<TreeTask>& tree_task_binding() {
  static const auto kBinding = [] {
    common::TableBinding<TreeTask> b("festival_act_tree_task");
    // num is the one column here with a reader passed in by hand, since none of the ready cell
    // forms used in this code takes two shapes. A cell of "40" sets points to 40, and a cell
    // starting with "{" fills items instead. Code that uses the field must look at which of the
    // two was filled.
    b.field<CellForm::integer>("id", &TreeTask::id)
        .field<CellForm::integer>("type", &TreeTask::type)
        .field<CellForm::progress_text>("desc", &TreeTask::desc)
        .field<CellForm::integer>("time", &TreeTask::time)
        .field("num", "points or items", &read_points_or_items, &TreeTask::num)
        .field<CellForm::window_id>("jump", &TreeTask::jump)
        .line(&TreeTask::line);
    return b;
  }();
  return kBinding;
}

namespace {

// Both cooking task tables have the same columns and differ only in name, so they are described
// once. A column added or renamed here applies to both tables. The result is returned by value,
// which gives each accessor below a static of its own.
common::TableBinding<CookingTask> cooking_task_binding(const char* table) {
  common::TableBinding<CookingTask> b(table);
  b.field<CellForm::integer>("id", &CookingTask::id)
      .field<CellForm::integer>("group_id", &CookingTask::group_id)
      .field<CellForm::text>("name", &CookingTask::name)
      .field<CellForm::progress_text>("desc", &CookingTask::desc)
      .field<CellForm::integer>("type", &CookingTask::type)
      .field<CellForm::integer>("point", &CookingTask::point)
      .field<CellForm::item_list>("reward", &CookingTask::reward)
      .field<CellForm::integer>("count", &CookingTask::count)
      .line(&CookingTask::line);
  return b;
}

}  // namespace

// Yields the same row type as cooking_progress_binding, so one routine can handle either list. The
// rows do not say which table they came from; after loading, only the vector they sit in tells
// them apart.
const common::TableBinding<CookingTask>& cooking_daily_binding() {
  static const auto kBinding = cooking_task_binding("festival_act_cooking_daily");
  return kBinding;
}

const common::TableBinding<CookingTask>& cooking_progress_binding() {
  static const auto kBinding = cooking_task_binding("festival_act_cooking_progress");
  return kBinding;
}

const common::TableBinding<CookingLadderRow>& cooking_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CookingLadderRow> b("festival_act_cooking_reward");
    // Like the target chests, a ladder row has no id and is known by num. Rows are not sorted or
    // checked for repeats at this step.
    b.field<CellForm::integer>("num", &CookingLadderRow::num)
        .field<CellForm::item_list>("reward", &CookingLadderRow::reward)
        .line(&CookingLadderRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CookingRankRow>& cooking_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CookingRankRow> b("festival_act_cooking_rank");
    // Gaps, repeats and order among the ranks are not looked at here; the binding only turns cells
    // into fields.
    b.field<CellForm::integer>("rank", &CookingRankRow::rank)
        .field<CellForm::item_list>("reward", &CookingRankRow::reward)
        .field<CellForm::integer>("limit", &CookingRankRow::limit)
        .line(&CookingRankRow::line);
    return b;
  }();
  return kBinding;
}

namespace {

// Reduces a typed load to a plain Status, so that tables with different row types can stand in one
// list in OperateTasksCfg::load. On an error out is left untouched.
template <class R>
Status load_into(common::DataManager& data, const common::TableBinding<R>& binding, std::vector<R>& out) {
  auto rows = binding.load(data);
  if (!rows.ok()) return rows.error();
  // Replaces whatever out held, and moves the rows so that their strings and item lists are not
  // copied.
  out = std::move(rows).value();
  return {};
}

}  // namespace

Result<OperateTasksCfg> OperateTasksCfg::load(common::DataManager& data) {
  OperateTasksCfg c;
  // The braced list is built in full, left to right, before the loop body first runs. Every table
  // is therefore read even when an early one fails, and each vector is already filled by the time
  // its status is looked at. A new table needs a line here as well as a binding and a vector.
  for (Status st : {load_into(data, pass_misc_binding(), c.pass_params),
                    load_into(data, pass_reward_binding(), c.pass_levels),
                    load_into(data, pass_task_binding(), c.pass_tasks),
                    load_into(data, target_task_binding(), c.targets),
                    load_into(data, target_schedule_binding(), c.chests),
                    load_into(data, target_shop_binding(), c.packs),
                    load_into(data, sign_binding(), c.sign_days),
                    load_into(data, comeback_gift_binding(), c.comeback_gifts),
                    load_into(data, comeback_sign_binding(), c.comeback_signs),
                    load_into(data, comeback_task_binding(), c.comeback_tasks),
                    load_into(data, comeback_vip_gift_binding(), c.comeback_vip_gifts),
                    load_into(data, comeback_persuade_binding(), c.comeback_persuade),
                    load_into(data, phoenix_task_binding(), c.phoenix_tasks),
                    load_into(data, setword_task_binding(), c.setword_tasks),
                    load_into(data, tree_task_binding(), c.tree_tasks),
                    load_into(data, cooking_daily_binding(), c.cooking_daily),
                    load_into(data, cooking_progress_binding(), c.cooking_progress),
                    load_into(data, cooking_reward_binding(), c.cooking_ladder),
                    load_into(data, cooking_rank_binding(), c.cooking_rank)}) {
    // The first failure in list order is the one reported; if the third and the seventh table both
    // fail, the caller hears of the third. The half-filled c is dropped, so a caller gets either
    // all the tables or an error.
    if (!st.ok()) return st.error();
  }
  return c;
}

}  // namespace court::modules::operate_tasks
