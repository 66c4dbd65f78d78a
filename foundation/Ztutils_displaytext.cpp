#include "Ztutils.h"

#include <QStringDecoder>

QString ZtToDisplayText(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QString ZtShownText(const QString& text)
{
    const auto limit = static_cast<qsizetype>(kZtShownTextLimit);
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

std::string_view ZtShownBytes(std::string_view bytes, std::size_t maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    std::size_t cut = maxBytes;
    // Step back over the continuation bytes at the cut, then over the lead byte whose
    // character they belong to, unless that character ends exactly at the cut.
    std::size_t lead = cut;
    while (lead > 0 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80 && cut - lead < 3)
        --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(bytes[lead - 1]);
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (length > 1 && lead - 1 + length > cut)
            cut = lead - 1;
    }
    return bytes.substr(0, cut);
}
