// Cut, copy, paste and undo of design objects: the clipboard's formats,
// the paste point, restoring into former slots, and the reader's checks on
// bytes from elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/ole/storage.h"
#include "platform/user/clipboard.h"
#include "platform/user/paint.h"
#include "zvsqry01/join.h"

namespace {

using namespace design_fixture;

class DesignEditTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        SetPastePoint(POINT{0, 0});
        OpenClipboard(window_);
        EmptyClipboard();
        CloseClipboard();
    }
    void TearDown() override {
        ClearUndoState();
        MessageHooks() = ShellMessageHooks{};
        OpenClipboard(window_);
        EmptyClipboard();
        CloseClipboard();
        SetPastePoint(POINT{0, 0});
        DesignViewTest::TearDown();
    }
    void Command(UINT id) { SendMessageA(window_, WM_COMMAND, id, 0); }
    // A movable block of text with its terminating zero.
    static HANDLE TextData(const char *text) {
        const size_t size = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        return HANDLE::FromValue(block.Value());
    }
    static HANDLE BitmapData() {
        HDC screen = GetDC(HWND());
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 20);
        ReleaseDC(HWND(), screen);
        return HANDLE::FromValue(bitmap.Value());
    }
    // The clipboard emptied, then given each format's data in turn.
    void SetClipboard(std::initializer_list<std::pair<UINT, HANDLE>> items) {
        ASSERT_TRUE(OpenClipboard(window_));
        EmptyClipboard();
        for (const auto &[format, data] : items)
            SetClipboardData(format, data);
        CloseClipboard();
    }
    // The objects of the page in drawing order.
    std::vector<uint16_t> Chain() {
        std::vector<uint16_t> out;
        for (uint16_t i = view_.objectTable->firstObject; i && out.size() < 700; i = ObjectAt(i)->nextObject)
            out.push_back(i);
        return out;
    }
    std::vector<uint16_t> SelectedObjects() {
        std::vector<uint16_t> out;
        for (uint16_t i : Chain())
            if (ObjectAt(i)->selected)
                out.push_back(i);
        return out;
    }
    uint16_t CountSelected() {
        uint16_t n = 0;
        for (uint16_t i : Chain())
            n = uint16_t(n + (ObjectAt(i)->selected ? 1 : 0));
        return n;
    }
};

TEST_F(DesignEditTest, CopyPasteAtThePointThenUndoAndRedo) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 40, 140, 80);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_COPY);
    ASSERT_TRUE(IsClipboardFormatAvailable(ObjectClipboardFormat()));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    {
        ASSERT_TRUE(OpenClipboard(window_));
        HGLOBAL pict = HGLOBAL::FromValue(GetClipboardData(CF_METAFILEPICT).Value());
        auto *p = static_cast<METAFILEPICT *>(GlobalLock(pict));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mm, MM_ANISOTROPIC);
        EXPECT_GT(p->xExt, 0);
        EXPECT_GT(p->yExt, 0);
        EXPECT_TRUE(p->hMF);
        GlobalUnlock(pict);
        CloseClipboard();
    }
    EXPECT_EQ(UndoKind(), kUndoNone) << "a copy is no edit";

    SetPastePoint(POINT{200 * 16, 120 * 16});
    Command(IDM_PASTE);
    ASSERT_EQ(Chain().size(), 4u);
    const std::vector<uint16_t> pasted = SelectedObjects();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(view_.selectionCount, 2);
    EXPECT_FALSE(Selected(a));
    // The pair keeps its shape; its top-left corner is on the point.
    EXPECT_EQ(PixelRect(pasted[0]).left, 200);
    EXPECT_EQ(PixelRect(pasted[0]).top, 120);
    EXPECT_EQ(PixelRect(pasted[1]).left, 280);
    EXPECT_EQ(PixelRect(pasted[1]).top, 140);
    EXPECT_EQ(PixelRect(pasted[1]).right, 320);
    EXPECT_EQ(UndoKind(), kUndoSelection);

    // Undo removes the pasted objects; undo again puts them back, in the
    // same slots and places.
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b}));
    EXPECT_EQ(UndoKind(), kUndoObjects);
    EXPECT_EQ(view_.selectionCount, 0);
    Command(IDM_UNDO);
    EXPECT_EQ(Chain().size(), 4u);
    EXPECT_EQ(SelectedObjects(), pasted);
    EXPECT_EQ(view_.selectionCount, 2);
    EXPECT_EQ(PixelRect(pasted[1]).left, 280);
    EXPECT_EQ(PixelRect(pasted[1]).top, 140);
}

TEST_F(DesignEditTest, AClickSetsThePastePoint) {
    const uint16_t a = Add(20, 20, 60, 60);
    Press(40, 40);
    Up(40, 40);
    ASSERT_TRUE(Selected(a));
    Command(IDM_COPY);
    Press(200, 100); // empty space: the selection goes, the point stays
    Up(200, 100);
    Command(IDM_PASTE);
    ASSERT_EQ(Chain().size(), 2u);
    EXPECT_EQ(PixelRect(Chain().back()).left, 200);
    EXPECT_EQ(PixelRect(Chain().back()).top, 100);
}

// A report with record data shown: a paste point within a line of the
// body's bottom lands a line (960 units) below its top; a point well inside
// stays, and so does any point of a form.
TEST_F(DesignEditTest, WithRecordDataAPointNearTheBottomMovesUp) {
    const uint16_t a = Add(20, 20, 60, 60);
    SelectDesignObject(a, 0);
    Command(IDM_COPY);
    ShowRecordData();
    const RECT space = GetAreaRect(AreaRef{kAreaContainerBody, root_});
    struct Case {
        uint16_t kind;
        int32_t y, landed;
    } cases[] = {{kViewKindReport, space.bottom - 500, space.top + 960},
                 {kViewKindReport, space.top + 3200, space.top + 3200},
                 {kViewKindForm, space.bottom - 500, space.bottom - 500}};
    for (const Case &c : cases) {
        view_.viewFlags = uint16_t(c.kind | 0x0008);
        SetPastePoint(POINT{1600, c.y});
        Command(IDM_PASTE);
        const uint16_t pasted = Chain().back();
        ASSERT_NE(pasted, a);
        SetAreaOriginFromRef(ObjectAt(pasted)->area);
        EXPECT_EQ(GetObjectRect(ObjectAt(pasted)).top, c.landed) << c.y;
        DeleteSelectedObjects(0);
    }
}

// The clipboard formats a view can paste, with their names: text and the
// objects' own format only in design; the objects' own format is pasted
// directly, never through the paste-special choice.
TEST_F(DesignEditTest, PasteableFormatsAreDescribed) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    const struct {
        UINT format;
        uint16_t mode;
        const char *name; // "": not pasteable
    } cases[] = {
        {ObjectClipboardFormat(), kModeDesign, "Design objects"},
        {ObjectClipboardFormat(), 0, ""},
        {CF_TEXT, kModeDesign, "Text"},
        {CF_TEXT, 0, ""},
        {CF_BITMAP, 0, "Bitmap"},
        {CF_METAFILEPICT, kModeDesign, "Picture"},
        {CF_TIFF, 0, "TIFF picture"},
        {CF_DIB, kModeDesign, ""},
    };
    for (const auto &c : cases) {
        doc_.modeWord = c.mode;
        char name[81] = "x";
        EXPECT_EQ(DescribeClipboardFormat(c.format, name, false), c.name[0] ? 1 : 0) << c.format << " " << c.mode;
        EXPECT_STREQ(name, c.name) << c.format << " " << c.mode;
    }
    FreeLanguageModule();
    doc_.modeWord = kModeDesign;
    SelectDesignObject(Add(20, 20, 60, 60), 0);
    Command(IDM_COPY);
    EXPECT_FALSE(CanPasteSpecial(false));
    EXPECT_FALSE(CanPasteSpecial(true));
    // Text and a picture: two to choose from.
    SetClipboard({{CF_BITMAP, BitmapData()}, {CF_TEXT, TextData("Hi")}});
    EXPECT_TRUE(CanPasteSpecial(true));
    EXPECT_FALSE(CanPasteSpecial(false));
}

