// How the `court festival` verbs write numbers, item groups and refusals, so every
// verb prints them alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/notation.h"

namespace court::cli::festival_text {

inline std::string num(int64_t v) { return std::to_string(v); }

// One group as "{item,count}".
inline std::string item(const common::ItemCount& ic) { return "{" + num(ic.item_id) + "," + num(ic.count) + "}"; }

// Groups as "{item,count},{item,count}", or "none" when there are none.
inline std::string items(const std::vector<common::ItemCount>& list) {
  std::string s;
  for (const auto& ic : list) s += (s.empty() ? "" : ",") + item(ic);
  return s.empty() ? "none" : s;
}

// A value the data or the rules refuse: one line naming it on stderr, status 1.
inline int fail(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

}  // namespace court::cli::festival_text
