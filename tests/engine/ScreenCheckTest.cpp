// The check of a screen against a screen with every kind of fault planted in it.
#include <algorithm>
#include <functional>

#include <QFile>
#include <QFileInfo>

#include "EngineFixture.h"
#include "app/settings/basSettings.h"
#include "engine/CheckReport.h"
#include "engine/ScreenCheck.h"

namespace pelgro::testing {
namespace {

class ScreenCheckTest : public EngineTest {
protected:
    // Two days of a plate screen and an empty sub-folder, with a few workbooks each.
    void buildFaultyScreen()
    {
        setFolderMode();
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                     {QStringLiteral("Plate"), QStringLiteral("Well"),
                      QStringLiteral("Compound ID"), QStringLiteral("Date")});
        const auto plate = [](std::vector<Row> rows) { return plateSheet(rows); };
        // Day 1: replicates 1, 2, 3 and 5.
        writeWorkbook(
            QStringLiteral("screen/a-day1/S-1-1.xls"),
            {plate({{1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5},
                    {1, QStringLiteral("A02"), QStringLiteral("c2"), 0.6},
                    {1, QStringLiteral("A03"), QStringLiteral("c3"), QStringLiteral("OVER")},
                    {1, QStringLiteral("A04"), QStringLiteral("c4"), QJsonValue()}})});
        writeWorkbook(QStringLiteral("screen/a-day1/S-1-2.xls"),
                      {plate({{1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5},
                              {1, QStringLiteral("a02"), QStringLiteral("c2"), 0.7},
                              {1, QStringLiteral("A03 "), QStringLiteral("c3"), 0.8}})});
        writeWorkbook(QStringLiteral("screen/a-day1/S-1-3.xlsx"),
                      {dataSheet({QStringLiteral("Plate"), QStringLiteral("Well"),
                                  QStringLiteral("Delta OD")},
                                 {{1, QStringLiteral("A01"), 0.5},
                                  {1, QStringLiteral("A02"), 0.5},
                                  {1, QStringLiteral("A03"), 0.1},
                                  {1, QStringLiteral("A04"), 0.2}})});
        writeWorkbook(QStringLiteral("screen/a-day1/S-1-5.xls"),
                      {plate({{1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5},
                              {1, QStringLiteral("A02"), QStringLiteral("c2"), 0.5},
                              {1, QStringLiteral("A03"), QStringLiteral("c3"), 0.5},
                              {1, QStringLiteral("A04"), QStringLiteral("c4"), 0.5}})});
        writeWorkbook(QStringLiteral("screen/a-day1/.S-1-9.xls"),
                      {plate({{1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5}})});
        // Day 2: the run stops at the first duplicate key.
        writeWorkbook(QStringLiteral("screen/b-day2/T-2-1.xls"),
                      {plate({{2, QStringLiteral("B01"), QStringLiteral("c1"), 1},
                              {2, QStringLiteral("B02"), QStringLiteral("c2"), 2},
                              {2, QStringLiteral("B01"), QStringLiteral("c1"), 3}})});
        // A footer below a blank row is taken for the header row.
        SheetSpec footer = plate({{2, QStringLiteral("B03"), QStringLiteral("c3"), 1}});
        footer.rows.push_back({});
        footer.rows.push_back({QStringLiteral("End of data")});
        writeWorkbook(QStringLiteral("screen/b-day2/T-2-3.xls"), {footer});
        writeWorkbook(QStringLiteral("screen/b-day2/T-2-4.xls"),
                      {SheetSpec{QStringLiteral("Sheet1"), {{QStringLiteral("x")}}}});
        writeWorkbook(QStringLiteral("screen/b-day2/T-2-6.xls"),
                      {dataSheet({QStringLiteral("Plate"), QStringLiteral("Well"),
                                  QStringLiteral("Compound ID"), QStringLiteral("Delta OD")},
                                 {{2, QStringLiteral("B09"), QStringLiteral("c9"), 1}},
                                 QStringLiteral("12/05/2002"))});
        writeWorkbook(QStringLiteral("screen/b-day2/T-2-x.xls"),
                      {plate({{2, QStringLiteral("B01"), QStringLiteral("c1"), 1}})});
        writeWorkbook(QStringLiteral("screen/b-day2/U-2-1.xls"),
                      {plate({{2, QStringLiteral("B02"), QStringLiteral("c2"), 5}})});
        writeWorkbooks(pending);
        pending.clear();
        QFile notAWorkbook(path(QStringLiteral("screen/b-day2/T-2-5.xls")));
        ASSERT_TRUE(notAWorkbook.open(QIODevice::WriteOnly));
        notAWorkbook.write("plate,well\n1,A01\n");
        notAWorkbook.close();
        QDir().mkpath(path(QStringLiteral("screen/c-empty")));
    }

