// The check of all shipped layouts with both regions' string tables, for `court check`.
#pragma once

#include <filesystem>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "common/data_check.h"
#include "common/layout.h"

namespace court::i18n {

// Loads the sprite frames, both string tables and every layout under
// `<base_dir>/res/ui`, then checks each layout (common::check_layout) and that
// every string-table row names a key some layout has. Returns every fault found.
std::vector<Error> check_layouts(const std::filesystem::path& base_dir);
// The same for `court check`: adds the errors and counts "layouts".
void check_layouts(const std::filesystem::path& base_dir, common::CheckReport& report);

// Loads the frames, the region's string table and one layout module under
// `base_dir`, and builds it once (what `court layout` shows).
Result<common::LayoutResult> build_module(const std::filesystem::path& base_dir, std::string_view module,
                                          Region region);

}  // namespace court::i18n
