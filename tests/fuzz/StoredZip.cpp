#include "StoredZip.h"

#include <array>
#include <cstdint>

namespace pelgro::fuzz {

namespace {

std::uint32_t crc32(const QByteArray& bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

struct Entry {
    const std::string& name;
    const QByteArray& data; // as written
    std::uint32_t method;
    std::uint32_t crc;
    std::uint32_t size; // inflated
};

// The fields that the local header and the central directory entry share.
void putEntryFields(QByteArray& out, const Entry& e)
{
    put16(out, 20); // version needed
    put16(out, 0);  // flags
    put16(out, e.method);
    put16(out, 0);    // time
    put16(out, 0x21); // date 1980-01-01
    put32(out, e.crc);
    put32(out, static_cast<std::uint32_t>(e.data.size()));
    put32(out, e.size);
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, 0); // extra length
}

QByteArray zipOf(const std::vector<Entry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const Entry& e : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        putEntryFields(out, e);
        out.append(e.name.data(), static_cast<qsizetype>(e.name.size()));
        out.append(e.data);

        put32(directory, 0x02014b50);
        put16(directory, 20); // version made by
        putEntryFields(directory, e);
        put16(directory, 0); // comment length
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(e.name.data(), static_cast<qsizetype>(e.name.size()));
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

std::vector<Entry> storedEntries(const std::vector<std::pair<std::string, QByteArray>>& members)
{
    std::vector<Entry> entries;
    for (const auto& [name, data] : members)
        entries.push_back({name, data, 0, crc32(data), static_cast<std::uint32_t>(data.size())});
    return entries;
}

} // namespace

QByteArray storedZip(const std::vector<std::pair<std::string, QByteArray>>& members)
{
    return zipOf(storedEntries(members));
}

QByteArray storedZip(const std::vector<std::pair<std::string, QByteArray>>& members,
                     const DeflatedMember& deflated)
{
    std::vector<Entry> entries = storedEntries(members);
    entries.push_back({deflated.name, deflated.deflated, 8, deflated.crc, deflated.size});
    return zipOf(entries);
}

} // namespace pelgro::fuzz
