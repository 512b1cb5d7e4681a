// Expected pictures of the board view, from the grids and tables in tests/data.
#include "BoardPixels.h"

#include <GraphicsDefs.h>
#include <Headless.h>
#include <View.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace fwtest {
namespace {

// A file that cannot be opened records a non-fatal failure and gives no lines, so the caller goes
// on with an empty table.
std::vector<std::string>
ReadLines(const std::string& file)
{
	std::string path = std::string(FW_TEST_DATA_DIR) + "/" + file;
	std::ifstream in(path);
	if (!in)
		ADD_FAILURE() << "cannot read " << path;
	std::vector<std::string> lines;
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

std::vector<std::string>
Words(const std::string& line)
{
	std::istringstream in(line);
	std::vector<std::string> words;
	for (std::string word; in >> word;)
		words.push_back(word);
	return words;
}

// Blocks of `size` rows of `size` characters, side by side under a header line that numbers
// them ("0 covered   1 flag", "face 0   face 1").
std::vector<IndexGrid>
ParseGrids(const std::string& file, int size, const std::regex& number,
		   const std::map<char, int>& legend)
{
	// Keyed by the number in the header, so the file may hold its images in several bands and in
	// any order.
	std::map<int, IndexGrid> grids;
	std::vector<int> order;
	std::vector<std::vector<std::string>> rows;
	for (const std::string& line : ReadLines(file)) {
		std::vector<std::string> words = Words(line);
		if (words.empty())
			continue;
		// A grid row has only words of exactly `size` characters without a digit. Any other line
		// that is not blank counts as a header.
		bool gridRow = true;
		for (const std::string& w : words)
			gridRow = gridRow && int(w.size()) == size && w.find_first_of("0123456789") == w.npos;
		if (!gridRow) {
			// A header replaces the whole order: "0 covered   1 flag" gives {0, 1}, so the first
			// word of each row below belongs to image 0 and the second to image 1.
			order.clear();
			for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it)
				order.push_back(std::stoi((*it)[1]));
			continue;
		}
		rows.push_back(words);
		if (int(rows.size()) < size)
			continue;
		for (size_t k = 0; k < order.size(); k++) {
			IndexGrid grid(size_t(size), std::vector<int>(size_t(size), 0));
			for (int r = 0; r < size; r++) {
				for (int c = 0; c < size; c++) {
					// Throws when a row has fewer blocks than its header has numbers. Blocks
					// beyond the header's numbers are ignored.
					auto found = legend.find(rows[r].at(k)[c]);
					if (found == legend.end())
						ADD_FAILURE() << file << ": unknown character " << rows[r][k][c];
					grid[r][c] = found == legend.end() ? -1 : found->second;
				}
			}
			grids[order[k]] = grid;
		}
		rows.clear();
	}
	std::vector<IndexGrid> list;
	// The map runs in ascending order, so a gap shows as soon as a number differs from the list's
	// length: with images 0, 1 and 3, image 2 is reported and image 3 lands at position 2.
	for (auto& [index, grid] : grids) {
		if (index != int(list.size()))
			ADD_FAILURE() << file << ": image " << list.size() << " is missing";
		list.push_back(grid);
	}
	return list;
}

// Cells of a "| a | b |" line, trimmed. What stands before the first bar is dropped and a bar that
// ends the line adds no empty cell, so that line gives 2 cells; the table readers tell their
// tables apart by this count.
std::vector<std::string>
TableRow(const std::string& line)
{
	std::vector<std::string> cells;
	std::istringstream in(line);
	std::string cell;
	std::getline(in, cell, '|');
	while (std::getline(in, cell, '|')) {
		size_t a = cell.find_first_not_of(' ');
		size_t b = cell.find_last_not_of(' ');
		cells.push_back(a == cell.npos ? "" : cell.substr(a, b - a + 1));
	}
	return cells;
}

uint32_t
PaletteColor(int index)
{
	return Rgb(system_colors()->color_list[index]);
}

Image
IndexImage(const IndexGrid& grid)
{
	int size = int(grid.size());
	Image image(size, size);
	for (int y = 0; y < size; y++) {
		for (int x = 0; x < size; x++)
			image.Set(x, y, PaletteColor(grid[y][x]));
	}
	return image;
}

} // namespace