TEST_F(DesignEditTest, CutRemovesAndPasteBringsBack) {
    const uint16_t a = Add(20, 20, 60, 60);
    Add(100, 40, 140, 80);
    // Nothing selected: the cut does nothing at all.
    Command(IDM_CUT);
    EXPECT_EQ(Chain().size(), 2u);
    EXPECT_FALSE(IsClipboardFormatAvailable(ObjectClipboardFormat()));
    EXPECT_EQ(UndoKind(), kUndoNone);

    SelectDesignObject(a, 0);
    Command(IDM_CUT);
    EXPECT_EQ(Chain().size(), 1u);
    EXPECT_EQ(view_.selectionCount, 0);
    EXPECT_EQ(UndoKind(), kUndoObjects);
    EXPECT_TRUE(IsClipboardFormatAvailable(ObjectClipboardFormat()));
    Command(IDM_PASTE); // no paste point: where it was
    ASSERT_EQ(Chain().size(), 2u);
    const uint16_t back = SelectedObjects().at(0);
    EXPECT_EQ(PixelRect(back).left, 20);
    EXPECT_EQ(PixelRect(back).bottom, 60);
}

// A metafile picture or a bitmap on the clipboard pastes as a picture
// object at the paste point, selected, with its own copy of the picture;
// undo removes it.
TEST_F(DesignEditTest, APictureOnTheClipboardPastesAsAPictureObject) {
    const uint16_t existing = Add(20, 20, 60, 60);
    SelectDesignObject(existing, 0);
    HDC rec = CreateMetaFileA(nullptr);
    Rectangle(rec, 0, 0, 100, 50);
    HGLOBAL pictBlock = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    // 2 x 1 inches in 0.01 mm.
    *static_cast<METAFILEPICT *>(GlobalLock(pictBlock)) = METAFILEPICT{MM_ANISOTROPIC, 5080, 2540, CloseMetaFile(rec)};
    GlobalUnlock(pictBlock);
    // Bitmaps are measured from their information header (no filter
    // modules here).
    PictureImages().measure = [](const char *, const uint8_t *bytes, size_t size, int32_t *w, int32_t *h) {
        if (size < 14 + 12)
            return false;
        *w = int32_t(kst::LoadLE32(bytes + 18));
        *h = int32_t(kst::LoadLE32(bytes + 22));
        return true;
    };
    HDC screen = GetDC(HWND());
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 20);
    ReleaseDC(HWND(), screen);
    const struct {
        UINT format;
        HANDLE data;
        int width, height; // pixels at 100 %
    } cases[] = {{CF_METAFILEPICT, HANDLE::FromValue(pictBlock.Value()), 192, 96},
                 {CF_BITMAP, HANDLE::FromValue(bitmap.Value()), 30, 20}};
    for (const auto &c : cases) {
        ASSERT_TRUE(OpenClipboard(window_));
        EmptyClipboard();
        SetClipboardData(c.format, c.data);
        CloseClipboard();
        SetPastePoint(POINT{100 * 16, 80 * 16});
        Command(IDM_PASTE);
        ASSERT_EQ(Chain().size(), 2u) << c.format;
        const std::vector<uint16_t> selected = SelectedObjects();
        ASSERT_EQ(selected.size(), 1u) << c.format;
        DesignObject *o = ObjectAt(selected[0]);
        EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjPicture) << c.format;
        EXPECT_NE(o->kindData, 0u) << c.format;
        const RECT r = PixelRect(selected[0]);
        EXPECT_EQ(r.left, 100) << c.format;
        EXPECT_EQ(r.top, 80) << c.format;
        EXPECT_EQ(r.right - r.left, c.width) << c.format;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.format;
        EXPECT_EQ(UndoKind(), kUndoSelection);
        Command(IDM_UNDO);
        EXPECT_EQ(Chain(), (std::vector<uint16_t>{existing})) << c.format;
        ClearUndoState();
    }
    // An empty clipboard pastes nothing.
    ASSERT_TRUE(OpenClipboard(window_));
    EmptyClipboard();
    CloseClipboard();
    Command(IDM_PASTE);
    EXPECT_EQ(Chain().size(), 1u);
    PictureImages() = PictureImageHooks{};
}

// A TIFF, which the program makes no picture of, is passed over for the
// next picture format on the clipboard; alone, or chosen, it pastes
// nothing.
TEST_F(DesignEditTest, APastedTiffGivesWayToTheNextPictureFormat) {
    const uint16_t existing = Add(20, 20, 60, 60);
    PictureImages().measure = [](const char *, const uint8_t *bytes, size_t size, int32_t *w, int32_t *h) {
        if (size < 14 + 12)
            return false;
        *w = int32_t(kst::LoadLE32(bytes + 18));
        *h = int32_t(kst::LoadLE32(bytes + 22));
        return true;
    };
    const struct {
        bool withBitmap;
        UINT chosen;
        size_t objects;
    } cases[] = {{true, 0, 2}, {false, 0, 1}, {true, CF_TIFF, 1}};
    for (const auto &c : cases) {
        if (c.withBitmap)
            SetClipboard({{CF_TIFF, TextData("II*")}, {CF_BITMAP, BitmapData()}});
        else
            SetClipboard({{CF_TIFF, TextData("II*")}});
        SetPastePoint(POINT{100 * 16, 80 * 16});
        PasteCommand(c.chosen, 0);
        ASSERT_EQ(Chain().size(), c.objects) << c.withBitmap << c.chosen;
        if (c.objects == 2) {
            const uint16_t pasted = Chain().back();
            EXPECT_EQ(SendObjectMessage(ObjectAt(pasted), ObjMsgGetKind, 0, 0), ObjPicture);
            EXPECT_EQ(PixelRect(pasted).right - PixelRect(pasted).left, 30);
            Command(IDM_UNDO);
            ClearUndoState();
        }
        EXPECT_EQ(Chain(), (std::vector<uint16_t>{existing}));
    }
    PictureImages() = PictureImageHooks{};
}

TEST_F(DesignEditTest, UndoOfAMoveRestoresSlotsAndChainAndRedoes) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60), c = Add(200, 20, 240, 60);
    Press(120, 40);
    Move(125, 60);
    Move(130, 100);
    Up(130, 100);
    ASSERT_TRUE(Selected(b));
    ASSERT_EQ(PixelRect(b).top, 80);
    EXPECT_EQ(UndoKind(), kUndoObjects);

    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c})) << "back in its slot and chain position";
    EXPECT_EQ(PixelRect(b).left, 100);
    EXPECT_EQ(PixelRect(b).top, 20);
    EXPECT_TRUE(Selected(b));
    EXPECT_EQ(view_.selectionCount, 1);
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c}));
    EXPECT_EQ(PixelRect(b).top, 80);
    EXPECT_EQ(PixelRect(b).left, 110);
}

TEST_F(DesignEditTest, DeleteOpensAnUndoEntryEvenWithNothingSelected) {
    const uint16_t a = Add(20, 20, 60, 60);
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(UndoKind(), kUndoSelection);
    EXPECT_EQ(UndoBuffer(), HGLOBAL());
    SelectDesignObject(a, 0);
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(Chain().empty());
    EXPECT_EQ(UndoKind(), kUndoObjects);
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), std::vector<uint16_t>{a});
    EXPECT_EQ(PixelRect(a).right, 60);
}

