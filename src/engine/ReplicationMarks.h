#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/Value.h"

namespace pelgro {

// Whether each replication cell of the output holds a value, kept as the cells are stored,
// so that the overwrite guard reads a byte rather than the cell. A cell never stored is
// blank.
class ReplicationMarks {
public:
    enum Mark : std::uint8_t { Blank, Filled, List };

    Mark at(int row, int column) const
    {
        const auto c = static_cast<std::size_t>(column);
        const auto r = static_cast<std::size_t>(row);
        if (c >= marks_.size() || r >= marks_[c].size())
            return Blank;
        return static_cast<Mark>(marks_[c][r]);
    }
    // What storing value leaves the cell: blank when empty or only spaces.
    static Mark markOf(const Value& value)
    {
        return value.isArray() ? List : value.isBlank() ? Blank : Filled;
    }
    void set(int row, int column, Mark mark)
    {
        const auto c = static_cast<std::size_t>(column);
        const auto r = static_cast<std::size_t>(row);
        if (c >= marks_.size())
            marks_.resize(c + 1);
        std::vector<std::uint8_t>& marks = marks_[c];
        if (r >= marks.size())
            marks.resize(std::max(r + 1, 2 * marks.size()), Blank);
        marks[r] = mark;
    }
    void clear() { marks_.clear(); }

private:
    std::vector<std::vector<std::uint8_t>> marks_; // by column, then row
};

} // namespace pelgro
