/*
 * Checks how text from outside is made fit for messages: one function cuts a long value, one cuts
 * just the long quoted parts of a sentence, and one escapes control characters so that the text
 * stays on one line. The tests compare whole strings and are independent of each other. A printer
 * for QString makes failed comparisons readable.
 */
#include "support/OutsideText.h"

#include <ostream>

#include <gtest/gtest.h>

using namespace pelgro;

// GoogleTest finds this through argument-dependent lookup, so it stands in the global namespace
// beside QString and not in the unnamed one below.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

TEST(OutsideText, AValueIsCutBetweenWholeCharactersWithAnEllipsis)
{
    EXPECT_EQ(cutForMessage(QString(300, QLatin1Char('a'))), QString(300, QLatin1Char('a')));
    // The limit without an argument is 300 units, and the dots come on top of it: 301 letters give
    // 303 characters.
    EXPECT_EQ(cutForMessage(QString(301, QLatin1Char('a'))),
              QString(300, QLatin1Char('a')) + QStringLiteral("..."));
    // A character outside the basic plane is two UTF-16 units: never half of it.
    const QString wide = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600\U0001F600");
    // The text is six units long: a, b and two pairs. A limit of 3 falls inside the first pair, so
    // the cut moves back to 2, while 4 falls just after it.
    EXPECT_EQ(cutForMessage(wide, 3), QStringLiteral("ab..."));
    EXPECT_EQ(cutForMessage(wide, 4),
              QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("..."));
}

TEST(OutsideText, OnlyLongQuotedPartsAreCut)
{
    const QString huge(10000000, QLatin1Char('A'));
    // The first quoted part, including its final 3, is cut to 300 units and keeps its closing
    // mark. The short "A1" after it is untouched.
    EXPECT_EQ(cutQuotedValues(QStringLiteral("the cell reference \"") + huge +
                              QStringLiteral("3\" is malformed; \"A1\" is not.")),
              QStringLiteral("the cell reference \"") + QString(300, QLatin1Char('A')) +
                  QStringLiteral("...\" is malformed; \"A1\" is not."));
    // Unquoted text, short values and an unpaired mark stay as they are.
    for (const QString& text : {QString(1000, QLatin1Char('x')), QStringLiteral("\"a\" and \"b\""),
                                QStringLiteral("open \"") + QString(1000, QLatin1Char('x'))})
        EXPECT_EQ(cutQuotedValues(text), text);
}

TEST(OutsideText, AnEscapedLineHoldsNoControlCharacter)
{
    struct Case {
        QString text;
        QString escaped;
    };
    for (const Case& c : {
             Case{QStringLiteral("plain text, /a/b.xls"), QStringLiteral("plain text, /a/b.xls")},
             Case{QStringLiteral("a\nb"), QStringLiteral("a\\nb")},
             Case{QStringLiteral("a\r\nCaught by      : x"),
                  QStringLiteral("a\\r\\nCaught by      : x")},
             Case{QStringLiteral("tab\there"), QStringLiteral("tab\\there")},
             Case{QStringLiteral("back\\slash\\n"), QStringLiteral("back\\\\slash\\\\n")},
             Case{QStringLiteral("bell\u0007 esc\u001B del\u007F nel\u0085"),
                  QStringLiteral("bell\\x07 esc\\x1B del\\x7F nel\\x85")},
             Case{QStringLiteral("line\u2028para\u2029turn\u202E"),
                  QStringLiteral("line\\u2028para\\u2029turn\\u202E")},
             Case{QStringLiteral("\u00FC\u6F22"), QStringLiteral("\u00FC\u6F22")},
         }) {
        EXPECT_EQ(escapedLine(c.text), c.escaped);
    }
}

} // namespace