TEST_F(DesignEditTest, AnotherSourceLosesItsBindings) {
    const uint16_t a = Add(20, 20, 60, 60);
    ObjectAt(a)->macroSlot[1] = 7;
    ObjectAt(a)->selected = 1;
    view_.selectionCount = 1;
    for (bool same : {true, false}) {
        ObjectClipHeader head;
        head.process = ObjectClipProcess() + (same ? 0 : 1);
        head.sourceDocument = ObjectClipDocument();
        HGLOBAL block = WriteChosenObjects(kCopySelection, head);
        ASSERT_TRUE(block);
        const size_t before = Chain().size();
        EXPECT_EQ(PasteObjectsNoScript(block, 0, kPasteAsNew, nullptr, nullptr), 1);
        GlobalFree(block);
        ASSERT_EQ(Chain().size(), before + 1);
        EXPECT_EQ(ObjectAt(Chain().back())->macroSlot[1], same ? 7 : 0) << same;
    }
}

// Blocks cut short at every length, a count beyond the entries, and links
// that name no slot of the page: the paste takes what was whole, and
// never more.
TEST_F(DesignEditTest, ReaderStopsCleanlyOnDamagedBlocks) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 40, 140, 80);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    MemStream *s = MemStreamOpen(block);
    ASSERT_TRUE(s);
    ObjectClipHeader h;
    ASSERT_TRUE(ReadObjectClipHeader(s, &h));
    const size_t headerEnd = s->Position();
    MemStreamDetach(s);
    const auto *bytes = static_cast<const uint8_t *>(GlobalLock(block));
    std::vector<uint8_t> whole(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    DeselectAllObjects();

    size_t lastCount = 0;
    for (size_t n = 0; n <= whole.size(); ++n) {
        HGLOBAL part = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
        auto *p = static_cast<uint8_t *>(GlobalLock(part));
        std::copy(whole.begin(), whole.begin() + long(n), p);
        GlobalUnlock(part);
        EXPECT_EQ(PasteObjectsNoScript(part, 1, kPasteAsNew, nullptr, nullptr), 1);
        GlobalFree(part);
        const size_t added = Chain().size() - 2;
        EXPECT_LE(added, 2u);
        EXPECT_GE(added, lastCount) << "a longer block never gives fewer objects";
        EXPECT_EQ(CountSelected(), view_.selectionCount);
        lastCount = added;
        DeleteSelectedObjects(0);
    }
    EXPECT_EQ(lastCount, 2u);

    // A count above the entries written: the two that are there.
    std::vector<uint8_t> more = whole;
    more[headerEnd - 10] = 200;
    HGLOBAL big = GlobalAlloc(GMEM_MOVEABLE, more.size());
    std::copy(more.begin(), more.end(), static_cast<uint8_t *>(GlobalLock(big)));
    GlobalUnlock(big);
    PasteObjectsNoScript(big, 1, kPasteAsNew, nullptr, nullptr);
    EXPECT_EQ(Chain().size(), 4u);
    DeleteSelectedObjects(0);
    // Restoring into a slot beyond the page, or with a link beyond it, is
    // refused before anything is written.
    for (size_t field : {size_t(2), size_t(4), size_t(6)}) {
        std::vector<uint8_t> bad = whole;
        bad[headerEnd + field] = 0xFF;
        bad[headerEnd + field + 1] = 0x7F;
        std::copy(bad.begin(), bad.end(), static_cast<uint8_t *>(GlobalLock(big)));
        GlobalUnlock(big);
        PasteObjectsNoScript(big, 1, kPasteRestore, nullptr, nullptr);
        EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b})) << field;
    }
    GlobalFree(big);
}

// Each alignment command against the selection's bounds (pixels 20-240 by
// 20-120); the undo entry takes the former places.
TEST_F(DesignEditTest, AlignCommandsLineUpTheSelection) {
    struct Case {
        UINT command;
        int left[3], top[3];
    } cases[] = {
        {IDM_ALIGN_LEFT, {20, 20, 20}, {20, 60, 90}},     {IDM_ALIGN_CENTRE, {110, 100, 120}, {20, 60, 90}},
        {IDM_ALIGN_RIGHT, {200, 180, 220}, {20, 60, 90}}, {IDM_ALIGN_TOP, {20, 100, 220}, {20, 20, 20}},
        {IDM_ALIGN_MIDDLE, {20, 100, 220}, {40, 50, 55}}, {IDM_ALIGN_BOTTOM, {20, 100, 220}, {60, 80, 90}},
    };
    for (const Case &c : cases) {
        const uint16_t a = Add(20, 20, 60, 80), b = Add(100, 60, 160, 100), d = Add(220, 90, 240, 120);
        for (uint16_t i : {a, b, d})
            SelectDesignObject(i, kSelectAdd);
        Command(c.command);
        const uint16_t objects[] = {a, b, d};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(PixelRect(objects[k]).left, c.left[k]) << c.command << " object " << k;
            EXPECT_EQ(PixelRect(objects[k]).top, c.top[k]) << c.command << " object " << k;
        }
        EXPECT_EQ(UndoKind(), kUndoObjects);
        Command(IDM_UNDO);
        EXPECT_EQ(PixelRect(b).left, 100) << c.command;
        EXPECT_EQ(PixelRect(b).top, 60) << c.command;
        DeleteSelectedObjects(0);
        DeselectAllObjects();
        while (!Chain().empty()) {
            SelectDesignObject(Chain().front(), 0);
            DeleteSelectedObjects(0);
        }
    }
    // One object aligns with itself: it stays.
    const uint16_t one = Add(30, 30, 70, 50);
    SelectDesignObject(one, 0);
    Command(IDM_ALIGN_RIGHT);
    EXPECT_EQ(PixelRect(one).left, 30);
    EXPECT_EQ(PixelRect(one).right, 70);
}

TEST_F(DesignEditTest, StackingKeepsTheSelectionsOwnOrder) {
    const uint16_t a = Add(0, 0, 10, 10), b = Add(0, 0, 10, 10), c = Add(0, 0, 10, 10), d = Add(0, 0, 10, 10),
                   e = Add(0, 0, 10, 10);
    for (uint16_t i : {b, d, e})
        SelectDesignObject(i, kSelectAdd);
    Command(IDM_SEND_TO_BACK);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{b, d, e, a, c}));
    Command(IDM_BRING_TO_FRONT);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, c, b, d, e}));
    Command(IDM_MOVE_BACKWARD);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, d, e, c}));
    Command(IDM_MOVE_FORWARD);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, c, b, d, e}));
    Command(IDM_UNDO); // the last step's former state
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, d, e, c}));
}

TEST_F(DesignEditTest, SelectAllTakesTheCurrentToolsKind) {
    const uint16_t r = Add(0, 0, 10, 10), e1 = Add(20, 0, 30, 10, ObjEllipse), e2 = Add(40, 0, 50, 10, ObjEllipse);
    LatchDesignTool(IDM_TOOL_ELLIPSE);
    Command(IDM_SELECT_ALL);
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{e1, e2}));
    EXPECT_EQ(view_.selectionCount, 2);
    LatchDesignTool(kPointerTool);
    Command(IDM_SELECT_ALL);
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{r, e1, e2}));
    EXPECT_EQ(UndoKind(), kUndoNone);
}

