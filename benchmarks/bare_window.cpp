// The floor for start-up: a Qt Widgets program that shows one label and waits.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Rotalyn"));
    label.show();
    return app.exec();
}
