#include "SheetName.h"

namespace pelgro {

bool isValidSheetName(const QString& name, QString* why)
{
    auto fail = [why](const char* reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    if (name.isEmpty())
        return fail("a sheet name cannot be empty");
    if (name.size() > 31)
        return fail("a sheet name can have at most 31 characters");
    for (QChar c : name) {
        if (QStringLiteral(":\\/?*[]").contains(c))
            return fail("a sheet name cannot contain any of : \\ / ? * [ ]");
        if (c.unicode() < 0x20)
            return fail("a sheet name cannot contain control characters");
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return fail("a sheet name cannot begin or end with an apostrophe");
    return true;
}

} // namespace pelgro
