#pragma once

#include <QRect>
#include <QString>

// The texts and geometry of the page's window requests.
namespace WindowRequests {

// The exact texts of the minimise, maximise and restore requests.
extern const char kMinimise[];
extern const char kMaximise[];
extern const char kRestore[];

// "moveWindow" followed by one separator character and exactly four comma-separated decimal
// integers x,y,width,height. False (and nothing set) for any other shape.
bool isMoveWindow(const QString &request);
bool parseMoveWindow(const QString &request, QRect *rect);

// The rectangle fitted into a work area: shrunk to fit, then moved inside.
QRect fitIntoWorkArea(const QRect &rect, const QRect &workArea);

} // namespace WindowRequests
