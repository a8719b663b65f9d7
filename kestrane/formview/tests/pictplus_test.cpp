// PicturePlus field objects: the stored record, a picture file taken into
// the field of a record, written and read back and painted, written out to
// files again, and the command states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/rich_text_hooks.h"
#include "kestrane/objects/tests/picture_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/clipboard.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

using picture_test::HalfBlackPicture;

std::vector<uint8_t> PictureFileBytes(const std::string &path) {
    std::vector<uint8_t> out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(uint8_t(c));
        std::fclose(f);
    }
    return out;
}

LRESULT CALLBACK PictureTestViewProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(w, message, wParam, lParam);
}

class PicturePlusTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        // NOTES is the picture field: a memo of the table, of the picture
        // type in the document.
        JoinGetField(join_, kCustNotes)->desc.type = kFieldMemo2;
        AppState().currentJoin = join_;
        doc_.zoomDivisor = 16;
        doc_.editState.record = record_;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        AppState().twipsPerPixel = 15;
        ObjectServices() = ObjectServiceHooks{};
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
        HDC screen = GetDC(HWND());
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, 300, 300);
        old_ = SelectObject(dc_, bitmap_);
        ReleaseDC(HWND(), screen);
        // The drawing cache may still name pens and brushes of another
        // test's context: it starts afresh on this one.
        ResetDrawingObjects();
        AppState().viewDC = dc_;
        AppState().referenceDC = dc_;
    }
    void TearDown() override {
        // The drawing cache lets go of the pens and brushes it left in dc_.
        ResetDrawingObjects();
        AppState().viewDC = HDC();
        AppState().referenceDC = HDC();
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        SetAreaOrigin(nullptr);
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
    }
    void Reopen() {
        RecordsTest::Reopen();
        JoinGetField(join_, kCustNotes)->desc.type = kFieldMemo2;
        AppState().currentJoin = join_;
        doc_.editState.record = record_;
    }
    // A picture field object over (0, 50) - (280, 250) pixels.
    DesignObject Make(uint16_t flags = 0) {
        DesignObject o{};
        SetObjectKindProc(ObjPictPlus, &o);
        PicturePlusCreateSpec spec;
        spec.field = kCustNotes;
        spec.rect = RECT{0, 50 * 16, 280 * 16, 250 * 16};
        spec.flags = flags;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
        // Without a named style: no fill, no line, no shadow.
        o.style.fillColour = o.style.lineColour = o.style.shadowColour = kColourNone;
        return o;
    }
    // Paints o with the record's value (or, value false, as design shows it)
    // on white.
    void Paint(DesignObject &o, bool value) {
        PatBlt(dc_, 0, 0, 300, 300, WHITENESS);
        RecordInstance visit{};
        visit.record = record_;
        SendObjectMessage(&o, ObjMsgPaint, value ? uint32_t(kPpPaintValue) : 0u, reinterpret_cast<uintptr_t>(&visit));
    }
    static std::vector<uint8_t> Stored(DesignObject *o) {
        DocStream *w = DocStreamCreateWriter();
        const ObjectResult stored = SendObjectMessage(o, ObjMsgStoredSize, 0, 0);
        std::vector<uint8_t> out;
        if (StreamBeginRecord(w, static_cast<uint32_t>(stored), ObjPictPlus) == 0 &&
            SendObjectMessage(o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)) == 1 && DocStreamFinish(w) == 0) {
            size_t size = 0;
            const uint8_t *bytes = DocStreamData(w, &size);
            out.assign(bytes, bytes + size);
        }
        DocStreamFree(w);
        return out;
    }
    static ObjectResult Load(const std::vector<uint8_t> &record, DesignObject *into) {
        DocStream *r = DocStreamOpenMemory(record.data(), record.size());
        uint32_t length = 0;
        uint16_t tag = 0;
        ObjectResult result = 0;
        SetObjectKindProc(ObjPictPlus, into);
        if (StreamReadRecordHeader(r, &length, &tag) == 0) {
            ObjectLoadContext ctx{r, kDocFormatCurrent, 0};
            result = SendObjectMessage(into, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        }
        DocStreamFree(r);
        return result;
    }
    // A view window for the drawing windows, current; null when none.
    static HWND ShowDrawingView() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PictureTestViewProc;
        wc.lpszClassName = "PictureTestView";
        RegisterClassA(&wc);
        if (!RegisterPictureDrawingClass(HINSTANCE()))
            return HWND();
        HWND view = CreateWindowExA(0, "PictureTestView", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU(),
                                    HINSTANCE(), nullptr);
        AppState().currentViewWindow = view;
        return view;
    }
    // The view window gone and the record's changes dropped.
    void CloseDrawingView(HWND view) {
        AppState().currentViewWindow = HWND();
        DestroyWindow(view);
        int32_t reverted = 0;
        RevertRecord(record_, &reverted);
    }
    // Customer 3's picture field holds a picture that may be drawn on.
    bool ImportDrawnPicture(DesignObject *o) {
        const std::string wmf = WriteFixture("draw.wmf", HalfBlackPicture());
        PictureImport in{0, 0, wmf.c_str()};
        return GoToCustomer(3) && SendObjectMessage(o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&in)) == 0;
    }
    // Every other pixel of the object's frame.
    std::vector<COLORREF> FramePixels() {
        std::vector<COLORREF> out;
        for (int y = 50; y < 250; y += 2)
            for (int x = 0; x < 280; x += 2)
                out.push_back(GetPixel(dc_, x, y));
        return out;
    }
    // The bytes of the object's value in the record (empty without one).
    std::vector<uint8_t> ValueBytes(DesignObject *o) {
        uint32_t size = 0;
        HGLOBAL v = PicturePlusValue(o, record_, &size);
        std::vector<uint8_t> out;
        if (v) {
            kst::Locked<uint8_t> p(v);
            out.assign(p.get(), p.get() + size);
        }
        ReleaseFieldValueHandle(v, kCustNotes, record_);
        return out;
    }
    static void Stroke(HWND w, int x0, int y0, int x1, int y1) {
        SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1)); // the same point draws nothing more
        SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    }
    std::string WriteFixture(const char *name, HGLOBAL block) {
        const std::string path = Path(name);
        EXPECT_TRUE(WritePictureBlockToFile(path.c_str(), block));
        GlobalFree(block);
        return path;
    }

    DocumentData doc_{};
    ViewData view_{};
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

