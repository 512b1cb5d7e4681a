/* Where a window's pixels are on a screen that something else placed them on (a Wayland
 * compositor puts windows where it likes): the first place, top to bottom and left to right,
 * where NEEDLE appears in SCREEN exactly, pixel for pixel.
 * Usage: fw_find_image SCREEN.ppm NEEDLE.ppm   (binary PPM, 8 bits a channel)
 * Prints "X Y" and exits 0; exits 1 when it is nowhere, 2 on a bad file. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
	int width, height;
	unsigned char* rgb;
} Image;

static int
read_ppm(const char* path, Image* image)
{
	FILE* file = fopen(path, "rb");
	int max = 0;
	if (file == NULL)
		return 0;
	if (fscanf(file, "P6 %d %d %d", &image->width, &image->height, &max) != 3 || max != 255 ||
		image->width <= 0 || image->height <= 0 || image->width > 65536 || image->height > 65536 ||
		fgetc(file) == EOF) {
		fclose(file);
		return 0;
	}
	size_t size = (size_t)image->width * (size_t)image->height * 3;
	image->rgb = malloc(size);
	int ok = image->rgb != NULL && fread(image->rgb, 1, size, file) == size;
	fclose(file);
	return ok;
}

int
main(int argc, char** argv)
{
	Image screen = {0, 0, NULL}, needle = {0, 0, NULL};
	if (argc != 3 || !read_ppm(argv[1], &screen) || !read_ppm(argv[2], &needle)) {
		fprintf(stderr, "usage: fw_find_image SCREEN.ppm NEEDLE.ppm (binary 8-bit PPM)\n");
		free(screen.rgb);
		free(needle.rgb);
		return 2;
	}
	size_t row = (size_t)needle.width * 3;
	int status = 1;
	for (int y = 0; y + needle.height <= screen.height && status != 0; y++) {
		for (int x = 0; x + needle.width <= screen.width; x++) {
			int found = 1;
			for (int line = 0; line < needle.height && found; line++) {
				const unsigned char* at = screen.rgb + ((size_t)(y + line) * screen.width + x) * 3;
				found = memcmp(at, needle.rgb + line * row, row) == 0;
			}
			if (found) {
				printf("%d %d\n", x, y);
				status = 0;
				break;
			}
		}
	}
	free(screen.rgb);
	free(needle.rgb);
	return status;
}