    CheckResult check(int checkJobs)
    {
        ScreenCheck screenCheck(&events);
        screenCheck.setJobs(checkJobs);
        return screenCheck.Check(path(QStringLiteral("screen")), {});
    }

    static std::string joined(const QStringList& lines)
    {
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    QStringList lines(const CheckResult& result)
    {
        QStringList texts;
        const QString top = path(QString());
        for (const CheckFinding& finding : result.findings)
            texts.append(findingLine(finding).replace(top, QStringLiteral("<root>/")));
        texts.append(result.summary());
        return texts;
    }
};

TEST_F(ScreenCheckTest, ListsEveryPlantedFaultInTheOrderOfTheRun)
{
    buildFaultyScreen();
    const CheckResult result = check(0);
    const QStringList expected = {
        QStringLiteral("warning: left-out: <root>/screen/a-day1/.S-1-9.xls: The file is hidden "
                       "(its name begins with \".\"): it is not processed."),
        QStringLiteral("warning: text-value: <root>/screen/a-day1/S-1-1.xls, row 5: The data cell "
                       "holds text where the other replicates hold numbers."),
        QStringLiteral(
            "warning: empty-value: <root>/screen/a-day1/S-1-1.xls, row 6: The data cell is empty."),
        QStringLiteral("warning: missing-key: <root>/screen/a-day1/S-1-1.xls and "
                       "<root>/screen/a-day1/S-1-2.xls, row 5: The key Plate=1;Well=A03 ; is in "
                       "replicate(s) 2 of day 1 but not in this workbook (replicate 1)."),
        QStringLiteral("warning: key-case: <root>/screen/a-day1/S-1-2.xls, row 4 and "
                       "<root>/screen/a-day1/S-1-1.xls, row 4: 1 key(s) of this workbook merge "
                       "with keys met before only because case is ignored, the first at row 4."),
        QStringLiteral(
            "warning: key-spaces: <root>/screen/a-day1/S-1-2.xls, row 5 and "
            "<root>/screen/a-day1/S-1-1.xls, row 5: The key differs from the key "
            "\"Plate=1;Well=A03;\" only by spaces next to a value: the run keeps them apart."),
        QStringLiteral("warning: missing-key: <root>/screen/a-day1/S-1-2.xls and "
                       "<root>/screen/a-day1/S-1-1.xls, row 5: The key Plate=1;Well=A03; is in "
                       "replicate(s) 1, 3, 5 of day 1 but not in this workbook (replicate 2)."),
        QStringLiteral("warning: missing-key: <root>/screen/a-day1/S-1-2.xls and "
                       "<root>/screen/a-day1/S-1-1.xls, row 6: The key Plate=1;Well=A04; is in "
                       "replicate(s) 1, 3, 5 of day 1 but not in this workbook (replicate 2)."),
        QStringLiteral("warning: missing-output-column: <root>/screen/a-day1/S-1-3.xlsx, row 2: "
                       "The output column \"Compound ID\" is not in the header row (row 2) of this "
                       "workbook: its rows get empty values."),
        QStringLiteral("warning: missing-key: <root>/screen/a-day1/S-1-3.xlsx and "
                       "<root>/screen/a-day1/S-1-2.xls, row 5: The key Plate=1;Well=A03 ; is in "
                       "replicate(s) 2 of day 1 but not in this workbook (replicate 3)."),
        QStringLiteral("warning: missing-key: <root>/screen/a-day1/S-1-5.xls and "
                       "<root>/screen/a-day1/S-1-2.xls, row 5: The key Plate=1;Well=A03 ; is in "
                       "replicate(s) 2 of day 1 but not in this workbook (replicate 5)."),
        QStringLiteral("warning: replicate-gap: Day 1 of the sub-folder \"a-day1\" has replicates "
                       "1, 2, 3, 5 but no replicate 4."),
        QStringLiteral(
            "error: duplicate-key: <root>/screen/b-day2/T-2-1.xls, row 5 and row 3: Duplicate key "
            "in file '/.../screen/b-day2/T-2-1.xls' Key name: Plate=2;Well=B01;"),
        QStringLiteral("warning: missing-key: <root>/screen/b-day2/T-2-1.xls and "
                       "<root>/screen/b-day2/T-2-6.xls, row 3: The key Plate=2;Well=B09; is in "
                       "replicate(s) 6 of day 2 but not in this workbook (replicate 1)."),
        QStringLiteral("warning: no-data-rows: <root>/screen/b-day2/T-2-3.xls, row 5: The workbook "
                       "contributes no data rows: the header row the run takes is row 5, and "
                       "column A below it is empty."),
        QStringLiteral("error: no-data-sheet: <root>/screen/b-day2/T-2-4.xls: No \"data\" sheet "
                       "found in file /.../screen/b-day2/T-2-4.xls"),
        QStringLiteral("error: unreadable: <root>/screen/b-day2/T-2-5.xls: An error occurred while "
                       "processing the file /.../screen/b-day2/T-2-5.xls Cause: Cannot read the "
                       "workbook \"<root>/screen/b-day2/T-2-5.xls\": the file is not an Excel "
                       "workbook (.xls or .xlsx)."),
        QStringLiteral("error: bad-date: <root>/screen/b-day2/T-2-6.xls, row 3: Problem occurred "
                       "while trying to extract the date from Column \"A1\".Please make sure date "
                       "format is as required. Filename: /.../screen/b-day2/T-2-6.xls"),
        QStringLiteral("warning: missing-key: <root>/screen/b-day2/T-2-6.xls and "
                       "<root>/screen/b-day2/T-2-1.xls, row 3: The key Plate=2;Well=B01; is in "
                       "replicate(s) 1 of day 2 but not in this workbook (replicate 6)."),
        QStringLiteral("warning: missing-key: <root>/screen/b-day2/T-2-6.xls and "
                       "<root>/screen/b-day2/T-2-1.xls, row 4: The key Plate=2;Well=B02; is in "
                       "replicate(s) 1 of day 2 but not in this workbook (replicate 6)."),
        QStringLiteral(
            "error: file-name: <root>/screen/b-day2/T-2-x.xls: Could not extract replication "
            "number from file. Please make sure filenames are in format "
            "\"<XXX>-<X>-<REPLICATION-NUM>.xls\". Filename: /.../screen/b-day2/T-2-x.xls"),
        QStringLiteral("error: conflict: <root>/screen/b-day2/U-2-1.xls, row 3 and "
                       "<root>/screen/b-day2/T-2-1.xls, row 4: The same key, with the same "
                       "replication number was found in different files, and data would be "
                       "overwritten. Please check that all key fields are truely unique. Current "
                       "file: /.../screen/b-day2/U-2-1.xls Key name: Plate=2;Well=B02;"),
        QStringLiteral("warning: replicate-gap: Day 2 of the sub-folder \"b-day2\" has replicates "
                       "1, 3, 6 but no replicate 2."),
        QStringLiteral("warning: replicate-gap: Day 2 of the sub-folder \"b-day2\" has replicates "
                       "1, 3, 6 but no replicate 4."),
        QStringLiteral("warning: replicate-gap: Day 2 of the sub-folder \"b-day2\" has replicates "
                       "1, 3, 6 but no replicate 5."),
        QStringLiteral("error: empty-sub-folder: The sub-folder \"c-empty\" is empty. Please make "
                       "sure all sub-folders of chosen processing folder have files in them."),
        QStringLiteral("7 errors, 19 warnings in 11 workbooks (3 sub-folders)"),
    };
    EXPECT_EQ(joined(lines(result)), joined(expected));
    EXPECT_EQ(result.errors(), 7);
    // Nothing is written.
    EXPECT_FALSE(QFileInfo::exists(outputPath()));
    EXPECT_TRUE(shownPrompts().isEmpty());
}

// The first error listed is the one the run stops at, in the run's words.
TEST_F(ScreenCheckTest, FirstErrorIsWhereTheRunStops)
{
    buildFaultyScreen();
    const CheckResult result = check(0);
    const auto first = std::find_if(result.findings.begin(), result.findings.end(),
                                    [](const CheckFinding& f) { return f.isError(); });
    ASSERT_NE(first, result.findings.end());
    EXPECT_FALSE(runFolder());
    ASSERT_FALSE(shownPrompts().isEmpty());
    EXPECT_EQ(first->detail.toStdString(), shownPrompts().first().toStdString());
}

TEST_F(ScreenCheckTest, FindsTheSameWithAnyNumberOfJobs)
{
    buildFaultyScreen();
    const std::string one = joined(lines(check(1)));
    EXPECT_EQ(joined(lines(check(2))), one);
    EXPECT_EQ(joined(lines(check(3))), one);
    EXPECT_EQ(joined(lines(check(12))), one);
}

TEST_F(ScreenCheckTest, WritesEveryFindingToACsvReport)
{
    buildFaultyScreen();
    const CheckResult result = check(4);
    const QString report = path(QStringLiteral("report.csv"));
    writeCheckReport(report, result);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("severity,kind,file,sheet,row,column,key,replicate,"
                                               "value,detail,other file,other row\r\n")));
    // A detail with line breaks and quotes stands quoted, its quotes doubled.
    EXPECT_TRUE(text.contains(
        QStringLiteral(
            "error,duplicate-key,%1,data,5,,Plate=2;Well=B01;,1,,\"Duplicate key in file \r\n'")
            .arg(path(QStringLiteral("screen/b-day2/T-2-1.xls")))));
    EXPECT_TRUE(text.contains(QStringLiteral("\"No \"\"data\"\" sheet found in file ")));
    EXPECT_EQ(text.count(QStringLiteral("\r\nerror,")) + text.count(QStringLiteral("\r\nwarning,")),
              static_cast<int>(result.findings.size()));

