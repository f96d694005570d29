#pragma once

#include <QString>

#include "common/QueryCallback.h"

// One page request and its answer handle, as the listening view receives it. The browser's
// runtime posted it across threads; QWebChannel already delivers on the Qt main thread, so here it
// is handed over directly. The name stays from the runtime's listener interface.
struct MessageEvent {
    QString request;
    CallbackPtr callback;
};
