// The staff's hooks of the timed operations (runs, counters, group-buy buyers) and
// their `service` script forms: run TYPE SUB_ID FROM TO, count COUNTER N [SUB_ID],
// buyers SUB_ID GOODS N.
#include "localservice/local_game_service.h"
#include "localservice/operate_operator.h"
#include "localservice/operate_service.h"
#include "localservice/operate_store.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace ops = modules::activate_operate;

// Stores the run under its type and sub_id. The requests treat a run as holding from its start up
// to, but not including, its end: one from 1000 to 2000 holds at 1000 and is over at 2000. That is
// why an end equal to the start is refused, as such a run would never hold.
Status LocalGameService::operator_start_run(int type, int sub_id, int64_t from, int64_t to) {
  if (!store_ || !operate_) return store_error_ ? *store_error_ : Error("the timed-operation tables did not load");
  if (type <= 0 || sub_id <= 0) return Error("a run takes a type and a sub_id from 1");
  if (to <= from) return Error("a run ends after it starts");
  // A lucky day's sub_id is the id of a row in the wardrobe's table, so a run without that row
  // would have no bonus to give. For other types the sub_id is not looked up here.
  if (type == ops::kLuckyDays && !wardrobe_->lucky_days.find(sub_id)) {
    return Error("no lucky day " + std::to_string(sub_id));
  }
  if (auto st = OperateStore(*store_->db()).put_run({type, sub_id, from, to, {}}); !st.ok()) return st;
  // lucky_ is a copy chosen from the stored runs, so it has to be chosen again after each change
  // to them, or the wardrobe goes on reading the earlier choice.
  refresh_lucky_day();
  return Status::success();
}

// Needs only the store, not the loaded tables, as it looks no id up. The refresh comes after the
// store call, since it picks from the runs as they are stored by then.
Status LocalGameService::operator_end_lucky_days() {
  if (!store_) return store_error_ ? *store_error_ : Error("the store is closed");
  if (auto st = OperateStore(*store_->db()).end_runs_of_type(ops::kLuckyDays, scheduler_.clock().unix_seconds());
      !st.ok()) {
    return st;
  }
  refresh_lucky_day();
  return Status::success();
}

// The four names accepted here are the ones counter_of_race reads back for tiers and rankings; a
// name changed in one place has to change in the other.
Status LocalGameService::operator_set_counter(int64_t role_id, const std::string& counter, int64_t value, int sub_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("the store is closed");
  if (counter != "charm" && counter != "guild" && counter != "partner" && counter != "lucky") {
    return Error("no counter '" + counter + "' (charm, guild, partner, lucky)");
  }
  if (value < 0) return Error("a counter is 0 or more");
  RoleStore* rs = roles();
  // A missing role store is turned into a failed result, so the next line reports it like a failed
  // read. An empty optional means the read worked and no such role exists.
  auto role = rs ? rs->role_by_id(role_id) : Result<std::optional<service::RoleInfo>>(Error("the store is closed"));
  if (!role.ok()) return role.error();
  if (!*role) return Error("no role " + std::to_string(role_id));
  return OperateStore(*store_->db()).set_counter(role_id, sub_id, counter, value, scheduler_.clock().unix_seconds());
}

// do_group_buy prices the goods from the stored buyer count, so a new figure here changes what the
// next buyer pays.
Status LocalGameService::operator_set_buyers(int sub_id, int goods, int64_t others) {
  if (!store_ || !operate_) return store_error_ ? *store_error_ : Error("the timed-operation tables did not load");
  if (!operate_->cfg.goods(goods)) return Error("no group-buy goods " + std::to_string(goods));
  if (others < 0) return Error("a buyer count is 0 or more");
  return OperateStore(*store_->db()).set_buyers(sub_id, goods, others);
}

namespace {

// The INT32_MAX caps are what allow do_run to cast the first two words to int without losing
// digits. The two times stay 64-bit and get no such cap.
bool fits_run(const std::vector<std::string>& w) {
  return w.size() == 4 && whole_word(w, 0, INT32_MAX) && whole_word(w, 1, INT32_MAX) && whole_word(w, 2) &&
         whole_word(w, 3);
}

Result<std::string> do_run(LocalGameService& service, int64_t, const std::vector<std::string>& w) {
  if (auto st = service.operator_start_run(static_cast<int>(word_number(w, 0)), static_cast<int>(word_number(w, 1)),
                                           word_number(w, 2), word_number(w, 3));
      !st.ok()) {
    return st.error();
  }
  return w[0] + " " + w[1] + " " + w[2] + " " + w[3];
}

bool fits_count(const std::vector<std::string>& w) {
  return (w.size() == 2 || w.size() == 3) && !w[0].empty() && whole_word(w, 1) &&
         (w.size() == 2 || whole_word(w, 2, INT32_MAX));
}

// The counter's name picks the hook: "charm 500 3" sets the role's charm to 500 under sub_id 3,
// while a task counter given 5 goes up by 5. A left-out SUB_ID is passed on as 0.
Result<std::string> do_count(LocalGameService& service, int64_t role_id, const std::vector<std::string>& w) {
  const int sub_id = w.size() == 3 ? static_cast<int>(word_number(w, 2)) : 0;
  // The races' counters are set; a task list's counter adds N (to every running run
  // counting it without a SUB_ID).
  const bool race = w[0] == "charm" || w[0] == "guild" || w[0] == "partner" || w[0] == "lucky";
  if (auto st = race ? service.operator_set_counter(role_id, w[0], word_number(w, 1), sub_id)
                     : service.operator_count_tasks(role_id, w[0], word_number(w, 1), sub_id);
      !st.ok()) {
    return st.error();
  }
  return w[0] + " " + w[1] + (w.size() == 3 ? " " + w[2] : "");
}

bool fits_buyers(const std::vector<std::string>& w) {
  return w.size() == 3 && whole_word(w, 0, INT32_MAX) && whole_word(w, 1, INT32_MAX) && whole_word(w, 2);
}

Result<std::string> do_buyers(LocalGameService& service, int64_t, const std::vector<std::string>& w) {
  if (auto st = service.operator_set_buyers(static_cast<int>(word_number(w, 0)), static_cast<int>(word_number(w, 1)),
                                            word_number(w, 2));
      !st.ok()) {
    return st.error();
  }
  return w[0] + " " + w[1] + " " + w[2];
}

}  // namespace

// Each form pairs a word check with the function that runs it. The do_ functions read words by
// position and cast them unchecked, so the matching fits_ check has to accept the words first.
std::vector<OperatorForm> operate_operator_forms() {
  return {
      {"run", "service run takes a type, a sub_id and the run's start and end (unix seconds)", fits_run, do_run},
      {"count",
       "service count takes a counter (charm, guild, partner, lucky, or a task counter of task_counts), a value and "
       "optionally a sub_id",
       fits_count, do_count},
      {"buyers", "service buyers takes a sub_id, a group-buy goods id and the count of other buyers", fits_buyers,
       do_buyers},
  };
}

}  // namespace court::localservice
