/*
 * Entry points of the profile test classes; each one runs its class's tests with the program's
 * arguments.
 */
#pragma once

int runProfileCommandsTests(int argc, char **argv);
int runProfileCacheTests(int argc, char **argv);
int runProfileExportTests(int argc, char **argv);
int runProfileDifferentialTests(int argc, char **argv);
int runPagePathsTests(int argc, char **argv);
int runProfileRunawayTests(int argc, char **argv);
