#pragma once

#include <array>
#include <memory>

#include <QMainWindow>

#include "core/document.h"
#include "core/randomdraw.h"
#include "ui/patchexport.h"

class QComboBox;
class QLabel;
class QStringListModel;
class QTimer;
namespace Accessibility
{
class Announcer;
class FocusKeeper;
} // namespace Accessibility
class RomPanel;
class SpeciesToolTips;
class TfrmAbout;
class TfrmPreview;

namespace Ui
{
class TfrmMain;
}

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(Document& document, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The commands; each may throw, and is run through RunCommand by its trigger.
    void mnuOpenClick();
    void SaveChanges();
    void mnuExportPatchClick() { ExportPatch(this, m_document, m_chosen); }
    void Randomise();
    void mnuQuitClick();
    void mnuAboutClick();
    void mnuPreviewClick();

    // Help > About shows this window; it is created after the main window.
    void SetAboutWindow(TfrmAbout* about) { m_about = about; }

    // Open ROM... past its dialog, for a chosen or dropped path.
    void OpenChosenFile(const QString& fileName);

private:
    void OpenRomFile(const QString& fileName);
    void ClosePreview();
    // Runs the game in the preview window with the lists as they are.
    void PlayPreview();
    // A list changed: a preview that is shown plays it once the lists rest a moment.
    void FollowLists();
    // The user picked in an entry's list, even the species it showed.
    void Choose(Entry entry, DisplayIndex index);

    // The open image in the whole window: its game, its names, its record.
    void ShowOpenedImage();
    // Tells that the file is no image this program edits, and shows none.
    void ShowRefusedFile();
    // The open image's record in the sixteen lists.
    void ShowRecord();
    void SetEditingEnabled(bool enabled);
    // The lists name the species as the open image does.
    void ShowSpeciesNames(bool always = false);
    QComboBox* SelectorOf(Entry entry) const { return m_selectors[entry.index()]; }
    // The banner shows the start species' picture, read from the open image.
    void ShowStartPicture();

    std::unique_ptr<Ui::TfrmMain> ui;
    Document& m_document;
    // What the user chose since the file was opened or saved: only these are written.
    Choices m_chosen;
    // Draws for the whole run, never restarted by opening or saving.
    RandomGenerator m_generator;
    TfrmAbout* m_about = nullptr;
    // Made when first asked for; a child of this window.
    TfrmPreview* m_preview = nullptr;
    // Started by each change of a list while the preview is shown; plays it when it runs out.
    QTimer* m_previewRestart = nullptr;
    // The list of each entry of the record.
    std::array<QComboBox*, Entry::Count> m_selectors{};
    // The one list of names all sixteen show; an item's row is its DisplayIndex.
    QStringListModel* m_species = nullptr;
    SpeciesNames m_shownNames;
    SpeciesToolTips* m_toolTips = nullptr;
    QLabel* m_copyrightPanel = nullptr;
    RomPanel* m_romPanel = nullptr;
    Accessibility::Announcer* m_announcer = nullptr;
    Accessibility::FocusKeeper* m_focusKeeper = nullptr;
    // The path most recently chosen in the open dialog: where the dialog starts next time.
    // Saves go to the file the image was read from, so that a later refused or unreadable
    // pick can never receive this file's content.
    QString m_chosenPath;
};
