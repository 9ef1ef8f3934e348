#pragma once

#include <variant>
#include <vector>

#include <QStringList>

#include "core/patch.h"
#include "core/species.h"
#include "core/titlescreen.h"

namespace CommandLine
{

// An output's name for standard output.
inline const QString StandardStream = QStringLiteral("-");

// Arguments that cannot be carried out as given; the exit status is 2.
struct UsageError {
    QString message;
};

struct Setting {
    Entry entry;
    // Judged against the image's own names once it is read.
    QString name;
    DisplayIndex species = 0;
};

enum class Command { Edit, Show, ListSpecies };

// A command and all it needs, as the arguments give it.
struct Request {
    Command command = Command::Edit;
    bool randomise = false;
    bool force = false;
    std::vector<Setting> settings;
    QString patch;
    // By --patch-format, else by the patch's extension: IPS where it is not .bps.
    PatchFormat patchFormat = PatchFormat::Ips;
    QString preview;
    int scale = 1;
    // With --preview the image is written only where this asks for it.
    bool save = false;
    // Empty only where --list-species lists the usual names.
    QString file;
};

// What the arguments alone answer: the help and the version.
struct Answer {
    QString text;
};

// What the arguments ask for, judged as far as they can be without reading a file; Qt's
// window option among them, as given, is refused.
std::variant<Answer, Request> Parse(const QStringList& arguments, const QString& windowOption);

} // namespace CommandLine
