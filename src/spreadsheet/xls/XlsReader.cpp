#include "XlsReader.h"

#include "../Workbook.h"
#include "../crypto/BiffDecryption.h"
#include "../crypto/PackageDecryption.h"
#include "../xlsx/XlsxReader.h"
#include "BiffWorkbookReader.h"
#include "CompoundFile.h"

namespace pelgro {

std::unique_ptr<Workbook> readXls(const QByteArray& bytes, const QString& fileTitle)
{
    if (biff::looksLikeBiffStream(bytes)) {
        // A bare record stream, decrypted as one taken out of its compound file would be;
        // the copy shares the bytes until decryption changes them.
        QByteArray stream = bytes;
        crypto::decryptBiffStream(stream, false);
        return biff::readBiffWorkbook(stream, false, fileTitle);
    }
    biff::WorkbookStream stream = biff::readWorkbookStream(bytes);
    if (stream.isEncryptedPackage)
        return readXlsx(crypto::decryptPackage(stream.encryptionInfo, stream.data));
    crypto::decryptBiffStream(stream.data, stream.isWorkbook);
    return biff::readBiffWorkbook(stream.data, stream.isWorkbook, fileTitle);
}

} // namespace pelgro
