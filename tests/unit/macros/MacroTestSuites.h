#pragma once

#include "TestSuites.h"

// Each suite runs its QtTest class; main() runs them all.
int runKeyTableTests(int argc, char **argv);
int runReportTests(int argc, char **argv);
int runKeyMapTests(int argc, char **argv);
int runCaptureTests(int argc, char **argv);
int runRunnerTests(int argc, char **argv);
int runRecorderTests(int argc, char **argv);
int runHotkeyTests(int argc, char **argv);
int runMacroCommandTests(int argc, char **argv);
