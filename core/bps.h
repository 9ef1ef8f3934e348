#pragma once

#include "core/bytes.h"

// A BPS patch that turns source into target: "BPS1", both sizes, no metadata, then the
// target from start to end as actions that copy the source's byte at the same place
// (SourceRead) where it is already right and carry the target's bytes (TargetRead) where it
// is not; last the CRC-32s of source, target and the patch itself, so that a patcher
// refuses any other source and any damaged patch. Sizes may differ.
Bytes MakeBpsPatch(ByteSpan source, ByteSpan target);
