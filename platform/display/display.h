// The screen: a framebuffer of pixels and the backend that shows it.
//
// The framebuffer is a 32-bit image (cairo RGB24: 0x00RRGGBB per pixel, rows
// top down) of a configurable size, 1024 x 768 at 96 pixels per inch unless
// configured otherwise. GDI draws the screen DC and every window DC into it
// and tells the display which rectangle changed; the backend decides what to
// do with that. The headless backend (the default, and what every test uses)
// keeps the pixels only; an X11 backend plugs in through the same interface.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

typedef struct _cairo_surface cairo_surface_t;

// What shows the framebuffer. Present is called with the display's lock
// held, after GDI changed the pixels inside dirty; pixels points at row 0
// and stride is in bytes.
class KST_EXPORT KstDisplayBackend {
  public:
    virtual ~KstDisplayBackend();
    virtual const char *Name() const = 0;
    virtual void Present(const RECT &dirty, const uint8_t *pixels, int stride) = 0;
    // The framebuffer was replaced (a new size).
    virtual void Resized(int width, int height) = 0;
    // The overlay rectangle changed (null: none). Headless keeps nothing
    // more; X11 shows the framebuffer's pixels there in a window above all
    // others.
    virtual void Overlay(const RECT *rect);
};

#define KST_DISPLAY_DEFAULT_WIDTH 1024
#define KST_DISPLAY_DEFAULT_HEIGHT 768
#define KST_DISPLAY_DEFAULT_DPI 96

// Sets the screen's size and resolution; the framebuffer is replaced by a
// white one. False for a size outside 1..16384 or a dpi outside 24..2400.
KST_EXPORT bool KstDisplayConfigure(int width, int height, int dpi);
KST_EXPORT int KstDisplayWidth();
KST_EXPORT int KstDisplayHeight();
KST_EXPORT int KstDisplayDpi();

// The framebuffer, with a reference the caller releases with
// cairo_surface_destroy. GDI changes its pixels under its own lock.
KST_EXPORT cairo_surface_t *KstDisplaySurface();

// Reports a changed rectangle (framebuffer coordinates) to the backend.
KST_EXPORT void KstDisplayInvalidate(const RECT &dirty);

// The overlay: a rectangle of the screen drawn on the desktop's own context
// that must show above every window, wherever it lies (a drag image that
// follows the pointer). Its pixels are the framebuffer's, as drawn; the
// backend only carries them to the top (null: no overlay). One at a time.
KST_EXPORT void KstDisplaySetOverlay(const RECT *rect);
// The overlay rectangle now; false when there is none.
KST_EXPORT bool KstDisplayGetOverlay(RECT *rect);

// Installs a backend (not owned; null goes back to headless). Returns the
// previous one.
KST_EXPORT KstDisplayBackend *KstDisplaySetBackend(KstDisplayBackend *backend);
KST_EXPORT const char *KstDisplayBackendName();
