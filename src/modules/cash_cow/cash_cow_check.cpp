// The data checks of the money tree.
#include "modules/cash_cow/cash_cow_check.h"

#include <set>
#include <string>

#include "common/checked_rows.h"
#include "modules/cash_cow/cash_cow_cfg.h"

namespace court::modules::cash_cow {

// Checks the three tree tables against each other and reports each fault on its row. It goes no
// further unless all three tables came through, because the rules compare them in both directions.
// The shake and yield numbers are gathered into sets first, so each loop can look up the other
// table whatever the row order.
void check_cash_cow(common::CheckContext& ctx, common::CheckReport& report) {
  auto shakes = common::checked_rows(ctx, cash_cow_num_binding());
  auto exchanges = common::checked_rows(ctx, cash_cow_exchange_binding());
  auto yields = common::checked_rows(ctx, cash_cow_yield_binding());
  if (!shakes || !exchanges || !yields) return;
  std::set<int32_t> nums, yielded;
  for (const ShakePrice& s : shakes.rows) nums.insert(s.num);
  for (const ShakeYield& y : yields.rows) yielded.insert(y.num);
  for (size_t i = 0; i < shakes.rows.size(); ++i) {
    report.count("tree shakes");
    const ShakePrice& s = shakes.rows[i];
    // The number must match the position, which covers gaps, repeats and wrong order at once: in
    // rows 1, 2, 4 the third is faulted, as 3 was due.
    if (s.num != static_cast<int32_t>(i) + 1) {
      shakes.fault(report, i, "num", std::to_string(s.num) + " but the row is shake " + std::to_string(i + 1));
    }
    if (!yielded.count(s.num)) shakes.fault(report, i, "num", "shake " + std::to_string(s.num) + " has no yield in cash_cow_yield");
    if (s.cost.size() != 1) shakes.fault(report, i, "cost", "a shake's price is one group");
  }
  std::set<int32_t> ids;
  for (size_t i = 0; i < exchanges.rows.size(); ++i) {
    report.count("tree exchanges");
    const TreeExchange& e = exchanges.rows[i];
    // insert reports false in `second` when the id was already there, so the later row gets the
    // fault.
    if (!ids.insert(e.id).second) exchanges.fault(report, i, "id", std::to_string(e.id) + " is given twice");
    // The size is tested first, so an empty cost is reported without reading cost[0].
    if (e.cost.size() != 1 || e.cost[0].item_id != kTreeToken || e.cost[0].count <= 0) {
      exchanges.fault(report, i, "cost", "an exchange spends one group of the token " + std::to_string(kTreeToken));
    }
    if (e.reward.size() != 1) exchanges.fault(report, i, "reward", "an exchange gives one group");
  }
  std::set<int32_t> seen;
  for (size_t i = 0; i < yields.rows.size(); ++i) {
    const ShakeYield& y = yields.rows[i];
    if (!nums.count(y.num)) {
      yields.fault(report, i, "num", std::to_string(y.num) + " is no shake of cash_cow_num");
    } else if (!seen.insert(y.num).second) {
      yields.fault(report, i, "num", "shake " + std::to_string(y.num) + " yields twice");
    }
    if (y.reward.empty()) yields.fault(report, i, "reward", "a shake yields something");
  }
}

}  // namespace court::modules::cash_cow
