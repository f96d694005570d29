#pragma once

class SimulatedRizer;

// One function per group of update tests; each returns its failure count.
int runFirmwareTests(int argc, char **argv, SimulatedRizer &rizer);
int runHtmlInstallTests(int argc, char **argv);
int runClientUpdateTests(int argc, char **argv);
int runUpdateCheckTests(int argc, char **argv, SimulatedRizer &rizer);
int runUpdateDialogTests(int argc, char **argv, SimulatedRizer &rizer);
int runProductLookupTests(int argc, char **argv, SimulatedRizer &rizer);
