#include "app/spreadsheet/xlsx/XlsxText.h"

#include <gtest/gtest.h>

#include "XlsxTestSupport.h"

namespace pelgro::xlsx {
namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(XlsxText, DecodesEscapesOfUtf16CodeUnits)
{
    EXPECT_EQ(cellText("a_x000D_\nb"), u("a\r\nb"));
    EXPECT_EQ(cellText("_x0041__x0062_"), u("Ab"));
    EXPECT_EQ(cellText("_xD83D__xDE00_"), u("\xf0\x9f\x98\x80"));
    EXPECT_EQ(cellText("_x005F_x000D_"), u("_x000D_"));
}

TEST(XlsxText, LeavesTextThatIsNoEscape)
{
    EXPECT_EQ(cellText("_x00G0_"), u("_x00G0_"));
    EXPECT_EQ(cellText("_x000D"), u("_x000D"));
    EXPECT_EQ(cellText("snake_case_x"), u("snake_case_x"));
    EXPECT_EQ(cellText("\xc3\xbc_"), u("\xc3\xbc_"));
}

TEST(XlsxText, TrimsRunsUnlessPreservedOrAllWhiteSpace)
{
    std::string out;
    appendTextRun(out, "  a b\n", false);
    appendTextRun(out, " ", false);
    appendTextRun(out, " c ", true);
    EXPECT_EQ(out, "a b  c ");
}

TEST(XlsxText, ProtectedTextReadsBackAsWritten)
{
    const QString samples[] = {u("_x000D_"), u("a_x0041_b"), u("_x005F_"), u("x_x0041\r"),
                               u("plain_x")};
    for (const QString& s : samples) {
        // The writer library turns a CR into _x000D_ on its own; do the same here.
        QString written = protectLiteralEscapes(s);
        written.replace(QLatin1Char('\r'), QLatin1String("_x000D_"));
        EXPECT_EQ(decodeEscapes(written), s) << s.toStdString();
    }
    EXPECT_EQ(protectLiteralEscapes(u("no escapes")), u("no escapes"));
}

} // namespace
} // namespace pelgro::xlsx
