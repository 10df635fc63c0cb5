// `court fashion SUB ...`: the subcommands of the wardrobe, one line each in the list
// below. A subcommand NAME lives in cmd_fashion_NAME.cpp with
//   const CommandSpec& fashion_NAME_spec();   // its usage, options and exit codes
//   int run_fashion_NAME(const Argv& argv);   // the words after `court fashion NAME`
// and `court fashion item` prints the lines each part of the wardrobe adds for an item
// (the list of item lines below, one line each, with print_fashion_item_NAME).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "args.h"
#include "modules/fashion/wardrobe_power.h"

namespace court::common {
class DataManager;
}

namespace court::cli {

#define COURT_FASHION_SUBCOMMANDS(X) \
  X(item)                            \
  X(custom)                          \
  X(return)                          \
  X(box)

#define COURT_FASHION_DECLARE(name)        \
  const CommandSpec& fashion_##name##_spec(); \
  int run_fashion_##name(const Argv& argv);
COURT_FASHION_SUBCOMMANDS(COURT_FASHION_DECLARE)
#undef COURT_FASHION_DECLARE

// What `court fashion item` was asked about.
struct FashionItemQuery {
  int32_t id = 0;
  int sex = 0;          // the item's own
  int quality = 0;      // --quality, else the catalogue's
  int64_t exp = 0;      // --exp
  int vip = 0;          // --vip
  int grade = 0;        // --grade
  int64_t now = 0;      // --at (unix seconds), else the wall time
  common::DataManager* data = nullptr;
};

// The lines each part of the wardrobe prints for an item (growth first); each
// returns 0, or 1 after printing an error for data that does not read.
#define COURT_FASHION_ITEM_LINES(X) X(growth) X(craft) X(return)

#define COURT_FASHION_DECLARE_LINES(name) int print_fashion_item_##name(const FashionItemQuery& query);
COURT_FASHION_ITEM_LINES(COURT_FASHION_DECLARE_LINES)
#undef COURT_FASHION_DECLARE_LINES

// Prints the line "power N (exact X)" for the attributes; false after printing the
// error when the power does not compute.
bool print_power(const common::FightRatios& ratios, const modules::fashion::WardrobeAttrs& attrs);

}  // namespace court::cli
