#include "board/log_pass.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/log_keys.h"
#include "platform/simd.h"

namespace board::maximus_log {

namespace {

constexpr char kEndOfText = 26;

// What the masks of a block are made against: the month text that the
// lines passed over repeat, whether it is a wanted month's, and the days of
// that month (read the usual way) whose calling lines may be wanted.
struct MaskKeys {
  char month[kMonthSize];
  uint64_t wanted_lines;      // all ones when the month is a wanted one, else 0
  uint8_t day_low, day_span;  // the days day_low to day_low + day_span
  uint64_t any_priority;      // all ones when a line of any priority may be wanted
};

// The masks of one block of 64 places, bit j for place j:
//   lf       an LF;
//   calling  where "calling" may start ('c' there, 'g' six on);
//   special  a CR not followed by LF, or a byte 26 (the end of the text);
//   repeat   the line after j would repeat the month text (j + 6 to j + 8);
//   empty    the line after j is empty.
// Only the bits of LFs count in the last two.
struct BlockMasks {
  uint64_t lf, calling, special, repeat, empty;
};

// The masks a common block is judged by: lf and special as above; other,
// the LFs whose next line neither repeats the month text nor starts with CR
// or LF; repeats, those whose next line repeats it and is no empty line.
// Only when the lines may hold a wanted call: calling as above, and maybe,
// where the next line has the call priority and a day that may be wanted,
// or one not read the usual way. (A line that starts with a CR not followed
// by LF is no empty line, but that CR is special in its own block, and the
// pass stops at it.)
struct QuietMasks {
  uint64_t lf, special, other, repeats, calling, maybe;
};

// The block size and the bytes a block's masks read past its end.
constexpr size_t kBlock = 64;
constexpr size_t kOverread = kMonthIndex + kMonthSize + 1;
// A calling line whose "calling" starts before this column lies wholly in
// its first piece, and the pass may judge it by its first columns.
constexpr size_t kShortLine = 240;

size_t high_bit(uint64_t mask) { return 63 - static_cast<size_t>(__builtin_clzll(mask)); }

// Where the pass stands: the start of the line it is in, the start of the
// last line passed over that repeats the month (kNoLine for none), and 1
// when the line it is in may be wanted should it hold "calling".
constexpr size_t kNoLine = std::string_view::npos;
struct PassState {
  size_t line_start;
  size_t repeat;
  uint64_t in_maybe;
};

// Takes the block at i when it is a common one, and returns true: no line
// that moves the month or cannot be judged, and "calling" only in lines
// that cannot be wanted. No branch on the masks, which follow no pattern.
// Without kCalling the lines cannot be wanted: the month passed over is no
// wanted one, nor is the line the block starts in.
template <bool kCalling>
__attribute__((always_inline)) inline bool take_quiet_block(size_t i, const QuietMasks& m,
                                                            PassState* st) {
  const uint64_t long_line = i + kBlock - st->line_start >= kShortLine ? 1 : 0;
  uint64_t unusual = m.special | m.other;
  if constexpr (kCalling) {
    const uint64_t judged = (m.lf & m.maybe) | st->in_maybe | long_line;
    unusual |= judged != 0 ? m.calling : 0;
  } else {
    unusual |= long_line;  // "calling" in it may be past its first piece: not looked for here
  }
  if (unusual != 0) return false;
  const size_t last_lf = high_bit(m.lf | 1);
  st->line_start = m.lf != 0 ? i + last_lf + 1 : st->line_start;
  st->repeat = m.repeats != 0 ? i + high_bit(m.repeats) + 1 : st->repeat;
  if constexpr (kCalling) st->in_maybe = m.lf != 0 ? m.maybe >> last_lf & 1 : st->in_maybe;
  return true;
}

// Each makes the masks of the blocks at p + 64 b, b < count (the block at b
// standing at place i + 64 b of the pass), taking the common ones while `st`
// is given; returns the first block not taken, its masks in *out, or count.
// Without `st`, makes the first block's masks only. p[0, 64 count + 9)
// must be readable.
using PassFunction = size_t (*)(const char* p, size_t count, const MaskKeys& keys, size_t i,
                                PassState* st, BlockMasks* out);

// The same steps at every width, through the operations of one instruction
// set: the masks of a block, and the cheaper ones of a common block. The
// day of a line is read as two_column_number reads " 5" and "05".
#define BOARD_BLOCK_MASKS(V, LOAD, EQ, AND, OR, ANDNOT, BITS)                     \
  do {                                                                            \
    V a = LOAD(q);                                                                \
    V at1 = LOAD(q + 1), at2 = LOAD(q + 2), at6 = LOAD(q + 6), at7 = LOAD(q + 7); \
    V at8 = LOAD(q + 8);                                                          \
    V next_lf = EQ(at1, lf);                                                      \
    m.lf |= BITS(EQ(a, lf)) << k;                                                 \
    m.calling |= BITS(AND(EQ(a, c), EQ(at6, g))) << k;                            \
    m.special |= BITS(OR(ANDNOT(next_lf, EQ(a, cr)), EQ(a, end))) << k;           \
    m.repeat |= BITS(AND(EQ(at6, m0), AND(EQ(at7, m1), EQ(at8, m2)))) << k;       \
    m.empty |= BITS(OR(next_lf, AND(EQ(at1, cr), EQ(at2, lf)))) << k;             \
  } while (0)

#define BOARD_QUIET_MASKS(V, LOAD, EQ, AND, OR, ANDNOT, BITS, ADD, SUB, MAXU)                  \
  do {                                                                                         \
    V a = LOAD(q), at1 = LOAD(q + 1), at6 = LOAD(q + 6);                                       \
    V next_lf = EQ(at1, lf);                                                                   \
    uint64_t is_lf = BITS(EQ(a, lf)) << k;                                                     \
    uint64_t rep = BITS(AND(EQ(at6, m0), AND(EQ(LOAD(q + 7), m1), EQ(LOAD(q + 8), m2)))) << k; \
    uint64_t empty = BITS(OR(next_lf, EQ(at1, cr))) << k;                                      \
    q_.lf |= is_lf;                                                                            \
    q_.special |= BITS(OR(ANDNOT(next_lf, EQ(a, cr)), EQ(a, end))) << k;                       \
    q_.other |= is_lf & ~rep & ~empty;                                                         \
    q_.repeats |= is_lf & rep & ~empty;                                                        \
    if constexpr (kCalling) {                                                                  \
      q_.calling |= BITS(AND(EQ(a, c), EQ(at6, g))) << k;                                      \
      V d1 = SUB(LOAD(q + 3), zero), d2 = SUB(LOAD(q + 4), zero);                              \
      V digit1 = EQ(MAXU(d1, nine), nine), digit2 = EQ(MAXU(d2, nine), nine);                  \
      V usual = AND(OR(digit1, EQ(d1, blank)), digit2);                                        \
      V twice = AND(ADD(d1, d1), digit1), four = ADD(twice, twice);                            \
      V day = ADD(ADD(ADD(four, four), twice), d2);                                            \
      V off = SUB(day, day_low);                                                               \
      V may = OR(EQ(MAXU(off, day_span), day_span), ANDNOT(usual, ones));                      \
      q_.maybe |= BITS(AND(AND(OR(EQ(at1, plus), any), may), wanted)) << k;                    \
    }                                                                                          \
  } while (0)

#define BOARD_MASK_CONSTANTS(V, SET1)                                                   \
  const V lf = SET1('\n'), cr = SET1('\r'), end = SET1(kEndOfText), c = SET1('c');      \
  const V g = SET1('g'), plus = SET1(kCallPriority);                                    \
  const V m0 = SET1(keys.month[0]), m1 = SET1(keys.month[1]), m2 = SET1(keys.month[2]); \
  const V zero = SET1('0'), nine = SET1(9), blank = SET1(' ' - '0'), ones = SET1(-1);   \
  const V day_low = SET1(static_cast<char>(keys.day_low));                              \
  const V day_span = SET1(static_cast<char>(keys.day_span));                            \
  const V wanted = SET1(keys.wanted_lines != 0 ? -1 : 0);                               \
  const V any = SET1(keys.any_priority != 0 ? -1 : 0)

// Takes the common blocks from b on, the code after CALLING making the
// masks q_ of each.
#define BOARD_QUIET_RUN(CALLING, ...)                                     \
  do {                                                                    \
    constexpr bool kCalling = CALLING;                                    \
    for (; b < count; ++b) {                                              \
      QuietMasks q_{};                                                    \
      const char* block = p + kBlock * b;                                 \
      __VA_ARGS__;                                                        \
      if (!take_quiet_block<kCalling>(i + kBlock * b, q_, &state)) break; \
    }                                                                     \
  } while (0)

// The loop over the blocks, the same at every width: QUIET makes q_ of a
// block, FULL its masks m.
#define BOARD_PASS_LOOP(QUIET, FULL)                   \
  if (st == nullptr) {                                 \
    BlockMasks m{};                                    \
    const char* block = p;                             \
    FULL;                                              \
    *out = m;                                          \
    return 0;                                          \
  }                                                    \
  PassState state = *st;                               \
  size_t b = 0;                                        \
  if (keys.wanted_lines != 0 || state.in_maybe != 0) { \
    BOARD_QUIET_RUN(true, QUIET);                      \
  } else {                                             \
    BOARD_QUIET_RUN(false, QUIET);                     \
  }                                                    \
  *st = state;                                         \
  if (b < count) {                                     \
    BlockMasks m{};                                    \
    const char* block = p + kBlock * b;                \
    FULL;                                              \
    *out = m;                                          \
  }                                                    \
  return b

#if defined(__SSE2__)
#define BOARD_QUIET_SSE2                                                                 \
  for (size_t k = 0; k < 64; k += 16) {                                                  \
    const char* q = block + k;                                                           \
    BOARD_QUIET_MASKS(__m128i, load, _mm_cmpeq_epi8, _mm_and_si128, _mm_or_si128,        \
                      _mm_andnot_si128, bits, _mm_add_epi8, _mm_sub_epi8, _mm_max_epu8); \
  }
#define BOARD_FULL_SSE2                                                           \
  for (size_t k = 0; k < 64; k += 16) {                                           \
    const char* q = block + k;                                                    \
    BOARD_BLOCK_MASKS(__m128i, load, _mm_cmpeq_epi8, _mm_and_si128, _mm_or_si128, \
                      _mm_andnot_si128, bits);                                    \
  }

size_t pass_sse2(const char* p, size_t count, const MaskKeys& keys, size_t i, PassState* st,
                 BlockMasks* out) {
  auto load = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  auto bits = [](__m128i v) {
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
  };
  auto set1 = [](char ch) { return _mm_set1_epi8(ch); };
  BOARD_MASK_CONSTANTS(__m128i, set1);
  BOARD_PASS_LOOP(BOARD_QUIET_SSE2, BOARD_FULL_SSE2);
}
#endif

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i load_avx2(const char* q) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}
__attribute__((target("avx2"))) inline uint64_t bits_avx2(__m256i v) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(v)));
}
__attribute__((target("avx2"))) inline __m256i set1_avx2(char ch) { return _mm256_set1_epi8(ch); }

