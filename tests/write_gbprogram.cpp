// Writes the tests' own Game Boy program to a file, for checks of the built program from
// outside (the Windows program under Wine against the Linux one).
#include <cstdio>

#include <QFile>

#include "tests/gbprogram.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_gbprogram FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = GameBoyProgram().bytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "write_gbprogram: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
