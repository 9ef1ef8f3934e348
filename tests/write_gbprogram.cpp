// Writes the tests' own Game Boy program to a file, for checks of the built programs from
// outside (the Windows program under Wine against the Linux one, the page against both).
#include <cstdio>
#include <cstring>

#include <QFile>

#include "tests/gbprogram.h"

int main(int argc, char** argv)
{
    // "color": a program made for the Game Boy Color, which draws through the Color's palettes.
    const bool color = argc == 3 && std::strcmp(argv[2], "color") == 0;
    if (argc != 2 && !color) {
        std::fprintf(stderr, "usage: write_gbprogram FILE [color]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    GameBoyProgram program;
    if (color)
        program.colorFlag = 0x80;
    const QByteArray bytes = program.bytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "write_gbprogram: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