#define BOARD_QUIET_AVX2                                                                        \
  for (size_t k = 0; k < 64; k += 32) {                                                         \
    const char* q = block + k;                                                                  \
    BOARD_QUIET_MASKS(__m256i, load_avx2, _mm256_cmpeq_epi8, _mm256_and_si256, _mm256_or_si256, \
                      _mm256_andnot_si256, bits_avx2, _mm256_add_epi8, _mm256_sub_epi8,         \
                      _mm256_max_epu8);                                                         \
  }
#define BOARD_FULL_AVX2                                                                         \
  for (size_t k = 0; k < 64; k += 32) {                                                         \
    const char* q = block + k;                                                                  \
    BOARD_BLOCK_MASKS(__m256i, load_avx2, _mm256_cmpeq_epi8, _mm256_and_si256, _mm256_or_si256, \
                      _mm256_andnot_si256, bits_avx2);                                          \
  }

__attribute__((target("avx2"))) size_t pass_avx2(const char* p, size_t count, const MaskKeys& keys,
                                                 size_t i, PassState* st, BlockMasks* out) {
  BOARD_MASK_CONSTANTS(__m256i, set1_avx2);
  BOARD_PASS_LOOP(BOARD_QUIET_AVX2, BOARD_FULL_AVX2);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i load_avx512(const char* q) {
  return _mm512_loadu_si512(q);
}
__attribute__((target("avx512f,avx512bw"))) inline __m512i set1_avx512(char ch) {
  return _mm512_set1_epi8(ch);
}
// Ten times each digit 0-9, in every 16 bytes.
constexpr char kTens[64] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0, 0, 0, 0,
                            0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0, 0, 0, 0,
                            0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0, 0, 0, 0,
                            0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0, 0, 0, 0};
