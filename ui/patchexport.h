#pragma once

#include "core/titlescreen.h"

class Document;
class QWidget;

// File > Export Patch...: planned as a save of the file as it was read (the rotation guard
// asked, an image that ends inside the record refused), asks where, then writes the patch
// that turns that file into the image as these choices would save it, BPS or IPS by the
// name's extension or else the type chosen; the image's file is left as it is. Where the
// choices change nothing, says so and writes nothing. Throws RotalynError.
void ExportPatch(QWidget* window, Document& document, const Choices& chosen);
