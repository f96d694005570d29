#pragma once

#include <QString>
#include <QStringList>

// Unpacks a downloaded package. Every failure is logged and returns false; nothing of the package
// is written unless the whole package checks out.
namespace PackageUnpacker {

// Update package of one kind ("client", "html", "firmware"): the files land in
// tupdates/<kind>/temp, which then becomes tupdates/<kind>/ready; the package file is removed.
bool unpackUpdate(const QString &packagePath, const QString &kind, QString *version);

// Sync package: each file is written to the application directory under its name; the package
// file is removed. *written receives the full path of every file written, in package order.
bool unpackSync(const QString &packagePath, QStringList *written = nullptr);

} // namespace PackageUnpacker
