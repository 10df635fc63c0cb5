// Lucky days (act_sub_lucky_day): the lookup every feature that reads a lucky day's
// bonus reaches: an id's texts and jump, the role level its bonus holds from, and
// whether a run the game service names holds at a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {

class DataManager;

struct LuckyDay {
  int32_t id = 0;
  std::string title;
  std::string desc;
  WindowId jump_info;
  int min_lev = 0;
  int line = 0;
};

const TableBinding<LuckyDay>& act_sub_lucky_day_binding();

// The run of a lucky day as the game service reports it: from `from` until `to`
// (unix seconds, the end excluded).
struct LuckyRun {
  int32_t id = 0;
  int64_t from = 0;
  int64_t to = 0;
};

class LuckyDays {
 public:
  LuckyDays() = default;
  explicit LuckyDays(std::vector<LuckyDay> rows) : rows_(std::move(rows)) {}
  static Result<LuckyDays> load(DataManager& data);

  // By id, or null.
  const LuckyDay* find(int32_t id) const;
  const std::vector<LuckyDay>& rows() const { return rows_; }

  // Whether lucky day `id`'s bonus holds for a role of `role_level` at `now` under
  // the run the service names: the run is of that id, it holds at now, and the role
  // is at the day's min_lev or above. An id without a row holds nothing.
  bool bonus_holds(int32_t id, const std::optional<LuckyRun>& run, int64_t now, int role_level) const;

 private:
  std::vector<LuckyDay> rows_;
};

// Whether a run holds at `now` (from <= now < to).
bool runs_at(const LuckyRun& run, int64_t now);

}  // namespace court::common
