/*
 * Both functions forward the answer to the page's callback, and a null handle makes them do
 * nothing.
 */
#include "common/QueryCallback.h"

void replySuccess(const CallbackPtr &callback, const QString &text)
{
    if (callback)
        callback->Success(text);
}

void replyFailure(const CallbackPtr &callback, int code, const QString &text)
{
    if (callback)
        callback->Failure(code, text);
}
