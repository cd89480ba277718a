#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace pelgro::xlsx {

// Cell text as the XML holds it, turned into the text the cell shows: UTF-8 decoded and the
// `_xHHHH_` escapes (UTF-16 code units, used for control characters such as CR) replaced;
// `_x005F_` stands for a literal underscore.
QString cellText(std::string_view utf8);
QString decodeEscapes(const QString& text);

// Appends the content of one <t> element. Without xml:space="preserve" the spreadsheet
// application drops leading and trailing white space, except from a run that is nothing
// but white space (such runs separate words in rich text).
void appendTextRun(std::string& out, std::string_view run, bool preserve);

// Whether an element keeps its white space: its own xml:space value ("preserve" or
// "default") when it has one, else what it inherits from the element around it, as an
// xml:space holds for everything inside the element that carries it (XML 1.0, 2.10).
// xmlSpace is null when the element has no xml:space.
bool keepsSpace(const char* xmlSpace, bool inherited);

// The inverse for writers that escape control characters themselves but leave text that
// merely looks like an escape alone: protects such text with `_x005F_`, so that it reads
// back as written.
QString protectLiteralEscapes(const QString& text);

} // namespace pelgro::xlsx
