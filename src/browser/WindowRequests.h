#pragma once

#include <QRect>
#include <QString>

// Parsing and geometry of the two window requests served before the dispatcher.
namespace WindowRequests {

// The exact minimise text.
extern const char kMinimise[];

// "moveWindow" followed by one separator character and exactly four comma-separated decimal
// integers x,y,width,height. False (and nothing set) for any other shape.
bool isMoveWindow(const QString &request);
bool parseMoveWindow(const QString &request, QRect *rect);

// The rectangle fitted into a work area: shrunk to fit, then moved inside.
QRect fitIntoWorkArea(const QRect &rect, const QRect &workArea);

} // namespace WindowRequests
