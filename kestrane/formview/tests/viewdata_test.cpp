// View records, their page geometry and pages: CreateViewData with the PDF
// printer and without a printer, label set-ups, duplicate names, deleting
// views, page switches, entering objects, writing a page, ending an edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagebutton.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/services.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/tests/tab_badge_class.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/continued_text.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/zoom.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/fw/mdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

constexpr uint16_t kChartViewKind = 0x4020;

constexpr int32_t kInch = kDocUnitsPerInch;

int g_answer = IDYES;

struct Calls {
    int loads = 0;
    std::vector<uint32_t> enterFlags;
    int refuseSave = 0;
};
Calls g_calls;

// An object that records message 32 and writes a 4-byte record.
ObjectResult RecordingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return ObjRect;
    case ObjMsgEnterPage:
        g_calls.enterFlags.push_back(flags);
        return 0;
    case ObjMsgStoredSize:
        return 4;
    case ObjMsgSave:
        if (g_calls.refuseSave)
            return 0;
        return StreamWriteDword(reinterpret_cast<DocStream *>(data), 0xA1B2C3D4u) == 0 ? 1 : 0;
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

// A text object whose edit ends refused.
ObjectResult RefusingTextProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjText;
    if (message == ObjMsgEdit)
        return flags == 9 ? 1 : 0;
    return DefaultObjectProc(o, message, flags, data);
}

class ViewDataTest : public ::testing::Test {
  protected:
    void Start(const char *device) {
        Boxes().clear();
        g_calls = Calls{};
        g_answer = IDYES;
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        ASSERT_TRUE(WriteProfileStringA("windows", "device", device));
        ASSERT_TRUE(LoadLanguageModule());
        StartShellFoundation();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            Boxes().push_back(text ? text : "");
            return g_answer;
        };
        ViewServices() = ViewServiceHooks{};
        ObjectServices() = ObjectServiceHooks{};
        FormViewServices() = FormViewHooks{};
        ViewLifeServices() = ViewLifeHooks{};
        ViewLifeServices().uniqueViewName = [](AJoin *, uint16_t, char *buffer) { std::strcpy(buffer, "Form 1"); };
        InstallFormViewServices();
        ResetCurrentState();
        RefreshIntlSettings();
        SetUpPrinterDC(1);

        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.cbWndExtra = kMainFrameExtraBytes;
        wc.lpszClassName = "ViewDataTestFrame";
        RegisterClassA(&wc);
        frame_ = new FwMDIFrameWnd;
        RECT r{0, 0, 800, 600};
        ASSERT_TRUE(frame_->Create("ViewDataTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r));
        AppState().mainFrame = frame_->GetSafeHwnd();
        AppState().mdiClient = frame_->GetClientWindow();
        testkit::PumpUntilIdle();
        join_ = CreateDocumentJoin("/docs/Sales.ksr", 0);
        ASSERT_NE(join_, nullptr);
        AppState().currentJoin = join_;
    }
    void SetUp() override { Start("PDF Printer,KSTPDF,PDF:"); }
    void TearDown() override {
        if (window_) {
            ReleaseCurrentDocument();
            if (HGLOBAL data = GetWindowDocumentData(window_))
                FreeDocumentData(data);
        }
        AppState().currentViewData = nullptr;
        AppState().currentViewDataHandle = HGLOBAL();
        while (JoinGetViewCount(join_) > 0) {
            JoinViewHandle v = JoinGetView(join_, 1);
            if (JoinGetViewCount(join_) > 1)
                JoinRemoveView(join_, v);
            else
                break;
            DestroyViewData(HGLOBAL::FromValue(uint32_t(v)));
        }
        if (JoinGetViewCount(join_) == 1)
            DestroyViewData(HGLOBAL::FromValue(uint32_t(JoinGetView(join_, 1))));
        JoinFree(join_, 1);
        AppState().currentJoin = nullptr;
        StopViewServices();
        if (IsWindow(AppState().mainFrame))
            DestroyWindow(AppState().mainFrame);
        testkit::PumpUntilIdle();
        UnbindTextControlLibrary(); // after the text controls went with their windows
        AppState().mainFrame = HWND();
        AppState().mdiClient = HWND();
        delete AppState().openDocuments;
        AppState().openDocuments = nullptr;
        ViewServices() = ViewServiceHooks{};
        ObjectServices() = ObjectServiceHooks{};
        ViewLifeServices() = ViewLifeHooks{};
        MessageHooks() = ShellMessageHooks{};
        StopShellFoundation();
        CloseSettings();
        FreeLanguageModule();
    }

    // A document window showing the view, made current.
    void OpenWindow(HGLOBAL view) {
        HWND frame = CreateDocumentFrame(1);
        ASSERT_TRUE(frame);
        window_ = GetDlgItem(frame, kViewWindowId);
        HGLOBAL data = CreateDocumentData(window_);
        BindDocumentData(join_, window_, view, data);
        testkit::PumpUntilIdle();
        // Painting the new window may have made it current already.
        ActivateDocumentWindow(frame);
        ASSERT_EQ(AppState().currentViewWindow, window_);
        ASSERT_NE(AppState().currentViewData, nullptr);
    }
    std::string NameOf(JoinViewHandle v) {
        HGLOBAL h = HGLOBAL::FromValue(uint32_t(v));
        auto *view = static_cast<ViewData *>(GlobalLock(h));
        std::string name = view ? view->name : "";
        GlobalUnlock(h);
        return name;
    }
    uint16_t AddObject(ObjectProc proc) {
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.proc = proc;
        templ.rect = RECT{0, 0, 1000, 1000};
        return AddDesignObject(templ, 0, AreaRef{kAreaBody, nullptr});
    }

    FwMDIFrameWnd *frame_ = nullptr;
    AJoin *join_ = nullptr;
    HWND window_{};
};

TEST_F(ViewDataTest, AFormTakesItsPageFromThePrinterAndStartsOnPageOne) {
    HGLOBAL handle = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(handle);
    EXPECT_EQ(JoinGetViewCount(join_), 1);
    auto *v = static_cast<ViewData *>(GlobalLock(handle));
    // The PDF printer's Letter page, without unprintable margins.
    EXPECT_EQ(v->pageRect.left, kPageLeftMargin);
    EXPECT_EQ(v->pageRect.top, 0);
    EXPECT_EQ(v->pageRect.right - v->pageRect.left, kInch * 17 / 2);
    EXPECT_EQ(v->pageRect.bottom, kInch * 11);
    EXPECT_EQ(v->printableRect.right, v->pageRect.right);
    EXPECT_EQ(v->browsePageWidth, v->pageRect.right + kPageExtentMargin);
    EXPECT_EQ(v->pageHeight, v->pageRect.bottom + kPageExtentMargin);
    EXPECT_EQ(v->bodyRect.left, v->pageRect.left);
    EXPECT_EQ(v->bodyRect.bottom, v->pageRect.bottom);
    // The strips start without height at the body's edges.
    EXPECT_EQ(v->areaRect[0].top, v->bodyRect.top);
    EXPECT_EQ(v->areaRect[0].bottom, v->bodyRect.top);
    EXPECT_EQ(v->areaRect[3].top, v->bodyRect.bottom);
    EXPECT_EQ(v->areaRect[3].bottom, v->bodyRect.bottom);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->rect.right, v->bodyRect.right);
    EXPECT_EQ(root->layout, uint32_t(kLayoutMadeByProgram));
    ASSERT_NE(v->areaContainers, nullptr);
    EXPECT_EQ(v->areaContainers[2].style.lineColour, root->style.lineColour);
    EXPECT_EQ(v->pageCount, 1);
    EXPECT_EQ(v->currentPage, 1);
    ASSERT_NE(v->objectTable, nullptr);
    EXPECT_EQ(v->objectTable->records.size(), 200u);
    EXPECT_EQ(v->gridSetting, IntlSettings().MeasuringSystem() ? kGridInches : kGridMetric);
    EXPECT_EQ(v->viewFlags2 & 0x01u, 0x01u);
    EXPECT_STREQ(v->name, "Form 1");
    ASSERT_NE(v->menuName, nullptr);
    EXPECT_TRUE(v->printerSetup);
    EXPECT_GT(v->areaCount, 0);
    GlobalUnlock(handle);
}

