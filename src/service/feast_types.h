// Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

}  // namespace court::service
