#include "device/HexText.h"

#include <cstdlib>
#include <limits>

namespace HexText {

qint32 parseInt32(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    const long long value = std::strtoll(latin.constData(), nullptr, 16);
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

QString byteList(const QByteArray &bytes, int count)
{
    static const char digits[] = "0123456789abcdef";
    count = qBound(0, count, bytes.size());
    if (count == 0)
        return QString();
    QByteArray text(count * 5 - 1, ',');
    char *out = text.data();
    for (int i = 0; i < count; ++i, out += 5) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        out[0] = '0';
        out[1] = 'x';
        out[2] = digits[byte >> 4];
        out[3] = digits[byte & 0x0F];
    }
    return QString::fromLatin1(text);
}

} // namespace HexText
