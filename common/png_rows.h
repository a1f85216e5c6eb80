#pragma once
// PNG row geometry and filters shared by both programs' PNG codecs: the Adam7
// passes, the Paeth predictor (ties go to left, then above, then upper left) and the
// five row filters forwards and backwards. A filter byte above 4 leaves a row as stored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace common::png {

enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

struct Pass {
    int firstRow;
    int firstColumn;
    int rowStep;
    int columnStep;
};

constexpr std::array<Pass, 7> kAdam7 = {{{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                         {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}}};
constexpr Pass kWholeImage = {0, 0, 1, 1};

// Pixels (or rows) of a pass along a side of `size`: 0 when size <= first.
constexpr std::int64_t passExtent(std::int64_t size, int first, int step)
{
    return size / step + (first < size % step ? 1 : 0);
}

inline int paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

namespace detail {

// Adds the predictor to each byte; length is a multiple of Bpp. The bytes to the left travel in registers, one
// chain per byte of a pixel, rather than being read back from the row just written.
template <std::size_t Bpp, class Predictor>
void reverseFilter(std::uint8_t* row, const std::uint8_t* above, std::size_t length, Predictor predict)
{
    std::array<int, Bpp> left{};
    std::array<int, Bpp> upperLeft{};
    for (std::size_t i = 0; i < length; i += Bpp) {
        for (std::size_t k = 0; k < Bpp; ++k) {
            const int up = above[i + k];
            const int value = (row[i + k] + predict(left[k], up, upperLeft[k])) & 0xFF;
            row[i + k] = static_cast<std::uint8_t>(value);
            left[k] = value;
            upperLeft[k] = up;
        }
    }
}

// Any left distance and any length: the bytes to the left are read back from the row.
template <class Predictor>
void reverseFilterAnyWidth(std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::size_t bpp,
                           Predictor predict)
{
    for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int upperLeft = i >= bpp ? above[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + predict(left, above[i], upperLeft));
    }
}

// Bpp 0: the left distance is `bpp`, known only at run time.
template <std::size_t Bpp>
void unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                 std::size_t bpp)
{
    auto reverse = [&](auto predict) {
        if constexpr (Bpp == 0)
            reverseFilterAnyWidth(row, above, length, bpp, predict);
        else
            reverseFilter<Bpp>(row, above, length, predict);
    };
    switch (filter) {
    case Sub: reverse([](int a, int, int) { return a; }); break;
    case Up:
        for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
        break;
    case Average: reverse([](int a, int b, int) { return (a + b) >> 1; }); break;
    case Paeth: reverse(paethPredictor); break;
    default: break;  // None, and above 4, leave the row as it is
    }
}

#if defined(__SSE2__)
// Four-byte pixels with SSE2: one pixel's four chains in one register, as 16-bit
// lanes. Same results as the template above.
class FourBytePixels {
public:
    static __m128i load(const std::uint8_t* p)
    {
        std::int32_t word;
        std::memcpy(&word, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
    }
    static void store(std::uint8_t* p, __m128i lanes)
    {
        const std::int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes));
        std::memcpy(p, &word, 4);
    }
    static __m128i lowByte(__m128i v) { return _mm_and_si128(v, _mm_set1_epi16(0xFF)); }
    static __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
    static __m128i select(__m128i mask, __m128i yes, __m128i no)
    {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    }

    static void average(std::uint8_t* row, const std::uint8_t* above, std::size_t length)
    {
        __m128i left = _mm_setzero_si128();
        for (std::size_t i = 0; i < length; i += 4) {
            const __m128i predicted = _mm_srli_epi16(_mm_add_epi16(left, load(above + i)), 1);
            left = lowByte(_mm_add_epi16(load(row + i), predicted));
            store(row + i, left);
        }
    }

    static void paeth(std::uint8_t* row, const std::uint8_t* above, std::size_t length)
    {
        __m128i a = _mm_setzero_si128();
        __m128i c = _mm_setzero_si128();
        for (std::size_t i = 0; i < length; i += 4) {
            const __m128i b = load(above + i);
            const __m128i towardsA = _mm_sub_epi16(b, c);  // pa before abs
            const __m128i towardsB = _mm_sub_epi16(a, c);  // pb before abs
            const __m128i pc = absolute(_mm_add_epi16(towardsA, towardsB));
            const __m128i pa = absolute(towardsA);
            const __m128i pb = absolute(towardsB);
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            const __m128i predicted =
                select(_mm_cmpeq_epi16(pa, smallest), a, select(_mm_cmpeq_epi16(pb, smallest), b, c));
            a = lowByte(_mm_add_epi16(load(row + i), predicted));
            store(row + i, a);
            c = b;
        }
    }
};
#endif