TEST_F(PicturePlusTest, CreatedAndStoredWithItsFieldAndText) {
    DesignObject o = Make(kPictShrinkToFit);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgGetKind, 0, 0), ObjPictPlus);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(kCustNotes));
    EXPECT_EQ(o.flags, kPictShrinkToFit);
    EXPECT_EQ(GetObjectRect(&o).right, 280 * 16);
    // With creation flags the object takes the default size.
    DesignObject sized{};
    SetObjectKindProc(ObjPictPlus, &sized);
    PicturePlusCreateSpec spec;
    spec.rect = RECT{100, 200, 100, 200};
    ASSERT_EQ(SendObjectMessage(&sized, ObjMsgCreate, 1, reinterpret_cast<uintptr_t>(&spec)), 1);
    EXPECT_EQ(GetObjectRect(&sized).right - GetObjectRect(&sized).left, kPicturePlusDefaultSize);
    EXPECT_EQ(GetObjectRect(&sized).bottom - GetObjectRect(&sized).top, kPicturePlusDefaultSize);

    // The record's text: its length, stored, copied out.
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgRecordText, 0, 0), 1);
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgRecordText, kPpTextStore, reinterpret_cast<uintptr_t>("Photo")), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgRecordText, 0, 0), 6);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(kCustNotes));

    // Written and read back: field, flags and text; a field of another type
    // is dropped from the stored record.
    for (uint32_t type : {uint32_t(kFieldMemo2), uint32_t(kFieldMemo)}) {
        JoinGetField(join_, kCustNotes)->desc.type = type;
        SendObjectMessage(&o, ObjMsgFieldRef, kMsgSet, kCustNotes);
        const std::vector<uint8_t> stored = Stored(&o);
        ASSERT_FALSE(stored.empty()) << type;
        DesignObject back{};
        ASSERT_EQ(Load(stored, &back), 1) << type;
        EXPECT_EQ(SendObjectMessage(&back, ObjMsgFieldRef, kMsgQuery, 0),
                  ObjectResult(type == kFieldMemo2 ? kCustNotes : kNoField))
            << type;
        EXPECT_EQ(back.flags, o.flags) << type;
        EXPECT_TRUE(back.flags & kPictShrinkToFit) << type;
        char text[32] = "";
        SendObjectMessage(&back, ObjMsgRecordText, kPpTextCopy, reinterpret_cast<uintptr_t>(text));
        EXPECT_STREQ(text, "Photo") << type;
    }
    JoinGetField(join_, kCustNotes)->desc.type = kFieldMemo2;
}

TEST_F(PicturePlusTest, TheToolTakesTheFirstPictureFieldOfTheTable) {
    EXPECT_EQ(FirstPictureField(join_, kCustomers), kCustNotes);
    EXPECT_EQ(FirstPictureField(join_, kOrders), kNoField);
    JoinGetField(join_, kCustNotes)->desc.type = kFieldMemo;
    EXPECT_EQ(FirstPictureField(join_, kCustomers), kNoField);
    EXPECT_EQ(FirstPictureField(nullptr, kCustomers), kNoField);
}

TEST_F(PicturePlusTest, AnOlderRecordWithoutTheTextReadsWithAnEmptyOne) {
    DesignObject o = Make();
    const std::vector<uint8_t> stored = Stored(&o);
    ASSERT_FALSE(stored.empty());
    // The kind data is the first sub-block after the record head: its 23
    // bytes become the 22 of the older form (the length word shrinks by one,
    // the NUL goes).
    std::vector<uint8_t> older = stored;
    const size_t at = 6; // the record head
    ASSERT_EQ(older[at] | older[at + 1] << 8, int(kPictureFieldFixedPart + 1));
    older[at] = uint8_t(kPictureFieldFixedPart);
    older.erase(older.begin() + long(at + 2 + kPictureFieldFixedPart));
    const uint32_t total = uint32_t(older[0] | older[1] << 8 | older[2] << 16 | older[3] << 24) - 1;
    for (int i = 0; i < 4; ++i)
        older[size_t(i)] = uint8_t(total >> (8 * i));
    DesignObject back{};
    if (Load(older, &back) == 1) {
        EXPECT_EQ(SendObjectMessage(&back, ObjMsgRecordText, 0, 0), 1);
        EXPECT_EQ(SendObjectMessage(&back, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(kCustNotes));
    } else {
        ADD_FAILURE() << "the older record was not read";
    }
}

TEST_F(PicturePlusTest, AnImportedPictureIsKeptInTheRecordAndPainted) {
    HGLOBAL picture = HalfBlackPicture();
    {
        // The test table's memo file ends a memo at the byte 0x1A.
        kst::Locked<uint8_t> p(picture);
        ASSERT_TRUE(p);
        for (size_t i = 0; i < GlobalSize(picture); ++i)
            ASSERT_NE(p.get()[i], 0x1A) << i;
    }
    const std::string wmf = WriteFixture("half.wmf", picture);
    ASSERT_TRUE(GoToCustomer(2));
    DesignObject importer = Make();
    PictureImport file{0, 0, wmf.c_str()};
    ASSERT_EQ(SendObjectMessage(&importer, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&file)), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    Reopen(); // the object goes with the document
    ASSERT_TRUE(GoToCustomer(2));
    DesignObject o = Make();

    // Drawn at its natural size (96 pixels), the left half black; with both
    // fit bits it fills the frame's height (200 pixels); design shows no
    // picture.
    const struct {
        uint16_t flags;
        bool value;
        POINT black, white;
    } cases[] = {
        {0, true, {40, 100}, {70, 100}},
        {kPictShrinkToFit | kPictStretchToFit, true, {90, 200}, {150, 200}},
        {0, false, {-1, -1}, {40, 100}},
    };
    for (const auto &c : cases) {
        o.flags = c.flags;
        Paint(o, c.value);
        if (c.black.x >= 0) {
            EXPECT_EQ(GetPixel(dc_, c.black.x, c.black.y), RGB(0, 0, 0)) << c.flags;
        }
        EXPECT_EQ(GetPixel(dc_, c.white.x, c.white.y), RGB(255, 255, 255)) << c.flags;
    }
    // Right alignment moves the natural-size picture to the frame's right.
    o.flags = 2 << kPictAlignHShift;
    Paint(o, true);
    EXPECT_EQ(GetPixel(dc_, 40, 100), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc_, 280 - 96 + 20, 100), RGB(0, 0, 0));

    // Another customer has no picture: nothing but the frame.
    ASSERT_TRUE(GoToCustomer(3));
    o.flags = 0;
    Paint(o, true);
    EXPECT_EQ(GetPixel(dc_, 40, 100), RGB(255, 255, 255));
}

