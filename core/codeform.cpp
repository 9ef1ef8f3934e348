/*
 * Searches a range of bytes for a form and gives up at the second match. FindOnce clamps the
 * range, picks two anchor bytes and sets up a Scan, which ScanScalar and ScanWide share. They walk
 * the starts in ascending order and hand those where both anchors match to Scan::Check, which
 * compares the whole form and counts. The offset kept is therefore that of the lowest match.
 */
#include "core/codeform.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{

struct Anchors {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The form's first and last fixed bytes: two bytes that rarely stand together at the right
// distance, so that most of the image is passed over by comparing just those.
Anchors AnchorsOf(const CodeForm& form)
{
    Anchors anchors;
    while (anchors.first < form.size() && form.at(anchors.first) == CodeForm::Any)
        ++anchors.first;
    // FindOnce turns an empty form away first, so this cannot wrap. For {Any, 0x21, Any, 0x19} the
    // anchors are 1 and 3; a single fixed byte serves as both.
    anchors.last = form.size() - 1;
    while (anchors.last > anchors.first && form.at(anchors.last) == CodeForm::Any)
        --anchors.last;
    return anchors;
}

void Count(FormSearch& search, std::int64_t offset)
{
    // Only the first match sets offset; a second just raises count, which makes found() false.
    if (search.count++ == 0)
        search.offset = offset;
}

} // namespace

bool CodeForm::MatchesAt(std::span<const std::uint8_t> bytes, std::int64_t offset) const
{
    // The sign is tested before the cast, which would make a negative offset huge.
    if (offset < 0 || std::size_t(offset) + m_length > bytes.size())
        return false;
    for (std::size_t i = 0; i < m_length; ++i) {
        if (m_bytes[i] != Any && m_bytes[i] != bytes[std::size_t(offset) + i])
            return false;
    }
    return true;
}

namespace
{

// Holds a view and a reference, so it must not outlive FindOnce's arguments.
struct Scan {
    std::span<const std::uint8_t> bytes;
    const CodeForm& form;
    Anchors anchors;
    std::int64_t to;
    FormSearch search;

    // Checks a start where both anchors matched; tells whether to go on.
    bool Check(std::int64_t start)
    {
        // Cutting the view at to keeps a match inside the range while offsets still count from the
        // image's start.
        if (form.MatchesAt(bytes.first(std::size_t(to)), start))
            Count(search, start);
        return search.count < 2;
    }
};

// Starts from start on, while a whole block of width starts fits; returns where it stopped.
std::int64_t ScanScalar(Scan& scan, std::int64_t start, std::int64_t lastStart)
{
    const std::uint8_t* data = scan.bytes.data();
    const auto first = static_cast<std::uint8_t>(scan.form.at(scan.anchors.first));
    const auto last = static_cast<std::uint8_t>(scan.form.at(scan.anchors.last));
    for (; start <= lastStart; ++start) {
        if (data[start + std::int64_t(scan.anchors.first)] == first &&
            data[start + std::int64_t(scan.anchors.last)] == last && !scan.Check(start))
            break;
    }
    // This is lastStart + 1 when the starts ran out, or the second match itself, with count at 2.
    return start;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Byte i of the result is 0xFF where start + i has both anchors right, else 0. Loads are unaligned
// because the last anchor may sit at any distance from the first.
__attribute__((target("avx2"), always_inline)) inline __m256i HitsAt(const std::uint8_t* atFirst,
                                                                     const std::uint8_t* atLast,
                                                                     std::int64_t start,
                                                                     __m256i first, __m256i last)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(atFirst + start));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(atLast + start));
    return _mm256_and_si256(_mm256_cmpeq_epi8(x, first), _mm256_cmpeq_epi8(y, last));
}

// A whole image is searched at every open: four vectors of 32 starts a turn, tested together.
__attribute__((target("avx2"))) std::int64_t ScanWide(Scan& scan, std::int64_t start,
                                                      std::int64_t lastStart)
{
    const std::uint8_t* data = scan.bytes.data();
    const __m256i first = _mm256_set1_epi8(static_cast<char>(scan.form.at(scan.anchors.first)));
    const __m256i last = _mm256_set1_epi8(static_cast<char>(scan.form.at(scan.anchors.last)));
    const std::uint8_t* atFirst = data + scan.anchors.first;
    const std::uint8_t* atLast = data + scan.anchors.last;
    // All 128 starts must be valid, which also keeps the loads inside the range; the remainder is
    // left to ScanScalar.
    for (; start + 127 <= lastStart; start += 128) {
        const __m256i h0 = HitsAt(atFirst, atLast, start, first, last);
        const __m256i h1 = HitsAt(atFirst, atLast, start + 32, first, last);
        const __m256i h2 = HitsAt(atFirst, atLast, start + 64, first, last);
        const __m256i h3 = HitsAt(atFirst, atLast, start + 96, first, last);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
        if (_mm256_testz_si256(any, any))
            continue;
        const __m256i blocks[] = {h0, h1, h2, h3};
        for (int i = 0; i < 4; ++i) {
            // One bit a start, taken lowest first to keep the order: bit 2 of block 1 is start +
            // 34.
            auto hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(blocks[i]));
            while (hits != 0) {
                if (!scan.Check(start + 32 * i + __builtin_ctz(hits)))
                    return lastStart + 1;
                hits &= hits - 1;
            }
        }
    }
    return start;
}

bool HasWideVectors()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

} // namespace

FormSearch FindOnce(std::span<const std::uint8_t> bytes, const CodeForm& form, std::int64_t from,
                    std::int64_t to)
{
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, std::int64_t(bytes.size()));
    const std::int64_t lastStart = to - std::int64_t(form.size());
    if (form.size() == 0 || lastStart < from)
        return {};

    Scan scan{bytes, form, AnchorsOf(form), to, {}};
    std::int64_t start = from;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (HasWideVectors()) {
        // Whole vectors of the first anchor never straddle two cache lines.
        const auto misaligned = reinterpret_cast<std::uintptr_t>(bytes.data() + start +
                                                                 std::int64_t(scan.anchors.first)) %
                                32;
        // With misaligned at 10, the scalar pass takes 22 starts, and the next one has its first
        // anchor on a multiple of 32.
        if (misaligned != 0)
            start = ScanScalar(scan, start,
                               std::min(lastStart, start + std::int64_t(32 - misaligned) - 1));
        // After a second match start still stands on it, so going on would check it again.
        if (scan.search.count < 2)
            start = ScanWide(scan, start, lastStart);
    }
#endif
    // Takes the tail that is shorter than 128 starts, or the whole range where there are no wide
    // vectors.
    if (scan.search.count < 2)
        ScanScalar(scan, start, lastStart);
    return scan.search;
}
