#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "support/AppError.h"

// The settings file itself, read and replaced whole. Every failure is error 75, whose
// description starts with the fixed text for the file and goes on with the cause.
namespace pelgro::basSettings {

AppError unusableError(const QString& path, const QString& cause);
// Names the first damaged line, counted from 1.
AppError damagedError(const QString& path, int line);
// The error of a file larger than any settings file grows (1 MB), which is not even read: a
// file of millions of keys would take seconds and hundreds of megabytes to parse. Nothing
// when the file is smaller, or is not there.
std::optional<AppError> oversizeError(const QString& path);

// The file's bytes, or nothing when there is no file; raises when it cannot be read, and
// the damaged file's error when it is too large.
std::optional<QByteArray> readSettingsFile(const QString& path);

// Writes bytes to a temporary file beside the file, which takes the file's place in one
// rename only when all of it is on the disk: a full disk or a quota leaves the file as it
// was. The file keeps its permissions; a new one gets those of any new file. Raises when
// the file is read-only, or cannot be written.
void replaceSettingsFile(const QString& path, const QByteArray& bytes);

} // namespace pelgro::basSettings
