#include "XlsReader.h"

#include "../Workbook.h"
#include "../crypto/BiffDecryption.h"
#include "../crypto/PackageDecryption.h"
#include "../xlsx/XlsxReader.h"
#include "BiffWorkbookReader.h"
#include "CompoundFile.h"

namespace pelgro {

std::unique_ptr<Workbook> readXls(const QByteArray& bytes)
{
    biff::WorkbookStream stream = biff::readWorkbookStream(bytes);
    if (stream.isEncryptedPackage)
        return readXlsx(crypto::decryptPackage(stream.encryptionInfo, stream.data));
    crypto::decryptBiffStream(stream.data, stream.isWorkbook);
    return biff::readBiffWorkbook(stream.data, stream.isWorkbook);
}

} // namespace pelgro
