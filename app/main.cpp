#include <QCoreApplication>
#include <QTextStream>

#include "application.h"
#include "commandline.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!WantsCommandLine(arguments))
        return RunProgram(argc, argv, {}, WindowFile(arguments));

    // Headless: no display is needed or touched.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCommandLine(app.arguments(), out, err);
}