// Chart views are not available yet: their layout answers 0 and the view
// made for one keeps its plain page.
TEST_F(ViewDataTest, AChartViewsLayoutIsNotAvailable) {
    HGLOBAL handle = CreateViewData(join_, kChartViewKind, nullptr);
    ASSERT_TRUE(handle);
    auto *v = static_cast<ViewData *>(GlobalLock(handle));
    const RECT body = v->bodyRect;
    const uint16_t flags = v->viewFlags;
    ViewData *kept = View();
    AppState().currentViewData = v;
    EXPECT_EQ(LayoutChartView(0), 0);
    AppState().currentViewData = kept;
    EXPECT_EQ(v->viewFlags, flags);
    EXPECT_TRUE(EqualRect(&v->bodyRect, &body));
    EXPECT_EQ(v->objectTable->firstObject, 0) << "no chart object";
    GlobalUnlock(handle);
}

TEST_F(ViewDataTest, TheDefaultPaperIsLetterByText560) {
    POINT size{};
    GetDefaultPaperPixels(POINT{96, 96}, &size);
    EXPECT_EQ(size.x, 816);
    EXPECT_EQ(size.y, 1056);
}

TEST_F(ViewDataTest, ALabelSetUpGivesThePageOfItsLabels) {
    LabelLayout setup{};
    setup.columnsLess1 = 2;
    setup.rows = 10;
    setup.kind = kLabelKindWholePage;
    setup.unit = 5; // thousandths of an inch
    setup.labelWidth = 2625;
    setup.labelHeight = 1000;
    setup.leftMargin = 500;
    setup.topMargin = 250;
    setup.gapX = 125;
    setup.gapY = 0;
    HGLOBAL handle = CreateViewData(join_, kViewKindForm, &setup);
    ASSERT_TRUE(handle);
    auto *v = static_cast<ViewData *>(GlobalLock(handle));
    EXPECT_EQ(v->pageRect.left, kInch / 2);
    EXPECT_EQ(v->pageRect.top, kInch / 4);
    EXPECT_EQ(v->pageRect.right, kInch / 2 + 3 * (kInch * 11 / 4));
    EXPECT_EQ(v->pageRect.bottom, kInch / 4 + 10 * kInch);
    EXPECT_TRUE(v->viewFlags & kViewKeepPage);
    GlobalUnlock(handle);
}

TEST_F(ViewDataTest, DuplicatesAreNamedCopyOfThenCounted) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    HGLOBAL a = DuplicateView(HGLOBAL(), 0, 1);
    HGLOBAL b = DuplicateView(HGLOBAL(), 0, 1);
    HGLOBAL c = DuplicateView(HGLOBAL(), 0, 0);
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(JoinGetViewCount(join_), 4);
    EXPECT_EQ(NameOf(a.Value()), "Copy of Form 1");
    EXPECT_EQ(NameOf(b.Value()), "Copy (2) of Form 1");
    EXPECT_EQ(NameOf(c.Value()), "Copy (3) of Form 1");
    EXPECT_EQ(FindViewIndexByName("Copy (2) of Form 1"), 2);
    EXPECT_EQ(FindViewIndexByName("Form 1"), 0);
    EXPECT_EQ(FindViewIndexByName("Nothing"), 0);
    char name[kViewNameSize] = "  Copy of Form 1 ";
    EXPECT_EQ(IsNewViewNameAvailable(name), 0);
    EXPECT_STREQ(name, "Copy of Form 1");
    char fresh[kViewNameSize] = " Summary";
    EXPECT_EQ(IsNewViewNameAvailable(fresh), 1);
    // The copy owns its own parts: the source is still current and whole.
    EXPECT_EQ(AppState().currentViewDataHandle, first);
    auto *copy = static_cast<ViewData *>(GlobalLock(c));
    EXPECT_NE(copy->rootContainer, View()->rootContainer);
    EXPECT_NE(copy->areaContainers, View()->areaContainers);
    EXPECT_NE(copy->menuName, View()->menuName);
    EXPECT_EQ(copy->pageTables[0] != nullptr, true);
    EXPECT_NE(copy->pageTables[0], View()->pageTables[0]);
    GlobalUnlock(c);
    EXPECT_STREQ(GetViewCaption(first, "", 1), "Sales.ksr:Form 1");
    // A document without a file yet (File > New): the view's name alone.
    const std::string kept = join_->name;
    join_->name[0] = 0;
    EXPECT_STREQ(GetViewCaption(first, "", 1), "Form 1");
    std::snprintf(join_->name, sizeof join_->name, "%s", kept.c_str());
}

// A duplicate's objects equal the original's: kinds, rectangles, areas
// (a nested container's by its place in the copy) and order, on every
// page; the original keeps its selection.
TEST_F(ViewDataTest, AFormWhoseTextFitsItsFirstPageOffersOnlyThatPage) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ViewData *v = View();
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    v->pageCount = 2;
    EXPECT_EQ(CountAvailablePages(v), 2) << "an ordinary form";
    EXPECT_FALSE(CanShowViewPage(v, 1)) << "only forms whose pages must be ready";
    v->viewFlags |= kViewMultiPageBit;
    EXPECT_TRUE(CanShowViewPage(v, 2));
    EXPECT_FALSE(CanShowViewPage(v, 6));
    EXPECT_EQ(CountAvailablePages(v), 2) << "several pages without a continued text";
    EXPECT_FALSE(IsViewPageAvailable(v, 3));
    DesignObject t{};
    SetObjectKindProc(ObjContinuedText, &t);
    t.rect = RECT{0, 0, 9000, 9000};
    ASSERT_NE(AddDesignObject(t, 0, AreaRef{kAreaContainerBody, root}), 0);
    ASSERT_TRUE(FindContinuedTextObject(v, 1));
    EXPECT_EQ(CountAvailablePages(v), 1);
    EXPECT_TRUE(IsViewPageAvailable(v, 1));
    EXPECT_FALSE(IsViewPageAvailable(v, 2));
    EXPECT_FALSE(CanShowViewPage(v, 2));
    Doc()->currentFormPage = 1;
    EXPECT_EQ(GoToNextFormPage(), 0);
    v->viewFlags &= uint16_t(~kViewMultiPageBit);
    EXPECT_EQ(CountAvailablePages(v), 2);
}

