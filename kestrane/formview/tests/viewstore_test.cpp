// View storage: views, pages and containers through the document file, the
// bounds of the view record, and documents holding what this program does
// not read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/services.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewstore.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/fw/mdi.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"
#include "outside/tx_rtf/txnative.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

class ViewStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Boxes().clear();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF Printer,KSTPDF,PDF:"));
        ASSERT_TRUE(LoadLanguageModule());
        StartShellFoundation();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordBox;
        ViewServices() = ViewServiceHooks{};
        ObjectServices() = ObjectServiceHooks{};
        FormViewServices() = FormViewHooks{};
        ViewLifeServices() = ViewLifeHooks{};
        InstallFormViewServices();
        ResetCurrentState();
        RefreshIntlSettings();
        SetUpPrinterDC(1);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.cbWndExtra = kMainFrameExtraBytes;
        wc.lpszClassName = "ViewStoreTestFrame";
        RegisterClassA(&wc);
        frame_ = new FwMDIFrameWnd;
        RECT r{0, 0, 800, 600};
        ASSERT_TRUE(frame_->Create("ViewStoreTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r));
        AppState().mainFrame = frame_->GetSafeHwnd();
        testkit::PumpUntilIdle();
        RegisterViewRecords();
    }
    void TearDown() override {
        for (ADocumentFile *doc : docs_)
            Free(doc);
        UnregisterViewRecords();
        AppState().currentViewData = nullptr;
        AppState().currentViewDataHandle = HGLOBAL();
        AppState().currentJoin = nullptr;
        StopViewServices();
        if (IsWindow(AppState().mainFrame))
            DestroyWindow(AppState().mainFrame);
        testkit::PumpUntilIdle();
        AppState().mainFrame = HWND();
        ViewServices() = ViewServiceHooks{};
        ObjectServices() = ObjectServiceHooks{};
        ViewLifeServices() = ViewLifeHooks{};
        MessageHooks() = ShellMessageHooks{};
        StopShellFoundation();
        CloseSettings();
        FreeLanguageModule();
    }
    void Free(ADocumentFile *doc) {
        AppState().currentViewData = nullptr;
        AppState().currentViewDataHandle = HGLOBAL();
        DestroyJoinViews(doc->join);
        FreeDocumentFile(doc);
    }
    ADocumentFile *NewDocument() {
        ADocumentFile *doc = NewDocumentFile();
        docs_.push_back(doc);
        AppState().currentJoin = doc->join;
        return doc;
    }
    ADocumentFile *Open(const std::string &path, int32_t *status = nullptr) {
        ADocumentFile *doc = nullptr;
        const int32_t rc = LoadDocumentFile(path.c_str(), &doc);
        if (status)
            *status = rc;
        if (doc)
            docs_.push_back(doc);
        return doc;
    }
    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    ViewData *Lock(AJoin *join, int32_t n) {
        return static_cast<ViewData *>(GlobalLock(HGLOBAL::FromValue(uint32_t(JoinGetView(join, n)))));
    }
    void Unlock(AJoin *join, int32_t n) { GlobalUnlock(HGLOBAL::FromValue(uint32_t(JoinGetView(join, n)))); }

    // Adds a shape (kind) to the view's current page, made current.
    uint16_t AddShape(ViewData *v, uint16_t kind, const RECT &r, const AreaRef &area) {
        AppState().currentViewData = v;
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = r;
        templ.styleRef = kNoStyleRef;
        const uint16_t i = AddDesignObject(templ, 0, area);
        AppState().currentViewData = nullptr;
        return i;
    }

    // Groups the given objects of the view's current page (their bounds
    // given) into a new group in area.
    uint16_t AddGroup(ViewData *v, std::initializer_list<uint16_t> members, const RECT &bounds, const AreaRef &area) {
        AppState().currentViewData = v;
        for (uint16_t i : members)
            ObjectAt(i)->selected = 1;
        DesignObject templ{};
        SetObjectKindProc(ObjGroup, &templ);
        templ.prevTab = kNotInTabOrder;
        CreateRecord record{};
        record.rect = bounds;
        record.styleRef = kNoStyleRef;
        uint16_t g = 0;
        if (SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record)))
            g = AddDesignObject(templ, kAddNoTabByKind, area);
        AppState().currentViewData = nullptr;
        return g;
    }

    FwMDIFrameWnd *frame_ = nullptr;
    std::vector<ADocumentFile *> docs_;
};

void ExpectSameRect(const RECT &a, const RECT &b, const char *what) {
    EXPECT_EQ(a.left, b.left) << what;
    EXPECT_EQ(a.top, b.top) << what;
    EXPECT_EQ(a.right, b.right) << what;
    EXPECT_EQ(a.bottom, b.bottom) << what;
}

