#pragma once

#include <QString>

// The folders downloads and uploads work in.
namespace WorkingFolder {

// Creates the folder when missing and removes the regular files directly in it, except `keep`
// (a partial download to resume, say). Sub-folders stay.
void clearFiles(const QString &folder, const QString &keep);

} // namespace WorkingFolder
