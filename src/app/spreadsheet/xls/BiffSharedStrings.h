#pragma once

#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>

namespace pelgro::biff {

class BiffWriter;

// The shared string table of a workbook being written: each distinct text once, in the
// order the cells first use it.
class BiffSharedStrings {
public:
    // The table index of text, adding it on first use; counts one more cell reference.
    std::uint32_t add(const QString& text);

    const std::vector<QString>& strings() const { return strings_; }
    std::uint32_t references() const { return references_; }

    // Writes the SST record, CONTINUE records where the table outgrows one record, and the
    // EXTSST index. The writer's offsets must be stream offsets (the globals come first).
    // Nothing is written for an empty table.
    void write(BiffWriter& out) const;

private:
    QHash<QString, std::uint32_t> index_;
    std::vector<QString> strings_;
    std::uint32_t references_ = 0;
};

} // namespace pelgro::biff