__attribute__((target("avx512f,avx512bw"))) inline uint64_t eq_avx512(__m512i x, __m512i y) {
  return static_cast<uint64_t>(_mm512_cmpeq_epi8_mask(x, y));
}
// Compares only where `where` is set, the other bits 0.
__attribute__((target("avx512f,avx512bw"))) inline uint64_t eq_avx512(uint64_t where, __m512i x,
                                                                      __m512i y) {
  return static_cast<uint64_t>(_mm512_mask_cmpeq_epi8_mask(where, x, y));
}
__attribute__((target("avx512f,avx512bw"))) inline uint64_t at_most_avx512(__m512i x, __m512i y) {
  return static_cast<uint64_t>(_mm512_cmple_epu8_mask(x, y));
}

// AVX-512 compares give masks at once: the same steps on mask words, the
// tens of a day looked up (a blank's lane, its top bit set, gives 0).
#define BOARD_QUIET_AVX512                                                                        \
  do {                                                                                            \
    const char* q = block;                                                                        \
    __m512i a = load_avx512(q), at1 = load_avx512(q + 1), at6 = load_avx512(q + 6);               \
    uint64_t next_lf = eq_avx512(at1, lf);                                                        \
    uint64_t is_lf = eq_avx512(a, lf);                                                            \
    uint64_t rep =                                                                                \
        eq_avx512(eq_avx512(eq_avx512(at6, m0), load_avx512(q + 7), m1), load_avx512(q + 8), m2); \
    uint64_t empty = next_lf | eq_avx512(at1, cr);                                                \
    q_.lf = is_lf;                                                                                \
    q_.special = eq_avx512(~next_lf, a, cr) | eq_avx512(a, end);                                  \
    q_.other = is_lf & ~rep & ~empty;                                                             \
    q_.repeats = is_lf & rep & ~empty;                                                            \
    if constexpr (kCalling) {                                                                     \
      q_.calling = eq_avx512(eq_avx512(a, c), at6, g);                                            \
      __m512i d1 = _mm512_sub_epi8(load_avx512(q + 3), zero);                                     \
      __m512i d2 = _mm512_sub_epi8(load_avx512(q + 4), zero);                                     \
      uint64_t digit1 = at_most_avx512(d1, nine), digit2 = at_most_avx512(d2, nine);              \
      uint64_t usual = (digit1 | eq_avx512(d1, blank)) & digit2;                                  \
      __m512i day = _mm512_add_epi8(_mm512_shuffle_epi8(tens, d1), d2);                           \
      uint64_t in = at_most_avx512(_mm512_sub_epi8(day, day_low), day_span);                      \
      q_.maybe = (eq_avx512(at1, plus) | keys.any_priority) & (in | ~usual) & keys.wanted_lines;  \
    }                                                                                             \
  } while (0)
