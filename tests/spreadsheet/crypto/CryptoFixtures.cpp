#include "CryptoFixtures.h"

#include <QFile>

namespace pelgro::cryptotest {

QString fixturePath(const char* name)
{
    return qEnvironmentVariable("PELGRO_CRYPTO_FIXTURES") + QLatin1Char('/') +
           QString::fromUtf8(name);
}

QByteArray fixtureBytes(const char* name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace pelgro::cryptotest