TEST_F(DesignEditTest, GroupAndUngroupKeepFourSelected) {
    const uint16_t a = Add(0, 0, 10, 10), b = Add(20, 0, 30, 10), c = Add(40, 0, 50, 10), d = Add(60, 0, 70, 10),
                   e = Add(80, 0, 90, 10);
    for (uint16_t i : {a, b, c, d})
        SelectDesignObject(i, kSelectAdd);
    Command(IDM_GROUP);
    std::vector<uint16_t> chain = Chain();
    ASSERT_EQ(chain.size(), 2u); // the group in front of the one left out
    EXPECT_EQ(chain[0], e);
    DesignObject *g = ObjectAt(chain[1]);
    EXPECT_EQ(SendObjectMessage(g, ObjMsgGetKind, 0, 0), ObjGroup);
    EXPECT_EQ(g->flags & 1, 1); // closed
    EXPECT_EQ(view_.selectionCount, 1);
    EXPECT_EQ(g->kindData, uintptr_t(a) | uintptr_t(d) << 16);
    EXPECT_TRUE(ObjectAt(b)->flags2 & 0x20000000u);
    Command(IDM_UNGROUP);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{e, a, b, c, d}));
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{a, b, c, d}));
    EXPECT_EQ(view_.selectionCount, 4);
    EXPECT_FALSE(ObjectAt(b)->flags2 & 0x20000000u);
    EXPECT_EQ(g->proc, nullptr); // the group's slot is free again
    // One object selected: nothing is made.
    DeselectAllObjects();
    SelectDesignObject(a, kSelectAdd);
    Command(IDM_GROUP);
    EXPECT_EQ(Chain().size(), 5u);
    // Deleting a closed group frees its members' slots too.
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t group = Chain().back();
    DeleteDesignObject(group, 0, 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{e, c, d}));
    EXPECT_EQ(ObjectAt(a)->proc, nullptr);
    EXPECT_EQ(ObjectAt(b)->proc, nullptr);
    EXPECT_EQ(ObjectAt(group)->proc, nullptr);
}

// On a full page grouping makes nothing: the selected objects keep their
// places in the drawing order and the tab order, stay selected with their
// own handles, and the page-full message is shown once. With one slot
// freed the same selection groups.
TEST_F(DesignEditTest, GroupingOnAFullPageKeepsTheSelection) {
    static std::vector<std::string> boxes;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        boxes.push_back(text ? text : "");
        return IDOK;
    };
    const uint16_t a = Add(0, 0, 10, 10), b = Add(20, 0, 30, 10, ObjCheckBox), c = Add(40, 0, 50, 10),
                   d = Add(60, 0, 70, 10, ObjCheckBox);
    while (Add(100, 100, 110, 110)) {
    }
    boxes.clear();
    const auto tabOrder = [this] {
        std::vector<uint16_t> out;
        for (uint16_t i = view_.objectTable->tabFirst; i && out.size() < 700; i = ObjectAt(i)->nextTab)
            out.push_back(i);
        return out;
    };
    for (uint16_t i : {a, b, d})
        SelectDesignObject(i, kSelectAdd);
    const std::vector<uint16_t> chain = Chain(), tabs = tabOrder();
    ASSERT_EQ(chain.size(), size_t(kMaxObjectsPerPage));
    ASSERT_EQ(tabs, (std::vector<uint16_t>{b, d}));
    Command(IDM_GROUP);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Chain(), chain);
    EXPECT_EQ(tabOrder(), tabs);
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{a, b, d}));
    EXPECT_EQ(view_.selectionCount, 3);
    for (uint16_t i : {a, b, d})
        EXPECT_FALSE(ObjectAt(i)->flags2 & 0x20000000u) << i;

    DeleteDesignObject(c, 0, 1);
    Command(IDM_GROUP);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Chain().size(), size_t(kMaxObjectsPerPage) - 3);
    const std::vector<uint16_t> selected = SelectedObjects();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], c); // the freed slot holds the group
    EXPECT_EQ(ObjectAt(c)->kindData, uintptr_t(a) | uintptr_t(d) << 16);
}

// A group whose making is refused leaves the selection as it was, its
// handles drawn again.
TEST_F(DesignEditTest, ARefusedGroupLeavesTheHandlesShown) {
    static ObjectProc group = ObjectKindProc(ObjGroup);
    SetObjectKindProcOverride(ObjGroup, [](DesignObject *o, uint16_t m, uint32_t f, uintptr_t d) -> ObjectResult {
        return m == ObjMsgCreate ? 0 : group(o, m, f, d);
    });
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    ASSERT_NE(GetPixel(dc_, 18, 18), kWhite);
    Command(IDM_GROUP);
    SetObjectKindProcOverride(ObjGroup, nullptr);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b}));
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{a, b}));
    EXPECT_EQ(view_.selectionCount, 2);
    EXPECT_NE(GetPixel(dc_, 18, 18), kWhite) << "the handles are drawn again";
}

// An object drawn with a tool on a full page is not kept: it is destroyed
// with what it holds, and the page stays as it was.
TEST_F(DesignEditTest, AnObjectDrawnOnAFullPageIsDestroyed) {
    static ObjectProc rect = ObjectKindProc(ObjRect);
    static int destroyed = 0;
    SetObjectKindProcOverride(ObjRect, [](DesignObject *o, uint16_t m, uint32_t f, uintptr_t d) -> ObjectResult {
        if (m == ObjMsgDestroy)
            ++destroyed;
        return rect(o, m, f, d);
    });
    static int boxes = 0;
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) {
        ++boxes;
        return IDOK;
    };
    while (Add(100, 100, 110, 110, ObjEllipse)) {
    }
    const std::vector<uint16_t> chain = Chain();
    destroyed = boxes = 0;
    Command(4243); // the rectangle tool
    Drag(50, 50, 150, 100);
    SetObjectKindProcOverride(ObjRect, nullptr);
    EXPECT_EQ(Chain(), chain);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(boxes, 1) << "the full page is reported";
    EXPECT_EQ(DesignTracking().templ.proc, nullptr);
}

// A group copied and pasted comes with copies of its members, their
// shapes and places kept around the paste point; undo takes the copy away
// with its members, and undo again puts all of it back into the same slots.
TEST_F(DesignEditTest, AGroupIsCopiedPastedAndRestoredWithItsMembers) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 40, 140, 80, ObjEllipse), c = Add(200, 200, 220, 220);
    ObjectAt(b)->style.fillColour = 0x00112233;
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g = Chain().back();
    ASSERT_EQ(SendObjectMessage(ObjectAt(g), ObjMsgGetKind, 0, 0), ObjGroup);
    ASSERT_EQ(SelectedObjects(), (std::vector<uint16_t>{g}));
    Command(IDM_COPY);
    DeselectAllObjects();
    SetPastePoint(POINT{300 * 16, 100 * 16});
    Command(IDM_PASTE);
    std::vector<uint16_t> chain = Chain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], c);
    EXPECT_EQ(chain[1], g);
    const uint16_t copy = chain[2];
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{copy}));
    EXPECT_EQ(view_.selectionCount, 1);
    DesignObject *pasted = ObjectAt(copy);
    ASSERT_EQ(SendObjectMessage(pasted, ObjMsgGetKind, 0, 0), ObjGroup);
    EXPECT_EQ(pasted->flags & 1, 1);
    std::vector<GroupMember> members = GroupMembers(pasted);
    ASSERT_EQ(members.size(), 2u);
    const uint16_t m1 = members[0].index, m2 = members[1].index;
    for (uint16_t m : {m1, m2}) {
        EXPECT_NE(m, a);
        EXPECT_NE(m, b);
        EXPECT_NE(m, c);
        EXPECT_EQ(ObjectAt(m)->area.code, kAreaContainerBody) << "a member finds its area";
        EXPECT_TRUE(ObjectAt(m)->flags2 & 0x20000000u);
    }
    EXPECT_EQ(SendObjectMessage(ObjectAt(m2), ObjMsgGetKind, 0, 0), ObjEllipse);
    EXPECT_EQ(ObjectAt(m2)->style.fillColour, 0x00112233u);
    // The pair keeps its shape; the group's top-left corner is on the point.
    const RECT want1{300, 100, 340, 140}, want2{380, 120, 420, 160};
    auto same = [](const RECT &x, const RECT &y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    EXPECT_TRUE(same(PixelRect(m1), want1));
    EXPECT_TRUE(same(PixelRect(m2), want2));
    EXPECT_EQ(PixelRect(copy).left, 300);
    EXPECT_EQ(PixelRect(copy).top, 100);
    EXPECT_TRUE(same(PixelRect(a), RECT{20, 20, 60, 60})) << "the source stays";

    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{c, g}));
    for (uint16_t m : {copy, m1, m2})
        EXPECT_EQ(ObjectAt(m)->proc, nullptr) << m;
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{c, g, copy}));
    pasted = ObjectAt(copy);
    ASSERT_EQ(SendObjectMessage(pasted, ObjMsgGetKind, 0, 0), ObjGroup);
    members = GroupMembers(pasted);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].index, m1);
    EXPECT_EQ(members[1].index, m2);
    EXPECT_TRUE(same(PixelRect(m2), want2));
    EXPECT_EQ(ObjectAt(m2)->area.code, kAreaContainerBody);
}

