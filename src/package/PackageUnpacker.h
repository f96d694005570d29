#pragma once

#include <QString>
#include <QStringList>

// Unpacks a downloaded package. Every failure is logged and returns false; nothing of the package
// is written unless the whole package checks out, and nothing at all (no folder cleared, nothing
// decoded) unless its signature does (PackageKeys::configured()).
namespace PackageUnpacker {

// Why a package was not unpacked, where the user is told more than "it failed".
enum class Refusal {
    None,      // unpacked, or failed for another reason
    Signature, // not signed, signed with another key, or the key file is not trusted
    NotNewer,  // an update whose version is not newer than the installed one
};

struct Result {
    bool unpacked = false;
    Refusal refusal = Refusal::None;
    QString version; // of an update package
    explicit operator bool() const { return unpacked; }
};

// Update package of one kind ("client", "html", "firmware"): the files land in
// tupdates/<kind>/temp, which then becomes tupdates/<kind>/ready; the package file is removed.
// With an installed version, a package whose version is not newer is refused before any of its
// files is written.
Result unpackUpdate(const QString &packagePath, const QString &kind, const QString &installedVersion = QString());

// Sync package: each file is written to the application directory under its name; the package
// file is removed. *written receives the full path of every file written, in package order.
Result unpackSync(const QString &packagePath, QStringList *written = nullptr);

} // namespace PackageUnpacker
