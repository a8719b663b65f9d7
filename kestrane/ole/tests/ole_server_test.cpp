// The server in the running program (headless), through the tests'
// container: class objects and what they make, persistence, data, verbs,
// notifications, the in-place hatch and the copy-view dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "kestrane/dialogs/copy_view_dialog.h"
#include "kestrane/formview/ole_render.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_embedding.h"
#include "kestrane/ole/ole_factories.h"
#include "kestrane/ole/ole_hatch.h"
#include "kestrane/ole/ole_server.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/ole/tests/container/test_container.h"
#include "kestrane/ole/view_copy.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;
using container_test::TestContainer;

std::u16string Wide(const std::string &s) { return std::u16string(s.begin(), s.end()); }
LPCOLESTR W(const std::u16string &s) { return reinterpret_cast<LPCOLESTR>(s.c_str()); }

// Messages 1031 a window received (the render message), kept by a
// subclass of the view window.
int g_renderMessages = 0;
WNDPROC g_viewProc = nullptr;
LRESULT CALLBACK CountingViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgRenderForOle)
        ++g_renderMessages;
    return CallWindowProcA(g_viewProc, window, message, wParam, lParam);
}

class OleServerTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        ASSERT_TRUE(testkit::CopyFromBuild("kstrclp1.so"));
        StartWith(false);
        RegisterOwnServerClasses();
    }
    void TearDown() override {
        // A server start ends with the program's own close: taken out of
        // the queue, the user given control back for the fixture's end.
        ServerCounts().serverStart = false;
        ServerCounts().locks = 0;
        AppState().userControl = 1;
        RevokeClassObjects(nullptr);
        DropPostedClose();
        ScriptHostTest::TearDown();
    }
    static bool DropPostedClose() {
        MSG msg;
        bool any = false;
        while (PeekMessageA(&msg, AppState().mainFrame, WM_CLOSE, WM_CLOSE, PM_REMOVE))
            any = true;
        return any;
    }
    // A copy of the sample document opened in the program.
    AJoin *OpenSample(const std::string &folder = "doc") {
        const std::string dir = testkit::TempDir() + "/" + folder;
        fs::create_directories(dir);
        for (const char *f : {"Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
        samplePath_ = dir + "/Sales.ksr";
        fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / "a.ksr", samplePath_, fs::copy_options::overwrite_existing);
        OpenDocumentRequest request{samplePath_.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        return static_cast<AJoin *>(AppState().currentJoin);
    }
    AViewScriptObject *CurrentView(AJoin *join) { return FindViewScriptObject(join, AppState().currentViewDataHandle); }
    template <class I> I *Ask(AScriptObject *object, REFIID iid) {
        void *out = nullptr;
        EXPECT_EQ(object->QueryInterface(iid, &out), S_OK);
        return static_cast<I *>(out);
    }
    // An object made by class object n of a server start.
    template <class I> I *Create(int n, REFIID iid) {
        EXPECT_TRUE(StartOleServer());
        IClassFactory *factory = nullptr;
        EXPECT_EQ(CoGetClassObject(OwnServerClass(n), CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void **>(&factory)),
                  S_OK);
        void *out = nullptr;
        if (factory) {
            EXPECT_EQ(factory->CreateInstance(nullptr, iid, &out), S_OK);
            factory->Release();
        }
        testkit::PumpUntilIdle();
        return static_cast<I *>(out);
    }
    std::string samplePath_;
};

// ---- Class objects ------------------------------------------------------------

TEST_F(OleServerTest, OneInstanceRevokesTheOtherEightClassObjects) {
    ASSERT_TRUE(StartOleServer());
    for (int n = 0; n < kOwnServerClassCount; ++n)
        EXPECT_TRUE(IsClassObjectRegistered(n)) << n;
    auto *object = Create<IOleObject>(0, IID_IOleObject);
    ASSERT_TRUE(object);
    EXPECT_TRUE(IsClassObjectRegistered(0));
    for (int n = 1; n < kOwnServerClassCount; ++n)
        EXPECT_FALSE(IsClassObjectRegistered(n)) << n;
    object->Release();
}

TEST_F(OleServerTest, TheWorksheetFactoryMakesADocumentWhoseViewAnswersTheSixthClass) {
    auto *persist = Create<IPersistStorage>(5, IID_IPersistStorage);
    ASSERT_TRUE(persist);
    CLSID cls{};
    EXPECT_EQ(persist->GetClassID(&cls), S_OK);
    EXPECT_TRUE(cls == OwnServerClass(5));
    const ViewData *v = View();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->viewFlags & kViewKindMask, 0x0800);
    persist->Release();
}

