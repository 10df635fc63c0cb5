// The forge tables as the client reads them: once, on first use.
#include "modules/forge/forge_data.h"

#include "common/data_manager.h"

namespace court::modules::forge {

Result<const ForgeTables*> ForgeData::tables() {
  if (!tables_) tables_.emplace(load_forge_tables(*data_));
  if (!tables_->ok()) return tables_->error();
  return &tables_->value();
}

}  // namespace court::modules::forge
