// Fuzz target: the settings file's reader and writer. Whatever the input, the reader either
// refuses it or gives a document whose text reads back as the same document; and a text
// stored in a document under any section and key reads back as it was.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/settings/IniDocument.h"
#include "FuzzSupport.h"

namespace {

using namespace pelgro;

void checkReadBack(QByteArrayView input)
{
    const std::optional<IniDocument> document = IniDocument::parse(input);
    if (!document)
        return;
    const QByteArray written = document->toBytes();
    const std::optional<IniDocument> again = IniDocument::parse(written);
    if (!again || again->toBytes() != written)
        fuzz::fuzzFailure(QStringLiteral("the document does not read back as written:\n") +
                          QString::fromUtf8(written));
}

// The input's text, cut in three: section, key and value.
void checkStoredText(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    const qsizetype third = text.size() / 3;
    const QString section = text.left(third);
    const QString key = text.mid(third, third);
    const QString value = text.mid(2 * third);
    if (section.isEmpty() || key.isEmpty())
        return;
    IniDocument document;
    document.setText(section, key, value);
    const std::optional<IniDocument> back = IniDocument::parse(document.toBytes());
    if (!back || back->text(section, key) != value)
        fuzz::fuzzFailure(QStringLiteral("a text does not read back as stored:\n") +
                          QString::fromUtf8(document.toBytes()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkReadBack(input);
    checkStoredText(input);
    return 0;
}
