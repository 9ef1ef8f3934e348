#include "ui/patchexport.h"

#include <algorithm>
#include <array>

#include <QFileInfo>

#include "core/error.h"
#include "core/savesession.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/outputfile.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/savesteps.h"

namespace
{

struct PatchType {
    PatchFormat format;
    const char* extension;
};

QString FilterOf(const PatchType& type)
{
    const QString pattern = QStringLiteral("*.") + QLatin1String(type.extension);
    const QString name = type.format == PatchFormat::Bps ? ToQt(Tr("BPS patch (%1)"))
                                                         : ToQt(Tr("IPS patch (%1)"));
    return name.arg(pattern) + QLatin1Char('|') + pattern;
}

// BPS first: a patcher applies it to the very image it was made from and to no other.
constexpr std::array<PatchType, 2> PatchTypes{{
    {PatchFormat::Bps, "bps"},
    {PatchFormat::Ips, "ips"},
}};

// The session's Write step: asks where, then writes the patch there in the format the name
// or else the type chosen asks for. False where the user chose nowhere.
bool WritePatch(QWidget* window, const Document& document, SaveSession& session)
{
    const QString image = FilePathOf(document);
    const QFileInfo imageFile(image);
    Dialogs::SaveFileRequest request;
    request.objectName = QStringLiteral("ExportPatchDialog1");
    request.title = ToQt(Tr("Export Patch"));
    for (const PatchType& type : PatchTypes)
        request.filters << FilterOf(type);
    request.fileName = imageFile.dir().filePath(imageFile.completeBaseName() + QLatin1Char('.') +
                                                QLatin1String(PatchTypes.front().extension));
    const Dialogs::SaveFileAnswer answer = Dialogs::GetSaveFileName(window, request);
    if (answer.fileName.isEmpty())
        return false;

    const PatchType& type = PatchTypes[std::size_t(
        std::clamp<qsizetype>(answer.filter, 0, qsizetype(PatchTypes.size()) - 1))];
    QString path = answer.fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(type.extension);
    if (Platform::SameFile(path, image))
        throw RotalynError(Texts::PatchWouldReplaceImage(ShownPath(path)));
    session.PatchAs(PatchFormatOf(path.toStdString(), std::nullopt, type.format));
    WriteOutputFile(path, session.step().content);
    Inform(window, Texts::PatchWritten(ShownPath(path)));
    return true;
}

} // namespace

void ExportPatch(QWidget* window, Document& document, const Choices& chosen)
{
    if (!document.isOpen())
        return;
    // Planned as a save of the file as it was read: the rotation guard asked, an image too
    // short for the record refused, and a patch that changes nothing told before anything
    // is asked of where.
    SaveSession session(document, chosen,
                        {.target = SaveTarget::Patch, .patchFormat = PatchTypes.front().format});
    CarryOut(window, session, nullptr,
             [&](SaveSession& writing) { return WritePatch(window, document, writing); });
}
