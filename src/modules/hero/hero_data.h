// HeroData: the client's read of the hero tables, made on first use and kept.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "modules/hero/hero_cfg.h"

namespace court::common {
class DataManager;
}

namespace court::modules::hero {

class HeroData {
 public:
  explicit HeroData(common::DataManager& data) : data_(&data) {}

  // The tables, or the error they read with (read once).
  Result<const HeroTables*> tables();
  // A hero's name, or empty for an id without a roster row (or tables that do not read).
  std::string name(int32_t hero_id);

 private:
  common::DataManager* data_;
  std::optional<Result<HeroTables>> tables_;
};

}  // namespace court::modules::hero