#define BOARD_FULL_AVX512                                                                 \
  do {                                                                                    \
    const char* q = block;                                                                \
    __m512i a = load_avx512(q), at1 = load_avx512(q + 1), at2 = load_avx512(q + 2);       \
    __m512i at6 = load_avx512(q + 6), at7 = load_avx512(q + 7), at8 = load_avx512(q + 8); \
    m.lf = eq_avx512(a, lf);                                                              \
    uint64_t next_lf = eq_avx512(at1, lf);                                                \
    m.calling = eq_avx512(a, c) & eq_avx512(at6, g);                                      \
    m.special = (eq_avx512(a, cr) & ~next_lf) | eq_avx512(a, end);                        \
    m.repeat = eq_avx512(at6, m0) & eq_avx512(at7, m1) & eq_avx512(at8, m2);              \
    m.empty = next_lf | (eq_avx512(at1, cr) & eq_avx512(at2, lf));                        \
  } while (0)

__attribute__((target("avx512f,avx512bw"))) size_t pass_avx512(const char* p, size_t count,
                                                               const MaskKeys& keys, size_t i,
                                                               PassState* st, BlockMasks* out) {
  const __m512i lf = set1_avx512('\n'), cr = set1_avx512('\r'), end = set1_avx512(kEndOfText),
                c = set1_avx512('c');
  const __m512i g = set1_avx512('g'), plus = set1_avx512(kCallPriority);
  const __m512i m0 = set1_avx512(keys.month[0]), m1 = set1_avx512(keys.month[1]),
                m2 = set1_avx512(keys.month[2]);
  const __m512i zero = set1_avx512('0'), nine = set1_avx512(9), blank = set1_avx512(' ' - '0');
  const __m512i day_low = set1_avx512(static_cast<char>(keys.day_low));
  const __m512i day_span = set1_avx512(static_cast<char>(keys.day_span));
  const __m512i tens = load_avx512(kTens);
  BOARD_PASS_LOOP(BOARD_QUIET_AVX512, BOARD_FULL_AVX512);
}
#endif

