#pragma once

#include <QString>

#include "core/texts.h"
#include "files/qttext.h"

// What only the command line says; every other text is the image library's.
namespace CommandLine
{

// The options that need no display and open no window.
inline QString HeadlessOptions()
{
    return QStringLiteral("--show, --set, --randomise, --patch, --preview and --list-species");
}

// --set of the first species, where the image's code does not say where it is.
inline QString FirstSpeciesCannotBeSet()
{
    return ToQt(Texts::FirstSpeciesUnreadable()) + QStringLiteral(", so that entry cannot be set.");
}

} // namespace CommandLine
