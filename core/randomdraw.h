#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "selections.h"

// MT19937, seeded with 0 at its first draw and never reseeded: every run draws the
// same sequence.
class RandomGenerator
{
public:
    std::uint32_t NextWord();

private:
    std::optional<std::mt19937> m_engine;
};

// floor(word * n / 2^32) for n >= 1: no word is rejected.
std::int32_t RandomBelow(RandomGenerator& generator, std::int32_t n);

// The bound leaves out the table's last entry, which only a hand pick can choose.
inline constexpr std::int32_t DrawBound = SpeciesCount - 1;

// One draw per position, in position order.
void DrawSelections(RandomGenerator& generator, Selections& selections);
