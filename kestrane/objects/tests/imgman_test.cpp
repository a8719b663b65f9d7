// The image manager's registry: filter modules found in the program
// directory, their rows (one per extension, the first module keeping an
// extension), modules refused whole, the choice of a filter by extension
// and by content, the file-dialog list, the calls into missing entries, and
// the status and error text left behind.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kestrane/objects/imgman.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

using namespace zvsim;

namespace {

std::vector<std::string> g_shown;

class ImageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_shown.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_shown.emplace_back(text);
            return IDOK;
        };
    }
    void TearDown() override {
        ZerizAduagerAttach(0);
        MessageHooks() = ShellMessageHooks{};
        FreeLanguageModule();
    }
    static void Install(std::initializer_list<const char *> modules) {
        for (const char *m : modules)
            ASSERT_TRUE(testkit::CopyFromBuild(std::string(m) + ".so")) << m;
    }
    static std::vector<std::string> Extensions() {
        std::vector<std::string> out;
        for (int row = 1; row < kFilterRows; ++row) {
            if (const FilterEntry *r = FilterRow(row))
                out.emplace_back(r->extension);
        }
        return out;
    }
    static int Row(const char *extension) { return ImgFindFilterForFile(extension, nullptr, nullptr); }
};

TEST_F(ImageManagerTest, ModulesRegisterTheirExtensionsAndBadOnesLeaveNoTrace) {
    Install({"zvsimbmp", "zvsimjpg", "zvsimpng", "zvsimtb", "zvsimtc", "zvsimtd", "zvsimte", "zvsimtf"});
    ASSERT_TRUE(EnsureZerizAduager());
    // Name order: bmp, jpg, png, tb, tc; a pattern's extensions last first.
    EXPECT_EQ(Extensions(), (std::vector<std::string>{"DIB", "BMP", "JPE", "JPG", "PNG", "XYZ", "TIF"}));
    EXPECT_EQ(FilterRow(Row("JPE"))->module, FilterRow(Row("JPG"))->module);
    EXPECT_EQ(FilterRow(Row("TIF"))->module, FilterRow(Row("XYZ"))->module);
    EXPECT_STREQ(FilterRow(Row("bmp"))->extension, "BMP");
    EXPECT_STREQ(FilterRow(Row("png"))->description, "PNG image filter");
    // Nothing new (TIF taken), no description entry, an unclosed list, a
    // description over 39 characters: not kept, not loaded.
    for (const char *m : {"zvsimtc.dll", "zvsimtd.dll", "zvsimte.dll", "zvsimtf.dll"})
        EXPECT_EQ(GetModuleHandleA(m), nullptr) << m;
    EXPECT_EQ(Row("QQA") + Row("QQB") + Row("QQC"), 0);
    char titles[200];
    ImgListFilterTitles(titles, sizeof titles);
    EXPECT_STREQ(titles, "\rBitmap image filter\rJPEG image filter\rPNG image filter\rTest filter B");
    ImgListFilterTitles(titles, 30);
    EXPECT_STREQ(titles, "\rBitmap image filter");
}

TEST_F(ImageManagerTest, ModulesThatDoNotFitAreRefusedWhole) {
    // 28 extensions fit the 29 rows alone, not after the bitmap filter's
    // two; a list over 260 characters and a four-letter extension never.
    Install({"zvsimtg"});
    ASSERT_TRUE(EnsureZerizAduager());
    EXPECT_EQ(Extensions().size(), 28u);
    ZerizAduagerAttach(0);
    Install({"zvsimbmp", "zvsimth", "zvsimti"});
    ASSERT_TRUE(EnsureZerizAduager());
    EXPECT_EQ(Extensions(), (std::vector<std::string>{"DIB", "BMP"}));
    for (const char *m : {"zvsimtg.dll", "zvsimth.dll", "zvsimti.dll"})
        EXPECT_EQ(GetModuleHandleA(m), nullptr) << m;
}

TEST_F(ImageManagerTest, TheFileDialogListOffersAllFormatsFirst) {
    Install({"zvsimbmp", "zvsimta"});
    std::string list;
    EXPECT_FALSE(ImgGetExt(&list)); // not started yet
    EXPECT_EQ(ImgLastStatus(), kImgNoFilters);
    ASSERT_TRUE(EnsureZerizAduager());
    ASSERT_TRUE(ImgGetExt(&list));
    const char expected[] = "All Image Files\0*.BMP;*.DIB;*.PCX\0Windows Bitmap\0*.BMP;*.DIB\0Test PCX\0*.PCX\0";
    EXPECT_EQ(list, std::string(expected, sizeof expected)); // the array's own NUL ends the list
}

