#include "spreadsheet/SavedSheetLimits.h"

#include <gtest/gtest.h>

using namespace pelgro;

TEST(SavedSheetLimits, FollowTheFormatTheSaveChoosesByTheName)
{
    struct Case {
        const char* path;
        int rows;
        int columns;
        const char* format;
    };
    for (const Case& c :
         {Case{"/out/screen.xls", 65536, 256, ".xls"}, Case{"/out/SCREEN.XLS", 65536, 256, ".xls"},
          Case{"/out/screen.xlsx", 1048576, 16384, ".xlsx"},
          Case{"/out/screen.xls.bak", 1048576, 16384, ".xlsx"},
          Case{"/out/screen", 1048576, 16384, ".xlsx"}}) {
        SCOPED_TRACE(c.path);
        const SheetLimits limits = savedSheetLimits(QString::fromUtf8(c.path));
        EXPECT_EQ(limits.rows, c.rows);
        EXPECT_EQ(limits.columns, c.columns);
        EXPECT_EQ(limits.format(), QString::fromUtf8(c.format));
    }
}