// Writes the filtered row to `out`; `raw` and `rawAbove` stay as they are. Bpp 0:
// the left distance is `bpp`, known only at run time.
template <std::size_t FixedBpp>
void filterRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* out,
               std::size_t length, std::size_t bpp)
{
    const std::size_t Bpp = FixedBpp != 0 ? FixedBpp : bpp;
    const std::size_t head = length < Bpp ? length : Bpp;
    switch (filter) {
    case Sub:
        for (std::size_t i = 0; i < head; ++i) out[i] = raw[i];
        for (std::size_t i = Bpp; i < length; ++i) out[i] = static_cast<std::uint8_t>(raw[i] - raw[i - Bpp]);
        break;
    case Up:
        for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<std::uint8_t>(raw[i] - above[i]);
        break;
    case Average:
        for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(raw[i] - (above[i] >> 1));
        for (std::size_t i = Bpp; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] - ((raw[i - Bpp] + above[i]) >> 1));
        break;
    case Paeth:
        for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(raw[i] - above[i]);
        for (std::size_t i = Bpp; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(raw[i] - paethPredictor(raw[i - Bpp], above[i], above[i - Bpp]));
        break;
    default: std::memcpy(out, raw, length); break;
    }
}

}  // namespace detail

// Undoes `filter` in place. `above` is the unfiltered row above, a row of zeros on a
// pass's first row; bpp is the left distance in bytes (0 counts as 1). Any bpp and
// length are safe: no byte outside the row's `length` is touched.
inline void unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                        std::size_t bpp)
{
    bpp = bpp == 0 ? 1 : bpp;
    // The fixed-width routines step whole pixels: a row that ends inside one takes the general routine.
    if (length % bpp != 0) return detail::unfilterRow<0>(filter, row, above, length, bpp);
    switch (bpp) {
    case 1: detail::unfilterRow<1>(filter, row, above, length, bpp); break;
    case 2: detail::unfilterRow<2>(filter, row, above, length, bpp); break;
    case 3: detail::unfilterRow<3>(filter, row, above, length, bpp); break;
    case 4:
#if defined(__SSE2__)
        if (filter == Average) return detail::FourBytePixels::average(row, above, length);
        if (filter == Paeth) return detail::FourBytePixels::paeth(row, above, length);
#endif
        detail::unfilterRow<4>(filter, row, above, length, bpp);
        break;
    case 6: detail::unfilterRow<6>(filter, row, above, length, bpp); break;
    case 8: detail::unfilterRow<8>(filter, row, above, length, bpp); break;
    default: detail::unfilterRow<0>(filter, row, above, length, bpp); break;
    }
}

// Filters `raw` against the unfiltered row above into `out` (length bytes, no filter
// byte); filter 0 and values above 4 copy the row. Any bpp (0 counts as 1) and length are safe.
inline void filterRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* rawAbove, std::uint8_t* out,
                      std::size_t length, std::size_t bpp)
{
    bpp = bpp == 0 ? 1 : bpp;
    switch (bpp) {
    case 1: detail::filterRow<1>(filter, raw, rawAbove, out, length, bpp); break;
    case 2: detail::filterRow<2>(filter, raw, rawAbove, out, length, bpp); break;
    case 3: detail::filterRow<3>(filter, raw, rawAbove, out, length, bpp); break;
    case 4: detail::filterRow<4>(filter, raw, rawAbove, out, length, bpp); break;
    case 6: detail::filterRow<6>(filter, raw, rawAbove, out, length, bpp); break;
    case 8: detail::filterRow<8>(filter, raw, rawAbove, out, length, bpp); break;
    default: detail::filterRow<0>(filter, raw, rawAbove, out, length, bpp); break;
    }
}

}  // namespace common::png
