#include "spreadsheet/WorkbookFiles.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <ios>
#include <ostream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StoredZip.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/xls/CompoundFile.h"
#include "support/AppError.h"
#include "support/RemoveOnSignal.h"
#include "testing/ErrorNumberOf.h"
#include "testing/FileSizeLimit.h"
#include "testing/StaleTemporaries.h"
#include "testing/Unprivileged.h"

using namespace pelgro;
using pelgro::testing::errorNumberOf;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

std::unique_ptr<Workbook> workbookHolding(const QString& text)
{
    auto workbook = std::make_unique<Workbook>();
    workbook->addWorksheet(QStringLiteral("data")).setCell(1, 1, Value(text));
    return workbook;
}

// No writer can save a cell longer than a cell holds: the save fails after it has begun.
std::unique_ptr<Workbook> unsavableWorkbook()
{
    return workbookHolding(QString(40000, QLatin1Char('x')));
}

QString firstCell(const QString& path)
{
    return readWorkbookFile(path)->worksheet(1).cell(1, 1).text();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString linkTarget(const QString& link)
{
    char target[PATH_MAX] = {};
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), target, sizeof target - 1);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(target, size));
}

class WorkbookFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& relative) const
    {
        return dir_.path() + QLatin1Char('/') + relative;
    }
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
    void makeLink(const QString& target, const QString& relative) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(path(relative)).constData()),
                  0);
    }
    void setMode(const QString& relative, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
    }

    // A folder of its own whose path leaves exactly room for a file of nameLength bytes in
    // a path of totalLength bytes.
    QString folderLeaving(int totalLength, int nameLength) const
    {
        QString folder = path(QStringLiteral("deep-%1").arg(totalLength));
        qsizetype rest = totalLength - folder.size() - 1 - nameLength;
        while (rest > 0) {
            const qsizetype segment = rest > 256 ? 200 : rest - 1;
            folder += QLatin1Char('/') + QString(segment, QLatin1Char('d'));
            rest -= segment + 1;
        }
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    // A first save, a save that fails after it has begun, a second save: each time the
    // folder holds the file alone, and the failure leaves the first file as it was.
    void expectSavesOverAndKeepsOnFailure(const QString& folder, const QString& name) const
    {
        const QString file = folder + QLatin1Char('/') + name;
        ASSERT_NO_THROW(saveWorkbookFile(*workbookHolding(QStringLiteral("first")), file));
        EXPECT_EQ(firstCell(file), QStringLiteral("first"));
        const QByteArray first = bytesOf(file);

        AppError caught(0, QString(), QString());
        EXPECT_EQ(errorNumberOf([&] { saveWorkbookFile(*unsavableWorkbook(), file); }, &caught),
                  ErrorNumber::WorkbookError);
        EXPECT_TRUE(caught.description().contains(QStringLiteral("32,767")))
            << caught.description().toStdString();
        EXPECT_EQ(bytesOf(file), first);
        EXPECT_EQ(entries(folder), QStringList{name});

        ASSERT_NO_THROW(saveWorkbookFile(*workbookHolding(QStringLiteral("second")), file));
        EXPECT_EQ(firstCell(file), QStringLiteral("second"));
        EXPECT_EQ(entries(folder), QStringList{name});
    }

    // The number and description of the error reading path raises in a process whose file
    // modes bind it; nothing when there is no such process here.
    static std::optional<QString> unprivilegedReadError(const QString& path)
    {
        return pelgro::testing::errorAsUnprivileged([path] { (void)readWorkbookFile(path); });
    }

    QTemporaryDir dir_;
};

// In a child process: a save that a signal ends while its temporary exists; no file may
// grow at all.
[[noreturn]] void saveEndedBySignal(const QString& file)
{
    installRemoveOnSignal();
    pelgro::testing::endBySignalAtWritePast(
        0, [&] { saveWorkbookFile(*workbookHolding(QStringLiteral("new")), file); });
}

// In a child process: a save killed while its temporary exists.
[[noreturn]] void saveKilled(const QString& file)
{
    installRemoveOnSignal();
    pelgro::testing::killAtWritePast(
        0, [&] { saveWorkbookFile(*workbookHolding(QStringLiteral("new")), file); });
}

using WorkbookFilesDeathTest = WorkbookFilesTest;

} // namespace

