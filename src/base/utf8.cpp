// UTF-8 validation (a vector check of whole blocks, a scalar one to name the byte)
// and character counting.
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace court::utf8 {
namespace {

// The scalar check: the first ill-formed byte, and (when `c1` is asked for) the
// first C1 control character U+0080..U+009F.
std::optional<size_t> scalar_first_invalid(std::string_view text, bool c1) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Skip ASCII eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      if (c1 && c == 0xC2) lo = 0xA0;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;        // no overlong forms
      else if (c == 0xED) hi = 0x9F;   // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      else if (c == 0xF4) hi = 0x8F;   // nothing above U+10FFFF
    } else {
      return i;
    }
    if (i + len > n) return i;
    if (s[i + 1] < lo || s[i + 1] > hi) return i;
    for (size_t k = 2; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
    }
    i += len;
  }
  return std::nullopt;
}

#if defined(__x86_64__)
// Whole-block check with byte-pair lookup tables (three nibble lookups classify
// every pair of adjacent bytes; the third and fourth bytes of long sequences are
// checked against the lead bytes two and three places back). True when all of
// `text` is well-formed (and, with `c1`, free of C1 controls).
__attribute__((target("ssse3"))) bool vector_valid(std::string_view text, bool c1) {
  constexpr uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                    kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6,
                    kOverlong4 = 1 << 6, kTwoConts = 1 << 7;
  constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
  constexpr uint8_t kBig = kCarry | kTooLarge | kTooLarge1000;
  alignas(16) static constexpr uint8_t k1High[16] = {
      kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // ASCII
      kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                      // continuation
      kTooShort | kOverlong2, kTooShort,                                               // two-byte lead
      kTooShort | kOverlong3 | kSurrogate,                                             // three-byte lead
      kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};                             // four-byte lead
  alignas(16) static constexpr uint8_t k1Low[16] = {
      kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
      kCarry | kTooLarge, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig | kSurrogate, kBig, kBig};
  alignas(16) static constexpr uint8_t k2High[16] = {
      kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
      kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
      kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
      kTooShort, kTooShort, kTooShort, kTooShort};
  // A block ending in an unfinished sequence: one of its last three bytes too high.
  alignas(16) static constexpr uint8_t kIncompleteMax[16] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};
  auto load = [](const uint8_t* t) { return _mm_load_si128(reinterpret_cast<const __m128i*>(t)); };
  const __m128i byte1_high = load(k1High);
  const __m128i byte1_low = load(k1Low);
  const __m128i byte2_high = load(k2High);
  const __m128i incomplete_max = load(kIncompleteMax);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i third_min = _mm_set1_epi8(static_cast<char>(0xE0 - 0x80));
  const __m128i fourth_min = _mm_set1_epi8(static_cast<char>(0xF0 - 0x80));
  const __m128i high_bit = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i c2 = _mm_set1_epi8(static_cast<char>(0xC2));
  const __m128i c1_end = _mm_set1_epi8(static_cast<char>(0x9F));
  __m128i error = _mm_setzero_si128();
  __m128i prev = _mm_setzero_si128();
  __m128i prev_incomplete = _mm_setzero_si128();
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    __m128i in;
    if (left >= 16) {
      in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      p += 16;
      left -= 16;
    } else {
      alignas(16) char buf[16] = {};
      std::memcpy(buf, p, left);
      in = _mm_load_si128(reinterpret_cast<const __m128i*>(buf));
      left = 0;
    }
    if (_mm_movemask_epi8(in) == 0) {
      // All ASCII: only a sequence left open by the previous block can be wrong.
      error = _mm_or_si128(error, prev_incomplete);
      prev = in;
      prev_incomplete = _mm_setzero_si128();
      continue;
    }
    const __m128i prev1 = _mm_alignr_epi8(in, prev, 15);
    const __m128i b1h = _mm_shuffle_epi8(byte1_high, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble));
    const __m128i b1l = _mm_shuffle_epi8(byte1_low, _mm_and_si128(prev1, nibble));
    const __m128i b2h = _mm_shuffle_epi8(byte2_high, _mm_and_si128(_mm_srli_epi16(in, 4), nibble));
    const __m128i special = _mm_and_si128(_mm_and_si128(b1h, b1l), b2h);
    const __m128i prev2 = _mm_alignr_epi8(in, prev, 14);
    const __m128i prev3 = _mm_alignr_epi8(in, prev, 13);
    const __m128i must23 = _mm_or_si128(_mm_subs_epu8(prev2, third_min), _mm_subs_epu8(prev3, fourth_min));
    error = _mm_or_si128(error, _mm_xor_si128(_mm_and_si128(must23, high_bit), special));
    if (c1) {
      // C2 followed by 80..9F: U+0080..U+009F.
      const __m128i after_c2 = _mm_cmpeq_epi8(prev1, c2);
      const __m128i low_cont = _mm_cmpeq_epi8(_mm_min_epu8(in, c1_end), in);  // in <= 0x9F
      const __m128i cont = _mm_cmplt_epi8(in, _mm_setzero_si128());                 // in >= 0x80
      error = _mm_or_si128(error, _mm_and_si128(after_c2, _mm_and_si128(low_cont, cont)));
    }
    prev_incomplete = _mm_subs_epu8(in, incomplete_max);
    prev = in;
  }
  error = _mm_or_si128(error, prev_incomplete);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) == 0xFFFF;
}
#endif

std::optional<size_t> checked(std::string_view text, bool c1) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3") && vector_valid(text, c1)) return std::nullopt;
#endif
  return scalar_first_invalid(text, c1);
}

}  // namespace

std::optional<size_t> first_invalid(std::string_view text) { return checked(text, false); }

std::optional<size_t> first_invalid_or_c1(std::string_view text) { return checked(text, true); }

size_t length(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace court::utf8
