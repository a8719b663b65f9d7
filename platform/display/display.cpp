// The framebuffer and the headless backend.
#include "platform/display/display.h"

#include <cairo.h>

#include <mutex>

namespace {

class HeadlessBackend final : public KstDisplayBackend {
  public:
    const char *Name() const override { return "headless"; }
    void Present(const RECT &, const uint8_t *, int) override {}
    void Resized(int, int) override {}
};

// The display's process-wide state.
struct DisplayState {
    std::mutex mu;
    int width = KST_DISPLAY_DEFAULT_WIDTH;
    int height = KST_DISPLAY_DEFAULT_HEIGHT;
    int dpi = KST_DISPLAY_DEFAULT_DPI;
    cairo_surface_t *surface = nullptr; // made on first use
    HeadlessBackend headless;
    KstDisplayBackend *backend = &headless;
    bool overlay = false;
    RECT overlayRect{};
};

DisplayState &State() {
    static DisplayState *s = new DisplayState; // lives to the end of the process
    return *s;
}

cairo_surface_t *MakeWhite(int w, int h) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        uint32_t *row = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            row[x] = 0x00FFFFFF;
    }
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace

KstDisplayBackend::~KstDisplayBackend() = default;

void KstDisplayBackend::Overlay(const RECT *) {}

bool KstDisplayConfigure(int width, int height, int dpi) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || dpi < 24 || dpi > 2400)
        return false;
    DisplayState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    s.width = width;
    s.height = height;
    s.dpi = dpi;
    if (s.surface)
        cairo_surface_destroy(s.surface);
    s.surface = MakeWhite(width, height);
    s.backend->Resized(width, height);
    return true;
}

int KstDisplayWidth() {
    std::lock_guard<std::mutex> lock(State().mu);
    return State().width;
}

int KstDisplayHeight() {
    std::lock_guard<std::mutex> lock(State().mu);
    return State().height;
}

int KstDisplayDpi() {
    std::lock_guard<std::mutex> lock(State().mu);
    return State().dpi;
}

cairo_surface_t *KstDisplaySurface() {
    DisplayState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.surface)
        s.surface = MakeWhite(s.width, s.height);
    return cairo_surface_reference(s.surface);
}

void KstDisplayInvalidate(const RECT &dirty) {
    DisplayState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.surface)
        return;
    RECT r = dirty;
    if (r.left < 0)
        r.left = 0;
    if (r.top < 0)
        r.top = 0;
    if (r.right > s.width)
        r.right = s.width;
    if (r.bottom > s.height)
        r.bottom = s.height;
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    s.backend->Present(r, cairo_image_surface_get_data(s.surface), cairo_image_surface_get_stride(s.surface));
}

void KstDisplaySetOverlay(const RECT *rect) {
    DisplayState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    s.overlay = rect && rect->right > rect->left && rect->bottom > rect->top;
    s.overlayRect = s.overlay ? *rect : RECT{};
    s.backend->Overlay(s.overlay ? &s.overlayRect : nullptr);
}

bool KstDisplayGetOverlay(RECT *rect) {
    DisplayState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    if (rect)
        *rect = s.overlayRect;
    return s.overlay;
}

KstDisplayBackend *KstDisplaySetBackend(KstDisplayBackend *backend) {
    DisplayState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    KstDisplayBackend *old = s.backend == &s.headless ? nullptr : s.backend;
    s.backend = backend ? backend : &s.headless;
    // The new backend carries an overlay already shown.
    if (s.overlay)
        s.backend->Overlay(&s.overlayRect);
    return old;
}

const char *KstDisplayBackendName() {
    std::lock_guard<std::mutex> lock(State().mu);
    return State().backend->Name();
}
