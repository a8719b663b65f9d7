// Embedded pictures: inserting them through the picture library, their
// table and the library's lifetime, the zoom, frame options, the picture
// window's notices, native blocks that hold pictures, and printing them.
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/byteio.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

constexpr int kFixtureWidth = 64, kFixtureHeight = 40; // pixels at 96 dpi

std::string DataFile(const std::string &name) {
    std::ifstream f(std::string(KST_TEXTCTL_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string Fixture() { return std::string(KST_TEXTCTL_TEST_DATA) + "/picture_96dpi.bmp"; }

// A BMP file of w x h pixels of one bit, written to the test's temporary
// directory.
std::string WideBmp(int w, int h) {
    const int row = (w + 31) / 32 * 4;
    std::string b(62 + static_cast<size_t>(row) * h, '\0');
    auto *p = reinterpret_cast<uint8_t *>(b.data());
    p[0] = 'B';
    p[1] = 'M';
    kst::StoreLE32(p + 2, static_cast<uint32_t>(b.size()));
    kst::StoreLE32(p + 10, 62);
    kst::StoreLE32(p + 14, 40);
    kst::StoreLE32(p + 18, static_cast<uint32_t>(w));
    kst::StoreLE32(p + 22, static_cast<uint32_t>(h));
    kst::StoreLE16(p + 26, 1);
    kst::StoreLE16(p + 28, 1);
    kst::StoreLE32(p + 58, 0xFFFFFF); // colour 1 white
    const std::string path = testkit::TempDir() + "/" + std::to_string(w) + "x" + std::to_string(h) + ".bmp";
    EXPECT_TRUE(testkit::WriteFile(path, b));
    return path;
}

LRESULT InsertPicture(HWND c, const std::string &path) {
    return SendMessageA(c, TXM_INSERTPICTURE, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// The picture of a control's first paragraph that shows one.
uint16_t PictureOf(HWND c, tx::TxPicture *out = nullptr) {
    Locked cd(c);
    for (const tx::TxParaRun &p : tx::TxReadParaRuns(cd.get()))
        if (const uint16_t id = tx::TxParagraphPicture(p.format)) {
            if (out)
                tx::TxPictureData(id, out);
            return id;
        }
    return 0;
}

// A window's top-left corner in its parent's client coordinates.
POINT Corner(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(w), &p);
    return p;
}

class PictureTest : public TextControlTest {
  protected:
    void SetUp() override {
        TextControlTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("ic.so"));
    }

    // A visible control holding text, the caret at its end.
    HWND Shown(const char *text, int w = 300, int h = 200) {
        HWND c = Create(10, 10, w, h);
        EXPECT_TRUE(c);
        ShowWindow(c, SW_SHOWNA);
        SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(strlen(text), strlen(text)));
        return c;
    }
};

TEST_F(PictureTest, TheFixtureInsertsBelowItsParagraphSizedToItsPixelsInTwips) {
    HWND c = Shown("Hello");
    const tx::TxLineTable before = Lines(c);
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "Hello\n");
    EXPECT_EQ(SendMessageA(c, TXM_GETSEL, 0, 0), MAKELONG(6, 6));
    tx::TxPicture p;
    ASSERT_TRUE(PictureOf(c, &p));
    EXPECT_EQ(p.width, kFixtureWidth * 15); // 1440 / 96 twips a pixel
    EXPECT_EQ(p.height, kFixtureHeight * 15);
    EXPECT_EQ(p.frame, 2); // the font module left the default
    EXPECT_EQ(GetParent(p.window), c);
    EXPECT_EQ(GetDlgCtrlID(p.window), 100);
    EXPECT_TRUE(IsWindowVisible(p.window));
    // The paragraph's line grows by the picture's height (600 twips are 120
    // vertical units); the window stands at its left, below the text.
    const tx::TxLineTable t = Lines(c);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].height, before.lines[0].height + 120);
    EXPECT_EQ(t.lines[0].picture, PictureOf(c));
    const POINT at = Corner(p.window);
    EXPECT_EQ(at.x, 0);
    EXPECT_NEAR(at.y, t.lines[1].top * 96 / 288 - kFixtureHeight, 1);
    RECT client{};
    GetClientRect(p.window, &client);
    EXPECT_EQ(client.right, kFixtureWidth);
    EXPECT_EQ(client.bottom, kFixtureHeight);
    EXPECT_TRUE(Notified(TXN_CHANGE));
}

