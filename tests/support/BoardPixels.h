// What the board view should look like, built from the image grids and tables in tests/data
// and the layout of frame, panel, counters, face and cells, for comparison with real pixels.
#pragma once

#include "Pixels.h"

#include <string>
#include <vector>

class BView;
class BWindow;

namespace fwtest {

// The character grids of tests/data, as palette indices: 14 cell images of 16 x 16 and four
// face images of 17 x 17 (index [image][row][column]).
using IndexGrid = std::vector<std::vector<int>>;
const std::vector<IndexGrid>& CellGrids();
const std::vector<IndexGrid>& FaceGrids();

// The seven-segment tables of tests/data/digits.txt.
struct Segment {
	int x0, y0, x1, y1;
};
const std::vector<std::vector<Segment>>& SegmentLines(); // [segment][line]
const std::vector<std::vector<int>>& DigitLevels();      // [digit][segment]

// A bevel, ring by ring from the outside in: grays a on the top and left edges, b on the
// top-right and bottom-left corners, c on the right and bottom edges.
void Bevel(Image& image, int left, int top, int right, int bottom, int a, int b, int c, int n);

// One cell image, by look character ('#', 'F', '*', 'X', 'W', '0'-'8').
Image CellImage(char look);
// A face picture, 25 x 25: face 0 to 3, raised or sunken.
Image FacePicture(int face, bool raised);
// A 41 x 25 counter showing the three digits of `text` ("007").
Image CounterImage(const std::string& text);

// The whole board view of a W x H board: `look` rows in BoardProbe's look notation (empty
// for no board: the cell area is not compared), the two counters' texts, and the face
// (0 to 3, or -1 for a face area that is not compared).
Image BoardImage(int width, int height, const std::vector<std::string>& look,
				 const std::string& mineCount, const std::string& time, int face);
// Where the face button's picture lies in a view whose bounds' right edge is `right`.
int FaceLeft(int right);

// Reads a counter's three digits from the window's pixels: each segment's middle line, lit
// or unlit. A digit that matches no digit reads '?'.
std::string CounterText(BWindow* window, BView* counter);

} // namespace fwtest
