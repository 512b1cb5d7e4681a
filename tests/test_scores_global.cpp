// The test program's process-wide best-times table. It keeps no file: tests that look at the
// file build their own tables, and a test process never touches the user's settings.
#include <HighScores.h>

HighScores gHighScores{HighScores::NoFile{}};