TEST_F(PicturePlusTest, ThePictureIsWrittenToItsOwnTypeOrAsABitmap) {
    const std::string wmf = WriteFixture("in.wmf", HalfBlackPicture());
    ASSERT_TRUE(GoToCustomer(1));
    DesignObject o = Make();
    PictureImport in{0, 0, wmf.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&in)), 0);
    const struct {
        const char *name;
        ObjectResult written;
        const char *start;
    } cases[] = {
        {"out.WMF", 1, "\xD7\xCD\xC6\x9A"}, // the placeable key
        {"out.bmp", 1, "BM"},
        {"out.png", 0, ""}, // neither the picture's type nor the bitmap type
    };
    for (const auto &c : cases) {
        const std::string path = Path(c.name);
        PictureImport out{0, 0, path.c_str()};
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgExportPicture, 0, reinterpret_cast<uintptr_t>(&out)), c.written)
            << c.name;
        const std::vector<uint8_t> bytes = PictureFileBytes(path);
        ASSERT_GE(bytes.size(), std::strlen(c.start)) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + long(std::strlen(c.start))), c.start) << c.name;
        if (!c.written) {
            EXPECT_TRUE(bytes.empty()) << c.name;
        }
    }
    // The metafile written out reads back with the same extents.
    uint32_t size = 0;
    HGLOBAL back = ReadPictureFile(Path("out.WMF").c_str(), &size);
    ASSERT_TRUE(back);
    RECT r{};
    EXPECT_TRUE(ValidatePictureBlock(back, &r));
    EXPECT_EQ(r.right - r.left, 1440);
    GlobalFree(back);
    // A file that is no picture changes nothing.
    const std::string none = Path("none.wmf");
    PictureImport missing{0, 0, none.c_str()};
    EXPECT_NE(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&missing)), 0);
    EXPECT_NE(PicturePlusValue(&o, record_, &size), HGLOBAL());
}

TEST_F(PicturePlusTest, CopyPasteCutAndClearGoThroughTheClipboard) {
    const std::string wmf = WriteFixture("clip.wmf", HalfBlackPicture());
    ASSERT_TRUE(GoToCustomer(3));
    DesignObject o = Make();
    PictureImport in{0, 0, wmf.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&in)), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    const auto value = [&]() {
        uint32_t size = 0;
        HGLOBAL v = PicturePlusValue(&o, record_, &size);
        PictureBlock h;
        std::string type;
        if (v) {
            kst::Locked<uint8_t> p(v);
            if (p && ReadPictureHeader(p.get(), GlobalSize(v), &h))
                type = h.typeName;
        }
        ReleaseFieldValueHandle(v, kCustNotes, record_);
        return type;
    };
    ASSERT_EQ(value(), "WMF");
    // Copy puts the metafile picture and a bitmap on the clipboard.
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEditCommand, 769, 0), 1);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(value(), "WMF"); // copy keeps the value
    // Pasted into another member's field: the metafile comes first.
    ASSERT_TRUE(GoToCustomer(2));
    ASSERT_EQ(value(), "");
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEditCommand, 770, 0), 1);
    EXPECT_EQ(value(), "WMF");
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    // Cut empties the field and keeps the clipboard's picture; clear
    // empties without the clipboard; nothing to clear answers 0.
    ASSERT_TRUE(GoToCustomer(3));
    const struct {
        uint32_t command;
        ObjectResult answer;
    } cases[] = {{768, 1}, {771, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgEditCommand, c.command, 0), c.answer) << c.command;
        EXPECT_EQ(value(), "") << c.command;
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEditCommand, 771, 0), 1);
    EXPECT_EQ(value(), "");
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
}

// A TIFF on the clipboard (the program makes no picture of one) gives way
// to the bitmap beside it; alone it pastes nothing.
TEST_F(PicturePlusTest, APastedTiffGivesWayToTheBitmapBesideIt) {
    ASSERT_TRUE(GoToCustomer(2));
    DesignObject o = Make();
    HWND owner = ShowDrawingView();
    ASSERT_TRUE(owner);
    const auto type = [&]() {
        const std::vector<uint8_t> bytes = ValueBytes(&o);
        PictureBlock h;
        return ReadPictureHeader(bytes.data(), bytes.size(), &h) ? std::string(h.typeName) : std::string();
    };
    for (bool withBitmap : {false, true}) {
        ASSERT_TRUE(OpenClipboard(owner));
        EmptyClipboard();
        HGLOBAL tiff = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
        SetClipboardData(6, HANDLE::FromValue(tiff.Value()));
        if (withBitmap) {
            HDC screen = GetDC(HWND());
            SetClipboardData(CF_BITMAP, HANDLE::FromValue(CreateCompatibleBitmap(screen, 30, 20).Value()));
            ReleaseDC(HWND(), screen);
        }
        CloseClipboard();
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgEditCommand, 770, 0), withBitmap ? 1 : 0) << withBitmap;
        EXPECT_EQ(type(), withBitmap ? "BMP" : "") << withBitmap;
    }
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
    DestroyWindow(owner);
    AppState().currentViewWindow = HWND();
}

