// The small festival games' tables read once, and the refusals' names.
#include "modules/festival_games/small_games_cfg.h"

#include "common/data_manager.h"

namespace court::modules::festival_games {

// Fills one SmallGamesCfg from the games' tables and turns refusals into their text names. Loading
// runs each table through its binding into its own list and returns the earliest failure, so a
// caller gets either the full set or an error. The fund's constants go through a local list first,
// because the result holds a single row and not a vector.
std::string_view refusal_name(SmallRefusal refusal) {
  switch (refusal) {
    case SmallRefusal::unknown_id: return "unknown_id";
    case SmallRefusal::already_claimed: return "already_claimed";
    case SmallRefusal::short_of_goods: return "short_of_goods";
    case SmallRefusal::not_reached: return "not_reached";
    case SmallRefusal::at_cap: return "at_cap";
    case SmallRefusal::not_owned: return "not_owned";
    case SmallRefusal::bad_request: return "bad_request";
    case SmallRefusal::bad_token: return "bad_token";
  }
  // Reached only by a value outside the enumerators; with no default label above, a compiler that
  // checks switches can point out a case left out.
  return "unknown_id";
}

namespace {

// `out` changes only when the load worked; on failure it keeps what it had and the error goes
// back.
template <class R>
Status load_into(common::DataManager& data, const common::TableBinding<R>& binding, std::vector<R>& out) {
  auto rows = binding.load(data);
  if (!rows.ok()) return rows.error();
  out = std::move(*rows);
  return {};
}

}  // namespace

Result<SmallGamesCfg> SmallGamesCfg::load(common::DataManager& data) {
  SmallGamesCfg c;
  std::vector<CoupleMisc> misc;
  // The braced list is built before the loop body first runs, so the tables are all loaded, left
  // to right, even when an early one fails.
  for (Status st : {load_into(data, cattle_treasure_binding(), c.cattle), load_into(data, change_gold_binding(), c.change_gold),
                    load_into(data, charm_binding(), c.charms), load_into(data, christmas_gifts_binding(), c.christmas),
                    load_into(data, collect_binding(), c.collect), load_into(data, collect_reward_binding(), c.collect_reward),
                    load_into(data, coupon_binding(), c.coupons), load_into(data, drink_binding(), c.drinks),
                    load_into(data, drink_make_binding(), c.drink_make),
                    load_into(data, drink_reward_binding(), c.drink_reward), load_into(data, eyesight_binding(), c.eyesight),
                    load_into(data, couple_misc_binding(), misc), load_into(data, couple_progress_binding(), c.fund_targets),
                    load_into(data, couple_shop_binding(), c.fund_shop)}) {
    if (!st.ok()) return st.error();
  }
  if (misc.size() != 1) {
    // The error points at the table's path when the data manager has the table, else at its bare
    // name.
    auto table = data.get(couple_misc_binding().schema().table);
    return Error("the lovers' fund's constants are one row, not " + std::to_string(misc.size()),
                 SourcePos{table.ok() ? (*table)->path() : couple_misc_binding().schema().table, 1, 1});
  }
  c.couple_misc = misc.front();
  return c;
}

}  // namespace court::modules::festival_games
