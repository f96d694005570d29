#pragma once

#include <QString>

// Version texts of packages, the client and devices: dot-separated numbers ("1.4.2"), compared
// number by number; missing numbers count as 0 and anything after the numbers ("1.4.2-beta") is
// not compared.
namespace PackageVersion {

// Whether the text starts with a version number at all.
bool isVersion(const QString &text);

// Whether `candidate` is newer than `installed`. A candidate that is no version is never newer;
// an installed text that is no version (unknown) is older than any version.
bool isNewer(const QString &candidate, const QString &installed);

// Whether `candidate` is older than `installed`; false whenever either is no version.
bool isOlder(const QString &candidate, const QString &installed);

} // namespace PackageVersion
