// Picture import through the test filter modules (tests/imsmods): the call
// order, the blocks, the clean-up on every path, the frame, and a picture
// file opened as a metafile record end to end.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/tests/fixture.h"
#include "graphics/tests/imsmods/imslog.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/module.h"
#include "platform/kernel/module_search.h"
#include "platform/pm/module.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_import.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_startup.h"

namespace {

using Log = std::vector<std::string>;

class PictureImportTest : public zgltest::GraphicsTest {
  protected:
    void SetUp() override {
        zgltest::GraphicsTest::SetUp();
        ImsTestLog().clear();
        ImsTestSwitches() = ImsTestControl{};
        modules = testkit::BuildBinDir() + "/imsfilters";
        picture = testkit::TempDir() + "/picture.cgm";
        target = testkit::TempDir() + "/out.wmf";
        // The "picture" holds standard metafile bits the test filter passes on.
        HDC dc = CreateMetaFileA(nullptr);
        Rectangle(dc, 0, 0, 100, 50);
        HMETAFILE mf = CloseMetaFile(dc);
        std::vector<uint8_t> bits(GetMetaFileBitsEx(mf, 0, nullptr));
        GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
        DeleteMetaFile(mf);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char *>(bits.data()), static_cast<std::streamsize>(bits.size()));
    }
    void TearDown() override {
        KstSetModuleSearchPrefix(nullptr);
        zgltest::GraphicsTest::TearDown();
    }
    // The modules found by name, as the filter directory puts them.
    void FindModules() { KstSetModuleSearchPrefix((modules + ";").c_str()); }

    std::string modules, picture, target;
};

const Log kUnloaded = {"EMWMF2 detach", "IMCG32 detach", "ISGPI2 detach"};

Log Tail(const Log &log, size_t n) {
    return Log(log.end() - static_cast<std::ptrdiff_t>(std::min(n, log.size())), log.end());
}

TEST_F(PictureImportTest, CallsEveryEntryInOrderAndReleasesAll) {
    FindModules();
    int32_t frame[IMS_FRAME_VALUES] = {};
    EXPECT_EQ(imsImportToWMF("IMCG32.DLL", picture.c_str(), "EMWMF2.DLL", target.c_str(), frame), 0);
    const Log want = {"ISGPI2 attach",
                      "IMCG32 attach",
                      "EMWMF2 attach",
                      "IMCG32 CreateSetup",
                      "EMWMF2 CreateSetup",
                      "CreatePMIDialog 1 CG3 Import v7 file",
                      "IMCG32 ImportFile blocks",
                      "GetSet_DialogStatus dialog 50",
                      "EMWMF2 dd_entry",
                      "DestroyPMIDialog",
                      "EMWMF2 DestroySetup",
                      "IMCG32 DestroySetup",
                      "EMWMF2 detach",
                      "IMCG32 detach",
                      "ISGPI2 detach"};
    EXPECT_EQ(ImsTestLog(), want);
    // Units 0 come back as 1440.
    const int32_t want_frame[IMS_FRAME_VALUES] = {0, 0, 0, 1440, 720, IMS_DEFAULT_UNITS_PER_INCH};
    for (int i = 0; i < IMS_FRAME_VALUES; ++i)
        EXPECT_EQ(frame[i], want_frame[i]) << i;
    KSTPLACEABLE header{};
    HMETAFILE mf = KstReadPlaceableMetaFile(target.c_str(), &header);
    EXPECT_NE(mf, nullptr);
    DeleteMetaFile(mf);

    char title[IMS_TITLE_SIZE];
    imsImportTitle("IB", title);
    EXPECT_STREQ(title, " Import");
    imsImportTitle("IBBMP2.DLL", title);
    EXPECT_STREQ(title, "BMP Import");
}