const std::vector<IndexGrid>&
CellGrids()
{
	// Parsed on the first call and kept for the process. An image number must start the line or
	// follow at least two blanks, so a number after a single space in a caption is not taken for
	// one.
	static const std::vector<IndexGrid> grids =
		ParseGrids("cell_images.txt", 16, std::regex(R"((?:^|\s{2,})(\d+) )"),
				   {{'K', 0},
					{'g', 16},
					{'d', 18},
					{'.', 25},
					{'o', 63},
					{'b', 32},
					{'G', 56},
					{'R', 42},
					{'n', 37},
					{'m', 47},
					{'t', 126}});
	return grids;
}

const std::vector<IndexGrid>&
FaceGrids()
{
	static const std::vector<IndexGrid> grids = ParseGrids(
		"face_images.txt", 17, std::regex(R"(face (\d))"), {{'K', 0}, {'.', 25}, {'f', 250}});
	return grids;
}

const std::vector<std::vector<Segment>>&
SegmentLines()
{
	static const std::vector<std::vector<Segment>> lines = [] {
		std::vector<std::vector<Segment>> table;
		std::regex line(R"(\((\d+), (\d+)\) to \((\d+), (\d+)\))");
		for (const std::string& text : ReadLines("digits.txt")) {
			std::vector<std::string> cells = TableRow(text);
			// Five cells and the next expected number mark a segment row. This passes over
			// headings, rules and the eight-cell digit rows of the same file, and requires the
			// rows in ascending order from 0.
			if (cells.size() != 5 || cells[0] != std::to_string(table.size()))
				continue;
			std::vector<Segment> segment;
			// Cells 2 to 4 hold up to three lines and one that is not a coordinate pair is left
			// out. CounterText samples the second line kept, so each segment needs at least two.
			for (int i = 2; i < 5; i++) {
				std::smatch m;
				if (std::regex_match(cells[i], m, line))
					segment.push_back(
						{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
			}
			table.push_back(segment);
		}
		return table;
	}();
	return lines;
}

const std::vector<std::vector<int>>&
DigitLevels()
{
	static const std::vector<std::vector<int>> levels = [] {
		std::vector<std::vector<int>> table;
		for (const std::string& text : ReadLines("digits.txt")) {
			std::vector<std::string> cells = TableRow(text);
			// A digit row has eight cells: the digit, then the red level of each of its seven
			// segments.
			if (cells.size() != 8 || cells[0] != std::to_string(table.size()))
				continue;
			std::vector<int> digit;
			for (int i = 1; i < 8; i++)
				digit.push_back(std::stoi(cells[i]));
			table.push_back(digit);
		}
		return table;
	}();
	return levels;
}

void
Bevel(Image& image, int left, int top, int right, int bottom, int a, int b, int c, int n)
{
	// The a edges stop one pixel short of the b corners, while the c edges include the
	// bottom-right corner. Coordinates are inclusive, and each ring lies one pixel inside the
	// last.
	for (int i = 0; i < n; i++) {
		int l = left + i, t = top + i, r = right - i, bt = bottom - i;
		image.Fill(l, t, r - 1, t, Gray(a));
		image.Fill(l, t, l, bt - 1, Gray(a));
		image.Set(r, t, Gray(b));
		image.Set(l, bt, Gray(b));
		image.Fill(r, t + 1, r, bt, Gray(c));
		image.Fill(l + 1, bt, r, bt, Gray(c));
	}
}

Image
CellImage(char look)
{
	// A character's position here is its image number in cell_images.txt: '#' is 0, 'W' is 4, '0'
	// is 5 and '8' is 13.
	static const std::string kOrder = "#F*XW012345678";
	size_t index = kOrder.find(look);
	if (index == kOrder.npos) {
		ADD_FAILURE() << "no cell image for '" << look << "'";
		return Image(16, 16, kAnyPixel);
	}
	return IndexImage(CellGrids().at(index));
}

Image
FacePicture(int face, bool raised)
{
	Image image(25, 25);
	Bevel(image, 0, 0, 24, 24, 150, 200, 150, 1);
	if (raised)
		Bevel(image, 1, 1, 23, 23, 255, 200, 150, 2);
	else
		Bevel(image, 1, 1, 23, 23, 150, 200, 255, 2);
	// The rings take up pixels 0 to 3 on each side, which leaves 4 to 20 for the 17-pixel face.
	Bevel(image, 3, 3, 21, 21, 200, 200, 200, 1);
	image.Paste(IndexImage(FaceGrids().at(size_t(face))), 4, 4);
	return image;
}

Image
CounterImage(const std::string& text)
{
	Image image(41, 25, 0);
	Bevel(image, 0, 0, 40, 24, 150, 200, 255, 1);
	for (int d = 0; d < 3; d++) {
		// `text` needs three decimal digits; a sign or blank gives an index outside the table and
		// at() throws.
		int digit = text.at(size_t(d)) - '0';
		int ox = 2 + 13 * d, oy = 2;
		for (size_t s = 0; s < 7; s++) {
			// Unlit segments are drawn too, in their own level from the table.
			int red = DigitLevels().at(size_t(digit)).at(s);
			for (const Segment& line : SegmentLines().at(s))
				image.Line(ox + line.x0, oy + line.y0, ox + line.x1, oy + line.y1, Rgb(red, 0, 0));
		}
	}
	return image;
}

int
FaceLeft(int right)
{
	// Centres the 25-pixel picture, rounding down: for a right edge of 151, 63.5 becomes 63 and
	// the face covers 63 to 87.
	return int(std::floor(right / 2.0 - 12));
}

Image
BoardImage(int width, int height, const std::vector<std::string>& look,
		   const std::string& mineCount, const std::string& time, int face)
{
	// These are the last pixels, not sizes, hence the + 1 below. For 8 x 8 cells they are 151 and
	// 194, and the cells cover 12 to 139 across and 55 to 182 down, just inside the three-ring
	// bevel that starts at 9 and 52.
	int right = 16 * width + 23;
	int bottom = 16 * height + 66;
	Image image(right + 1, bottom + 1);
	Bevel(image, 0, 0, right, bottom, 255, 200, 150, 3);
	image.Fill(3, 3, right - 3, bottom - 3, Gray(200));
	Bevel(image, 9, 9, right - 9, 45, 150, 200, 255, 2);
	Bevel(image, 9, 52, right - 9, bottom - 9, 150, 200, 255, 3);

	if (look.empty())
		image.Fill(12, 55, right - 12, bottom - 12, kAnyPixel);
	for (int y = 0; y < int(look.size()); y++) {
		for (int x = 0; x < int(look[y].size()); x++)
			image.Paste(CellImage(look[y][x]), 12 + 16 * x, 55 + 16 * y);
	}

	image.Paste(CounterImage(mineCount), 16, 15);
	image.Paste(CounterImage(time), right - 58, 15);
	if (face >= 0)
		image.Paste(FacePicture(face, true), FaceLeft(right), 15);
	else
		image.Fill(FaceLeft(right), 15, FaceLeft(right) + 24, 39, kAnyPixel);
	return image;
}

std::string
CounterText(BWindow* window, BView* counter)
{
	BPoint origin = counter->ConvertToWindow(BPoint(0, 0));
	std::string text;
	for (int d = 0; d < 3; d++) {
		// The digit offsets must stay equal to those in CounterImage.
		int ox = int(origin.x) + 2 + 13 * d, oy = int(origin.y) + 2;
		std::vector<int> levels;
		for (const std::vector<Segment>& segment : SegmentLines()) {
			const Segment& middle = segment.at(1);
			rgb_color c = platform::test::pixel(window, ox + (middle.x0 + middle.x1) / 2,
												oy + (middle.y0 + middle.y1) / 2);
			// A pixel with green or blue in it is no segment colour; -1 keeps it from matching a
			// level.
			levels.push_back(c.green == 0 && c.blue == 0 ? c.red : -1);
		}
		char digit = '?';
		for (size_t i = 0; i < DigitLevels().size(); i++) {
			// All seven levels must match exactly, so a wrong shade reads '?' just as a wrong
			// shape does.
			if (DigitLevels()[i] == levels)
				digit = char('0' + i);
		}
		text += digit;
	}
	return text;
}

} // namespace fwtest
