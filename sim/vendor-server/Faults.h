#pragma once

#include <QJsonObject>

// Ways the server can misbehave, for tests and demos. Unset values mean "behave".
struct Faults {
    int status = 0;          // answer with this HTTP status instead
    qint64 cutAfter = -1;    // send only this many body bytes, then drop the connection
    int stallMs = -1;        // wait this long before answering; 0 = never answer
    bool badJson = false;    // answer API calls with a body that is not JSON
    bool ignoreRange = false; // answer ranged file requests with the whole file (200)

    bool any() const { return status || cutAfter >= 0 || stallMs >= 0 || badJson || ignoreRange; }
    // Values set in `other` win.
    Faults mergedWith(const Faults &other) const;
    static Faults fromJson(const QJsonObject &object);
};
