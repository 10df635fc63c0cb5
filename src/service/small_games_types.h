// The other festival games: cattle, gold conversion, Christmas gifts, charms, collections, drinks, eyesight and the lovers' fund: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

}  // namespace court::service
