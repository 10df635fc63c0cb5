// The data checks of the store catalogue (the cell forms are the binding's).
#include "modules/charge/charge_check.h"

#include <set>
#include <string>
#include <utility>

#include "common/checked_rows.h"
#include "modules/charge/charge_cfg.h"
#include "modules/charge/charge_rules.h"

namespace court::modules::charge {

// Compares the cells of each store row with one another and with earlier rows, and reports each
// disagreement against its row and column. A fault does not end the walk, so one row can give
// several. The rules for every currency come first; the price rules follow the `continue` that
// passes over rows not in kYuan.
void check_charge(common::CheckContext& ctx, common::CheckReport& report) {
  auto products = common::checked_rows(ctx, charge_product_binding());
  if (!products) return;
  std::set<std::pair<std::string, std::string>> ids;
  for (size_t i = 0; i < products.rows.size(); ++i) {
    const ChargeProduct& p = products.rows[i];
    report.count("store products");
    // The pair is the key, so two teams may share an id; within a team the fault falls on the
    // repeat, not on the first row.
    if (!ids.emplace(p.charge_team, p.id).second) {
      products.fault(report, i, "id", "'" + p.id + "' is sold twice by team " + p.charge_team);
    }
    if (p.quadruple_charge != 0 && p.quadruple_charge != 1) {
      products.fault(report, i, "quadruple_charge", std::to_string(p.quadruple_charge) + " but the flag is 0 or 1");
    }
    auto key = parse_tier_key(p.first_charge);
    const char kind = p.funcId == 0 ? 'g' : 'c';
    if (key.ok() && key->kind != kind) {
      products.fault(report, i, "first_charge",
                     p.first_charge + (kind == 'g' ? " but a gold pack's key begins with g" : " but only a gold pack's key begins with g"));
    }
    if (p.cur != kYuan) continue;
    const Decimal price = price_value(p.price);
    // "g6" at price "6" passes; a price of "0.99" is no integer, so no key can carry it.
    if (key.ok() && (!price.is_integer() || Decimal(key->number) != price)) {
      products.fault(report, i, "first_charge", p.first_charge + " but an RMB row's key carries its price " + p.price);
    }
    // Price "6" needs an `item_num` of 60.
    if (Decimal(p.item_num) != price * Decimal(kGoldPerYuan)) {
      products.fault(report, i, "item_num",
                     std::to_string(p.item_num) + " but an RMB price of " + p.price + " buys ten times it in gold");
    }
  }
}

}  // namespace court::modules::charge
