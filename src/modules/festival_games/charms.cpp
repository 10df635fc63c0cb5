// The door-god charms' binding and their use.
#include "modules/festival_games/charms.h"

namespace court::modules::festival_games {

using common::CellForm;

// Binds the charm table to its rows and decides what one use of a charm does. charm_use finds the
// row by id, compares the holdings it is given with the price, and returns either a refusal or the
// spend, the effect and the outcome. The holdings are plain numbers here, so nothing is deducted
// by these functions.
const common::TableBinding<CharmRow>& charm_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CharmRow> b("festival_act_charm");
    b.field<CellForm::integer>("charm_id", &CharmRow::charm_id)
        .field<CellForm::text>("name", &CharmRow::name)
        .field<CellForm::text>("use_effects", &CharmRow::use_effects)
        .field<CellForm::integer>("rand", &CharmRow::rand)
        .field<CellForm::integer>("gold_cost", &CharmRow::gold_cost)
        .field<CellForm::integer>("select_type", &CharmRow::select_type)
        .line(&CharmRow::line);
    return b;
  }();
  return kBinding;
}

const CharmRow* charm_of(const std::vector<CharmRow>& rows, int32_t charm_id) {
  for (const CharmRow& r : rows) {
    if (r.charm_id == charm_id) return &r;
  }
  return nullptr;
}

Goods charm_price(const CharmRow& charm) {
  Goods out{{charm.charm_id, 1}};
  if (charm.gold_cost > 0) out.push_back({kGoldItem, charm.gold_cost});
  return out;
}

CharmUse charm_use(const std::vector<CharmRow>& rows, int32_t charm_id, int64_t charms_held, int64_t gold_held,
                   Random& random) {
  CharmUse out;
  const CharmRow* charm = charm_of(rows, charm_id);
  if (!charm) {
    out.refused = SmallRefusal::unknown_id;
    return out;
  }
  if (charms_held < 1 || gold_held < charm->gold_cost) {
    out.refused = SmallRefusal::short_of_goods;
    return out;
  }
  out.spend = charm_price(*charm);
  out.effect = charm->use_effects;
  // With rand 2500, draws 0 to 2499 succeed and 2500 to 9999 fail. The spend and effect are
  // already set, so a failed use costs the same as a successful one.
  out.success = static_cast<int64_t>(random.below(kChanceScale)) < charm->rand;
  return out;
}

}  // namespace court::modules::festival_games
