// The client's region: a fixed choice of the build or the command line, never a
// free string in a path.
#pragma once

#include <optional>
#include <string_view>

namespace court {

enum class Region { zh_cn, zh_tw };

inline std::string_view region_name(Region r) { return r == Region::zh_tw ? "zh_tw" : "zh_cn"; }

inline std::optional<Region> parse_region(std::string_view s) {
  if (s == "zh_cn") return Region::zh_cn;
  if (s == "zh_tw") return Region::zh_tw;
  return std::nullopt;
}

}  // namespace court