// A repaint while the drawing is being made shows the strokes so far (not
// stored yet) and not the stored drawing; the drawing goes on afterwards.
TEST_F(PicturePlusTest, ARepaintWhileDrawingShowsTheStrokesSoFar) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(GoToCustomer(2)); // no picture
    DesignObject o = Make(kPictDrawingAllowed);
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
    HWND w = PictureDrawingWindow(&o);
    ASSERT_TRUE(w);
    // A line across the window's row 10, which is the view's row 60.
    Stroke(w, 10, 10, 200, 10);
    Paint(o, true);
    EXPECT_EQ(GetPixel(dc_, 100, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 100, 90), RGB(255, 255, 255));
    // Another record's paint has none of them.
    o.flags = kPictDrawingAllowed;
    PatBlt(dc_, 0, 0, 300, 300, WHITENESS);
    RecordInstance other{};
    SendObjectMessage(&o, ObjMsgPaint, kPpPaintValue, reinterpret_cast<uintptr_t>(&other));
    EXPECT_EQ(GetPixel(dc_, 100, 60), RGB(255, 255, 255));
    // The strokes go on and are all stored at the end.
    Stroke(w, 10, 40, 200, 40);
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    Paint(o, true);
    EXPECT_EQ(GetPixel(dc_, 100, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 100, 90), RGB(0, 0, 0));
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
    DestroyWindow(view);
    AppState().currentViewWindow = HWND();
}

// A drawing the record refuses to store keeps its window and its strokes:
// the field keeps its edit (no leave of the record goes on), and once the
// record takes the drawing it is stored whole.
TEST_F(PicturePlusTest, ARefusedDrawingKeepsItsWindowAndStrokes) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(GoToCustomer(2)); // no picture
    DesignObject o = Make(kPictDrawingAllowed);
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
    HWND w = PictureDrawingWindow(&o);
    ASSERT_TRUE(w);
    Stroke(w, 10, 10, 200, 10);
    AFieldEntry *notes = JoinGetField(join_, kCustNotes);
    ASSERT_NE(notes, nullptr);
    notes->options |= kFieldOptReadOnly;
    EXPECT_NE(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    EXPECT_EQ(PictureDrawingWindow(&o), w);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(PictureDrawingMade(w));
    notes->options &= ~uint32_t(kFieldOptReadOnly);
    Stroke(w, 10, 40, 200, 40);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    EXPECT_FALSE(IsWindow(w));
    Paint(o, true);
    EXPECT_EQ(GetPixel(dc_, 100, 60), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 100, 90), RGB(0, 0, 0));
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
    DestroyWindow(view);
    AppState().currentViewWindow = HWND();
}

// Export and import while a drawing is being made: the strokes so far are
// stored first (the export's metafile holds them; the import replaces the
// picture and its drawing), and the drawing goes on in a new window.
TEST_F(PicturePlusTest, FilesMovedWhileDrawingTakeTheStrokesFirst) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    DesignObject o = Make(kPictDrawingAllowed);
    ASSERT_TRUE(ImportDrawnPicture(&o));
    const std::string plainFile = Path("plain.wmf"), drawnFile = Path("drawn.wmf");
    PictureImport plainOut{0, 0, plainFile.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgExportPicture, 0, reinterpret_cast<uintptr_t>(&plainOut)), 1);
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
    HWND w = PictureDrawingWindow(&o);
    ASSERT_TRUE(w);
    Stroke(w, 10, 10, 200, 10);
    PictureImport drawnOut{0, 0, drawnFile.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgExportPicture, 0, reinterpret_cast<uintptr_t>(&drawnOut)), 1);
    EXPECT_GT(PictureFileBytes(drawnFile).size(), PictureFileBytes(plainFile).size());
    ASSERT_TRUE(PictureDrawingWindow(&o)) << "drawing goes on";
    // The import replaces picture and drawing; a window is open again.
    PictureImport in{0, 0, plainFile.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&in)), 0);
    w = PictureDrawingWindow(&o);
    ASSERT_TRUE(w);
    bool drawn = true;
    HMETAFILE strokes = TakePictureDrawing(w, &drawn);
    EXPECT_FALSE(drawn) << "the new window starts without strokes";
    if (strokes)
        DeleteMetaFile(strokes);
    SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd | kPpEditDiscard, reinterpret_cast<uintptr_t>(record_));
    const std::vector<uint8_t> value = ValueBytes(&o);
    PictureBlock h;
    ASSERT_TRUE(ReadPictureHeader(value.data(), value.size(), &h));
    EXPECT_NE(h.tag, kPictureWithDrawing);
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
    DestroyWindow(view);
    AppState().currentViewWindow = HWND();
}

