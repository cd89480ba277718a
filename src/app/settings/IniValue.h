#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One value of the settings file, in the form QSettings (IniFormat) gives a text: quoted
// when it holds ',', ';' or '=' or starts or ends with a space, backslash escapes for
// control characters, quotes and backslashes, and '@' doubled at the start.
namespace pelgro {

// The form of a text. Half a surrogate pair, which QSettings writes as U+FFFD, is written
// as an escape that QSettings reads back.
QByteArray encodeIniValue(const QString& text);

// The text back from a value as the file holds it, which may also be a hand-written,
// unquoted list ("a, b": its items joined by ", ", as QSettings' string lists read).
// Nothing when the value holds no text (QSettings' "@Invalid()"), or when its quotes or
// escapes are broken; then damaged, when given, is set.
std::optional<QString> decodeIniValue(QByteArrayView raw, bool* damaged = nullptr);

// UTF-8 to text, keeping a U+FEFF at the start, which QString::fromUtf8 drops.
QString decodedUtf8(QByteArrayView bytes);

} // namespace pelgro