TEST_F(PictureTest, AFailedInsertionLeavesNoWindowAndNoParagraphChange) {
    struct Case {
        const char *what;
        std::string source;
        bool library;
        DWORD error; // as GetErrorCode answers
    };
    const Case cases[] = {
        {"3000 pixels wide", WideBmp(3000, 1), true, 0x10801},           // 513
        {"3000 pixels high", WideBmp(1, 3000), true, 0x10801},           // 513
        {"no picture library", Fixture(), false, 0x10800},               // 512
        {"a file that is not there", "/none/at/all.bmp", true, 0x10001}, // the library's own error
    };
    for (const Case &k : cases) {
        if (!k.library) {
            ASSERT_TRUE(DeleteFileA((testkit::ProgramDir() + "/ic.so").c_str()));
        }
        HWND c = Shown("Hello");
        GetErrorCode();
        EXPECT_EQ(InsertPicture(c, k.source), 0) << k.what;
        EXPECT_EQ(GetErrorCode(), k.error) << k.what;
        EXPECT_EQ(Text(c), "Hello") << k.what;
        EXPECT_EQ(GetWindow(c, GW_CHILD), HWND()) << k.what;
        EXPECT_EQ(tx::TxState().pictureCount, 0) << k.what;
        EXPECT_FALSE(tx::TxState().pictureModule) << k.what; // nothing keeps it
        DestroyWindow(c);
        if (!k.library) {
            ASSERT_TRUE(testkit::CopyFromBuild("ic.so"));
        }
    }
}

TEST_F(PictureTest, PicturesOfTwoControlsShareTheLibraryAndTheLastReleaseFreesIt) {
    HWND a = Shown("one");
    HWND b = Shown("two");
    ASSERT_EQ(InsertPicture(a, Fixture()), 2);
    const HMODULE library = tx::TxState().pictureModule;
    ASSERT_TRUE(library);
    ASSERT_EQ(InsertPicture(b, Fixture()), 2);
    EXPECT_EQ(tx::TxState().pictureModule, library);
    EXPECT_EQ(tx::TxState().pictureCount, 2);
    DestroyWindow(a);
    EXPECT_EQ(tx::TxState().pictureModule, library);
    // The picture goes with its paragraph's end: deleting that line feed
    // releases it, and with it the library.
    SendMessageA(b, TXM_SETSEL, 0, MAKELPARAM(3, 4));
    SetFocus(b);
    SendMessageA(b, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(b), "two");
    EXPECT_EQ(tx::TxState().pictureCount, 0);
    EXPECT_FALSE(tx::TxState().pictureModule);
    EXPECT_EQ(GetWindow(b, GW_CHILD), HWND());
}

TEST_F(PictureTest, ZoomReachesEveryPictureOfTheControl) {
    HWND c = Shown("one");
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    std::vector<HWND> pictures;
    for (HWND w = GetWindow(c, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        pictures.push_back(w);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(SendMessageA(c, TXM_SETZOOM, 200, 0), 1);
    for (HWND w : pictures) {
        RECT r{};
        GetClientRect(w, &r);
        EXPECT_EQ(r.right, 2 * kFixtureWidth);
        EXPECT_EQ(r.bottom, 2 * kFixtureHeight);
    }
}

TEST_F(PictureTest, FrameOptionsPlaceThePictureCentredOrRight) {
    struct Case {
        LONG answer; // the font module's answer to command 13
        int x;       // where the picture's window stands
    };
    HWND probe = Shown("x");
    RECT client{};
    GetClientRect(probe, &client);
    DestroyWindow(probe);
    const int room = client.right - kFixtureWidth;
    const Case cases[] = {{0, 0}, {8, room / 2}, {4, room}, {9, room / 2}};
    for (const Case &k : cases) {
        Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_PICTURE, k.answer);
        HWND c = Shown("x");
        ASSERT_EQ(InsertPicture(c, Fixture()), 2);
        tx::TxPicture p;
        PictureOf(c, &p);
        EXPECT_EQ(p.frame, k.answer ? k.answer : 2) << k.answer;
        EXPECT_NEAR(Corner(p.window).x, k.x, 1) << k.answer;
        DestroyWindow(c);
    }
}

TEST_F(PictureTest, ThePictureWindowsNoticesAskForFocusAndFrameOptions) {
    HWND c = Shown("Hello");
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    tx::TxPicture p;
    const uint16_t id = PictureOf(c, &p);
    testkit::PumpUntilIdle();
    testkit::Click(p.window, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), p.window);
    // A double click asks the font module for new options: centred.
    Fm(KSTRCHFM_TEST_RESET);
    Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_PICTURE, 8);
    Notifications().clear();
    testkit::DoubleClick(p.window, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_EQ(FmJournal(), std::vector<int>{KSTRCHFM_PICTURE});
    tx::TxPictureData(id, &p);
    EXPECT_EQ(p.frame, 8);
    RECT client{};
    GetClientRect(c, &client);
    EXPECT_NEAR(Corner(p.window).x, (client.right - kFixtureWidth) / 2, 1);
    EXPECT_TRUE(Notified(TXN_CHANGE));
    EXPECT_EQ(GetFocus(), p.window);
    EXPECT_EQ(SendMessageA(c, TXM_GETSEL, 0, 0), MAKELONG(5, 5)); // before the paragraph's end
    // Without a new answer nothing changes.
    Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_PICTURE, 0);
    Notifications().clear();
    testkit::DoubleClick(p.window, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Notified(TXN_CHANGE));
}

