// The string-notation reader and the typed readers of the shared notations.
#include "common/notation.h"

namespace court::common {

Result<Notation> read_notation(std::string_view) { return Error("notation reader not ready"); }
Error at_cell(const Error& e, const SourcePos& cell) {
  Error out = e;
  out.pos = cell;
  return out;
}
Result<std::vector<ItemCount>> read_item_list(std::string_view) { return Error("not ready"); }
Result<std::vector<AttrValue>> read_attribute_list(std::string_view) { return Error("not ready"); }
Result<std::vector<WeightedChoice>> read_weighted_list(std::string_view, int32_t) { return Error("not ready"); }
int32_t draw(const std::vector<WeightedChoice>& list, Random&) { return list.front().choice; }
Result<std::vector<int32_t>> read_id_list(std::string_view) { return Error("not ready"); }
Result<std::optional<ScreenPoint>> read_screen_point(std::string_view) { return Error("not ready"); }
Result<std::optional<MinMax>> read_min_max(std::string_view) { return Error("not ready"); }
Result<std::optional<StarValues>> read_star_values(std::string_view) { return Error("not ready"); }
Result<std::vector<PartTypeId>> read_part_type_list(std::string_view) { return Error("not ready"); }
Result<std::vector<WhereToGet>> read_where_to_get(std::string_view) { return Error("not ready"); }
std::string ProgressText::render(int64_t) const { return {}; }
std::string ProgressText::render(std::string_view) const { return {}; }
Result<ProgressText> read_progress_text(std::string_view) { return Error("not ready"); }
Result<std::optional<Decimal>> read_number_string(std::string_view) { return Error("not ready"); }
Result<std::optional<IconName>> read_icon_name(std::string_view) { return Error("not ready"); }

}  // namespace court::common
