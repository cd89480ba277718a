/*
 * Tests a reader and writer of INI text against QSettings, whose format it has to match in both
 * directions. One list of awkward texts runs through three comparisons: the bytes written for each
 * text, reading what QSettings wrote, and QSettings reading what the document wrote. Further tests
 * feed literal INI text to parse and check accepted forms, the line number reported for damage,
 * and that edits leave the other lines untouched. The document works on bytes in memory, so only
 * the comparisons with QSettings need files.
 */
#include "app/settings/IniDocument.h"

#include <vector>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../services/ServicesTestSupport.h"

using namespace pelgro;

namespace {

// The space in the name matters, since it has to be escaped in the file, where the header reads
// [Main%20Section].
const QString kSection = QStringLiteral("Main Section");

// Texts that need QSettings' quoting, escaping or marks, and some that only look as if
// they did.
std::vector<QString> trickyTexts()
{
    // Commas separate list items in QSettings, a semicolon starts a comment, a leading @ marks a
    // typed value, and spaces at the edges are lost without quotes. ReadsWhatQSettingsWrote also
    // picks entries 1 and 2 by position for its other sections, so new texts are best added at the
    // end.
    return {
        QString(),
        QStringLiteral("Delta OD"),
        QStringLiteral("a,b"),
        QStringLiteral("a, b"),
        QStringLiteral("a;b=c # not a comment"),
        QStringLiteral("="),
        QStringLiteral("\"quoted\""),
        QStringLiteral("C:\\data\\run1\\"),
        QStringLiteral(" padded "),
        QStringLiteral("  "),
        QStringLiteral("\tlead and trail\t"),
        QStringLiteral("line\r\nbreak"),
        QString::fromUtf8("Zelllinie \xc3\xa9t\xc3\xa9 \xe6\xb8\xac \xf0\x9f\x98\x80"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("@@twice"),
        QStringLiteral("@String(x)"),
        QStringLiteral("@Variant(\\0)"),
        QStringLiteral("Plate<-- -->Well<-- -->Compound ID"),
        QStringLiteral("<-- -->"),
        QStringLiteral("[Main Section]"),
        QStringLiteral(";starts like a comment"),
        QString(QChar(0x01)) + QStringLiteral("A1"),
        QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("7 inside"),
        QStringLiteral("bell\a del\x7f"),
        QStringLiteral("'?' and \\x41"),
    };
}

class IniDocumentTest : public ::testing::Test {
protected:
    // A fresh file for each QSettings, so that its cache of files cannot answer instead.
    QString nextFile() { return dir_.filePath(QStringLiteral("%1.ini").arg(files_++)); }

    QTemporaryDir dir_;
    // The counter gives the files of one test the names 0.ini, 1.ini and so on.
    int files_ = 0;
};

TEST_F(IniDocumentTest, WritesEachTextAsQSettingsDoes)
{
    for (const QString& text : trickyTexts()) {
        const QString file = nextFile();
        {
            // QSettings may hold changes back until it is destroyed, so the braces end its life
            // before the file is read below.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(kSection + QStringLiteral("/Output File"), text);
        }
        IniDocument document;
        document.setText(kSection, QStringLiteral("Output File"), text);
        // Both sides become std::string, which keeps embedded NUL bytes and gives a readable
        // message when they differ.
        EXPECT_EQ(document.toBytes().toStdString(), servicestest::readAll(file).toStdString());
    }
}

TEST_F(IniDocumentTest, ReadsWhatQSettingsWrote)
{
    const QString file = nextFile();
    const std::vector<QString> texts = trickyTexts();
    {
        // The braces make QSettings write the file out before it is parsed.
        QSettings settings(file, QSettings::IniFormat);
        for (std::size_t i = 0; i < texts.size(); ++i)
            settings.setValue(kSection + QStringLiteral("/Key %1").arg(i), texts[i]);
        // These two entries test the names and not the values: a colon in a key, and letters
        // outside ASCII in both the section and the key.
        settings.setValue(QStringLiteral("File Structure/Every Sheet Represents:"), texts[1]);
        settings.setValue(QString::fromUtf8("S\xc3\xa9lection \xe6\xb8\xac/Cl\xc3\xa9"), texts[2]);
    }
    const std::optional<IniDocument> document = IniDocument::parse(servicestest::readAll(file));
    // The result is empty for damaged input and must not be dereferenced then, so the test stops
    // here with ASSERT.
    ASSERT_TRUE(document);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(document->text(kSection, QStringLiteral("Key %1").arg(i)), texts[i])
            << texts[i].toStdString();
    EXPECT_EQ(
        document->text(QStringLiteral("File Structure"), QStringLiteral("Every Sheet Represents:")),
        texts[1]);
    EXPECT_EQ(document->text(QString::fromUtf8("S\xc3\xa9lection \xe6\xb8\xac"),
                             QString::fromUtf8("Cl\xc3\xa9")),
              texts[2]);
}

TEST_F(IniDocumentTest, QSettingsReadsWhatItWrote)
{
    const std::vector<QString> texts = trickyTexts();
    IniDocument document;
    for (std::size_t i = 0; i < texts.size(); ++i)
        document.setText(kSection, QStringLiteral("Key %1").arg(i), texts[i]);
    const QString file = nextFile();
    ASSERT_TRUE(servicestest::writeFile(file, document.toBytes()));
    QSettings settings(file, QSettings::IniFormat);
    // The number of keys must match exactly. A line break or quote that was written unescaped
    // could split one entry in two or swallow the next one.
    ASSERT_EQ(settings.allKeys().size(), static_cast<qsizetype>(texts.size()));
    EXPECT_EQ(settings.status(), QSettings::NoError);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QVariant value = settings.value(kSection + QStringLiteral("/Key %1").arg(i));
        // The type is checked as well as the text. An unescaped @Invalid() would come back as an
        // invalid value, and an unquoted "a, b" as a string list.
        EXPECT_EQ(value.typeId(), QMetaType::QString) << texts[i].toStdString();
        EXPECT_EQ(value.toString(), texts[i]);
    }
}

// Half a surrogate pair, which QSettings writes as U+FFFD, and a U+FEFF after an escape,
// which its reader drops.
TEST(IniDocument, KeepsTextsThatQSettingsLoses)
{
    const QString high = QString(QChar(0xD83D));
    const QString low = QString(QChar(0xDE00));
    // The texts are a lone high half, a lone low half before a digit, two halves in the wrong
    // order, and U+FEFF after an escaped tab. The lone high half also serves as the key, so names
    // have to survive the round trip as well.
    for (const QString& text : {high, low + QStringLiteral("7"), QStringLiteral("a") + low + high,
                                QStringLiteral("\t") + QChar(0xFEFF) + QStringLiteral("x")}) {
        IniDocument document;
        document.setText(kSection, high, text);
        const std::optional<IniDocument> back = IniDocument::parse(document.toBytes());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->text(kSection, high), text);
    }
}

