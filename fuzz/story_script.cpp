// Fuzz target: the dialogue-script reader.
#include "component/story/script.h"
#include "fuzz_support.h"

// Reads the input as a dialogue script and checks that a refusal passes the shared error check and
// that accepted statements keep their order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace court;
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 64);
  auto script = component::story::read_script_file(text, "fuzz.story");
  if (!script.ok()) {
    fuzz::require_inside(script.error(), text);
    return 0;
  }
  int line = 0, column = 0;
  for (const auto& s : script->statements) {
    // After 3:5 comes 3:9 or 4:1, not 3:5 again or 3:2.
    fuzz::require(s.line > line || (s.line == line && s.column > column), "statements out of order");
    line = s.line, column = s.column;
    fuzz::require(s.choices.size() <= 3, "a select with more than three choices");
  }
  return 0;
}
