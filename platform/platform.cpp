/*
 * Words file failures in the language in use or the system's own.
 */
#include "platform/platform.h"

#include <QFileDevice>

#include "core/translation.h"

namespace Platform
{

QString NotAFileText(bool folder)
{
    return folder ? QString::fromStdString(Tr("Is a directory")) : QString::fromStdString(Tr("Not a regular file"));
}

QString FailedWriteText(const QFileDevice& file)
{
    // With NoError, errorString would not explain the short write.
    return file.error() == QFileDevice::NoError ? LastErrorText() : file.errorString();
}

} // namespace Platform