TEST(IniDocument, ReadsHandWrittenForms)
{
    // The text mixes what an editor may leave behind: a byte order mark, comments on their own
    // line and after a header or quoted value, spaces around the equals sign, both kinds of line
    // ending, and sections that are opened twice.
    const QByteArray text = "\xef\xbb\xbf; written by hand\r\n"
                            "[Main%20Section] ; the first\r\n"
                            "  Last Path = /data/screens   \r\n"
                            "Output%20File=\"out.xls\" ; quoted\r\n"
                            "\r\n"
                            "[File%20Structure]\n"
                            "Keys%20Columns=Well, Plate\n"
                            "Data%20Column=first\n"
                            "Output%20Columns=@Invalid()\n"
                            "[Main%20Section]\n"
                            "Data%20Column=second\n"
                            "[File%20Structure]\n"
                            "Data%20Column=last\n";
    const std::optional<IniDocument> document = IniDocument::parse(text);
    ASSERT_TRUE(document);
    const QString structure = QStringLiteral("File Structure");
    EXPECT_EQ(document->text(kSection, QStringLiteral("Last Path")),
              QStringLiteral("/data/screens"));
    EXPECT_EQ(document->text(kSection, QStringLiteral("Output File")), QStringLiteral("out.xls"));
    // QSettings would read this unquoted value as a list of two items. Here it stays one text with
    // its comma and space.
    EXPECT_EQ(document->text(structure, QStringLiteral("Keys Columns")),
              QStringLiteral("Well, Plate"));
    // A section that is opened again continues the earlier one, and the later value wins: "first"
    // is replaced by "last". The same key in the main section is separate and stays "second".
    EXPECT_EQ(document->text(structure, QStringLiteral("Data Column")), QStringLiteral("last"));
    EXPECT_EQ(document->text(kSection, QStringLiteral("Data Column")), QStringLiteral("second"));
    // @Invalid() stands for a key without a value, so the key is present but has no text. That
    // differs from a key that is absent.
    EXPECT_TRUE(document->contains(structure, QStringLiteral("Output Columns")));
    EXPECT_EQ(document->text(structure, QStringLiteral("Output Columns")), std::nullopt);
    EXPECT_FALSE(document->contains(structure, QStringLiteral("Last Path")));
}

