// Random sources: seeded for reproducible draws, secure for secrets.
#include "base/random.h"

#include <sys/random.h>

#include <cstdlib>

namespace court {

std::string Random::bytes(size_t n) {
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(below(256));
  return out;
}

uint64_t SeededRandom::next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t SeededRandom::below(uint64_t bound) {
  if (bound <= 1) return 0;  // an empty or one-value range has only 0 to give
  // Reject the top sliver so every value in range is equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t x;
  do x = next(); while (x >= limit);
  return x % bound;
}

std::string SecureRandom::bytes(size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  while (got < n) {
    ssize_t r = getrandom(out.data() + got, n - got, 0);
    if (r < 0) std::abort();  // no entropy source: nothing safe to do
    got += static_cast<size_t>(r);
  }
  return out;
}

uint64_t SecureRandom::below(uint64_t bound) {
  if (bound <= 1) return 0;
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t x;
  do {
    std::string b = bytes(8);
    x = 0;
    for (unsigned char c : b) x = (x << 8) | c;
  } while (x >= limit);
  return x % bound;
}

}  // namespace court
