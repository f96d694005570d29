#pragma once

#include <QString>

// The last path segment of an address, without its query: "http://h/a/b.pkg?x=1" -> "b.pkg".
// Empty when the address ends in "/" or has no "/" at all.
QString fileNameFromUrl(const QString &url);
