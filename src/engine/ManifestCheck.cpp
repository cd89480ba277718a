#include "ManifestCheck.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "spreadsheet/FileDigest.h"

namespace pelgro {

namespace {

constexpr int kSearchDepth = 2;

bool sameContent(const QString& path, const QString& sha256, qint64 size)
{
    const QFileInfo info(path);
    if (!info.isFile() || (size >= 0 && info.size() != size))
        return false;
    const std::optional<QByteArray> digest = sha256HexOfFile(path);
    return digest && QString::fromLatin1(*digest) == sha256;
}

// A file of the name and content below root, at most kSearchDepth folders down.
QString findBelow(const QString& root, const QString& name, const QString& sha256, qint64 size)
{
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return QString();
    const int rootDepth = static_cast<int>(QDir::cleanPath(root).count(QLatin1Char('/')));
    QDirIterator it(root, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString candidate = it.next();
        const int depth =
            static_cast<int>(QDir::cleanPath(candidate).count(QLatin1Char('/'))) - rootDepth - 1;
        if (depth <= kSearchDepth && sameContent(candidate, sha256, size))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QString();
}

ManifestFinding check(const QJsonObject& entry, const QString& role, const QString& manifestFolder)
{
    ManifestFinding finding;
    finding.role = role;
    finding.path = entry.value(QStringLiteral("path")).toString();
    const QString sha256 = entry.value(QStringLiteral("sha256")).toString();
    const qint64 size = entry.value(QStringLiteral("size")).isDouble()
                            ? static_cast<qint64>(entry.value(QStringLiteral("size")).toDouble())
                            : -1;
    if (QFileInfo(finding.path).isFile()) {
        finding.state = !sha256.isEmpty() && sameContent(finding.path, sha256, size)
                            ? ManifestFinding::State::Unchanged
                            : ManifestFinding::State::Changed;
        return finding;
    }
    const QFileInfo former(finding.path);
    const QString name = former.fileName();
    QString found;
    if (!sha256.isEmpty()) {
        found = findBelow(manifestFolder, name, sha256, size);
        if (found.isEmpty())
            found = findBelow(QFileInfo(former.absolutePath()).absolutePath(), name, sha256, size);
    }
    finding.state =
        found.isEmpty() ? ManifestFinding::State::Vanished : ManifestFinding::State::Moved;
    finding.movedTo = found;
    return finding;
}

} // namespace

bool ManifestCheck::allUnchanged() const
{
    return error.isEmpty() &&
           std::all_of(findings.begin(), findings.end(), [](const ManifestFinding& f) {
               return f.state == ManifestFinding::State::Unchanged;
           });
}

QString stateName(ManifestFinding::State state)
{
    switch (state) {
    case ManifestFinding::State::Unchanged:
        return QStringLiteral("unchanged");
    case ManifestFinding::State::Changed:
        return QStringLiteral("changed");
    case ManifestFinding::State::Moved:
        return QStringLiteral("moved");
    case ManifestFinding::State::Vanished:
        break;
    }
    return QStringLiteral("vanished");
}

ManifestCheck checkManifest(const QString& manifestPath)
{
    ManifestCheck result;
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read the manifest \"%1\": %2")
                           .arg(manifestPath, file.errorString());
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = document.object();
    if (document.isNull() || !root.value(QStringLiteral("inputs")).isArray() ||
        !root.value(QStringLiteral("outputs")).isArray()) {
        result.error = QStringLiteral("the file \"%1\" is not a provenance manifest of PELGRO%2")
                           .arg(manifestPath, document.isNull()
                                                  ? QStringLiteral(": ") + parseError.errorString()
                                                  : QString());
        return result;
    }
    const QString folder = QFileInfo(manifestPath).absolutePath();
    for (const QJsonValue& entry : root.value(QStringLiteral("inputs")).toArray())
        result.findings.push_back(check(entry.toObject(), QStringLiteral("input"), folder));
    for (const QJsonValue& entry : root.value(QStringLiteral("outputs")).toArray())
        result.findings.push_back(check(entry.toObject(), QStringLiteral("output"), folder));
    return result;
}

} // namespace pelgro