TEST_F(PicturePlusTest, StrokesOverThePictureAreStoredAsItsOneDrawing) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    DesignObject o = Make(kPictDrawingAllowed);
    ASSERT_TRUE(ImportDrawnPicture(&o));
    const auto bytes = [&]() { return ValueBytes(&o); };
    // The picture's own size, and the drawing block's after it.
    const auto parts = [](const std::vector<uint8_t> &v) {
        PictureBlock picture, drawing;
        if (!ReadPictureHeader(v.data(), v.size(), &picture) ||
            !ReadPictureHeader(v.data() + picture.totalSize, v.size() - picture.totalSize, &drawing))
            return std::tuple<uint32_t, uint32_t, uint32_t>{0, 0, 0};
        return std::tuple<uint32_t, uint32_t, uint32_t>{picture.tag, picture.totalSize, drawing.totalSize};
    };
    const auto begin = [&]() {
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
        return PictureDrawingWindow(&o);
    };
    const auto stroke = Stroke;
    const std::vector<uint8_t> plain = bytes();
    ASSERT_FALSE(plain.empty());

    // A window without strokes has nothing to clear; its end keeps the value.
    HWND w = begin();
    ASSERT_TRUE(w);
    EXPECT_EQ(SendMessageA(w, WM_CLEAR, 0, 0), 0);
    SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30)); // no button: no line
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(PictureDrawingWindow(&o), HWND());
    EXPECT_EQ(bytes(), plain);

    // A stroke: the picture gets a drawing.
    w = begin();
    stroke(w, 10, 10, 60, 40);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    const std::vector<uint8_t> drawn = bytes();
    const auto [tag, pictureSize, drawingSize] = parts(drawn);
    EXPECT_EQ(tag, kPictureWithDrawing);
    PictureBlock plainHeader;
    ASSERT_TRUE(ReadPictureHeader(plain.data(), plain.size(), &plainHeader));
    EXPECT_EQ(pictureSize, plainHeader.totalSize);                  // the picture as it was
    EXPECT_EQ(size_t(pictureSize) + drawingSize + 1, drawn.size()); // one drawing, then the NUL

    // Ended with 0x1000 the strokes are dropped.
    w = begin();
    stroke(w, 5, 50, 70, 60);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd | kPpEditDiscard, reinterpret_cast<uintptr_t>(record_)), 0);
    EXPECT_EQ(bytes(), drawn);

    // A further stroke: still one drawing after the picture, now larger
    // (the earlier strokes were replayed into the new recording).
    w = begin();
    stroke(w, 5, 50, 70, 60);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    const std::vector<uint8_t> again = bytes();
    const auto [tag2, pictureSize2, drawingSize2] = parts(again);
    EXPECT_EQ(tag2, kPictureWithDrawing);
    EXPECT_EQ(pictureSize2, pictureSize);
    EXPECT_GT(drawingSize2, drawingSize);
    EXPECT_EQ(size_t(pictureSize2) + drawingSize2 + 1, again.size());

    // Strokes take the view's drawing pen: its colour and width (a red
    // line three pixels wide on the screen here; the thinnest black line of
    // an untouched view above).
    view_.drawingPenStyle.lineColour = RGB(200, 0, 0);
    view_.drawingPenStyle.lineWidth = uint16_t(DeviceSizeToDoc(3 * PixelTwips(), 0).x);
    w = begin();
    {
        testkit::DcJournal journal;
        stroke(w, 1, 1, 20, 20);
        int lines = 0;
        for (const KstJournalEntry &e : journal.Entries(w)) {
            if (e.kind != KstJournalKind::Line)
                continue;
            ++lines;
            EXPECT_EQ(e.color, RGB(200, 0, 0));
            EXPECT_EQ(e.pen_width, 3);
        }
        EXPECT_EQ(lines, 1);
    }
    view_.drawingPenStyle = ObjectDrawStyle{};
    // Strokes cleared before the end change nothing.
    EXPECT_EQ(SendMessageA(w, WM_CLEAR, 0, 0), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    EXPECT_EQ(bytes(), again);
    w = begin();
    stroke(w, 1, 1, 20, 20);
    EXPECT_EQ(SendMessageA(w, WM_CLEAR, 0, 0), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    EXPECT_EQ(bytes(), again);

    // An object that does not allow drawing opens no window.
    o.flags = 0;
    EXPECT_EQ(begin(), HWND());
    CloseDrawingView(view);
}

// Strokes are recorded at the object's size at 100 %: the same stroke drawn
// at 200 % (over a window twice as large) is stored as it is at 100 %, and
// the drawing so far replays at its place into an edit at another zoom.
TEST_F(PicturePlusTest, StrokesAtAnyZoomAreStoredAtOneScale) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    DesignObject o = Make(kPictDrawingAllowed);
    ASSERT_TRUE(ImportDrawnPicture(&o));
    const auto bytes = [&]() { return ValueBytes(&o); };
    const auto store = [&](const std::vector<uint8_t> &value) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, value.size());
        std::memcpy(kst::Locked<uint8_t>(block).get(), value.data(), value.size());
        ASSERT_TRUE(StorePicturePlusValue(&o, record_, block));
    };
    // One edit at zoom divisor zoom: a stroke whose points are scaled by
    // the zoom; the window's width and the stored value.
    const auto draw = [&](int32_t zoom, POINT from, POINT to) {
        doc_.zoomDivisor = zoom;
        const int scale = 16 / zoom;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
        HWND w = PictureDrawingWindow(&o);
        RECT client{};
        GetClientRect(w, &client);
        Stroke(w, from.x * scale, from.y * scale, to.x * scale, to.y * scale);
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
        return std::pair<LONG, std::vector<uint8_t>>{client.right, bytes()};
    };
    const std::vector<uint8_t> plain = bytes();
    ASSERT_FALSE(plain.empty());
    const auto [width100, at100] = draw(16, {10, 10}, {60, 40});
    store(plain);
    const auto [width200, at200] = draw(8, {10, 10}, {60, 40});
    EXPECT_EQ(width200, 2 * width100);
    EXPECT_NE(at100, plain);
    EXPECT_EQ(at200, at100);
    // A second stroke at the other zoom over the first: the same value.
    const auto [w1, twice200] = draw(8, {10, 50}, {20, 55});
    store(at100);
    const auto [w2, twice100] = draw(16, {10, 50}, {20, 55});
    EXPECT_GT(twice100.size(), at100.size());
    EXPECT_EQ(twice200, twice100);
    doc_.zoomDivisor = 16;
    CloseDrawingView(view);
}