TEST_F(OleServerTest, LockServerOffWithNothingLeftClosesAServerStart) {
    ASSERT_TRUE(StartOleServer());
    IClassFactory *factory = nullptr;
    ASSERT_EQ(CoGetClassObject(OwnServerClass(0), CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void **>(&factory)),
              S_OK);
    const int32_t live = ServerCounts().liveObjects;
    ServerCounts().liveObjects = 0;
    DropPostedClose();
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_FALSE(DropPostedClose());
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_TRUE(DropPostedClose()) << "WM_CLOSE posted to the main window";
    // The user in control: nothing closes.
    AppState().userControl = 1;
    factory->LockServer(TRUE);
    factory->LockServer(FALSE);
    EXPECT_FALSE(DropPostedClose());
    ServerCounts().liveObjects = live;
    factory->Release();
}

// ---- Persistence --------------------------------------------------------------

TEST_F(OleServerTest, SavedIntoTheContainersStorageAndLoadedBack) {
    auto *file = Create<IPersistFile>(0, IID_IPersistFile);
    ASSERT_TRUE(file);
    // An untitled document's file is the text of string 512.
    LPOLESTR name = nullptr;
    EXPECT_EQ(file->GetCurFile(&name), S_FALSE);
    ASSERT_TRUE(name);
    char narrow[64] = {};
    NarrowOle(name, narrow, sizeof narrow);
    EXPECT_STREQ(narrow, ".KSR");
    CoTaskMemFree(name);

    // The sample opened into the object, saved into a storage.
    const std::string dir = testkit::TempDir() + "/load";
    fs::create_directories(dir);
    for (const char *f : {"Customers.dbf", "Orders.dbf", "a.ksr"})
        fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
    ASSERT_EQ(file->Load(W(Wide(dir + "/a.ksr")), 0), S_OK);
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    ASSERT_TRUE(join);
    const uint16_t tables = join->tableCount;
    const size_t views = ViewScriptObjects(join).size();
    IPersistStorage *persist = nullptr;
    ASSERT_EQ(file->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist)), S_OK);
    IOleObject *object = nullptr;
    ASSERT_EQ(file->QueryInterface(IID_IOleObject, reinterpret_cast<void **>(&object)), S_OK);
    EXPECT_EQ(object->SetHostNames(W(u"Container"), W(u"Sheet 1")), S_OK);
    EXPECT_TRUE(join->flags & kJoinFlagEmbedded);
    IStorage *storage = TestContainer::NewStorage();
    ASSERT_TRUE(storage);
    EXPECT_EQ(persist->Save(storage, TRUE), S_OK);
    EXPECT_EQ(persist->SaveCompleted(nullptr), S_OK);
    CLSID cls{};
    EXPECT_EQ(ReadClassStg(storage, &cls), S_OK);
    EXPECT_TRUE(cls == OwnServerClass(0));
    object->Release();
    persist->Release();
    file->Release();
    testkit::PumpUntilIdle();

    // A new object loads the storage: the same tables and views.
    auto *again = Create<IPersistStorage>(0, IID_IPersistStorage);
    ASSERT_TRUE(again);
    // The document's scripts are not run.
    testkit::Respond("don't run the scripts", [] { testkit::KeyPress(VK_RETURN); });
    ASSERT_EQ(again->Load(storage), S_OK);
    testkit::ClearResponses();
    auto *loaded = static_cast<AJoin *>(AppState().currentJoin);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->tableCount, tables);
    EXPECT_EQ(ViewScriptObjects(loaded).size(), views);
    EXPECT_TRUE(loaded->flags & kJoinFlagEmbedded);
    again->Release();
    storage->Release();
}

