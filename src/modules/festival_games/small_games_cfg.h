// The small festival games' tables read once, with the rules of each game: the one
// header the service and the client include for them.
#pragma once

#include "base/result.h"
#include "modules/festival_games/cattle_treasure.h"
#include "modules/festival_games/charms.h"
#include "modules/festival_games/christmas_gifts.h"
#include "modules/festival_games/collection.h"
#include "modules/festival_games/convert_gold.h"
#include "modules/festival_games/coupons.h"
#include "modules/festival_games/drinks.h"
#include "modules/festival_games/eyesight.h"
#include "modules/festival_games/lovers_fund.h"

namespace court::common {
class DataManager;
}

namespace court::modules::festival_games {

struct SmallGamesCfg {
  std::vector<CattleRow> cattle;
  std::vector<ChangeGoldRow> change_gold;
  std::vector<CharmRow> charms;
  std::vector<ChristmasRow> christmas;
  std::vector<CollectRow> collect;
  std::vector<CollectRewardRow> collect_reward;
  std::vector<CouponRow> coupons;
  std::vector<DrinkRow> drinks;
  std::vector<DrinkMakeRow> drink_make;
  std::vector<DrinkRewardRow> drink_reward;
  std::vector<EyesightRow> eyesight;
  CoupleMisc couple_misc;  // the table's one row
  std::vector<FundTarget> fund_targets;
  std::vector<FundGoods> fund_shop;

  // Every table through its binding; the first that fails is the error (the fund's
  // constants must be one row).
  static Result<SmallGamesCfg> load(common::DataManager& data);
};

}  // namespace court::modules::festival_games
