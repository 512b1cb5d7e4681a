// Command codes, levels and cell states shared by the board, the window and the dialogs.
#pragma once

#include <SupportDefs.h>

// The `what` of the game's command messages.
enum : uint32 {
	MSG_LEVEL_BEGINNER = 1,
	MSG_LEVEL_INTERMEDIATE = 2,
	MSG_LEVEL_EXPERT = 3,
	MSG_NEW_GAME = 10,
	MSG_CUSTOM_DIALOG = 20,
	// Carries the int32 fields "Width", "Height" and "Mines".
	MSG_CUSTOM_APPLY = 21,
	MSG_SHOW_SCORES = 30,
	MSG_CLEAR_SCORES = 31,
};

// A level equals the command code that selects it; a custom board has no command of its own.
enum : int32 {
	LEVEL_BEGINNER = 1,
	LEVEL_INTERMEDIATE = 2,
	LEVEL_EXPERT = 3,
	LEVEL_CUSTOM = 4,
};

// The states of fCellState.
enum : int8 {
	CELL_COVERED = 0,
	CELL_FLAGGED = 1,
	CELL_WRONG_FLAG = 2,
	CELL_UNCOVERED = 3,
	CELL_EXPLODED = 4,
};

// An always-on check for invariants whose breach would corrupt the board or memory.
#ifndef VERIFY
#include <cstdio>
#include <cstdlib>
#define VERIFY(condition) ((condition) ? (void)0 : verify_failed(#condition, __FILE__, __LINE__))
[[noreturn]] inline void
verify_failed(const char* condition, const char* file, int line)
{
	fprintf(stderr, "%s:%d: VERIFY(%s) failed\n", file, line, condition);
	abort();
}
#endif
