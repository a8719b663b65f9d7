// The graphics tests' fixture: the library started on the shared services,
// a headless memory device with a context, a memory metafile device, and a
// 300-dpi information context of the platform's PDF printer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/zgl_state.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11.h"

namespace zgltest {

inline WGLDeviceSpec PdfPrinterSpec() {
    WGLDeviceSpec spec = {};
    std::strcpy(spec.driver, "KSTPDF");
    std::strcpy(spec.device, "PDF Printer");
    std::strcpy(spec.output, "PDF:");
    return spec;
}

class GraphicsTest : public ::testing::Test {
  protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;

    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsso31.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbkgr.res"));
        ASSERT_EQ(WGLInit(), 0);
        WGLMemDCSize size = {kWidth, kHeight, 0, 0};
        memory = WGLCreateDC(&size, nullptr, WGLDC_MEMORY, nullptr, nullptr, VKE_LEVEL_OWNED);
        ASSERT_NE(memory, nullptr);
        context = WGLCreateContext(memory, 0, VKE_LEVEL_OWNED);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override {
        WGLDestroyContext(context); // the last context takes its record along
        while (zgl::State().init_count > 0)
            WGLTerminate();
    }

    // Whether a block of the shared services is still allocated.
    static bool Alive(const void *block) { return zgl::State().sam.BlkSize(block) != 0; }

    WGLDC *memory = nullptr;
    WGLContext *context = nullptr;
};

} // namespace zgltest