TEST_F(ViewDataTest, AContinuedTextOffersThePagesItsTextReaches) {
    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    HGLOBAL handle = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(handle);
    ViewData *v = View();
    v->viewFlags |= kViewMultiPageBit;
    Doc()->currentFormPage = 1;
    DesignObject t{};
    t.proc = ContinuedTextObjectProc;
    const uint16_t index = AddDesignObject(t, 0, AreaRef{kAreaBody, nullptr});
    ASSERT_NE(index, 0);
    CreateRecord record = ProcessCreateRecord();
    record.rect = RECT{0, 0, 48000, 14400};
    ASSERT_EQ(SendObjectMessage(ObjectAt(index), ObjMsgCreate, 0, uintptr_t(&record)), 1);
    // Every page got its own object; the first holds the chain.
    EXPECT_EQ(v->pageCount, 5);
    for (uint16_t page = 1; page <= 5; ++page) {
        ASSERT_TRUE(FindContinuedTextObject(v, page)) << page;
    }
    DesignObject *first = FindContinuedTextObject(v, 1);
    ASSERT_TRUE(ContinuedTextChainOf(first));
    EXPECT_FALSE(ContinuedTextChainOf(FindContinuedTextObject(v, 2)));
    SelectViewPage(v, 1);
    first->rect = RECT{0, 0, 48000, 14400};
    const struct {
        int words;
        uint16_t atLeast, atMost;
    } cases[] = {{0, 1, 1}, {3, 1, 1}, {40, 2, 5}};
    for (const auto &c : cases) {
        std::string text;
        for (int i = 0; i < c.words; ++i)
            text += (i ? " word" : "word") + std::to_string(i);
        ASSERT_TRUE(SetTextBlock(first, MakePlainTextBlock(text, TextBlockHeader{})));
        ASSERT_TRUE(LoadContinuedText(first, kConvertToDisplay, nullptr));
        testkit::PumpUntilIdle();
        const uint16_t n = CountAvailablePages(v);
        EXPECT_GE(n, c.atLeast) << c.words;
        EXPECT_LE(n, c.atMost) << c.words;
        EXPECT_EQ(IsViewPageAvailable(v, n), true) << c.words;
        EXPECT_EQ(PageHasText(v, 2), n >= 2) << c.words;
        if (n < 5) {
            EXPECT_FALSE(IsViewPageAvailable(v, uint16_t(n + 1))) << c.words;
        }
    }
    // Text typed past the end of page 1 while it is edited goes on to page
    // 2, which then exists; the view turns to it and its part is edited on,
    // the caret where the typing put it.
    ASSERT_TRUE(SetTextBlock(first, MakePlainTextBlock("Dear", TextBlockHeader{})));
    Doc()->modeWord = kModeDesign;
    ASSERT_EQ(BeginObjectEdit(index), 1);
    EXPECT_EQ(CountAvailablePages(v), 1);
    EXPECT_TRUE(PageHasText(v, 2)) << "a text being edited may reach any page";
    HWND editor = HWND::FromValue(uint32_t(Doc()->editState.activeEditor));
    ASSERT_TRUE(editor);
    EXPECT_EQ(GetDlgCtrlID(editor), kTextControlId);
    SetFocus(editor);
    SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(4, 4));
    const auto type = [](const std::string &text) {
        for (char ch : text) {
            SendMessageA(GetFocus(), WM_CHAR, WPARAM(static_cast<unsigned char>(ch)), 0);
            testkit::PumpUntilIdle();
        }
    };
    std::string typed = "Dear";
    for (int word = 0; word < 60 && CountAvailablePages(v) < 2; ++word) {
        type(" friend");
        typed += " friend";
    }
    EXPECT_EQ(CountAvailablePages(v), 2);
    EXPECT_EQ(Doc()->currentFormPage, 2);
    HWND second = HWND::FromValue(uint32_t(Doc()->editState.activeEditor));
    EXPECT_EQ(GetDlgCtrlID(second), kTextControlId - 1);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_TRUE(IsWindowVisible(second));
    const auto selection = uint32_t(SendMessageA(second, TXM_GETSEL, 0, 0));
    EXPECT_GT(LOWORD(selection), 0) << "the caret stays behind the word carried over";
    type(" end");
    // The caret stepping back from the start of page 2 goes on at the end
    // of page 1, which is shown and edited again.
    SendMessageA(second, TXM_SETSEL, 0, 0);
    SendMessageA(second, WM_KEYDOWN, VK_LEFT, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Doc()->currentFormPage, 1);
    EXPECT_EQ(HWND::FromValue(uint32_t(Doc()->editState.activeEditor)), editor);
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_FALSE(IsWindowVisible(second));
    EXPECT_EQ(LOWORD(uint32_t(SendMessageA(editor, TXM_GETSEL, 0, 0))), GetWindowTextLengthA(editor));
    ASSERT_EQ(EndActiveObjectEdit(), 1);
    EXPECT_EQ(Doc()->editState.activeEditor, 0u);
    // The whole text is stored as typed, the blank it broke at between
    // the pages' parts (not a line break); the control may keep a blank
    // behind the last part.
    std::string stored = TextBlockText(TextBlockOf(first));
    EXPECT_EQ(stored, typed + " end");
}

TEST_F(ViewDataTest, DuplicateCarriesEveryPagesObjects) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ViewData *v = View();
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    const RECT inner{2000, 2000, 6000, 5000};
    PanelContainer *child = CreateContainerObject(2, 0, root, &inner);
    ASSERT_TRUE(child);
    RecomputeViewLayout(v);
    auto add = [](uint16_t kind, RECT r, AreaRef area) {
        DesignObject t{};
        SetObjectKindProc(kind, &t);
        t.rect = r;
        return AddDesignObject(t, 0, area);
    };
    const uint16_t selected = add(ObjRect, RECT{100, 200, 1100, 1200}, AreaRef{kAreaContainerBody, root});
    add(ObjEllipse, RECT{10, 20, 300, 400}, AreaRef{kAreaContainerBody, child});
    ObjectAt(selected)->selected = 1;
    v->selectionCount = 1;
    v->pageCount = 2;
    SelectViewPage(v, 2);
    add(ObjLine, RECT{0, 0, 500, 0}, AreaRef{kAreaContainerBody, root});
    SelectViewPage(v, 1);

    HGLOBAL copy = DuplicateView(HGLOBAL(), 0, 0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(ObjectAt(selected)->selected, 1);
    auto *c = static_cast<ViewData *>(GlobalLock(copy));
    ASSERT_TRUE(c);
    for (uint16_t page = 1; page <= 2; ++page) {
        const ObjectTableDescriptor *from = page == 1 ? v->objectTable : v->pageTables[1];
        const ObjectTableDescriptor *to = c->pageTables[page - 1];
        ASSERT_TRUE(from && to) << page;
        uint16_t i = from->firstObject, j = to->firstObject;
        for (; i && j; i = from->records[i].nextObject, j = to->records[j].nextObject) {
            const DesignObject &a = from->records[i], &b = to->records[j];
            EXPECT_EQ(SendObjectMessage(const_cast<DesignObject *>(&a), ObjMsgGetKind, 0, 0),
                      SendObjectMessage(const_cast<DesignObject *>(&b), ObjMsgGetKind, 0, 0));
            EXPECT_EQ(a.rect.left, b.rect.left) << page << " " << i;
            EXPECT_EQ(a.rect.top, b.rect.top);
            EXPECT_EQ(a.rect.right, b.rect.right);
            EXPECT_EQ(a.rect.bottom, b.rect.bottom);
            EXPECT_EQ(a.area.code, b.area.code);
            EXPECT_EQ(FindContainerPosition(v, a.area.container), FindContainerPosition(c, b.area.container));
            EXPECT_NE(a.area.container, b.area.container) << "the copy's own containers";
            EXPECT_EQ(b.selected, 0);
        }
        EXPECT_EQ(i, 0) << "as many objects on page " << page;
        EXPECT_EQ(j, 0);
    }
    GlobalUnlock(copy);
}