    const QString workbook = path(QStringLiteral("report.xlsx"));
    writeCheckReport(workbook, result);
    const Grid grid = readSheetTexts(workbook, QStringLiteral("Findings"));
    ASSERT_EQ(grid.size(), result.findings.size() + 1);
    EXPECT_EQ(grid[1][1], QStringLiteral("left-out"));
}

// The problems of the screen as a whole, each checked against the run's own refusal.
TEST_F(ScreenCheckTest, ScreenProblemsComeFirstInTheRunsWords)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QStringList kinds; // the errors, in order
    };
    const auto plate = [](int plateNumber) {
        return plateSheet({{plateNumber, QStringLiteral("A01"), QStringLiteral("c1"), 0.5}});
    };
    const std::vector<Case> cases = {
        {"output that is no workbook",
         [&] { basSettings::SetOutputFilePath(path(QStringLiteral("out.txt"))); },
         {QStringLiteral("output-refused")}},
        {"output among the inputs",
         [&] { basSettings::SetOutputFilePath(path(QStringLiteral("screen/day1/R-1-1.xls"))); },
         {QStringLiteral("output-among-inputs")}},
        {"data column the sample lacks",
         [&] {
             setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                          {QStringLiteral("Plate")}, QStringLiteral("Delta 0D"));
         },
         {QStringLiteral("structure"), QStringLiteral("missing-data-column")}},
        {"empty sub-folder",
         [&] { QDir().mkpath(path(QStringLiteral("screen/day2"))); },
         {QStringLiteral("empty-sub-folder")}},
        {"more columns than an .xls sheet holds",
         [&] {
             QStringList header;
             Row row;
             for (int c = 1; c <= 252; ++c) {
                 header.append(QStringLiteral("C%1").arg(c));
                 row.emplace_back(c);
             }
             header.append(QStringLiteral("Delta OD"));
             row.emplace_back(1);
             writeWorkbook(QStringLiteral("screen/day1/R-1-1.xls"), {dataSheet(header, {row})});
             setStructure({QStringLiteral("C1")}, header.mid(0, 250));
             basSettings::SetOutputFilePath(path(QStringLiteral("out.xls")));
         },
         {QStringLiteral("output-full")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("screen"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("screen")));
        setFolderMode();
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")}, {QStringLiteral("Plate")});
        basSettings::SetOutputFilePath(outputPath());
        writeWorkbook(QStringLiteral("screen/day1/R-1-1.xls"), {plate(1)});
        c.setUp();
        writeWorkbooks(pending);
        pending.clear();
        const CheckResult result = check(2);
        QStringList kinds;
        for (const CheckFinding& finding : result.findings) {
            if (finding.isError())
                kinds.append(finding.kind);
        }
        EXPECT_EQ(kinds.join(QLatin1Char(',')).toStdString(),
                  c.kinds.join(QLatin1Char(',')).toStdString());
        prompts->shown.clear();
        EXPECT_FALSE(runFolder());
        const auto first = std::find_if(result.findings.begin(), result.findings.end(),
                                        [](const CheckFinding& f) { return f.isError(); });
        ASSERT_NE(first, result.findings.end());
        // The run tells what it stops at in a message box, or, for an error of its own, in
        // the error report, whose cause is the description.
        const QString told = shownPrompts().isEmpty() ? QString() : shownPrompts().first();
        EXPECT_TRUE((!told.isEmpty() && first->detail.startsWith(told)) ||
                    logText().contains(first->detail))
            << first->detail.toStdString() << "\n"
            << told.toStdString();
    }
}

