/*
 * Builds a Faults from a JSON object and layers one Faults over another. Missing keys keep the
 * "behave" defaults, and merging lets fields set in other replace the base while the two flags
 * combine.
 */
#include "Faults.h"

Faults Faults::mergedWith(const Faults &other) const
{
    Faults merged = *this;
    // A status of 0 counts as unset, so other can never clear a base status back to 0.
    if (other.status)
        merged.status = other.status;
    if (other.cutAfter >= 0)
        merged.cutAfter = other.cutAfter;
    if (other.stallMs >= 0)
        merged.stallMs = other.stallMs;
    // Flags combine by OR, so other can add a flag but never turn one off.
    merged.badJson = badJson || other.badJson;
    merged.ignoreRange = ignoreRange || other.ignoreRange;
    return merged;
}

Faults Faults::fromJson(const QJsonObject &object)
{
    Faults faults;
    faults.status = object.value(QStringLiteral("status")).toInt(0);
    // Read as a double so byte counts beyond the int range survive, e.g. 3000000000 becomes qint64
    // 3000000000.
    faults.cutAfter = static_cast<qint64>(object.value(QStringLiteral("cutAfter")).toDouble(-1));
    faults.stallMs = object.value(QStringLiteral("stallMs")).toInt(-1);
    faults.badJson = object.value(QStringLiteral("badJson")).toBool(false);
    faults.ignoreRange = object.value(QStringLiteral("ignoreRange")).toBool(false);
    return faults;
}
