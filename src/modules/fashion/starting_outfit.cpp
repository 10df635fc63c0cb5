// The starting outfit.
#include "modules/fashion/starting_outfit.h"

#include "common/figure_composition.h"

namespace court::modules::fashion {

std::vector<std::pair<int, int>> starting_outfit(int sex) {
  static constexpr std::pair<int, int> kFemale[] = {
      {1, 10001}, {2, 10002},   {3, 10003},   {4, 10004},   {5, 10005},
      {9, 120004}, {10, 100001}, {11, 100502}, {12, 100503}, {13, 100505},
  };
  // A male item is its female twin plus 10.
  const int add = sex == common::kSexMale ? 10 : 0;
  std::vector<std::pair<int, int>> out;
  out.reserve(std::size(kFemale));
  for (auto [type, id] : kFemale) out.emplace_back(type, id + add);
  return out;
}

}  // namespace court::modules::fashion
