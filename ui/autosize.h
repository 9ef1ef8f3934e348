#pragma once

class QLabel;

enum class KeepEdge { Left, Right };

// Designed sizes fit the designer's font; where the platform's font needs more room, the
// label grows to its text, keeping the given edge in place.
void GrowToText(QLabel* label, KeepEdge edge = KeepEdge::Left);
