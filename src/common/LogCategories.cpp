#include "common/LogCategories.h"

// QtInfoMsg: debug messages are filtered out until a logging rule enables them.
Q_LOGGING_CATEGORY(lcApp, "velmora.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBrowser, "velmora.browser", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindow, "velmora.window", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDevice, "velmora.device", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProfiles, "velmora.profiles", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "velmora.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "velmora.platform", QtInfoMsg)