TEST_F(OleServerTest, ASetUpBlockOfNineBytesMarksTheEmbeddingDeadAndAbortsItsStorage) {
    auto *persist = Create<IPersistStorage>(0, IID_IPersistStorage);
    ASSERT_TRUE(persist);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 9);
    auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
    bytes[0] = 9;
    GlobalUnlock(block);
    SetPropA(AppState().mainFrame, kInitNewProperty, HANDLE::FromValue(block.Value()));
    IStorage *storage = TestContainer::NewStorage();
    EXPECT_EQ(persist->InitNew(storage), E_FAIL);
    RemovePropA(AppState().mainFrame, kInitNewProperty);
    GlobalFree(block);
    IStream *aborted = nullptr;
    ASSERT_EQ(storage->OpenStream(W(u"ABORTED"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &aborted), S_OK);
    uint8_t value[4] = {};
    ULONG read = 0;
    aborted->Read(value, 4, &read);
    aborted->Release();
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(value[0], 1);
    // Dead: refused from here on, and a load of that storage too.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    persist->Release();
    auto *other = Create<IPersistStorage>(0, IID_IPersistStorage);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Load(storage), STG_E_READFAULT);
    other->Release();
    storage->Release();
}

TEST(InitNewBlock, ReadOnlyWithinItsBlockAndWithASetUpBlockOfThisProcess) {
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(text), "ABCD", 4); // no terminator: read within the block
    GlobalUnlock(text);
    struct Case {
        size_t room;
        uint16_t size;
        uint32_t handle;
        bool read;
    };
    const Case cases[] = {
        {10, 10, text.Value(), true},
        {10, 9, text.Value(), false},  // too small a size word
        {10, 12, text.Value(), false}, // beyond its block
        {9, 9, text.Value(), false},   // too small a block
        {10, 10, 0, false},            // no set-up block
        {10, 10, 0x7FFF1234u, false},  // no block of this process
    };
    for (const Case &c : cases) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.room);
        auto *b = static_cast<uint8_t *>(GlobalLock(block));
        b[0] = uint8_t(c.size);
        b[2] = 7;
        if (c.room >= 10)
            std::memcpy(b + 6, &c.handle, 4);
        GlobalUnlock(block);
        InitNewRequest request;
        EXPECT_EQ(ReadInitNewBlock(block, &request), c.read) << c.room << " " << c.size << " " << c.handle;
        if (c.read) {
            EXPECT_EQ(request.driverKind, 7);
            EXPECT_EQ(request.setupText, "ABCD");
        }
        GlobalFree(block);
    }
    GlobalFree(text);
}

// ---- Interfaces of an open document's view --------------------------------------

TEST_F(OleServerTest, OneImplementationForWindowAndInPlaceAndOneForPersistAndStorage) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    struct Pair {
        const IID *a, *b;
        bool same;
    };
    const Pair pairs[] = {{&IID_IOleWindow, &IID_IOleInPlaceObject, true},
                          {&IID_IPersist, &IID_IPersistStorage, true},
                          {&IID_IDataObject, &IID_IOleObject, false}};
    for (const Pair &p : pairs) {
        auto *a = Ask<IUnknown>(view, *p.a);
        auto *b = Ask<IUnknown>(view, *p.b);
        EXPECT_EQ(a == b, p.same);
        a->Release();
        b->Release();
    }
    void *none = nullptr;
    EXPECT_EQ(view->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(OleServerTest, CloseServerTwiceNotifiesOnce) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    TestContainer container;
    auto *object = Ask<IOleObject>(view, IID_IOleObject);
    DWORD c = 0;
    ASSERT_EQ(object->Advise(container.Sink(), &c), S_OK);
    ServerOf(view)->CloseServer();
    ServerOf(view)->CloseServer();
    EXPECT_EQ(container.Count("closed"), 1);
    object->Release();
}

