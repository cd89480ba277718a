#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pelgro {

// SHA-256 of bytes, as 64 lower-case hexadecimal digits (the form sha256sum prints).
QByteArray sha256Hex(QByteArrayView bytes);

// SHA-256 of the file at path, read in pieces; nullopt when it cannot be read.
std::optional<QByteArray> sha256HexOfFile(const QString& path);

} // namespace pelgro