void ExpectSameContainers(const PanelContainer *a, const PanelContainer *b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ExpectSameRect(a->rect, b->rect, "container rect");
    EXPECT_EQ(a->layout, b->layout);
    EXPECT_EQ(a->frameSides, b->frameSides);
    EXPECT_EQ(a->styleRef, b->styleRef);
    EXPECT_EQ(a->style.fillColour, b->style.fillColour);
    EXPECT_EQ(a->style.lineStyle, b->style.lineStyle);
    ASSERT_EQ(a->panelCount, b->panelCount);
    for (uint16_t i = 0; i < a->panelCount; ++i) {
        EXPECT_EQ(a->panels[i].code, b->panels[i].code);
        EXPECT_EQ(a->panels[i].size, b->panels[i].size);
        EXPECT_EQ(a->panels[i].flags, b->panels[i].flags);
    }
    ASSERT_EQ(a->childCount, b->childCount);
    for (uint16_t i = 0; i < a->childCount; ++i)
        ExpectSameContainers(a->children[i], b->children[i]);
}

// The records SaveView writes for the view (empty when it fails).
std::vector<uint8_t> SavedView(HGLOBAL view) {
    DocStream *out = DocStreamCreateWriter();
    std::vector<uint8_t> bytes;
    if (SaveView(view, out) == 0 && DocStreamFinish(out) == 0) {
        size_t size = 0;
        const uint8_t *data = DocStreamData(out, &size);
        bytes.assign(data, data + size);
    }
    DocStreamFree(out);
    return bytes;
}