TEST_F(OleServerTest, StandardFormatsAndTheirMedia) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    AOleServerObject *server = ServerOf(view);
    const OleServerFormats &f = ServerFormats();
    // Without a moniker nothing describes a link.
    FORMATETC link{CLIPFORMAT(f.linkDescriptor), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    EXPECT_EQ(server->Ops().RenderFormat(server, &link, &medium), 0);
    auto *data = Ask<IDataObject>(view, IID_IDataObject);
    struct Case {
        UINT format;
        DWORD media;
        HRESULT answer;
    };
    const Case cases[] = {{f.embedSource, TYMED_HGLOBAL, S_FALSE},
                          {f.embedSource, TYMED_ISTORAGE, S_OK},
                          {CF_METAFILEPICT, TYMED_MFPICT, S_OK},
                          {CF_TEXT, TYMED_HGLOBAL, S_OK},
                          {f.linkSource, TYMED_ISTREAM, S_FALSE}};
    for (const Case &c : cases) {
        FORMATETC format{CLIPFORMAT(c.format), nullptr, DVASPECT_CONTENT, -1, c.media};
        EXPECT_EQ(data->QueryGetData(&format), c.answer) << c.format << " " << c.media;
    }
    FORMATETC in{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, out{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&in, &out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    // The groupware note needs the document information first.
    FORMATETC note{CLIPFORMAT(f.groupwareNote), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->GetData(&note, &medium), E_UNEXPECTED);
    data->Release();
}

TEST_F(OleServerTest, ImportDataRendersTextAndLeavesTheQueryMarkAsFound) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    const HWND window = AppState().currentViewWindow;
    ASSERT_TRUE(window);
    SetPropA(window, "CellixQuery", HANDLE::FromValue(5));
    auto *data = Ask<IDataObject>(view, IID_IDataObject);
    FORMATETC format{CLIPFORMAT(ServerFormats().importData), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(medium.hGlobal)), "Kestrane Form");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(GetPropA(window, "CellixQuery").Value(), 5u);
    EXPECT_FALSE(GetPropA(window, "fromGetData"));
    EXPECT_FALSE(ServerOf(view)->flags & kServerRendering);
    data->Release();
}

TEST_F(OleServerTest, ADeadObjectsGetDataSendsNoRenderMessage) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    const HWND window = AppState().currentViewWindow;
    g_renderMessages = 0;
    g_viewProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(CountingViewProc)));
    auto *data = Ask<IDataObject>(view, IID_IDataObject);
    FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(g_renderMessages, 1);
    ServerOf(view)->flags |= kServerDead;
    EXPECT_EQ(data->GetData(&format, &medium), DV_E_FORMATETC);
    EXPECT_EQ(g_renderMessages, 1);
    ServerOf(view)->flags &= uint16_t(~kServerDead);
    SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(g_viewProc));
    data->Release();
}

