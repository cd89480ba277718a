#include "BiffSharedStrings.h"

#include <algorithm>

#include "BiffRecordIds.h"
#include "BiffWriter.h"

namespace pelgro::biff {

namespace {

// Where one EXTSST bucket's first string starts.
struct Bucket {
    std::uint32_t streamOffset;
    std::uint16_t recordOffset;
};

constexpr std::size_t kMaxBuckets = 128;

} // namespace

std::uint32_t BiffSharedStrings::add(const QString& text)
{
    ++references_;
    const auto found = index_.constFind(text);
    if (found != index_.cend())
        return found.value();
    const auto next = static_cast<std::uint32_t>(strings_.size());
    index_.insert(text, next);
    strings_.push_back(text);
    return next;
}

void BiffSharedStrings::write(BiffWriter& out) const
{
    if (strings_.empty())
        return;
    const std::size_t perBucket =
        std::max<std::size_t>(8, (strings_.size() + kMaxBuckets - 1) / kMaxBuckets);
    std::vector<Bucket> buckets;
    buckets.reserve(strings_.size() / perBucket + 1);

    out.begin(RecordId::Sst);
    out.u32(references_);
    out.u32(static_cast<std::uint32_t>(strings_.size()));
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        const QString& text = strings_[i];
        const bool high = BiffWriter::needsHighByte(text);
        const std::size_t width = high ? 2 : 1;
        // A string's count and option byte, and its first character, never part.
        if (out.room() < 3 + (text.isEmpty() ? 0 : width)) {
            out.end();
            out.begin(RecordId::Continue);
        }
        if (i % perBucket == 0)
            buckets.push_back({static_cast<std::uint32_t>(out.size()),
                               static_cast<std::uint16_t>(out.size() - out.recordStart())});
        out.u16(static_cast<std::uint16_t>(text.size()));
        out.u8(high ? 1 : 0);
        qsizetype done = 0;
        while (done < text.size()) {
            std::size_t fit = out.room() / width;
            if (fit == 0) {
                // The characters go on in a CONTINUE record, which repeats the option byte.
                out.end();
                out.begin(RecordId::Continue);
                out.u8(high ? 1 : 0);
                fit = out.room() / width;
            }
            const qsizetype n =
                std::min<qsizetype>(static_cast<qsizetype>(fit), text.size() - done);
            out.chars(QStringView(text).sliced(done, n), high);
            done += n;
        }
    }
    out.end();

    out.begin(RecordId::ExtSst);
    out.u16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket& b : buckets) {
        out.u32(b.streamOffset);
        out.u16(b.recordOffset);
        out.u16(0);
    }
    out.end();
}

} // namespace pelgro::biff
