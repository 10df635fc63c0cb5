// The outfit a new role wears, for the client (role creation's figure) and the local
// service (a new role's worn items, and the roles of files made before worn items
// were kept).
#pragma once

#include <utility>
#include <vector>

namespace court::modules::fashion {

// The starting outfit of a sex as a part type list {partType, fashionId}, ascending:
// female the suit 10001-10005, base skin 120004 and the makeup 100001, 100502, 100503,
// 100505 (the makeup box's first level); male the twins (every id plus 10). Any sex
// other than 1 reads as female.
std::vector<std::pair<int, int>> starting_outfit(int sex);

}  // namespace court::modules::fashion
