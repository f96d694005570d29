/*
 * Turns the recorded answers into the one-line summary that table rows compare, and creates
 * recorders held by shared pointer.
 */
#include "RecordingCallback.h"

QString RecordingCallback::summary() const
{
    if (answers.isEmpty())
        return QStringLiteral("none");
    const Answer &a = answers.first();
    QString s = a.success ? QStringLiteral("ok:") + a.text
                          : QStringLiteral("fail:%1:%2").arg(a.code).arg(a.text);
    // Only the first answer is spelled out; the rest are counted, so two answers "A" and "B" give
    // "ok:A (+1 more answers)".
    if (answers.size() > 1)
        s += QStringLiteral(" (+%1 more answers)").arg(answers.size() - 1);
    return s;
}

std::shared_ptr<RecordingCallback> makeRecorder()
{
    return std::make_shared<RecordingCallback>();
}
