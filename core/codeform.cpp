#include "codeform.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr std::int64_t HeaderChecksumOffset = 0x14D;
constexpr std::int64_t HeaderFirst = 0x134;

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
    anchors.last = form.size() - 1;
    while (anchors.last > anchors.first && form.at(anchors.last) == CodeForm::Any)
        --anchors.last;
    return anchors;
}

void Count(FormSearch& search, std::int64_t offset)
{
    if (++search.count == 1)
        search.offset = offset;
}

} // namespace

std::optional<std::int64_t> FileOffsetOf(int bank, std::int64_t address)
{
    if (address < 0 || address >= 2 * BankSize || bank < 0)
        return std::nullopt;
    if (address < BankSize)
        return address;
    if (bank == 0)
        return std::nullopt;
    return bank * BankSize + (address - BankSize);
}

bool HeaderChecksumIsRight(std::span<const std::uint8_t> image)
{
    if (image.size() <= std::size_t(HeaderChecksumOffset))
        return false;
    std::uint8_t x = 0;
    for (std::int64_t i = HeaderFirst; i < HeaderChecksumOffset; ++i)
        x = static_cast<std::uint8_t>(x - image[std::size_t(i)] - 1);
    return x == image[std::size_t(HeaderChecksumOffset)];
}

bool CodeForm::MatchesAt(std::span<const std::uint8_t> bytes, std::int64_t offset) const
{
    if (offset < 0 || std::size_t(offset) + m_length > bytes.size())
        return false;
    for (std::size_t i = 0; i < m_length; ++i) {
        if (m_bytes[i] != Any && m_bytes[i] != bytes[std::size_t(offset) + i])
            return false;
    }
    return true;
}

FormSearch FindOnce(std::span<const std::uint8_t> bytes, const CodeForm& form, std::int64_t from,
                    std::int64_t to)
{
    FormSearch search;
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, std::int64_t(bytes.size()));
    const std::int64_t lastStart = to - std::int64_t(form.size());
    if (form.size() == 0 || lastStart < from)
        return search;

    const Anchors anchors = AnchorsOf(form);
    const std::uint8_t* data = bytes.data();
    const auto firstByte = static_cast<std::uint8_t>(form.at(anchors.first));
    const auto lastByte = static_cast<std::uint8_t>(form.at(anchors.last));
    auto check = [&](std::int64_t start) {
        if (form.MatchesAt(bytes.first(std::size_t(to)), start))
            Count(search, start);
    };

    std::int64_t start = from;
#if defined(__SSE2__)
    const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(firstByte));
    const __m128i wantLast = _mm_set1_epi8(static_cast<char>(lastByte));
    for (; start + 15 <= lastStart && search.count < 2; start += 16) {
        const auto* at = data + start;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + anchors.first));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + anchors.last));
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), _mm_cmpeq_epi8(b, wantLast))));
        while (hits != 0) {
            check(start + __builtin_ctz(hits));
            hits &= hits - 1;
        }
    }
#endif
    for (; start <= lastStart && search.count < 2; ++start) {
        if (data[start + std::int64_t(anchors.first)] == firstByte &&
            data[start + std::int64_t(anchors.last)] == lastByte)
            check(start);
    }
    return search;
}