// Undo after moving a group brings the group and its members back into
// their slots and places; a second undo moves them again.
TEST_F(DesignEditTest, UndoOfAGroupsMoveRestoresItsMembers) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60), c = Add(200, 20, 240, 60);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g = Chain().back();
    Press(40, 40);
    Move(40, 60);
    Move(40, 100);
    Up(40, 100);
    ASSERT_EQ(PixelRect(a).top, 80);
    ASSERT_EQ(PixelRect(b).top, 80);
    EXPECT_EQ(UndoKind(), kUndoObjects);

    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{c, g}));
    EXPECT_EQ(ObjectAt(g)->kindData, uintptr_t(a) | uintptr_t(b) << 16);
    EXPECT_EQ(PixelRect(a).top, 20);
    EXPECT_EQ(PixelRect(b).left, 100);
    EXPECT_EQ(PixelRect(b).top, 20);
    EXPECT_TRUE(Selected(g));
    EXPECT_EQ(view_.selectionCount, 1);
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{c, g}));
    EXPECT_EQ(PixelRect(a).top, 80);
    EXPECT_EQ(PixelRect(b).top, 80);
}

// Undo after Group gives back the separate objects in their slots; undo
// after Ungroup gives back the group over the same members.
TEST_F(DesignEditTest, GroupAndUngroupAreUndone) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60), c = Add(200, 20, 240, 60);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g = Chain().back();
    ASSERT_EQ(Chain(), (std::vector<uint16_t>{c, g}));
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c}));
    EXPECT_EQ(ObjectAt(g)->proc, nullptr);
    EXPECT_FALSE(ObjectAt(a)->flags2 & 0x20000000u);
    EXPECT_EQ(SelectedObjects(), (std::vector<uint16_t>{a, b}));

    DeselectAllObjects();
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g2 = Chain().back();
    Command(IDM_UNGROUP);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{c, a, b}));
    Command(IDM_UNDO);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{c, g2}));
    ASSERT_EQ(SendObjectMessage(ObjectAt(g2), ObjMsgGetKind, 0, 0), ObjGroup);
    EXPECT_EQ(ObjectAt(g2)->kindData, uintptr_t(a) | uintptr_t(b) << 16);
    EXPECT_EQ(PixelRect(b).left, 100);
    EXPECT_EQ(view_.selectionCount, 1);
}

// What a selected group's members agree on is what the selection shows:
// a flag bit one member lacks drops out of the agreement mask.
TEST_F(DesignEditTest, ASelectedGroupAnswersForItsMembers) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    ObjectAt(a)->flags = 0x0041;
    ObjectAt(b)->flags = 0x0001;
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g = Chain().back();
    ASSERT_EQ(SelectedObjects(), (std::vector<uint16_t>{g}));
    uint16_t value = 0, mask = 0;
    ASSERT_EQ(SelectionCommonFlags(&value, &mask, g), 1);
    EXPECT_EQ(value & 0x0001, 0x0001);
    EXPECT_EQ(mask & 0x0041, 0x0001) << "the members differ on 0x40, agree on 0x01";

    // Styles: the members' fill colours differ, their line colours agree.
    ObjectAt(a)->style.fillColour = 0x00112233;
    ObjectDrawStyle style{};
    StyleAgreement agree{};
    ASSERT_EQ(SelectionCommonDrawStyle(&style, &agree, g, ObjMsgDrawStyle), 1);
    EXPECT_EQ(agree.fillColour, 0);
    EXPECT_EQ(agree.lineColour, 0xFF);
    EXPECT_EQ(style.lineColour, ObjectAt(a)->style.lineColour);
}

// A restore block whose group names its own slot for a member is refused
// whole: nothing is restored and no slot stays taken. Nor does a restored
// object take the slot of a restored group's member.
TEST_F(DesignEditTest, ARestoredGroupCannotTakeItsOwnSlotTwice) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g = Chain().back();
    HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
    // Header 20 bytes, the group's entry 20, its common part 64, the member
    // count and join 6: the first member's entry, its index behind the kind.
    constexpr size_t kEntryIndex = 22, kFirstMemberIndex = 20 + 20 + 64 + 6 + 2;
    ASSERT_EQ(bytes[kEntryIndex] | bytes[kEntryIndex + 1] << 8, g);
    ASSERT_EQ(bytes[kFirstMemberIndex] | bytes[kFirstMemberIndex + 1] << 8, a);
    bytes[kFirstMemberIndex] = uint8_t(g);
    bytes[kFirstMemberIndex + 1] = uint8_t(g >> 8);
    GlobalUnlock(block);
    DeleteSelectedObjects(0);
    ASSERT_TRUE(Chain().empty());
    EXPECT_EQ(PasteObjectsNoScript(block, 1, kPasteRestore, nullptr, nullptr), 1);
    EXPECT_TRUE(Chain().empty());
    for (uint16_t i : {a, b, g})
        EXPECT_EQ(ObjectAt(i)->proc, nullptr) << i;
    EXPECT_EQ(view_.selectionCount, 0);
    GlobalFree(block);

    // An object restored into a slot that a restored group's member holds
    // ends the restore there; the group keeps its members.
    const uint16_t a2 = Add(20, 20, 60, 60), b2 = Add(100, 20, 140, 60);
    SelectDesignObject(a2, 0);
    SelectDesignObject(b2, kSelectAdd);
    Command(IDM_GROUP);
    const uint16_t g2 = Chain().back();
    const uint16_t c = Add(200, 20, 240, 60);
    SelectDesignObject(c, kSelectAdd);
    block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    bytes = static_cast<uint8_t *>(GlobalLock(block));
    // Behind the group's entry, common part, count and join, and its two
    // members (12 + 64 bytes each): the next entry's index.
    constexpr size_t kNextIndex = 20 + 20 + 64 + 6 + 2 * (12 + 64) + 2;
    ASSERT_EQ(bytes[kNextIndex] | bytes[kNextIndex + 1] << 8, c);
    bytes[kNextIndex] = uint8_t(a2);
    bytes[kNextIndex + 1] = uint8_t(a2 >> 8);
    GlobalUnlock(block);
    DeleteSelectedObjects(0);
    EXPECT_EQ(PasteObjectsNoScript(block, 1, kPasteRestore, nullptr, nullptr), 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{g2})) << "the link to the object left out is cut";
    EXPECT_EQ(view_.objectTable->lastObject, g2);
    EXPECT_EQ(GroupMembers(ObjectAt(g2)).size(), 2u);
    EXPECT_EQ(ObjectAt(a2)->nextObject, b2);
    GlobalFree(block);
}

