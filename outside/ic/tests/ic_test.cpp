// The picture library stand-in, loaded by path and entered by ordinal as the
// text control does: reading BMP and placeable metafile files, its stored
// data, drawing, zoom and the notifications it sends its parent.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/ic/ic.h"
#include "platform/base/byteio.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kParentClass = "IcTestParent";
constexpr int kChildId = 100;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

std::vector<WPARAM> &Commands() {
    static std::vector<WPARAM> list;
    return list;
}

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) {
        Commands().push_back(wp);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// A 24-bit BMP file: the top half red, the bottom half blue.
std::vector<uint8_t> Bmp(int w, int h) {
    const int row = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b(54 + static_cast<size_t>(row) * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    kst::StoreLE32(&b[2], static_cast<uint32_t>(b.size()));
    kst::StoreLE32(&b[10], 54);
    kst::StoreLE32(&b[14], 40);
    kst::StoreLE32(&b[18], static_cast<uint32_t>(w));
    kst::StoreLE32(&b[22], static_cast<uint32_t>(h));
    kst::StoreLE16(&b[26], 1);
    kst::StoreLE16(&b[28], 24);
    kst::StoreLE32(&b[38], 3780); // 96 dots per inch
    kst::StoreLE32(&b[42], 3780);
    for (int y = 0; y < h; y++) // rows bottom up
        for (int x = 0; x < w; x++) {
            uint8_t *p = &b[54 + static_cast<size_t>(y) * row + 3 * x];
            const bool top = y >= h / 2;
            p[0] = top ? 0 : 255; // blue
            p[2] = top ? 255 : 0; // red
        }
    return b;
}

class PictureLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("ic.so"));
        module_ = LoadLibraryA((testkit::ProgramDir() + "/" + IC_MODULE_NAME).c_str());
        ASSERT_TRUE(module_);
        create_ = reinterpret_cast<ICCreatePictureFn>(GetProcAddress(module_, MAKEINTRESOURCEA(IC_ORDINAL_CREATE)));
        lastError_ = reinterpret_cast<ICLastErrorFn>(GetProcAddress(module_, MAKEINTRESOURCEA(IC_ORDINAL_LAST_ERROR)));
        ASSERT_TRUE(create_ && lastError_);
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = kParentClass;
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, kParentClass, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
        Commands().clear();
    }
    void TearDown() override {
        DestroyWindow(parent_);
        testkit::PumpUntilIdle();
        UnregisterClassA(kParentClass, HINSTANCE());
        FreeLibrary(module_);
    }

    HWND Make() {
        const RECT r{0, 0, 100, 100};
        return create_(parent_, kChildId, &r);
    }
    std::string WriteFile(const std::string &name, const std::vector<uint8_t> &bytes) {
        const std::string path = testkit::TempDir() + "/" + name;
        EXPECT_TRUE(testkit::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }
    static LRESULT Load(HWND w, const std::string &path) {
        return SendMessageA(w, IC_LOAD, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }
    static std::vector<uint8_t> Saved(HWND w) {
        std::vector<uint8_t> out(static_cast<size_t>(SendMessageA(w, IC_SAVE_SIZE, 0, 0)));
        const LRESULT end = SendMessageA(w, IC_SAVE, 0, reinterpret_cast<LPARAM>(out.data()));
        EXPECT_EQ(end, reinterpret_cast<LPARAM>(out.data() + out.size()));
        return out;
    }
    // The colour at (x, y) of the picture drawn with 2028 into a white
    // bitmap of w x h pixels over the rectangle r.
    static std::vector<COLORREF> DrawnAt(HWND picture, int w, int h, RECT r, std::vector<POINT> points) {
        HDC screen = GetDC(HWND());
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(HWND(), screen);
        HGDIOBJ old = SelectObject(mem, bmp);
        PatBlt(mem, 0, 0, w, h, WHITENESS);
        EXPECT_EQ(SendMessageA(picture, IC_DRAW, static_cast<WPARAM>(mem.Value()), reinterpret_cast<LPARAM>(&r)), 1);
        std::vector<COLORREF> out;
        for (POINT p : points)
            out.push_back(GetPixel(mem, p.x, p.y));
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        return out;
    }
    bool Notified(WORD code) const {
        for (WPARAM wp : Commands())
            if (HIWORD(wp) == code && LOWORD(wp) == kChildId)
                return true;
        return false;
    }

    HMODULE module_;
    ICCreatePictureFn create_ = nullptr;
    ICLastErrorFn lastError_ = nullptr;
    HWND parent_;
};

TEST_F(PictureLibrary, ABmpFileGivesItsPixelSizeAndDrawsUprightStretchedOverTheRectangle) {
    HWND w = Make();
    ASSERT_TRUE(w);
    EXPECT_EQ(GetDlgCtrlID(w), kChildId);
    EXPECT_FALSE(IsWindowVisible(w)); // the control shows it where it belongs
    EXPECT_EQ(Load(w, WriteFile("p.bmp", Bmp(40, 20))), MAKELONG(40, 20));
    // Twice the size: the top half red, the bottom half blue.
    const std::vector<COLORREF> px = DrawnAt(w, 100, 60, RECT{0, 0, 80, 40}, {{5, 5}, {75, 35}, {90, 50}});
    EXPECT_EQ(px[0], kRed);
    EXPECT_EQ(px[1], kBlue);
    EXPECT_EQ(px[2], RGB(255, 255, 255)); // outside the rectangle
    // Framed: a black edge around the rectangle.
    SendMessageA(w, IC_SET_FRAME, IC_FRAME_FRAMED | IC_FRAME_NEW, 0);
    EXPECT_EQ(DrawnAt(w, 100, 60, RECT{10, 10, 50, 30}, {{10, 10}, {30, 15}}),
              (std::vector<COLORREF>{RGB(0, 0, 0), kRed}));
}

TEST_F(PictureLibrary, APlaceableMetafileIsSizedFromItsHeaderAndPlayedIntoTheRectangle) {
    HDC rec = CreateMetaFileA(nullptr);
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ old = SelectObject(rec, blue);
    SelectObject(rec, GetStockObject(NULL_PEN));
    Rectangle(rec, 0, 0, 1441, 721);
    SelectObject(rec, old);
    DeleteObject(blue);
    HMETAFILE mf = CloseMetaFile(rec);
    ASSERT_TRUE(mf);
    const std::string path = testkit::TempDir() + "/p.wmf";
    const KSTPLACEABLE header{0, 0, 1440, 720, 1440}; // one inch by half an inch
    ASSERT_TRUE(KstWritePlaceableMetaFile(path.c_str(), mf, &header));
    DeleteMetaFile(mf);
    HWND w = Make();
    EXPECT_EQ(Load(w, path), MAKELONG(96, 48));
    EXPECT_EQ(DrawnAt(w, 100, 60, RECT{10, 10, 58, 34}, {{20, 20}, {70, 50}}),
              (std::vector<COLORREF>{kBlue, RGB(255, 255, 255)}));
    // Stored as kind 2 with the file's bytes.
    const std::vector<uint8_t> data = Saved(w);
    ASSERT_GE(data.size(), static_cast<size_t>(IC_DATA_HEADER));
    EXPECT_EQ(kst::LoadLE16(data.data()), IC_KIND_WMF);
}

TEST_F(PictureLibrary, StoredDataReadsBackAndEveryBadLengthIsRefusedWithANotice) {
    HWND w = Make();
    const std::vector<uint8_t> bmp = Bmp(8, 6);
    ASSERT_EQ(Load(w, WriteFile("p.bmp", bmp)), MAKELONG(8, 6));
    const std::vector<uint8_t> data = Saved(w);
    ASSERT_EQ(data.size(), IC_DATA_HEADER + bmp.size());
    EXPECT_EQ(kst::LoadLE16(data.data()), IC_KIND_BMP);
    EXPECT_EQ(kst::LoadLE32(data.data() + 2), bmp.size());
    HWND other = Make();
    EXPECT_EQ(SendMessageA(other, IC_READ, data.size(), reinterpret_cast<LPARAM>(data.data())),
              reinterpret_cast<LPARAM>(data.data() + data.size()));
    EXPECT_EQ(Saved(other), data);
    EXPECT_FALSE(Notified(IC_NOTIFY_ERROR));
    struct Bad {
        const char *what;
        std::vector<uint8_t> bytes;
        size_t available;
    };
    std::vector<uint8_t> longer = data, kind = data, cut = data;
    kst::StoreLE32(longer.data() + 2, static_cast<uint32_t>(bmp.size() + 1));
    kst::StoreLE16(kind.data(), 7);
    cut[IC_DATA_HEADER + 20] ^= 0xFF; // the information header's width
    const Bad bad[] = {
        {"a length past the bytes there are", longer, longer.size()},
        {"fewer bytes available than the length", data, data.size() - 1},
        {"no room for the header", data, IC_DATA_HEADER - 1},
        {"an unknown kind", kind, kind.size()},
        {"a damaged BMP", cut, cut.size()},
    };
    for (const Bad &b : bad) {
        Commands().clear();
        EXPECT_EQ(SendMessageA(other, IC_READ, b.available, reinterpret_cast<LPARAM>(b.bytes.data())), 0) << b.what;
        EXPECT_TRUE(Notified(IC_NOTIFY_ERROR)) << b.what;
        EXPECT_EQ(lastError_(), 0x10003u) << b.what; // IC_ERR_DATA encoded
        EXPECT_EQ(Saved(other), data) << b.what;     // the picture it had stays
    }
}

TEST_F(PictureLibrary, AFileThatIsMissingOrNoPictureFailsWithItsError) {
    HWND w = Make();
    EXPECT_EQ(Load(w, testkit::TempDir() + "/none.bmp"), 0);
    EXPECT_EQ(lastError_(), 0x10001u);
    EXPECT_TRUE(Notified(IC_NOTIFY_ERROR));
    EXPECT_EQ(Load(w, WriteFile("text.bmp", {'h', 'e', 'l', 'l', 'o'})), 0);
    EXPECT_EQ(lastError_(), 0x10002u);
    EXPECT_EQ(SendMessageA(w, IC_SAVE_SIZE, 0, 0), 0);
}

TEST_F(PictureLibrary, ZoomSizesTheWindowFromItsSizeAtTheFormerZoom) {
    HWND w = Make();
    SetWindowPos(w, HWND(), 0, 0, 40, 20, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(w, IC_SET_ZOOM, 200, 0);
    RECT r{};
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 40);
    SendMessageA(w, IC_SET_ZOOM, 50, 0);
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 10);
}

TEST_F(PictureLibrary, AClickAsksForTheFocusAndADoubleClickForTheFrame) {
    HWND w = Make();
    ASSERT_EQ(Load(w, WriteFile("p.bmp", Bmp(40, 20))), MAKELONG(40, 20));
    ShowWindow(w, SW_SHOWNA);
    testkit::PumpUntilIdle();
    testkit::Click(w, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Notified(IC_NOTIFY_FOCUS));
    EXPECT_FALSE(Notified(IC_NOTIFY_FRAME));
    testkit::DoubleClick(w, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Notified(IC_NOTIFY_FRAME));
}

} // namespace
