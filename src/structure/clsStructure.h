#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "support/KeyedMap.h"
#include "support/Value.h"

namespace pelgro {

class SpreadsheetApp;
class Workbook;

// The file structure: the columns available in a sample workbook's header row (plus the
// derived "Filename", "Date" and "day_num"), the saved key, output and data columns, where
// each sits, and whether the saved choices fit the sample (Discrepancy).
class clsStructure {
public:
    clsStructure();
    ~clsStructure();

    // Reads the sample workbook: in folder mode the first file of the first sub-folder of
    // folder, in files mode files[0]. Fails with error 17 once the cause has been shown.
    void Constructor(const QString& folder, const QStringList& files, SpreadsheetApp* app);
    // Re-reads where the columns of another (open) workbook sit. The key, output and data
    // columns stay as checked against the sample: a run keeps one layout throughout.
    void RefreshAvailableCols(const Workbook& workbook);

    std::int16_t OutputColPosition(const QString& name) const;
    std::int16_t AvailableColPosition(const QString& name) const;
    Value KeyColPosition(const QString& name) const;
    QStringList AvailableColsArray() const;
    bool Discrepancy() const { return discrepancy_; }

    QStringList OutputColsArray();
    // names must be an array value of texts; the empty value fails with error 13 and
    // nothing is stored.
    void SetOutputColsArray(const Value& names);
    QString DataColumn();
    void SetDataColumn(const QString& name);
    QStringList KeyColsArray();
    void SetKeyColsArray(const Value& names);

    // The sample path, or its display form (shortened folder + file name).
    QString SampleFileUsed(bool shortForm) const;

private:
    void ReadSampleFile(const QString& path);
    void ReadHeader(const Workbook& workbook);
    // sample: the workbook is the sample, which a message about it names as such.
    void ReadAvailableColumns(const Workbook& workbook, bool sample);
    // Error 1004 for a "data" sheet without a header row, naming the workbook.
    [[noreturn]] static void RaiseNoHeaderRow(const Workbook& workbook, bool sample);
    // Error 457 for a header name the available columns hold already (folded as they compare
    // names), naming both places.
    [[noreturn]] void RaiseRepeatedHeader(const Workbook& workbook, std::int32_t headerRow,
                                          int column, const QString& folded) const;

    KeyedMap<std::int16_t> available_;
    KeyedMap<std::int16_t> output_;
    KeyedMap<std::int16_t> keys_;
    bool discrepancy_ = false;
    QString samplePath_;
    SpreadsheetApp* app_ = nullptr;
    std::unique_ptr<SpreadsheetApp> ownApp_;
    bool appCreatedHere_ = false;
};

} // namespace pelgro