TEST(IniDocument, FindsTheFirstDamagedLine)
{
    // The line is counted from 1, and why appears only in failure messages.
    struct Case {
        const char* why;
        QByteArray text;
        int line;
    };
    const std::vector<Case> cases = {
        {"header without ]", "[Main%20Section\nLast%20Path=/tmp\n", 1},
        {"line without =", "[File%20Structure]\nKeys%20Columns=A\nData%20Column OD 650\n", 3},
        {"setting before any section", "Last%20Path=/tmp\n[Main%20Section]\n", 1},
        {"text after the header", "[Main%20Section] x\n", 1},
        {"empty section name", "[]\nk=v\n", 1},
        {"empty key", "[S]\n=v\n", 2},
        {"quote in a key", "[S]\nk\"=v\n", 2},
        {"open quote", "[S]\nk=\"open\nnext=line\"\n", 2},
        {"backslash at the end", "[S]\nk=a\\\n", 2},
        {"unknown escape", "[S]\nk=C:\\data\n", 2},
        {"escape without digits", "[S]\nk=\\x\n", 2},
        {"escape past U+FFFF", "[S]\nk=\\x10000\n", 2},
        {"control character", QByteArray("[S]\nk=a\x01z\n"), 2},
        {"NUL byte", QByteArray("[S]\nk=a\0z\n", 10), 2},
        {"not UTF-8", "[S]\nk=\xff\xfe\n", 2},
        {"comment with #", "[S]\n# a comment\n", 2},
    };
    for (const Case& c : cases) {
        // Zero is not a line number, so a parse that fails without reporting a line is caught by
        // the comparison.
        int line = 0;
        EXPECT_FALSE(IniDocument::parse(c.text, &line)) << c.why;
        EXPECT_EQ(line, c.line) << c.why;
    }
}

TEST(IniDocument, AChangeRewritesOnlyItsOwnLine)
{
    // The Odd and List lines are in forms that encoding their values again could alter, such as
    // the space before the comma. They show whether untouched lines are copied as they were.
    const QByteArray text = "[Main%20Section]\n"
                            "Launch%20Output%20File=0\n"
                            "Odd=@Rect(1 2 3 4)\n"
                            "List=a ,b\n"
                            "\n"
                            "[File%20Structure]\n"
                            "Data%20Column=Delta OD\n";
    std::optional<IniDocument> document = IniDocument::parse(text);
    ASSERT_TRUE(document);
    document->setText(kSection, QStringLiteral("Launch Output File"), QStringLiteral("1"));
    // A section that does not exist yet is added at the end after a blank line. Its names are
    // escaped with %20, and the value gets quotes because of its comma.
    document->setText(QStringLiteral("New Section"), QStringLiteral("New Key"),
                      QStringLiteral("a, b"));
    EXPECT_EQ(document->toBytes(), QByteArray("[Main%20Section]\n"
                                              "Launch%20Output%20File=1\n"
                                              "Odd=@Rect(1 2 3 4)\n"
                                              "List=a ,b\n"
                                              "\n"
                                              "[File%20Structure]\n"
                                              "Data%20Column=Delta OD\n"
                                              "\n"
                                              "[New%20Section]\n"
                                              "New%20Key=\"a, b\"\n"));
}

TEST(IniDocument, RemovingTheLastKeyOfASectionDropsIt)
{
    std::optional<IniDocument> document =
        IniDocument::parse("[Main%20Section]\nA=1\n\n[File%20Structure]\nB=2\n");
    ASSERT_TRUE(document);
    // Both calls name a key that exists, but not in the section given, so nothing is removed and
    // the result is false.
    EXPECT_FALSE(document->remove(kSection, QStringLiteral("B")));
    EXPECT_FALSE(document->remove(QStringLiteral("Other"), QStringLiteral("A")));
    EXPECT_TRUE(document->remove(kSection, QStringLiteral("A")));
    EXPECT_FALSE(document->contains(kSection, QStringLiteral("A")));
    // The header and the blank line after it go together with the last key, so the file does not
    // begin with an empty section.
    EXPECT_EQ(document->toBytes(), QByteArray("[File%20Structure]\nB=2\n"));
    EXPECT_TRUE(document->remove(QStringLiteral("File Structure"), QStringLiteral("B")));
    EXPECT_EQ(document->toBytes(), QByteArray());
}

} // namespace