// A group's members go into the duplicate with it: the copy's group holds
// copies in slots of its own table, each in the area of its rectangle.
TEST_F(ViewDataTest, ADuplicatesGroupHoldsCopiesOfItsMembers) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ViewData *v = View();
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    const RECT inner{2000, 2000, 6000, 5000};
    PanelContainer *child = CreateContainerObject(2, 0, root, &inner);
    ASSERT_TRUE(child);
    RecomputeViewLayout(v);
    auto add = [](uint16_t kind, RECT r, AreaRef area) {
        DesignObject t{};
        SetObjectKindProc(kind, &t);
        t.rect = r;
        return AddDesignObject(t, 0, area);
    };
    const uint16_t a = add(ObjRect, RECT{100, 200, 1100, 1200}, AreaRef{kAreaContainerBody, root});
    const uint16_t e = add(ObjEllipse, RECT{10, 20, 300, 400}, AreaRef{kAreaContainerBody, child});
    ObjectAt(a)->selected = ObjectAt(e)->selected = 1;
    SetAreaOriginFromRef(AreaRef{kAreaContainerBody, child});
    const RECT childAbs = GetObjectRect(ObjectAt(e));
    DesignObject templ{};
    SetObjectKindProc(ObjGroup, &templ);
    CreateRecord record{};
    SetAreaOriginFromRef(AreaRef{kAreaContainerBody, root});
    record.rect = GetObjectRect(ObjectAt(a));
    UnionRect(&record.rect, &record.rect, &childAbs);
    record.styleRef = kNoStyleRef;
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record)), 1);
    const uint16_t g = AddDesignObject(templ, kAddNoTabByKind, AreaRef{kAreaContainerBody, root});
    for (uint16_t i : {a, e})
        ObjectAt(i)->selected = 0;

    HGLOBAL copy = DuplicateView(HGLOBAL(), 0, 0);
    ASSERT_TRUE(copy);
    auto *c = static_cast<ViewData *>(GlobalLock(copy));
    ASSERT_TRUE(c);
    ObjectTableDescriptor *to = c->pageTables[0];
    ASSERT_TRUE(to);
    const uint16_t g2 = to->firstObject;
    ASSERT_NE(g2, 0);
    EXPECT_EQ(to->records[g2].nextObject, 0) << "the members are not in the drawing order";
    const DesignObject &group = to->records[g2];
    ASSERT_EQ(SendObjectMessage(const_cast<DesignObject *>(&group), ObjMsgGetKind, 0, 0), ObjGroup);
    EXPECT_EQ(group.flags & kGroupClosed, kGroupClosed);
    const auto m1 = uint16_t(group.kindData & 0xFFFF), m2 = uint16_t(group.kindData >> 16);
    ASSERT_TRUE(m1 && m2 && m1 != m2);
    EXPECT_EQ(to->records[m1].nextObject, m2);
    const uint16_t was[] = {a, e}, now[] = {m1, m2};
    for (int k = 0; k < 2; ++k) {
        const DesignObject &x = v->objectTable->records[was[k]], &y = to->records[now[k]];
        EXPECT_EQ(SendObjectMessage(const_cast<DesignObject *>(&x), ObjMsgGetKind, 0, 0),
                  SendObjectMessage(const_cast<DesignObject *>(&y), ObjMsgGetKind, 0, 0));
        EXPECT_EQ(x.rect.left, y.rect.left) << k;
        EXPECT_EQ(x.rect.top, y.rect.top) << k;
        EXPECT_EQ(x.rect.right, y.rect.right) << k;
        EXPECT_EQ(x.rect.bottom, y.rect.bottom) << k;
        EXPECT_EQ(x.area.code, y.area.code) << k;
        EXPECT_EQ(FindContainerPosition(v, x.area.container), FindContainerPosition(c, y.area.container)) << k;
        EXPECT_NE(x.area.container, y.area.container);
    }
    EXPECT_EQ(v->objectTable->records[g].kindData, uintptr_t(a) | uintptr_t(e) << 16) << "the source keeps its group";
    GlobalUnlock(copy);
}

// Duplicate View (4208) in design: the selection goes and a copy of the
// view, with copies of its objects, becomes the shown view.
TEST_F(ViewDataTest, TheDuplicateCommandOfTheDesignView) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ViewData *v = View();
    DesignObject t{};
    SetObjectKindProc(ObjEllipse, &t);
    t.rect = RECT{100, 200, 1100, 1200};
    const uint16_t e =
        AddDesignObject(t, 0, AreaRef{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)});
    ObjectAt(e)->selected = 1;
    v->selectionCount = 1;
    Doc()->modeWord |= kModeDesign;
    SendMessageA(window_, WM_COMMAND, IDM_DUPLICATE_VIEW, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(JoinGetViewCount(join_), 2);
    EXPECT_EQ(v->objectTable->records[e].selected, 0) << "the selection went first";
    EXPECT_NE(AppState().currentViewDataHandle, first);
    const ViewData *copy = View();
    ASSERT_TRUE(copy && copy->pageTables[0]);
    const ObjectTableDescriptor *to = copy->pageTables[0];
    ASSERT_NE(to->firstObject, 0);
    const DesignObject &o = to->records[to->firstObject];
    EXPECT_EQ(SendObjectMessage(const_cast<DesignObject *>(&o), ObjMsgGetKind, 0, 0), ObjEllipse);
    EXPECT_EQ(o.rect.right, 1100);
    EXPECT_EQ(o.nextObject, 0);
}

