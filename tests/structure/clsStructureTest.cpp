#include "structure/clsStructure.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/DisplayPaths.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/Workbook.h"
#include "support/AppError.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestWorkbooks.h"

using namespace pelgro;
using pelgro::testing::ScriptedPrompts;
using pelgro::testing::SheetSpec;

namespace {

const QString kProblems = QStringLiteral(
    "Problems occurred when opening a file to use as a sample for format settings. Please double "
    "click the folder or parent-folder you want to process, and make sure it has the files with a "
    "correct format in them.");

class StructureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toLocal8Bit());
        basSettings::SetSendEmailOnError(0);
        basSettings::SetProcessMode(basSettings::kFilesMode);
    }

    // Writes a sample whose "data" sheet has the header in row 2 and one data row.
    QString sample(const std::vector<QJsonValue>& header,
                   const QString& name = QStringLiteral("s-1-1.xls"))
    {
        const QString path = dir.path() + QStringLiteral("/") + name;
        std::vector<QJsonValue> data(header.size(), QJsonValue(1));
        pelgro::testing::writeWorkbooks(
            {{path,
              {SheetSpec{QStringLiteral("data"),
                         {{QStringLiteral("12/05/2002 10:31:08")}, header, data}}}}});
        return path;
    }

    void save(const char* key, const QString& value)
    {
        basSettings::SaveSetting(basSettings::kFileStructureSection, QString::fromUtf8(key), value);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
};

const std::vector<QJsonValue> kHeader = {QStringLiteral("Plate"), QStringLiteral("Well"),
                                         QStringLiteral("Delta OD")};

} // namespace

