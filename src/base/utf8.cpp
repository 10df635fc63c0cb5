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
namespace tables {
constexpr uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                  kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                  kTwoConts = 1 << 7;
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
constexpr uint8_t kBig = kCarry | kTooLarge | kTooLarge1000;
alignas(16) constexpr uint8_t k1High[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // ASCII
    kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                      // continuation
    kTooShort | kOverlong2, kTooShort,                                               // two-byte lead
    kTooShort | kOverlong3 | kSurrogate,                                             // three-byte lead
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};                             // four-byte lead
alignas(16) constexpr uint8_t k1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
    kCarry | kTooLarge, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig | kSurrogate, kBig, kBig};
alignas(16) constexpr uint8_t k2High[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort};
// A block ending in an unfinished sequence: one of its last three bytes too high.
alignas(32) constexpr uint8_t kIncompleteMax[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};
}  // namespace tables

// 32 bytes at a time: the lookups work per 16-byte lane with the tables repeated
// in both; the bytes one to three places back cross the lanes.
__attribute__((target("avx2"))) bool vector_valid_avx2(std::string_view text, bool c1) {
  using namespace tables;
  const __m256i byte1_high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k1High)));
  const __m256i byte1_low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k1Low)));
  const __m256i byte2_high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k2High)));
  const __m256i incomplete_max = _mm256_load_si256(reinterpret_cast<const __m256i*>(kIncompleteMax));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i third_min = _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80));
  const __m256i fourth_min = _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80));
  const __m256i high_bit = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i c2 = _mm256_set1_epi8(static_cast<char>(0xC2));
  const __m256i c1_end = _mm256_set1_epi8(static_cast<char>(0x9F));
  __m256i error = _mm256_setzero_si256();
  __m256i prev = _mm256_setzero_si256();
  __m256i prev_incomplete = _mm256_setzero_si256();
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    __m256i in;
    if (left >= 32) {
      in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      p += 32;
      left -= 32;
    } else {
      alignas(32) char buf[32] = {};
      std::memcpy(buf, p, left);
      in = _mm256_load_si256(reinterpret_cast<const __m256i*>(buf));
      left = 0;
    }
    if (_mm256_movemask_epi8(in) == 0) {
      error = _mm256_or_si256(error, prev_incomplete);
      prev = in;
      prev_incomplete = _mm256_setzero_si256();
      continue;
    }
    // (prev's high lane, in's low lane): the 16 bytes before each lane of `in`.
    const __m256i before = _mm256_permute2x128_si256(prev, in, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(in, before, 15);
    const __m256i b1h = _mm256_shuffle_epi8(byte1_high, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
    const __m256i b1l = _mm256_shuffle_epi8(byte1_low, _mm256_and_si256(prev1, nibble));
    const __m256i b2h = _mm256_shuffle_epi8(byte2_high, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
    const __m256i prev2 = _mm256_alignr_epi8(in, before, 14);
    const __m256i prev3 = _mm256_alignr_epi8(in, before, 13);
    const __m256i must23 =
        _mm256_or_si256(_mm256_subs_epu8(prev2, third_min), _mm256_subs_epu8(prev3, fourth_min));
    error = _mm256_or_si256(error, _mm256_xor_si256(_mm256_and_si256(must23, high_bit), special));
    if (c1) {
      const __m256i after_c2 = _mm256_cmpeq_epi8(prev1, c2);
      const __m256i low_cont = _mm256_cmpeq_epi8(_mm256_min_epu8(in, c1_end), in);
      const __m256i cont = _mm256_cmpgt_epi8(_mm256_setzero_si256(), in);
      error = _mm256_or_si256(error, _mm256_and_si256(after_c2, _mm256_and_si256(low_cont, cont)));
    }
    prev_incomplete = _mm256_subs_epu8(in, incomplete_max);
    prev = in;
  }
  error = _mm256_or_si256(error, prev_incomplete);
  return _mm256_testz_si256(error, error) != 0;
}
#endif

std::optional<size_t> checked(std::string_view text, bool c1) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && vector_valid_avx2(text, c1)) return std::nullopt;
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
