// OLE drag and drop in the program: the drop target's steps and answers,
// the drag source, the inverted drop frame, link source names, and a
// sample object dragged onto a design view through the drag loop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_drop.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_object_kind.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "outside/olesample/olesmpl.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/ole/com_object.h"
#include "platform/ole/hglobal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;
using kst::ole::ComObject;

// A data object that gives blocks of global memory by format, and one
// storage as "Embedded Object".
class TestData final : public ComObject<IDataObject, &IID_IDataObject> {
  public:
    std::vector<std::pair<UINT, std::string>> blocks;
    IStorage *storage = nullptr;
    HRESULT GetData(FORMATETC *fe, STGMEDIUM *medium) override {
        if (HRESULT hr = QueryGetData(fe); hr != S_OK)
            return hr;
        *medium = STGMEDIUM{};
        if (storage && fe->cfFormat == RegisterClipboardFormatA("Embedded Object")) {
            medium->tymed = TYMED_ISTORAGE;
            medium->pstg = storage;
            storage->AddRef();
            return S_OK;
        }
        for (const auto &[format, bytes] : blocks)
            if (format == fe->cfFormat) {
                // Exactly the bytes given: no terminator past them.
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
                std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
                GlobalUnlock(block);
                medium->tymed = TYMED_HGLOBAL;
                medium->hGlobal = block;
                return S_OK;
            }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *fe) override {
        if (!fe)
            return E_INVALIDARG;
        if (storage && fe->cfFormat == RegisterClipboardFormatA("Embedded Object") && (fe->tymed & TYMED_ISTORAGE))
            return S_OK;
        for (const auto &[format, bytes] : blocks)
            if (format == fe->cfFormat && (fe->tymed & TYMED_HGLOBAL))
                return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return OLE_E_ADVISENOTSUPPORTED; }

  private:
    ~TestData() override {
        if (storage)
            storage->Release();
    }
};

// A window that answers the drop message with answer and writes down the
// steps it was sent.
struct DropWindow {
    static inline std::string steps;
    static inline LRESULT answer = 0;
    static LRESULT CALLBACK Proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
        if (message == kMsgOleDrop) {
            const auto *record = reinterpret_cast<const OleDropRecord *>(lp);
            steps += std::to_string(record->step);
            return record->window == w ? answer : 0;
        }
        return DefWindowProcA(w, message, wp, lp);
    }
    static HWND Make(int x, int y, int width, int height) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.hbrBackground = HBRUSH::FromValue(COLOR_WINDOW + 1);
            wc.lpszClassName = "OleDropTestWin";
            RegisterClassExA(&wc);
            registered = true;
        }
        return CreateWindowExA(0, "OleDropTestWin", "", WS_POPUP | WS_VISIBLE, x, y, width, height, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
    }
};

// The main window's target (no document window) messages the main frame:
// the test's window stands in for it.
class DropTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = DropWindow::Make(0, 0, 100, 100);
        saved_ = AppState().mainFrame;
        AppState().mainFrame = window_;
        DropWindow::steps.clear();
        OleApplication().dragFlags = 0;
    }
    void TearDown() override {
        AppState().mainFrame = saved_;
        DestroyWindow(window_);
        OleApplication().dragFlags = 0;
    }
    HWND window_{}, saved_{};
};

