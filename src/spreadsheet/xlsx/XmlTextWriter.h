#pragma once

#include <string>

#include <QStringView>

namespace pelgro::xlsx {

// Printable ASCII that stands for itself in text and in attribute values alike.
inline bool isPlainXmlChar(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'';
}

// Appends text as UTF-8 XML character data, with &, < and > (and in an attribute also the
// quotes) as entities. Characters XML cannot carry (control characters but tab and line
// feed, U+FFFE, U+FFFF) take the spreadsheet's own `_xHHHH_` escape: a carriage return
// would otherwise read back as a line feed. A lone surrogate becomes U+FFFD. Text that
// merely looks like such an escape is not protected here; see protectLiteralEscapes.
void appendXmlText(std::string& out, QStringView text, bool attribute = false);

// True when leading or trailing white space needs xml:space="preserve" to survive.
bool needsSpacePreserved(QStringView text);

} // namespace pelgro::xlsx
