// Fuzz target: the decryption of workbooks protected with Excel's default password. The
// first byte picks the path: 0, a BIFF8 workbook stream with FILEPASS (decrypted, then read
// by the BIFF reader); 1, an encrypted package: a 16-bit little-endian length, that many
// bytes of EncryptionInfo, then the EncryptedPackage stream (decrypted, then read as
// .xlsx). The seeds come from tests/spreadsheet/crypto/make_encrypted_workbooks.py
// --fuzz-seeds.
#include <cstddef>
#include <cstdint>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/crypto/BiffDecryption.h"
#include "spreadsheet/crypto/PackageDecryption.h"
#include "spreadsheet/xls/BiffWorkbookReader.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "FuzzSupport.h"
#include "WorkbookChecks.h"

namespace {

std::unique_ptr<pelgro::Workbook> readStream(QByteArray stream)
{
    pelgro::crypto::decryptBiffStream(stream, true);
    return pelgro::biff::readBiffWorkbook(stream, true);
}

std::unique_ptr<pelgro::Workbook> readPackage(const std::uint8_t* data, std::size_t size)
{
    const std::size_t infoBytes =
        size < 2
            ? 0
            : std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0] | (data[1] << 8)));
    const std::size_t skipped = std::min<std::size_t>(size, 2);
    const QByteArrayView info(data + skipped, static_cast<qsizetype>(infoBytes));
    const QByteArrayView package(data + skipped + infoBytes,
                                 static_cast<qsizetype>(size - skipped - infoBytes));
    return pelgro::readXlsx(pelgro::crypto::decryptPackage(info, package));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelgro;
    fuzz::prepareEnvironment();
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        fuzz::readAndUseLikeTheEngine([&] { return readPackage(data + 1, size - 1); });
    } else {
        const QByteArray stream(reinterpret_cast<const char*>(data + 1),
                                static_cast<qsizetype>(size - 1));
        fuzz::readAndUseLikeTheEngine([&] { return readStream(stream); });
    }
    return 0;
}