TEST_F(OleServerTest, VerbsByNumber) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    TestContainer container;
    // The document's data sinks hear of the custom verbs' changes.
    auto *documentData = Ask<IDataObject>(FindOleDocument(join), IID_IDataObject);
    FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    DWORD c = 0;
    ASSERT_EQ(documentData->DAdvise(&format, ADVF_NODATA, container.Sink(), &c), S_OK);
    auto *object = Ask<IOleObject>(view, IID_IOleObject);
    ASSERT_EQ(object->SetClientSite(container.Site()), S_OK);
    struct Case {
        LONG verb;
        HRESULT answer;
        int changes;
        int shown;
    };
    const Case cases[] = {{1, S_OK, 2, 0},
                          {3, S_OK, 1, 0},
                          {6, OLEOBJ_S_INVALIDVERB, 0, 1},
                          {7, OLEOBJ_S_INVALIDVERB, 0, 1},
                          {-7, E_NOTIMPL, 0, 0}};
    for (const Case &k : cases) {
        container.log.clear();
        EXPECT_EQ(object->DoVerb(k.verb, nullptr, container.Site(), 0, container.window, &container.position), k.answer)
            << k.verb;
        testkit::PumpUntilIdle();
        EXPECT_EQ(container.Count("data"), k.changes) << k.verb;
        EXPECT_EQ(container.Count("shown"), k.shown) << k.verb;
    }
    documentData->DUnadvise(c);
    object->SetClientSite(nullptr);
    object->Release();
    documentData->Release();
}

TEST_F(OleServerTest, OpeningTwiceTakesOneVisibleLockAndHidingDropsIt) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    TestContainer container;
    auto *object = Ask<IOleObject>(view, IID_IOleObject);
    AOleServerObject *server = ServerOf(view);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(object->DoVerb(OLEIVERB_OPEN, nullptr, container.Site(), 0, HWND(), nullptr), S_OK);
        EXPECT_TRUE(server->flags & kServerVisibleLock);
    }
    EXPECT_EQ(object->DoVerb(OLEIVERB_HIDE, nullptr, container.Site(), 0, HWND(), nullptr), S_OK);
    EXPECT_FALSE(server->flags & kServerVisibleLock);
    ShowWindow(AppState().mainFrame, SW_SHOW);
    object->Release();
}

TEST_F(OleServerTest, AnEmbeddedWorksheetWithoutExtentsIsTenThousandSquare) {
    auto *object = Create<IOleObject>(5, IID_IOleObject);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->SetHostNames(W(u"Container"), W(u"Sheet")), S_OK);
    const HWND window = AppState().currentViewWindow;
    ASSERT_TRUE(window);
    RemovePropA(window, "IPExtentLogW");
    RemovePropA(window, "IPExtentLogH");
    SIZEL size{};
    EXPECT_EQ(object->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    EXPECT_EQ(size.cx, 10000);
    EXPECT_EQ(size.cy, 10000);
    // An aspect other than the content is refused and writes nothing.
    SIZEL other{5, 5};
    EXPECT_EQ(object->SetExtent(DVASPECT_ICON, &other), E_FAIL);
    EXPECT_FALSE(GetPropA(window, "IPExtentLogW"));
    object->Release();
}

TEST_F(OleServerTest, TheLastStrongConnectionClosesOnlyADocumentTheUserDoesNotControl) {
    AJoin *join = OpenSample();
    AViewScriptObject *view = CurrentView(join);
    ASSERT_TRUE(view);
    auto *connection = Ask<IExternalConnection>(view, IID_IExternalConnection);
    // Weak connections are not counted.
    EXPECT_EQ(connection->AddConnection(EXTCONN_WEAK, 0), 0u);
    EXPECT_EQ(connection->AddConnection(EXTCONN_STRONG, 0), 1u);
    EXPECT_EQ(connection->ReleaseConnection(EXTCONN_STRONG, 0, TRUE), 0u);
    testkit::PumpUntilIdle();
    const HWND window = DocumentWindowOf(join);
    ASSERT_TRUE(window && IsWindow(window)) << "the user's document stays";
    EXPECT_TRUE(IsWindowVisible(AppState().mainFrame));
    // Started for a container, the program closes the document itself.
    AppState().userControl = 0;
    EXPECT_EQ(connection->AddConnection(EXTCONN_STRONG, 0), 1u);
    connection->Release();
    EXPECT_EQ(connection->ReleaseConnection(EXTCONN_STRONG, 0, TRUE), 0u);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(window));
    AppState().userControl = 1;
    ShowWindow(AppState().mainFrame, SW_SHOW);
}

