// Screen metrics, the conversions between twips, points and pixels, and the
// argument-list builder of event dispatch.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/som/som.h"

struct ZorvaScreenMetrics {
    HDC screen = nullptr;
    int32_t title_height = 0;
    int32_t border_height = 0;
    int32_t resolution_x = 96; // pixels per inch
    int32_t resolution_y = 96;
    int32_t twips_per_pixel_x = 15;
    int32_t twips_per_pixel_y = 15;
};

// Reads the metrics: at load (screen null: the desktop's drawing handle, and
// the twips per pixel computed) or again with a drawing handle (the twips
// per pixel keep their values from load).
KST_API void ReadScreenMetrics(HDC screen);
KST_API const ZorvaScreenMetrics *ZorvaMetrics(void);

// Conversions: the product is formed in 64 bits, then divided (truncating
// toward zero), and the result clamped to 32 bits.
KST_API int32_t twipsToPixelsX(int32_t v);
KST_API int32_t twipsToPixelsY(int32_t v);
KST_API int32_t pixelsToTwipsX(int32_t v);
KST_API int32_t pixelsToTwipsY(int32_t v);
KST_API int32_t pointsToTwips(int32_t v);
KST_API int32_t pointsToPixelsX(int32_t v);
KST_API int32_t pointsToPixelsY(int32_t v);
KST_API int32_t pixelsToPointsX(int32_t v);
KST_API int32_t pixelsToPointsY(int32_t v);

// Pair and rectangle forms: x (and x1, x2) with the horizontal resolution,
// y (and y1, y2) with the vertical one.
struct ZorvaPoint {
    int32_t x, y;
};
struct ZorvaRectangle {
    int32_t left, top, right, bottom;
};
KST_API ZorvaPoint twipsToPixels(ZorvaPoint p);
KST_API ZorvaPoint pixelsToTwips(ZorvaPoint p);
KST_API ZorvaPoint pointsToPixels(ZorvaPoint p);
KST_API ZorvaPoint pixelsToPoints(ZorvaPoint p);
// pixelsToTwips of (1, 1).
KST_API ZorvaPoint twipsPerPixel(void);
KST_API ZorvaRectangle twipsRectToPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
KST_API ZorvaRectangle pixelsRectToTwips(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
KST_API ZorvaRectangle pointsRectToPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
KST_API ZorvaRectangle pixelsRectToPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The packed argument list of a dynamic SOM call: a buffer from the
// adapter's memory, 32 bytes at first and growing by 32; each value takes
// its kind's size (somArgSize) padded to 4 bytes. Refuses values once closed,
// until reset.
class KST_EXPORT ArgumentList {
  public:
    ArgumentList();
    ~ArgumentList();
    ArgumentList(const ArgumentList &) = delete;
    ArgumentList &operator=(const ArgumentList &) = delete;

    void reset();
    // Marks the list closed and answers the packed arguments.
    const void *close();
    // 1, or 0 when closed (or out of memory).
    int32_t append(const void *value, TCKind kind);
    // The object as a 32-bit handle, then the environment's handle (when
    // given).
    void appendTargetAndEnvironment(const SOMObject *object, const Environment *ev);
    static uint32_t kindSize(TCKind kind) { return somArgSize(kind); }
    uint32_t used() const { return used_; }
    uint32_t capacity() const { return capacity_; }
    bool closed() const { return closed_; }

  private:
    uint8_t *buffer_ = nullptr;
    uint32_t used_ = 0;
    uint32_t capacity_ = 0;
    uint32_t growth_ = 0;
    uint8_t *write_ = nullptr;
    bool closed_ = false;
};

namespace zorva {

// Writes a method's result where dispatch wants it (result may be null).
template <typename T> void PutResult(void *result, T v) {
    if (result)
        std::memcpy(result, &v, sizeof v);
}

// The id of a method name (ids are interned: the same name, any case, gives
// the same id).
somId Id(const char *name);
// A call of a method without arguments on target through dispatch, with
// the environment; result may be null. False when nothing answered.
bool CallSom(SOMObject *target, Environment *ev, const char *method, void *result);

// A call of method on target through dispatch with one value (so that a
// subclass's override, and its errors, apply); result may be null.
template <typename T>
void CallSomWith(SOMObject *target, Environment *ev, const char *method, TCKind kind, T value, void *result = nullptr) {
    SomArgWriter w;
    w.AppendTargetAndEnvironment(target, ev);
    w.Append(kind, &value);
    somDispatch(target, Id(method), result, w.data(), w.size());
}

// A control's stream method (saveVersion, loadExtent, ...) called with the
// stream through dispatch, so a subclass's override applies; its status.
int32_t CallStreamMethod(SOMObject *self, Environment *ev, const char *method, SOMObject *stream);
// Turns the control's rendering off while its record loads and on again after
// (request: whether the window is asked to repaint); true when it was on.
bool EnableRender(SOMObject *self, Environment *ev, bool enable, bool request);
// The stock blocks every control writes before its own fields (version,
// extent, stock properties, component), each only while the previous one
// succeeded, starting from the status the parent's Save or Load gave.
int32_t SaveStockBlocks(SOMObject *self, Environment *ev, SOMObject *stream, int32_t status);
int32_t LoadStockBlocks(SOMObject *self, Environment *ev, SOMObject *stream, int32_t status);

// Rendering off while the record of a control shown in a dialog loads, and on
// again when the pause goes out of scope; a control not shown is left alone.
class LoadRenderPause {
  public:
    LoadRenderPause(SOMObject *self, Environment *ev);
    ~LoadRenderPause();
    LoadRenderPause(const LoadRenderPause &) = delete;
    LoadRenderPause &operator=(const LoadRenderPause &) = delete;

  private:
    SOMObject *self_;
    Environment *ev_;
    bool paused_ = false;
};

} // namespace zorva