TEST_F(DropTargetTest, AnEnterAnsweredGivesItsEffectAndLaterSteps) {
    struct Case {
        LRESULT answer;
        DWORD effect;
    } cases[] = {{kOleDropAnswerMove, DROPEFFECT_MOVE},
                 {kOleDropAnswerCopy, DROPEFFECT_COPY},
                 {kOleDropAnswerLink, DROPEFFECT_LINK}};
    auto *data = new TestData;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        DropWindow::steps.clear();
        DropWindow::answer = c.answer;
        auto *target = new AOleDropTarget(nullptr, HWND());
        target->AddRef();
        DWORD effect = 99;
        EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{5, 5}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{6, 6}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(target->Drop(data, 0, POINTL{6, 6}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(DropWindow::steps, "012");
        // Nothing is held after the drop: a leave sends nothing.
        EXPECT_EQ(target->DragLeave(), S_OK);
        EXPECT_EQ(DropWindow::steps, "012");
        EXPECT_EQ(target->Release(), 0u);
    }
    data->Release();
}

TEST_F(DropTargetTest, ARefusedEnterLeavesNoEffectAndTheDropFails) {
    auto *data = new TestData;
    auto *target = new AOleDropTarget(nullptr, HWND());
    target->AddRef();
    DropWindow::answer = 0;
    DWORD effect = 99;
    EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    DropWindow::answer = kOleDropAnswerMove; // later answers are never asked
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{6, 6}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target->Drop(data, 0, POINTL{6, 6}, &effect), E_FAIL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(DropWindow::steps, "0");
    // The program's own drag is refused at the enter: nothing is sent.
    OleApplication().dragFlags = kOwnDragInProgress;
    EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(DropWindow::steps, "0");
    EXPECT_EQ(target->Release(), 0u);
    data->Release();
}

TEST(OleDropSource, ReleaseDropsEscapeCancelsMixedEffectsUseDefaultCursors) {
    auto *source = new AOleDropSource(0);
    source->AddRef();
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_CONTROL), DRAGDROP_S_DROP);
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(TRUE, 0), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY | DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
    IUnknown *unknown = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IDropTarget, reinterpret_cast<void **>(&unknown)), E_NOINTERFACE);
    EXPECT_EQ(source->QueryInterface(IID_IDropSource, reinterpret_cast<void **>(&unknown)), S_OK);
    unknown->Release();
    EXPECT_EQ(source->Release(), 0u);
}

// A window 10 pixels high: the top and bottom strips (4 pixels) across the
// whole width, the side strips between them 2 pixels high.
TEST(InvertWindowBorder, InvertsFourStripsOfFourPixels) {
    HWND w = DropWindow::Make(0, 0, 40, 10);
    testkit::PumpUntilIdle();
    EXPECT_EQ(InvertWindowBorder(HWND()), 0);
    EXPECT_NE(InvertWindowBorder(w), 0);
    HDC dc = GetDC(w);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    struct Pixel {
        int x, y;
        COLORREF colour;
    } pixels[] = {{20, 0, black}, {20, 3, black}, {20, 4, white}, {20, 5, white}, {20, 6, black}, {20, 9, black},
                  {0, 4, black},  {3, 5, black},  {4, 5, white},  {36, 4, black}, {39, 5, black}, {35, 5, white}};
    for (const Pixel &p : pixels)
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << p.x << "," << p.y;
    ReleaseDC(w, dc);
    // A second time takes it away.
    InvertWindowBorder(w);
    dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 20, 0), white);
    EXPECT_EQ(GetPixel(dc, 0, 4), white);
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