// The undo entry goes with the document (and with leaving design): its
// block freed once, the slot empty.
TEST_F(DesignEditTest, TheUndoEntryGoesWithItsDocument) {
    const uint16_t a = Add(20, 20, 60, 60);
    SelectDesignObject(a, 0);
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_TRUE(UndoBuffer());
    ASSERT_TRUE(ViewServices().freeDocumentUndo);
    ViewServices().freeDocumentUndo(&doc_);
    EXPECT_EQ(doc_.undoKind, kUndoNone);
    EXPECT_EQ(doc_.undoWords[0], 0u);
    SetUndoState(HGLOBAL(), 0);
    ASSERT_TRUE(ViewServices().clearUndoState);
    ViewServices().clearUndoState();
    EXPECT_EQ(UndoKind(), kUndoNone);
}

namespace {

// The script layer as the copies see it: each object's script a stream
// "<name>.s" of the companion holding "script of <name>".
struct ScriptTraffic {
    bool documentHasScripts = true;
    std::vector<std::string> exported;
    std::vector<std::pair<std::string, std::string>> imported; // key, the script found under it
};
ScriptTraffic g_scripts;

std::u16string CompanionName(const std::string &name) { return std::u16string(name.begin(), name.end()); }

std::string ObjectName(DesignObject *o) {
    const auto *name = reinterpret_cast<const char *>(SendObjectMessage(o, ObjMsgName, kMsgQuery, 0));
    return name ? name : "";
}

void ExportFakeScripts(DesignObject *o, IStorage *companion) {
    const std::string name = ObjectName(o);
    g_scripts.exported.push_back(name);
    const std::u16string element = CompanionName(name + ".s");
    IStream *stream = nullptr;
    if (FAILED(companion->CreateStream(reinterpret_cast<const OLECHAR *>(element.c_str()),
                                       STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &stream)))
        return;
    const std::string text = "script of " + name;
    ULONG written = 0;
    stream->Write(text.data(), ULONG(text.size()), &written);
    stream->Release();
}

void ImportFakeScripts(DesignObject *, IStorage *companion, const char *key) {
    const std::u16string element = CompanionName(std::string(key) + ".s");
    IStream *stream = nullptr;
    std::string text;
    if (SUCCEEDED(companion->OpenStream(reinterpret_cast<const OLECHAR *>(element.c_str()), nullptr,
                                        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        char buffer[64];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
            text.append(buffer, read);
        stream->Release();
    }
    g_scripts.imported.emplace_back(key, text);
}

} // namespace

// The scripts of copied objects travel beside them: Copy puts the
// selection's scripts on the clipboard ("FS.4.0.Script"), Paste gives each
// pasted object the scripts it was copied with; Cut keeps them for undo,
// which gives them back with the objects. No scripts are copied without a
// script store or without a selection, and a script block that is no
// compound file is passed over.
TEST_F(DesignEditTest, CopiedObjectsTakeTheirScriptsAlong) {
    FormViewHooks &hooks = FormViewServices();
    const FormViewHooks kept = hooks;
    g_scripts = ScriptTraffic{};
    hooks.documentHasScripts = [] { return g_scripts.documentHasScripts; };
    hooks.exportObjectScripts = ExportFakeScripts;
    hooks.importObjectScripts = ImportFakeScripts;
    doc_.window = window_;
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 40, 140, 80), c = Add(200, 200, 220, 220);
    const char *names[] = {"Alpha", "Beta", "Gamma"};
    const uint16_t objects[] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        SendObjectMessage(ObjectAt(objects[k]), ObjMsgName, kMsgSet | kMsgSetVariant,
                          reinterpret_cast<uintptr_t>(names[k]));

    EXPECT_FALSE(CopyObjectScripts(kCopySelection, false)) << "nothing selected";
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    g_scripts.documentHasScripts = false;
    EXPECT_FALSE(CopyObjectScripts(kCopySelection, false)) << "no script store";
    g_scripts.documentHasScripts = true;
    EXPECT_TRUE(g_scripts.exported.empty());

    Command(IDM_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(ScriptClipboardFormat()));
    EXPECT_EQ(g_scripts.exported, (std::vector<std::string>{"Alpha", "Beta"}));
    DeselectAllObjects();
    SetPastePoint(POINT{300 * 16, 100 * 16});
    Command(IDM_PASTE);
    ASSERT_EQ(Chain().size(), 5u);
    const std::vector<std::pair<std::string, std::string>> both{{"Alpha", "script of Alpha"},
                                                                {"Beta", "script of Beta"}};
    EXPECT_EQ(g_scripts.imported, both);

    // Cut, then undo: the pasted pair comes back with its scripts.
    g_scripts.imported.clear();
    Command(IDM_CUT);
    EXPECT_EQ(Chain().size(), 3u);
    Command(IDM_UNDO);
    ASSERT_EQ(Chain().size(), 5u);
    EXPECT_EQ(g_scripts.imported, both);

    // Bytes that are no compound file bring no scripts; the objects come.
    g_scripts.imported.clear();
    HGLOBAL objectsBlock = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(objectsBlock);
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE, 64);
    std::memset(GlobalLock(junk), 0x5A, 64);
    GlobalUnlock(junk);
    DeselectAllObjects();
    EXPECT_EQ(PasteObjects(objectsBlock, 1, kPasteAsNew, nullptr, nullptr, junk), 1);
    EXPECT_EQ(Chain().size(), 7u);
    EXPECT_TRUE(g_scripts.imported.empty());
    GlobalFree(junk);
    GlobalFree(objectsBlock);
    ClearUndoState();
    hooks = kept;
}

// Field boxes of a document with a table (CUSTNO, NAME and the memo
// NOTES): pasted into the same document they keep their field and display
// format, into another they lose them.
class DesignEditDocumentTest : public DesignEditTest {
  protected:
    void SetUp() override {
        DesignEditTest::SetUp();
        for (ADocumentFile *&d : docs_) {
            d = NewDocumentFile();
            ASSERT_NE(d, nullptr);
            FieldDescriptor fields[3]{};
            fields[0] = FieldDescriptor{0, 6, 0, "CUSTNO", 0, 0, 0, 0, 0};
            fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
            fields[2] = FieldDescriptor{4, 10, -1, "NOTES", 2, 2, 0, 0, 0};
            ASSERT_EQ(JoinSetTableFields(JoinGetTable(d->join, 1), fields, 3), 1);
        }
        AppState().currentJoin = docs_[0]->join;
        // Text is measured on the printer's reference context, as for a
        // current view window; the context found is given back afterwards.
        foundMeasuringDC_ = AppState().measuringDC;
        UseMeasuringDC(GetPrinterInfoDC());
    }
    void TearDown() override {
        UseMeasuringDC(foundMeasuringDC_);
        ClearUndoState();
        FreeObjectTable(view_.pageTables[0]);
        view_.pageTables[0] = view_.objectTable = CreateObjectTable();
        AppState().currentJoin = nullptr;
        for (ADocumentFile *d : docs_)
            FreeDocumentFile(d);
        DesignEditTest::TearDown();
    }
    uint16_t AddFieldBox(uint16_t field) {
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = MakeFieldID(1, field);
        spec.rect = RECT{1600, 1600, 1600, 1600};
        spec.labelBits = kFieldLabelShown | kFieldLabelLeft;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
        return AddDesignObject(o, 0, AreaRef{kAreaContainerBody, root_});
    }
    static void UseMeasuringDC(HDC dc) {
        if (AppState().measuringDC != dc) {
            ResetDrawingObjects();
            AppState().measuringDC = dc;
        }
    }
    ADocumentFile *docs_[2] = {};
    HDC foundMeasuringDC_;
};

