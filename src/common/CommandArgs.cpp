/*
 * Reads command arguments by key, turning JSON doubles into whole-number text or range-checked
 * ints.
 */
#include "common/CommandArgs.h"

#include <QJsonValue>

#include <cmath>

namespace Args {

// An empty key list gives true.
bool hasAll(const CommandArgs &args, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (!has(args, key))
            return false;
    }
    return true;
}

QString text(const CommandArgs &args, const char *key)
{
    const QVariant value = args.value(QLatin1String(key));
    if (value.type() == QVariant::Double) {
        // JSON numbers arrive as doubles; whole numbers read as plain decimal text ("12", not "12.0").
        const double d = value.toDouble();
        // 12.0 gives "12"; 12.5 and 1e16 fall through to 17 significant digits, the latter because
        // only magnitudes below 9e15 take the qint64 path.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    return value.toString();
}

int integer(const CommandArgs &args, const char *key)
{
    const QVariant value = args.value(QLatin1String(key));
    switch (value.type()) {
    case QVariant::Double:
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
    {
        const double d = value.toDouble();
        // Non-finite or out-of-range numbers, and any non-numeric value, read as 0; 3.9 truncates
        // to 3 and -3.9 to -3.
        if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0)
            return 0;
        return static_cast<int>(d);
    }
    default:
        return 0;
    }
}

} // namespace Args
