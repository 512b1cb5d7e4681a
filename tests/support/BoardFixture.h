// BoardFixture: a headless window holding one board view, on the virtual clock.
#pragma once

#include "BoardProbe.h"

#include <Application.h>
#include <HSWindow.h>
#include <Headless.h>
#include <HighScores.h>
#include <MineView.h>
#include <PictureButton.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class BoardFixture : public ::testing::Test {
public:
	// The middle of a cell, in window (and view) coordinates.
	static BPoint CellPoint(int32 x, int32 y) { return BPoint(12 + 16 * x + 8, 55 + 16 * y + 8); }

protected:
	void SetUp() override
	{
		platform::test::use_virtual_clock();
		gHighScores.Clear();
	}

	void TearDown() override
	{
		if (HSWindow* scores = gHSWindow.load())
			platform::test::close_box(scores);
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
		platform::test::settle();
	}

	// A window sized to a W x H board with the board view filling it, shown; no game yet.
	void Open(int32 width, int32 height, BWindow* window = nullptr)
	{
		BRect bounds(0, 0, 16 * width + 23, 16 * height + 66);
		fWindow = window != nullptr
					  ? window
					  : new BWindow(bounds.OffsetByCopy(0, 0), "Board", B_TITLED_WINDOW, 0);
		fView = new MineView(bounds, "Main View");
		fWindow->AddChild(fView);
		fWindow->Show();
		platform::test::settle();
	}

	void Start(int32 level, int32 width, int32 height, int32 mines)
	{
		Open(width, height);
		ASSERT_TRUE(fWindow->Lock());
		fView->NewGame(level, width, height, mines);
		fWindow->Unlock();
		platform::test::settle();
	}

	// A window for the rows' board with the rows as its game (BoardProbe's notation).
	void StartWith(int32 level, const std::vector<std::string>& rows)
	{
		Open(int32(rows[0].size()), int32(rows.size()));
		Probe().Setup(level, rows);
		platform::test::settle();
	}

	BoardProbe Probe() const { return BoardProbe(fView); }

	// The picture the face button shows at rest.
	BPicture* Face() const { return Probe().FaceButton()->EnabledOff(); }

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	BWindow* fWindow = nullptr;
	MineView* fView = nullptr;
};