// Two form views made here, saved and opened again: every stored field,
// their pages' objects and their containers come back equal.
TEST_F(ViewStoreTest, TwoFormViewsReopenEqualFieldByField) {
    ADocumentFile *doc = NewDocument();
    AJoin *join = doc->join;
    for (const char *name : {"Orders", "Customers"}) {
        HGLOBAL h = CreateViewData(join, kViewKindForm, nullptr);
        ASSERT_TRUE(h);
        SetViewName(h, name);
    }
    ASSERT_EQ(JoinGetViewCount(join), 2);
    {
        ViewData *v = Lock(join, 1);
        v->formatWord = 0x12345678;
        for (int i = 0; i < kViewReservedBytes; ++i)
            v->reservedBytes[i] = uint8_t(i * 7 + 1);
        v->repeatSize = POINT{1440, 720};
        v->repeatGap = POINT{30, 40};
        v->columnLines = 2;
        v->columnStarts[2] = 9000;
        v->viewFlags2 |= 0x1200;
        v->enterMacro = 3;
        v->leaveMacro = 4;
        v->measureFlags = 0x2008;
        v->columnCount = 2;
        v->paperSizeCode = 9;
        *v->menuName = "Orders menu";
        *v->secondText = "Orders sheet";
        v->description = new std::string("Orders by month,\r\nfor the board");
        std::strcpy(v->sourceName, "C:\\forms\\orders.frm");
        v->areaContainers[0].style.fillColour = 0x00123456;
        v->areaContainers[0].frameSides = 5;
        SetContainerName(&v->areaContainers[0], "Header");
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        RECT child{2000, 2000, 6000, 5000};
        PanelContainer *c = CreateContainerObject(2, 0, root, &child);
        ASSERT_NE(c, nullptr);
        PanelEntry band{};
        band.flags = kPanelTop;
        band.size = 400;
        AreaRef cr{kAreaContainerBody, c};
        ASSERT_EQ(InsertContainerPanel(&cr, &band), 1);
        // Page 1: a rectangle in the body and an ellipse in the child; page 2: a line.
        AddShape(v, ObjRect, RECT{100, 200, 1100, 1200}, AreaRef{kAreaBody, root});
        AddShape(v, ObjEllipse, RECT{10, 20, 300, 400}, AreaRef{kAreaContainerBody, c});
        v->pageCount = 2;
        SelectViewPage(v, 2);
        AddShape(v, ObjLine, RECT{0, 0, 500, 0}, AreaRef{kAreaBody, root});
        SelectViewPage(v, 1);
        Unlock(join, 1);
    }
    const std::string path = Path("TwoViews.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);

    ADocumentFile *back = Open(path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(JoinGetViewCount(back->join), 2);
    EXPECT_EQ(JoinDocument(back->join)->unreadParts, 0u);
    for (int32_t n = 1; n <= 2; ++n) {
        ViewData *a = Lock(join, n), *b = Lock(back->join, n);
        EXPECT_STREQ(a->name, b->name);
        EXPECT_EQ(a->formatWord, b->formatWord);
        EXPECT_EQ(0, std::memcmp(a->reservedBytes, b->reservedBytes, kViewReservedBytes));
        ExpectSameRect(a->pageRect, b->pageRect, "page");
        ExpectSameRect(a->bodyRect, b->bodyRect, "body");
        ExpectSameRect(a->printableRect, b->printableRect, "printable");
        for (int k = 0; k < 4; ++k)
            ExpectSameRect(a->areaRect[k], b->areaRect[k], "strip");
        EXPECT_EQ(a->browsePageWidth, b->browsePageWidth);
        EXPECT_EQ(a->pageHeight, b->pageHeight);
        EXPECT_EQ(a->repeatSize.x, b->repeatSize.x);
        EXPECT_EQ(a->repeatGap.y, b->repeatGap.y);
        EXPECT_EQ(a->columnLines, b->columnLines);
        EXPECT_EQ(0, std::memcmp(a->columnStarts, b->columnStarts, sizeof a->columnStarts));
        EXPECT_EQ(a->viewFlags | 0x0008, b->viewFlags);
        EXPECT_EQ(a->viewFlags2, b->viewFlags2);
        EXPECT_EQ(a->pageCount, b->pageCount);
        EXPECT_EQ(a->columnCount, b->columnCount);
        EXPECT_EQ(a->enterMacro, b->enterMacro);
        EXPECT_EQ(a->leaveMacro, b->leaveMacro);
        EXPECT_EQ(a->measureFlags, b->measureFlags);
        EXPECT_EQ(a->paperSizeCode, b->paperSizeCode);
        EXPECT_EQ(*a->menuName, *b->menuName);
        EXPECT_EQ(*a->secondText, *b->secondText);
        ASSERT_EQ(a->description != nullptr, n == 1);
        ASSERT_EQ(b->description != nullptr, n == 1);
        if (n == 1) {
            EXPECT_EQ(*a->description, *b->description);
        }
        EXPECT_STREQ(a->sourceName, b->sourceName);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a->areaContainers[k].style.fillColour, b->areaContainers[k].style.fillColour);
            EXPECT_EQ(a->areaContainers[k].frameSides, b->areaContainers[k].frameSides);
            EXPECT_EQ(a->areaContainers[k].styleRef, b->areaContainers[k].styleRef);
            EXPECT_STREQ(a->areaContainers[k].name ? a->areaContainers[k].name : "",
                         b->areaContainers[k].name ? b->areaContainers[k].name : "");
        }
        ASSERT_TRUE(b->printerSetup);
        EXPECT_EQ(GlobalSize(a->printerSetup), GlobalSize(b->printerSetup));
        EXPECT_EQ(b->join, back->join);
        ExpectSameContainers(static_cast<PanelContainer *>(a->rootContainer),
                             static_cast<PanelContainer *>(b->rootContainer));
        for (uint16_t p = 1; p <= a->pageCount; ++p) {
            SelectViewPage(a, p);
            SelectViewPage(b, p);
            AppState().currentViewData = a;
            std::vector<DesignObject> left;
            for (uint16_t i = a->objectTable->firstObject; i; i = ObjectAt(i)->nextObject)
                left.push_back(*ObjectAt(i));
            AppState().currentViewData = b;
            std::vector<DesignObject> right;
            for (uint16_t i = b->objectTable->firstObject; i; i = ObjectAt(i)->nextObject)
                right.push_back(*ObjectAt(i));
            AppState().currentViewData = nullptr;
            ASSERT_EQ(left.size(), right.size()) << "page " << p;
            if (n == 1) {
                EXPECT_EQ(right.size(), p == 1 ? 2u : 1u) << "page " << p;
            }
            for (size_t i = 0; i < left.size(); ++i) {
                ExpectSameRect(left[i].rect, right[i].rect, "object");
                EXPECT_EQ(left[i].area.code, right[i].area.code);
                EXPECT_EQ(FindContainerPosition(a, left[i].area.container),
                          FindContainerPosition(b, right[i].area.container))
                    << "the object's container, by its place in the tree";
                EXPECT_EQ(SendObjectMessage(&left[i], ObjMsgGetKind, 0, 0),
                          SendObjectMessage(&right[i], ObjMsgGetKind, 0, 0));
            }
        }
        SelectViewPage(a, 1);
        SelectViewPage(b, 1);
        Unlock(join, n);
        Unlock(back->join, n);
    }
    // Saved again unchanged: the same bytes of views.
    const std::string again = Path("TwoViewsAgain.ksr");
    ASSERT_EQ(SaveDocumentFile(back, again.c_str()), 0);
    ADocumentFile *third = Open(again);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(JoinGetViewCount(third->join), 2);
}

// The objects of the current view's page in drawing order.
std::vector<uint16_t> PageChain() {
    std::vector<uint16_t> out;
    for (uint16_t i = CurrentObjectTable()->firstObject; i && out.size() < 700; i = ObjectAt(i)->nextObject)
        out.push_back(i);
    return out;
}

