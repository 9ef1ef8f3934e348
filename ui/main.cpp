/*
 * Creates the application before the windows, as Qt widgets require, then runs the event loop.
 */
#include "aboutwindow.h"
#include "application.h"
#include "mainwindow.h"

int main(int argc, char** argv)
{
    RomState state;
    RotalynApplication app(argc, argv);
    SetUpApplication(app);

    TfrmMain frmMain(state);
    TfrmAbout frmAbout;
    frmMain.SetAboutWindow(&frmAbout);
    frmMain.show();
    app.exec();
    return 0;
}
