#include "ui/patchexport.h"

#include <algorithm>
#include <array>

#include <QFileInfo>

#include "core/document.h"
#include "core/error.h"
#include "core/patch.h"
#include "core/texts.h"
#include "files/outputfile.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "platform/platform.h"
#include "ui/dialogs.h"

namespace
{

struct PatchType {
    PatchFormat format;
    const char* extension;
    const char* filter;
};

// BPS first: a patcher applies it to the very image it was made from and to no other.
constexpr std::array<PatchType, 2> PatchTypes{{
    {PatchFormat::Bps, "bps", "BPS patch (*.bps)|*.bps"},
    {PatchFormat::Ips, "ips", "IPS patch (*.ips)|*.ips"},
}};

void Inform(QWidget* window, const std::string& text)
{
    Dialogs::ShowMessage(window, {.icon = QMessageBox::Information,
                                  .title = QStringLiteral("Information"),
                                  .text = ToQt(text)});
}

} // namespace

void ExportPatch(QWidget* window, const Document& document, const Choices& chosen)
{
    if (!document.isOpen())
        return;
    const Bytes& before = document.image().bytes();
    const Bytes after = document.AsSaved(chosen);
    // Asked before the dialog: there is nowhere to choose for a patch that changes nothing.
    if (after == before) {
        Inform(window, Texts::NothingToPatch());
        return;
    }

    const QString image = FilePathOf(document);
    const QFileInfo imageFile(image);
    Dialogs::SaveFileRequest request;
    request.objectName = QStringLiteral("ExportPatchDialog1");
    request.title = QStringLiteral("Export Patch");
    for (const PatchType& type : PatchTypes)
        request.filters << QString::fromLatin1(type.filter);
    request.fileName = imageFile.dir().filePath(imageFile.completeBaseName() + QLatin1Char('.') +
                                                QLatin1String(PatchTypes.front().extension));
    const Dialogs::SaveFileAnswer answer = Dialogs::GetSaveFileName(window, request);
    if (answer.fileName.isEmpty())
        return;

    const PatchType& type = PatchTypes[std::size_t(
        std::clamp<qsizetype>(answer.filter, 0, qsizetype(PatchTypes.size()) - 1))];
    QString path = answer.fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(type.extension);
    if (Platform::SameFile(path, image))
        throw RotalynError(Texts::PatchWouldReplaceImage(ShownPath(path)));
    const PatchFormat format = PatchFormatOfName(path.toStdString()).value_or(type.format);
    WriteOutputFile(path, MakePatch(format, before, after));
    Inform(window, Texts::PatchWritten(ShownPath(path)));
}
