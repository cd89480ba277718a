#pragma once

#include <QString>

namespace pelgro {

// Texts that come from outside (cell values, header names, settings) are quoted into messages
// and the error log. A workbook of a few kilobytes can carry a value of millions of
// characters; quoted whole, it would make a message no one can read and a log entry of
// megabytes at every run. These helpers keep what is quoted short.

// The most characters of one outside value that a message quotes.
constexpr qsizetype kMostQuotedCharacters = 300;

// The value as it stands when it has at most most characters; otherwise its first most
// characters (never half of a character outside the basic plane) followed by "...".
QString cutForMessage(const QString& value, qsizetype most = kMostQuotedCharacters);

// The text with every part between two double quotation marks that is longer than most
// characters cut as cutForMessage does, its closing mark kept; the rest stays as it is. For
// a text built wholly of the program's own words and quoted outside values.
QString cutQuotedValues(const QString& text, qsizetype most = kMostQuotedCharacters);

// The text on one line, as a record of labelled lines (the error log, the error e-mail) needs
// it: every control character written as an escape ("\n", "\r", "\t", "\x1B"; "\u2028" for
// the line and paragraph separators and the marks that turn text around), and a backslash
// doubled, so that an escape always stands for the character.
QString escapedLine(const QString& value);

} // namespace pelgro
