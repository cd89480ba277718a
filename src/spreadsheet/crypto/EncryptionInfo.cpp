#include "EncryptionInfo.h"

#include <QXmlStreamReader>

#include "../xls/BiffBytes.h"
#include "AesDecryptor.h"
#include "CryptoErrors.h"

namespace pelgro::crypto {

namespace {

using biff::u16At;
using biff::u32At;

constexpr std::uint32_t kFlagCryptoApi = 0x04;
constexpr std::uint32_t kFlagExternal = 0x10;
constexpr std::uint32_t kFlagAes = 0x20;
constexpr std::uint32_t kSha1AlgId = 0x8004;
constexpr qsizetype kStandardHeaderBytes = 32;

const QString kPasswordUri =
    QStringLiteral("http://schemas.microsoft.com/office/2006/keyEncryptor/password");

// Reads little-endian fields in order, refusing to go past the end.
class FieldReader {
public:
    explicit FieldReader(QByteArrayView bytes)
        : bytes_(bytes)
    {
    }

    QByteArrayView take(qsizetype count, const char* what)
    {
        if (count < 0 || bytes_.size() - used_ < count)
            throwDamagedEncryption(QStringLiteral("the EncryptionInfo stream ends inside its %1")
                                       .arg(QLatin1String(what)));
        const QByteArrayView part = bytes_.sliced(used_, count);
        used_ += count;
        return part;
    }
    std::uint32_t u32(const char* what)
    {
        return u32At(reinterpret_cast<const std::uint8_t*>(take(4, what).data()));
    }

private:
    QByteArrayView bytes_;
    qsizetype used_ = 0;
};

int standardKeyBits(std::uint32_t algId, std::uint32_t keySize)
{
    switch (algId) {
    case 0x660E:
        return keySize == 128 ? 128 : -1;
    case 0x660F:
        return keySize == 192 ? 192 : -1;
    case 0x6610:
        return keySize == 256 ? 256 : -1;
    case 0: // the flags alone say AES; 128 bits then
        return keySize == 0 || keySize == 128 ? 128 : -1;
    default:
        return -1;
    }
}

StandardEncryption parseStandard(FieldReader& in)
{
    const std::uint32_t flags = in.u32("flags");
    const std::uint32_t headerSize = in.u32("header size");
    if (headerSize < kStandardHeaderBytes)
        throwDamagedEncryption(
            QStringLiteral("its header of %1 bytes is too short").arg(headerSize));
    const auto* header = reinterpret_cast<const std::uint8_t*>(
        in.take(static_cast<qsizetype>(headerSize), "header").data());
    if (flags & kFlagExternal)
        throwUnsupportedEncryption(QStringLiteral("extensible encryption"));
    if (!(flags & kFlagCryptoApi) || !(flags & kFlagAes))
        throwUnsupportedEncryption(QStringLiteral("standard encryption without AES"));
    const std::uint32_t algId = u32At(header + 8);
    const std::uint32_t hashId = u32At(header + 12);
    const int keyBits = standardKeyBits(algId, u32At(header + 16));
    if (keyBits < 0 || (hashId != 0 && hashId != kSha1AlgId))
        throwUnsupportedEncryption(QStringLiteral("algorithm 0x%1 of %2 bits, hash 0x%3")
                                       .arg(algId, 0, 16)
                                       .arg(u32At(header + 16))
                                       .arg(hashId, 0, 16));
    StandardEncryption result;
    result.keyBits = keyBits;
    if (in.u32("salt size") != 16)
        throwDamagedEncryption(QStringLiteral("the salt is not 16 bytes long"));
    result.salt = in.take(16, "salt").toByteArray();
    result.encryptedVerifier = in.take(16, "verifier").toByteArray();
    if (in.u32("verifier hash size") != 20)
        throwDamagedEncryption(QStringLiteral("the verifier hash is not 20 bytes long"));
    result.encryptedVerifierHash = in.take(32, "verifier hash").toByteArray();
    return result;
}

QByteArray base64Attribute(const QXmlStreamAttributes& attributes, const char* name)
{
    const QByteArray text = attributes.value(QLatin1String(name)).toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throwDamagedEncryption(QStringLiteral("its %1 is not base64").arg(QLatin1String(name)));
    return decoded.decoded;
}

int intAttribute(const QXmlStreamAttributes& attributes, const char* name, int low, int high)
{
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    if (!ok || value < low || value > high)
        throwDamagedEncryption(
            QStringLiteral("its %1 \"%2\" is not a number from %3 to %4")
                .arg(QLatin1String(name), attributes.value(QLatin1String(name)).toString())
                .arg(low)
                .arg(high));
    return value;
}

AgileKeyParameters keyParameters(const QXmlStreamAttributes& a)
{
    AgileKeyParameters p;
    if (a.value(QLatin1String("cipherAlgorithm")) != QLatin1String("AES") ||
        a.value(QLatin1String("cipherChaining")) != QLatin1String("ChainingModeCBC"))
        throwUnsupportedEncryption(QStringLiteral("cipher %1 in %2")
                                       .arg(a.value(QLatin1String("cipherAlgorithm")).toString(),
                                            a.value(QLatin1String("cipherChaining")).toString()));
    const QString hashName = a.value(QLatin1String("hashAlgorithm")).toString();
    if (!OfficeHash::fromName(hashName, p.hash))
        throwUnsupportedEncryption(QStringLiteral("hash %1").arg(hashName));
    p.hashBytes = intAttribute(a, "hashSize", 1, 64);
    if (p.hashBytes != OfficeHash(p.hash).digestSize())
        throwDamagedEncryption(
            QStringLiteral("a hash size of %1 for %2").arg(p.hashBytes).arg(hashName));
    const int keyBits = intAttribute(a, "keyBits", 128, 256);
    p.keyBytes = keyBits / 8;
    if (keyBits % 8 != 0 || !AesDecryptor::isKeySize(p.keyBytes))
        throwDamagedEncryption(QStringLiteral("an AES key of %1 bits").arg(keyBits));
    p.blockBytes = intAttribute(a, "blockSize", 16, 16);
    const int saltBytes = intAttribute(a, "saltSize", 1, 65536);
    p.salt = base64Attribute(a, "saltValue");
    if (p.salt.size() != saltBytes)
        throwDamagedEncryption(QStringLiteral("a salt of %1 bytes where %2 are declared")
                                   .arg(p.salt.size())
                                   .arg(saltBytes));
    return p;
}

// A sealed value: whole AES blocks, holding at least the bytes taken from it.
QByteArray sealedAttribute(const QXmlStreamAttributes& a, const char* name, qsizetype needed)
{
    QByteArray value = base64Attribute(a, name);
    if (value.size() % static_cast<qsizetype>(AesDecryptor::kBlockBytes) != 0 ||
        value.size() < needed)
        throwDamagedEncryption(
            QStringLiteral("its %1 of %2 bytes").arg(QLatin1String(name)).arg(value.size()));
    return value;
}

void readPasswordKey(const QXmlStreamAttributes& a, AgileEncryption& info)
{
    info.password = keyParameters(a);
    info.spinCount = static_cast<std::uint32_t>(
        intAttribute(a, "spinCount", 0, static_cast<int>(kMaxSpinCount)));
    info.encryptedVerifierHashInput =
        sealedAttribute(a, "encryptedVerifierHashInput", info.password.salt.size());
    info.encryptedVerifierHashValue =
        sealedAttribute(a, "encryptedVerifierHashValue", info.password.hashBytes);
    info.encryptedKeyValue = sealedAttribute(a, "encryptedKeyValue", 0);
}

AgileEncryption parseAgile(QByteArrayView xml)
{
    AgileEncryption info;
    bool haveKeyData = false;
    bool havePassword = false;
    QXmlStreamReader reader(xml.toByteArray());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("keyData") && !haveKeyData) {
            info.package = keyParameters(reader.attributes());
            haveKeyData = true;
        } else if (reader.name() == QLatin1String("encryptedKey") &&
                   reader.namespaceUri() == kPasswordUri && !havePassword) {
            readPasswordKey(reader.attributes(), info);
            havePassword = true;
        }
    }
    if (reader.hasError())
        throwDamagedEncryption(
            QStringLiteral("its XML is not well-formed (%1)").arg(reader.errorString()));
    if (!haveKeyData)
        throwDamagedEncryption(QStringLiteral("its XML has no keyData"));
    if (!havePassword) // sealed for a certificate only
        throwNeedsPassword();
    if (info.encryptedKeyValue.size() < info.package.keyBytes)
        throwDamagedEncryption(QStringLiteral("its encryptedKeyValue is shorter than the key"));
    return info;
}

} // namespace

EncryptionInfo parseEncryptionInfo(QByteArrayView stream)
{
    FieldReader in(stream);
    const QByteArrayView version = in.take(4, "version");
    const auto* v = reinterpret_cast<const std::uint8_t*>(version.data());
    const std::uint16_t major = u16At(v);
    const std::uint16_t minor = u16At(v + 2);
    EncryptionInfo info;
    if (major == 4 && minor == 4) {
        in.take(4, "reserved field");
        info.agile = true;
        info.agileInfo = parseAgile(stream.sliced(8));
    } else if (major >= 2 && major <= 4 && minor == 2) {
        info.standard = parseStandard(in);
    } else if ((major == 3 || major == 4) && minor == 3) {
        throwUnsupportedEncryption(QStringLiteral("extensible encryption"));
    } else {
        throwUnsupportedEncryption(
            QStringLiteral("EncryptionInfo version %1.%2").arg(major).arg(minor));
    }
    return info;
}

} // namespace pelgro::crypto
