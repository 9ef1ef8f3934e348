#pragma once

#include <array>

#include "species.h"

// Positions 0..14 belong to rotation selectors 1..15, position 15 to the start selector.
using Selections = std::array<DisplayIndex, 16>;

inline constexpr int RotationLength = 15;
inline constexpr int StartSelectionPosition = 15;
