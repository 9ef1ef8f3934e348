#pragma once

#include <vector>

// The calls that led here, to be described later by the platform layer; empty where the
// platform cannot tell. Free of Qt, so that the image library can remember where an error
// was raised.
namespace Platform
{

std::vector<void*> CallStack();

} // namespace Platform
