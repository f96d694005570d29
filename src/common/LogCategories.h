#pragma once

#include <QLoggingCategory>

// Debug traces, one category per area. They are off unless asked for, for example
// QT_LOGGING_RULES="velmora.*.debug=true" or "velmora.device.debug=true". What users and
// support need goes to app.log through Log (common/Log.h), never through these.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
Q_DECLARE_LOGGING_CATEGORY(lcProfiles)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
