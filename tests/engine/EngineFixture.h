#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QJsonValue>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/RunEvents.h"
#include "testing/ScriptedPrompts.h"
#include "testing/TestWorkbooks.h"

namespace pelgro {
class clsPELGRO;
}

namespace pelgro::testing {

class RecordingEvents final : public RunEvents {
public:
    void ErrorMessage(const QString& text) override { errors.append(text); }
    void Message(const QString& text) override { messages.append(text); }
    void ProcessedFile() override { ++processed; }

    QStringList errors;
    QStringList messages;
    int processed = 0;
};

using Row = std::vector<QJsonValue>;
using Grid = std::vector<std::vector<QString>>;

// A private settings store, log and folder per test, scripted prompts, and helpers to lay
// out a screen of workbooks and run the engine over it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& relative) const
    {
        return root.path() + QLatin1Char('/') + relative;
    }
    QString outputPath() const { return path(QStringLiteral("out.xlsx")); }

    // A "data" sheet: A1 the date text, row 2 the header, then the rows.
    static SheetSpec dataSheet(const QStringList& header, const std::vector<Row>& rows,
                               const QJsonValue& a1 = QStringLiteral("12/05/2002 10:31:08"));
    // The usual plate layout: Plate, Well, Compound ID, Delta OD.
    static SheetSpec plateSheet(const std::vector<Row>& rows);
    void writeWorkbook(const QString& relative, const std::vector<SheetSpec>& sheets);

    void setStructure(const QStringList& keys, const QStringList& outputs,
                      const QString& data = QStringLiteral("Delta OD"));
    void setFolderMode();
    void setFilesMode();

    // Runs the engine; true when ProcessFolders returned normally, false on error 17.
    bool runFolder(const QString& relativeFolder = QStringLiteral("screen"));
    bool runFiles(const QStringList& relativeFiles);
    bool run(const QString& folder, const QStringList& files);

    Grid output() const { return readSheetTexts(outputPath()); }
    QString logText() const;
    QStringList shownPrompts() const;

    QTemporaryDir root;
    std::unique_ptr<ScriptedPrompts> prompts;
    RecordingEvents events;
    std::vector<WorkbookSpec> pending;
    std::function<void(clsPELGRO&)> beforeRun;
    std::function<void(clsPELGRO&)> afterRun; // once ProcessFolders has returned normally
    int jobs = 0; // workbooks read ahead; 0 reads each when it is reached
};

} // namespace pelgro::testing
