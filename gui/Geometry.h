// Points, rectangles and colours of the GUI kit. Coordinates are whole pixels in the frame's
// coordinate system: (0, 0) is the top left corner of the editor window, y grows downwards.
#pragma once

#include <algorithm>

struct CPoint {
    int x = 0;
    int y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int x, int y) : x(x), y(y) {}
    constexpr bool operator==(const CPoint&) const = default;
};

// Half-open: a rectangle holds the pixels left <= x < right, top <= y < bottom.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int left, int top, int right, int bottom) : left(left), top(top), right(right), bottom(bottom) {}
    constexpr bool operator==(const CRect&) const = default;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    constexpr CRect& offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    constexpr CRect& moveTo(int x, int y) { return offset(x - left, y - top); }
    constexpr bool pointInside(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    // The common part of both; empty (all zero) when they do not overlap.
    constexpr CRect intersection(const CRect& other) const {
        CRect r(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom));
        return r.isEmpty() ? CRect() : r;
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    constexpr CRect unite(const CRect& other) const {
        if (other.isEmpty()) {
            return *this;
        }
        if (isEmpty()) {
            return other;
        }
        return CRect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                     std::max(bottom, other.bottom));
    }
};

// 8 bits per channel; alpha 255 is opaque.
struct CColor {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 255;

    constexpr CColor() = default;
    constexpr CColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255)
        : red(red), green(green), blue(blue), alpha(alpha) {}
    constexpr bool operator==(const CColor&) const = default;
};

inline constexpr CColor kBlackCColor(0, 0, 0);
inline constexpr CColor kWhiteCColor(255, 255, 255);
