// Font lists from synthetic faces: sort order by kind priority, "813" faces,
// raster size lists and points, font IDs of faces installed later, and the
// font-mapping stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/style_private.h"
#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace {

using zgltest::GraphicsTest;

struct Face {
    const char *name;
    uint32_t kind;
    bool device; // enumerated on the device, not the screen
    int32_t height, leading;
};

std::vector<Face> &Faces() {
    static std::vector<Face> faces;
    return faces;
}

// Stands in for the window system: the faces of the list, one call each
// for a whole enumeration, each font of a family for a family enumeration.
// A whole enumeration carries the device (0: the screen) as its data.
int32_t Synthetic(HDC, const char *family, FONTENUMPROCA proc, LPARAM data) {
    const bool device = data != 0;
    for (const Face &f : Faces()) {
        if (family ? std::strcmp(family, f.name) != 0 : f.device != device)
            continue;
        LOGFONTA lf{};
        TEXTMETRICA tm{};
        std::strncpy(lf.lfFaceName, f.name, sizeof lf.lfFaceName - 1);
        lf.lfHeight = f.height;
        lf.lfCharSet = 0;
        lf.lfPitchAndFamily = 0x22;
        tm.tmInternalLeading = f.leading;
        if (!proc(&lf, &tm, f.kind, data))
            return 0;
    }
    return 1;
}

class FontTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        WSMFreeFontLists();
        zgl::State().fonts.enumerate = Synthetic;
        Faces().clear();
    }
    void TearDown() override {
        WSMFreeFontLists();
        GraphicsTest::TearDown();
    }
    std::vector<std::string> Installed() {
        int32_t n = 0;
        WFMInstalledFont **list = WSMInstalledFonts(&n);
        std::vector<std::string> out;
        for (int32_t i = 0; i < n; ++i)
            out.push_back(std::string(list[i]->face) + "/" + std::to_string(list[i]->kind));
        return out;
    }
};

TEST_F(FontTest, FacesSortByNameThenKindAndExpandedFacesEnterWithSuffixes) {
    Faces() = {{"Zeta", WFM_KIND_DEVICE, false, 0, 0},
               {"Zeta", WFM_KIND_SCALABLE, false, 0, 0},
               {"Zeta", WFM_KIND_DEVICE | WFM_KIND_SCALABLE, false, 0, 0},
               {"Alpha", WFM_KIND_RASTER, false, 0, 0}, // neither device nor scalable: not entered
               {"Serif813-Roman", WFM_KIND_SCALABLE, false, 0, 0},
               {"Plain813", WFM_KIND_SCALABLE, false, 0, 0}};
    WSMSynchFontList(nullptr);
    EXPECT_EQ(Installed(),
              (std::vector<std::string>{"Plain813/4", "Serif813-Bold/4", "Serif813-BoldOblique/4", "Serif813-Normal/4",
                                        "Serif813-Oblique/4", "Zeta/4", "Zeta/6", "Zeta/2"}));
    int32_t count = 0;
    WFMInstalledFont **ui = nullptr;
    WSMGetUIFontList(nullptr, &ui, &count);
    EXPECT_EQ(count, 8);
    char **names = WSMGetInstalledFontList(1, &count);
    EXPECT_EQ(count, 8); // device faces that are not raster are in the name list too
    EXPECT_STREQ(names[0], "Plain813");
}

