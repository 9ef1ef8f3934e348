/*
 * Records up to 32 return addresses of the calling thread, or none on other platforms.
 */
#include "platform/callstack.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace Platform
{

std::vector<void*> CallStack()
{
    std::vector<void*> calls;
#if defined(_WIN32)
    calls.resize(32);
    // The capture returns the number of frames filled, trimming unused slots.
    calls.resize(::CaptureStackBackTrace(0, DWORD(calls.size()), calls.data(), nullptr));
#elif defined(__GLIBC__)
    calls.resize(32);
    calls.resize(std::size_t(::backtrace(calls.data(), int(calls.size()))));
#endif
    return calls;
}

} // namespace Platform
