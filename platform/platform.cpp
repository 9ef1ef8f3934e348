#include "platform/platform.h"

#include <QFileDevice>

namespace Platform
{

QString NotAFileText(bool folder)
{
    return folder ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file");
}

QString FailedWriteText(const QFileDevice& file)
{
    return file.error() == QFileDevice::NoError ? LastErrorText() : file.errorString();
}

} // namespace Platform
