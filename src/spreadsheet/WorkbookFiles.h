#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "support/AppError.h"

namespace pelgro {

class Workbook;

enum class WorkbookFormat {
    Unknown,
    Empty,
    Xls,  // an OLE2 compound file (BIFF workbook, or an encrypted .xlsx package), or a bare
          // BIFF record stream (an Excel 2.x-4.0 file)
    Xlsx, // a ZIP package
};

// Tells the format from the first bytes of a file, never from its name.
WorkbookFormat sniffWorkbookFormat(const QByteArray& head);

// Reads the workbook file at path into memory. The file is only read, never changed.
// Fails with error 1004 whose description names the file and the cause (empty file,
// not a workbook, damaged, password-protected, too large, not a file but a folder, a pipe or
// a device ...); error 53/70/75 when the file cannot be opened at all. sha256, when given,
// gets the SHA-256 (sha256Hex) of the bytes read, before they are parsed.
std::unique_ptr<Workbook> readWorkbookFile(const QString& path, QByteArray* sha256 = nullptr);

// The same for bytes already read; path only names the workbook (its folder and name) and
// appears in messages.
std::unique_ptr<Workbook> readWorkbookBytes(const QByteArray& bytes, const QString& path);

// The error for a file that cannot even be looked up, from the errno of the look-up: 53
// "File not found" when it is missing, 70 when access to it (or to its folder) is denied, 75
// for any other cause; each names the file.
AppError fileLookupError(const QString& path, int error);

// Writes the workbook to path: .xls as BIFF8, any other extension as .xlsx. The file is
// written beside the target under a temporary name and renamed over it, so a failure
// leaves an existing file untouched. Error 1004 (naming the file and the cause) on failure.
// threads: how many processors the save may use; the file is the same for any number.
void saveWorkbookFile(const Workbook& workbook, const QString& path, int threads = 1);

// Saves any file as saveWorkbookFile saves a workbook: write fills the temporary named
// tempPath beside the target (and must have it on the disk when it returns), which is then
// renamed over path. what names the kind of file in the message of a failure ("Cannot save
// the <what> ..."); refuseNonWorkbook also refuses to replace a file that is not a workbook.
// write may fail with AppError, which is passed on; the target is then left as it was.
void saveFileThroughTemporary(const QString& path, const QString& what, bool refuseNonWorkbook,
                              const std::function<void(const QString& tempPath)>& write);

} // namespace pelgro
