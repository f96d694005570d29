#pragma once

#include <QString>

// Whether two paths name the same file: equal once cleaned, or equal once symbolic links are
// resolved (for files that exist).
bool isSameFile(const QString &first, const QString &second);
