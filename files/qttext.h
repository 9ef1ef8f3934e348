#pragma once

#include <string>
#include <string_view>

#include <QDir>
#include <QString>

// The image library speaks UTF-8; Qt's strings are UTF-16.
inline QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A path as its user sees it in a message (on Windows, with backslashes).
inline std::string ShownPath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}
