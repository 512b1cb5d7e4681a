// The program's few command-line options: help, version and the display scale.
#pragma once

// Reads the options in argv. --help and --version print to standard output; an unknown option
// or a bad scale prints a one-line usage on standard error. Returns true when the program is to
// exit at once with *exitStatus (0 after help or version, 1 when their text could not be
// written, 2 after a usage error), false when it is to go on. --scale N (also --scale=N), N
// from 1 to 3, sets FIELDWARDEN_SCALE for the display and goes on. Nothing here reads or
// writes the settings file.
bool HandleCommandLine(int argc, char** argv, int* exitStatus);
