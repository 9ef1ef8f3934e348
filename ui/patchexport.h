#pragma once

#include "core/titlescreen.h"

class Document;
class QWidget;

// File > Export Patch...: asks where, then writes the patch that turns the file as it was
// read into the image as these choices would save it, BPS or IPS by the name's extension or
// else the type chosen; the image's file is left as it is. Where the choices change nothing,
// says so and writes nothing. Throws RotalynError.
void ExportPatch(QWidget* window, const Document& document, const Choices& chosen);
