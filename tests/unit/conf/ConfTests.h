#pragma once

// The test classes of this executable, each run by main().
int runConfStoreTests(int argc, char **argv);
int runConfCommandsTests(int argc, char **argv);
int runClientIdentityTests(int argc, char **argv);
