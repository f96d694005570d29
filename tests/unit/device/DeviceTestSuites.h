#pragma once

// Each suite runs its QtTest class; main() runs them all.
int runDeviceTextTests(int argc, char **argv);
int runDeviceStateTests(int argc, char **argv);
int runDeviceCommandTests(int argc, char **argv);
