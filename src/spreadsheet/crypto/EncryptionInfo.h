#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

#include "OfficeHash.h"

namespace pelgro::crypto {

// Standard encryption: one AES key from the password, the package in ECB mode.
struct StandardEncryption {
    int keyBits = 128;
    QByteArray salt;
    QByteArray encryptedVerifier;     // 16 bytes
    QByteArray encryptedVerifierHash; // 32 bytes: a SHA-1 digest in two AES blocks
};

// One set of agile key parameters: the package's (keyData) or the password's.
struct AgileKeyParameters {
    OfficeHash::Algorithm hash = OfficeHash::Algorithm::Sha512;
    int hashBytes = 64;
    int keyBytes = 32;
    int blockBytes = 16;
    QByteArray salt;
};

// Agile encryption: a random package key, sealed with a key from the password.
struct AgileEncryption {
    AgileKeyParameters package;
    AgileKeyParameters password;
    std::uint32_t spinCount = 0;
    QByteArray encryptedVerifierHashInput;
    QByteArray encryptedVerifierHashValue;
    QByteArray encryptedKeyValue;
};

struct EncryptionInfo {
    bool agile = false;
    StandardEncryption standard; // when !agile
    AgileEncryption agileInfo;   // when agile
};

// Reads the EncryptionInfo stream of an encrypted OOXML package. Every size and count is
// checked against the stream and against what the cipher allows, so that the values
// returned can be used without further checks: ciphertexts are whole AES blocks, long
// enough for what is taken from them. Throws WorkbookFormatError for an encryption other
// than standard (AES) or agile (AES-CBC) with a password, and for a damaged stream.
EncryptionInfo parseEncryptionInfo(QByteArrayView stream);

// The largest spin count accepted: Excel writes 100000, and each round is one hash, so a
// hostile count costs at most about a second.
constexpr std::uint32_t kMaxSpinCount = 1'000'000;

} // namespace pelgro::crypto