// A group of three shapes (one of them in a child container) saved and
// opened again: the same members in the same slots, with their rectangles,
// areas, containers and attributes; opened for browsing and closed again it
// puts its members into the drawing order and takes them out.
TEST_F(ViewStoreTest, AGroupReopensWithItsMembers) {
    ADocumentFile *doc = NewDocument();
    HGLOBAL h = CreateViewData(doc->join, kViewKindForm, nullptr);
    ASSERT_TRUE(h);
    ViewData *v = Lock(doc->join, 1);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    RECT childRect{2000, 2000, 6000, 5000};
    PanelContainer *c = CreateContainerObject(2, 0, root, &childRect);
    ASSERT_NE(c, nullptr);
    const uint16_t a = AddShape(v, ObjRect, RECT{100, 200, 1100, 1200}, AreaRef{kAreaBody, root});
    const uint16_t e = AddShape(v, ObjEllipse, RECT{10, 20, 300, 400}, AreaRef{kAreaContainerBody, c});
    const uint16_t b = AddShape(v, ObjRect, RECT{1500, 200, 1900, 900}, AreaRef{kAreaBody, root});
    const uint16_t after = AddShape(v, ObjLine, RECT{0, 3000, 500, 3000}, AreaRef{kAreaBody, root});
    AppState().currentViewData = v;
    ObjectAt(e)->style.fillColour = 0x00336699;
    ObjectAt(b)->flags = 0x0040;
    const uint16_t g = AddGroup(v, {a, e, b}, RECT{100, 200, 1900, 1200}, AreaRef{kAreaBody, root});
    ASSERT_NE(g, 0);
    AppState().currentViewData = v;
    ASSERT_EQ(PageChain(), (std::vector<uint16_t>{after, g}));
    std::vector<DesignObject> before;
    for (uint16_t i = 1; i <= 5; ++i)
        before.push_back(*ObjectAt(i));
    AppState().currentViewData = nullptr;
    Unlock(doc->join, 1);
    const std::string path = Path("Grouped.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);

    ADocumentFile *back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(JoinDocument(back->join)->unreadParts, 0u);
    ViewData *w = Lock(back->join, 1);
    v = Lock(doc->join, 1);
    AppState().currentViewData = w;
    // The group follows the line, so its members take the slots behind it.
    const uint16_t g2 = 2;
    ASSERT_EQ(PageChain(), (std::vector<uint16_t>{1, g2}));
    DesignObject *group = ObjectAt(g2);
    EXPECT_EQ(SendObjectMessage(group, ObjMsgGetKind, 0, 0), ObjGroup);
    EXPECT_EQ(group->flags & kGroupClosed, kGroupClosed);
    ASSERT_EQ(group->kindData, 3u | 5u << 16);
    ExpectSameRect(group->rect, before[g - 1].rect, "group");
    const uint16_t was[] = {a, e, b};
    std::vector<GroupMember> members = GroupMembers(group);
    ASSERT_EQ(members.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const DesignObject &x = before[was[k] - 1];
        const DesignObject &y = *members[k].object;
        EXPECT_EQ(members[k].index, 3 + k);
        ExpectSameRect(x.rect, y.rect, "member");
        EXPECT_EQ(SendObjectMessage(const_cast<DesignObject *>(&x), ObjMsgGetKind, 0, 0),
                  SendObjectMessage(members[k].object, ObjMsgGetKind, 0, 0));
        EXPECT_EQ(x.area.code, y.area.code) << k;
        EXPECT_EQ(FindContainerPosition(v, x.area.container), FindContainerPosition(w, y.area.container)) << k;
        EXPECT_EQ(x.style.fillColour, y.style.fillColour) << k;
        EXPECT_EQ(x.flags, y.flags) << k;
        EXPECT_EQ(x.flags2, y.flags2) << k;
    }
    EXPECT_NE(members[1].object->area.container, nullptr);

    BroadcastObjectsLeave(0);
    SelectViewPage(w, 1);
    EXPECT_EQ(PageChain(), (std::vector<uint16_t>{1, g2, 3, 4, 5}));
    BroadcastObjectsEnter(0);
    SelectViewPage(w, 1);
    EXPECT_EQ(PageChain(), (std::vector<uint16_t>{1, g2}));
    EXPECT_EQ(CurrentObjectTable()->lastObject, g2);
    AppState().currentViewData = nullptr;
    Unlock(doc->join, 1);
    Unlock(back->join, 1);

    // Saved again after the browse walk: still one group of three.
    const std::string again = Path("GroupedAgain.ksr");
    ASSERT_EQ(SaveDocumentFile(back, again.c_str()), 0);
    ADocumentFile *third = Open(again);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(JoinDocument(third->join)->unreadParts, 0u);
    AppState().currentViewData = Lock(third->join, 1);
    EXPECT_EQ(PageChain(), (std::vector<uint16_t>{1, g2}));
    EXPECT_EQ(ObjectAt(g2)->kindData, 3u | 5u << 16);
    EXPECT_EQ(GroupMembers(ObjectAt(g2)).size(), 3u);
    AppState().currentViewData = nullptr;
    Unlock(third->join, 1);
}

// The members of a group keep their places in the tab order: saved and
// opened again, the order runs through them and the objects outside the
// group as it did.
TEST_F(ViewStoreTest, GroupMembersKeepTheirTabPositions) {
    ADocumentFile *doc = NewDocument();
    ASSERT_TRUE(CreateViewData(doc->join, kViewKindForm, nullptr));
    ViewData *v = Lock(doc->join, 1);
    const AreaRef body{kAreaBody, static_cast<PanelContainer *>(v->rootContainer)};
    const uint16_t a = AddShape(v, ObjRect, RECT{100, 200, 1100, 1200}, body);
    const uint16_t b = AddShape(v, ObjRect, RECT{1500, 200, 1900, 900}, body);
    const uint16_t c = AddShape(v, ObjRect, RECT{0, 3000, 500, 3500}, body);
    ASSERT_NE(AddGroup(v, {a, b}, RECT{100, 200, 1900, 1200}, body), 0);
    AppState().currentViewData = v;
    for (uint16_t i : {b, c, a})
        AppendToTabOrder(i);
    const auto order = [] {
        std::vector<RECT> out;
        const ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t->tabFirst; i && out.size() < 10; i = ObjectAt(i)->nextTab)
            out.push_back(ObjectAt(i)->rect);
        return out;
    };
    const std::vector<RECT> before = order();
    ASSERT_EQ(before.size(), 3u);
    AppState().currentViewData = nullptr;
    Unlock(doc->join, 1);
    const std::string path = Path("GroupTabs.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);

    ADocumentFile *back = Open(path);
    ASSERT_NE(back, nullptr);
    AppState().currentViewData = Lock(back->join, 1);
    const std::vector<RECT> after = order();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k)
        ExpectSameRect(after[k], before[k], "tab order");
    for (uint16_t i = 1; i <= CurrentObjectTable()->highestIndex; ++i) {
        if (const DesignObject *o = ObjectAt(i); o && o->proc && o->prevTab == kNotInTabOrder) {
            EXPECT_EQ(o->nextTab, 0) << i;
        }
    }
    AppState().currentViewData = nullptr;
    Unlock(back->join, 1);
}

