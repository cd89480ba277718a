/*
 * Checks the settings store through its typed getters and setters and through the raw section and
 * key calls, and compares the result with the INI file on disk. The fixture points the store into
 * a temporary folder and installs a recording prompt, both of which are process-wide state that
 * the calls under test pick up. Many tests write by one route and look by another: a typed call
 * against plain QSettings, or the bytes of the file before and after. Failure tests expect a
 * numbered error and a file left as it was. Two tests end a child process in the middle of a
 * change and then look at the shared folder.
 */
#include "app/settings/basSettings.h"

#include <array>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ios>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/UserPrompts.h"
#include "app/settings/ExtrasSettings.h"
#include "support/AppError.h"
#include "support/RemoveOnSignal.h"
#include "../services/ServicesTestSupport.h"
#include "testing/ErrorNumberOf.h"
#include "testing/FileSizeLimit.h"
#include "testing/StaleTemporaries.h"

using namespace pelgro;
using namespace pelgro::basSettings;
using pelgro::testing::errorNumberOf;
using pelgro::testing::FileSizeLimit;

namespace {

// Every test gets a store of its own: XDG_CONFIG_HOME points into a fresh temporary folder.
class SettingsTest : public ::testing::Test {
protected:
    // The environment variable has to be set before the first settings call, or that call would go
    // to the real user's store.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
        setUserPrompts(&prompts_);
    }
    // Both are process-wide. prompts_ dies with the fixture right after this, so the pointer to it
    // must not stay registered, and a chooser folder left set would reach the next test.
    void TearDown() override
    {
        setUserPrompts(nullptr);
        SetChooserFolderProvider({});
    }

    // Spelled out here instead of asking SettingsFilePath, so that the two can be compared.
    QString storeFile() const { return home_.path() + QStringLiteral("/PELGRO/PELGRO.ini"); }
    QStringList storedKeys() const
    {
        // A new QSettings reads the file as it is now and gives names as "Section/Key" with the
        // escapes decoded.
        return QSettings(storeFile(), QSettings::IniFormat).allKeys();
    }