TEST(LinkSourceNames, TheThreeTextsOfObjectLink) {
    const UINT objectLink = RegisterClipboardFormatA("ObjectLink");
    // Texts joined, each ending in a zero.
    auto texts = [](std::vector<std::string> parts) {
        std::string bytes;
        for (const std::string &p : parts)
            bytes += p + std::string(1, '\0');
        return bytes;
    };
    struct Case {
        const char *name;
        std::string bytes;
        int found;
        const char *file, *item;
    } cases[] = {
        {"whole", texts({"Sheet", "C:\\data\\a.kso", "R1C1"}), 1, "C:\\data\\a.kso", "R1C1"},
        {"empty item", texts({"Sheet", "C:\\data\\a.kso", ""}), 0, "", ""},
        {"no terminator", texts({"Sheet", "C:\\a.kso"}) + "R1", 0, "", ""},
        {"file too long", texts({"Sheet", std::string(260, 'f'), "I"}), 0, "", ""},
        {"longest file", texts({"Sheet", std::string(259, 'f'), "I"}), 1, nullptr, "I"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *data = new TestData;
        data->blocks.push_back({objectLink, c.bytes});
        char file[kLinkNameRoom] = "x", item[kLinkNameRoom] = "x";
        EXPECT_EQ(GetLinkSourceNames(data, file, item), c.found);
        EXPECT_STREQ(file, c.file ? c.file : std::string(259, 'f').c_str());
        EXPECT_STREQ(item, c.item);
        EXPECT_EQ(GetLinkSourceNames(data, nullptr, nullptr), c.found);
        data->Release();
    }
    EXPECT_EQ(GetLinkSourceNames(nullptr, nullptr, nullptr), 0);
}

// The running program with a document open in design: a sample object
// dragged from another window onto the form's view.
class OleDropProgramTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        ASSERT_TRUE(testkit::CopyFromBuild("olesmpl.so"));
        StartWith(false);
        ASSERT_EQ(RegisterSampleOleServer(), 1);
        dir_ = testkit::TempDir() + "/drop";
        fs::create_directories(dir_);
        for (const char *f : {"Customers.dbf", "Orders.dbf", "a.ksr"})
            fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir_) / f, fs::copy_options::overwrite_existing);
        const std::string path = dir_ + "/a.ksr";
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc());
        SendMessageA(Doc()->window, WM_COMMAND, IDM_DESIGN_MODE, 0);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc()->modeWord & kModeDesign);
        view_ = AppState().currentViewWindow;
        ASSERT_TRUE(view_);
    }
    std::vector<DesignObject *> OleObjects() {
        std::vector<DesignObject *> found;
        ObjectTableDescriptor *table = CurrentObjectTable();
        for (uint16_t i = table ? table->firstObject : 0; i && i < table->records.size();
             i = table->records[i].nextObject)
            if (DesignObject *o = &table->records[i]; o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjOleObj)
                found.push_back(o);
        return found;
    }
    // A data object holding a sample object captioned caption, as its
    // storage ("Embedded Object").
    static TestData *SampleData(const std::string &caption) {
        auto *data = new TestData;
        ILockBytes *bytes = nullptr;
        EXPECT_EQ(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes), S_OK);
        EXPECT_EQ(
            StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &data->storage),
            S_OK);
        bytes->Release();
        WriteClassStg(data->storage, CLSID_KestraneSampleObject);
        IStream *stream = nullptr;
        EXPECT_EQ(data->storage->CreateStream(OLESTR("Caption"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                              0, &stream),
                  S_OK);
        const uint32_t length = uint32_t(caption.size());
        uint8_t head[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
        stream->Write(head, 4, nullptr);
        stream->Write(caption.data(), length, nullptr);
        stream->Release();
        data->storage->Commit(STGC_DEFAULT);
        return data;
    }
    // Drags data from a window of the test's (the press) to client point at
    // of the view with keys held; the drag loop's answer and effect.
    HRESULT Drag(IDataObject *data, POINT at, std::vector<UINT> keys, DWORD *effect) {
        HWND source = DropWindow::Make(0, 0, 10, 10);
        testkit::MouseDown(5, 5);
        testkit::PumpUntilIdle();
        POINT screen = at;
        ClientToScreen(view_, &screen);
        for (UINT k : keys)
            testkit::KeyDown(k);
        testkit::MouseMove(screen.x - 5, screen.y);
        testkit::MouseMove(screen.x, screen.y);
        testkit::MouseUp(screen.x, screen.y);
        auto *dropSource = new AOleDropSource(0);
        dropSource->AddRef();
        const HRESULT hr = DoDragDrop(data, dropSource, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, effect);
        dropSource->Release();
        for (UINT k : keys)
            testkit::KeyUp(k);
        DestroyWindow(source);
        testkit::PumpUntilIdle();
        return hr;
    }
    static std::string Caption(AOleItem *item) {
        IDataObject *data = nullptr;
        if (!item || !item->object || FAILED(item->object->QueryInterface(IID_IDataObject, (void **)&data)))
            return "";
        FORMATETC fe{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        std::string text;
        if (SUCCEEDED(data->GetData(&fe, &medium))) {
            text = static_cast<const char *>(GlobalLock(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        data->Release();
        return text;
    }
    std::string dir_;
    HWND view_{};
};

TEST_F(OleDropProgramTest, ASampleObjectDroppedLandsAtTheDropPointEmbedded) {
    ASSERT_TRUE(OleObjects().empty());
    TestData *data = SampleData("Dropped");
    DWORD effect = 0;
    EXPECT_EQ(Drag(data, POINT{120, 100}, {}, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_MOVE));
    std::vector<DesignObject *> objects = OleObjects();
    ASSERT_EQ(objects.size(), 1u);
    AOleItem *item = OleItemOfObject(objects[0]);
    ASSERT_TRUE(item);
    EXPECT_EQ(Caption(item), "Dropped");
    const RECT first = GetObjectRect(objects[0]);

    // A second drop 40 pixels right and 20 down lands that much further
    // (15 logical units a pixel, 16 document units to one at 100 %).
    EXPECT_EQ(Drag(data, POINT{160, 120}, {VK_CONTROL}, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    objects = OleObjects();
    ASSERT_EQ(objects.size(), 2u);
    RECT second = GetObjectRect(objects[1]);
    if (second.left == first.left)
        second = GetObjectRect(objects[0]);
    EXPECT_EQ(second.left - first.left, 40 * 15 * 16);
    EXPECT_EQ(second.top - first.top, 20 * 15 * 16);

    // Ctrl and Shift ask for a link, which no data of this process offers:
    // the effect is a link and nothing is placed.
    EXPECT_EQ(Drag(data, POINT{200, 140}, {VK_CONTROL, VK_SHIFT}, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK));
    EXPECT_EQ(OleObjects().size(), 2u);
    data->Release();
}

TEST_F(OleDropProgramTest, TextAloneMakesNoObjectAndBrowseTakesNoDrop) {
    auto *text = new TestData;
    text->blocks.push_back({CF_TEXT, "plain"});
    DWORD effect = 0;
    EXPECT_EQ(Drag(text, POINT{120, 100}, {}, &effect), DRAGDROP_S_DROP);
    EXPECT_TRUE(OleObjects().empty());
    // In browse the form's view passes the step on to the main frame,
    // which takes no drop.
    SendMessageA(Doc()->window, WM_COMMAND, IDM_BROWSE_MODE, 0);
    testkit::PumpUntilIdle();
    TestData *data = SampleData("Browse");
    EXPECT_EQ(Drag(data, POINT{120, 100}, {}, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    data->Release();
    text->Release();
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// The program's drag cursors come from its language module; mixed effects
// use the default ones.
TEST_F(OleDropProgramTest, TheDragSourceShowsTheProgramsCursors) {
    auto *source = new AOleDropSource(0);
    source->AddRef();
    const HMODULE module = AppState().languageModule;
    ASSERT_TRUE(module);
    struct Case {
        DWORD effect;
        int cursor;
    } cases[] = {{DROPEFFECT_NONE, kCursorDropNone},
                 {DROPEFFECT_COPY, kCursorDropCopy},
                 {DROPEFFECT_MOVE, kCursorDropMove},
                 {DROPEFFECT_LINK, kCursorDropLink}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(source->GiveFeedback(c.effect), S_OK);
        EXPECT_EQ(GetCursor(), LoadCursorA(module, MAKEINTRESOURCEA(c.cursor)));
    }
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY | DROPEFFECT_LINK), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(source->Release(), 0u);
}

// The main window's documents area has a target from the frame's start;
// null arguments take it away and bring it back.
TEST_F(OleDropProgramTest, TheMainWindowsTargetGoesAndComesWithNullArguments) {
    HWND client = AppState().mdiClient;
    ASSERT_TRUE(client);
    ASSERT_TRUE(OleApplication().mainDropTarget);
    RegisterDropTarget(nullptr, HWND());
    EXPECT_FALSE(OleApplication().mainDropTarget);
    EXPECT_EQ(RevokeDragDrop(client), DRAGDROP_E_NOTREGISTERED);
    RegisterDropTarget(nullptr, HWND());
    EXPECT_TRUE(OleApplication().mainDropTarget);
    auto *other = new AOleDropTarget(nullptr, HWND());
    other->AddRef();
    EXPECT_EQ(RegisterDragDrop(client, other), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(other->Release(), 0u);
    // A window without a join changes nothing.
    RegisterDropTarget(nullptr, client);
    EXPECT_TRUE(OleApplication().mainDropTarget);
}

} // namespace
} // namespace scripthost_test
