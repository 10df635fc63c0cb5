// ChargeCfg: the store product catalogue (charge_product) and the purchase feature's
// second table (charge_multi_charge, which holds no rows), as typed records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::modules::charge {

// One product of one store team.
struct ChargeProduct {
  std::string charge_team;
  std::string cur;
  std::string id;             // the store product id the store sells it under
  std::string first_charge;   // first-purchase tier key
  int32_t quadruple_charge = 0;
  int32_t idx = 0;            // display order, ascending
  int32_t funcId = 0;         // 0 a gold pack, 8 a gift pack
  std::string price;          // as written ("6", "0.99")
  int32_t item_id = 0;
  int32_t item_num = 0;
  std::string name;
  std::string icon;           // the picture's number, as written
  std::string desc;
  int32_t platform_id = 0;
  int line = 0;
};

// charge_multi_charge has no fields: a record holds only where it came from.
struct MultiCharge {
  int line = 0;
};

const common::TableBinding<ChargeProduct>& charge_product_binding();
const common::TableBinding<MultiCharge>& charge_multi_charge_binding();

class ChargeCfg {
 public:
  explicit ChargeCfg(std::vector<ChargeProduct> rows, size_t multi_charge_rows = 0);
  static Result<ChargeCfg> load(common::DataManager& data);

  // The team's products in `idx` order, ascending (equal keys in table order); none
  // for a team without rows.
  std::vector<const ChargeProduct*> products(std::string_view team) const;
  // The product with that store product id within the team, or null (another team's
  // product of that id is not it).
  const ChargeProduct* product(std::string_view team, std::string_view id) const;
  const std::vector<ChargeProduct>& rows() const { return rows_; }
  size_t multi_charge_rows() const { return multi_charge_rows_; }

 private:
  std::vector<ChargeProduct> rows_;
  size_t multi_charge_rows_ = 0;
};

}  // namespace court::modules::charge