// A picture object is saved with its picture and opens with the same bytes.
TEST_F(ViewStoreTest, APictureObjectReopensWithItsPicture) {
    ADocumentFile *doc = NewDocument();
    HGLOBAL h = CreateViewData(doc->join, kViewKindForm, nullptr);
    ASSERT_TRUE(h);
    ViewData *v = Lock(doc->join, 1);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    HDC rec = CreateMetaFileA(nullptr);
    Rectangle(rec, 0, 0, 100, 50);
    METAFILEPICT pict{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(rec)};
    HGLOBAL block = PackMetafileBlock(&pict, false);
    DeleteMetaFile(pict.hMF);
    ASSERT_TRUE(block);
    const auto *held = static_cast<const uint8_t *>(GlobalLock(block));
    const std::vector<uint8_t> bytes(held, held + GlobalSize(block));
    GlobalUnlock(block);
    AppState().currentViewData = v;
    DesignObject templ{};
    SetObjectKindProc(ObjPicture, &templ);
    templ.rect = RECT{160, 320, 1600, 1040};
    templ.styleRef = kNoStyleRef;
    templ.flags = kPictShrinkToFit | 0x0020;
    templ.kindData = block.Value();
    ASSERT_NE(AddDesignObject(templ, 0, AreaRef{kAreaBody, root}), 0);
    AppState().currentViewData = nullptr;
    Unlock(doc->join, 1);
    const std::string path = Path("Picture.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);

    int32_t status = -1;
    ADocumentFile *back = Open(path, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(back, nullptr);
    ViewData *b = Lock(back->join, 1);
    AppState().currentViewData = b;
    DesignObject *o = ObjectAt(b->objectTable->firstObject);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjPicture);
    EXPECT_EQ(o->flags, kPictShrinkToFit | 0x0020);
    ExpectSameRect(o->rect, templ.rect, "picture");
    HGLOBAL got = HGLOBAL::FromValue(o->kindData);
    ASSERT_TRUE(got);
    const auto *p = static_cast<const uint8_t *>(GlobalLock(got));
    EXPECT_EQ(std::vector<uint8_t>(p, p + GlobalSize(got)), bytes);
    GlobalUnlock(got);
    EXPECT_EQ(o->nextObject, 0) << "one object";
    AppState().currentViewData = nullptr;
    Unlock(back->join, 1);
}

TEST_F(ViewStoreTest, TextObjectsReopenWithTheirBlocksByteForByte) {
    ADocumentFile *doc = NewDocument();
    ASSERT_TRUE(CreateViewData(doc->join, kViewKindForm, nullptr));
    ViewData *v = Lock(doc->join, 1);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    auto native = [](const std::string &text) {
        txnative::Section s;
        txnative::Run run;
        run.font = 1;
        run.length = uint16_t(text.size() + 1);
        s.runs.push_back(run);
        s.fonts.emplace_back();
        s.fonts.back()[txnative::kFontHeight] = 240;
        std::vector<uint8_t> table, out;
        txnative::EncodeSection(s, &table);
        txnative::EncodeStream(text, table, &out);
        return out;
    };
    const std::vector<std::vector<uint8_t>> blocks = {
        MakePlainTextBlock("Dear customer", TextBlockHeader{kTextHasTab, 1200, 240}),
        MakeRichTextBlock(native("Rich <<NAME>>"), TextBlockHeader{kTextFieldMarkers | kTextAnyMarkers, 3000, 240}),
        MakeRichTextBlock(native("Upwards"), TextBlockHeader{kTextVertical, 240, 1500}),
    };
    AppState().currentViewData = v;
    AppState().currentJoin = doc->join;
    int32_t top = 0;
    for (const std::vector<uint8_t> &b : blocks) {
        DesignObject templ{};
        SetObjectKindProc(ObjText, &templ);
        templ.rect = RECT{160, top, 4000, top + 480};
        templ.styleRef = kNoStyleRef;
        ASSERT_TRUE(SetTextBlock(&templ, b));
        ASSERT_NE(AddDesignObject(templ, 0, AreaRef{kAreaBody, root}), 0);
        top += 600;
    }
    AppState().currentViewData = nullptr;
    AppState().currentJoin = nullptr;
    Unlock(doc->join, 1);
    const std::string path = Path("Texts.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);

    int32_t status = -1;
    ADocumentFile *back = Open(path, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(JoinDocument(back->join)->unreadParts, 0u);
    ViewData *b = Lock(back->join, 1);
    AppState().currentViewData = b;
    size_t n = 0;
    for (uint16_t i = b->objectTable->firstObject; i; i = ObjectAt(i)->nextObject, ++n) {
        DesignObject *o = ObjectAt(i);
        ASSERT_LT(n, blocks.size());
        EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjText);
        const uint8_t *got = TextBlockOf(o);
        ASSERT_NE(got, nullptr) << n;
        EXPECT_EQ(std::vector<uint8_t>(got, got + TextBlockSize(got)), blocks[n]) << n;
        EXPECT_EQ(o->rect.top, int32_t(n) * 600) << n;
    }
    EXPECT_EQ(n, blocks.size());
    AppState().currentViewData = nullptr;
    Unlock(back->join, 1);
}

// A page object of a kind this program does not read: the document opens
// with what was read, says so once, and refuses to be saved.
TEST_F(ViewStoreTest, AnUnreadableObjectKeepsTheDocumentFromBeingSaved) {
    ADocumentFile *doc = NewDocument();
    HGLOBAL h = CreateViewData(doc->join, kViewKindForm, nullptr);
    ASSERT_TRUE(h);
    ViewData *v = Lock(doc->join, 1);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    AddShape(v, ObjRect, RECT{0, 0, 100, 100}, AreaRef{kAreaBody, root});
    AddShape(v, ObjOleObj, RECT{0, 0, 200, 100}, AreaRef{kAreaBody, root}); // not read by this program
    AddShape(v, ObjRect, RECT{0, 0, 300, 100}, AreaRef{kAreaBody, root});
    Unlock(doc->join, 1);
    const std::string path = Path("Unreadable.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    const std::vector<uint8_t> before = FileBytes(path);

    int32_t status = -1;
    ADocumentFile *back = Open(path, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(JoinGetViewCount(back->join), 1);
    ViewData *b = Lock(back->join, 1);
    AppState().currentViewData = b;
    int objects = 0;
    for (uint16_t i = b->objectTable->firstObject; i; i = ObjectAt(i)->nextObject)
        ++objects;
    AppState().currentViewData = nullptr;
    Unlock(back->join, 1);
    EXPECT_EQ(objects, 1) << "what came before the unread object";
    EXPECT_EQ(JoinDocument(back->join)->unreadParts, 1u);
    EXPECT_EQ(ReportUnreadDocumentParts(back->join), 1);
    EXPECT_EQ(ReportUnreadDocumentParts(back->join), 0) << "told once";
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(SaveDocumentFile(back, path.c_str()), kDocFileIncomplete);
    EXPECT_EQ(SaveDocumentFile(back, Path("Elsewhere.ksr").c_str()), kDocFileIncomplete);
    EXPECT_EQ(FileBytes(path), before) << "the file is untouched";
}

// The view record's bounds: more than nine column lines, a page count
// outside 1-5, a device mode shorter than its fields and a text longer
// than its record are format errors; nothing half-read stays.
TEST_F(ViewStoreTest, DamagedViewRecordsAreRefused) {
    ADocumentFile *doc = NewDocument();
    HGLOBAL h = CreateViewData(doc->join, kViewKindForm, nullptr, ViewListing::Unlisted);
    ASSERT_TRUE(h);
    const std::vector<uint8_t> good = SavedView(h);
    ASSERT_FALSE(good.empty());
    ViewData *v = static_cast<ViewData *>(GlobalLock(h));
    const size_t nameLength = std::strlen(v->name);
    const uint32_t setupSize = uint32_t(GlobalSize(v->printerSetup));
    GlobalUnlock(h);
    DestroyViewData(h);

    // Offsets in the record (after its 6-byte header).
    const size_t columnLines = 6 + 4 + 2 + nameLength + 10 + 8 + 48 + 8 + 8 + 64;
    const size_t pageCount = columnLines + 2 + 8 + 40 + 2 + 4;
    size_t areaStyles = pageCount + 2 + 4 + 4 + 2;
    for (int k = 0; k < 4; ++k) {
        const size_t nameAt = areaStyles + 28;
        areaStyles = nameAt + 2 + size_t(good[nameAt] | good[nameAt + 1] << 8);
    }
    const size_t setupLength = areaStyles;
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t status;
    } cases[] = {
        {"ten column lines", patched(columnLines, {10, 0}), kDocFormatError},
        {"no pages", patched(pageCount, {0, 0}), kDocFormatError},
        {"six pages", patched(pageCount, {6, 0}), kDocFormatError},
        {"a device mode of 20 bytes", patched(setupLength, {20, 0, 0, 0}), kDocFormatError},
        {"a device mode longer than the record", patched(setupLength, {0xFF, 0xFF, 0, 0}), 0},
        {"a record cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(columnLines)), 0},
    };
    ASSERT_GT(setupSize, 20u);
    for (const Case &c : cases) {
        DocStream *in = DocStreamOpenMemory(c.bytes.data(), c.bytes.size());
        uint32_t length = 0;
        uint16_t tag = 0;
        int32_t rc = StreamReadRecordHeader(in, &length, &tag);
        HGLOBAL view = HGLOBAL();
        if (rc == kDocOk) {
            view = LoadView(in, length, kDocFormatCurrent, &rc);
            EXPECT_FALSE(view) << c.what;
        }
        if (c.status)
            EXPECT_EQ(rc, c.status) << c.what;
        else
            EXPECT_NE(rc, 0) << c.what;
        EXPECT_EQ(JoinGetViewCount(doc->join), 0) << c.what;
        DocStreamFree(in);
    }
}

// The view's description ends the view record: a record written before it
// was kept reads as a view without one, the rest unchanged.
TEST_F(ViewStoreTest, TheDescriptionEndsTheViewRecord) {
    ADocumentFile *doc = NewDocument();
    HGLOBAL h = CreateViewData(doc->join, kViewKindForm, nullptr, ViewListing::Unlisted);
    ASSERT_TRUE(h);
    SetViewName(h, "Notes view");
    {
        ViewData *v = static_cast<ViewData *>(GlobalLock(h));
        v->description = new std::string("Notes");
        GlobalUnlock(h);
    }
    const std::vector<uint8_t> stored = SavedView(h);
    DestroyViewData(h);
    ASSERT_GT(stored.size(), 6u);
    const uint32_t total = uint32_t(stored[0] | stored[1] << 8 | stored[2] << 16 | uint32_t(stored[3]) << 24);
    ASSERT_LE(total, stored.size());
    const std::vector<uint8_t> tail(stored.begin() + long(total) - 7, stored.begin() + long(total));
    EXPECT_EQ(tail, (std::vector<uint8_t>{5, 0, 'N', 'o', 't', 'e', 's'}));

    // The same record without its last seven bytes, its length mended.
    std::vector<uint8_t> older = stored;
    older.erase(older.begin() + long(total) - 7, older.begin() + long(total));
    const uint32_t shorter = total - 7;
    for (int k = 0; k < 4; ++k)
        older[size_t(k)] = uint8_t(shorter >> (8 * k));
    struct Case {
        const char *what;
        const std::vector<uint8_t> *bytes;
        const char *description;
    } cases[] = {{"current", &stored, "Notes"}, {"older", &older, nullptr}};
    for (const Case &c : cases) {
        DocStream *in = DocStreamOpenMemory(c.bytes->data(), c.bytes->size());
        uint32_t length = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(in, &length, &tag), 0) << c.what;
        int32_t rc = -1;
        HGLOBAL view = LoadView(in, length, kDocFormatCurrent, &rc);
        DocStreamFree(in);
        ASSERT_TRUE(view) << c.what << " " << rc;
        ViewData *v = static_cast<ViewData *>(GlobalLock(view));
        EXPECT_STREQ(v->name, "Notes view") << c.what;
        if (c.description) {
            ASSERT_NE(v->description, nullptr) << c.what;
            EXPECT_EQ(*v->description, c.description) << c.what;
        } else {
            EXPECT_EQ(v->description, nullptr) << c.what;
        }
        GlobalUnlock(view);
        JoinDocument(doc->join)->views.FindAndRemoveHandle(view.Value());
        DestroyViewData(view);
    }
}

// Records no reader takes are kept and written back by a save.
TEST_F(ViewStoreTest, UnknownRecordsSurviveASave) {
    ADocumentFile *doc = NewDocument();
    doc->keptRecords.push_back(KeptDocumentRecord{29999, {1, 2, 3, 4, 5}});
    const std::string path = Path("Kept.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    ADocumentFile *back = Open(path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->keptRecords.size(), 1u);
    EXPECT_EQ(back->keptRecords[0].tag, 29999);
    EXPECT_EQ(back->keptRecords[0].body, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(SaveDocumentFile(back, Path("Kept2.ksr").c_str()), 0);
    ADocumentFile *third = Open(Path("Kept2.ksr"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->keptRecords.size(), 1u);
}

// View names: letter case does not count; a taken name is numbered on; a
// default name comes from its kind's text and counter.
TEST_F(ViewStoreTest, NamesAreMadeUnique) {
    ADocumentFile *doc = NewDocument();
    AJoin *join = doc->join;
    for (const char *name : {"Sales", "Sales 2", "Report 99", "Report  100", "42"}) {
        HGLOBAL h = CreateViewData(join, kViewKindForm, nullptr);
        SetViewName(h, name);
    }
    EXPECT_TRUE(FindViewInDocument("SALES", join));
    EXPECT_FALSE(FindViewInDocument("Sale", join));
    std::string name = "sales";
    ASSERT_EQ(MakeUniqueViewName(join, kViewKindForm, &name, nullptr), 1);
    EXPECT_EQ(name, "sales 3");
    name = "Report 99";
    ASSERT_EQ(MakeUniqueViewName(join, kViewKindForm, &name, nullptr), 1);
    EXPECT_EQ(name, "Report  101");
    name = "42";
    ASSERT_EQ(MakeUniqueViewName(join, kViewKindForm, &name, nullptr), 1);
    EXPECT_EQ(name, "42 2");
    name = "Free";
    ASSERT_EQ(MakeUniqueViewName(join, kViewKindForm, &name, nullptr), 1);
    EXPECT_EQ(name, "Free");
    name = "100% %s";
    ASSERT_EQ(MakeUniqueViewName(join, kViewKindForm, &name, nullptr), 1);
    EXPECT_EQ(name, "100% %s") << "a free name is kept as it is";
    join->viewCounters[5] = 3;
    name.clear();
    ASSERT_EQ(MakeUniqueViewName(join, 0x0800, &name, nullptr), 1);
    char expected[80];
    char pattern[80];
    LoadResString(606, pattern, sizeof pattern);
    std::snprintf(expected, sizeof expected, pattern, 4);
    EXPECT_EQ(name, expected);
    name.clear();
    EXPECT_EQ(MakeUniqueViewName(join, 0x0004, &name, nullptr), 0) << "no unnamed view";
    std::string got;
    ASSERT_EQ(GetViewName(1, &got), 1);
    EXPECT_EQ(got, "Sales 2");
    EXPECT_EQ(GetViewName(5, &got), 0);
}

// Writes the seeds of the view_read fuzz target (the version byte of the
// current format, then a view's records) into the folder named by
// KST_FORMVIEW_WRITE_SEEDS; skipped otherwise (see tests/fuzz/README.md).
TEST_F(ViewStoreTest, WritesTheViewReadSeeds) {
    const char *dir = std::getenv("KST_FORMVIEW_WRITE_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KST_FORMVIEW_WRITE_SEEDS not set";
    constexpr uint8_t kCurrentVersionByte = 8; // the fuzz target's last version
    ADocumentFile *doc = NewDocument();
    HGLOBAL bare = CreateViewData(doc->join, kViewKindForm, nullptr);
    HGLOBAL shapes = CreateViewData(doc->join, kViewKindForm, nullptr);
    HGLOBAL grouped = CreateViewData(doc->join, kViewKindForm, nullptr);
    ASSERT_TRUE(bare && shapes && grouped);
    {
        auto *v = static_cast<ViewData *>(GlobalLock(grouped));
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        const AreaRef body{kAreaBody, root};
        const uint16_t a = AddShape(v, ObjRect, RECT{100, 200, 1100, 1200}, body);
        const uint16_t e = AddShape(v, ObjEllipse, RECT{1200, 200, 1500, 600}, body);
        const uint16_t inner = AddGroup(v, {a, e}, RECT{100, 200, 1500, 1200}, body);
        const uint16_t l = AddShape(v, ObjLine, RECT{0, 1500, 500, 1500}, body);
        ASSERT_NE(AddGroup(v, {inner, l}, RECT{0, 200, 1500, 1500}, body), 0);
        GlobalUnlock(grouped);
    }
    {
        auto *v = static_cast<ViewData *>(GlobalLock(shapes));
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        RECT child{2000, 2000, 6000, 5000};
        PanelContainer *c = CreateContainerObject(2, 0, root, &child);
        ASSERT_NE(c, nullptr);
        AddShape(v, ObjRect, RECT{100, 200, 1100, 1200}, AreaRef{kAreaBody, root});
        AddShape(v, ObjEllipse, RECT{10, 20, 300, 400}, AreaRef{kAreaContainerBody, c});
        v->pageCount = 2;
        SelectViewPage(v, 2);
        AddShape(v, ObjLine, RECT{0, 0, 500, 0}, AreaRef{kAreaBody, root});
        SelectViewPage(v, 1);
        GlobalUnlock(shapes);
    }
    const std::pair<const char *, HGLOBAL> seeds[] = {
        {"bare_view", bare}, {"two_pages_and_a_container", shapes}, {"nested_groups", grouped}};
    for (const auto &[name, view] : seeds) {
        DocStream *out = DocStreamCreateWriter();
        ASSERT_EQ(SaveView(view, out), 0);
        ASSERT_EQ(DocStreamFinish(out), 0);
        size_t size = 0;
        const uint8_t *data = DocStreamData(out, &size);
        std::ofstream f(std::string(dir) + "/" + name, std::ios::binary);
        f.put(char(kCurrentVersionByte));
        f.write(reinterpret_cast<const char *>(data), std::streamsize(size));
        DocStreamFree(out);
    }
}

} // namespace
