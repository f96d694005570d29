#pragma once

#include <QString>

#include <functional>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

// Helpers of the tests against umockdev's testbed (tests/fixtures/platform).
namespace RecordedDevices {

// Whether the program runs under umockdev-wrapper, without which the testbed is not seen.
bool underWrapper();

// A fixture file of tests/fixtures/platform.
QByteArray fixture(const QString &name);

// Runs work as a user who is not root (root may open any device node) in a child process and
// returns its text: the child gives up root when it has it.
QString asUser(const std::function<QString()> &work);

} // namespace RecordedDevices
