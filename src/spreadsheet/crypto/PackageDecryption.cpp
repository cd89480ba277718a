#include "PackageDecryption.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <QtEndian>

#include "AesDecryptor.h"
#include "CryptoErrors.h"
#include "EncryptionInfo.h"
#include "OfficeHash.h"
#include "OfficeKeys.h"

namespace pelgro::crypto {

namespace {

constexpr qsizetype kSizeField = 8;
constexpr std::size_t kSegmentBytes = 4096;

// The block keys of agile encryption's password verifier and sealed package key.
const QByteArray kVerifierInputBlock = QByteArray::fromHex("fea7d2763b4b9e79");
const QByteArray kVerifierValueBlock = QByteArray::fromHex("d7aa0f6d3061344e");
const QByteArray kKeyValueBlock = QByteArray::fromHex("146e0be7abacd0d6");

std::uint8_t* bytesOf(QByteArray& data)
{
    return reinterpret_cast<std::uint8_t*>(data.data());
}

// The package's declared size and its ciphertext: whole AES blocks that cover it.
struct Ciphertext {
    qsizetype size = 0;
    QByteArrayView blocks;
};

Ciphertext ciphertextOf(QByteArrayView stream)
{
    if (stream.size() < kSizeField)
        throwDamagedEncryption(
            QStringLiteral("the EncryptedPackage stream is %1 bytes long").arg(stream.size()));
    const quint64 declared = qFromLittleEndian<quint64>(stream.data());
    const auto available = static_cast<quint64>(stream.size() - kSizeField);
    const quint64 covered = (declared + AesDecryptor::kBlockBytes - 1) / AesDecryptor::kBlockBytes *
                            AesDecryptor::kBlockBytes;
    if (declared > available || covered > available)
        throwDamagedEncryption(QStringLiteral("the package claims %1 bytes, its stream holds %2")
                                   .arg(declared)
                                   .arg(available));
    return {static_cast<qsizetype>(declared),
            stream.sliced(kSizeField, static_cast<qsizetype>(covered))};
}

QByteArray decryptStandard(const StandardEncryption& info, QByteArrayView stream)
{
    const QByteArray key = standardAesKey(defaultPasswordBytes(), info.salt, info.keyBits);
    const AesDecryptor aes(key);
    QByteArray verifier = info.encryptedVerifier;
    QByteArray digest = info.encryptedVerifierHash;
    aes.decryptEcb(bytesOf(verifier), static_cast<std::size_t>(verifier.size()));
    aes.decryptEcb(bytesOf(digest), static_cast<std::size_t>(digest.size()));
    const OfficeHash sha1(OfficeHash::Algorithm::Sha1);
    if (sha1.digest(verifier) != digest.left(sha1.digestSize()))
        throwNeedsPassword();

    const Ciphertext text = ciphertextOf(stream);
    QByteArray package = text.blocks.toByteArray();
    aes.decryptEcb(bytesOf(package), static_cast<std::size_t>(package.size()));
    package.truncate(text.size);
    return package;
}

QByteArray unsealed(const AgileKeyParameters& key, QByteArrayView iterated,
                    const QByteArray& blockKey, QByteArray sealed, qsizetype keep)
{
    const OfficeHash hash(key.hash);
    const AesDecryptor aes(agileKey(hash, iterated, blockKey, key.keyBytes));
    aes.decryptCbc(agileSaltIv(key.salt, key.blockBytes), bytesOf(sealed),
                   static_cast<std::size_t>(sealed.size()));
    sealed.truncate(keep);
    return sealed;
}

QByteArray decryptAgile(const AgileEncryption& info, QByteArrayView stream)
{
    const AgileKeyParameters& pw = info.password;
    const OfficeHash pwHash(pw.hash);
    const QByteArray iterated =
        agileIteratedHash(pwHash, defaultPasswordBytes(), pw.salt, info.spinCount);
    const QByteArray input = unsealed(pw, iterated, kVerifierInputBlock,
                                      info.encryptedVerifierHashInput, pw.salt.size());
    const QByteArray value =
        unsealed(pw, iterated, kVerifierValueBlock, info.encryptedVerifierHashValue, pw.hashBytes);
    if (pwHash.digest(input) != value)
        throwNeedsPassword();
    const QByteArray key =
        unsealed(pw, iterated, kKeyValueBlock, info.encryptedKeyValue, info.package.keyBytes);

    const Ciphertext text = ciphertextOf(stream);
    QByteArray package = text.blocks.toByteArray();
    const AesDecryptor aes(key);
    const OfficeHash dataHash(info.package.hash);
    const auto total = static_cast<std::size_t>(package.size());
    for (std::size_t offset = 0, segment = 0; offset < total; offset += kSegmentBytes, ++segment) {
        const QByteArray iv =
            agileIv(dataHash, info.package.salt, blockBytes(static_cast<std::uint32_t>(segment)),
                    info.package.blockBytes);
        aes.decryptCbc(iv, bytesOf(package) + offset, std::min(kSegmentBytes, total - offset));
    }
    package.truncate(text.size);
    return package;
}

} // namespace

QByteArray decryptPackage(QByteArrayView encryptionInfo, QByteArrayView encryptedPackage)
{
    const EncryptionInfo info = parseEncryptionInfo(encryptionInfo);
    return info.agile ? decryptAgile(info.agileInfo, encryptedPackage)
                      : decryptStandard(info.standard, encryptedPackage);
}

} // namespace pelgro::crypto
