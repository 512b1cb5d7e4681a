/* For the end-to-end tests: lays out a board as the game does (srand(seed), then its
 * placement rule) and prints a plan that wins it, one step a line:
 *   mines ROW...   the layout, one line a row ('*' mine, '.' safe), first of all
 *   click X Y      a primary click on an empty cell, then
 *   expect ROW...  the cells it opened ('o') and those still covered ('#'), one line a row
 *   flag X Y       the mines around one number, then
 *   chord X Y      a chord on that number
 *   click X Y      every safe cell left
 * Boards over 64 x 64 print no rows but "mine X Y" for each of up to 100 mines.
 * Usage: game_plan WIDTH HEIGHT MINES SEED */
#include <stdio.h>
#include <stdlib.h>

static int W, H, M;
static signed char *field, *state; /* state: 0 covered, 1 flagged, 3 uncovered */

#define AT(a, x, y) a[(size_t)(y)*W + (x)]

static void
place(void)
{
	for (int i = 0; i < M; i++) {
		int free = W * H - i, r = rand() % free, x = 0, y = 0;
		while (r > 0) {
			if (AT(field, x, y) != -1)
				r--;
			if (++x == W) {
				x = 0;
				y++;
			}
		}
		while (AT(field, x, y) == -1)
			if (++x == W) {
				x = 0;
				y++;
			}
		AT(field, x, y) = -1;
		for (int nx = x - 1; nx <= x + 1; nx++)
			for (int ny = y - 1; ny <= y + 1; ny++)
				if (nx >= 0 && nx < W && ny >= 0 && ny < H && AT(field, nx, ny) != -1)
					AT(field, nx, ny)++;
	}
}

/* Iterative flood, so that a 999 x 999 board does not overflow the stack. */
static void
uncover(int x0, int y0)
{
	int *stack = malloc(sizeof(int) * 2 * (size_t)W * H * 9), n = 0;
	stack[n++] = x0;
	stack[n++] = y0;
	while (n > 0) {
		int y = stack[--n], x = stack[--n];
		if (AT(state, x, y) != 0 || AT(field, x, y) == -1)
			continue;
		AT(state, x, y) = 3;
		if (AT(field, x, y) != 0)
			continue;
		for (int nx = x - 1; nx <= x + 1; nx++)
			for (int ny = y - 1; ny <= y + 1; ny++)
				if (nx >= 0 && nx < W && ny >= 0 && ny < H && AT(state, nx, ny) == 0) {
					stack[n++] = nx;
					stack[n++] = ny;
				}
	}
	free(stack);
}

int
main(int argc, char** argv)
{
	if (argc != 5) {
		fprintf(stderr, "usage: game_plan W H MINES SEED\n");
		return 2;
	}
	W = atoi(argv[1]);
	H = atoi(argv[2]);
	M = atoi(argv[3]);
	srand((unsigned)strtoul(argv[4], NULL, 10));
	field = calloc((size_t)W * H, 1);
	state = calloc((size_t)W * H, 1);
	place();
	int rows = W * H <= 64 * 64;
	for (int y = 0; y < H && rows; y++) {
		printf("mines ");
		for (int x = 0; x < W; x++)
			putchar(AT(field, x, y) == -1 ? '*' : '.');
		putchar('\n');
	}
	for (int y = 0; y < H && !rows && M <= 100; y++)
		for (int x = 0; x < W; x++)
			if (AT(field, x, y) == -1)
				printf("mine %d %d\n", x, y);

	int zx = -1, zy = -1;
	for (int y = 0; y < H && zx < 0; y++)
		for (int x = 0; x < W && zx < 0; x++)
			if (AT(field, x, y) == 0) {
				zx = x;
				zy = y;
			}
	if (zx < 0) {
		fprintf(stderr, "game_plan: no empty cell\n");
		return 1;
	}
	printf("click %d %d\n", zx, zy);
	uncover(zx, zy);
	if (rows) {
		for (int y = 0; y < H; y++) {
			printf("expect ");
			for (int x = 0; x < W; x++)
				putchar(AT(state, x, y) == 3 ? 'o' : '#');
			putchar('\n');
		}
	}

	/* A number with a mine and a covered safe cell around it: flag, then chord. */
	int chorded = 0;
	for (int y = 0; y < H && !chorded; y++)
		for (int x = 0; x < W && !chorded; x++) {
			if (AT(state, x, y) != 3 || AT(field, x, y) <= 0)
				continue;
			int safe = 0;
			for (int nx = x - 1; nx <= x + 1; nx++)
				for (int ny = y - 1; ny <= y + 1; ny++)
					if (nx >= 0 && nx < W && ny >= 0 && ny < H && AT(state, nx, ny) == 0 &&
						AT(field, nx, ny) != -1)
						safe++;
			if (safe == 0)
				continue;
			for (int nx = x - 1; nx <= x + 1; nx++)
				for (int ny = y - 1; ny <= y + 1; ny++)
					if (nx >= 0 && nx < W && ny >= 0 && ny < H && AT(field, nx, ny) == -1) {
						printf("flag %d %d\n", nx, ny);
						AT(state, nx, ny) = 1;
					}
			printf("chord %d %d\n", x, y);
			for (int nx = x - 1; nx <= x + 1; nx++)
				for (int ny = y - 1; ny <= y + 1; ny++)
					if (nx >= 0 && nx < W && ny >= 0 && ny < H)
						uncover(nx, ny);
			chorded = 1;
		}
	for (int y = 0; y < H; y++)
		for (int x = 0; x < W; x++)
			if (AT(state, x, y) == 0 && AT(field, x, y) != -1) {
				printf("click %d %d\n", x, y);
				uncover(x, y);
			}
	return 0;
}
