#include "error.h"

#if defined(__GLIBC__)
#include <cstdlib>
#include <execinfo.h>
#endif

RotalynError::RotalynError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
#if defined(__GLIBC__)
    m_frames.resize(32);
    m_frames.resize(std::size_t(::backtrace(m_frames.data(), int(m_frames.size()))));
#endif
}

QStringList RotalynError::stackTrace() const
{
    QStringList lines;
#if defined(__GLIBC__)
    char** symbols = ::backtrace_symbols(m_frames.data(), int(m_frames.size()));
    if (!symbols)
        return lines;
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        lines << QString::fromLocal8Bit(symbols[i]);
    std::free(symbols);
#endif
    return lines;
}
