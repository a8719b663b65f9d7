// Presentation-space (device context) and rectangle utilities of the
// component host: world/device conversion, save/restore and clipping, the
// framework rectangle with its orientation-aware tests, the placeholder
// drawn when a component cannot paint itself and invalidation of an
// instance's area. Presentation spaces are device contexts carried as
// 32-bit handle values (as the instance's fields hold them).
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_instance.h"

class AfidStream;

// The framework rectangle: left, top, right, bottom in world units. The
// instance fields use the other order (`AfidRect`: left, bottom, right,
// top); the conversions exchange the second and fourth words.
struct AfidFrameRect {
    int32_t left, top, right, bottom;
    bool operator==(const AfidFrameRect &) const = default;
};

AfidFrameRect AfidFrameFromRect(const AfidRect &rect);
AfidRect AfidRectFromFrame(const AfidFrameRect &frame);

// ---- Presentation spaces ----
// Saves the DC's state; error 3 when it cannot be saved.
int32_t AfidSavePs(uint32_t ps);
void AfidRestorePs(uint32_t ps, int32_t saved);
// Intersects the DC's clipping with the rectangle.
void AfidClipToRect(uint32_t ps, const AfidFrameRect &rect);
void AfidDeviceToWorld(uint32_t ps, int32_t *x, int32_t *y);
void AfidWorldToDevice(uint32_t ps, int32_t *x, int32_t *y);
AfidFrameRect AfidRectDeviceToWorld(uint32_t ps, const AfidFrameRect &rect);
AfidFrameRect AfidRectWorldToDevice(uint32_t ps, const AfidFrameRect &rect);
// The axis orientation: the device points (0, 0) and (100, 100) in world
// units. x is forward when world x grows with device x; y is downward when
// world y grows as device y grows (a null DC: both true).
bool AfidXForward(uint32_t ps);
bool AfidYDownward(uint32_t ps);

// ---- Rectangles ----
AfidFrameRect AfidNormalized(const AfidFrameRect &rect);
int32_t AfidWidth(const AfidFrameRect &rect);
int32_t AfidHeight(const AfidFrameRect &rect);
AfidFrameRect AfidOffset(const AfidFrameRect &rect, int32_t x, int32_t y);
// Each edge of `second` lying within `first`'s span (by the DC's
// orientation) replaces `first`'s edge.
AfidFrameRect AfidIntersect(uint32_t ps, const AfidFrameRect &first, const AfidFrameRect &second);
bool AfidXWithin(uint32_t ps, const AfidFrameRect &rect, int32_t x);
bool AfidYWithin(uint32_t ps, const AfidFrameRect &rect, int32_t y);
bool AfidPointWithin(uint32_t ps, const AfidFrameRect &rect, int32_t x, int32_t y);
bool AfidRectWithin(uint32_t ps, const AfidFrameRect &outer, const AfidFrameRect &inner);
// Four 16-bit values in the rectangle's own order, read back sign-extended.
AfidFrameRect AfidReadFrameRect(AfidStream *stream);
void AfidWriteFrameRect(AfidStream *stream, const AfidFrameRect &rect);

// ---- Drawing ----
void AfidLine(uint32_t ps, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The placeholder figure in the instance's drawing DC: a black frame with
// both diagonals on white mixes, then `text` (may be null) word-wrapped in
// `text_rect`. Draws nothing when the DC's state cannot be saved.
void AfidDrawPlaceholder(AfidInstance *instance, const AfidFrameRect &box, const char *text,
                         const AfidFrameRect &text_rect);
// Invalidates the rectangle (world units of the target DC) in the
// instance's window, children included; answers the invalidation's result.
int32_t AfidInvalidate(AfidInstance *instance, const AfidFrameRect &rect);