TEST_F(DesignEditDocumentTest, PastedTextBecomesATextObject) {
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 16);
    std::memcpy(GlobalLock(text), "Hello\r\nWorld", 13);
    GlobalUnlock(text);
    ASSERT_TRUE(OpenClipboard(window_));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, HANDLE::FromValue(text.Value()));
    CloseClipboard();
    SetPastePoint(POINT{100 * 16, 80 * 16});
    Command(IDM_PASTE);
    const std::vector<uint16_t> selected = SelectedObjects();
    ASSERT_EQ(selected.size(), 1u);
    DesignObject *o = ObjectAt(selected[0]);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjText);
    EXPECT_EQ(TextBlockText(TextBlockOf(o)), "Hello\nWorld");
    const RECT r = PixelRect(selected[0]);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 80);
    EXPECT_GT(r.bottom - r.top, 0);
    EXPECT_EQ(UndoKind(), kUndoSelection);
    Command(IDM_UNDO);
    EXPECT_TRUE(Chain().empty());
}

// A text object and a picture object travel through the object clipboard
// with their own content: the copy pasted at the point holds the same text
// or its own copy of the picture; a cut one comes back whole with undo.
TEST_F(DesignEditDocumentTest, TextAndPictureObjectsKeepTheirContentThroughTheClipboard) {
    HDC rec = CreateMetaFileA(nullptr);
    Rectangle(rec, 0, 0, 100, 50);
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    *static_cast<METAFILEPICT *>(GlobalLock(pict)) = METAFILEPICT{MM_ANISOTROPIC, 5080, 2540, CloseMetaFile(rec)};
    GlobalUnlock(pict);
    const struct {
        UINT format;
        HANDLE data;
        uint16_t kind;
    } cases[] = {{CF_TEXT, TextData("Hello\r\nWorld"), ObjText},
                 {CF_METAFILEPICT, HANDLE::FromValue(pict.Value()), ObjPicture}};
    // What an object holds of its own: the text, or the picture's bytes.
    auto content = [](const DesignObject *o) {
        if (SendObjectMessage(const_cast<DesignObject *>(o), ObjMsgGetKind, 0, 0) == ObjText)
            return TextBlockText(TextBlockOf(o));
        HGLOBAL block = HGLOBAL::FromValue(uint32_t(o->kindData));
        const auto *bytes = static_cast<const char *>(GlobalLock(block));
        std::string out = bytes ? std::string(bytes, GlobalSize(block)) : std::string();
        GlobalUnlock(block);
        return out;
    };
    for (const auto &c : cases) {
        SetClipboard({{c.format, c.data}});
        SetPastePoint(POINT{20 * 16, 20 * 16});
        Command(IDM_PASTE);
        ASSERT_EQ(SelectedObjects().size(), 1u) << c.format;
        const uint16_t original = SelectedObjects()[0];
        ASSERT_EQ(SendObjectMessage(ObjectAt(original), ObjMsgGetKind, 0, 0), c.kind) << c.format;
        const std::string want = content(ObjectAt(original));
        ASSERT_FALSE(want.empty()) << c.format;

        Command(IDM_COPY);
        SetPastePoint(POINT{200 * 16, 120 * 16});
        Command(IDM_PASTE);
        ASSERT_EQ(Chain().size(), 2u) << c.format;
        const uint16_t copy = SelectedObjects().at(0);
        ASSERT_NE(copy, original) << c.format;
        EXPECT_EQ(SendObjectMessage(ObjectAt(copy), ObjMsgGetKind, 0, 0), c.kind) << c.format;
        EXPECT_EQ(content(ObjectAt(copy)), want) << c.format;
        EXPECT_NE(ObjectAt(copy)->kindData, ObjectAt(original)->kindData) << c.format;
        EXPECT_EQ(PixelRect(copy).left, 200) << c.format;

        // Cut the original, then undo: it is back in its slot with its
        // content, and the copy kept its own.
        DeselectAllObjects();
        SelectDesignObject(original, 0);
        Command(IDM_CUT);
        EXPECT_EQ(Chain(), (std::vector<uint16_t>{copy})) << c.format;
        EXPECT_EQ(content(ObjectAt(copy)), want) << c.format;
        Command(IDM_UNDO);
        ASSERT_EQ(Chain().size(), 2u) << c.format;
        ASSERT_TRUE(ObjectAt(original)->proc) << c.format;
        EXPECT_EQ(content(ObjectAt(original)), want) << c.format;
        EXPECT_EQ(PixelRect(original).left, 20) << c.format;
        ClearUndoState();
        DeselectAllObjects();
        for (uint16_t i : Chain())
            SelectDesignObject(i, kSelectAdd);
        DeleteSelectedObjects(0);
        ClearUndoState();
    }
}

// Without a chosen format text goes before a picture; a chosen format is
// pasted as asked.
TEST_F(DesignEditDocumentTest, ThePasteTakesTextBeforeAPicture) {
    const struct {
        UINT chosen;
        uint16_t kind;
    } cases[] = {{0, ObjText}, {CF_TEXT, ObjText}, {CF_BITMAP, ObjPicture}};
    PictureImages().measure = [](const char *, const uint8_t *bytes, size_t size, int32_t *w, int32_t *h) {
        if (size < 14 + 12)
            return false;
        *w = int32_t(kst::LoadLE32(bytes + 18));
        *h = int32_t(kst::LoadLE32(bytes + 22));
        return true;
    };
    for (const auto &c : cases) {
        SetClipboard({{CF_BITMAP, BitmapData()}, {CF_TEXT, TextData("Hi")}});
        SetPastePoint(POINT{100 * 16, 80 * 16});
        PasteCommand(c.chosen, 0);
        const std::vector<uint16_t> selected = SelectedObjects();
        ASSERT_EQ(selected.size(), 1u) << c.chosen;
        EXPECT_EQ(SendObjectMessage(ObjectAt(selected[0]), ObjMsgGetKind, 0, 0), c.kind) << c.chosen;
        DeleteSelectedObjects(0);
        ClearUndoState();
    }
    PictureImages() = PictureImageHooks{};
}

// While a text is typed its editor tells the view when it grew: the text
// object takes the editor's new size. Other notifications, and the same
// one from a control that is not the editor, leave the object alone.
TEST_F(DesignEditDocumentTest, AGrownEditorTakesItsTextObjectAlong) {
    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    SetClipboard({{CF_TEXT, TextData("Hi")}});
    SetPastePoint(POINT{100 * 16, 80 * 16});
    Command(IDM_PASTE);
    ASSERT_EQ(SelectedObjects().size(), 1u);
    const uint16_t t = SelectedObjects()[0];
    ASSERT_EQ(BeginObjectEdit(t), 1);
    HWND editor = TextEditorOf(&Doc()->editState);
    ASSERT_TRUE(editor);
    const RECT before = PixelRect(t);
    RECT w{};
    GetWindowRect(editor, &w);
    SetWindowPos(editor, HWND(), 0, 0, w.right - w.left + 40, w.bottom - w.top + 24,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const struct {
        UINT code;
        bool fromEditor;
        int grownX, grownY;
    } cases[] = {{TXN_CHANGE, true, 0, 0}, {TXN_WIDTHGROWN, false, 0, 0}, {TXN_WIDTHGROWN, true, 40, 24}};
    for (const auto &c : cases) {
        HWND from = c.fromEditor ? editor : window_;
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(kTextControlId, c.code), LPARAM(from.Value()));
        const RECT r = PixelRect(t);
        EXPECT_EQ(r.left, before.left) << c.code << " " << c.fromEditor;
        EXPECT_EQ(r.right - before.right, c.grownX) << c.code << " " << c.fromEditor;
        EXPECT_EQ(r.bottom - before.bottom, c.grownY) << c.code << " " << c.fromEditor;
    }
    EndActiveObjectEdit();
    UnbindTextControlLibrary();
}

