#pragma once

#include <QString>

#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"

// What only the command line says; every other text is the image library's.
namespace CommandLine
{

// The options that need no display and open no window.
inline QString HeadlessOptions()
{
    // TRANSLATORS: a list's last two items, as "--preview and --list-species".
    return ToQt(Tr("%1 and %2"))
        .arg(QStringLiteral("--show, --set, --randomise, --patch, --preview"),
             QStringLiteral("--list-species"));
}

// --set of the first species, where the image's code does not say where it is.
inline QString FirstSpeciesCannotBeSet()
{
    // TRANSLATORS: %1 is "This image's code shows its first species in a way Rotalyn cannot
    // read".
    return ToQt(Tr("%1, so that entry cannot be set.")).arg(ToQt(Texts::FirstSpeciesUnreadable()));
}

} // namespace CommandLine
