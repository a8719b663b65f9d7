// A fixture for tests that draw: a current own-data chart with its default
// styles in a style pool, and the module's drawing context over a 500 x 375
// memory DC, inside a render pass.
#pragma once

#include <gtest/gtest.h>

#include "chart/style/default_styles.h"
#include "chart/draw/primitives.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_context.h"
#include "zglo11/zglo11_styles.h"

namespace charttest {

class ChartOnMemoryDc : public CurrentOwnDataChart {
  protected:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 375;

    void SetUp() override {
        CurrentOwnDataChart::SetUp();
        ASSERT_EQ(WGLSInit(), 0);
        ASSERT_EQ(WSMSInit(&pool), 0);
        chart->style_pool = pool;
        chActivateChart();
        ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr); // in colour
        old = SelectObject(dc, bitmap);
        context = WGLSCreateContext(dc);
        ASSERT_NE(context, nullptr);
        WGLSSetStyleMgr(context, pool);
        WGLSSetNativeContext(context, dc);
        WGLSBeginRender(context);
        chBindDrawingContext(context);
    }
    void TearDown() override {
        chBindDrawingContext(nullptr);
        if (context) {
            WGLSEndRender(context);
            WGLSDestroyContext(context);
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        if (chart)
            chart->style_pool = nullptr;
        WSMSTerm(pool);
        WGLSTerm();
        CurrentOwnDataChart::TearDown();
    }
    // After a load that brought a style pool of its own: that pool ended and
    // the fixture's made the chart's, the context's and the engine's again.
    void TakeBackPool() {
        if (chart && chart->style_pool && chart->style_pool != pool) {
            WGLSSetStyleMgr(context, pool);
            WSMSTerm(chart->style_pool);
            chart->style_pool = pool;
            chModule().engine.style_pool = pool;
        }
    }

    WSMStylePool *pool = nullptr;
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    WGLContext *context = nullptr;
};

} // namespace charttest