TEST_F(StructureTest, NothingSavedGivesTheHeaderAndTheDerivedColumns)
{
    clsStructure s;
    s.Constructor(dir.path(), {sample(kHeader)}, nullptr);
    EXPECT_EQ(
        s.AvailableColsArray(),
        (QStringList{QStringLiteral("Filename"), QStringLiteral("Date"), QStringLiteral("day_num"),
                     QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")}));
    EXPECT_EQ(s.AvailableColPosition(QStringLiteral("date")), -1);
    EXPECT_EQ(s.AvailableColPosition(QStringLiteral("Well")), 2);
    EXPECT_EQ(s.AvailableColPosition(QStringLiteral("missing")), 0);
    EXPECT_TRUE(s.OutputColsArray().isEmpty());
    EXPECT_TRUE(s.KeyColsArray().isEmpty());
    EXPECT_FALSE(s.Discrepancy());
}

TEST_F(StructureTest, TheDefaultDataColumnMustBeAvailable)
{
    clsStructure s;
    s.Constructor(dir.path(), {sample({QStringLiteral("Plate"), QStringLiteral("Well")})}, nullptr);
    EXPECT_TRUE(s.Discrepancy());
}

TEST_F(StructureTest, OutputListDropsTheDataColumnAndSkipsMissingPositions)
{
    const QString path = sample(kHeader);
    save("Output Columns", QStringLiteral("Well<-- -->delta od<-- -->Plate"));
    clsStructure s;
    s.Constructor(dir.path(), {path}, nullptr);
    EXPECT_EQ(s.OutputColsArray(), (QStringList{QStringLiteral("Well"), QStringLiteral("Plate")}));
    EXPECT_EQ(s.OutputColPosition(QStringLiteral("Plate")), 2);
    EXPECT_FALSE(s.Discrepancy());

    save("Output Columns", QStringLiteral("Well<-- -->Conc<-- -->Plate"));
    clsStructure t;
    t.Constructor(dir.path(), {path}, nullptr);
    EXPECT_EQ(t.OutputColsArray(), (QStringList{QStringLiteral("Well"), QStringLiteral("Plate")}));
    EXPECT_EQ(t.OutputColPosition(QStringLiteral("Well")), 1);
    EXPECT_EQ(t.OutputColPosition(QStringLiteral("Plate")), 3);
    EXPECT_TRUE(t.Discrepancy());
}

TEST_F(StructureTest, KeyColumnsTakeTheirHeaderPositions)
{
    save("Keys Columns", QStringLiteral("well<-- -->Filename"));
    clsStructure s;
    s.Constructor(dir.path(), {sample(kHeader)}, nullptr);
    EXPECT_EQ(s.KeyColsArray(), (QStringList{QStringLiteral("well"), QStringLiteral("Filename")}));
    EXPECT_EQ(s.KeyColPosition(QStringLiteral("well")).toText(), QStringLiteral("2"));
    EXPECT_EQ(s.KeyColPosition(QStringLiteral("Filename")).toText(), QStringLiteral("-1"));
    EXPECT_TRUE(s.KeyColPosition(QStringLiteral("Well")).isEmpty());
    EXPECT_FALSE(s.Discrepancy());
}

TEST_F(StructureTest, HeaderEndsAtTheFirstEmptyOrBlankCell)
{
    for (const QJsonValue& gap : {QJsonValue(), QJsonValue(QStringLiteral("   "))}) {
        clsStructure s;
        s.Constructor(dir.path(),
                      {sample({QStringLiteral("Plate"), QStringLiteral("Delta OD"), gap,
                               QStringLiteral("Extra")})},
                      nullptr);
        EXPECT_EQ(s.AvailableColsArray().size(), 5);
        EXPECT_EQ(s.AvailableColPosition(QStringLiteral("Extra")), 0);
    }
}

TEST_F(StructureTest, UnreadableSamplesShowTheProblemMessageAndCancel)
{
    struct Case {
        const char* what;
        QStringList files;
    };
    const QString noHeader = dir.path() + QStringLiteral("/numbers-1-1.xls");
    pelgro::testing::writeWorkbooks({{noHeader, {SheetSpec{QStringLiteral("data"), {{1}, {2}}}}}});
    const QString duplicate =
        sample({QStringLiteral("Well"), QStringLiteral("WELL"), QStringLiteral("Delta OD")},
               QStringLiteral("dup-1-1.xls"));
    const QString reserved =
        sample({QStringLiteral("date"), QStringLiteral("Delta OD")}, QStringLiteral("res-1-1.xls"));
    for (const Case& c :
         {Case{"no header row", {noHeader}}, Case{"no selection", {}},
          Case{"duplicate header", {duplicate}}, Case{"reserved header", {reserved}},
          Case{"missing file", {dir.path() + QStringLiteral("/gone.xls")}}}) {
        SCOPED_TRACE(c.what);
        prompts.shown.clear();
        clsStructure s;
        try {
            s.Constructor(dir.path(), c.files, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::Cancelled);
        }
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].prompt, kProblems);
        EXPECT_EQ(prompts.shown[0].icon, 27);
    }
}

TEST_F(StructureTest, FolderModeSamplesOnlyTheFirstSubFolder)
{
    basSettings::SetProcessMode(basSettings::kFolderMode);
    QDir().mkpath(dir.path() + QStringLiteral("/screen/a-day"));
    QDir().mkpath(dir.path() + QStringLiteral("/screen/b-day"));
    sample(kHeader, QStringLiteral("screen/b-day/s-1-1.xls"));
    clsStructure s;
    EXPECT_THROW(s.Constructor(dir.path() + QStringLiteral("/screen"), {}, nullptr), AppError);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].prompt,
              QStringLiteral(
                  "No file could be used in order to determine structure of file. Please make sure "
                  "you have files in all sub-folders of chosen processing folder."));

    const QString first = sample(kHeader, QStringLiteral("screen/a-day/s-1-1.xls"));
    clsStructure t;
    t.Constructor(dir.path() + QStringLiteral("/screen"), {}, nullptr);
    EXPECT_EQ(t.SampleFileUsed(false), first);
    EXPECT_TRUE(t.SampleFileUsed(true).startsWith(QStringLiteral("/.../screen/a-day/")));
}

// The first file is the sample whatever it is, also a link whose workbook is gone: the run
// would stop at it anyway, and the problem is told before the run starts.
TEST_F(StructureTest, FolderModeTakesABrokenLinkFirstInTheSubFolderAsTheSample)
{
    basSettings::SetProcessMode(basSettings::kFolderMode);
    sample(kHeader, QStringLiteral("screen/day/s-1-2.xls"));
    const QString link = dir.path() + QStringLiteral("/screen/day/gone-1-1.xls");
    ASSERT_EQ(::symlink("/nonexistent-share/gone-1-1.xls", QFile::encodeName(link).constData()), 0);

    clsStructure s;
    EXPECT_THROW(s.Constructor(dir.path() + QStringLiteral("/screen"), {}, nullptr), AppError);
    EXPECT_EQ(s.SampleFileUsed(false), link);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].prompt, kProblems);
}

