// FeastHelper: the rows of the client's own feast tables that an answer or a notice
// names (a kind, a visit and its line, a question and its answers, a game's banter),
// so a view shows what the service decided without deciding anything itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/data_manager.h"
#include "modules/feast/feast_cfg.h"

namespace court::modules::feast {

class FeastHelper {
 public:
  // Reads the tables once, on the first look-up; a table that does not read leaves
  // every look-up empty.
  explicit FeastHelper(common::DataManager& data) : data_(data) {}

  const FeastKind* kind(int32_t id);
  const FeastVisit* visit(int32_t id);
  const FeastQuestion* question(int32_t id);
  const FeastWord* word(int32_t id);

 private:
  const FeastTables* tables();
  common::DataManager& data_;
  std::optional<FeastTables> tables_;
  bool tried_ = false;
};

}  // namespace court::modules::feast
