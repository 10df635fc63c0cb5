// What every fuzz target checks besides survival: errors lie inside the input, and
// one input allocates no more than a fixed multiple of its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/utf8.h"

#if defined(COURT_FUZZ_HOOKS)
#include <sanitizer/allocator_interface.h>
#endif

namespace court::fuzz {

// Stops the run with a message libFuzzer (or the replay driver) shows with the input.
[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz check failed: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
               detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void require(bool ok, std::string_view what, std::string_view detail = {}) {
  if (!ok) fail(what, detail);
}

// An error's line and column name a place of `input`: a line that exists, and a
// column from 1 to one past its last character.
inline void require_inside(const Error& e, std::string_view input) {
  const std::string shown = e.format();
  require(e.pos.line >= 1 && e.pos.column >= 1, "error without a position", shown);
  size_t start = 0;
  for (int line = 1; line < e.pos.line; ++line) {
    size_t nl = input.find('\n', start);
    require(nl != std::string_view::npos, "error on a line past the input", shown);
    start = nl + 1;
  }
  size_t end = input.find('\n', start);
  std::string_view line = input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  require(static_cast<size_t>(e.pos.column) <= utf8::length(line) + 1, "error column past its line", shown);
  // Messages quote bounded excerpts: a huge token must not make a huge message.
  require(e.message.size() <= 512, "error message longer than 512 bytes", shown.substr(0, 200));
}

// The same for a reader of one cell's text, which counts columns through the whole
// text (a quoted text may hold a line feed).
inline void require_inside_cell(const Error& e, std::string_view cell) {
  const std::string shown = e.format();
  require(e.pos.line == 1 && e.pos.column >= 1, "error without a position in its cell", shown);
  require(static_cast<size_t>(e.pos.column) <= utf8::length(cell) + 1, "error column past the cell", shown);
  require(e.message.size() <= 512, "error message longer than 512 bytes", shown.substr(0, 200));
}

inline std::string_view as_text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The most one input may hold allocated at once: `factor` bytes per input byte, and
// a fixed allowance for the reader's own tables. Checked only under the sanitizers'
// allocator (the fuzz build); the replay driver runs the other checks.
class MemoryBound {
 public:
  MemoryBound(size_t input_size, size_t factor, size_t allowance = size_t(4) << 20)
      : limit_(input_size * factor + allowance) {
#if defined(COURT_FUZZ_HOOKS)
    static const bool installed = (__sanitizer_install_malloc_and_free_hooks(on_malloc, on_free), true);
    (void)installed;
    live() = 0;
    peak() = 0;
    counting() = true;
#endif
  }
  ~MemoryBound() {
#if defined(COURT_FUZZ_HOOKS)
    counting() = false;
    if (peak() > limit_) {
      fail("allocated more than the bound",
           std::to_string(peak()) + " bytes held at once, bound " + std::to_string(limit_));
    }
#endif
  }
  MemoryBound(const MemoryBound&) = delete;
  MemoryBound& operator=(const MemoryBound&) = delete;

 private:
#if defined(COURT_FUZZ_HOOKS)
  static size_t& live() { static size_t n = 0; return n; }
  static size_t& peak() { static size_t n = 0; return n; }
  static bool& counting() { static bool on = false; return on; }
  static void on_malloc(const volatile void*, size_t n) {
    if (!counting()) return;
    live() += n;
    if (live() > peak()) peak() = live();
  }
  static void on_free(const volatile void* p) {
    if (!counting() || !p) return;
    size_t n = __sanitizer_get_allocated_size(const_cast<const void*>(p));
    live() = n > live() ? 0 : live() - n;
  }
#endif
  [[maybe_unused]] size_t limit_;  // checked only under the sanitizers
};

}  // namespace court::fuzz
