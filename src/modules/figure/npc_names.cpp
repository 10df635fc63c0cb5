// The NPC name table.
#include "modules/figure/npc_names.h"

namespace court::modules::figure {

// Loads NPC names through a table binding into a map by id, then answers lookups from that map. A
// failed load passes its error on and yields no table.
const common::TableBinding<NpcName>& npc_name_binding() {
  static const auto kBinding = [] {
    common::TableBinding<NpcName> b("npc_name");
    b.field<common::CellForm::integer>("npc_id", &NpcName::npc_id)
        .field<common::CellForm::text>("name", &NpcName::name)
        .line(&NpcName::line);
    return b;
  }();
  return kBinding;
}

Result<NpcNameTable> NpcNameTable::load(common::DataManager& data) {
  auto rows = npc_name_binding().load(data);
  if (!rows.ok()) return rows.error();
  NpcNameTable t;
  // Assignment lets the last row win if an id occurs twice.
  for (NpcName& r : *rows) t.names_[r.npc_id] = std::move(r.name);
  return t;
}

// An unknown id gives no value, which differs from a stored empty name.
std::optional<std::string> NpcNameTable::npc_name(int32_t npc_id) const {
  auto it = names_.find(npc_id);
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

}  // namespace court::modules::figure