#undef BOARD_BLOCK_MASKS
#undef BOARD_QUIET_MASKS
#undef BOARD_QUIET_SSE2
#undef BOARD_FULL_SSE2
#undef BOARD_QUIET_AVX2
#undef BOARD_FULL_AVX2
#undef BOARD_QUIET_AVX512
#undef BOARD_FULL_AVX512
#undef BOARD_MASK_CONSTANTS
#undef BOARD_PASS_LOOP
#undef BOARD_QUIET_RUN

PassFunction pass_function() {
#if defined(__x86_64__)
  switch (platform::simd::level()) {
    case platform::simd::Level::kAvx512:
      return pass_avx512;
    case platform::simd::Level::kAvx2:
      return pass_avx2;
    case platform::simd::Level::kSse2:
      break;
  }
#endif
  return pass_sse2;
}

// Whether the line at `start` of p[0, n) holds a CR not before its LF, or a
// byte 26.
bool holds_special(const char* p, size_t n, size_t start) {
  const char* lf = static_cast<const char*>(std::memchr(p + start, '\n', n - start));
  const size_t end = lf != nullptr ? static_cast<size_t>(lf - p) : n;
  const size_t content = end > start && p[end - 1] == '\r' ? end - 1 : end;
  return std::memchr(p + start, '\r', content - start) != nullptr ||
         std::memchr(p + start, kEndOfText, end - start) != nullptr;
}

// month_number of the three bytes at p, inline. Setting bit 5 of each byte
// makes a month's letters lower case and no other byte one of them.
inline uint32_t folded_key(const char* p) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(p[0]) | 0x20) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[1]) | 0x20) << 8) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[2]) | 0x20));
}

inline int folded_month(const char* p) {
  uint32_t key = folded_key(p);
  int number = kMonthBySlot[slot_of(key)];
  return number != 0 && kMonthKeys[static_cast<size_t>(number - 1)] == key ? number : kNoMonth;
}

}  // namespace

