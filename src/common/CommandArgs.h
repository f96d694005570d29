#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

#include "common/QueryCallback.h"

// A page command: the request's members as a variant map, and the query's answer handle.
using CommandArgs = QVariantMap;
using CommandFn = std::function<void(const CommandArgs &args, const CallbackPtr &callback)>;

namespace Args {

inline bool has(const CommandArgs &args, const char *key) { return args.contains(QLatin1String(key)); }

// The text form of whatever JSON value stands there: a number gives its decimal text, true "true".
QString text(const CommandArgs &args, const char *key);

// An integer for a JSON number, 0 for anything else (a numeric text included).
int integer(const CommandArgs &args, const char *key);

} // namespace Args
