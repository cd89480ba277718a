#include "engine/RunManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace pelgro;

// The inputs written ahead and put in place give the document QJsonDocument writes whole,
// whatever the paths hold.
TEST(RunManifest, InputsWrittenAheadGiveTheDocumentWrittenWhole)
{
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        RunManifest manifest;
        manifest.status = QStringLiteral("failed");
        manifest.message = QStringLiteral("\"inputs\": null");
        manifest.started = QDateTime(QDate(2027, 1, 4), QTime(11, 55, 30), Qt::UTC);
        manifest.ended = manifest.started.addSecs(3);
        manifest.commandLine = {QStringLiteral("pelgro-cli"), QStringLiteral("run")};
        for (int i = 0; i < count; ++i) {
            SourceRecord source;
            source.path = QStringLiteral("/screen/day1/\"inputs\": null, ü-1-%1.xls").arg(i + 1);
            source.size = 34304 + i;
            source.modified = manifest.started;
            source.sha256 = QByteArray(64, 'a');
            source.replication = i + 1;
            source.day = i == 1 ? std::nullopt : std::optional<int>(1);
            source.headerRow = 4;
            source.dataRows = 192;
            source.newKeys = i == 0 ? 192 : 0;
            manifest.inputs.push_back(source);
        }
        manifest.outputs.push_back({QStringLiteral("/out.xlsx"), 10, QByteArray(64, 'b')});
        const QByteArray written = manifestJson(manifest);

        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(written, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << written.toStdString();
        QJsonObject whole = root;
        whole.insert(QStringLiteral("inputs"), manifestInputs(manifest.inputs));
        EXPECT_EQ(written, QJsonDocument(whole).toJson(QJsonDocument::Indented));
        EXPECT_EQ(root.value(QStringLiteral("inputs")).toArray().size(), count);
        EXPECT_EQ(root.value(QStringLiteral("message")).toString(), manifest.message);
    }
}
