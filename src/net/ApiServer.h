#pragma once

#include <QString>

// The vendor API server every request goes to: scheme and host (and port), without a trailing "/".
// Starts as the build's default; the command line may replace it before the first request.
QString apiServer();
void setApiServer(const QString &url);
