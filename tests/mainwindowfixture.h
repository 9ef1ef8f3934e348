#pragma once

#include <memory>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "tests/dialogrecorder.h"
#include "tests/romfixture.h"
#include "ui/mainwindow.h"

// The real main window, shown, with a folder of its own for the files it opens and its
// dialogs answered in advance. A test class derives from it, calls setUpWindow() from init()
// and tearDownWindow() from cleanup(), so that each test starts from a window as it starts.
class MainWindowFixture
{
protected:
    void setUpWindow()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_document = std::make_unique<Document>();
        m_main = std::make_unique<TfrmMain>(*m_document);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    // The window goes before the document it edits and the seam that answers for it.
    void tearDownWindow()
    {
        m_main.reset();
        m_document.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A file the test cannot write leaves nothing worth testing.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString file = path(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return file;
    }
    QString write(const QString& name, const RomFixture& rom) const
    {
        return write(name, rom.bytes());
    }

    // File > Open ROM..., the file picked in its dialog; an empty name cancels it.
    void open(const QString& file)
    {
        m_dialogs->nextFileName = file;
        QVERIFY(action("mnuOpen")->isEnabled());
        action("mnuOpen")->trigger();
    }
    // File > Save ROM...; its boxes take the answers queued in m_dialogs.
    void save()
    {
        QVERIFY(action("mnuSave")->isEnabled());
        action("mnuSave")->trigger();
    }

    QAction* action(const char* name) const
    {
        return m_main->findChild<QAction*>(QString::fromLatin1(name));
    }
    QComboBox* start() const
    {
        return m_main->findChild<QComboBox*>(QStringLiteral("cmbPokeStart"));
    }
    QComboBox* rotation(int k) const
    {
        return m_main->findChild<QComboBox*>(QStringLiteral("cmbPoke%1").arg(k));
    }
    // The 1st Pokémon, then the rotation list, as the lists show them.
    QStringList shownNames() const
    {
        QStringList names{start()->currentText()};
        for (int k = 1; k <= EditedRotationEntries; ++k)
            names << rotation(k)->currentText();
        return names;
    }
    QLabel* rightPanelLabel() const
    {
        return m_main->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    }
    QString rightPanel() const { return rightPanelLabel()->text(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<TfrmMain> m_main;
};
