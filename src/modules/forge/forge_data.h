// ForgeData: the client's read of the forge tables, made on first use and kept.
#pragma once

#include <optional>

#include "base/result.h"
#include "modules/forge/forge_cfg.h"

namespace court::common {
class DataManager;
}

namespace court::modules::forge {

class ForgeData {
 public:
  explicit ForgeData(common::DataManager& data) : data_(&data) {}

  // The tables, or the error they read with (read once).
  Result<const ForgeTables*> tables();

 private:
  common::DataManager* data_;
  std::optional<Result<ForgeTables>> tables_;
};

}  // namespace court::modules::forge
