// What the festival fashion shops feature declares: the discount cards and the three
// shops' tables, their checks and the discount shop's screens (placeholders: no
// layout is given).
#include "modules/festival_shop/feature.h"

#include "modules/festival_shop/shop_cfg.h"
#include "modules/festival_shop/festival_shop_manager.h"
#include "modules/festival_shop/shop_check.h"

namespace court::modules::festival_shop {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("festival_shop")
      .table(card_binding())
      .table(card_time_binding())
      .table(card_price_binding())
      .table(chose_binding())
      .table(sell_binding())
      .view("ActivateOperateFashionDiscountView")
      .view("ActivateOperateFashionDiscountInfoView")
      .view("ActivateOperateFashionDiscountItemUseView")
      .view("ActivateOperateFashionDiscountShowView")
      .check("festival fashion shops", check_shops);
  register_festival_shop_client(registry);
}

}  // namespace court::modules::festival_shop