TEST_F(ViewDataTest, TheLastViewCannotBeDeleted) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    EXPECT_EQ(DeleteCurrentView(), 0);
    EXPECT_EQ(JoinGetViewCount(join_), 1);
    HGLOBAL copy = DuplicateView(HGLOBAL(), 0, 1);
    ASSERT_TRUE(copy);
    g_answer = IDNO;
    EXPECT_EQ(ConfirmDeleteView(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Delete the view Form 1?");
    EXPECT_EQ(JoinGetViewCount(join_), 2);
    g_answer = IDYES;
    EXPECT_EQ(ConfirmDeleteView(), 1);
    EXPECT_EQ(JoinGetViewCount(join_), 1);
    EXPECT_EQ(AppState().currentViewDataHandle, copy);
    EXPECT_EQ(Doc()->currentView, copy);
}

TEST_F(ViewDataTest, PageSwitchesLoadEachStoredPageOnce) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ViewLifeServices().loadViewPage = [](ViewData *, uint16_t page, int) {
        g_calls.loads++;
        return int(page);
    };
    ViewData *v = View();
    v->pageCount = 2;
    v->pageStored[1] = 1;
    ObjectTableDescriptor *one = v->objectTable;
    EXPECT_EQ(SelectViewPage(v, 2), 2);
    EXPECT_EQ(g_calls.loads, 1);
    EXPECT_NE(v->objectTable, one);
    EXPECT_EQ(v->objectTable, v->pageTables[1]);
    EXPECT_EQ(SelectViewPage(v, 2), 0); // the same page again: nothing
    EXPECT_EQ(SelectViewPage(v, 1), 0);
    EXPECT_EQ(v->objectTable, one);
    EXPECT_EQ(SelectViewPage(v, 2), 0); // its table exists: not read again
    EXPECT_EQ(g_calls.loads, 1);
    EXPECT_EQ(SelectViewPage(v, kViewPageMax + 1), 0);
    SelectViewPage(v, 1);
    static std::vector<uint16_t> events;
    events.clear();
    ViewLifeServices().raisePageEvent = [](HGLOBAL, uint16_t from, uint16_t to) {
        events.push_back(from);
        events.push_back(to);
    };
    GoToViewPage(Doc(), v, 2); // browse: the script hears of it
    EXPECT_EQ(Doc()->currentFormPage, 2);
    EXPECT_EQ(v->currentPage, 2);
    EXPECT_EQ(events, (std::vector<uint16_t>{1, 2}));
    Doc()->modeWord = kModeDesign;
    GoToViewPage(Doc(), v, 1); // design: switched without the event
    EXPECT_EQ(v->currentPage, 1);
    EXPECT_EQ(events.size(), 2u);
}

// Pages inserted after the one shown and the one shown deleted: the page
// tables move a slot, the containers of later pages follow their page,
// those of a deleted page go (their script objects released first), and
// objects learn their new page numbers.
TEST_F(ViewDataTest, FormPagesAreInsertedAndDeletedWithTheirContainers) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    static std::vector<std::pair<uint16_t, uintptr_t>> renumbered;
    static std::vector<PanelContainer *> released;
    renumbered.clear();
    released.clear();
    ViewLifeServices().releaseAreaScriptObjects = [](ViewData *, const AreaRef &area) {
        released.push_back(area.container);
    };
    ViewData *v = View();
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    ASSERT_TRUE(root);
    ASSERT_EQ(GoToFormPage(1), 1);
    ObjectTableDescriptor *one = v->pageTables[0];
    ASSERT_EQ(InsertFormPage(), 1);
    EXPECT_EQ(v->pageCount, 2);
    EXPECT_EQ(Doc()->currentFormPage, 2);
    ObjectTableDescriptor *two = v->pageTables[1];
    ASSERT_TRUE(two);
    // A container on page 2 and an object there that hears its number.
    RECT rect{0, 0, 2000, 2000};
    PanelContainer *onTwo = CreateContainerObject(1, 1, root, &rect);
    ASSERT_TRUE(onTwo);
    onTwo->pageNumber = 2;
    AddObject([](DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) -> ObjectResult {
        if (message == 112 && flags == 8192)
            renumbered.emplace_back(message, data);
        return RecordingProc(o, message, flags, data);
    });
    // Back to page 1: a new page 2 goes in before the old one.
    ASSERT_EQ(GoToFormPage(1), 1);
    ASSERT_EQ(InsertFormPage(), 1);
    EXPECT_EQ(v->pageCount, 3);
    EXPECT_EQ(v->pageTables[0], one);
    EXPECT_EQ(v->pageTables[2], two);
    EXPECT_NE(v->pageTables[1], two);
    EXPECT_EQ(onTwo->pageNumber, 3);
    EXPECT_EQ(renumbered, (std::vector<std::pair<uint16_t, uintptr_t>>{{112, 3}}));
    // The new page is shown; the next is the last.
    EXPECT_EQ(Doc()->currentFormPage, 2);
    EXPECT_EQ(GoToFormPage(4), 0);
    EXPECT_EQ(GoToNextFormPage(), 1);
    EXPECT_EQ(GoToNextFormPage(), 0);
    EXPECT_EQ(Doc()->currentFormPage, 3);
    // The last page shown goes with its container: the one before shows.
    EXPECT_EQ(DeleteCurrentFormPage(), join_);
    EXPECT_EQ(v->pageCount, 2);
    EXPECT_EQ(Doc()->currentFormPage, 2);
    EXPECT_EQ(v->pageTables[2], nullptr);
    EXPECT_EQ(released, std::vector<PanelContainer *>{onTwo});
    EXPECT_EQ(root->childCount, 0);
    // A page button on page 1 goes when its form is left with one page.
    ASSERT_EQ(GoToFormPage(1), 1);
    AddObject(RecordingProc);
    AddObject([](DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) -> ObjectResult {
        return message == ObjMsgGetKind ? ObjectResult(ObjPageButton) : RecordingProc(o, message, flags, data);
    });
    auto objectsOnOne = [&] {
        int n = 0;
        for (uint16_t i = v->pageTables[0]->firstObject; i; i = v->pageTables[0]->records[i].nextObject)
            ++n;
        return n;
    };
    ASSERT_EQ(objectsOnOne(), 2);
    ASSERT_EQ(GoToFormPage(2), 1);
    DeleteCurrentFormPage();
    EXPECT_EQ(v->pageCount, 1);
    EXPECT_EQ(objectsOnOne(), 1);
    ASSERT_EQ(InsertFormPage(), 1);
    // Up to five pages; never fewer than one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(InsertFormPage(), 1);
    EXPECT_EQ(InsertFormPage(), 0);
    EXPECT_EQ(v->pageCount, kViewPageMax);
    while (v->pageCount > 1)
        DeleteCurrentFormPage();
    DeleteCurrentFormPage();
    EXPECT_EQ(v->pageCount, 1);
    ASSERT_TRUE(v->pageTables[0]);
    EXPECT_EQ(Doc()->currentFormPage, 1);
    EXPECT_EQ(GoToPreviousFormPage(), 0);
}

