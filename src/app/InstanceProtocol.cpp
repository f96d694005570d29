/*
 * Builds the show command and the pid answer, and splits received text into ";"-terminated items.
 */
#include "app/InstanceProtocol.h"

#include <QRegularExpression>

namespace InstanceProtocol {

const char kServerName[] = "Global\\{776E7BB3-A590-447E-8C5F-21E6F2319DD3}";

QString showCommand()
{
    return QStringLiteral("CMD:show;");
}

QString response(qint64 processId)
{
    return QStringLiteral("RES:%1;").arg(processId);
}

bool parseResponse(const QString &buffer, quint64 *processId)
{
    static const QRegularExpression pattern(QStringLiteral("RES:(\\d+);"));
    if (!pattern.match(buffer).hasMatch())
        return false;
    // From the fifth character up to, not including, the last one.
    bool ok = false;
    const quint64 pid = buffer.mid(4, buffer.size() - 5).toULongLong(&ok);
    // True as soon as the pattern occurs, even if the number does not convert, in which case 0 is
    // stored; processId may be null.
    if (processId)
        *processId = ok ? pid : 0;
    return true;
}

Walk walk(const QString &text)
{
    Walk result;
    int position = 0;
    while (true) {
        const int end = text.indexOf(QLatin1Char(';'), position);
        if (end < 0)
            break;
        const QString item = text.mid(position, end - position);
        if (item.startsWith(QLatin1String("CMD:")))
            result.items.append({true, item.mid(4)});
        else
            result.items.append({false, item});
        position = end + 1;
    }
    // For "CMD:show;RES:12;CMD:" the items are {command, "show"} and {not a command, "RES:12"},
    // consumed is 16, and the trailing "CMD:" waits for more text.
    result.consumed = position;
    return result;
}

} // namespace InstanceProtocol
