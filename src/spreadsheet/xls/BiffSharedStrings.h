#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <QStringView>

namespace pelgro::biff {

class BiffWriter;

// The shared string table of a workbook being written: each distinct text once, in the
// order the cells first use it.
class BiffSharedStrings {
public:
    // The table index of text, adding it on first use; counts one more cell reference.
    // The text must hold at most 65,535 characters.
    std::uint32_t add(QStringView text) { return add(text, hashOf(text)); }
    // The same, for a text whose hashOf() is known.
    std::uint32_t add(QStringView text, std::uint32_t hash);
    // One more cell reference to the string add() returned index for.
    std::uint32_t addAgain(std::uint32_t index)
    {
        ++references_;
        return index;
    }
    // The same for a text given as encodeAt() wrote it, with the hashOf() its text has.
    std::uint32_t addEncoded(std::string_view encoded, std::uint32_t hash);
    // The hash the table keeps of a text; safe to call from any thread.
    static std::uint32_t hashOf(QStringView text);
    // Writes text at p as the table holds it (16-bit count, option byte, Latin-1 or UTF-16LE
    // characters) and returns the bytes written, at most mostBytes(text).
    static std::size_t encodeAt(char* p, QStringView text);
    static std::size_t mostBytes(QStringView text)
    {
        return 3 + 2 * static_cast<std::size_t>(text.size());
    }

    std::size_t count() const { return offsets_.size(); }
    std::uint32_t references() const { return references_; }

    // Writes the SST record, CONTINUE records where the table outgrows one record, and the
    // EXTSST index. The writer's offsets must be stream offsets (the globals come first).
    // Nothing is written for an empty table.
    void write(BiffWriter& out) const;

private:
    // Counts a reference and gives the index of the string with hash that equals(index)
    // accepts; when there is none, fileNew() files the string being added in the free slot
    // found.
    template <typename Equals>
    std::optional<std::uint32_t> find(std::uint32_t hash, const Equals& equals);
    std::uint32_t fileNew(std::uint32_t hash);
    void rehash(std::size_t slotCount);
    bool storedEquals(std::size_t index, QStringView text) const;
    void encode(QStringView text);
    // Room for a new string of at most bytes at the end of the table, filed as the next one.
    char* roomFor(std::size_t bytes);
    // Bytes of string index as encoded: from its offset to the next string's.
    std::size_t endOf(std::size_t index) const
    {
        return index + 1 < offsets_.size() ? offsets_[index + 1] : encodedSize_;
    }

    // Each distinct text as the table holds it (16-bit count, option byte, Latin-1 or
    // UTF-16LE characters), encoded on first use while the text is in cache: writing the
    // table then reads no cell again, and the table keeps no reference to the cells' texts.
    std::vector<char> encoded_; // the first encodedSize_ bytes are used, the rest is room
    std::size_t encodedSize_ = 0;
    std::vector<std::size_t> offsets_; // where each string starts in encoded_
    // An open-addressing index over the strings, a table index + 1 per used slot (0 when
    // free), with each string's hash kept beside it so that growing never hashes a text
    // again and most probes reject without touching the text. A run's output holds tens of
    // thousands of short texts, one lookup per cell; this is several times cheaper than a
    // QHash<QString, ...>.
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint32_t> hashes_;
    std::size_t freeSlot_ = 0;
    std::uint32_t references_ = 0;
};

} // namespace pelgro::biff
