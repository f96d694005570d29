#include "device/HexText.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Reads one number at `text`, which must be NUL-terminated somewhere after it.
qint32 readNumber(const char *text)
{
    const long long value = std::strtoll(text, nullptr, 16);
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

} // namespace

namespace HexText {

qint32 parseInt32(const QString &text)
{
    return readNumber(text.toLatin1().constData());
}

QByteArray byteItems(const QString &text)
{
    // One pass over one Latin-1 copy: a number never reads past its "," (nor past a NUL, which
    // ends it like any other character that is no digit).
    const QByteArray latin = text.toLatin1();
    QByteArray bytes;
    bytes.reserve(latin.count(',') + 1);
    const char *item = latin.constData();
    const char *end = item + latin.size();
    for (;;) {
        bytes.append(static_cast<char>(readNumber(item) & 0xFF));
        const void *comma = memchr(item, ',', static_cast<size_t>(end - item));
        if (!comma)
            return bytes;
        item = static_cast<const char *>(comma) + 1;
    }
}

QString byteList(const QByteArray &bytes, int count)
{
    static const char digits[] = "0123456789abcdef";
    count = qBound(0, count, bytes.size());
    if (count == 0)
        return QString();
    QString text(count * 5 - 1, QLatin1Char(','));
    QChar *out = text.data();
    for (int i = 0; i < count; ++i, out += 5) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        out[0] = QLatin1Char('0');
        out[1] = QLatin1Char('x');
        out[2] = QLatin1Char(digits[byte >> 4]);
        out[3] = QLatin1Char(digits[byte & 0x0F]);
    }
    return text;
}

} // namespace HexText