// The drawing over the picture is the part edited in place: message 75
// gives the view's drawing pen the style members its mask names (a query
// changes nothing), and strokes are recorded with that pen.
TEST_F(PicturePlusTest, ThePartStyleIsTheViewsDrawingPen) {
    constexpr uint32_t kPenColour = 0x00215A3C, kKeptFill = 0x00000101;
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    DesignObject o = Make(kPictDrawingAllowed);
    ASSERT_TRUE(ImportDrawnPicture(&o));
    view_.drawingPenStyle.fillColour = kKeptFill;
    ObjectDrawStyle style{};
    style.lineColour = kPenColour;
    style.fillColour = 0x00ABCDEF;
    style.lineWidth = 640;
    PartStyleRecord part{&style, &doc_.editState};
    const auto data = reinterpret_cast<uintptr_t>(&part);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgPartStyle, 0, data), 0);
    EXPECT_EQ(view_.drawingPenStyle.lineColour, 0u);
    const uint32_t mask = kCopyLineColour | kCopyLineWidth;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgPartStyle, kMsgSet | mask << 16, data), 1);
    EXPECT_EQ(view_.drawingPenStyle.lineColour, kPenColour);
    EXPECT_EQ(view_.drawingPenStyle.lineWidth, 640);
    EXPECT_EQ(view_.drawingPenStyle.fillColour, kKeptFill) << "not in the mask";

    ASSERT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
    HWND w = PictureDrawingWindow(&o);
    ASSERT_TRUE(w);
    Stroke(w, 10, 10, 60, 40);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd, reinterpret_cast<uintptr_t>(record_)), 0);
    uint32_t size = 0;
    HGLOBAL value = PicturePlusValue(&o, record_, &size);
    ASSERT_TRUE(value);
    std::vector<uint8_t> bytes;
    {
        kst::Locked<uint8_t> p(value);
        bytes.assign(p.get(), p.get() + size);
    }
    ReleaseFieldValueHandle(value, kCustNotes, record_);
    const uint8_t colour[4] = {0x3C, 0x5A, 0x21, 0x00};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), colour, colour + 4), bytes.end()) << "the pen's colour recorded";
    CloseDrawingView(view);
}

TEST_F(PicturePlusTest, CommandStatesFollowModeValueAndWriteAccess) {
    DesignObject o = Make();
    ASSERT_TRUE(GoToCustomer(3));
    DocumentEditState editState{};
    editState.record = record_;
    const auto state = [&](uint32_t command, bool withEdit) {
        return SendObjectMessage(&o, ObjMsgCommandState, command,
                                 withEdit ? reinterpret_cast<uintptr_t>(&editState) : 0);
    };
    doc_.modeWord = kModeDesign;
    EXPECT_EQ(state(4203, true), 1);
    EXPECT_EQ(state(4204, true), 0);
    EXPECT_EQ(state(4207, true), 0);
    doc_.modeWord = kModeRecordsShown;
    EXPECT_EQ(state(4202, true), 0); // no picture yet
    EXPECT_EQ(state(4207, false), 1);
    EXPECT_EQ(state(4212, false), 2);
    EXPECT_EQ(state(4213, false), 1);
    const std::string wmf = WriteFixture("state.wmf", HalfBlackPicture());
    PictureImport in{0, 0, wmf.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&in)), 0);
    EXPECT_EQ(state(4202, true), 1);
    EXPECT_EQ(state(4206, true), 1);
    EXPECT_EQ(state(4202, false), 0); // without an edit state
    JoinGetField(join_, kCustNotes)->options |= kFieldOptReadOnly;
    EXPECT_EQ(state(4212, false), 1);
    EXPECT_EQ(state(4213, false), 0);
    JoinGetField(join_, kCustNotes)->options &= ~uint32_t(kFieldOptReadOnly);
    // The picture options are the picture object's.
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgOption4, kMsgSet, 1), 1);
    EXPECT_EQ(o.flags, kPictDrawingAllowed);
    uint16_t align = 2 << kPictAlignHShift;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgPicture, kPictAlignSet, reinterpret_cast<uintptr_t>(&align)), 1);
    EXPECT_EQ(o.flags, kPictDrawingAllowed | (2 << kPictAlignHShift));
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
}

// Strokes are offered only while the document edits a picture field that
// allows drawing.
// The pen's width is a length of the view's logical units: on the drawing
// window (pixels) a stroke is as wide as that length is on the screen at
// the view's zoom.
TEST_F(PicturePlusTest, AStrokeIsAsWideAsThePenOnTheScreen) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(GoToCustomer(2));
    DesignObject o = Make(kPictDrawingAllowed);
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    const struct {
        uint16_t width;
        int32_t zoom;
        int rows;
    } cases[] = {
        {76, 16, 1},
        {640, 16, 3},
        {1920, 16, 8},
        {1920, 8, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at zoom " << c.zoom);
        doc_.zoomDivisor = c.zoom;
        view_.drawingPenStyle.lineColour = kBlue;
        view_.drawingPenStyle.lineWidth = c.width;
        ASSERT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditBegin, reinterpret_cast<uintptr_t>(record_)), 1);
        HWND w = PictureDrawingWindow(&o);
        ASSERT_TRUE(w);
        Stroke(w, 10, 40, 150, 40);
        HDC dc = GetDC(w);
        int rows = 0;
        for (int y = 0; y < 100; ++y)
            rows += (GetPixel(dc, 80, y) & 0xFFFFFF) == kBlue;
        ReleaseDC(w, dc);
        EXPECT_EQ(rows, c.rows);
        SendObjectMessage(&o, ObjMsgEdit, kPpEditEnd | kPpEditDiscard, reinterpret_cast<uintptr_t>(record_));
    }
    doc_.zoomDivisor = 16;
    view_.drawingPenStyle = ObjectDrawStyle{};
    doc_.editState = DocumentEditState{record_, {}, 0, 0};
    CloseDrawingView(view);
}

