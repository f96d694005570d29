/*
 * Builds the sync package from page files after checking that every path lies inside the
 * application directory.
 */
#include "profiles/SyncPackage.h"

#include "common/AppDirectory.h"
#include "common/PagePaths.h"
#include "package/PackageWriter.h"

#include <algorithm>

namespace SyncPackage {

bool build(const QStringList &paths, QByteArray *package)
{
    package->clear();
    // The paths come from a page.
    const bool inside = std::all_of(paths.begin(), paths.end(), [](const QString &path) {
        // No file is read when any path falls outside; the package starts cleared either way.
        return !PagePaths::insideAppDirectory(path).isEmpty();
    });
    QList<PackageWriter::File> files;
    return inside && PackageWriter::readFiles(AppDirectory::path(), paths, &files)
           && PackageWriter::buildSync(files, package);
}

} // namespace SyncPackage
