// Fuzz target: the feast's readers: a kind's rules text, a one-group item cell, a
// guest's message and a hand of rock-paper-scissors. The first byte picks one.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/feast/feast_cfg.h"
#include "modules/feast/feast_rules.h"

namespace {

using namespace court;
namespace feast = modules::feast;

// Read lines joined by "{newline}" are the text again (with or without its last mark).
void desc(std::string_view text) {
  auto lines = feast::read_feast_desc(text);
  if (!lines.ok()) {
    fuzz::require_inside_cell(lines.error(), text);
    return;
  }
  fuzz::require(lines->size() >= 2 && lines->size() <= 4, "a rules text of too few or too many lines");
  std::string joined;
  for (const std::string& l : *lines) {
    fuzz::require(l.rfind("·", 0) == 0, "a rules line without its bullet");
    joined += (joined.empty() ? "" : "{newline}") + l;
  }
  fuzz::require(text == joined || text == joined + "{newline}", "a rules text not read as written");
}

void one_item(std::string_view text) {
  auto item = feast::read_one_item(text);
  if (!item.ok()) {
    fuzz::require_inside_cell(item.error(), text);
    return;
  }
  fuzz::require(item->count > 0, "a one-group item of no count");
}

void message(std::string_view text) {
  if (!feast::message_fits(text)) return;
  fuzz::require(utf8::valid(text) && !text.empty() && utf8::length(text) <= feast::kMessageMaxChars,
                "a message outside the rules fits");
  for (unsigned char c : text) fuzz::require(c >= 0x20 && c != 0x7f, "a message with a control character fits");
}

void hand(std::string_view text) {
  auto h = feast::read_hand(text);
  if (!h.ok()) return;
  auto again = feast::read_hand(feast::hand_name(*h));
  fuzz::require(again.ok() && *again == *h, "a hand's name does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 4) {
    case 0: desc(text); break;
    case 1: one_item(text); break;
    case 2: message(text); break;
    case 3: hand(text); break;
  }
  return 0;
}
