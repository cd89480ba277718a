// A "data" sheet that fills all 1,048,576 rows a sheet has: the date in A1, the header in
// row 2 and a distinct key in every row below, through pelgro-cli. The run must finish and
// write every key; a run near the sheet's last row must neither stop early nor step past it.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "BadWorkbooks.h"
#include "CliFixture.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"

namespace pelgro::testing {

class FullSheet : public CliFixture {};

TEST_F(FullSheet, ADataSheetOfAMillionRowsIsConsolidatedWhole)
{
    const QString workbook = path(QStringLiteral("screen/run1/ABC-1-1.xlsx"));
    QDir().mkpath(path(QStringLiteral("screen/run1")));
    QProcess generator;
    generator.start(QStringLiteral(PELGRO_TEST_PYTHON),
                    {QStringLiteral(PELGRO_BADINPUT_DIR "/make_bad_workbooks.py"),
                     QStringLiteral("million-rows"), workbook});
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    writeExistingOutput();

    QElapsedTimer timer;
    timer.start();
    const CliResult result = run(
        {QStringLiteral("run"), QStringLiteral("--files"), workbook, QStringLiteral("--key"),
         QStringLiteral("Plate"), QStringLiteral("--output-column"), QStringLiteral("Plate"),
         QStringLiteral("--output-column"), QStringLiteral("Well"), QStringLiteral("--data-column"),
         QStringLiteral("Delta OD"), QStringLiteral("--output"), outputPath(),
         QStringLiteral("--yes"), QStringLiteral("--quiet")});
    RecordProperty("run_ms", static_cast<int>(timer.elapsed()));

    ASSERT_TRUE(endedWith(result, 0));
    const std::unique_ptr<Workbook> output = readWorkbookFile(outputPath());
    const Worksheet& sheet = output->worksheet(1);
    EXPECT_EQ(sheet.lastUsedRow(), 1048575); // the header and 1,048,574 keys
    EXPECT_EQ(sheet.cell(1, 3).toText(), QStringLiteral("A"));
    EXPECT_EQ(sheet.cell(2, 1).toText(), QStringLiteral("3"));
    EXPECT_EQ(sheet.cell(1048575, 1).toText(), QStringLiteral("1048576"));
    EXPECT_EQ(sheet.cell(1048575, 2).toText(), QStringLiteral("256"));
    EXPECT_EQ(sheet.cell(1048575, 3).toText(), QStringLiteral("0.576"));
}

} // namespace pelgro::testing
