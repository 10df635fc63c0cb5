// Cake making's hand-in.
#include "modules/festival_games/cake.h"

#include <cstdint>
#include <string>
#include <utility>

namespace court::modules::festival_games {

const CakeOrder* find_cake_order(const std::vector<CakeOrder>& orders, int32_t id) {
  for (const CakeOrder& o : orders) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

Result<CakeHandIn> cake_hand_in(const CakeOrder& order, int64_t times) {
  if (times < 1 || times > kMostCakesAtOnce) {
    return Error("cakes handed in at once must be 1 to " + std::to_string(kMostCakesAtOnce));
  }
  // Counts stay within 32 bits: the checks hold counts of int32 and times is small,
  // but a count near the top would not, so it is refused rather than wrapped.
  auto times_list = [times](const std::vector<common::ItemCount>& list) -> Result<std::vector<common::ItemCount>> {
    std::vector<common::ItemCount> out;
    for (const common::ItemCount& g : list) {
      const int64_t c = int64_t{g.count} * times;
      if (c > INT32_MAX) return Error("item " + std::to_string(g.item_id) + " counts too many at once");
      out.push_back({g.item_id, static_cast<int32_t>(c)});
    }
    return out;
  };
  auto take = times_list(order.task_need);
  if (!take.ok()) return take.error();
  auto pay = times_list(order.task_reward);
  if (!pay.ok()) return pay.error();
  return CakeHandIn{std::move(take).value(), std::move(pay).value(), int64_t{order.label.grams} * times};
}

}  // namespace court::modules::festival_games
