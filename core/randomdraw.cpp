/*
 * Turns a stream of 32-bit words into species positions and lays one draw out as a record. A draw
 * takes a word for each selection, the first species included even where its place is unknown, so
 * such an image does not shift later draws.
 */
#include "core/randomdraw.h"

#include <cassert>

std::uint32_t RandomGenerator::NextWord()
{
    if (!m_engine)
        m_engine.emplace(0u);
    return static_cast<std::uint32_t>((*m_engine)());
}

namespace
{

// floor(word * n / 2^32) for n >= 1: no word is rejected.
std::int32_t RandomBelow(RandomGenerator& generator, std::int32_t n)
{
    assert(n >= 1);
    // The high half of the 64-bit product is the result: with n = 150, word 0x80000000 gives 75
    // and 0xFFFFFFFF gives 149.
    const std::uint64_t product = std::uint64_t{generator.NextWord()} * std::uint32_t(n);
    return static_cast<std::int32_t>(product >> 32);
}

} // namespace

void DrawSelections(RandomGenerator& generator, Selections& selections)
{
    for (DisplayIndex& position : selections)
        position = RandomBelow(generator, DrawBound);
}

TitleScreenRecord DrawnRecord(RandomGenerator& generator, const RecordPlaces& places)
{
    Selections drawn{};
    DrawSelections(generator, drawn);
    TitleScreenRecord record;
    for (int number = 1; number <= EditedRotationEntries; ++number)
        record[Entry::Rotation(number)] = drawn[std::size_t(number - 1)];
    if (places.start)
        record[Entry::First()] = drawn[EditedRotationEntries];
    return record;
}
