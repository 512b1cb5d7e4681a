/* For the end-to-end tests: reads a binary PPM screenshot (P6, 8 bits) on stdin and prints
 * the look of a board's cells, one line a row: '#' covered, 'F' flagged, 'o' uncovered,
 * '?' anything else. A cell is judged by its top-left pixel (white when covered, the gray
 * 144 grid line when uncovered) and its pixel (7, 4) (red on a flag).
 * Usage: cell_looks COLUMNS ROWS LEFT TOP < shot.ppm, with (LEFT, TOP) the board view's
 * origin in the screenshot; cells outside the screenshot read '?'. */
#include <stdio.h>
#include <stdlib.h>

static unsigned char* gPixels;
static int gWidth, gHeight;

static unsigned long
rgb(int x, int y)
{
	if (x < 0 || y < 0 || x >= gWidth || y >= gHeight)
		return 0xffffffffUL;
	const unsigned char* p = gPixels + 3 * ((size_t)y * gWidth + x);
	return (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
}

int
main(int argc, char** argv)
{
	int maxval;
	if (argc != 5) {
		fprintf(stderr, "usage: cell_looks COLUMNS ROWS LEFT TOP < shot.ppm\n");
		return 2;
	}
	if (scanf("P6 %d %d %d", &gWidth, &gHeight, &maxval) != 3 || maxval != 255 ||
		getchar() == EOF) {
		fprintf(stderr, "cell_looks: not an 8-bit binary PPM\n");
		return 1;
	}
	size_t size = (size_t)gWidth * gHeight * 3;
	gPixels = malloc(size);
	if (gPixels == NULL || fread(gPixels, 1, size, stdin) != size) {
		fprintf(stderr, "cell_looks: short image\n");
		return 1;
	}
	int columns = atoi(argv[1]), rows = atoi(argv[2]);
	int left = atoi(argv[3]) + 12, top = atoi(argv[4]) + 55;
	for (int cy = 0; cy < rows; cy++) {
		for (int cx = 0; cx < columns; cx++) {
			int x = left + 16 * cx, y = top + 16 * cy;
			unsigned long corner = rgb(x, y), flag = rgb(x + 7, y + 4);
			putchar(corner == 0x909090                       ? 'o'
					: corner == 0xffffff && flag == 0xff0000 ? 'F'
					: corner == 0xffffff                     ? '#'
															 : '?');
		}
		putchar('\n');
	}
	return 0;
}
