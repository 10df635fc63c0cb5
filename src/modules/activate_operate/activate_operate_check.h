// The data checks of the timed-operations frame's tables, each adding its faults at
// their cells (court check runs them over the shipped data; tests over fixtures).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/data_check.h"
#include "common/feature_registry.h"
#include "modules/activate_operate/activate_operate_cfg.h"

namespace court::modules::activate_operate {

// (type, name) and name once; value_term in its key's notation (empty for a plain
// one); value_int 0 where structured, the id count for lucky_rank.
void check_params(const common::ConfigTable& table, const std::vector<OperateParam>& params,
                  common::CheckReport& report);
// Thresholds positive and rising.
void check_chest_bonus(const common::ConfigTable& table, const std::vector<ChestBonusRow>& rows,
                       common::CheckReport& report);
// Ranks 1, 2, 3 ...; limits never rising.
void check_charge_rank(const common::ConfigTable& table, const std::vector<ChargeRankRow>& rows,
                       common::CheckReport& report);
void check_group_buy(const common::ConfigTable& table, const std::vector<GroupBuyRow>& rows,
                     common::CheckReport& report);
// Bounds rising, up to 99999.
void check_count_ranges(const common::ConfigTable& table, const std::vector<CountRangeRow>& rows,
                        common::CheckReport& report);
// Words well formed and once; views known.
void check_tabs(const common::ConfigTable& table, const std::vector<OperateTab>& tabs,
                const std::function<bool(const std::string&)>& view_known, common::CheckReport& report);

void check_operate_tables(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::activate_operate
