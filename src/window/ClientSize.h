#pragma once

#include <QSize>
#include <QString>

// "width,height" in decimal pixels. A part that is not a decimal number reads as 0; a value
// without "," has no height, so the whole value falls back to the default size.
QSize parseClientSize(const QString &value, const QSize &fallback = QSize(800, 600));

// A stored window size made fit to open on this screen: no larger than the work area (a page can
// store any size, and a huge window can exhaust the X server's memory), no smaller than the
// window's base minimum (a window of no size never creates its browser).
QSize fitStartSize(const QSize &wanted, const QSize &workArea, const QSize &minimum);

// fitStartSize against the work area of the primary screen.
QSize fitToPrimaryScreen(const QSize &wanted, const QSize &minimum);