TEST_F(StructureTest, SettingListsStoresAndEmptyValueIsRefused)
{
    clsStructure s;
    s.Constructor(dir.path(), {sample(kHeader)}, nullptr);
    s.SetOutputColsArray(Value::array({Value("Well"), Value("Plate")}));
    EXPECT_EQ(s.OutputColsArray(), (QStringList{QStringLiteral("Well"), QStringLiteral("Plate")}));
    try {
        s.SetKeyColsArray(Value());
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch);
    }
    EXPECT_EQ(basSettings::GetSetting(basSettings::kFileStructureSection,
                                      QStringLiteral("Keys Columns"), QStringLiteral("unset")),
              QStringLiteral("unset"));
    s.SetDataColumn(QStringLiteral("Well"));
    EXPECT_EQ(s.DataColumn(), QStringLiteral("Well"));
    EXPECT_EQ(s.OutputColsArray(), (QStringList{QStringLiteral("Well"), QStringLiteral("Plate")}));
}

TEST_F(StructureTest, ADiscrepancyStaysAfterAFittingRefresh)
{
    save("Keys Columns", QStringLiteral("Barcode"));
    clsStructure s;
    s.Constructor(dir.path(), {sample(kHeader)}, nullptr);
    EXPECT_TRUE(s.Discrepancy());
    Workbook fits;
    Worksheet& sheet = fits.addWorksheet(QStringLiteral("data"));
    sheet.setCell(1, 1, Value("Barcode"));
    sheet.setCell(1, 2, Value("Delta OD"));
    s.RefreshAvailableCols(fits);
    EXPECT_TRUE(s.Discrepancy());
    EXPECT_EQ(s.AvailableColPosition(QStringLiteral("barcode")), 1);
}

// A header name that is already available is refused with error 457; the description names
// the column and where it stands, which the message around it does not.
TEST_F(StructureTest, ARepeatedHeaderNameIsRefusedNamingTheColumn)
{
    const QString where = QStringLiteral("the header row of the \"data\" sheet in ") +
                          displayFilePath(dir.path() + QStringLiteral("/w-1-2.xls"));
    struct Case {
        QStringList header;
        QString description;
    };
    for (const Case& c :
         {Case{{QStringLiteral("Well"), QStringLiteral("WELL"), QStringLiteral("Delta OD")},
               QStringLiteral("The column \"WELL\" appears more than once in ") + where +
                   QStringLiteral(", in cells A1 and B1 (names are compared ignoring case).")},
          Case{
              {QStringLiteral("Plate"), QStringLiteral("DATE")},
              QStringLiteral("The column \"DATE\" (cell B1 of ") + where +
                  QStringLiteral(") has the name of the derived column \"Date\", which the "
                                 "program fills in itself (names are compared ignoring case).")}}) {
        SCOPED_TRACE(c.header.join(QLatin1Char(',')).toStdString());
        clsStructure s;
        s.Constructor(dir.path(), {sample(kHeader)}, nullptr);
        Workbook workbook;
        workbook.setLocation(dir.path(), QStringLiteral("w-1-2.xls"));
        Worksheet& sheet = workbook.addWorksheet(QStringLiteral("data"));
        for (int column = 1; column <= c.header.size(); ++column)
            sheet.setCell(1, column, Value(c.header[column - 1]));
        try {
            s.RefreshAvailableCols(workbook);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::DuplicateKey);
            EXPECT_EQ(e.description().toStdString(), c.description.toStdString());
        }
    }
}

// The output list compares names ignoring case, the key list exactly.
TEST_F(StructureTest, ASavedListThatNamesAColumnTwiceIsRefusedNamingIt)
{
    struct Case {
        bool keys;
        std::vector<Value> names;
        const char* description; // nullptr: the list is taken
    };
    for (const Case& c :
         {Case{false,
               {Value("Well"), Value("Plate"), Value("well")},
               "The saved output columns name the column \"well\" more than once (names are "
               "compared ignoring case)."},
          Case{true,
               {Value("Plate"), Value("Plate")},
               "The saved key columns name the column \"Plate\" more than once."},
          Case{true, {Value("Plate"), Value("plate")}, nullptr}}) {
        SCOPED_TRACE(c.description ? c.description : "taken");
        save("Output Columns", QString());
        save("Keys Columns", QString());
        clsStructure s;
        s.Constructor(dir.path(), {sample(kHeader)}, nullptr);
        const Value names = Value::array(c.names);
        try {
            if (c.keys) {
                s.SetKeyColsArray(names);
                EXPECT_EQ(s.KeyColsArray().size(), c.names.size());
            } else {
                s.SetOutputColsArray(names);
                s.OutputColsArray();
            }
            EXPECT_EQ(c.description, nullptr) << "no error";
        } catch (const AppError& e) {
            ASSERT_NE(c.description, nullptr) << e.description().toStdString();
            EXPECT_EQ(e.number(), ErrorNumber::DuplicateKey);
            EXPECT_EQ(e.description().toStdString(), c.description);
        }
    }
}
