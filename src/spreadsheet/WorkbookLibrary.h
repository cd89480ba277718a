#pragma once

#include <QLibrary>
#include <QString>

#include "WorkbookFormatError.h"
#include "support/SharedLibraryLoading.h"

namespace pelgro {

// A shared library that one kind of workbook needs, loaded when such a workbook is first read
// or written rather than when the program starts, and kept for good: workbooks are read on
// several threads and for the whole run. The library name of majorVersion is loaded once;
// resolve(library, table) fills the Table of its functions, false when one is missing. A
// thread that asks while another loads waits for it. Throws WorkbookFormatError, naming the
// library as what, when it cannot be loaded or lacks a function.
template <typename Table, typename Resolve>
const Table& workbookLibrary(const char* name, int majorVersion, const char* what,
                             const Resolve& resolve)
{
    static QLibrary library;
    static Table table;
    static QString why;
    static const bool loaded = [&] {
        if (loadSharedLibrary(library, QString::fromLatin1(name), majorVersion) &&
            resolve(library, table))
            return true;
        why = library.errorString();
        return false;
    }();
    if (!loaded)
        throw WorkbookFormatError(
            QStringLiteral("the %1 cannot be loaded: %2").arg(QString::fromLatin1(what), why));
    return table;
}

} // namespace pelgro