TEST_F(FontTest, RasterSizesAreDeviceHeightsListedInPoints) {
    Faces() = {{"Rast", WFM_KIND_DEVICE | WFM_KIND_RASTER, true, 13, 0},
               {"Rast", WFM_KIND_DEVICE | WFM_KIND_RASTER, true, -10, 0},
               {"Rast", WFM_KIND_DEVICE | WFM_KIND_RASTER, true, 15, 2},
               {"Rast", WFM_KIND_DEVICE | WFM_KIND_RASTER, true, 8, 0},
               {"Rast", WFM_KIND_RASTER, true, 20, 0}, // another kind: not one of its sizes
               {"Outline", WFM_KIND_SCALABLE, false, 0, 0}};
    HDC device = memory->current->native;
    ASSERT_EQ(GetDeviceCaps(device, LOGPIXELSY), 96);
    WSMSynchFontList(device);
    int32_t n = 0;
    WFMInstalledFont **list = WSMInstalledFonts(&n);
    const WFMInstalledFont *rast = nullptr;
    for (int32_t i = 0; i < n; ++i)
        if (!std::strcmp(list[i]->face, "Rast") && list[i]->kind == (WFM_KIND_DEVICE | WFM_KIND_RASTER))
            rast = list[i];
    ASSERT_NE(rast, nullptr);
    ASSERT_EQ(rast->size_count, 3);
    EXPECT_EQ(rast->sizes[0], 8);
    EXPECT_EQ(rast->sizes[1], 10);
    EXPECT_EQ(rast->sizes[2], 13);

    int32_t flags = 0;
    WFMGetFontID("Rast", &flags);
    EXPECT_TRUE(flags & WFM_FLAG_RASTER);
    int32_t sizes[16];
    uint16_t count = 16;
    WSMGetUIFontSizeList(device, "Rast", sizes, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(sizes[2], 10); // 13 pixels at 96 per inch
    count = 16;
    WFMGetFontID("Outline", &flags);
    WSMGetUIFontSizeList(device, "Outline", sizes, &count);
    ASSERT_EQ(count, WFM_TT_SIZES);
    EXPECT_EQ(sizes[0], 6);
    EXPECT_EQ(sizes[9], 72);
    count = 2;
    WSMGetUIFontSizeList(device, nullptr, sizes, &count);
    EXPECT_EQ(count, 2);
}

TEST_F(FontTest, AFaceInstalledLaterGetsItsKindOnTheNextRebuild) {
    Faces() = {{"Courier", WFM_KIND_SCALABLE, false, 0, 0}};
    int32_t flags = 0;
    const int32_t courier = WFMGetFontID("Courier", &flags);
    EXPECT_EQ(flags, WFM_FLAG_INSTALLED);
    const int32_t arial = WFMGetFontID("Arial", &flags);
    EXPECT_EQ(arial, courier + 1);
    EXPECT_EQ(flags, WFM_FLAG_SANS);
    EXPECT_EQ(WFMGetFontPtr(arial)->installed, nullptr);
    EXPECT_EQ(WFMGetFontPtr(arial)->size_count, WFM_TT_SIZES);

    Faces().push_back({"Arial", WFM_KIND_DEVICE, false, 0, 0});
    Faces().push_back({"@Arial", WFM_KIND_SCALABLE, false, 0, 0});
    WSMSynchFontList(nullptr);
    const WFMFontEntry *e = WFMGetFontPtr(arial);
    EXPECT_EQ(e->kind, WFM_KIND_DEVICE);
    ASSERT_NE(e->installed, nullptr);
    EXPECT_STREQ((*e->installed)->face, "Arial");
    EXPECT_EQ(e->flags, WFM_FLAG_INSTALLED | WFM_FLAG_SANS | WFM_FLAG_VERTICAL);
    EXPECT_EQ(WFMGetFontID("Arial", &flags), arial);
    EXPECT_EQ(WFMFindFontID("arial"), -1); // names compare exactly

    char name[WFM_FACE_MAX + 1];
    int32_t kind = 0;
    WSMResolveFontName("Missing", 10, 0, name, &kind);
    EXPECT_STREQ(name, "Arial");
    EXPECT_EQ(kind, WFM_KIND_SCALABLE);
    EXPECT_EQ(WSMFontInstalled(courier, 0, WFM_KIND_SCALABLE), 1);
    EXPECT_EQ(WSMFontInstalled(courier, 0, WFM_KIND_DEVICE), 0);
}

TEST_F(FontTest, TheFontMappingStandInOpensOneSession) {
    ASSERT_TRUE(testkit::CopyFromBuild("zfmo11.so"));
    // A box would take this answer; the library is loaded without one.
    testkit::Respond("no box expected", [] { testkit::PressButton(IDABORT); });
    EXPECT_EQ(RenderPanoseInit(), 1);
    EXPECT_EQ(testkit::PendingResponses(), 1u);
    testkit::ClearResponses();
    EXPECT_EQ(zgl::State().fontmap_state, zgl::kFontMapReady);
    EXPECT_NE(zgl::State().fontmap_session, nullptr);
    EXPECT_NE(zgl::State().fontmap.MapRequest, nullptr);
    EXPECT_EQ(RenderPanoseInit(), 1); // not opened again
}

TEST_F(FontTest, WithoutTheMappingLibraryTheStateIsFailedWithoutABox) {
    testkit::Respond("no box expected", [] { testkit::PressButton(IDABORT); });
    EXPECT_EQ(RenderPanoseInit(), 0);
    EXPECT_EQ(testkit::PendingResponses(), 1u);
    testkit::ClearResponses();
    EXPECT_EQ(zgl::State().fontmap_state, zgl::kFontMapFailed);
    EXPECT_EQ(RenderPanoseInit(), 0); // not tried again
}

} // namespace

namespace {

TEST_F(FontTest, FamiliesAndFontFlagsComeFromTheInstalledList) {
    Faces() = {{"Roman", WFM_KIND_SCALABLE, false, 0, 0}, {"Swiss", WFM_KIND_SCALABLE, false, 0, 0}};
    WSMSynchFontList(nullptr);
    int16_t family = -1;
    EXPECT_EQ(WSMGetFontFamily("Swiss", &family), 1);
    EXPECT_EQ(family, 2); // bits 4-7 of pitch and family 0x22
    EXPECT_EQ(WSMGetFontFamily("Nothing", &family), 0);
    EXPECT_EQ(family, 0);
    EXPECT_EQ(WSMGetFontFamily(nullptr, &family), -1);
    char name[WFM_FACE_MAX + 1] = {};
    EXPECT_EQ(WSMGetFontNameFromFamily(name, 2), 1);
    EXPECT_STREQ(name, "Roman"); // the first in list order
    EXPECT_EQ(WSMGetFontNameFromFamily(name, 5), 0);
    int32_t platform = 7;
    WSMGetFontPlaformData("Nothing", &platform);
    EXPECT_EQ(platform, 7);
    WSMGetFontPlaformData("Swiss", &platform);
    EXPECT_EQ(platform, 0x22);
    const char *names[] = {"Arial", "Swiss", nullptr};
    EXPECT_EQ(WSMFindMatchingName("Swiss", names), 1);
    EXPECT_EQ(WSMFindMatchingName("swiss", names), -1);

    // A pool's font styles take their IDs and flags from their names.
    WSMStylePool *pool = nullptr;
    ASSERT_EQ(WSMInit(&pool), 0);
    WSMSubscribe(pool, 0, 0);
    uint8_t *record = smSlotOf(pool, 0x3000)->record;
    std::memcpy(record + WSM_FONT_NAME, "Arial\0\0\0\0\0", 10);
    WSMSetAllFontFlags(pool);
    const int32_t id = static_cast<int32_t>(zgl::Rd32(record, WSM_FONT_ID));
    EXPECT_STREQ(WFMGetFontPtr(id)->face, "Arial");
    EXPECT_EQ(zgl::Rd32(record, WSM_FONT_FLAGS), static_cast<uint32_t>(WFM_FLAG_SANS));
    WSMTerm(pool);
}

} // namespace
