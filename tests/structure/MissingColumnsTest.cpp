/*
 * Checks the guesses offered for a column name that the sheet lacks. Each test passes a mistyped
 * or shortened name and a header list to closestNames and compares the whole returned list, so
 * both the chosen headers and their order count.
 */
#include "structure/MissingColumns.h"

#include <gtest/gtest.h>

using namespace pelgro;

namespace {

const QStringList kHeader = {
    QStringLiteral("Filename"),  QStringLiteral("Date"),     QStringLiteral("day_num"),
    QStringLiteral("Plate"),     QStringLiteral("Well"),     QStringLiteral("Cell Plate #"),
    QStringLiteral("Conc (uM)"), QStringLiteral("Delta OD"),
};

} // namespace

// Typos are found by edit distance ignoring case; a name too far from every header gets
// no guess, a name cut short gets the headers with a word it begins.
TEST(MissingColumns, ClosestNamesAreTheTyposOfAHeader)
{
    struct Case {
        const char* name;
        QStringList closest;
    };
    for (const Case& c : {
             // "Plat" lacks one letter of "Plate", while "Conc" is far from "Conc (uM)" by
             // distance and is found as the start of its first word. "OD" and "Da" also begin
             // words of headers, yet names this short must get no guess.
             Case{"Plat", {QStringLiteral("Plate")}},
             Case{"PLATE ", {QStringLiteral("Plate")}},
             Case{"wel", {QStringLiteral("Well")}},
             Case{"Cell Plate", {QStringLiteral("Cell Plate #")}},
             Case{"DeltaOD", {QStringLiteral("Delta OD")}},
             Case{"Conc", {QStringLiteral("Conc (uM)")}},
             Case{"OD", {}},
             Case{"Barcode", {}},
             Case{"Da", {}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(closestNames(QString::fromUtf8(c.name), kHeader), c.closest);
    }
}

TEST(MissingColumns, AWordOfALongerHeaderIsNamed)
{
    const QStringList screen = {QStringLiteral("Cell Plate #"),
                                QStringLiteral("Cell Plate Wells ##"), QStringLiteral("Delta OD")};
    // Both headers with a word starting with "Plat" come back, in header order. "late" occurs
    // inside "Plate" but starts no word, so it finds nothing.
    EXPECT_EQ(closestNames(QStringLiteral("Plat"), screen), screen.mid(0, 2));
    EXPECT_EQ(closestNames(QStringLiteral("wells"), screen), screen.mid(1, 1));
    EXPECT_TRUE(closestNames(QStringLiteral("late"), screen).isEmpty());
}

TEST(MissingColumns, EveryHeaderAtTheSmallestDistanceIsNamed)
{
    // "Well" and "Ball" differ from "Wall" by one replaced letter and "Walls" by one added letter,
    // so all three tie at distance 1 and keep their list order.
    EXPECT_EQ(
        closestNames(QStringLiteral("Wall"), {QStringLiteral("Well"), QStringLiteral("Ball"),
                                              QStringLiteral("Walls"), QStringLiteral("X")}),
        (QStringList{QStringLiteral("Well"), QStringLiteral("Ball"), QStringLiteral("Walls")}));
}