    QByteArray fileText() const
    {
        // A missing file gives an empty array, the same as an empty file.
        QFile file(storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home_;
    servicestest::RecordingPrompts prompts_;
};

// Written the way QSettings writes it, with %20 for a space in section and key names. It has two
// sections so that damage can be put in the second while the first still reads well.
const QByteArray kGoodFile = "[Main%20Section]\n"
                             "Last%20Path=/good/path\n"
                             "Launch%20Output%20File=0\n"
                             "\n"
                             "[File%20Structure]\n"
                             "Keys%20Columns=Plate<-- -->Well\n"
                             "Data%20Column=Delta OD\n";

// One damaged text, with the reason that failure messages print to tell the cases apart.
struct DamagedFile {
    const char* why;
    QByteArray text;
};

// Files that QSettings reads in part, or finds damaged only once.
std::vector<DamagedFile> damagedFiles()
{
    QByteArray binary;
    // A fixed sequence, so a failure can be repeated. The step is 239 modulo 256 (13, 252, 235 and
    // so on); being odd, it reaches each byte value once in 256 turns, NUL and line breaks
    // included.
    for (int i = 0; i < 3000; ++i)
        binary.append(static_cast<char>((i * 7919 + 13) % 256));
    QByteArray noEquals = kGoodFile;
    // Only the last line loses its "=", so a reader that stops at the key it wants would not
    // notice.
    noEquals.replace("Data%20Column=Delta OD", "Data%20Column OD 650");
    QByteArray openHeader = kGoodFile;
    // The first section stays whole; the damage begins after Last Path, which the first read asks
    // for.
    openHeader.replace("[File%20Structure]", "[File%20Struct");
    // Well formed, but with more keys than any settings file holds.
    QByteArray huge = kGoodFile;
    // Stops with the first key that takes the text past 1 MiB. Each line is valid, so size alone
    // has to be the reason for refusal.
    for (int i = 0; huge.size() <= 1024 * 1024; ++i)
        huge += "Key" + QByteArray::number(i) + "=value\n";
    return {
        {"larger than 1 MB", huge},
        {"first header without ]", "[Main%20Section\nLast%20Path=/tmp\n"},
        {"line without = in a later section", noEquals},
        {"later header without ]", openHeader},
        {"binary", binary},
        {"nul bytes and an open quote",
         QByteArray("[Main%20Section\n\xff\xfe\x00garbage=\"unterminated\n"
                    "[File%20Structure]\nKeys%20Columns=@Invalid(\n",
                    70)},
    };
}

// Every call that reads or changes the store, including the flag conversions.
std::vector<std::pair<const char*, std::function<void()>>> storeCalls()
{
    // The order matters: the second read catches damage that is reported only once, and the last
    // read catches a write or delete that replaced the damaged file with a good one.
    return {
        {"read", [] { GetLastPath(); }},
        {"read again", [] { GetLastPath(); }},
        {"read in a later section",
         [] { GetSetting(kFileStructureSection, QStringLiteral("Keys Columns"), QString()); }},
        {"read a flag", [] { GetLaunchOutputFile(); }},
        {"write", [] { SetProcessMode(kFilesMode); }},
        {"delete", [] { DeleteSetting(kMainSection, QStringLiteral("Last Path")); }},
        {"read after the write", [] { GetProcessMode(); }},
    };
}

// Runs the whole list against the file that is in place now. The caller writes the file first and
// compares its bytes afterwards.
void expectDamagedAtEveryCall(const char* why, const QString& file)
{
    for (const auto& [what, call] : storeCalls()) {
        // A new object for each call, so a description from the call before cannot pass the check
        // below.
        AppError error(0, QString(), QString());
        EXPECT_EQ(errorNumberOf(call, &error), ErrorNumber::PathFileAccess) << why << ": " << what;
        EXPECT_TRUE(error.description().startsWith(
            QStringLiteral("The settings file \"%1\" is damaged.").arg(file)))
            << why << ": " << what << ": " << error.description().toStdString();
    }
}

TEST_F(SettingsTest, EveryKeyHasItsDefault)
{
    EXPECT_EQ(GetLastPath(), QStringLiteral("/"));
    EXPECT_EQ(GetOutputFile(), QString());
    EXPECT_EQ(GetOutputPath(), QString());
    EXPECT_EQ(GetLaunchOutputFile(), 1);
    // The default address is a macro set outside this file, so the test follows whatever the build
    // defines.
    EXPECT_EQ(GetErrorEmailAddress(), QStringLiteral(PELGRO_DEFAULT_ERROR_EMAIL));
    EXPECT_EQ(GetSendEmailOnError(), 1);
    EXPECT_EQ(GetOutputFileMethod(), QStringLiteral("Output File by constant name"));
    EXPECT_EQ(GetAutoReplace(), 1);
    EXPECT_EQ(GetProcessMode(), QStringLiteral("Process Sub-Folders of this folder:"));
    EXPECT_TRUE(IsFolderMode());
    EXPECT_FALSE(IsFilesMode());
    EXPECT_EQ(GetSmtpServer(), QStringLiteral("smtp://localhost:25"));
    EXPECT_EQ(GetErrorEmailFrom(), QStringLiteral("pelgro@localhost"));
    // File and path are both unset, and joining them gives an empty text, not a lone separator.
    EXPECT_EQ(GetOutputFilePath(), QString());
    // GetSetting has no default of its own: it hands back the one the caller passes.
    EXPECT_EQ(GetSetting(kFileStructureSection, QStringLiteral("Data Column"),
                         QStringLiteral("Delta OD")),
              QStringLiteral("Delta OD"));
    // Reading alone never creates the store.
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
}

TEST_F(SettingsTest, StoreLivesInTheConfigHomeAndIsNotCached)
{
    SetLastPath(QStringLiteral("/data/screens"));
    EXPECT_EQ(SettingsFilePath(), storeFile());
    EXPECT_TRUE(QFileInfo(storeFile()).isFile());
    // Read with plain QSettings, which shows that section and key are stored under their own names
    // with their spaces.
    EXPECT_EQ(QSettings(storeFile(), QSettings::IniFormat)
                  .value(QStringLiteral("Main Section/Last Path")),
              QStringLiteral("/data/screens"));

    QTemporaryDir other;
    // The location is worked out at each call: the empty folder gives the default at once, and
    // switching back finds the stored value again.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
    EXPECT_EQ(GetLastPath(), QStringLiteral("/"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
    EXPECT_EQ(GetLastPath(), QStringLiteral("/data/screens"));
}

TEST_F(SettingsTest, TextsRoundTripExactly)
{
    // Each text is one that an INI reader could bend: commas that make lists, comment and
    // assignment signs, the "@" that QSettings uses for encoded values, a closing backslash, line
    // breaks, outer blanks, letters outside ASCII and a text that looks like a section header.
    const std::array<QString, 12> texts{
        QStringLiteral("plate<-- -->well<-- -->compound"),
        QStringLiteral("<-- -->"),
        QString(),
        QStringLiteral("  padded  "),
        QStringLiteral("a, b"),
        QStringLiteral("a;b=c # not a comment"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("C:\\data\\run1\\"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("line\r\nbreak\ttab"),
        QString::fromUtf8("Zelllinie \xc3\xa9t\xc3\xa9 \xe6\xb8\xac"),
        QStringLiteral("[Main Section]"),
    };
    // The key names carry blanks, a hyphen and a colon, which have to survive as well.
    const std::array<std::pair<QString, QString>, 4> keys{{
        {kFileStructureSection, QStringLiteral("Output Columns")},
        {kFileStructureSection, QStringLiteral("Every Sheet Represents:")},
        {kMainSection, QStringLiteral("Auto-Replace Output files")},
        {kMainSection, QStringLiteral("Error Email Address")},
    }};
    for (const auto& [section, key] : keys) {
        for (const QString& text : texts) {
            SaveSetting(section, key, text);
            // The default differs from all the texts, so a lost value cannot pass for a stored
            // one. An empty text counts as stored and comes back empty.
            EXPECT_EQ(GetSetting(section, key, QStringLiteral("default")), text)
                << key.toStdString();
        }
    }
}

TEST_F(SettingsTest, DeletingAnAbsentKeyFails)
{
    // Here there is no store at all; after the next write there is one that lacks this key. Both
    // give the same error.
    EXPECT_EQ(errorNumberOf([] { DeleteSetting(kMainSection, QStringLiteral("Output File")); }),
              ErrorNumber::InvalidCall);
    SetOutputPath(QStringLiteral("/data"));
    EXPECT_EQ(errorNumberOf([] { DeleteSetting(kMainSection, QStringLiteral("Output File")); }),
              ErrorNumber::InvalidCall);
    // Zero from errorNumberOf means that nothing was raised. The first deletion succeeds, and the
    // repeat below finds the key gone.
    EXPECT_EQ(errorNumberOf([] { DeleteSetting(kMainSection, QStringLiteral("Output Path")); }), 0);
    EXPECT_EQ(GetOutputPath(), QString());
    EXPECT_EQ(errorNumberOf([] { DeleteSetting(kMainSection, QStringLiteral("Output Path")); }),
              ErrorNumber::InvalidCall);
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenRaises)
{
    // A plain file where the store's folder should be: no user, root included, can write.
    ASSERT_TRUE(servicestest::writeFile(home_.path() + QStringLiteral("/PELGRO"), "in the way"));
    EXPECT_EQ(errorNumberOf([] { SetOutputFile(QStringLiteral("out.xls")); }),
              ErrorNumber::PathFileAccess);
}

TEST_F(SettingsTest, AReadOnlyStoreRaisesOnWriteButStillReads)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    SetOutputFile(QStringLiteral("out.xls"));
    // Only the file loses its write permission. Its folder still takes new files, so the refusal
    // has to come from the mode of the file itself.
    ASSERT_TRUE(QFile::setPermissions(storeFile(), QFile::ReadOwner));
    EXPECT_EQ(errorNumberOf([] { SetOutputFile(QStringLiteral("new.xls")); }),
              ErrorNumber::PathFileAccess);
    EXPECT_EQ(GetOutputFile(), QStringLiteral("out.xls"));
}

TEST_F(SettingsTest, APrivateCopyReadsTheFileAndKeepsItsChangesToItself)
{
    SetOutputFile(QStringLiteral("before.xls"));
    SetLaunchOutputFile(0);
    // A hand-edited, unquoted list reads back as the file's own calls read it.
    QSettings(storeFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("File Structure/Keys Columns"),
                  QStringList{QStringLiteral("Well"), QStringLiteral("Plate")});
    // Taken after the edit through QSettings, so that it holds the exact bytes the file must have
    // once the copy is done.
    const QByteArray before = fileText();
    {
        PrivateCopy copy;
        // From here until the copy is destroyed, the ordinary getters and setters work on it; they
        // need no argument to find it.
        ASSERT_TRUE(copy.take());
        EXPECT_EQ(GetOutputFile(), QStringLiteral("before.xls"));
        // QSettings writes the list unquoted and would read it back as a list; the getter joins
        // the parts with a comma and a blank.
        EXPECT_EQ(GetSetting(kFileStructureSection, QStringLiteral("Keys Columns"), QString()),
                  QStringLiteral("Well, Plate"));
        // One call changes two keys, the path and the file name, which are checked separately
        // below.
        SetOutputFilePath(QStringLiteral("/runs/r1/all.xls"));
        SetProcessMode(kFilesMode);
        DeleteSetting(kMainSection, QStringLiteral("Launch Output File"));
        EXPECT_EQ(GetOutputFile(), QStringLiteral("all.xls"));
        EXPECT_EQ(GetOutputPath(), QStringLiteral("/runs/r1/"));
        EXPECT_TRUE(IsFilesMode());
        // The file still says 0. Deletion in the copy hides that value, so the default of 1 comes
        // back.
        EXPECT_EQ(GetLaunchOutputFile(), 1);
        EXPECT_EQ(errorNumberOf(
                      [] { DeleteSetting(kMainSection, QStringLiteral("Launch Output File")); }),
                  ErrorNumber::InvalidCall);
        // Changes made to the file meanwhile are not seen either.
        QSettings(storeFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Main Section/Output File"), QStringLiteral("elsewhere.xls"));
        // The file says "elsewhere.xls" at this moment, so the copy does not look at it again.
        EXPECT_EQ(GetOutputFile(), QStringLiteral("all.xls"));
        // Put back so that the byte comparison judges only what the copy did.
        QSettings(storeFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Main Section/Output File"), QStringLiteral("before.xls"));
        EXPECT_EQ(fileText(), before);
    }
    // With the copy gone, the same getters read the file again and none of the three changes has
    // reached it.
    EXPECT_EQ(GetOutputFile(), QStringLiteral("before.xls"));
    EXPECT_EQ(GetLaunchOutputFile(), 0);
    EXPECT_FALSE(IsFilesMode());
}

TEST_F(SettingsTest, APrivateCopyOfNoFileStartsEmptyAndWritesNone)
{
    {
        PrivateCopy copy;
        ASSERT_TRUE(copy.take());
        // With no file to copy from, the getters give their defaults.
        EXPECT_EQ(GetOutputFileMethod(), kOutputByConstantName);
        SetOutputFile(QStringLiteral("out.xls"));
        EXPECT_EQ(GetOutputFile(), QStringLiteral("out.xls"));
    }
    // Neither the write nor the end of the copy creates the file, or even its folder.
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    EXPECT_FALSE(QFileInfo::exists(home_.path() + QStringLiteral("/PELGRO")));
}

TEST_F(SettingsTest, ADamagedFileRaisesAtEveryCallAndIsLeftAsItWas)
{
    ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/PELGRO")));
    for (const auto& [why, text] : damagedFiles()) {
        ASSERT_TRUE(servicestest::writeFile(storeFile(), text));
        expectDamagedAtEveryCall(why, storeFile());
        // Called outside errorNumberOf, so an error that escaped would fail the test. Deleting
        // everything must not be a way to lose a damaged file either.
        DeleteAllSettings();
        EXPECT_EQ(fileText(), text) << why;
    }
}

TEST_F(SettingsTest, APrivateCopyOfADamagedFileRaisesAtEveryCall)
{
    ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/PELGRO")));
    for (const auto& [why, text] : damagedFiles()) {
        ASSERT_TRUE(servicestest::writeFile(storeFile(), text));
        // Made anew on each turn and destroyed at its end, so the next damaged file is copied
        // afresh.
        PrivateCopy copy;
        // Taking the copy succeeds in spite of the damage; the later calls raise the error, just
        // as they do without a copy.
        ASSERT_TRUE(copy.take()) << why;
        expectDamagedAtEveryCall(why, storeFile());
        EXPECT_EQ(fileText(), text) << why;
    }
}

TEST_F(SettingsTest, AChangeThatCannotBeWrittenLeavesTheStoreAsItWas)
{
    // A file that runs out of room part of the way, and one that finds no room at all.
    struct Case {
        // The largest size in bytes to which a file may grow while the limit holds.
        rlim_t limit;
        // The number of letters in the value to be saved, at least one byte each in the file.
        int length;
    };
    // 64 KiB of text breaks off at 16 KiB. With a limit of 8 bytes even the 17 bytes of the
    // "[Main%20Section]" line do not fit.
    for (const Case& c : {Case{16 * 1024, 64 * 1024}, Case{8, 20}}) {
        SetOutputFile(QStringLiteral("before.xls"));
        const QByteArray before = fileText();
        AppError error(0, QString(), QString());
        {
            // The inner block ends the limit, so the checks and the change after it have room
            // again.
            const FileSizeLimit limit(c.limit);
            EXPECT_EQ(
                errorNumberOf([&] { SetOutputFile(QString(c.length, QLatin1Char('x'))); }, &error),
                ErrorNumber::PathFileAccess)
                << c.limit;
            // The disk is still full, and reading goes on as before.
            EXPECT_EQ(GetOutputFile(), QStringLiteral("before.xls"));
        }
        // EFBIG is the system's error for a write beyond the size limit; its text has to reach the
        // user after the name of the file.
        EXPECT_TRUE(error.description().startsWith(
            QStringLiteral("The settings file \"%1\" cannot be read or written. %2")
                .arg(storeFile(), QString::fromLocal8Bit(std::strerror(EFBIG)))))
            << error.description().toStdString();
        EXPECT_EQ(fileText(), before) << c.limit;
        // The next change, once there is room again, writes only itself.
        SetLastPath(QStringLiteral("/data"));
        // The refused value must not wait in memory and slip into the file with the next change.
        EXPECT_EQ(GetOutputFile(), QStringLiteral("before.xls"));
        EXPECT_EQ(GetLastPath(), QStringLiteral("/data"));
        // No lock and no temporary file may remain beside the store, whichever way the write
        // failed.
        EXPECT_EQ(QDir(home_.path() + QStringLiteral("/PELGRO"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("PELGRO.ini")});
    }
}

// In a child process: a change that a signal ends while it holds the lock and its temporary
// file exists. The lock file's few lines fit under the size limit, the new text does not.
[[noreturn]] void changeEndedBySignal()
{
    // Installed in the child before the change begins, so that the signal finds the handler that
    // removes the files.
    installRemoveOnSignal();
    // The value alone is four times the limit of 1024 bytes, so the write is sure to pass it.
    pelgro::testing::endBySignalAtWritePast(1024,
                                            [] { SetOutputFile(QString(4096, QLatin1Char('x'))); });
}

TEST_F(SettingsTest, AChangeEndedByASignalLeavesOnlyTheFileAsItWas)
{
    // The fast style forks this very process. The other style starts the test program again, and
    // the child would build a fixture with a different folder.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this folder
    SetOutputFile(QStringLiteral("before.xls"));
    const QByteArray before = fileText();

    // The child has to die by SIGTERM itself: a handler that cleaned up and then left with an exit
    // code would not match.
    EXPECT_EXIT(changeEndedBySignal(), ::testing::KilledBySignal(SIGTERM), "");

    EXPECT_EQ(fileText(), before);
    // Neither the temporary file nor the lock is left.
    EXPECT_EQ(QDir(home_.path() + QStringLiteral("/PELGRO"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PELGRO.ini")});
    // A lock left behind could hold up this change, so it must go through as usual.
    SetOutputFile(QStringLiteral("after.xls"));
    EXPECT_EQ(GetOutputFile(), QStringLiteral("after.xls"));
}

// In a child process: a change killed while its temporary file exists.
[[noreturn]] void changeKilled()
{
    // SIGKILL cannot be caught, so even with the handler installed the temporary file stays, and
    // that is what the test needs.
    installRemoveOnSignal();
    pelgro::testing::killAtWritePast(1024, [] { SetOutputFile(QString(4096, QLatin1Char('x'))); });
}

// A killed change leaves its temporary behind; the next change removes it, and keeps the
// temporary of a change still running.
TEST_F(SettingsTest, AChangeRemovesTheTemporaryAKilledChangeLeftBehind)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must share this folder
    SetOutputFile(QStringLiteral("before.xls"));
    const QDir folder(home_.path() + QStringLiteral("/PELGRO"));
    const auto temporaries = [&] {
        QStringList names =
            folder.entryList({QStringLiteral("PELGRO.ini.*")}, QDir::Files | QDir::Hidden);
        // The lock file fits the same pattern but is not a temporary, and a killed change may
        // leave it behind.
        names.removeAll(QStringLiteral("PELGRO.ini.lock"));
        names.sort();
        return names;
    };

    EXPECT_EXIT(changeKilled(), ::testing::KilledBySignal(SIGKILL), "");
    // Without this one leftover the rest of the test would prove nothing.
    ASSERT_EQ(temporaries().size(), 1);
    // The name carries the mark of this process, which is still running, whereas the leftover
    // comes from a child that is dead.
    const QString live = QStringLiteral("PELGRO.ini.") +
                         pelgro::testing::temporaryMark(::getpid()) + QStringLiteral("live01");
    ASSERT_TRUE(servicestest::writeFile(folder.filePath(live), "a change still running"));

    SetOutputFile(QStringLiteral("after.xls"));

    EXPECT_EQ(GetOutputFile(), QStringLiteral("after.xls"));
    // The dead child's file is gone, the live one stays, and the change has cleared away its own.
    EXPECT_EQ(temporaries(), QStringList{live});
}

TEST_F(SettingsTest, AChangeKeepsTheFilesPermissions)
{
    // Gives 0 when the file cannot be examined, which none of the expected modes equals.
    const auto modeOf = [this] {
        struct stat status {};
        return ::stat(QFile::encodeName(storeFile()).constData(), &status) == 0
                   ? status.st_mode & 0777
                   : 0U;
    };
    SetOutputFile(QStringLiteral("out.xls"));
    // A new file: the owner reads and writes it, nobody else writes, nobody runs it.
    EXPECT_EQ(modeOf() & 0733, 0600U);
    // A mode that differs from the usual one for a new file, so a replacement that did not copy it
    // would show.
    ASSERT_EQ(::chmod(QFile::encodeName(storeFile()).constData(), 0640), 0);
    SetLastPath(QStringLiteral("/data"));
    EXPECT_EQ(modeOf(), 0640U);
}

// An administrator may change a read-only store, which stays read-only.
TEST_F(SettingsTest, AChangeKeepsTheModeBitsForAnAdministratorToo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only an administrator changes a store that is read-only to its owner";
    const QByteArray file = QFile::encodeName(storeFile());
    // Once with the file owned by another user and once by root itself.
    for (const uid_t owner : {65534U, 0U}) {
        SCOPED_TRACE(owner);
        SetOutputFile(QStringLiteral("before.xls"));
        ASSERT_EQ(::chown(file.constData(), owner, owner), 0);
        ASSERT_EQ(::chmod(file.constData(), 0444), 0);

        SetOutputFile(QStringLiteral("after.xls"));

        EXPECT_EQ(GetOutputFile(), QStringLiteral("after.xls"));
        struct stat after {};
        ASSERT_EQ(::stat(file.constData(), &after), 0);
        // The wider mask also takes in the set-user, set-group and sticky bits, none of which may
        // appear.
        EXPECT_EQ(after.st_mode & 07777, 0444U) << "mode " << std::oct << after.st_mode;
        // Gives the next turn a file that its owner can write again.
        ASSERT_EQ(::chmod(file.constData(), 0644), 0);
    }
}

TEST_F(SettingsTest, AChangeThroughALinkReplacesTheFileItNames)
{
    // Outside the store's folder and under another name, so it can be reached only through the
    // link.
    const QString real = home_.path() + QStringLiteral("/elsewhere.ini");
    ASSERT_TRUE(servicestest::writeFile(real, kGoodFile));
    ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/PELGRO")));
    ASSERT_TRUE(QFile::link(real, storeFile()));
    SetOutputFile(QStringLiteral("out.xls"));
    // Renaming a new file over the link's own name would leave a plain file here and the old text
    // in the real one.
    EXPECT_TRUE(QFileInfo(storeFile()).isSymLink());
    // The line breaks on both sides make sure that it is a whole line of the file.
    EXPECT_TRUE(servicestest::readAll(real).contains("\nOutput%20File=out.xls\n"));
    EXPECT_EQ(GetLastPath(), QStringLiteral("/good/path"));
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileCannotBeReadOrWritten)
{
    // Creates a folder under the very name of the INI file.
    ASSERT_TRUE(QDir().mkpath(storeFile()));
    const QString problem =
        QStringLiteral("The settings file \"%1\" cannot be read or written.").arg(storeFile());
    for (const auto& [what, call] : storeCalls()) {
        AppError error(0, QString(), QString());
        EXPECT_EQ(errorNumberOf(call, &error), ErrorNumber::PathFileAccess) << what;
        // The wording for a store that cannot be reached, not the one for a damaged file: nothing
        // was read that could be judged.
        EXPECT_TRUE(error.description().startsWith(problem)) << error.description().toStdString();
    }
    PrivateCopy copy;
    // Unlike a damaged file, which can be copied, a folder gives no content to copy.
    EXPECT_FALSE(copy.take());
    EXPECT_TRUE(QFileInfo(storeFile()).isDir());
}

TEST_F(SettingsTest, OutputPathAlwaysEndsWithTheSeparator)
{
    struct Case {
        QString given;
        QString stored;
    };
    // A missing separator is added, an existing one is not doubled, and an empty path becomes the
    // root.
    const std::array<Case, 3> cases{{
        {QStringLiteral("/data"), QStringLiteral("/data/")},
        {QStringLiteral("/data/"), QStringLiteral("/data/")},
        {QString(), QStringLiteral("/")},
    }};
    for (const Case& c : cases) {
        SetOutputPath(c.given);
        EXPECT_EQ(GetOutputPath(), c.stored) << c.given.toStdString();
    }
}

TEST_F(SettingsTest, SetOutputFilePathSplitsAtTheLastSeparator)
{
    SetOutputFilePath(QStringLiteral("/data/out.xls"));
    EXPECT_EQ(GetOutputPath(), QStringLiteral("/data/"));
    EXPECT_EQ(GetOutputFile(), QStringLiteral("out.xls"));
    EXPECT_EQ(GetOutputFilePath(), QStringLiteral("/data/out.xls"));

    // With no separator the path part is empty, which is stored as "/", so the joined path names a
    // file in the root folder.
    SetOutputFilePath(QStringLiteral("out.xls"));
    EXPECT_EQ(GetOutputPath(), QStringLiteral("/"));
    EXPECT_EQ(GetOutputFile(), QStringLiteral("out.xls"));
    EXPECT_EQ(GetOutputFilePath(), QStringLiteral("/out.xls"));
}

TEST_F(SettingsTest, FolderMethodTakesTheChoosersFolder)
{
    SetChooserFolderProvider([] { return QStringLiteral("/runs/r1"); });
    SetOutputFileMethod(kOutputByFolder);
    SetOutputFile(QStringLiteral("all.xls"));
    // Stored but not used: with the folder method the chooser's folder takes its place and gets
    // the missing separator.
    SetOutputPath(QStringLiteral("/elsewhere"));
    EXPECT_EQ(GetOutputFilePath(), QStringLiteral("/runs/r1/all.xls"));

    // The method is matched as exact text. This spelling fits no method, so the result is empty
    // although file, path and chooser folder are all set.
    SetOutputFileMethod(QStringLiteral("Output File by folder"));
    EXPECT_EQ(GetOutputFilePath(), QString());
    SetOutputFileMethod(QStringLiteral("anything"));
    EXPECT_EQ(GetOutputFilePath(), QString());
}

TEST_F(SettingsTest, ProcessModeIsComparedCaseSensitively)
{
    // Anything but the exact folder text counts as files mode, even when only the case of the
    // letters differs.
    SetProcessMode(QStringLiteral("process sub-folders of this folder:"));
    EXPECT_TRUE(IsFilesMode());
    EXPECT_FALSE(IsFolderMode());
    SetProcessMode(kFilesMode);
    EXPECT_TRUE(IsFilesMode());
    SetProcessMode(kFolderMode);
    EXPECT_TRUE(IsFolderMode());
}

TEST_F(SettingsTest, FlagsReadBackAsWholeSixteenBitNumbers)
{
    struct Case {
        QString stored;
        int value; // when error is 0
        int error;
    };
    // Blanks around the number are ignored. A text that is no whole number gives a type mismatch,
    // and a number outside -32768 to 32767 gives an overflow: -32769 is one too low.
    const std::array<Case, 9> cases{{
        {QStringLiteral("1"), 1, 0},
        {QStringLiteral("0"), 0, 0},
        {QStringLiteral("-1"), -1, 0},
        {QStringLiteral(" 32767 "), 32767, 0},
        {QStringLiteral("abc"), 0, ErrorNumber::TypeMismatch},
        {QString(), 0, ErrorNumber::TypeMismatch},
        {QStringLiteral("1.5"), 0, ErrorNumber::TypeMismatch},
        {QStringLiteral("40000"), 0, ErrorNumber::Overflow},
        {QStringLiteral("-32769"), 0, ErrorNumber::Overflow},
    }};
    // All three getters go through the same cases, so they have to share one way of converting.
    const std::array<std::pair<QString, std::function<std::int16_t()>>, 3> flags{{
        {QStringLiteral("Send Email on Error"), GetSendEmailOnError},
        {QStringLiteral("Launch Output File"), GetLaunchOutputFile},
        {QStringLiteral("Auto-Replace Output files"), GetAutoReplace},
    }};
    for (const auto& [key, get] : flags) {
        for (const Case& c : cases) {
            // Written as raw text, because the typed setters take numbers and could not store
            // "abc".
            SaveSetting(kMainSection, key, c.stored);
            // Stays 0 when the getter raises, which is why the failing cases expect 0.
            int value = 0;
            AppError error(0, QString(), QString());
            EXPECT_EQ(errorNumberOf([&] { value = get(); }, &error), c.error)
                << key.toStdString() << " = " << c.stored.toStdString();
            EXPECT_EQ(value, c.value) << key.toStdString() << " = " << c.stored.toStdString();
            if (c.error == 0)
                continue;
            // Where to mend it: the key, the text as stored, the file.
            for (const QString& part : {QLatin1Char('"') + key + QLatin1Char('"'),
                                        QLatin1Char('"') + c.stored + QLatin1Char('"'),
                                        QLatin1Char('"') + storeFile() + QLatin1Char('"')})
                EXPECT_TRUE(error.description().contains(part))
                    << error.description().toStdString() << " lacks " << part.toStdString();
        }
    }
}

TEST_F(SettingsTest, FlagsAreStoredAsDecimalText)
{
    SetSendEmailOnError(-1);
    SetAutoReplace(0);
    SetLaunchOutputFile(1);
    EXPECT_EQ(GetSetting(kMainSection, QStringLiteral("Send Email on Error"), QString()),
              QStringLiteral("-1"));
    EXPECT_EQ(GetSetting(kMainSection, QStringLiteral("Auto-Replace Output files"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(GetLaunchOutputFile(), 1);
}

TEST_F(SettingsTest, DeleteAllSettingsRemovesWhatExistsAndReportsTheRest)
{
    // Only some of the known keys are stored; the absent ones are what the message reports.
    SetLastPath(QStringLiteral("/data"));
    SetOutputFile(QStringLiteral("out.xls"));
    SetSmtpServer(QStringLiteral("smtp://relay:25"));
    SaveSetting(kFileStructureSection, QStringLiteral("Data Column"), QStringLiteral("OD"));

    DeleteAllSettings();

    EXPECT_TRUE(storedKeys().isEmpty()) << storedKeys().join(QLatin1Char(' ')).toStdString();
    // One box for the whole run, however many keys were absent.
    ASSERT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("Errors while deleting registry settings."));
    EXPECT_EQ(prompts_.shown[0].icon, UserPrompts::Icon::Exclamation);
    EXPECT_EQ(prompts_.shown[0].buttons, UserPrompts::Buttons::Ok);
    EXPECT_EQ(prompts_.shown[0].title, QStringLiteral("PELGRO"));
    EXPECT_EQ(GetLastPath(), QStringLiteral("/"));
}

// Choices left at their defaults write nothing, so settings that never chose an extra stay as
// they were; a choice back at its default takes its key away again.
TEST_F(SettingsTest, ExtrasKeepOnlyTheChoicesThatDifferFromTheDefaults)
{
    SetLastPath(QStringLiteral("/data"));
    // The file already exists with another key in it, so any addition or change would alter these
    // bytes.
    const QByteArray before = fileText();
    SetExtrasChoices(ExtrasChoices{});
    EXPECT_EQ(fileText(), before);

    ExtrasChoices chosen;
    chosen.qcSheet = true;
    chosen.cvThresholdPercent = 12.5;
    chosen.heatMaps = true;
    chosen.heatMapFolder = QStringLiteral("/data/maps");
    chosen.wideCsv = true;
    SetExtrasChoices(chosen);
    const ExtrasChoices read = GetExtrasChoices();
    EXPECT_TRUE(read.qcSheet);
    // 12.5 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_EQ(read.cvThresholdPercent, 12.5);
    EXPECT_TRUE(read.heatMaps);
    EXPECT_EQ(read.heatMapFolder, QStringLiteral("/data/maps"));
    // Not chosen above, so its key is absent and the default of false comes back.
    EXPECT_FALSE(read.tidyCsv);
    EXPECT_TRUE(read.wideCsv);

    SetExtrasChoices(ExtrasChoices{});
    // Equal bytes mean that the section header has gone along with its keys.
    EXPECT_EQ(fileText(), before);
}

TEST_F(SettingsTest, ExtrasGiveTheRunItsFilesBesideTheOutput)
{
    ExtrasChoices chosen;
    chosen.tidyCsv = true;
    chosen.wideCsv = true;
    chosen.heatMapFolder = QStringLiteral("/data/maps"); // kept, but off
    // Works from the choices and the output path passed in; nothing is saved to the store first.
    const RunExtras extras = RunExtrasFor(chosen, QStringLiteral("/data/out/screen.xlsx"));
    // The ending ".xlsx" gives way to ".long.csv", so "screen.xlsx" leads to "screen.long.csv" in
    // the same folder.
    EXPECT_EQ(extras.longCsvPath, QStringLiteral("/data/out/screen.long.csv"));
    EXPECT_EQ(extras.wideCsvPath, QStringLiteral("/data/out/screen.wide.csv"));
    // The remembered folder is passed on only when heat maps are switched on, and heatMaps is
    // false here.
    EXPECT_TRUE(extras.heatMapFolder.isEmpty());
    EXPECT_FALSE(RunExtrasFor(ExtrasChoices{}, QStringLiteral("/data/out/screen.xlsx")).any());
}

TEST_F(SettingsTest, AnExtrasFlagThatIsNeitherZeroNorOneNamesItsKey)
{
    SaveSetting(kExtrasSection, QStringLiteral("Add QC Sheet"), QStringLiteral("yes"));
    try {
        GetExtrasChoices();
        // Reached only when no error was raised, so that an accepted "yes" fails the test.
        FAIL() << "a flag of \"yes\" was taken";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch);
        EXPECT_TRUE(
            e.description().contains(QStringLiteral("\"Add QC Sheet\" (section \"Extras\")")))
            << e.description().toStdString();
    }
}

TEST_F(SettingsTest, DeleteAllSettingsTakesTheExtrasToo)
{
    ExtrasChoices chosen;
    chosen.manifest = true;
    chosen.plateColumn = QStringLiteral("Plate");
    SetExtrasChoices(chosen);
    DeleteAllSettings();
    // The names begin with their section, so the filter finds whatever is left of the extras.
    EXPECT_TRUE(storedKeys().filter(QStringLiteral("Extras")).isEmpty())
        << storedKeys().join(QLatin1Char(' ')).toStdString();
}

// The two mail-transport keys are written only by hand; the message is about the others.
class SettingsDeleteAll : public SettingsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsDeleteAll, IsSilentWhenEveryKeyOfTheTableExisted)
{
    // Decides whether the two mail-transport keys exist; the outcome has to be the same either
    // way.
    const bool mailTransportWritten = GetParam();
    SetLastPath(QStringLiteral("/data"));
    SetOutputFile(QStringLiteral("out.xls"));
    SetOutputPath(QStringLiteral("/data"));
    SetLaunchOutputFile(0);
    SetErrorEmailAddress(QStringLiteral("someone@localhost"));
    SetSendEmailOnError(0);
    SetOutputFileMethod(kOutputByFolder);
    SetAutoReplace(0);
    SetProcessMode(kFilesMode);
    for (const char* key : {"Output Columns", "Keys Columns", "Data Column"})
        SaveSetting(kFileStructureSection, QString::fromLatin1(key), QStringLiteral("x"));
    if (mailTransportWritten) {
        SetSmtpServer(QStringLiteral("smtp://relay:25"));
        SetErrorEmailFrom(QStringLiteral("lab@localhost"));
    }
    // Nine setters and three column keys make 12, and the mail-transport keys make 14. This guards
    // against a setter that stored nothing.
    ASSERT_EQ(storedKeys().size(), mailTransportWritten ? 14 : 12);

    DeleteAllSettings();

    EXPECT_TRUE(storedKeys().isEmpty()) << storedKeys().join(QLatin1Char(' ')).toStdString();
    // Without the mail-transport keys this shows that their absence is not reported, and with them
    // the empty store above shows that they are deleted too.
    EXPECT_TRUE(prompts_.shown.empty());
}

// Runs the test twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(MailTransportKeys, SettingsDeleteAll, ::testing::Bool());

} // namespace
