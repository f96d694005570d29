/*
 * Answers every call with reply(id, "goforward"); a "bench:emit:N" request first emits N pageEvent
 * signals numbered 0 to N-1, so all events precede the reply.
 */
#include "ShimBridge.h"

void ShimBridge::call(int id, const QString &request)
{
    static const QLatin1String emitPrefix("bench:emit:");
    if (request.startsWith(emitPrefix)) {
        const int count = request.mid(emitPrefix.size()).toInt();
        for (int i = 0; i < count; ++i)
            emit pageEvent(QStringLiteral("onBrowserMsg"), {QString::number(i)});
    }
    emit reply(id, QStringLiteral("goforward"));
}
