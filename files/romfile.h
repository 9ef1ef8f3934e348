#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "core/bytes.h"
#include "core/document.h"
#include "core/romimage.h"
#include "core/savesession.h"

// Cartridge images as files: read whole, written whole and safely.

// The whole file; throws RotalynError where it cannot be read whole.
RomImage LoadRomImage(const QString& fileName);

// Replaces the file through a new file renamed over it, so that a failure leaves the old
// content; where the folder takes no new file, or the file has other names (hard links),
// writes over the file without truncating it. fileAsExpected is asked as late as it can be,
// just before the file is replaced or written over: where it says no, nothing is written and
// false is returned. Throws RotalynError.
bool SaveRomImage(const Bytes& content, const QString& fileName,
                  const std::function<bool()>& fileAsExpected = {});

// What the file holds now: missing is told apart from a file that is there but cannot be
// read. Never throws.
FileState ReadFileState(const QString& fileName);

// Absolute, with the folder's links and dots resolved; the file keeps the name it was given,
// so that a save through a symbolic link writes where the link points.
QString CleanAbsolutePath(const QString& fileName);

// The open document's file, as Qt names it.
QString FilePathOf(const Document& document);

// Reads the whole file into the document, and tells its version; an unrecognised file
// closes the document and says why in refusal where one is given. A file that cannot be
// read throws RotalynError and leaves the document as it was.
GameVersion OpenRom(Document& document, const QString& fileName, QString* refusal = nullptr);

// The document's file, as a save session's steps read and write it.
class FileStore
{
public:
    explicit FileStore(const Document& document);
    // What the file holds now.
    FileState Read();
    // Puts content in the file where it still holds expected (nothing: where it is still
    // missing), judged just before the file is replaced or written over; false, with nothing
    // written, where it does not. Throws RotalynError.
    bool Write(const Bytes& content, const std::optional<Bytes>& expected);
    // Carries out the session's step where it is the file's (a ReadFile, or a Write into the
    // file) and answers it; false, with nothing done, for any other step. Throws
    // RotalynError.
    bool CarryOut(SaveSession& session);

private:
    QString m_path;
};
