#include "window/WindowRequests.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

namespace WindowRequests {

const char kMinimise[] = "{\"funcname\":\"minisizeWindow\"}";
const char kMaximise[] = "{\"funcname\":\"maxsizeWindow\"}";
const char kRestore[] = "{\"funcname\":\"restoreWindow\"}";

namespace {
const QLatin1String kMovePrefix("moveWindow");
// Far beyond any screen, yet small enough that no edge or size of the rectangle overflows an int;
// the window is fitted into a work area afterwards, so the result is the same as unbounded.
constexpr int kCoordinateLimit = 1 << 29;
} // namespace

bool isMoveWindow(const QString &request)
{
    return request.startsWith(kMovePrefix);
}

bool parseMoveWindow(const QString &request, QRect *rect)
{
    if (!isMoveWindow(request) || request.size() < kMovePrefix.size() + 1)
        return false;
    const QStringList parts = request.mid(kMovePrefix.size() + 1).split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    QVector<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 10);
        if (!ok)
            return false;
        numbers.append(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
    }
    if (rect)
        *rect = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

QRect fitIntoWorkArea(const QRect &rect, const QRect &workArea)
{
    if (workArea.isEmpty())
        return rect;
    QRect fitted = rect;
    fitted.setWidth(std::clamp(rect.width(), 0, workArea.width()));
    fitted.setHeight(std::clamp(rect.height(), 0, workArea.height()));
    fitted.moveLeft(std::clamp(rect.left(), workArea.left(), workArea.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(rect.top(), workArea.top(), workArea.bottom() - fitted.height() + 1));
    return fitted;
}

} // namespace WindowRequests
