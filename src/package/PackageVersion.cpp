/*
 * Parses version texts with QVersionNumber and compares them, treating a text without a leading
 * number as no version.
 */
#include "package/PackageVersion.h"

#include <QVersionNumber>

namespace {

QVersionNumber parse(const QString &text)
{
    int suffix = 0;
    // Trailing zeros dropped: "2" and "2.0.0" are the same version.
    const QVersionNumber number = QVersionNumber::fromString(text.trimmed(), &suffix);
    // Example: "1.4.2-beta" parses as 1.4.2 because the suffix position is ignored; a text with no
    // leading number gives a null version, which isNewer and isOlder treat as no version.
    return number.isNull() ? number : number.normalized();
}

} // namespace

namespace PackageVersion {

bool isVersion(const QString &text)
{
    return !parse(text).isNull();
}

bool isNewer(const QString &candidate, const QString &installed)
{
    const QVersionNumber offered = parse(candidate);
    if (offered.isNull())
        return false;
    const QVersionNumber current = parse(installed);
    return current.isNull() || QVersionNumber::compare(offered, current) > 0;
}

bool isOlder(const QString &candidate, const QString &installed)
{
    const QVersionNumber offered = parse(candidate);
    const QVersionNumber current = parse(installed);
    return !offered.isNull() && !current.isNull() && QVersionNumber::compare(offered, current) < 0;
}

} // namespace PackageVersion
