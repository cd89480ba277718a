#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace pelgro {

// The text of the settings file: texts by section and key, in the INI form that QSettings
// (IniFormat) reads and writes, so that a file either of them wrote serves the other.
// Section and key names are percent-escaped ("[Main%20Section]", "Last%20Path=..."), and a
// value is quoted and backslash-escaped as QSettings does it (IniValue.h).
//
// Reading is strict, so that damage is found whole and at once, never key by key: every
// line must be blank, a ';' comment, a "[section]" header or a key=value line of some
// section, in UTF-8 without control characters, and every value must keep to the escapes
// and quotes of that form. A change rewrites only the lines it changes; the other values
// go back out byte for byte (comments and blank lines are not kept, nor by QSettings).
class IniDocument {
public:
    // The document that bytes hold, or nothing when they are damaged; then damagedLine,
    // when given, receives the number of the first damaged line, counted from 1.
    static std::optional<IniDocument> parse(QByteArrayView bytes, int* damagedLine = nullptr);
    QByteArray toBytes() const;

    bool contains(const QString& section, const QString& key) const;
    // The text stored under the key; nothing when the key is absent, or holds QSettings'
    // form for no value ("@Invalid()"). A hand-written, unquoted list ("a, b") reads as
    // its items joined by ", ", as QSettings' string lists read.
    std::optional<QString> text(const QString& section, const QString& key) const;
    // Adds the key, and its section, at the end, or replaces its value where it stands.
    void setText(const QString& section, const QString& key, const QString& text);
    // False, and nothing changed, when the key is absent. A section left empty goes too.
    bool remove(const QString& section, const QString& key);

private:
    struct Entry {
        QString key;
        QByteArray raw;
        std::optional<QString> text;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, std::size_t> positions;
    };

    bool readLine(QByteArrayView line, std::size_t& current);
    bool readHeader(QByteArrayView line, std::size_t& current);
    bool readEntry(QByteArrayView line, Section& section);
    std::size_t sectionPosition(const QString& name);
    const Entry* find(const QString& section, const QString& key) const;
    static void store(Section& section, Entry entry);

    // In the order of the file; new ones go at the end.
    std::vector<Section> sections_;
    QHash<QString, std::size_t> positions_;
};

} // namespace pelgro
