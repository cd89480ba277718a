#include "BiffStream.h"

#include <QString>

#include "XlsErrors.h"

namespace pelgro::biff {

void BiffStream::seek(std::size_t offset)
{
    if (offset > size_)
        throwDamaged(QStringLiteral("a sheet starts at offset %1, past the end of the %2-byte "
                                    "workbook stream")
                         .arg(offset)
                         .arg(size_));
    pos_ = offset;
}

void BiffStream::runsPastTheEnd(std::size_t offset)
{
    throwDamaged(QStringLiteral("record at offset %1 runs past the end of the stream").arg(offset));
}

} // namespace pelgro::biff
