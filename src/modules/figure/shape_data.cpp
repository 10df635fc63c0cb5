// Reading the figure tables and files into their lookups.
#include "modules/figure/shape_data.h"

#include <filesystem>

namespace court::modules::figure {

namespace {

// Turns the five figure tables into checked, in-memory lookups and answers queries from them.
// Loading fetches three tables through the data manager and two from files, then hands all five to
// one builder, which fills a fresh object step by step and gives up at the first error, so a
// caller gets either a complete object or an error with its position. Rows stay in vectors while
// the maps hold positions into them, so the vectors must not be reordered once indexed. Offsets
// are keyed by relative path, the 32-bit list by full path.
Result<size_t> column_of(const common::ConfigTable& table, std::string_view name, bool integer) {
  auto c = table.column(name);
  // The null test must come first, because the column is dereferenced right after it. A column of
  // the wrong type is refused here, so the typed reads of rows that follow can rely on it.
  if (!c || table.fields()[*c].is_integer() != integer) {
    return Error(std::string("table ") + table.name() + " needs a field " + std::string(name) +
                     (integer ? ":int" : ":str"),
                 SourcePos{table.path(), 1, 1});
  }
  return *c;
}

Error cell(const common::ConfigTable& table, const common::ConfigRow& row, size_t col, std::string_view field,
           const Error& e) {
  return common::cell_error(table, row, col, field, e);
}

}  // namespace

Result<std::unordered_map<std::string, ShapeOffset>> FashionShapeData::read_offsets(const common::ConfigTable& table) {
  auto pc = column_of(table, "path", false);
  if (!pc.ok()) return pc.error();
  // The x column is text, not a number, so that the written number of decimals can be checked
  // below.
  auto xc = column_of(table, "x", false);
  if (!xc.ok()) return xc.error();
  auto yc = column_of(table, "y", true);
  if (!yc.ok()) return yc.error();
  std::unordered_map<std::string, ShapeOffset> out;
  out.reserve(table.size());
  for (const common::ConfigRow& row : table.rows()) {
    std::string_view path = row.str_at(*pc);
    if (auto p = parse_part_path(path); !p.ok()) return cell(table, row, *pc, "path", p.error());
    std::string_view xs = row.str_at(*xc);
    auto x = Decimal::parse(xs);
    if (!x.ok()) return cell(table, row, *xc, "x", x.error());
    // A value written "115" or "115.00" is refused even though it equals 115.0.
    if (x->scale() != 1) return cell(table, row, *xc, "x", Error("written with one decimal place (\"115.0\")", SourcePos{"", 1, 1}));
    auto [it, fresh] = out.emplace(std::string(path), ShapeOffset{*x, row.int_at(*yc)});
    // The emplace leaves the first entry in place when the path is already there, and the second
    // row is the one reported.
    if (!fresh) return cell(table, row, *pc, "path", Error("\"" + std::string(path) + "\" is listed twice", SourcePos{"", 1, 1}));
  }
  return out;
}

Result<std::set<std::string, std::less<>>> FashionShapeData::read_rgba(
    const common::ConfigTable& table, const std::unordered_map<std::string, ShapeOffset>& offsets) {
  auto pc = column_of(table, "path", false);
  if (!pc.ok()) return pc.error();
  std::set<std::string, std::less<>> out;
  for (const common::ConfigRow& row : table.rows()) {
    std::string_view full = row.str_at(*pc);
    auto fail = [&](const std::string& m, int column = 1) {
      return cell(table, row, *pc, "path", Error(m, SourcePos{"", 1, column}));
    };
    if (full.substr(0, kShapePrefix.size()) != kShapePrefix) return fail("a 32-bit path starts \"res/shape/\"");
    std::string_view rel = full.substr(kShapePrefix.size());
    if (auto p = parse_part_path(rel); !p.ok()) {
      // The parser counts columns from the start of the relative path, so the prefix length is
      // added back. With the ten characters of "res/shape/", column 3 of the rest is reported as
      // column 13 of the cell.
      return fail(p.error().message, p.error().pos.column + static_cast<int>(kShapePrefix.size()));
    }
    // The offsets are keyed without the prefix, so the lookup uses the relative part while the set
    // below stores the full path.
    if (!offsets.count(std::string(rel))) return fail("\"" + std::string(rel) + "\" has no offset entry");
    if (!out.emplace(full).second) return fail("\"" + std::string(full) + "\" is listed twice");
  }
  return out;
}

Result<FashionShapeData> FashionShapeData::from_tables(const common::ConfigTable& base, const common::ConfigTable& pose,
                                                       const common::ConfigTable& eye,
                                                       const common::ConfigTable& offset,
                                                       const common::ConfigTable& rgba) {
  FashionShapeData d;
  auto records = shape_base_binding().read(base);
  if (!records.ok()) return records.error();
  d.records_ = std::move(*records);
  for (size_t i = 0; i < d.records_.size(); ++i) {
    const ShapeRecord& r = d.records_[i];
    // The key is the pair, so one id may have a record for each role type, but not two for the
    // same one. The index stores a position rather than a pointer, which stays right when the
    // whole object is copied or moved.
    if (!d.record_index_.emplace(std::pair{r.id, r.role_type}, i).second) {
      return Error("id: " + std::to_string(r.id) + " has a record for role_type " + std::to_string(r.role_type) +
                       " already",
                   shape_base_binding().position(base, i, "id"));
    }
  }
  auto poses = shape_pose_binding().read(pose);
  if (!poses.ok()) return poses.error();
  d.poses_ = std::move(*poses);
  for (size_t i = 0; i < d.poses_.size(); ++i) {
    if (!d.pose_index_.emplace(d.poses_[i].pose, i).second) {
      return Error("pose: " + std::to_string(d.poses_[i].pose) + " twice", shape_pose_binding().position(pose, i, "pose"));
    }
  }
  auto eyes = shape_eye_binding().read(eye);
  if (!eyes.ok()) return eyes.error();
  d.eye_rows_ = std::move(*eyes);
  // The set serves is_eyeliner, while the rows keep their table order for eyes(). A repeated id is
  // not refused by this insert.
  for (const auto& e : d.eye_rows_) d.eyes_.insert(e.id);
  auto offsets = read_offsets(offset);
  if (!offsets.ok()) return offsets.error();
  d.offsets_ = std::move(*offsets);
  // This must follow the filling of offsets_, since each 32-bit path is checked against it.
  auto listed = read_rgba(rgba, d.offsets_);
  if (!listed.ok()) return listed.error();
  d.rgba_ = std::move(*listed);
  return d;
}

Result<FashionShapeData> FashionShapeData::load(common::DataManager& data, const std::string& shape_dir) {
  auto base = data.get(shape_base_binding().schema().table);
  if (!base.ok()) return base.error();
  auto pose = data.get(shape_pose_binding().schema().table);
  if (!pose.ok()) return pose.error();
  auto eye = data.get(shape_eye_binding().schema().table);
  if (!eye.ok()) return eye.error();
  const std::filesystem::path dir(shape_dir);
  auto offset = common::load_table_file("fashion_shape_offset", (dir / kOffsetFile).string());
  if (!offset.ok()) return offset.error();
  auto rgba = common::load_table_file("fashion_rgba8888", (dir / kRgbaFile).string());
  if (!rgba.ok()) return rgba.error();
  return from_tables(**base, **pose, **eye, *offset, *rgba);
}

const ShapeRecord* FashionShapeData::record(int32_t id, int role_type) const {
  auto it = record_index_.find({id, role_type});
  return it == record_index_.end() ? nullptr : &records_[it->second];
}

const ShapePose* FashionShapeData::pose(int32_t pose_id) const {
  auto it = pose_index_.find(pose_id);
  return it == pose_index_.end() ? nullptr : &poses_[it->second];
}

std::vector<const ShapePose*> FashionShapeData::poses_of_sex(int sex) const {
  std::vector<const ShapePose*> out;
  for (const auto& p : poses_) {
    // The pointers lead into poses_, so they hold only while this object lives unchanged. Table
    // order is kept, and a sex without poses gives an empty vector.
    if (p.sex == sex) out.push_back(&p);
  }
  return out;
}

std::optional<int32_t> FashionShapeData::posed_skin(const ShapePose& pose, int32_t skin) const {
  for (const auto& s : pose.skin) {
    // The first matching pair wins if a base skin is listed more than once.
    if (s.base == skin) return s.posed;
  }
  return std::nullopt;
}

const ShapeOffset* FashionShapeData::offset(std::string_view path) const {
  // The map has no lookup by string_view, so each call builds a string for the key.
  auto it = offsets_.find(std::string(path));
  return it == offsets_.end() ? nullptr : &it->second;
}

bool FashionShapeData::is_rgba8888(std::string_view path) const {
  std::string full(kShapePrefix);
  full += path;
  return rgba_.count(full) != 0;
}

}  // namespace court::modules::figure
