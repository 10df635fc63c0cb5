// ActivateOperateManager: the client's side of the timed operations. It sends the
// requests with the player's login and keeps what the service reports in
// ActivateOperateData: the runs, the frame's tabs (in act_sub_tab order) and the one
// it shows, the lucky cat, the lucky days (their jump through the window router).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "common/lucky_day.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "modules/activate_operate/activate_operate_rules.h"
#include "service/game_service.h"

namespace court::modules::activate_operate {

// A lucky day as the frame shows it.
struct LuckyDayEntry {
  int32_t id = 0;
  std::string title;
  std::string desc;
  std::string jump;        // the window id its go opens
  int min_lev = 0;
  bool below_level = false;  // the role is below min_lev: marked, the bonus does not hold
  int64_t end = 0;
};

// What the frame shows, as the tests drive it.
struct ActivateOperateData {
  std::vector<service::OperateRun> runs;
  std::vector<OperateTab> tabs;         // the running types' tabs, in act_sub_tab order
  std::optional<int32_t> shown;         // the tab open now
  std::string message;                  // words shown when the asked tab does not run
  std::optional<service::CatDrawReply> cat;  // the last draw
  std::vector<LuckyDayEntry> lucky_days;
};

class ActivateOperateManager {
 public:
  explicit ActivateOperateManager(common::FeatureContext& context);

  const ActivateOperateData& data() const { return data_; }
  // The tables (read on first use; null when they do not read).
  const ActivateOperateCfg* cfg();

  // Each request carries the login; without a role in a zone it is an error and
  // nothing is sent. The answer updates the data, then reaches `done`.
  Status refresh_runs(service::Callback<service::OperateRuns> done);
  Status cat_draw(service::Callback<service::CatDrawReply> done);
  Status fixed_gold_claim(int32_t sub_id, service::Callback<service::OperateGrant> done);
  Status chest_bonus_claim(int32_t sub_id, int64_t value, service::Callback<service::OperateGrant> done);
  Status tier_claim(int32_t sub_id, int64_t k, service::Callback<service::OperateGrant> done);
  Status ranking(int32_t sub_id, service::Callback<service::RankingReply> done);
  Status group_buy(int32_t sub_id, int32_t goods, service::Callback<service::GroupBuyReply> done);
  Status refresh_lucky_days(service::Callback<service::LuckyDaysReply> done);

  // Opens the frame's tab named by a window id's argument (a type or a word; empty:
  // the first running tab), from the runs last reported.
  TabChoice open_tab(const std::string& arg);
  // The lucky days' entries from a report, for a role of `level`.
  void apply_lucky_days(const service::LuckyDaysReply& reply, int level);
  // Opens a lucky day's feature through the window router; an error when the id is
  // not shown or there is no router.
  Status go_lucky_day(int32_t id);

 private:
  common::FeatureContext& context_;
  ActivateOperateData data_;
  std::optional<ActivateOperateCfg> cfg_;
  std::optional<common::LuckyDays> lucky_;
  bool tried_ = false;
};

// The player's session when it holds a role in a zone and there is a service to ask.
Result<common::PlayerSession> operate_session(common::FeatureContext& context);

// The verbs of the run step `ask`: runs, cat_draw, fixed_gold SUB_ID, chest_bonus
// SUB_ID VALUE, tier SUB_ID K, ranking SUB_ID, group_buy SUB_ID GOODS, lucky_days.
void register_operate_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::activate_operate