// Turning a page in browse: the field boxes of the page left end their
// edit (message 65), those of the page shown take the current record
// (message 66); other objects and other modes hear neither. The selection
// goes either way.
TEST_F(ViewDataTest, TurningAPageInBrowseTellsTheFieldBoxesOfBothPages) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ASSERT_EQ(InsertFormPage(), 1);
    static std::vector<std::pair<int, uint16_t>> heard; // (page, message)
    auto fieldOn = [](int page) -> ObjectProc {
        if (page == 1)
            return [](DesignObject *o, uint16_t m, uint32_t f, uintptr_t d) -> ObjectResult {
                if (m == ObjMsgGetKind)
                    return ObjField;
                if ((m == ObjMsgEndEdit && f == 0) || (m == ObjMsgShowRecord && f == 0x1000))
                    heard.emplace_back(1, m);
                return RecordingProc(o, m, f, d);
            };
        return [](DesignObject *o, uint16_t m, uint32_t f, uintptr_t d) -> ObjectResult {
            if (m == ObjMsgGetKind)
                return ObjField;
            if ((m == ObjMsgEndEdit && f == 0) || (m == ObjMsgShowRecord && f == 0x1000))
                heard.emplace_back(2, m);
            return RecordingProc(o, m, f, d);
        };
    };
    for (int page : {1, 2}) {
        ASSERT_EQ(GoToFormPage(uint16_t(page)), 1);
        AddObject(fieldOn(page));
        AddObject(RecordingProc);
    }
    struct Case {
        uint16_t mode;
        std::vector<std::pair<int, uint16_t>> heard;
    };
    const Case cases[] = {
        {kModeRecordsShown, {{2, ObjMsgEndEdit}, {1, ObjMsgShowRecord}}},
        {kModeDesign, {}},
        {kModeRecordsShown | kModeFind, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(GoToFormPage(2), 1);
        ObjectAt(2)->selected = 1;
        View()->selectionCount = 1;
        Doc()->modeWord = c.mode;
        heard.clear();
        ASSERT_EQ(GoToFormPage(1), 1);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(View()->selectionCount, 0);
        Doc()->modeWord = kModeDesign;
    }
}

// Turning a page with the tab order shown refreshes the objects' windows
// before and after the switch (not otherwise), and any turn asks the
// palette to refresh and shows the current status bar; a page out of range
// asks nothing.
TEST_F(ViewDataTest, TurningAPageRefreshesTheObjectWindowsAndThePalette) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ASSERT_EQ(InsertFormPage(), 1);
    static int s_refreshes, s_paletteRequests, s_barsShown;
    ViewServices().refreshObjectWindowsForMode = [] { ++s_refreshes; };
    RecordViewServices().showCurrentStatusBar = [] { return ++s_barsShown; };
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == kMsgProgramCommand && LOWORD(wp) == IDM_PALETTE)
            ++s_paletteRequests;
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = "PageTurnFrame";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "PageTurnFrame", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    const HWND kept = AppState().mainFrame;
    AppState().mainFrame = frame;
    struct Case {
        const char *name;
        uint16_t mode, page;
        int refreshes, turned;
    } const cases[] = {
        {"tab order shown", kModeDesign | kModeTabOrder, 1, 2, 1},
        {"plain design", kModeDesign, 2, 0, 1},
        {"no such page", kModeDesign | kModeTabOrder, 3, 0, 0},
        {"page 0", kModeDesign | kModeTabOrder, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_refreshes = s_paletteRequests = s_barsShown = 0;
        Doc()->modeWord = c.mode;
        const uint16_t shown = Doc()->currentFormPage;
        EXPECT_EQ(GoToFormPage(c.page), c.turned);
        EXPECT_EQ(Doc()->currentFormPage, c.turned ? c.page : shown);
        EXPECT_EQ(s_refreshes, c.refreshes);
        // A turn asks for the palette and shows the current status bar.
        EXPECT_EQ(s_paletteRequests, c.turned);
        EXPECT_EQ(s_barsShown, c.turned);
    }
    RecordViewServices().showCurrentStatusBar = nullptr;
    Doc()->modeWord = kModeDesign;
    AppState().mainFrame = kept;
    DestroyWindow(frame);
}

// A form of two pages in design with the tab order shown: three objects of
// the order on page 1, one on page 2; page 1 shown.
class ObjectWindowsTest : public ViewDataTest {
  protected:
    void SetUp() override {
        ViewDataTest::SetUp();
        ASSERT_TRUE(RegisterFieldEditClasses(HINSTANCE()));
        formview_test::RegisterTabBadgeClass();
        form_ = CreateViewData(join_, kViewKindForm, nullptr);
        OpenWindow(form_);
        Doc()->modeWord = kModeDesign;
        for (int i = 0; i < 3; ++i)
            first_.push_back(AddOrdered(i));
        ASSERT_EQ(InsertFormPage(), 1);
        second_ = {AddOrdered(0)};
        ASSERT_EQ(GoToFormPage(1), 1);
        ShowTabOrder();
        ASSERT_TRUE(TabOrderShown());
    }
    uint16_t AddOrdered(int column) {
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.rect = RECT{column * 2000, 0, column * 2000 + 1000, 1000};
        const uint16_t i = AddDesignObject(templ, kAddTabByObject, AreaRef{kAreaContainerBody, nullptr});
        EXPECT_NE(GetTabOrderNumber(i), 0);
        return i;
    }
    // The objects whose badges stand on the view window; each badge carries
    // its object's control id.
    std::vector<uint16_t> Badged() {
        std::vector<uint16_t> objects;
        char name[16];
        for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (GetClassNameA(c, name, int(sizeof name)) <= 0 || std::strcmp(name, "FSTab") != 0)
                continue;
            const uint16_t index = GetWindowWord(c, 0);
            EXPECT_EQ(GetDlgCtrlID(c), 2134 + index);
            objects.push_back(index);
        }
        std::sort(objects.begin(), objects.end());
        return objects;
    }
    HGLOBAL form_{};
    std::vector<uint16_t> first_, second_;
};

