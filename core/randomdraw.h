#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>

#include "core/titlescreen.h"

// MT19937, seeded with 0 at its first draw and never reseeded: every run draws the
// same sequence.
class RandomGenerator
{
public:
    std::uint32_t NextWord();

private:
    std::optional<std::mt19937> m_engine;
};

// The bound leaves out the table's last entry, which only a hand pick can choose.
inline constexpr std::int32_t DrawBound = SpeciesCount - 1;

// The draw of one press, in the order it is made: rotation entries 1..15, then the first
// species. The order decides which species each entry gets, run after run.
using Selections = std::array<DisplayIndex, Entry::Count>;
void DrawSelections(RandomGenerator& generator, Selections& selections);

// One press's draw as a record for an image with these places: every entry gets its draw,
// but for a first species whose place is unknown, which is never shown and stays empty.
TitleScreenRecord DrawnRecord(RandomGenerator& generator, const RecordPlaces& places);
