// Screen metrics, unit conversions and the argument-list builder.
#include <cstring>
#include <limits>

#include "ide/controls/units.h"
#include "outside/zvoco30/zvoco30.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "zvscto31/zvscto31.h"

namespace {

constexpr int64_t kTwipsPerInch = 1440;
constexpr int64_t kPointsPerInch = 72;
constexpr uint32_t kListStart = 32;
constexpr uint32_t kListGrowth = 32;

ZorvaScreenMetrics &Metrics() {
    static ZorvaScreenMetrics m;
    return m;
}

// (v * mul) / div formed in 64 bits, clamped to 32; a zero divisor gives 0.
int32_t Scale(int32_t v, int64_t mul, int64_t div) {
    if (div == 0)
        return 0;
    int64_t r = static_cast<int64_t>(v) * mul / div;
    if (r > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (r < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

} // namespace

KST_API void ReadScreenMetrics(HDC screen) {
    ZorvaScreenMetrics &m = Metrics();
    bool at_load = screen == nullptr;
    m.screen = at_load ? IDesktop::drawingHandle() : screen;
    m.title_height = GetSystemMetrics(SM_CYCAPTION);
    m.border_height = GetSystemMetrics(SM_CYSIZEFRAME);
    int32_t x = at_load ? IDesktop::deviceCapability(LOGPIXELSX) : GetDeviceCaps(screen, LOGPIXELSX);
    int32_t y = at_load ? IDesktop::deviceCapability(LOGPIXELSY) : GetDeviceCaps(screen, LOGPIXELSY);
    // A screen that reports no resolution keeps the standard one.
    m.resolution_x = x > 0 ? x : m.resolution_x;
    m.resolution_y = y > 0 ? y : m.resolution_y;
    if (at_load) {
        m.twips_per_pixel_x = static_cast<int32_t>(kTwipsPerInch / m.resolution_x);
        m.twips_per_pixel_y = static_cast<int32_t>(kTwipsPerInch / m.resolution_y);
    }
}

KST_API const ZorvaScreenMetrics *ZorvaMetrics(void) { return &Metrics(); }

KST_API int32_t twipsToPixelsX(int32_t v) { return Scale(v, Metrics().resolution_x, kTwipsPerInch); }
KST_API int32_t twipsToPixelsY(int32_t v) { return Scale(v, Metrics().resolution_y, kTwipsPerInch); }
KST_API int32_t pixelsToTwipsX(int32_t v) { return Scale(v, kTwipsPerInch, Metrics().resolution_x); }
KST_API int32_t pixelsToTwipsY(int32_t v) { return Scale(v, kTwipsPerInch, Metrics().resolution_y); }
KST_API int32_t pointsToTwips(int32_t v) { return Scale(v, kTwipsPerInch, kPointsPerInch); }
KST_API int32_t pointsToPixelsX(int32_t v) { return Scale(v, Metrics().resolution_x, kPointsPerInch); }
KST_API int32_t pointsToPixelsY(int32_t v) { return Scale(v, Metrics().resolution_y, kPointsPerInch); }
KST_API int32_t pixelsToPointsX(int32_t v) { return Scale(v, kPointsPerInch, Metrics().resolution_x); }
KST_API int32_t pixelsToPointsY(int32_t v) { return Scale(v, kPointsPerInch, Metrics().resolution_y); }

KST_API ZorvaPoint twipsToPixels(ZorvaPoint p) { return {twipsToPixelsX(p.x), twipsToPixelsY(p.y)}; }
KST_API ZorvaPoint pixelsToTwips(ZorvaPoint p) { return {pixelsToTwipsX(p.x), pixelsToTwipsY(p.y)}; }
KST_API ZorvaPoint pointsToPixels(ZorvaPoint p) { return {pointsToPixelsX(p.x), pointsToPixelsY(p.y)}; }
KST_API ZorvaPoint pixelsToPoints(ZorvaPoint p) { return {pixelsToPointsX(p.x), pixelsToPointsY(p.y)}; }
KST_API ZorvaPoint twipsPerPixel(void) { return pixelsToTwips({1, 1}); }

KST_API ZorvaRectangle twipsRectToPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {twipsToPixelsX(x1), twipsToPixelsY(y1), twipsToPixelsX(x2), twipsToPixelsY(y2)};
}
KST_API ZorvaRectangle pixelsRectToTwips(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {pixelsToTwipsX(x1), pixelsToTwipsY(y1), pixelsToTwipsX(x2), pixelsToTwipsY(y2)};
}
KST_API ZorvaRectangle pointsRectToPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {pointsToPixelsX(x1), pointsToPixelsY(y1), pointsToPixelsX(x2), pointsToPixelsY(y2)};
}
KST_API ZorvaRectangle pixelsRectToPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {pixelsToPointsX(x1), pixelsToPointsY(y1), pixelsToPointsX(x2), pixelsToPointsY(y2)};
}

