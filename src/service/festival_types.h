// The festival fashion dungeon, the fashion shops and the fashion-making activity: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

}  // namespace court::service