size_t CallingLinePass::lines(const char* p, size_t n, bool* stop) {
  LogYears& y = years_;
  const PassFunction pass = pass_function();
  MaskKeys keys{};
  keys.any_priority = filter_.any_priority ? ~uint64_t{0} : 0;
  auto set_month = [&] {
    // Before the first dated line no line repeats a month: no byte is a newline there.
    if (y.month_ == 0) {
      std::memset(keys.month, '\n', kMonthSize);
    } else {
      std::memcpy(keys.month, y.month_text_, kMonthSize);
    }
    const bool wanted = (filter_.months >> y.month_ & 1) != 0;
    keys.wanted_lines = wanted ? ~uint64_t{0} : 0;
    keys.day_low = wanted ? filter_.day_low[y.month_] : 0;
    keys.day_span = wanted ? static_cast<uint8_t>(filter_.day_high[y.month_] - keys.day_low) : 0;
  };
  // A first line with a stray CR or a byte 26 reads otherwise through the
  // piece reader, which shows it to the year count.
  if (holds_special(p, n, 0)) {
    *stop = true;
    return 0;
  }
  y.see_line_at(p, n, 0);
  set_month();
  size_t seen = 0;  // the start of the line the year count saw last

  // Whether the line at `start` may be wanted should it hold "calling": a
  // line of another priority only when the filter takes any, and then only
  // in a wanted month (a filter that wants none, the light pass's, takes no line).
  auto maybe_wanted = [&](size_t start) {
    if (filter_.months == 0) return false;
    if (start + kMonthIndex + kMonthSize > n) return true;
    if (!filter_.any_priority && p[start] != kCallPriority) return false;
    return (filter_.months >> folded_month(p + start + kMonthIndex) & 1) != 0;
  };
  PassState st{0, kNoLine, maybe_wanted(0) ? uint64_t{1} : 0};
  size_t& line_start = st.line_start;
  size_t& repeat = st.repeat;

  // Takes the block at i whatever it holds, its first `valid` places, those
  // below `from` already taken. On kMonthMoved the masks from place moved_at
  // on are stale.
  enum class Outcome { kDone, kStop, kMonthMoved };
  size_t moved_at = 0;
  auto take_block = [&](size_t i, const BlockMasks& m, size_t valid, size_t from) {
    uint64_t keep = valid == 64 ? ~uint64_t{0} : (uint64_t{1} << valid) - 1;
    keep &= ~((uint64_t{1} << from) - 1);
    uint64_t lf = m.lf & keep;
    uint64_t rep = m.repeat & ~m.empty;
    uint64_t other = lf & ~m.repeat & ~m.empty;
    if (n - 1 >= i && n - 1 - i < 64)
      other &= ~(uint64_t{1} << (n - 1 - i));  // the next line is not ours
    uint64_t todo = ((m.calling | m.special) & keep) | other;
    while (todo != 0) {
      size_t j = static_cast<size_t>(__builtin_ctzll(todo));
      uint64_t below = (uint64_t{1} << j) - 1;
      if (uint64_t passed = lf & below; passed != 0) {
        line_start = i + high_bit(passed) + 1;
        if (uint64_t repeats = passed & rep; repeats != 0) repeat = i + high_bit(repeats) + 1;
        lf &= ~below;
      }
      const size_t at = i + j;
      if ((other >> j & 1) != 0) {
        line_start = at + 1;
        lf &= ~(uint64_t{1} << j);
        // The piece reader reads such a line otherwise (it drops a stray CR,
        // and byte 26 ends the text): the year count must see it from there.
        if (holds_special(p, n, line_start)) return Outcome::kStop;
        if (repeat != kNoLine) y.keep_last_head(p, n, seen, repeat);
        repeat = kNoLine;
        const int month = y.month_;
        y.see_line_at(p, n, at + 1);
        seen = at + 1;
        if (month != y.month_ || std::memcmp(keys.month, y.month_text_, kMonthSize) != 0) {
          set_month();
          moved_at = j + 1;
          return Outcome::kMonthMoved;
        }
      } else if (p[at] == '\r' || p[at] == kEndOfText) {
        return Outcome::kStop;
      } else if (at + kCalling.size() <= n &&
                 std::memcmp(p + at, kCalling.data(), kCalling.size()) == 0) {
        const size_t column = at - line_start;
        if (column >= filter_.calling_from) {
          if (column + kCalling.size() > piece_) return Outcome::kStop;
          const char* head = p + line_start;
          if ((filter_.any_priority || head[0] == kCallPriority) &&
              (filter_.months >> folded_month(head + kMonthIndex) & 1) != 0 &&
              filter_.wanted(filter_.context, std::string_view(head, kHeadSize))) {
            return Outcome::kStop;
          }
        }
      }
      todo &= todo - 1;
    }
    if (lf != 0) {
      line_start = i + high_bit(lf) + 1;
      if (uint64_t repeats = lf & rep; repeats != 0) repeat = i + high_bit(repeats) + 1;
    }
    return Outcome::kDone;
  };

  // Takes the block at i (its masks made from `block`) from its first place
  // on, again after the month moved; false on a stop.
  auto take_whole_block = [&](const char* block, size_t i, BlockMasks m, size_t valid) {
    for (size_t from = 0;;) {
      Outcome o = take_block(i, m, valid, from);
      if (o == Outcome::kStop) return false;
      st.in_maybe = maybe_wanted(line_start) ? 1 : 0;
      if (o == Outcome::kDone || moved_at >= 64) return true;
      from = moved_at;
      pass(block, 1, keys, i, nullptr, &m);
    }
  };

  auto finish = [&](size_t at) {
    // The line stopped at is the piece reader's to show to the year count,
    // whatever the masks took it for (a stray CR it holds moves its columns
    // when read): the last head is sought among the lines before it.
    if (repeat != kNoLine) {
      y.keep_last_head(p, n, seen, repeat < at ? repeat : line_before(p, seen, at));
    }
    y.line_index_ = y.boundaries_;
    return at;
  };

  size_t i = 0;
  while (i + kBlock + kOverread <= n) {
    const size_t count = (n - kBlock - kOverread - i) / kBlock + 1;
    BlockMasks m;
    const size_t quiet = pass(p + i, count, keys, i, &st, &m);
    i += kBlock * quiet;
    if (quiet == count) break;
    if (!take_whole_block(p + i, i, m, 64)) {
      *stop = true;
      return finish(line_start);
    }
    i += kBlock;
  }
  // The last places, through a copy with room behind it.
  char tail[2 * kBlock + kOverread + kBlock] = {};
  if (i < n) std::memcpy(tail, p + i, n - i);
  for (size_t b = 0; i + kBlock * b < n; ++b) {
    BlockMasks m;
    pass(tail + kBlock * b, 1, keys, i + kBlock * b, nullptr, &m);
    if (!take_whole_block(tail + kBlock * b, i + kBlock * b, m,
                          std::min(kBlock, n - i - kBlock * b))) {
      *stop = true;
      return finish(line_start);
    }
  }
  return finish(n);
}

}  // namespace board::maximus_log