// Up to the longest name the file system takes (255 bytes), also in characters of two bytes,
// whose temporary name must be cut between characters.
TEST_F(WorkbookFilesTest, NamesUpToTheLongestTheFileSystemTakesAreSaved)
{
    const QString twoByteName = QString(124, QChar(0xE9)) + QStringLiteral("xx.xlsx");
    ASSERT_EQ(QFile::encodeName(twoByteName).size(), 255);
    const QStringList names = {QString(242, QLatin1Char('o')) + QStringLiteral(".xlsx"),
                               QString(243, QLatin1Char('o')) + QStringLiteral(".xlsx"),
                               QString(250, QLatin1Char('o')) + QStringLiteral(".xlsx"),
                               QString(251, QLatin1Char('o')) + QStringLiteral(".xls"),
                               twoByteName};
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].right(12).toStdString());
        const QString folder = path(QStringLiteral("names-%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        expectSavesOverAndKeepsOnFailure(folder, names[i]);
    }
}

// A path near the system's limit on path length leaves no room for the temporary beside it:
// the save says so and leaves nothing behind.
TEST_F(WorkbookFilesTest, APathWithNoRoomForTheTemporaryFailsSayingWhy)
{
    const QString name = QStringLiteral("o.xlsx");
    const QString folder = folderLeaving(PATH_MAX - 1, static_cast<int>(name.size()));
    const QString file = folder + QLatin1Char('/') + name;
    AppError caught(0, QString(), QString());
    EXPECT_EQ(errorNumberOf([&] { saveWorkbookFile(*workbookHolding(QStringLiteral("x")), file); },
                            &caught),
              ErrorNumber::WorkbookError);
    EXPECT_EQ(caught.description(),
              QStringLiteral("Cannot save the workbook \"%1\": the path is too long for a "
                             "temporary file beside it.")
                  .arg(file));
    EXPECT_TRUE(entries(folder).isEmpty());
}

// Each cause comes from the look-up that failed, of the folder or of the file itself.
TEST_F(WorkbookFilesTest, ASaveThatCannotStartSaysWhy)
{
    QFile file(path(QStringLiteral("afile")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString longName = QString(256, QLatin1Char('o')) + QStringLiteral(".xlsx");
    QString deep = dir_.path();
    while (deep.size() < 5000)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    struct Case {
        QString path;
        QString cause;
    };
    for (const Case& c : {
             Case{file.fileName() + QStringLiteral("/out.xlsx"),
                  QStringLiteral("\"%1\" is not a folder.").arg(file.fileName())},
             Case{file.fileName() + QStringLiteral("/sub/out.xlsx"),
                  QStringLiteral("the folder \"%1/sub\" cannot be reached: \"%1\" is not a folder.")
                      .arg(file.fileName())},
             Case{path(longName),
                  QStringLiteral("the name \"%1\" is longer than the file system allows.")
                      .arg(longName)},
             Case{deep + QStringLiteral("/out.xlsx"),
                  QStringLiteral("the folder \"%1\" cannot be reached: the path is longer than "
                                 "the system allows.")
                      .arg(deep)},
             Case{path(QStringLiteral("missing/out.xlsx")),
                  QStringLiteral("the folder \"%1\" does not exist.")
                      .arg(path(QStringLiteral("missing")))},
         }) {
        SCOPED_TRACE(c.path.left(200).toStdString());
        AppError caught(0, QString(), QString());
        EXPECT_EQ(
            errorNumberOf([&] { saveWorkbookFile(*workbookHolding(QStringLiteral("x")), c.path); },
                          &caught),
            ErrorNumber::WorkbookError);
        EXPECT_EQ(caught.description(),
                  QStringLiteral("Cannot save the workbook \"%1\": %2").arg(c.path, c.cause));
    }
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("afile")});
}

