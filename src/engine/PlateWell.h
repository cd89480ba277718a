#pragma once

#include <optional>

#include <QString>

namespace pelgro {

// A well of a plate by its 1-based row (A = 1, … Z = 26, AA = 27, … AF = 32) and column.
struct PlateWell {
    int row;
    int column;

    // "A1", "A01", "a01", "AF48" and the like, surrounding spaces allowed; empty for a text
    // that names no well of a plate of at most 1536 wells.
    static std::optional<PlateWell> parse(const QString& text);
    // "A01", "P24", "AF48".
    QString name() const;
};

// The plate format whose grid holds every well up to maxRow and maxColumn: 96 (8 × 12), 384
// (16 × 24) or 1536 (32 × 48) wells; rows and columns give its grid.
struct PlateFormat {
    int wells;
    int rows;
    int columns;

    static PlateFormat fitting(int maxRow, int maxColumn);
};

} // namespace pelgro
