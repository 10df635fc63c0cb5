// The festival activity points, cake making, card flip and climb: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

}  // namespace court::service