// The links stay as they are, and the file they lead to gets the new content and keeps its
// permissions; nothing is left beside either.
TEST_F(WorkbookFilesTest, ASaveThroughALinkReplacesTheFileItLeadsTo)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
    const QString target = path(QStringLiteral("real/target.xlsx"));
    saveWorkbookFile(*workbookHolding(QStringLiteral("old")), target);
    setMode(QStringLiteral("real/target.xlsx"), 0640);
    makeLink(QStringLiteral("../real/target.xlsx"), QStringLiteral("links/relative.xlsx"));
    makeLink(QStringLiteral("relative.xlsx"), QStringLiteral("links/chained.xlsx"));
    makeLink(target, QStringLiteral("links/absolute.xlsx"));
    const QStringList links = entries(path(QStringLiteral("links")));

    for (const char* name : {"relative.xlsx", "chained.xlsx", "absolute.xlsx"}) {
        SCOPED_TRACE(name);
        const QString link = path(QStringLiteral("links/") + QString::fromUtf8(name));
        const QString before = linkTarget(link);
        saveWorkbookFile(*workbookHolding(QString::fromUtf8(name)), link);

        EXPECT_EQ(linkTarget(link), before);
        EXPECT_EQ(firstCell(target), QString::fromUtf8(name));
        EXPECT_EQ(QFileInfo(target).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadUser | QFile::WriteUser |
                                                       QFile::ReadGroup);
        const QByteArray saved = bytesOf(target);
        EXPECT_THROW(saveWorkbookFile(*unsavableWorkbook(), link), AppError);
        EXPECT_EQ(bytesOf(target), saved);
        EXPECT_EQ(entries(path(QStringLiteral("real"))),
                  QStringList{QStringLiteral("target.xlsx")});
        EXPECT_EQ(entries(path(QStringLiteral("links"))), links);
    }
}

// A save replaces a workbook or an empty file only: whatever else the path names, directly
// or through a link, is left as it was, and the error says what it is.
TEST_F(WorkbookFilesTest, ASaveReplacesNothingButAWorkbookOrAnEmptyFile)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("home"))));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool link;
        QString kind; // empty: replaced
    };
    const std::vector<Case> cases = {
        {"text", "my notes\n", false, QStringLiteral("text")},
        {"linked-text", "export PATH\n", true, QStringLiteral("text")},
        {"program",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\x00",
                    8),
         true, QStringLiteral("a program")},
        {"pdf", "%PDF-1.4\n", false, QStringLiteral("a PDF document")},
        {"data", QByteArray("\x00\x01\x02\xff\xfe", 5), false, QStringLiteral("other data")},
        {"empty", QByteArray(), false, QString()},
        {"linked-empty", QByteArray(), true, QString()},
        // Archives and Office documents share a workbook's first bytes, not its contents.
        {"archive", fuzz::storedZip({{"thesis.txt", "my thesis"}}), true,
         QStringLiteral("a ZIP archive of another kind")},
        {"document",
         fuzz::storedZip({{"[Content_Types].xml",
                           "<Types><Override ContentType=\"application/vnd.openxmlformats-"
                           "officedocument.wordprocessingml.document.main+xml\"/></Types>"},
                          {"word/document.xml", "<document/>"}}),
         false, QStringLiteral("an Office document of another kind")},
        {"word-97",
         biff::compoundFileBytes({{QStringLiteral("WordDocument"), QByteArray(600, 'w')}}), true,
         QStringLiteral("a compound document that holds no workbook")},
        // Too damaged to look into: it may be a workbook a crash cut short.
        {"broken-zip", QByteArray("PK\x03\x04 and then nothing", 22), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString file = path(QStringLiteral("home/") + name);
        const QString out = c.link ? path(name + QStringLiteral(".xlsx")) : file;
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        if (c.link)
            makeLink(file, name + QStringLiteral(".xlsx"));
        AppError caught(0, QString(), QString());
        const int number = errorNumberOf(
            [&] { saveWorkbookFile(*workbookHolding(QStringLiteral("new")), out); }, &caught);
        if (c.kind.isEmpty()) {
            EXPECT_EQ(number, 0) << caught.description().toStdString();
            EXPECT_EQ(firstCell(file), QStringLiteral("new"));
        } else {
            EXPECT_EQ(number, ErrorNumber::WorkbookError);
            const QString what =
                c.link ? QStringLiteral("it is a link to \"%1\", which is %2").arg(file, c.kind)
                       : QStringLiteral("it is ") + c.kind;
            EXPECT_EQ(caught.description(),
                      QStringLiteral("Cannot save the workbook \"%1\": %2, not a workbook (.xls or "
                                     ".xlsx); it is left as it is.")
                          .arg(out, what));
            EXPECT_EQ(bytesOf(file), c.bytes);
        }
        EXPECT_EQ(QFileInfo(out).isSymLink(), c.link);
    }
    EXPECT_EQ(entries(path(QStringLiteral("home"))).size(), static_cast<qsizetype>(cases.size()));
}