TEST_F(PictureTest, TheFocusedPictureIsReadAgainAndResized) {
    HWND c = Shown("Hello");
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    const std::string other = WideBmp(32, 16);
    // Without the focus in a picture nothing happens.
    SetFocus(c);
    EXPECT_EQ(SendMessageA(c, TXM_RESIZEPICTURE, 0, reinterpret_cast<LPARAM>(other.c_str())), 0);
    tx::TxPicture p;
    const uint16_t id = PictureOf(c, &p);
    SetFocus(p.window);
    EXPECT_EQ(SendMessageA(c, TXM_RESIZEPICTURE, 0, reinterpret_cast<LPARAM>(other.c_str())), 2);
    tx::TxPictureData(id, &p);
    EXPECT_EQ(p.width, 32 * 15);
    EXPECT_EQ(p.height, 16 * 15);
    RECT r{};
    GetClientRect(p.window, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 16);
    EXPECT_EQ(GetFocus(), p.window);
    EXPECT_EQ(Lines(c).lines[0].picture, id);
}

std::vector<uint8_t> Saved(HWND c) {
    std::vector<uint8_t> out(static_cast<size_t>(SendMessageA(c, TXM_GETSAVESIZE, 0, 0)));
    EXPECT_EQ(SendMessageA(c, TXM_SAVEMEMORY, 0, reinterpret_cast<LPARAM>(out.data())),
              reinterpret_cast<LPARAM>(out.data() + out.size()));
    return out;
}

TEST_F(PictureTest, ANativeBlockHoldingAPictureSavesLoadsAndSavesTheSame) {
    Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_PICTURE, 9); // framed, centred
    HWND a = Shown("Before");
    ASSERT_EQ(InsertPicture(a, Fixture()), 2);
    SendMessageA(a, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("after"));
    const std::vector<uint8_t> first = Saved(a);
    HWND b = Shown("");
    ASSERT_EQ(SendMessageA(b, TXM_LOADMEMORY, first.size(), reinterpret_cast<LPARAM>(first.data())),
              reinterpret_cast<LPARAM>(first.data() + first.size()));
    EXPECT_EQ(Text(b), "Before\nafter");
    EXPECT_EQ(Saved(b), first);
    // The loaded control shows its own picture window, centred below the
    // first paragraph.
    tx::TxPicture p;
    ASSERT_TRUE(PictureOf(b, &p));
    EXPECT_EQ(p.frame, 9);
    EXPECT_EQ(GetParent(p.window), b);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(p.window));
    RECT client{};
    GetClientRect(b, &client);
    EXPECT_NEAR(Corner(p.window).x, (client.right - kFixtureWidth) / 2, 1);
    // A stream made by hand holding a picture loads too.
    const std::string bytes = DataFile("picture_301.bin");
    HWND d = Shown("");
    ASSERT_NE(SendMessageA(d, TXM_LOADMEMORY, bytes.size(), reinterpret_cast<LPARAM>(bytes.data())), 0);
    ASSERT_TRUE(PictureOf(d, &p));
    EXPECT_EQ(p.width, 60);
}

