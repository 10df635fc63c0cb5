// NPC display names by NPC id, for name plates (the story screen, the small NPC item).
// The figure feature reads them from its table; screens below the features ask here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace court::common {

class NpcNames {
 public:
  virtual ~NpcNames() = default;
  // The NPC's display name, or none when no name is known for the id.
  virtual std::optional<std::string> npc_name(int32_t npc_id) const = 0;
};

}  // namespace court::common
