#include "platform/display/display.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace {

class CountingBackend : public KstDisplayBackend {
  public:
    const char *Name() const override { return "counting"; }
    void Present(const RECT &r, const uint8_t *, int) override {
        ++presents;
        last = r;
    }
    void Resized(int, int) override { ++resizes; }
    void Overlay(const RECT *r) override {
        ++overlays;
        overlay = r != nullptr;
        if (r)
            overlayRect = *r;
    }
    int presents = 0, resizes = 0, overlays = 0;
    RECT last{};
    bool overlay = false;
    RECT overlayRect{};
};

TEST(Display, ConfiguresSizeAndResolutionWithinLimits) {
    EXPECT_TRUE(KstDisplayConfigure(1024, 768, 96));
    EXPECT_EQ(KstDisplayWidth(), 1024);
    EXPECT_EQ(KstDisplayHeight(), 768);
    EXPECT_EQ(KstDisplayDpi(), 96);
    EXPECT_FALSE(KstDisplayConfigure(0, 768, 96));
    EXPECT_FALSE(KstDisplayConfigure(1024, 768, 10));
    EXPECT_TRUE(KstDisplayConfigure(640, 480, 120));
    cairo_surface_t *s = KstDisplaySurface();
    EXPECT_EQ(cairo_image_surface_get_width(s), 640);
    EXPECT_EQ(cairo_image_surface_get_height(s), 480);
    // A new framebuffer is white.
    auto *px = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(s));
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
    cairo_surface_destroy(s);
    EXPECT_TRUE(KstDisplayConfigure(1024, 768, 96));
}

TEST(Display, BackendSeesChangesClippedToTheFramebuffer) {
    CountingBackend b;
    cairo_surface_destroy(KstDisplaySurface()); // the framebuffer exists once someone asked for it
    EXPECT_STREQ(KstDisplayBackendName(), "headless");
    KstDisplaySetBackend(&b);
    KstDisplayInvalidate(RECT{-10, -10, 5, 5});
    KstDisplayInvalidate(RECT{2000, 0, 3000, 10}); // entirely outside: not presented
    KstDisplaySetBackend(nullptr);
    EXPECT_EQ(b.presents, 1);
    EXPECT_EQ(b.last.left, 0);
    EXPECT_EQ(b.last.top, 0);
    EXPECT_EQ(b.last.right, 5);
    EXPECT_STREQ(KstDisplayBackendName(), "headless");
}

TEST(Display, TheOverlayReachesTheBackendAndOneInstalledLater) {
    CountingBackend b;
    KstDisplaySetBackend(&b);
    const RECT r{10, 20, 50, 40};
    KstDisplaySetOverlay(&r);
    ASSERT_TRUE(b.overlay);
    EXPECT_EQ(b.overlayRect.right, 50);
    RECT now{};
    EXPECT_TRUE(KstDisplayGetOverlay(&now));
    EXPECT_EQ(now.bottom, 40);
    // An empty rectangle is no overlay.
    const RECT empty{5, 5, 5, 9};
    KstDisplaySetOverlay(&empty);
    EXPECT_FALSE(b.overlay);
    EXPECT_FALSE(KstDisplayGetOverlay(&now));
    // A backend installed while an overlay shows is told of it.
    KstDisplaySetOverlay(&r);
    KstDisplaySetBackend(nullptr);
    CountingBackend later;
    KstDisplaySetBackend(&later);
    EXPECT_TRUE(later.overlay);
    EXPECT_EQ(later.overlayRect.left, 10);
    KstDisplaySetOverlay(nullptr);
    EXPECT_FALSE(later.overlay);
    KstDisplaySetBackend(nullptr);
}

} // namespace
