// Fuzz target: the `court run` script reader.
#include "app/run_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace court;
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 16);
  auto steps = app::parse_script(text, "fuzz.script");
  if (!steps.ok()) {
    fuzz::require_inside(steps.error(), text);
    return 0;
  }
  int last = 0;
  for (const app::ScriptStep& s : *steps) {
    fuzz::require(s.line > last, "steps out of line order");
    last = s.line;
    // No step holds a control character other than TAB: it would cut printed lines.
    for (const std::string* part : {&s.path, &s.text}) {
      for (unsigned char c : *part) fuzz::require(c == '\t' || (c >= 0x20 && c != 0x7F), "control character kept");
    }
  }
  return 0;
}
