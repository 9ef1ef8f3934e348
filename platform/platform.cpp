#include "platform.h"

#include <QFileDevice>

namespace Platform
{

QString FailedWriteText(const QFileDevice& file)
{
    return file.error() == QFileDevice::NoError ? LastErrorText() : file.errorString();
}

} // namespace Platform