// The older file stays as it was, and no temporary is left beside it.
TEST_F(WorkbookFilesDeathTest, ASaveEndedByASignalLeavesOnlyTheOlderFile)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this folder
    for (const char* name : {"out.xls", "out.xlsx"}) {
        SCOPED_TRACE(name);
        const QString folder =
            path(QString::fromUtf8(name).replace(QLatin1Char('.'), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + QString::fromUtf8(name);
        saveWorkbookFile(*workbookHolding(QStringLiteral("older")), file);
        const QByteArray older = bytesOf(file);

        EXPECT_EXIT(saveEndedBySignal(file), ::testing::KilledBySignal(SIGTERM), "");

        EXPECT_EQ(entries(folder), QStringList{QString::fromUtf8(name)});
        EXPECT_EQ(bytesOf(file), older);
    }
}

// A killed save leaves its temporary behind; the next save beside it removes that one, and
// keeps the temporaries of a save still running and of a process on another computer.
TEST_F(WorkbookFilesDeathTest, ASaveRemovesTheTemporaryAKilledSaveLeftBehind)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this folder
    using pelgro::testing::temporaryMark;
    const QString file = path(QStringLiteral("out.xlsx"));
    saveWorkbookFile(*workbookHolding(QStringLiteral("older")), file);

    EXPECT_EXIT(saveKilled(file), ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(entries(dir_.path()).size(), 2) << entries(dir_.path()).join(u' ').toStdString();

    const QStringList kept = {
        QStringLiteral(".out.xlsx.") + temporaryMark(::getpid()) + QStringLiteral("live01"),
        QStringLiteral(".other.xls.") +
            temporaryMark(pelgro::testing::endedProcessId(), QStringLiteral("elsewhere")) +
            QStringLiteral("abc123"),
        QStringLiteral(".out.xlsx.abc123"),
    };
    const QString stale = QStringLiteral(".other.xls.") +
                          temporaryMark(pelgro::testing::endedProcessId()) +
                          QStringLiteral("Xy09Zq");
    for (const QString& name : kept + QStringList{stale}) {
        QFile temporary(path(name));
        ASSERT_TRUE(temporary.open(QIODevice::WriteOnly));
    }

    saveWorkbookFile(*workbookHolding(QStringLiteral("newer")), file);

    EXPECT_EQ(firstCell(file), QStringLiteral("newer"));
    QStringList expected = kept + QStringList{QStringLiteral("out.xlsx")};
    expected.sort();
    QStringList found = entries(dir_.path());
    found.sort();
    EXPECT_EQ(found, expected);
}

// An administrator may replace a read-only file, which stays read-only: its mode bits are
// kept as they were, whatever this process itself may do with the file.
TEST_F(WorkbookFilesTest, AReplacedFileKeepsItsModeBitsForAnAdministratorToo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator replaces a file that is read-only to its owner";
    struct Case {
        mode_t mode;
        uid_t owner;
    };
    for (const Case& c :
         {Case{0444, 65534}, Case{0444, 0}, Case{0400, 65534}, Case{0640, 65534}, Case{0604, 0}}) {
        const QString name = QStringLiteral("mode-%1-%2.xlsx").arg(c.mode, 0, 8).arg(c.owner);
        SCOPED_TRACE(name.toStdString());
        const QByteArray file = QFile::encodeName(path(name));
        saveWorkbookFile(*workbookHolding(QStringLiteral("old")), path(name));
        ASSERT_EQ(::chown(file.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);

        saveWorkbookFile(*workbookHolding(QStringLiteral("new")), path(name));

        EXPECT_EQ(firstCell(path(name)), QStringLiteral("new"));
        struct stat after {};
        ASSERT_EQ(::stat(file.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.mode) << "mode " << std::oct << after.st_mode;
    }
}

TEST_F(WorkbookFilesTest, ASaveThroughALinkToAMissingFileWritesThatFile)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    makeLink(QStringLiteral("real/new.xlsx"), QStringLiteral("out.xlsx"));

    saveWorkbookFile(*workbookHolding(QStringLiteral("new")), path(QStringLiteral("out.xlsx")));

    EXPECT_EQ(linkTarget(path(QStringLiteral("out.xlsx"))), QStringLiteral("real/new.xlsx"));
    EXPECT_EQ(firstCell(path(QStringLiteral("real/new.xlsx"))), QStringLiteral("new"));
    EXPECT_EQ(entries(path(QStringLiteral("real"))), QStringList{QStringLiteral("new.xlsx")});
}

TEST_F(WorkbookFilesTest, ALinkThatLeadsToItselfIsNotSaved)
{
    makeLink(QStringLiteral("loop.xlsx"), QStringLiteral("loop.xlsx"));
    AppError caught(0, QString(), QString());
    EXPECT_EQ(errorNumberOf(
                  [&] {
                      saveWorkbookFile(*workbookHolding(QStringLiteral("x")),
                                       path(QStringLiteral("loop.xlsx")));
                  },
                  &caught),
              ErrorNumber::WorkbookError);
    EXPECT_EQ(caught.description(), QStringLiteral("Cannot save the workbook \"%1\": %2.")
                                        .arg(path(QStringLiteral("loop.xlsx")),
                                             QString::fromLocal8Bit(std::strerror(ELOOP))));
    EXPECT_EQ(entries(dir_.path()), QStringList{QStringLiteral("loop.xlsx")});
}

TEST_F(WorkbookFilesTest, TheLookUpErrorNamesTheFileAndTheCause)
{
    struct Case {
        int error;
        int number;
        QString description;
    };
    const QString file = QStringLiteral("/screen/d1/X-1-1.xls");
    const auto cannotOpen = [&](int error) {
        return QStringLiteral("Cannot open the file \"%1\": %2")
            .arg(file, QString::fromLocal8Bit(std::strerror(error)));
    };
    for (const Case& c :
         {Case{ENOENT, ErrorNumber::FileNotFound,
               QStringLiteral("File not found: \"%1\"").arg(file)},
          Case{ENOTDIR, ErrorNumber::FileNotFound,
               QStringLiteral("File not found: \"%1\"").arg(file)},
          Case{EACCES, ErrorNumber::PermissionDenied, cannotOpen(EACCES)},
          Case{EPERM, ErrorNumber::PermissionDenied, cannotOpen(EPERM)},
          Case{ELOOP, ErrorNumber::PathFileAccess, cannotOpen(ELOOP)},
          Case{ENAMETOOLONG, ErrorNumber::PathFileAccess, cannotOpen(ENAMETOOLONG)}}) {
        SCOPED_TRACE(c.error);
        const AppError error = fileLookupError(file, c.error);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description(), c.description);
    }
}

TEST_F(WorkbookFilesTest, AMissingWorkbookAndABrokenLinkAreNotFound)
{
    makeLink(QStringLiteral("/nonexistent-share/X-1-2.xls"), QStringLiteral("X-1-2.xls"));
    for (const QString& file :
         {path(QStringLiteral("X-1-1.xls")), path(QStringLiteral("X-1-2.xls"))}) {
        SCOPED_TRACE(file.toStdString());
        AppError caught(0, QString(), QString());
        EXPECT_EQ(errorNumberOf([&] { readWorkbookFile(file); }, &caught),
                  ErrorNumber::FileNotFound);
        EXPECT_EQ(caught.description(), QStringLiteral("File not found: \"%1\"").arg(file));
    }
}

// A folder that may be read but not entered shows its files' names, but not the files.
TEST_F(WorkbookFilesTest, AWorkbookThatMayNotBeOpenedSaysPermissionDenied)
{
    setMode(QString(), 0755);
    for (const char* folder : {"not-enterable", "open"}) {
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(folder))));
        saveWorkbookFile(*workbookHolding(QStringLiteral("x")),
                         path(QString::fromUtf8(folder) + QStringLiteral("/X-1-1.xls")));
    }
    setMode(QStringLiteral("not-enterable"), 0644);
    setMode(QStringLiteral("open/X-1-1.xls"), 0);

    for (const char* file : {"not-enterable/X-1-1.xls", "open/X-1-1.xls"}) {
        SCOPED_TRACE(file);
        const std::optional<QString> error = unprivilegedReadError(path(QString::fromUtf8(file)));
        if (!error)
            GTEST_SKIP() << "no process here is bound by file modes";
        EXPECT_EQ(*error, QStringLiteral("70 Cannot open the file \"%1\": %2")
                              .arg(path(QString::fromUtf8(file)),
                                   QString::fromLocal8Bit(std::strerror(EACCES))));
    }
    setMode(QStringLiteral("not-enterable"), 0755);
}