// ---- In place ---------------------------------------------------------------------

TEST_F(OleServerTest, InPlaceOnlyWhileTheProgramIsHiddenWithTheHatchAroundTheView) {
    auto *object = Create<IOleObject>(1, IID_IOleObject);
    ASSERT_TRUE(object);
    TestContainer container;
    ASSERT_EQ(object->SetClientSite(container.Site()), S_OK);
    ShowWindow(AppState().mainFrame, SW_SHOW);
    EXPECT_EQ(
        object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container.Site(), 0, container.window, &container.position),
        E_FAIL);
    ShowWindow(AppState().mainFrame, SW_HIDE);
    ASSERT_EQ(
        object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container.Site(), 0, container.window, &container.position),
        S_OK);
    IOleInPlaceObject *inPlace = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(&inPlace)), S_OK);
    HWND hatch{};
    ASSERT_EQ(inPlace->GetWindow(&hatch), S_OK);
    ASSERT_TRUE(hatch);
    EXPECT_EQ(GetParent(hatch), container.window);
    auto placeOf = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        POINT p{r.left, r.top};
        ScreenToClient(GetParent(w), &p);
        return RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    };
    const RECT h = placeOf(hatch);
    EXPECT_EQ(h.left, 96);
    EXPECT_EQ(h.top, 96);
    EXPECT_EQ(h.right, 304);
    EXPECT_EQ(h.bottom, 204);
    const HWND view = GetWindow(hatch, GW_CHILD);
    ASSERT_TRUE(view);
    const RECT v = placeOf(view);
    EXPECT_EQ(v.left, 4);
    EXPECT_EQ(v.top, 4);
    EXPECT_EQ(v.right - v.left, 200);
    EXPECT_EQ(v.bottom - v.top, 100);
    // A narrower clip cuts the hatch only.
    const RECT clip{0, 0, 250, 1000};
    EXPECT_EQ(inPlace->SetObjectRects(&container.position, &clip), S_OK);
    const RECT cut = placeOf(hatch);
    EXPECT_EQ(cut.right, 250);
    const RECT kept = placeOf(view);
    EXPECT_EQ(kept.right - kept.left, 200);
    inPlace->InPlaceDeactivate();
    EXPECT_EQ(container.Count("inplace-off"), 1);
    inPlace->Release();
    object->SetClientSite(nullptr);
    object->Release();
}

TEST_F(OleServerTest, UiActivationMergesMenusAndAFrameRefusingSpacePlacesToolsNowhere) {
    auto *object = Create<IOleObject>(1, IID_IOleObject);
    ASSERT_TRUE(object);
    TestContainer container;
    for (bool &g : container.grant)
        g = false;
    object->SetClientSite(container.Site());
    ShowWindow(AppState().mainFrame, SW_HIDE);
    ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, container.Site(), 0, container.window, &container.position),
              S_OK);
    AOleDocument *document = FindOleDocument(static_cast<AJoin *>(AppState().currentJoin));
    AOleServerObject *doc = document ? ServerOf(document) : nullptr;
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->tools.side, 5);
    EXPECT_TRUE(doc->State()->inPlaceSite) << "still active";
    ASSERT_TRUE(container.menuSet);
    // The container's two groups and the program's edit, records and help.
    EXPECT_EQ(GetMenuItemCount(container.menuSet), 5);
    char text[32] = {};
    GetMenuStringA(container.menuSet, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "File");
    EXPECT_TRUE(container.active);
    // A double click on the hatch tells its owner.
    HWND hatch = doc->hatch->GetHatchWindow();
    const HWND owner = doc->hatch->GetOwnerWindow();
    ASSERT_TRUE(owner);
    IOleInPlaceObject *inPlace = nullptr;
    object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(&inPlace));
    ASSERT_EQ(inPlace->UIDeactivate(), S_OK);
    EXPECT_EQ(container.Count("menus-removed"), 1);
    EXPECT_FALSE(container.active);
    EXPECT_FALSE(doc->sharedMenu);
    (void)hatch;
    inPlace->InPlaceDeactivate();
    inPlace->Release();
    object->SetClientSite(nullptr);
    object->Release();
}

