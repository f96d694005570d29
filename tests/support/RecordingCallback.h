#pragma once

#include "common/QueryCallback.h"

#include <QList>
#include <QString>

#include <memory>

// A query callback for tests: records every answer it is given.
class RecordingCallback : public QueryCallback
{
public:
    struct Answer {
        bool success = false;
        int code = 0;
        QString text;
    };

    void Success(const QString &response) override { answers.append({true, 0, response}); }
    void Failure(int errorCode, const QString &message) override
    {
        answers.append({false, errorCode, message});
    }

    bool answered() const { return !answers.isEmpty(); }
    // "ok:TEXT", "fail:CODE:TEXT" or "none": one string that a table row can compare.
    QString summary() const;

    QList<Answer> answers;
};

std::shared_ptr<RecordingCallback> makeRecorder();
