// BPoint: a position in a view's or the screen's coordinates.
#pragma once

// Holds a pair of float coordinates and does arithmetic on them by component, either into a new
// point or in place.
class BPoint {
public:
	float x = 0;
	float y = 0;

	constexpr BPoint() = default;
	constexpr BPoint(float x_, float y_) : x(x_), y(y_) {}

	void Set(float x_, float y_)
	{
		x = x_;
		y = y_;
	}
	BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
	BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
	BPoint& operator+=(const BPoint& o)
	{
		x += o.x;
		y += o.y;
		return *this;
	}
	BPoint& operator-=(const BPoint& o)
	{
		x -= o.x;
		y -= o.y;
		return *this;
	}
	// Exact float comparison with no tolerance, so points that differ only by rounding are
	// unequal.
	bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
	bool operator!=(const BPoint& o) const { return !(*this == o); }
};

constexpr BPoint B_ORIGIN(0, 0);
