// The program's few command-line options: help, version and the display scale.
#include "CommandLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* kUsage = "usage: fieldwarden [--scale N] [--help] [--version]";

const char* kHelp = "Fieldwarden, a mine-clearing puzzle: uncover every cell that hides no mine.\n"
					"\n"
					"  --scale N   show every window at N times its size, N from 1 to 3\n"
					"              (default: FIELDWARDEN_SCALE, else the desktop's scale, else\n"
					"              from the display's DPI)\n"
					"  --help      print this help and exit\n"
					"  --version   print the version and exit\n";

bool
UsageError(const char* problem, const char* argument, int* exitStatus)
{
	// Control characters in the argument would break the message's single line.
	fprintf(stderr, "fieldwarden: %s \"", problem);
	for (const char* c = argument; *c != '\0'; c++)
		fputc(uint8_t(*c) < 0x20 || *c == 0x7f ? '?' : *c, stderr);
	fprintf(stderr, "\"; %s\n", kUsage);
	*exitStatus = 2;
	return true;
}

// The whole text must be one digit from 1 to 3: "2x", "02" and " 2" are no scales.
bool
IsScale(const char* text)
{
	return text[0] >= '1' && text[0] <= '3' && text[1] == '\0';
}

// What help and version print must reach standard output whole: a full disk or a closed
// output is an error for the script that asked, never a silent success.
bool
Printed(int* exitStatus)
{
	if (fflush(stdout) == 0 && !ferror(stdout))
		return true;
	fprintf(stderr, "fieldwarden: can't write to standard output: %s\n", strerror(errno));
	*exitStatus = 1;
	return true;
}

} // namespace

bool
HandleCommandLine(int argc, char** argv, int* exitStatus)
{
	*exitStatus = 0;
	for (int i = 1; i < argc; i++) {
		const char* arg = argv[i];
		if (strcmp(arg, "--help") == 0) {
			printf("%s\n%s", kUsage, kHelp);
			return Printed(exitStatus);
		}
		if (strcmp(arg, "--version") == 0) {
			printf("fieldwarden %s\n", FIELDWARDEN_VERSION);
			return Printed(exitStatus);
		}
		const char* scale = nullptr;
		if (strcmp(arg, "--scale") == 0) {
			if (i + 1 >= argc)
				return UsageError("missing scale after", arg, exitStatus);
			scale = argv[++i];
		} else if (strncmp(arg, "--scale=", 8) == 0) {
			scale = arg + 8;
		} else {
			return UsageError("unknown option", arg, exitStatus);
		}
		if (!IsScale(scale))
			return UsageError("not a scale (1 to 3):", scale, exitStatus);
		setenv("FIELDWARDEN_SCALE", scale, 1);
	}
	return false;
}
