#pragma once

#include <QByteArray>

#include "core/bytes.h"

// The tests build their images as QByteArray; the image library takes and gives bytes.
inline Bytes ToBytes(const QByteArray& bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

inline QByteArray ToQByteArray(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