// ---- ArgumentList ---------------------------------------------------------------------

ArgumentList::ArgumentList() : capacity_(kListStart), growth_(kListGrowth) {
    buffer_ = static_cast<uint8_t *>(ZSSOMMalloc(capacity_));
    if (!buffer_)
        capacity_ = 0;
    write_ = buffer_;
}

ArgumentList::~ArgumentList() { ZSSOMFree(buffer_); }

void ArgumentList::reset() {
    write_ = buffer_;
    used_ = 0;
    closed_ = false;
}

const void *ArgumentList::close() {
    closed_ = true;
    return buffer_;
}

int32_t ArgumentList::append(const void *value, TCKind kind) {
    uint32_t size = kindSize(kind);
    uint32_t pad = (4 - size % 4) % 4;
    if (closed_)
        return 0;
    while (capacity_ < used_ + size + pad) {
        auto *grown = static_cast<uint8_t *>(ZSSOMRealloc(buffer_, capacity_ + growth_));
        if (!grown)
            return 0;
        buffer_ = grown;
        capacity_ += growth_;
        write_ = buffer_ + used_;
    }
    std::memcpy(write_, value, size);
    write_ += size;
    used_ += size;
    std::memset(write_, 0, pad);
    write_ += pad;
    used_ += pad;
    return 1;
}

void ArgumentList::appendTargetAndEnvironment(const SOMObject *object, const Environment *ev) {
    uint32_t target = object ? object->somHandle() : 0;
    append(&target, tk_ulong);
    if (ev) {
        uint32_t e = ev->handle;
        append(&e, tk_ulong);
    }
}

namespace zorva {

somId Id(const char *name) { return somIdFromString(name); }

bool CallSom(SOMObject *target, Environment *ev, const char *method, void *result) {
    ArgumentList args;
    args.appendTargetAndEnvironment(target, ev);
    uint32_t length = args.used();
    return somDispatch(target, Id(method), result, args.close(), length);
}

int32_t CallStreamMethod(SOMObject *self, Environment *ev, const char *method, SOMObject *stream) {
    int32_t status = 0;
    CallSomWith(self, ev, method, tk_objref, stream ? stream->somHandle() : 0u, &status);
    return status;
}

bool EnableRender(SOMObject *self, Environment *ev, bool enable, bool request) {
    SomArgWriter w;
    w.AppendTargetAndEnvironment(self, ev);
    uint8_t flags[2] = {enable, request};
    w.Append(tk_boolean, &flags[0]);
    w.Append(tk_boolean, &flags[1]);
    uint8_t answer = 0;
    somDispatch(self, Id("enableRender"), &answer, w.data(), w.size());
    return answer != 0;
}

namespace {

int32_t StreamBlocks(SOMObject *self, Environment *ev, SOMObject *stream, int32_t status,
                     const char *const (&blocks)[4]) {
    for (const char *block : blocks)
        if (status == ZORVA_STREAM_OK)
            status = CallStreamMethod(self, ev, block, stream);
    return status;
}

} // namespace

int32_t SaveStockBlocks(SOMObject *self, Environment *ev, SOMObject *stream, int32_t status) {
    static const char *const kBlocks[4] = {"saveVersion", "saveExtent", "saveStockProps", "saveZorvaComponent"};
    return StreamBlocks(self, ev, stream, status, kBlocks);
}

int32_t LoadStockBlocks(SOMObject *self, Environment *ev, SOMObject *stream, int32_t status) {
    static const char *const kBlocks[4] = {"loadVersion", "loadExtent", "loadStockProps", "loadZorvaComponent"};
    return StreamBlocks(self, ev, stream, status, kBlocks);
}

LoadRenderPause::LoadRenderPause(SOMObject *self, Environment *ev) : self_(self), ev_(ev) {
    uint8_t shown = 0;
    paused_ = CallSom(self, ev, "isParentView", &shown) && shown;
    if (paused_)
        EnableRender(self, ev, false, true);
}

LoadRenderPause::~LoadRenderPause() {
    if (paused_)
        EnableRender(self_, ev_, true, false);
}

} // namespace zorva