// A page turn with the order shown: the page shown has the badges of its
// own objects and of none other (page 1 has more objects than page 2:
// nothing of it may stay behind); a number being typed on the page left is
// taken for that page's object.
TEST_F(ObjectWindowsTest, TheBadgesFollowThePageShown) {
    ASSERT_EQ(Badged(), first_);
    struct Case {
        uint16_t page;
        const std::vector<uint16_t> &badged;
    } const cases[] = {{2, second_}, {1, first_}, {2, second_}, {1, first_}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(GoToFormPage(c.page), 1);
        EXPECT_EQ(Badged(), c.badged);
        EXPECT_TRUE(TabOrderShown());
    }
    // The third object of page 1 given number 1 in its badge, then page 2.
    const uint16_t third = first_[2];
    HWND badge = GetDlgItem(window_, 2134 + third);
    ASSERT_TRUE(badge);
    SendMessageA(badge, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    HWND edit = GetDlgItem(badge, 11111);
    ASSERT_TRUE(edit);
    SetWindowTextA(edit, "1");
    ASSERT_EQ(GoToFormPage(2), 1);
    EXPECT_EQ(Badged(), second_);
    EXPECT_EQ(GetTabOrderNumber(second_[0]), 1) << "page 2's order untouched";
    ASSERT_EQ(GoToFormPage(1), 1);
    EXPECT_EQ(GetTabOrderNumber(third), 1);
    EXPECT_EQ(GetTabOrderNumber(first_[0]), 2);
    // Without the order shown a turn puts up no badge.
    HideTabOrder();
    ASSERT_EQ(GoToFormPage(2), 1);
    EXPECT_TRUE(Badged().empty());
}

// Leaving design, or the view, ends the display: no badge stays on the
// window, the mode no longer shows the order and the record data is drawn
// again.
TEST_F(ObjectWindowsTest, LeavingDesignOrTheViewTakesTheBadgesDown) {
    ASSERT_FALSE(Badged().empty());
    ASSERT_EQ(SetDocumentViewMode(kModeRecordsShown, 0), 1);
    EXPECT_TRUE(Badged().empty());
    EXPECT_FALSE(Doc()->modeWord & kModeTabOrder);
    EXPECT_FALSE(Doc()->stateFlags & kStateDesignDrawing);

    ASSERT_EQ(SetDocumentViewMode(kModeDesign, 0), 1);
    ShowTabOrder();
    ASSERT_EQ(Badged(), first_);
    HGLOBAL other = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(other);
    ASSERT_EQ(SwitchToView(0, other, 0), 1);
    EXPECT_TRUE(Badged().empty());
    EXPECT_FALSE(Doc()->modeWord & kModeTabOrder);
    EXPECT_TRUE(Doc()->modeWord & kModeDesign);
}

// An object of a strip (the body, not a container) in the order gets a
// badge with the others, and loses it with them when the display ends.
TEST_F(ObjectWindowsTest, HidingTheOrderTakesDownAStripObjectsBadgeToo) {
    HideTabOrder();
    ASSERT_TRUE(Badged().empty());
    DesignObject templ{};
    SetObjectKindProc(ObjRect, &templ);
    templ.rect = RECT{0, 2000, 1000, 3000};
    const uint16_t strip = AddDesignObject(templ, kAddTabByObject, AreaRef{kAreaBody, nullptr});
    ASSERT_NE(strip, 0);
    ASSERT_TRUE(IsInTabOrder(strip));
    ShowTabOrder();
    std::vector<uint16_t> all = first_;
    all.push_back(strip);
    std::sort(all.begin(), all.end());
    ASSERT_EQ(Badged(), all);
    HideTabOrder();
    EXPECT_TRUE(Badged().empty());
    EXPECT_FALSE(TabOrderShown());
}

// A page button made on the page shown (its own place and name).
uint16_t AddPageButton() {
    DesignObject templ{};
    SetObjectKindProc(ObjPageButton, &templ);
    CreateRecord record{};
    if (SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record)) != 1)
        return 0;
    return AddDesignObject(templ, 0, AreaRef{kAreaBody, nullptr});
}

// The page button's face is the language module's bitmap of the page shown
// (first, middle, last; pressed or not), stretched over its rectangle.
TEST_F(ViewDataTest, PageButtonShowsTheFaceOfThePageShown) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ASSERT_EQ(InsertFormPage(), 1);
    ASSERT_EQ(InsertFormPage(), 1);
    ASSERT_EQ(GoToFormPage(1), 1);
    const uint16_t index = AddPageButton();
    ASSERT_NE(index, 0);
    DesignObject *o = ObjectAt(index);
    ASSERT_TRUE(o);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjPageButton);
    const RECT place = DeviceRectToDoc(RECT{10680, 120, 11280, 615});
    const RECT made = GetObjectRect(o);
    EXPECT_EQ(std::vector<int32_t>({made.left, made.top, made.right, made.bottom}),
              std::vector<int32_t>({place.left, place.top, place.right, place.bottom}));
    ASSERT_NE(o->kindData, 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(o->kindData), "PageButton");
    EXPECT_TRUE(SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0));
    EXPECT_TRUE(o->flags2 & 0x80000000u);
    // Drawn twice as large as its faces into a memory surface.
    HDC screen = GetDC(HWND());
    HDC surface = CreateCompatibleDC(screen);
    HBITMAP pixels = CreateCompatibleBitmap(screen, 100, 80);
    HGDIOBJ oldPixels = SelectObject(surface, pixels);
    HDC faceDC = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    const HDC viewDC = AppState().viewDC;
    AppState().viewDC = surface;
    SetObjectRect(o, DeviceRectToDoc(RECT{0, 0, 80, 64}));
    struct Case {
        uint16_t page;
        bool pressed;
        int face;
    };
    const Case cases[] = {{1, false, 27601}, {1, true, 27602},  {2, false, 27605},
                          {2, true, 27606},  {3, false, 27603}, {3, true, 27604}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(PageButtonFace(c.page, 3, c.pressed), c.face);
        Doc()->currentFormPage = c.page;
        PatBlt(surface, 0, 0, 100, 80, WHITENESS);
        SendObjectMessage(o, c.pressed ? ObjMsgDrawFocus : ObjMsgPaint, c.pressed ? 1 : 0, 0);
        HBITMAP face = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(c.face));
        ASSERT_TRUE(face);
        HGDIOBJ oldFace = SelectObject(faceDC, face);
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 80; ++x)
                wrong += (GetPixel(surface, x, y) & 0xFFFFFF) != (GetPixel(faceDC, x / 2, y / 2) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(GetPixel(surface, 90, 70) & 0xFFFFFF, 0xFFFFFFu);
        SelectObject(faceDC, oldFace);
        DeleteObject(face);
    }
    // The faces differ where the page turns: the left arrow is greyed on
    // the first page only, the right arrow on the last.
    auto arrowInk = [&](int face, int x) {
        HBITMAP b = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(face));
        HGDIOBJ old = SelectObject(faceDC, b);
        const COLORREF ink = GetPixel(faceDC, x, 16) & 0xFFFFFF;
        SelectObject(faceDC, old);
        DeleteObject(b);
        return ink;
    };
    EXPECT_NE(arrowInk(27601, 10), arrowInk(27605, 10));
    EXPECT_EQ(arrowInk(27603, 10), arrowInk(27605, 10));
    EXPECT_NE(arrowInk(27603, 30), arrowInk(27605, 30));
    EXPECT_EQ(arrowInk(27601, 30), arrowInk(27605, 30));
    AppState().viewDC = viewDC;
    SelectObject(surface, oldPixels);
    DeleteObject(pixels);
    DeleteDC(surface);
    DeleteDC(faceDC);
}

