#pragma once

#include "TestSuites.h"

// Each suite runs its QtTest class; main() runs them all.
int runUdevBackendTests(int argc, char **argv);
int runEvdevInterceptorTests(int argc, char **argv);
