// FashionShapeData: the shape records, poses and eyeliners, and the part-image offsets
// and 32-bit list of res/shape, read once and turned into lookups.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/data_manager.h"
#include "modules/figure/shape_cfg.h"

namespace court::modules::figure {

// Where a part image stands from the figure's origin (x right, y up).
struct ShapeOffset {
  Decimal x;
  int y = 0;
};

// The file names under the shape folder.
inline constexpr std::string_view kOffsetFile = "fashion_shape_offset.tsv";
inline constexpr std::string_view kRgbaFile = "fashion_rgba8888.tsv";

class FashionShapeData {
 public:
  FashionShapeData() = default;

  // The three tables through the loader, the two files from `shape_dir` (res/shape);
  // the first bad cell fails at its place.
  static Result<FashionShapeData> load(common::DataManager& data, const std::string& shape_dir);
  // From tables already read (tests, benchmarks, the check).
  static Result<FashionShapeData> from_tables(const common::ConfigTable& base, const common::ConfigTable& pose,
                                              const common::ConfigTable& eye, const common::ConfigTable& offset,
                                              const common::ConfigTable& rgba);

  // The record of an id for a figure kind, or null.
  const ShapeRecord* record(int32_t id, int role_type = kRoleTypeRole) const;
  const ShapePose* pose(int32_t pose_id) const;
  std::vector<const ShapePose*> poses_of_sex(int sex) const;
  // The posed skin of `skin` under `pose`; none when `skin` is no base skin of it.
  std::optional<int32_t> posed_skin(const ShapePose& pose, int32_t skin) const;
  bool is_eyeliner(int32_t id) const { return eyes_.count(id) != 0; }
  // The offset of a relative path, or null.
  const ShapeOffset* offset(std::string_view path) const;
  // Whether "res/shape/" + `path` loads as a 32-bit texture.
  bool is_rgba8888(std::string_view path) const;

  std::span<const ShapeRecord> records() const { return records_; }
  std::span<const ShapePose> poses() const { return poses_; }
  std::span<const ShapeEye> eyes() const { return eye_rows_; }
  size_t offset_count() const { return offsets_.size(); }

  // The offset table's rows read and checked (scheme, x with one decimal, each path
  // once), without the rest; the benchmark times it. Errors at their cells.
  static Result<std::unordered_map<std::string, ShapeOffset>> read_offsets(const common::ConfigTable& table);
  // The 32-bit list read and checked (prefix and scheme); `offsets` must hold each.
  static Result<std::set<std::string, std::less<>>> read_rgba(
      const common::ConfigTable& table, const std::unordered_map<std::string, ShapeOffset>& offsets);

 private:
  std::vector<ShapeRecord> records_;
  std::map<std::pair<int32_t, int>, size_t> record_index_;
  std::vector<ShapePose> poses_;
  std::map<int32_t, size_t> pose_index_;
  std::vector<ShapeEye> eye_rows_;
  std::set<int32_t> eyes_;
  std::unordered_map<std::string, ShapeOffset> offsets_;
  std::set<std::string, std::less<>> rgba_;
};

}  // namespace court::modules::figure