TEST_F(DesignEditDocumentTest, AnotherDocumentsPasteDropsFieldsAndFormats) {
    const uint16_t box = AddFieldBox(2);
    SendObjectMessage(ObjectAt(box), ObjMsgDisplayFormat, kMsgSet, 5);
    SelectDesignObject(box, 0);
    HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    DeselectAllObjects();
    struct Case {
        int document;
        FieldID field;
        ObjectResult format;
    } cases[] = {{0, MakeFieldID(1, 2), 5}, {1, kNoField, 0}};
    for (const Case &c : cases) {
        AppState().currentJoin = docs_[c.document]->join;
        ASSERT_EQ(PasteObjectsNoScript(block, 1, kPasteAsNew, nullptr, nullptr), 1);
        const uint16_t pasted = SelectedObjects().at(0);
        EXPECT_EQ(SendObjectMessage(ObjectAt(pasted), ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(c.field))
            << c.document;
        EXPECT_EQ(SendObjectMessage(ObjectAt(pasted), ObjMsgDisplayFormat, kMsgQuery, 0), c.format) << c.document;
        DeleteSelectedObjects(0);
    }
    AppState().currentJoin = docs_[0]->join;
    GlobalFree(block);
}

// Field boxes in a group: pasted into another document they lose their
// fields too, into the same document they keep them.
TEST_F(DesignEditDocumentTest, GroupedFieldBoxesLoseTheirFieldsInAnotherDocument) {
    const uint16_t name = AddFieldBox(2), notes = AddFieldBox(3);
    SelectDesignObject(name, 0);
    SelectDesignObject(notes, kSelectAdd);
    Command(IDM_GROUP);
    HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    DeselectAllObjects();
    for (int document : {0, 1}) {
        AppState().currentJoin = docs_[document]->join;
        ASSERT_EQ(PasteObjectsNoScript(block, 1, kPasteAsNew, nullptr, nullptr), 1);
        const std::vector<uint16_t> pasted = SelectedObjects();
        ASSERT_EQ(pasted.size(), 1u);
        const std::vector<GroupMember> members = GroupMembers(ObjectAt(pasted[0]));
        ASSERT_EQ(members.size(), 2u);
        const FieldID want[] = {document ? kNoField : MakeFieldID(1, 2), document ? kNoField : MakeFieldID(1, 3)};
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(SendObjectMessage(members[k].object, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(want[k]))
                << document << " " << k;
        DeleteSelectedObjects(0);
    }
    AppState().currentJoin = docs_[0]->join;
    GlobalFree(block);
}

// A memo field's undo entry holds the old text in a block of its own,
// which goes with the entry, once.
TEST_F(DesignEditDocumentTest, AMemoValuesUndoEntryFreesItsTextOnce) {
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_TRUE(text);
    HGLOBAL entry = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10);
    auto *p = static_cast<uint8_t *>(GlobalLock(entry));
    const uint32_t field = MakeFieldID(1, 3), handle = uint32_t(text.Value());
    for (int k = 0; k < 4; ++k) {
        p[2 + k] = uint8_t(field >> (8 * k));
        p[6 + k] = uint8_t(handle >> (8 * k));
    }
    GlobalUnlock(entry);
    SetUndoState(entry, kUndoFieldValue);
    EXPECT_EQ(UndoKind(), kUndoFieldValue);
    ASSERT_EQ(GlobalSize(text), 16u);
    ClearUndoState();
    EXPECT_EQ(GlobalSize(text), 0u) << "the old text went with the entry";
    EXPECT_EQ(GlobalSize(entry), 0u);
    EXPECT_EQ(UndoKind(), kUndoNone);
    EXPECT_EQ(UndoBuffer(), HGLOBAL());
    ClearUndoState(); // nothing left to free
}

// The object_clipboard fuzz target's seeds: a rectangle and an ellipse
// copied, once to paste as new objects (mode byte 0), once to restore (1);
// the pair as a group with a line, in both modes.
TEST_F(DesignEditTest, WritesTheObjectClipboardSeeds) {
    const char *dir = std::getenv("KST_FORMVIEW_WRITE_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_SEEDS not set";
    SelectDesignObject(Add(20, 20, 60, 60), 0);
    SelectDesignObject(Add(100, 40, 140, 80, ObjEllipse), kSelectAdd);
    // The same pair grouped, beside a line.
    auto write = [dir](HGLOBAL block, const std::pair<const char *, char>(&seeds)[2]) {
        const auto *bytes = static_cast<const char *>(GlobalLock(block));
        for (const auto &[name, mode] : seeds) {
            std::ofstream f(std::string(dir) + "/" + name, std::ios::binary);
            f.put(mode);
            f.write(bytes, std::streamsize(GlobalSize(block)));
        }
        GlobalUnlock(block);
        GlobalFree(block);
    };
    HGLOBAL block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    write(block, {{"paste_two_shapes", 0}, {"restore_two_shapes", 1}});
    Command(IDM_GROUP);
    SelectDesignObject(Add(200, 100, 260, 100, ObjLine), kSelectAdd);
    block = CopyObjectsToClipboard(kCopySelection, false);
    ASSERT_TRUE(block);
    write(block, {{"paste_group", 0}, {"restore_group", 1}});
}

} // namespace

namespace {

// The text tool pressed on a text opens its editor with the caret where the
// press was: right of the text, after its first word; at its start, at 0.
TEST_F(DesignEditDocumentTest, TheTextToolPlacesTheCaretWhereItPresses) {
    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    SetClipboard({{CF_TEXT, TextData("Hello world")}});
    SetPastePoint(POINT{100 * 16, 80 * 16});
    Command(IDM_PASTE);
    ASSERT_EQ(SelectedObjects().size(), 1u);
    const uint16_t t = SelectedObjects()[0];
    DeselectAllObjects();
    // One line, wide enough for the text.
    SetAreaOriginFromRef(ObjectAt(t)->area);
    SetObjectRect(ObjectAt(t), RECT{100 * 16, 80 * 16, 300 * 16, 100 * 16});
    const RECT r = PixelRect(t);
    struct Case {
        const char *where;
        int x;
        bool pastFirstWord;
    } cases[] = {{"past the end", r.right - 3, true}, {"at the start", r.left + 1, false}};
    for (const Case &c : cases) {
        SendMessageA(window_, WM_COMMAND, 3411, 0); // the text tool
        const int y = (r.top + r.bottom) / 2;
        SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, At(c.x, y));
        HWND editor = TextEditorOf(&Doc()->editState);
        ASSERT_TRUE(editor) << c.where;
        SendMessageA(editor, WM_LBUTTONUP, 0, 0);
        const LRESULT selection = SendMessageA(editor, TXM_GETSEL, 0, 0);
        const int start = LOWORD(selection), end = HIWORD(selection);
        EXPECT_EQ(start, end) << c.where;
        EXPECT_EQ(start > 5, c.pastFirstWord) << c.where << " " << start;
        EndActiveObjectEdit();
    }
}

} // namespace
