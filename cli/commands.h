#pragma once

#include "cli/arguments.h"

class QTextStream;

namespace CommandLine
{

// Exit statuses: done, or refused or failed with the reason on err.
constexpr int Done = 0;
constexpr int Failed = 1;

// Carries out a request: reads its image, prints, writes; returns Done or Failed, and
// throws a UsageError where a species named is none.
int Execute(Request request, QTextStream& out, QTextStream& err);

} // namespace CommandLine
