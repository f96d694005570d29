#pragma once

#include <QString>

#include "common/CommandArgs.h"

// What onJsMessage makes of one page request (window requests were served before it).
struct JsRequest {
    enum Kind {
        Dropped,   // not JSON, not an object, or no "funcname": no answer
        Command,   // a command name with its arguments
    };

    Kind kind = Dropped;
    QString funcname;
    CommandArgs args;

    static JsRequest parse(const QString &request);
};
