// The text-markup tokenizer.
#include "common/markup.h"

namespace court::common {

Result<std::vector<MarkupToken>> tokenize_markup(std::string_view) { return Error("not ready"); }

}  // namespace court::common