// A click on the page button turns the page: its left half back, the rest
// on; where no page is there the click beeps and nothing changes.
TEST_F(ViewDataTest, PageButtonClicksTurnThePages) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ASSERT_EQ(InsertFormPage(), 1);
    ASSERT_EQ(InsertFormPage(), 1);
    uint16_t buttons[3] = {};
    for (uint16_t page = 1; page <= 3; ++page) {
        ASSERT_EQ(GoToFormPage(page), 1);
        buttons[page - 1] = AddPageButton();
        ASSERT_NE(buttons[page - 1], 0);
        SetObjectRect(ObjectAt(buttons[page - 1]), DeviceRectToDoc(RECT{0, 0, 600, 480}));
    }
    struct Case {
        bool leftHalf;
        uint16_t from, to;
        bool beeps;
    };
    const Case cases[] = {{true, 1, 1, true},  {false, 1, 2, false}, {false, 2, 3, false},
                          {false, 3, 3, true}, {true, 3, 2, false},  {true, 2, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.leftHalf ? " left" : " right"));
        ASSERT_EQ(GoToFormPage(c.from), 1);
        DesignObject *o = ObjectAt(buttons[c.from - 1]);
        ASSERT_TRUE(o);
        // The pointer a pixel inside the half, as the click leaves it.
        RECT r = DocRectToDevice(GetObjectRect(o));
        LPtoDP(AppState().viewDC, reinterpret_cast<POINT *>(&r), 2);
        POINT at{c.leftHalf ? r.left + 1 : r.right - 2, (r.top + r.bottom) / 2};
        ClientToScreen(window_, &at);
        SetCursorPos(at.x, at.y);
        testkit::PumpUntilIdle();
        UINT type = 0;
        const int beeps = KstUserBeeps(&type);
        EXPECT_EQ(SendObjectMessage(o, ObjMsgRunMacro, 2, 0), 0);
        EXPECT_EQ(Doc()->currentFormPage, c.to);
        EXPECT_EQ(KstUserBeeps(&type), beeps + (c.beeps ? 1 : 0));
    }
}

TEST_F(ViewDataTest, ObjectsAreEnteredAndLeftOnce) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    AddObject(RecordingProc);
    AddObject(RecordingProc);
    BroadcastObjectsEnter(1);
    BroadcastObjectsEnter(1);
    EXPECT_EQ(g_calls.enterFlags, (std::vector<uint32_t>{kEnterFlag, kEnterFlag}));
    BroadcastObjectsLeave(1);
    BroadcastObjectsLeave(1);
    EXPECT_EQ(g_calls.enterFlags.size(), 4u);
    EXPECT_EQ(g_calls.enterFlags.back(), kLeaveFlag);
    EXPECT_FALSE(View()->viewFlags & kViewObjectsEntered);
    NthObjectRequest request{1, ObjMsgGetKind, 0, 0, 0};
    EXPECT_EQ(SendToNthObject(&request), 1);
    EXPECT_EQ(request.result, ObjRect);
    request.count = 3;
    EXPECT_EQ(SendToNthObject(&request), 0);
}

TEST_F(ViewDataTest, APageIsWrittenAsOneRecordAndARefusalFailsIt) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(SaveViewPage(w, 1), 1); // an empty page: its head and name
    ASSERT_EQ(DocStreamFinish(w), kDocOk);
    size_t size = 0;
    const uint8_t *data = DocStreamData(w, &size);
    const std::vector<uint8_t> empty{14, 0, 0, 0, 4, 0, 4, 0, 0, 0, 66, 0, 0, 0};
    ASSERT_GE(size, empty.size());
    EXPECT_EQ(std::vector<uint8_t>(data, data + empty.size()), empty);
    DocStreamFree(w);

    AddObject(RecordingProc);
    w = DocStreamCreateWriter();
    ASSERT_EQ(SaveViewPage(w, 1), 1);
    ASSERT_EQ(DocStreamFinish(w), kDocOk);
    data = DocStreamData(w, &size);
    ASSERT_GE(size, 6u + 8u + 8u + 4u);
    EXPECT_EQ(data[0], 6 + 8 + 8 + 4); // the record's length
    EXPECT_EQ(data[8], 1);             // one object
    EXPECT_EQ(data[14], ObjRect);      // its kind
    EXPECT_EQ(data[16], 0);            // not in the tab order
    EXPECT_EQ(data[18], 1);            // the root container, position 1
    EXPECT_EQ(data[20], kAreaBody);    // its area
    EXPECT_EQ(data[22], 0xD4);         // its own record
    DocStreamFree(w);

    g_calls.refuseSave = 1;
    w = DocStreamCreateWriter();
    EXPECT_EQ(SaveViewPage(w, 1), 0);
    DocStreamFree(w);
}

TEST_F(ViewDataTest, EndingARefusedTextEditDeletesTheObject) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    uint16_t text = AddObject(RefusingTextProc);
    ASSERT_NE(text, 0);
    EXPECT_EQ(BeginObjectEdit(text), 1);
    EXPECT_EQ(Doc()->editState.editObjectIndex, text);
    Doc()->editState.activeEditor = 1;
    EXPECT_EQ(EndActiveObjectEdit(), 0);
    EXPECT_EQ(Doc()->editState.editObjectIndex, 0);
    EXPECT_EQ(ObjectAt(text)->proc, nullptr);
}

TEST_F(ViewDataTest, SettingTheBodyMovesTheStripsWithIt) {
    HGLOBAL first = CreateViewData(join_, kViewKindForm, nullptr);
    OpenWindow(first);
    ViewData *v = View();
    v->areaRect[0].top -= 1000; // a top strip 1000 high
    RECT body{v->bodyRect.left + 500, v->bodyRect.top + 2000, v->bodyRect.right - 500, v->bodyRect.bottom - 2000};
    SetAreaRect(AreaRef{kAreaBody, nullptr}, body);
    EXPECT_EQ(v->bodyRect.top, body.top);
    EXPECT_EQ(v->areaRect[0].bottom, body.top);
    EXPECT_EQ(v->areaRect[0].top, body.top - 1000);
    EXPECT_EQ(v->areaRect[1].top, body.bottom);
    EXPECT_EQ(v->areaRect[1].left, body.left);
    EXPECT_EQ(v->columnCount, 0);
}

TEST_F(ViewDataTest, WideViewsAddBodyWidthsToTheirStrips) {
    HGLOBAL first = CreateViewData(join_, kViewKindReport, nullptr);
    OpenWindow(first);
    ViewData *v = View();
    const int32_t w = v->bodyRect.right - v->bodyRect.left;
    AddExtraWidth(v);
    EXPECT_EQ(v->columnCount, 1);
    EXPECT_EQ(v->areaRect[2].right, v->areaRect[2].left + 2 * w);
    // No selection: back to one body width.
    ApplySelectionScrollRatio(v);
    EXPECT_EQ(v->columnCount, 0);
    EXPECT_EQ(v->areaRect[2].right, v->areaRect[2].left + w);
}

class NoPrinterTest : public ViewDataTest {
  protected:
    void SetUp() override { Start(""); }
};

TEST_F(NoPrinterTest, TheDefaultPaperStandsInAtTheScreenResolution) {
    HGLOBAL handle = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(handle);
    auto *v = static_cast<ViewData *>(GlobalLock(handle));
    EXPECT_EQ(v->printerDpiX, v->screenDpiX);
    EXPECT_EQ(v->pageRect.right - v->pageRect.left, kInch * 17 / 2);
    EXPECT_EQ(v->pageRect.bottom, kInch * 11);
    EXPECT_FALSE(v->printerSetup);
    GlobalUnlock(handle);
}

} // namespace
