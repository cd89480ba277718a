#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace pelgro::crypto {

// Decrypts an encrypted OOXML package (the EncryptionInfo and EncryptedPackage streams of
// its compound file) with Excel's default password, and returns the bytes of the ZIP
// package inside. The result is never larger than the encrypted stream.
// Throws WorkbookFormatError when a real password is needed, when the encryption is not
// standard or agile AES, or when either stream is damaged.
QByteArray decryptPackage(QByteArrayView encryptionInfo, QByteArrayView encryptedPackage);

} // namespace pelgro::crypto
