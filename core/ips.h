#pragma once

#include "core/bytes.h"

// An IPS patch that turns before into after, two contents of the same size: "PATCH", then a
// record for each run of changed bytes (a 3-byte offset and a 2-byte size, big-endian, and
// the bytes), then "EOF". Throws RotalynError where a change lies past what the format's
// offsets can reach (16 MiB).
Bytes MakeIpsPatch(ByteSpan before, ByteSpan after);
