#pragma once

#include <QSize>
#include <QString>

// "width,height" in decimal pixels. A part that is not a decimal number reads as 0; a value
// without "," has no height, so the whole value falls back to the default size.
QSize parseClientSize(const QString &value, const QSize &fallback = QSize(800, 600));
