// The cattle treasure's binding and its find.
#include "modules/festival_games/cattle_treasure.h"

namespace court::modules::festival_games {

using common::CellForm;

// Binds the cattle table's columns to CattleRow and decides what finding one of the cattle pays.
// cattle_find looks the row up, then checks the day's set, and gives either a refusal with no
// goods or the row's reward. It only reads `found_today`, so the caller must add the id after a
// paid find, or the next find pays again.
const common::TableBinding<CattleRow>& cattle_treasure_binding() {
  // Built on the first call and shared afterwards; the language makes this initialisation safe
  // across threads.
  static const auto kBinding = [] {
    common::TableBinding<CattleRow> b("festival_act_cattle_treasure");
    b.field<CellForm::integer>("monster_id", &CattleRow::monster_id)
        .field<CellForm::text>("effect", &CattleRow::effect)
        .field<CellForm::integer>("pos_x", &CattleRow::pos_x)
        .field<CellForm::integer>("pos_y", &CattleRow::pos_y)
        .field<CellForm::item_list>("reward", &CattleRow::reward)
        .line(&CattleRow::line);
    return b;
  }();
  return kBinding;
}

const CattleRow* cattle_of(const std::vector<CattleRow>& rows, int32_t monster_id) {
  for (const CattleRow& r : rows) {
    if (r.monster_id == monster_id) return &r;
  }
  return nullptr;
}

CattleFind cattle_find(const std::vector<CattleRow>& rows, int32_t monster_id, const std::set<int32_t>& found_today) {
  const CattleRow* cattle = cattle_of(rows, monster_id);
  if (!cattle) return {SmallRefusal::unknown_id, {}};
  if (found_today.count(monster_id)) return {SmallRefusal::already_claimed, {}};
  return {std::nullopt, cattle->reward};
}

}  // namespace court::modules::festival_games