TEST_F(ImageManagerTest, WithoutFiltersEveryLookupAnswersStatus15) {
    Install({"zvsimtd", "zvsimte"}); // both refused
    EXPECT_FALSE(EnsureZerizAduager());
    EXPECT_EQ(ImgLastStatus(), kImgNoFilters);
    EXPECT_STREQ(ImgLastErrorText(), "Invalid File: no image filter is installed.");
    EXPECT_EQ(Row("BMP"), 0);
}

TEST_F(ImageManagerTest, ContentChoosesARowWhenTheExtensionsFilterRefuses) {
    Install({"zvsimbmp", "zvsimta"});
    uint8_t header[kTestHeaderBytes] = {'T', 'E', 'S', 'T'};
    int row = ImgFindFilterForFile("bmp", nullptr, header);
    ASSERT_NE(row, 0);
    EXPECT_STREQ(FilterRow(row)->extension, "PCX");
    uint8_t bitmap[kTestHeaderBytes] = {'B', 'M'};
    bitmap[14] = 40;
    EXPECT_STREQ(FilterRow(ImgFindFilterForFile("bmp", nullptr, bitmap))->extension, "BMP");
    uint8_t other[kTestHeaderBytes] = {'X'};
    EXPECT_EQ(ImgFindFilterForFile("bmp", nullptr, other), 0);
}

TEST_F(ImageManagerTest, FailingAndMissingEntriesLeaveTheirStatusAndText) {
    Install({"zvsimta", "zvsimtb"});
    ASSERT_TRUE(EnsureZerizAduager());
    intptr_t handle = 0;
    // Filter B refuses with status 9 and has no error-text entry.
    EXPECT_EQ(CallFilterOpen(Row("TIF"), "TIF", &handle, nullptr, 0, 0), kImgBadFile);
    EXPECT_EQ(ImgLastStatus(), kImgBadFile);
    EXPECT_STREQ(ImgLastErrorText(), "TIF;The image filter has no error-text entry.");
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "The image filter could not open the picture.");
    // Filter A draws nothing: entry 13 is missing.
    ASSERT_EQ(CallFilterOpen(Row("PCX"), "scan.pcx", &handle, nullptr, 0, 0), kImgOk);
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(CallFilterDraw(Row("PCX"), handle, HDC(), &r, &r), kImgNoEntry);
    EXPECT_EQ(ImgLastStatus(), kImgNoEntry);
    EXPECT_STREQ(ImgLastErrorText(), "scan.pcx;The image filter lacks the entry needed.");
    EXPECT_EQ(CallFilterClose(99, 0), kImgNoEntry);

    char cut[6];
    ImgCopyLastErrorText(cut, sizeof cut);
    EXPECT_STREQ(cut, "Inval");
    g_shown.clear();
    SetErrorText("scan.pcx;", 0, 0, 0);
    ImgShowErrorBox(HWND());
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "\rFile: scan.pcx");
}

TEST_F(ImageManagerTest, StatusIsKeptPerThread) {
    SetLastStatus(kImgTooLarge);
    int32_t seen = -1;
    std::thread other([&] {
        seen = ImgLastStatus();
        SetLastStatus(kImgNoMemory);
        ZerizAduagerAttach(3);
    });
    other.join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(ImgLastStatus(), kImgTooLarge);
    ThreadStatus *s = ImgSetThreadStatusFunc(5, 6, 7);
    EXPECT_EQ(s->defaultStatusProc, 5);
    EXPECT_EQ(s->defaultStatusData, 7);
}

TEST_F(ImageManagerTest, ExtensionsOfNames) {
    struct Case {
        const char *name, *extension;
    } cases[] = {{"a.bmp", "bmp"}, {"dir.x/file", ""}, {"x.tar.gz", "gz"}, {"none", ""}, {"a.longer", "lon"}};
    for (const Case &c : cases) {
        char out[4];
        ImgExtensionOfName(out, sizeof out, c.name);
        EXPECT_STREQ(out, c.extension) << c.name;
    }
}

} // namespace