// Selected files are checked in the order given, as a run takes them.
TEST_F(ScreenCheckTest, ChecksTheSelectedFiles)
{
    setFilesMode();
    setStructure({QStringLiteral("Plate"), QStringLiteral("Well")}, {QStringLiteral("Plate")});
    writeWorkbook(QStringLiteral("screen/picked/P-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5}})});
    writeWorkbook(QStringLiteral("screen/picked/P-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5},
                               {1, QStringLiteral("A01"), QStringLiteral("c1"), 0.5}})});
    writeWorkbooks(pending);
    pending.clear();
    ScreenCheck screenCheck(&events);
    const CheckResult result = screenCheck.Check(path(QStringLiteral("screen/picked")),
                                                 {path(QStringLiteral("screen/picked/P-1-2.xls")),
                                                  path(QStringLiteral("screen/picked/P-1-1.xls"))});
    const QStringList expected = {
        QStringLiteral(
            "error: duplicate-key: <root>/screen/picked/P-1-1.xls, row 4 and row 3: Duplicate "
            "key in file '/.../screen/picked/P-1-1.xls' Key name: Plate=1;Well=A01;"),
        QStringLiteral("1 error, 0 warnings in 2 workbooks"),
    };
    EXPECT_EQ(joined(lines(result)), joined(expected));
    EXPECT_EQ(events.processed, 2);
}

} // namespace
} // namespace pelgro::testing