TEST_F(PicturePlusTest, AnOpenDrawingWindowIsTheDocumentsEditWindow) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(GoToCustomer(2));
    view_.objectTable = CreateObjectTable(4);
    ASSERT_NE(view_.objectTable, nullptr);
    DesignObject *drawn = ObjectAt(2);
    DesignObject *plain = ObjectAt(3);
    ASSERT_TRUE(drawn && plain);
    *drawn = Make(kPictDrawingAllowed);
    *plain = Make();
    const auto record = reinterpret_cast<uintptr_t>(record_);
    // Drawing: the object is the edited one, its window the edit window.
    ASSERT_EQ(SendObjectMessage(drawn, ObjMsgEdit, kPpEditBegin, record), 1);
    HWND w = PictureDrawingWindow(drawn);
    ASSERT_TRUE(w);
    EXPECT_EQ(doc_.editState.activeEditor, w.Value());
    EXPECT_EQ(doc_.editState.editObjectIndex, 2);
    // A second begin keeps the window and the state.
    ASSERT_EQ(SendObjectMessage(drawn, ObjMsgEdit, kPpEditBegin, record), 1);
    EXPECT_EQ(PictureDrawingWindow(drawn), w);
    EXPECT_EQ(doc_.editState.activeEditor, w.Value());
    // The end closes the window and lets the state go.
    EXPECT_EQ(SendObjectMessage(drawn, ObjMsgEdit, kPpEditEnd | kPpEditDiscard, record), 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(doc_.editState.activeEditor, 0u);
    EXPECT_EQ(doc_.editState.editObjectIndex, 0);
    // A field that does not allow drawing opens nothing and leaves no edit
    // window behind.
    doc_.editState.activeEditor = 0x1234;
    EXPECT_EQ(SendObjectMessage(plain, ObjMsgEdit, kPpEditBegin, record), 1);
    EXPECT_FALSE(PictureDrawingWindow(plain));
    EXPECT_EQ(doc_.editState.activeEditor, 0u);
    EXPECT_EQ(doc_.editState.editObjectIndex, 0);
    // Another object's edit window is not this object's to let go.
    ASSERT_EQ(SendObjectMessage(drawn, ObjMsgEdit, kPpEditBegin, record), 1);
    w = PictureDrawingWindow(drawn);
    doc_.editState.activeEditor = 0x4321;
    doc_.editState.editObjectIndex = 3;
    SendObjectMessage(drawn, ObjMsgEdit, kPpEditEnd | kPpEditDiscard, record);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(doc_.editState.activeEditor, 0x4321u);
    EXPECT_EQ(doc_.editState.editObjectIndex, 3);
    doc_.editState = DocumentEditState{record_, {}, 0, 0};
    FreeObjectTable(view_.objectTable);
    view_.objectTable = nullptr;
    CloseDrawingView(view);
}

TEST_F(PicturePlusTest, DrawingIsOfferedForAnEditedPictureFieldThatAllowsIt) {
    view_.objectTable = CreateObjectTable(4);
    ASSERT_NE(view_.objectTable, nullptr);
    DesignObject *field = ObjectAt(1);
    DesignObject *picture = ObjectAt(2);
    ASSERT_TRUE(field && picture);
    *field = Make();
    SetObjectKindProc(ObjPicture, picture);
    const struct {
        const char *what;
        uint16_t edited;
        bool fieldDraws, pictureDraws;
        bool allowed;
    } cases[] = {
        {"nothing edited", 0, true, true, false},
        {"a picture field without drawing", 1, false, true, false},
        {"a picture field with drawing", 1, true, false, true},
        {"a picture object with drawing", 2, true, true, false},
        {"a free slot", 3, true, true, false},
    };
    for (const auto &c : cases) {
        SendObjectMessage(field, ObjMsgOption4, kMsgSet, c.fieldDraws);
        picture->flags = c.pictureDraws ? kPictDrawingAllowed : 0;
        doc_.editState.editObjectIndex = c.edited;
        EXPECT_EQ(IsDrawingEditAllowed(), c.allowed) << c.what;
    }
    AppState().currentDocumentData = nullptr;
    EXPECT_FALSE(IsDrawingEditAllowed()) << "no document";
    AppState().currentDocumentData = &doc_;
    doc_.editState.editObjectIndex = 0;
    picture->proc = nullptr;
    FreeObjectTable(view_.objectTable);
    view_.objectTable = nullptr;
}

TEST_F(PicturePlusTest, TheEditFrameIsDrawnInvertingAroundTheObject) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    DesignObject o = Make(); // (0, 50) - (280, 250) pixels
    const COLORREF blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    PatBlt(dc_, 0, 0, 300, 300, WHITENESS);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEdit, kPpEditFrame, 0), 0);
    // Two pixels outside the object, three wide: rows 47 to 49 above it.
    for (int y : {47, 48, 49, 250 + 2})
        EXPECT_EQ(GetPixel(dc_, 100, y), blue) << y;
    for (int y : {45, 52, 150, 250 - 2, 250 + 5})
        EXPECT_EQ(GetPixel(dc_, 100, y), white) << y;
    // Drawn again it is gone.
    SendObjectMessage(&o, ObjMsgEdit, kPpEditFrame, 0);
    EXPECT_EQ(GetPixel(dc_, 100, 48), white);
    EXPECT_EQ(GetPixel(dc_, 100, 252), white);
    // An object without height shows no frame.
    SetObjectRect(&o, RECT{0, 50 * 16, 280 * 16, 50 * 16});
    SendObjectMessage(&o, ObjMsgEdit, kPpEditFrame, 0);
    EXPECT_EQ(GetPixel(dc_, 100, 48), white);
    DestroyWindow(view);
    AppState().currentViewWindow = HWND();
}

// Hooks that stand in for a rich-text library: they log their calls.
struct RichTextLog {
    std::vector<std::string> calls;
    uint16_t taken = 0; // the message the entry hook takes
    ObjectResult frameAnswer = 0;
    bool paintedRich = false;
} g_richLog;

