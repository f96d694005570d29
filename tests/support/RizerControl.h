#pragma once

#include <QString>

// Sends one command line to the simulated device library's control socket and returns its answer
// line ("ok ...", "error ..."), or "no simulator" when nothing listens there.
QString rizerControl(const QString &socketPath, const QString &line);