// The owner's commands, kept by a subclass.
UINT g_ownerCommand = 0;
WNDPROC g_ownerProc = nullptr;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        g_ownerCommand = UINT(wParam);
    return CallWindowProcA(g_ownerProc, window, message, wParam, lParam);
}

TEST_F(OleServerTest, ADoubleClickOnTheHatchSendsItsIdWithCodeOne) {
    AOleHatchWindow hatch(HINSTANCE{});
    TestContainer container;
    HWND owner =
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, container.window, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(hatch.Create(container.window, kHatchChildId, owner));
    g_ownerCommand = 0;
    g_ownerProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(owner, GWLP_WNDPROC, LONG_PTR(OwnerProc)));
    SendMessageA(hatch.GetHatchWindow(), WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(LOWORD(g_ownerCommand), kHatchChildId);
    EXPECT_EQ(HIWORD(g_ownerCommand), 1);
    SetWindowLongPtrA(owner, GWLP_WNDPROC, LONG_PTR(g_ownerProc));
}

TEST(HatchExtents, RescaledOnlyWhenTheShapeChanges) {
    struct Case {
        RECT old, now;
        int32_t w, h;
        bool changed;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, {50, 50, 250, 150}, 4000, 2000, false}, // moved
        {{0, 0, 200, 100}, {0, 0, 400, 200}, 4000, 2000, false},   // proportional
        {{0, 0, 200, 100}, {0, 0, 400, 100}, 8000, 2000, true},    // twice as wide
        {{0, 0, 200, 100}, {0, 0, 400, 100}, 0, 2000, false},      // no extent
        {{0, 0, 0, 100}, {0, 0, 400, 100}, 4000, 2000, false},     // empty
        {{0, 0, 200, 100}, {0, 0, 300, 100}, 6000, 2000, false},   // keeps the extents' own shape
    };
    for (const Case &c : cases) {
        const int32_t w0 = c.w == 8000 ? 4000 : c.w, h0 = c.h;
        int32_t w = c.w == 6000 ? 6000 : w0, h = h0;
        EXPECT_EQ(RescaleExtents(&w, &h, c.old, c.now), c.changed);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// ---- The view's renderings and the copy dialog --------------------------------------

TEST_F(OleServerTest, TextOfTheViewsClassUnlessRefusedOrUnknown) {
    OpenSample();
    const HWND window = AppState().currentViewWindow;
    ViewData *v = View();
    ASSERT_TRUE(window && v);
    auto text = [] {
        HGLOBAL block = RenderViewForOle(CF_TEXT);
        std::string s = block ? static_cast<const char *>(GlobalLock(block)) : "";
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
        return s;
    };
    EXPECT_EQ(text(), "Kestrane Form");
    SetPropA(window, "NoSimpleText", HANDLE::FromValue(1));
    EXPECT_EQ(text(), "");
    RemovePropA(window, "NoSimpleText");
    const uint16_t kept = v->viewFlags;
    v->viewFlags = uint16_t((kept & ~kViewKindMask) | 0x0100);
    EXPECT_EQ(text(), "");
    v->viewFlags = kept;
}

TEST_F(OleServerTest, AnInPlaceExtentBelowTheGrowthCapsThePicture) {
    OpenSample();
    const HWND window = AppState().currentViewWindow;
    ASSERT_TRUE(window);
    auto width = [] {
        HGLOBAL block = RenderViewForOle(CF_METAFILEPICT);
        if (!block)
            return LONG(-1);
        auto *p = static_cast<METAFILEPICT *>(GlobalLock(block));
        const LONG w = p->xExt;
        GlobalUnlock(block);
        STGMEDIUM m{};
        m.tymed = TYMED_MFPICT;
        m.hGlobal = block;
        ReleaseStgMedium(&m);
        return w;
    };
    const LONG natural = width();
    ASSERT_GT(natural, 0);
    // The container's extent caps the picture; below it the picture grows
    // to 1.3 times the rendering.
    struct Case {
        LONG inPlace, expected;
    };
    const Case cases[] = {{natural / 2, natural / 2}, {natural * 2, natural * 13 / 10}};
    for (const Case &c : cases) {
        SetPropA(window, "AllowResize", HANDLE::FromValue(1));
        SetPropA(window, "IPExtentLogW", HANDLE::FromValue(uint32_t(c.inPlace)));
        SetPropA(window, "IPExtentLogH", HANDLE::FromValue(1000000));
        EXPECT_NEAR(width(), c.expected, 3) << c.inPlace;
        EXPECT_FALSE(GetPropA(window, "AllowResize"));
    }
    // Without the container's leave the picture is the rendering.
    EXPECT_EQ(width(), natural);
    RemovePropA(window, "IPExtentLogW");
    RemovePropA(window, "IPExtentLogH");
}

TEST_F(OleServerTest, CopyDialogAnswersByItsControls) {
    OpenSample();
    struct Case {
        bool detail;
        bool box;
        int32_t answer;
        std::vector<std::string> items;
    };
    const std::string stored = "Document with its tables as stored (*.KST)",
                      all = "Document with all its tables (*.KST)";
    const Case cases[] = {
        {false, false, int32_t(0x80000001), {}},
        {true, true, int32_t(0xC0010001), {all, stored}},
    };
    for (const Case &c : cases) {
        static bool detail;
        detail = c.detail;
        CopyViewDialog().viewShowsDetailFields = [] { return detail; };
        std::vector<std::string> items;
        testkit::Respond("read the list and answer", [&] {
            HWND dialog = testkit::ActiveDialog();
            HWND combo = GetDlgItem(dialog, kCopyViewRecordsCombo);
            const int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char text[128] = {};
                SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                items.push_back(text);
            }
            if (c.box)
                testkit::PressButton(kCopyViewRecordsBox);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(RunCopyViewOptionsDialog(32420, AppState().mainFrame), c.answer);
        if (c.detail)
            EXPECT_EQ(items, c.items);
    }
    CopyViewDialog().viewShowsDetailFields = nullptr;
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunCopyViewOptionsDialog(32420, AppState().mainFrame), 0);
}

TEST_F(OleServerTest, ACopyOfTheViewPutsACompoundFileOnTheClipboardAndRestoresTheJoin) {
    AJoin *join = OpenSample();
    ASSERT_TRUE(join);
    const uint16_t flags = join->flags;
    join->changed = 1;
    ASSERT_TRUE(RenderViewCopyForOle(join, 0x80000001u, 0));
    EXPECT_EQ(join->flags, flags);
    EXPECT_EQ(join->changed, 1);
    EXPECT_FALSE(GetPropA(AppState().currentViewWindow, "CopyViewRender"));
    ASSERT_TRUE(OpenClipboard(HWND()));
    HANDLE file = GetClipboardData(ServerFormats().embedSource);
    HANDLE descriptor = GetClipboardData(ServerFormats().objectDescriptor);
    ASSERT_TRUE(file);
    ASSERT_TRUE(descriptor);
    const HGLOBAL block(file.Value());
    const auto *bytes = static_cast<const uint8_t *>(GlobalLock(block));
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    EXPECT_EQ(std::memcmp(bytes, signature, 8), 0);
    GlobalUnlock(block);
    CloseClipboard();
    join->changed = 0;
}

} // namespace
} // namespace scripthost_test