void LogPaint(DesignObject *, HGLOBAL value, uint32_t, uintptr_t) {
    g_richLog.calls.push_back("paint");
    g_richLog.paintedRich = IsRichTextValue(value);
}
ObjectResult LogFrame(DesignObject *, uint16_t message, uint32_t, uintptr_t) {
    g_richLog.calls.push_back("frame " + std::to_string(message));
    return g_richLog.frameAnswer;
}
ObjectResult LogPre(DesignObject *, uint16_t message, uint32_t, uintptr_t, void **state, int *handled) {
    g_richLog.calls.push_back("pre " + std::to_string(message));
    *state = nullptr;
    *handled = message == g_richLog.taken;
    return 77;
}
ObjectResult LogPost(DesignObject *, uint16_t message, uint32_t, uintptr_t, void *, ObjectResult result) {
    g_richLog.calls.push_back("post " + std::to_string(message));
    return result + 1000;
}

// A rich-text value: a picture block tagged "VRTF" holding the text.
HGLOBAL RichTextValue() {
    const char text[] = "{\\rtf1 Rich}";
    PictureBlock h;
    h.totalSize = kPictureHeaderSize + sizeof text;
    std::memcpy(h.typeName, "VRT", 3);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, h.totalSize);
    kst::Locked<uint8_t> p(block);
    if (p) {
        WritePictureHeader(h, p.get());
        p.get()[13] = 'F';
        std::memcpy(p.get() + kPictureHeaderSize, text, sizeof text);
    }
    return block;
}

TEST_F(PicturePlusTest, ARichTextFieldGoesThroughTheRichTextHooks) {
    g_richLog = RichTextLog{};
    RichTextHooks() = RichTextHookTable{LogPaint, LogFrame, LogPre, LogPost};
    DesignObject o = Make();
    // Not a rich-text field: the entry and exit hooks are not asked, the
    // export library was looked for once.
    EXPECT_FALSE(IsRichTextField(&o));
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgGetKind, 0, 0), ObjPictPlus);
    EXPECT_TRUE(RichTextExportTried());
    EXPECT_TRUE(g_richLog.calls.empty());

    JoinGetField(join_, kCustNotes)->options |= kFieldOptRichPicture;
    EXPECT_TRUE(IsRichTextField(&o));
    // The exit hook has the last word; a message the entry hook takes is
    // not handled by the object (the text is not stored).
    const struct {
        uint16_t taken;
        ObjectResult answer, textLength;
    } cases[] = {{0, 1 + 1000, 6}, {ObjMsgRecordText, 77 + 1000, 1}};
    for (const auto &c : cases) {
        SendObjectMessage(&o, ObjMsgRecordText, kPpTextStore, reinterpret_cast<uintptr_t>(""));
        g_richLog.calls.clear();
        g_richLog.taken = c.taken;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgRecordText, kPpTextStore, reinterpret_cast<uintptr_t>("Notes")), c.answer)
            << c.taken;
        const std::vector<std::string> around{"pre 67", "post 67"};
        EXPECT_EQ(g_richLog.calls, around) << c.taken;
        g_richLog.taken = 0;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgRecordText, 0, 0), c.textLength + 1000) << c.taken;
    }

    // A rich-text value is painted by the paint hook alone; a picture value
    // is not offered to it.
    ASSERT_TRUE(GoToCustomer(2));
    SendObjectMessage(&o, ObjMsgEditCommand, 771, 0); // no value: the frame alone
    Paint(o, true);
    const std::vector<COLORREF> empty = FramePixels();
    HGLOBAL rich = RichTextValue();
    ASSERT_TRUE(StorePicturePlusValue(&o, record_, rich));
    g_richLog.calls.clear();
    Paint(o, true);
    EXPECT_EQ(g_richLog.calls, (std::vector<std::string>{"pre 3", "paint", "post 3"}));
    EXPECT_TRUE(g_richLog.paintedRich);
    EXPECT_TRUE(FramePixels() == empty) << "the hook drew nothing";
    const std::string wmf = WriteFixture("rich.wmf", HalfBlackPicture());
    PictureImport in{0, 0, wmf.c_str()};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgImportPicture, 0, reinterpret_cast<uintptr_t>(&in)), 1000);
    g_richLog.calls.clear();
    Paint(o, true);
    EXPECT_EQ(g_richLog.calls, (std::vector<std::string>{"pre 3", "post 3"}));
    EXPECT_FALSE(FramePixels() == empty) << "the picture was drawn";
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
    JoinGetField(join_, kCustNotes)->options &= ~uint32_t(kFieldOptRichPicture);
    ResetRichText();
}

TEST_F(PicturePlusTest, TheEditFrameHookRedrawsTheObjectsFrame) {
    HWND view = ShowDrawingView();
    ASSERT_TRUE(view);
    g_richLog = RichTextLog{};
    RichTextHooks() = RichTextHookTable{LogPaint, LogFrame, LogPre, LogPost};
    DesignObject o = Make();
    const COLORREF red = RGB(255, 0, 0);
    // The hook is asked first on every edit message, rich field or not;
    // when it answers non-zero the object's fill is drawn again.
    for (ObjectResult answer : {0, 1}) {
        o.style.fillColour = red;
        g_richLog.frameAnswer = answer;
        g_richLog.calls.clear();
        PatBlt(dc_, 0, 0, 300, 300, WHITENESS);
        for (uint32_t flags : {uint32_t(kPpEditFrame), uint32_t(kPpEditFrame | kPpEditEnd)})
            SendObjectMessage(&o, ObjMsgEdit, flags, 0);
        EXPECT_EQ(g_richLog.calls, (std::vector<std::string>{"frame 15", "frame 15"})) << answer;
        EXPECT_EQ(GetPixel(dc_, 100, 150), answer ? red : RGB(255, 255, 255)) << answer;
    }
    ResetRichText();
    DestroyWindow(view);
    AppState().currentViewWindow = HWND();
}

} // namespace