TEST_F(PictureTest, ADamagedPictureRecordRefusesTheLoadAndChangesNothing) {
    const std::string bytes = DataFile("picture_301.bin");
    ASSERT_FALSE(bytes.empty());
    // The picture record lies at the end: 26 bytes, the data's length and
    // the data (a 4 x 4 BMP of 102 bytes and its 6-byte header).
    const size_t record = bytes.size() - (26 + 4 + 6 + 102);
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
        DWORD error;
    };
    const Case cases[] = {
        {"a width of 40000 twips", record + 14, 40000, 0x10801},      // 513
        {"a height of 40000 twips", record + 18, 40000, 0x10801},     // 513
        {"data longer than its section", record + 26, 5000, 0x10408}, // 264
    };
    for (const Case &k : cases) {
        std::string bad = bytes;
        kst::StoreLE32(reinterpret_cast<uint8_t *>(bad.data()) + k.at, k.value);
        HWND c = Shown("");
        GetErrorCode();
        EXPECT_EQ(SendMessageA(c, TXM_LOADMEMORY, bad.size(), reinterpret_cast<LPARAM>(bad.data())), 0) << k.what;
        EXPECT_EQ(GetErrorCode(), k.error) << k.what;
        EXPECT_EQ(Text(c), "") << k.what;
        EXPECT_EQ(GetWindow(c, GW_CHILD), HWND()) << k.what;
        DestroyWindow(c);
    }
}

// What a picture window was asked to draw with 2028.
struct DrawCall {
    HDC dc;
    POINT origin; // the context's viewport origin then
    RECT rect;
};
std::vector<DrawCall> &DrawCalls() {
    static std::vector<DrawCall> calls;
    return calls;
}
WNDPROC &PictureProc() {
    static WNDPROC proc;
    return proc;
}
LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == IC_DRAW) {
        DrawCall call{HDC::FromValue(static_cast<uint32_t>(wp)), {}, *reinterpret_cast<const RECT *>(lp)};
        GetViewportOrgEx(call.dc, &call.origin);
        DrawCalls().push_back(call);
    }
    return CallWindowProcA(PictureProc(), w, m, wp, lp);
}

TEST_F(PictureTest, PrintingDrawsThePictureAtItsPlaceOnThePrinter) {
    HWND c = Shown("Hello");
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    tx::TxPicture p;
    PictureOf(c, &p);
    PictureProc() =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(p.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr); // 300 dpi
    ASSERT_TRUE(dc);
    const std::string pdf = testkit::TempDir() + "/picture.pdf";
    DOCINFOA di{sizeof(DOCINFOA), "Picture", pdf.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    StartPage(dc);
    DrawCalls().clear();
    EXPECT_EQ(HIWORD(SendMessageA(c, TXM_PRINT, static_cast<WPARAM>(dc.Value()), 0)), 1);
    EndPage(dc);
    EndDoc(dc);
    ASSERT_EQ(DrawCalls().size(), 1u);
    const DrawCall &call = DrawCalls()[0];
    EXPECT_EQ(call.dc, dc);
    // 64 x 40 pixels at 96 dpi are 200 x 125 at 300; the picture's top is
    // the first line's bottom less its height (vertical units of 1/288 in).
    EXPECT_EQ(call.rect.right - call.rect.left, 200);
    EXPECT_EQ(call.rect.bottom - call.rect.top, 125);
    const tx::TxLine line = Lines(c).lines[0];
    EXPECT_EQ(call.origin.x, 0);
    EXPECT_NEAR(call.origin.y, (line.top + line.height - 120) * 300 / 288, 1);
    DeleteDC(dc);
    // Drawn into a foreign context, the picture is drawn there too.
    DrawCalls().clear();
    HDC mem = CreateCompatibleDC(HDC());
    HBITMAP bmp = CreateCompatibleBitmap(GetDC(HWND()), 300, 200);
    SelectObject(mem, bmp);
    SetMapMode(mem, MM_ANISOTROPIC);
    SetViewportExtEx(mem, 300, 200, nullptr);
    RECT client{};
    GetClientRect(c, &client);
    const LONG whole[6] = {300, 200, 0, 0, client.right, client.bottom};
    SendMessageA(c, TXM_DRAWTODC, static_cast<WPARAM>(mem.Value()), reinterpret_cast<LPARAM>(whole));
    EXPECT_EQ(DrawCalls().size(), 1u);
    DeleteDC(mem);
    DeleteObject(bmp);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

TEST_F(PictureTest, ClearingWithTheFocusInAPictureRemovesThePictureAndKeepsTheText) {
    HWND c = Shown("Hello");
    ASSERT_EQ(InsertPicture(c, Fixture()), 2);
    tx::TxPicture p;
    ASSERT_TRUE(PictureOf(c, &p));
    SetFocus(p.window);
    Notifications().clear();
    SendMessageA(c, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(c), "Hello\n");
    EXPECT_EQ(PictureOf(c), 0);
    EXPECT_FALSE(IsWindow(p.window));
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(Lines(c).lines[0].picture, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Notified(TXN_CHANGE));
}

} // namespace
} // namespace txtest