TEST_F(PictureImportTest, EveryPathReleasesWhatItMade) {
    FindModules();
    struct Case {
        const char *name;
        const char *filter, *translator;
        bool fail_filter_setup, fail_translator_setup;
        int32_t result;
        Log tail;
    } cases[] = {
        {"missing filter", "NOSUCH.DLL", "EMWMF2.DLL", false, false, 0, {"ISGPI2 attach", "ISGPI2 detach"}},
        {"missing translator",
         "IMCG32.DLL",
         "NOSUCH",
         false,
         false,
         0,
         {"ISGPI2 attach", "IMCG32 attach", "IMCG32 detach", "ISGPI2 detach"}},
        {"filter setup fails",
         "IMCG32.DLL",
         "EMWMF2.DLL",
         true,
         false,
         0,
         {"IMCG32 CreateSetup", "EMWMF2 detach", "IMCG32 detach", "ISGPI2 detach"}},
        {"translator setup fails",
         "IMCG32.DLL",
         "EMWMF2.DLL",
         false,
         true,
         0,
         {"EMWMF2 CreateSetup", "IMCG32 DestroySetup", "EMWMF2 detach", "IMCG32 detach", "ISGPI2 detach"}},
        // A second filter as translator has a setup but no output entry: result 1.
        {"no output entry",
         "IMCG32.DLL",
         "IMWMF2.DLL",
         false,
         false,
         1,
         {"CreatePMIDialog 1 CG3 Import v7 file", "DestroyPMIDialog", "IMWMF2 DestroySetup", "IMCG32 DestroySetup",
          "IMWMF2 detach", "IMCG32 detach", "ISGPI2 detach"}},
    };
    for (const Case &c : cases) {
        ImsTestLog().clear();
        ImsTestSwitches().fail_filter_setup = c.fail_filter_setup;
        ImsTestSwitches().fail_translator_setup = c.fail_translator_setup;
        int32_t frame[IMS_FRAME_VALUES] = {};
        EXPECT_EQ(imsImportToWMF(c.filter, picture.c_str(), c.translator, target.c_str(), frame), c.result) << c.name;
        EXPECT_EQ(Tail(ImsTestLog(), c.tail.size()), c.tail) << c.name;
        for (const std::string &line : ImsTestLog())
            EXPECT_EQ(line.find("ImportFile"), std::string::npos) << c.name;
        EXPECT_EQ(GetModuleHandleA("ISGPI2"), nullptr) << c.name;
        EXPECT_EQ(GetModuleHandleA("IMCG32"), nullptr) << c.name;
    }
    // Without the dialog library nothing is loaded at all.
    KstSetModuleSearchPrefix(nullptr);
    ImsTestLog().clear();
    EXPECT_EQ(imsImportToWMF("IMCG32.DLL", picture.c_str(), "EMWMF2.DLL", target.c_str(), nullptr), 0);
    EXPECT_TRUE(ImsTestLog().empty());
}

// The temporary files the import left in the temporary directory.
size_t TempFiles() {
    size_t n = 0;
    if (DIR *d = opendir(testkit::TempDir().c_str())) {
        while (const dirent *e = readdir(d))
            n += std::string(e->d_name).rfind(".TMP") != std::string::npos;
        closedir(d);
    }
    return n;
}

TEST_F(PictureImportTest, APictureFileOpensAsAMetafileRecord) {
    WGLConfig config{};
    config.flags = WGL_CFG_FILTER_DIR;
    config.filter_directory = modules.c_str();
    config.default_size = config.option1 = config.option2 = -1;
    WGLConfigure(&config);
    ImsTestSwitches().frame[IMS_FRAME_LEFT] = 100;
    ImsTestSwitches().frame[IMS_FRAME_RIGHT] = 1540; // one inch wide, half an inch high
    int16_t error = -1;
    WGLMetafile *record = WGLOpenPictureMetafile(context, picture.c_str(), WGL_PICTURE_WMF, &error);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(record->map_mode, WGL_MF_MAP_MODE);
    EXPECT_EQ(record->width, 2540);
    EXPECT_EQ(record->height, 1270);
    EXPECT_EQ(WGLGetMetafileType(record), WGL_MF_STANDARD);
    WGLDestroyMetafile(record);
    // The filter directory was put in front of the search path, and taken away.
    EXPECT_EQ(KstModuleSearchPrefix(), "");
    EXPECT_EQ(TempFiles(), 0u);
    EXPECT_EQ(Tail(ImsTestLog(), 1), Log{"ISGPI2 detach"});

    struct Case {
        const char *name;
        int32_t import_result;
        bool placeable, bad_checksum;
        int16_t error;
    } cases[] = {
        {"plain metafile file", 0, false, false, 0},
        {"filter error", 77, true, false, 77},
        {"damaged placeable header", 0, true, true, WGL_ERR_NO_METAFILE},
    };
    for (const Case &c : cases) {
        ImsTestSwitches().import_result = c.import_result;
        ImsTestSwitches().placeable = c.placeable;
        ImsTestSwitches().bad_checksum = c.bad_checksum;
        record = WGLOpenPictureMetafile(context, picture.c_str(), WGL_PICTURE_WMF, &error);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(record != nullptr, c.error == 0) << c.name;
        if (record)
            WGLDestroyMetafile(record);
        EXPECT_EQ(TempFiles(), 0u) << c.name;
    }
    // The CGM row wants two more filters than the test has: 5318.
    EXPECT_EQ(WGLOpenPictureMetafile(context, picture.c_str(), WGL_PICTURE_CGM, &error), nullptr);
    EXPECT_EQ(error, WGL_ERR_NO_FILTERS);
    EXPECT_EQ(KstModuleSearchPrefix(), "");
}

} // namespace
