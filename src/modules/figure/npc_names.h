// NPC display names from `npc_name`, behind common::NpcNames.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/npc_names.h"
#include "common/table_binding.h"

namespace court::modules::figure {

struct NpcName {
  int32_t npc_id = 0;
  std::string name;
  int line = 0;
};

const common::TableBinding<NpcName>& npc_name_binding();

// The name plate holds about 11 characters.
inline constexpr size_t kNpcNameMaxChars = 11;

class NpcNameTable final : public common::NpcNames {
 public:
  static Result<NpcNameTable> load(common::DataManager& data);
  std::optional<std::string> npc_name(int32_t npc_id) const override;

 private:
  std::map<int32_t, std::string> names_;
};

}  // namespace court::modules::figure
