#pragma once

// The test classes of this executable, each run by main().
int runAutostartTests(int argc, char **argv);
int runShortcutKeysTests(int argc, char **argv);
int runSystemTrayTests(int argc, char **argv);
