// Shape drawers: rectangles, ellipses and rounded rectangles drawn with an
// object's drawing style. Line styles 1 and 2 draw the raised and sunken
// three-dimensional frames, 7 the double frame; every other style (and a
// shape too small for its frame) is the plain shape with the DC's current
// pen and brush. Coordinates are the DC's logical (device) units; the pixel
// unit is AppState word 377.
#pragma once

#include <memory>

#include "kestrane/viewsvc/drawstyle.h"
#include "platform/base/types.h"

class Shape {
  public:
    explicit Shape(const RECT &rect) : rect_(rect) {}
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    void Assign(const Shape &other) {
        if (&other != this)
            rect_ = other.rect_;
    }
    BOOL DrawStyled(HDC dc, const ObjectDrawStyle &style);
    virtual BOOL DrawPrimitive(HDC dc) = 0;
    RECT &Rect() { return rect_; }

  protected:
    RECT rect_;
};

class RectShape : public Shape {
  public:
    using Shape::Shape;
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<RectShape>(rect_); }
    BOOL DrawPrimitive(HDC dc) override;
};

class EllipseShape : public Shape {
  public:
    using Shape::Shape;
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<EllipseShape>(rect_); }
    BOOL DrawPrimitive(HDC dc) override;
};

// Corners a quarter of the smaller side across.
class RoundRectShape : public Shape {
  public:
    using Shape::Shape;
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<RoundRectShape>(rect_); }
    BOOL DrawPrimitive(HDC dc) override;
};

BOOL DrawRectWithStyle(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style);
BOOL DrawEllipseWithStyle(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style);
BOOL DrawRoundRectWithStyle(HDC dc, int left, int top, int right, int bottom, const ObjectDrawStyle &style);
// The corner diameter of a rounded rectangle of that size.
int RoundRectCorner(const RECT &rect);
