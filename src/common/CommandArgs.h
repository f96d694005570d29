#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <initializer_list>

#include "common/QueryCallback.h"

// A page command: the request's members as a variant map, and the query's answer handle.
using CommandArgs = QVariantMap;
using CommandFn = std::function<void(const CommandArgs &args, const CallbackPtr &callback)>;

namespace Args {

inline bool has(const CommandArgs &args, const char *key) { return args.contains(QLatin1String(key)); }

// Whether every required argument is there; a command missing one answers nothing.
bool hasAll(const CommandArgs &args, std::initializer_list<const char *> keys);

// The text form of whatever JSON value stands there: a number gives its decimal text, true "true".
QString text(const CommandArgs &args, const char *key);

// An integer for a JSON number, 0 for anything else (a numeric text included).
int integer(const CommandArgs &args, const char *key);

} // namespace Args
