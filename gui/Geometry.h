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
    constexpr bool pointInside(const CPoint& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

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

// The scale of a frame, in percent: 100, 150 or 200 physical pixels for 100 frame pixels. Views
// keep frame coordinates at every scale; drawing and the mouse map them.
constexpr int kScaleOne = 100;

// Frame coordinate v in physical pixels, rounded half up (so that edges shared by two
// rectangles stay shared).
constexpr int scaledCoordinate(int v, int percent) {
    const long long twice = static_cast<long long>(v) * percent * 2 + 100;
    return static_cast<int>(twice >= 0 ? twice / 200 : -((-twice + 199) / 200));
}
constexpr CRect scaledRect(const CRect& r, int percent) {
    return CRect(scaledCoordinate(r.left, percent), scaledCoordinate(r.top, percent),
                 scaledCoordinate(r.right, percent), scaledCoordinate(r.bottom, percent));
}
// The frame coordinate of the pixel at physical position p (the mouse's mapping).
constexpr int unscaledCoordinate(int p, int percent) {
    const long long n = static_cast<long long>(p) * 100;
    return static_cast<int>(n >= 0 ? n / percent : -((-n + percent - 1) / percent));
}
// Physical pixels of a length drawn at a scale, rounded up: what a bitmap needs to cover it.
constexpr int scaledLength(int length, int percent) {
    return (length * percent + 99) / 100;
}
