// Tests of the constant images: every byte of the cell and face images against the character
// grids, and the board view's bitmaps against the images in their storage order.
#include "BoardFixture.h"
#include "BoardPixels.h"

#include <CellImages.h>
#include <FaceImages.h>

#include <Bitmap.h>

#include <cstring>

namespace {

TEST(Images, CellImagesMatchTheGrids)
{
	const std::vector<fwtest::IndexGrid>& grids = fwtest::CellGrids();
	ASSERT_EQ(grids.size(), 14u);
	for (int image = 0; image < 14; image++) {
		for (int y = 0; y < 16; y++) {
			for (int x = 0; x < 16; x++) {
				ASSERT_EQ(int(kCellImages[image][y * 16 + x]), grids[image][y][x])
					<< "cell image " << image << ", pixel (" << x << ", " << y << ")";
			}
		}
	}
}

TEST(Images, FaceImagesMatchTheGridsWithZeroPadding)
{
	const std::vector<fwtest::IndexGrid>& grids = fwtest::FaceGrids();
	ASSERT_EQ(grids.size(), 4u);
	for (int image = 0; image < 4; image++) {
		for (int y = 0; y < 17; y++) {
			for (int x = 0; x < 20; x++) {
				int expected = x < 17 ? grids[image][y][x] : 0;
				ASSERT_EQ(int(kFaceImages[image][y * 20 + x]), expected)
					<< "face image " << image << ", byte " << x << " of row " << y;
			}
		}
	}
}

// The named palette entries the images use are the colours the legend gives.
TEST(Images, PaletteEntriesOfTheLegend)
{
	struct Entry {
		int index;
		uint32_t color;
	};
	const Entry entries[] = {{0, fwtest::Rgb(0, 0, 0)},   {16, fwtest::Gray(128)},
							 {18, fwtest::Gray(144)},     {25, fwtest::Gray(200)},
							 {63, fwtest::Gray(255)},     {32, fwtest::Rgb(0, 0, 255)},
							 {42, fwtest::Rgb(255, 0, 0)}};
	for (const Entry& entry : entries) {
		EXPECT_EQ(fwtest::Rgb(system_colors()->color_list[entry.index]), entry.color)
			<< "palette entry " << entry.index;
	}
}

TEST_F(BoardFixture, CellBitmapsHoldTheImagesInStorageOrder)
{
	Open(8, 8);
	std::vector<const BBitmap*> bitmaps = Probe().CellBitmaps();
	ASSERT_EQ(bitmaps.size(), 14u);
	for (int image = 0; image < 14; image++) {
		const BBitmap* bitmap = bitmaps[image];
		ASSERT_NE(bitmap, nullptr);
		EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 15, 15));
		EXPECT_EQ(bitmap->ColorSpace(), B_CMAP8);
		ASSERT_EQ(bitmap->BitsLength(), 256);
		EXPECT_EQ(memcmp(bitmap->Bits(), kCellImages[image], 256), 0) << "bitmap " << image;
	}
}

} // namespace
