#include "engine/PlateWell.h"

#include <gtest/gtest.h>

#include "engine/PlateHeatMaps.h"

using namespace pelgro;

TEST(PlateWell, ReadsTheUsualSpellingsAndRefusesWhatFitsNoPlate)
{
    struct Case {
        const char* text;
        int row; // 0: no well
        int column;
    };
    for (const Case& c :
         {Case{"A1", 1, 1}, Case{"A01", 1, 1}, Case{"a01", 1, 1}, Case{" h12 ", 8, 12},
          Case{"P24", 16, 24}, Case{"AF48", 32, 48}, Case{"Ab007", 28, 7}, Case{"A49", 0, 0},
          Case{"AG1", 0, 0}, Case{"A0", 0, 0}, Case{"", 0, 0}, Case{"12", 0, 0}, Case{"BA1", 0, 0},
          Case{"A1x", 0, 0}}) {
        SCOPED_TRACE(c.text);
        const std::optional<PlateWell> well = PlateWell::parse(QString::fromLatin1(c.text));
        if (c.row == 0) {
            EXPECT_FALSE(well.has_value());
            continue;
        }
        ASSERT_TRUE(well.has_value());
        EXPECT_EQ(well->row, c.row);
        EXPECT_EQ(well->column, c.column);
    }
    EXPECT_EQ((PlateWell{32, 5}).name(), QStringLiteral("AF05"));
}

TEST(PlateWell, ThePlateIsTheSmallestThatHoldsItsWells)
{
    EXPECT_EQ(PlateFormat::fitting(8, 12).wells, 96);
    EXPECT_EQ(PlateFormat::fitting(9, 1).wells, 384);
    EXPECT_EQ(PlateFormat::fitting(1, 13).wells, 384);
    EXPECT_EQ(PlateFormat::fitting(16, 24).wells, 384);
    EXPECT_EQ(PlateFormat::fitting(17, 24).wells, 1536);
}

TEST(PlateHeatMaps, PlateNamesBecomeSafeFileNames)
{
    struct Case {
        const char* plate;
        const char* file;
    };
    for (const Case& c :
         {Case{"101", "101"}, Case{"P-7_b.2", "P-7_b.2"}, Case{"a/b", "a_b"}, Case{"..", "_.."},
          Case{"", "_"}, Case{"x y:z*", "x_y_z_"}, Case{".hidden", "_.hidden"}}) {
        SCOPED_TRACE(c.plate);
        EXPECT_EQ(safeFileName(QString::fromUtf8(c.plate)), QString::fromUtf8(c.file));
    }
    EXPECT_EQ(safeFileName(QStringLiteral("Pl\u00e4tte")), QStringLiteral("Pl_tte"));
}
