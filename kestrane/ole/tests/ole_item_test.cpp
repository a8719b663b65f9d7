// OLE container items headless: object storage on global memory and its
// annotation, items holding the sample object (registered in the test's
// own settings), their storage, sites, in-place frame records and the
// design objects of kind 101.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_inplace_frame.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_object_kind.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"

namespace {

HGLOBAL BlockOf(const std::vector<uint8_t> &bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::vector<uint8_t> BytesOf(HGLOBAL block) {
    std::vector<uint8_t> out(GlobalSize(block));
    std::memcpy(out.data(), GlobalLock(block), out.size());
    GlobalUnlock(block);
    return out;
}

bool BlockAlive(HGLOBAL block) { return GlobalFlags(block) != GMEM_INVALID_HANDLE; }

// ---- Object storage ------------------------------------------------------------------

TEST(ObjectStorage, ForeignBlocksAreRefusedAndLeftAlone) {
    // Not a compound file; an older object block ("OLE" at byte 10, first
    // word above the word at 4 plus 4) and its lower-case twin.
    std::vector<uint8_t> plain(64, 0x41);
    std::vector<uint8_t> older(64, 0);
    older[0] = 60;
    older[4] = 2;
    std::memcpy(&older[10], "OLE", 4);
    std::vector<uint8_t> lower = older;
    std::memcpy(&lower[10], "ole", 4);
    for (const auto &bytes : {plain, older, lower}) {
        for (uint32_t flags : {0u, kOpenObjectStorageConvert}) {
            HGLOBAL block = BlockOf(bytes);
            EXPECT_EQ(OpenObjectStorage(block, flags), nullptr);
            EXPECT_EQ(BytesOf(block), bytes);
            GlobalFree(block);
        }
    }
    HGLOBAL block = BlockOf(older);
    EXPECT_TRUE(IsOlderObjectBlock(block));
    GlobalFree(block);
    block = BlockOf(lower);
    EXPECT_FALSE(IsOlderObjectBlock(block));
    GlobalFree(block);
}

TEST(ObjectStorage, AnnotationWrittenReplacedAndRemoved) {
    ObjectStorageRecord *record = CreateEmptyObjectStorage();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ReadAnnotation(record), HGLOBAL{});
    for (const std::vector<uint8_t> &bytes : {std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>(300, 7)}) {
        HGLOBAL note = BlockOf(bytes);
        ASSERT_EQ(WriteAnnotation(record, note), S_OK);
        GlobalFree(note);
        HGLOBAL back = ReadAnnotation(record);
        ASSERT_TRUE(back);
        EXPECT_EQ(BytesOf(back), bytes);
        GlobalFree(back);
    }
    EXPECT_EQ(WriteAnnotation(record, HGLOBAL{}), S_OK);
    EXPECT_EQ(ReadAnnotation(record), HGLOBAL{});

    // Committed, reopened on the caller's block: the annotation is there,
    // and destroying that record leaves the block.
    HGLOBAL note = BlockOf({9, 8});
    ASSERT_EQ(WriteAnnotation(record, note), S_OK);
    GlobalFree(note);
    HGLOBAL committed = CommitObjectStorage(record);
    ASSERT_TRUE(committed);
    HGLOBAL copy = BlockOf(BytesOf(committed));
    DestroyObjectStorage(record);
    EXPECT_FALSE(BlockAlive(committed)) << "a created record frees its block";

    ObjectStorageRecord *opened = OpenObjectStorage(copy, 0);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->flags & kObjectStorageBorrowed, kObjectStorageBorrowed);
    HGLOBAL back = ReadAnnotation(opened);
    ASSERT_TRUE(back);
    EXPECT_EQ(BytesOf(back), (std::vector<uint8_t>{9, 8}));
    GlobalFree(back);
    DestroyObjectStorage(opened);
    EXPECT_TRUE(BlockAlive(copy));
    GlobalFree(copy);
}

TEST(ObjectStorage, AnnotationSizeBeyondTheStreamReadsAsNone) {
    ObjectStorageRecord *record = CreateEmptyObjectStorage();
    ASSERT_NE(record, nullptr);
    IStream *stream = nullptr;
    ASSERT_EQ(record->rootStorage->CreateStream(OLESTR("Annotation"),
                                                STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
              S_OK);
    const uint8_t bytes[6] = {0xF0, 0xFF, 0xFF, 0x7F, 1, 2};
    ULONG put = 0;
    stream->Write(bytes, sizeof bytes, &put);
    stream->Release();
    EXPECT_EQ(ReadAnnotation(record), HGLOBAL{});
    DestroyObjectStorage(record);
}

// ---- Items with the sample object -----------------------------------------------------

class OleItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("olesmpl.so"));
        HMODULE module = LoadLibraryA(OLESMPL_MODULE_NAME);
        ASSERT_TRUE(module);
        auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg(), S_OK);
        savedDoc_ = AppState().currentDocumentData;
        AppState().currentDocumentData = &doc_;
    }
    void TearDown() override { AppState().currentDocumentData = savedDoc_; }

    // A new item holding a new sample object, saved and committed.
    AOleItem *NewSampleItem() {
        AOleItem *item = NewOleItemOnMemory(&doc_, nullptr, HGLOBAL{});
        EXPECT_NE(item, nullptr);
        EXPECT_EQ(OleItemCreateNew(item, CLSID_KestraneSampleObject), 1);
        return item;
    }

    std::string Caption(AOleItem *item) {
        IDataObject *data = nullptr;
        if (!item->object || FAILED(item->object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data))))
            return "";
        FORMATETC format = {1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        std::string text;
        if (data->GetData(&format, &medium) == S_OK) {
            text = static_cast<const char *>(GlobalLock(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        data->Release();
        return text;
    }

    DocumentData doc_{};
    void *savedDoc_ = nullptr;
};

TEST_F(OleItemTest, SampleObjectTravelsThroughADocumentStream) {
    AOleItem *item = NewSampleItem();
    ASSERT_TRUE(item->object);
    EXPECT_EQ(Caption(item), "Sample");
    ASSERT_EQ(OleItemSave(item), S_OK);
    ASSERT_TRUE(OleItemCommit(item));
    const uint32_t size = OleItemStorageSize(item);
    ASSERT_GT(size, 4u);

    DocStream *writer = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(writer, size, 1), kDocOk);
    ASSERT_EQ(WriteOleItemToDocument(item, writer), kDocOk);
    size_t length = 0;
    const uint8_t *bytes = DocStreamData(writer, &length);
    std::vector<uint8_t> image(bytes, bytes + length);
    DocStreamFree(writer);
    DestroyOleItem(item);

    DocStream *reader = DocStreamOpenMemory(image.data(), image.size());
    uint32_t body = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(reader, &body, &tag), kDocOk);
    AOleItem *back = nullptr;
    ASSERT_EQ(ReadOleItemFromDocument(reader, nullptr, &back), kDocOk);
    DocStreamFree(reader);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->object);
    EXPECT_EQ(Caption(back), "Sample");
    int32_t cx = 0, cy = 0;
    OleItemExtent(back, &cx, &cy);
    EXPECT_EQ(cx, kSampleDefaultCx);
    char progid[64];
    EXPECT_EQ(OleItemProgId(back, progid, sizeof progid), 1);
    EXPECT_STREQ(progid, OLESMPL_PROGID);
    DestroyOleItem(back);
}

TEST_F(OleItemTest, ALengthPastTheStreamFailsTheItem) {
    // A record whose block claims more bytes than remain.
    DocStream *writer = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(writer, 8, 1), kDocOk);
    const uint8_t bytes[8] = {0xFF, 0xFF, 0x00, 0x00, 1, 2, 3, 4};
    ASSERT_EQ(StreamWriteBytes(writer, bytes, sizeof bytes), kDocOk);
    size_t length = 0;
    const uint8_t *data = DocStreamData(writer, &length);
    std::vector<uint8_t> image(data, data + length);
    DocStreamFree(writer);
    DocStream *reader = DocStreamOpenMemory(image.data(), image.size());
    uint32_t body = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(reader, &body, &tag), kDocOk);
    AOleItem *item = nullptr;
    EXPECT_NE(ReadOleItemFromDocument(reader, nullptr, &item), kDocOk);
    EXPECT_EQ(item, nullptr);
    DocStreamFree(reader);
}

TEST_F(OleItemTest, ABlockOfAnotherKindIsKeptAndWrittenBackUnchanged) {
    std::vector<uint8_t> older(120, 0);
    older[0] = 100;
    std::memcpy(&older[10], "OLE", 4);
    AOleItem *item = NewOleItemOnMemory(&doc_, nullptr, BlockOf(older));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(OleItemIsLoaded(item));
    EXPECT_EQ(OleItemLoad(item, 1), 0);
    HGLOBAL block = OleItemCommit(item);
    ASSERT_TRUE(block);
    EXPECT_EQ(BytesOf(block), older);
    EXPECT_EQ(OleItemStorageSize(item), older.size() + 4);
    DestroyOleItem(item);
}

TEST_F(OleItemTest, AStorageOfAnUnknownClassIsWrittenBackByteForByte) {
    // A compound file whose class nothing here serves.
    AOleItem *made = NewOleItemOnMemory(&doc_, nullptr, HGLOBAL{});
    const CLSID unknown = {0x4B5352F0, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
    ASSERT_EQ(WriteClassStg(made->storage, unknown), S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(made->storage->CreateStream(OLESTR("Contents"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                          &stream),
              S_OK);
    ULONG put = 0;
    stream->Write("payload", 7, &put);
    stream->Release();
    const std::vector<uint8_t> stored = BytesOf(OleItemCommit(made));
    DestroyOleItem(made);

    DocStream *writer = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(writer, static_cast<uint32_t>(stored.size() + 4), 1), kDocOk);
    const uint8_t length[4] = {static_cast<uint8_t>(stored.size()), static_cast<uint8_t>(stored.size() >> 8),
                               static_cast<uint8_t>(stored.size() >> 16), 0};
    StreamWriteBytes(writer, length, 4);
    StreamWriteBytes(writer, stored.data(), static_cast<uint32_t>(stored.size()));
    size_t size = 0;
    const uint8_t *data = DocStreamData(writer, &size);
    std::vector<uint8_t> image(data, data + size);
    DocStreamFree(writer);
    DocStream *reader = DocStreamOpenMemory(image.data(), image.size());
    uint32_t body = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(reader, &body, &tag), kDocOk);
    AOleItem *item = nullptr;
    ASSERT_EQ(ReadOleItemFromDocument(reader, nullptr, &item), kDocOk);
    DocStreamFree(reader);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(OleItemIsLoaded(item));
    EXPECT_EQ(BytesOf(OleItemCommit(item)), stored);
    DestroyOleItem(item);
}

TEST_F(OleItemTest, LastReleaseLeavesTheItemDyingAndAlive) {
    AOleItem *item = NewSampleItem();
    item->refs = 0;
    IUnknown *unknown = nullptr;
    ASSERT_EQ(item->QueryInterface(IID_IOleClientSite, reinterpret_cast<void **>(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown *>(&item->clientSite));
    EXPECT_EQ(unknown->Release(), 0u);
    EXPECT_EQ(item->refs, kOleItemDying);
    EXPECT_EQ(item->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    EXPECT_EQ(item->QueryInterface(IID_IStorage, reinterpret_cast<void **>(&unknown)), E_NOINTERFACE);
    EXPECT_TRUE(OleItemIsLoaded(item)) << "the item is still whole";
    DestroyOleItem(item);
}

TEST_F(OleItemTest, SiteStreamIsWrittenOncePerLoad) {
    AOleItem *item = NewSampleItem();
    ASSERT_EQ(OleItemSave(item), S_OK);
    HGLOBAL block = OleItemCommit(item);
    const OLECHAR name[] = {3, 'O', 'B', 'J', 'E', 'C', 'T', 'S', 'I', 'T', 'E', 0};
    IStream *stream = nullptr;
    ASSERT_EQ(item->storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    stream->Release();
    EXPECT_EQ(stat.cbSize.QuadPart, 4u);

    // Loaded again: the flags come from the stream, and a further site
    // set-up leaves it alone until the next load.
    AOleItem *back = NewOleItemOnMemory(&doc_, nullptr, BlockOf(BytesOf(block)));
    DestroyOleItem(item);
    ASSERT_EQ(OleItemLoad(back, 0), 1);
    EXPECT_TRUE(back->siteFlags & kSiteStreamDone);
    ASSERT_EQ(back->storage->DestroyElement(name), S_OK);
    OleItemInitSite(back);
    EXPECT_NE(back->storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    DestroyOleItem(back);
}

TEST_F(OleItemTest, OwnServerClassesAreRefusedSilently) {
    CLSID own[kOwnServerClassCount];
    ASSERT_EQ(FillOwnServerClassList(own), kOwnServerClassCount);
    for (int i = 0; i < kOwnServerClassCount; ++i) {
        EXPECT_EQ(own[i].Data1, own[0].Data1 + static_cast<DWORD>(i));
        EXPECT_EQ(IsOwnServerClass(own[i]), 1);
        AOleItem *item = NewOleItemOnMemory(&doc_, nullptr, HGLOBAL{});
        EXPECT_EQ(OleItemCreateNew(item, own[i]), 0);
        EXPECT_FALSE(OleItemIsLoaded(item));
        DestroyOleItem(item);
    }
    EXPECT_EQ(IsOwnServerClass(CLSID_KestraneSampleObject), 0);
}

TEST_F(OleItemTest, ClientSiteAnswers) {
    AOleItem *item = NewSampleItem();
    IMoniker *moniker = nullptr;
    EXPECT_EQ(item->clientSite.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker), E_NOTIMPL);
    EXPECT_EQ(item->clientSite.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, nullptr), E_INVALIDARG);
    IOleContainer *container = reinterpret_cast<IOleContainer *>(item);
    EXPECT_EQ(item->clientSite.GetContainer(&container), E_NOINTERFACE);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(item->clientSite.RequestNewObjectLayout(), S_FALSE);

    // Shown in its own window, then hidden: the open state comes and goes.
    EXPECT_EQ(item->clientSite.OnShowWindow(TRUE), S_OK);
    EXPECT_EQ(item->inPlaceState, kOleItemOpen);
    EXPECT_EQ(item->clientSite.OnShowWindow(FALSE), S_OK);
    EXPECT_EQ(item->inPlaceState, kOleItemInactive);
    EXPECT_EQ(item->inPlaceSite.Scroll(SIZE{}), E_NOTIMPL);
    EXPECT_EQ(item->inPlaceSite.DeactivateAndUndo(), E_FAIL);
    DestroyOleItem(item);
}

// An in-place object that counts what its container asks of it.
class CountingInPlace final : public IOleInPlaceObject {
  public:
    HRESULT QueryInterface(REFIID, void **out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetWindow(HWND *) override { return E_FAIL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override {
        ++deactivations;
        return S_OK;
    }
    HRESULT UIDeactivate() override {
        ++uiDeactivations;
        return S_OK;
    }
    HRESULT SetObjectRects(LPCRECT, LPCRECT) override {
        ++rectangles;
        return S_OK;
    }
    HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
    int deactivations = 0, uiDeactivations = 0, rectangles = 0;
};

TEST_F(OleItemTest, SuspendedUpdatesLeaveDocumentWideOperationsIdleButSavesWork) {
    OleItemHosts().mainFrame = [] { return HWND::FromValue(0x201); };
    OleItemHosts().viewWindow = [](DocumentData *) { return HWND::FromValue(0x202); };
    AOleItem *item = NewSampleItem();
    CountingInPlace inPlace;
    item->inPlaceObject = &inPlace;
    item->inPlaceState = kOleItemUIActive;
    DocumentData other{};

    SuspendOleItemUpdates(0, 1);
    SuspendOleItemUpdates(0, 1); // nests
    SuspendOleItemUpdates(0, 0);
    RepositionOleItemsInView(&doc_);
    DeactivateOleItemsInView(&doc_);
    RetargetOleItems(&doc_, &other);
    RedrawDocumentOleObjects(&doc_);
    EXPECT_EQ(inPlace.rectangles + inPlace.deactivations + inPlace.uiDeactivations, 0);
    EXPECT_EQ(item->document, &doc_);
    EXPECT_EQ(OleItemSave(item), S_OK);
    EXPECT_TRUE(OleItemCommit(item));
    SuspendOleItemUpdates(0, 0);

    RepositionOleItemsInView(&doc_);
    EXPECT_EQ(inPlace.rectangles, 1);
    DeactivateOleItemsInView(&doc_);
    EXPECT_EQ(inPlace.uiDeactivations, 1);
    RetargetOleItems(&doc_, &other);
    EXPECT_EQ(item->document, &other);
    // An item of no design object in the current view has no place.
    RECT r{1, 1, 1, 1};
    OleItemPositionRect(item, &r);
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    item->inPlaceObject = nullptr;
    item->inPlaceState = kOleItemInactive;
    // Shown as icon: never in place.
    item->siteFlags |= kSiteShownAsIcon;
    EXPECT_EQ(OleItemCanInPlaceActivate(item), 0);
    DestroyOleItem(item);
    RemoveWindowInPlaceRecord(HWND::FromValue(0x201));
    RemoveDocWindowInPlaceRecord(HWND::FromValue(0x202));
    OleItemHosts() = OleItemHostHooks{};
}

// ---- In-place frame records -----------------------------------------------------------

class CountingActive final : public IOleInPlaceActiveObject {
  public:
    HRESULT QueryInterface(REFIID, void **out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetWindow(HWND *) override { return E_FAIL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(LPMSG) override {
        ++translated;
        return S_OK;
    }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT ResizeBorder(LPCRECT, IUnknown *, BOOL) override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }
    ULONG refs = 1;
    int translated = 0;
};

TEST(InPlaceFrame, ActiveObjectGetsKeysFirstAndLastRemovalFreesTheList) {
    const HWND a = HWND::FromValue(0x101), b = HWND::FromValue(0x102);
    InPlaceFrameRecord *ra = GetWindowInPlaceRecord(a);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(GetWindowInPlaceRecord(a), ra);
    ASSERT_NE(GetWindowInPlaceRecord(b), nullptr);
    EXPECT_EQ(InPlaceFrameRecordCount(), 2);

    CountingActive active;
    ra->AddRef();
    ASSERT_EQ(ra->SetActiveObject(&active, nullptr), S_OK);
    EXPECT_EQ(ActiveInPlaceObject(), &active);
    MSG key{};
    key.message = 0x100;
    EXPECT_TRUE(TranslateInPlaceAccelerator(&key));
    MSG mouse{};
    mouse.message = 0x201;
    EXPECT_FALSE(TranslateInPlaceAccelerator(&mouse));
    EXPECT_EQ(active.translated, 1);
    // The last reference lets the object go: keys no longer reach it.
    ra->Release();
    EXPECT_EQ(ActiveInPlaceObject(), nullptr);
    EXPECT_FALSE(TranslateInPlaceAccelerator(&key));
    EXPECT_EQ(active.refs, 1u);

    std::u16string longText(300, u'x');
    EXPECT_EQ(ra->SetStatusText(reinterpret_cast<LPCOLESTR>(longText.c_str())), (HRESULT)0x000401A0);
    EXPECT_EQ(ra->SetStatusText(reinterpret_cast<LPCOLESTR>(longText.substr(0, 249).c_str())), S_OK);

    RemoveWindowInPlaceRecord(a);
    EXPECT_TRUE(InPlaceFrameListExists());
    RemoveWindowInPlaceRecord(b);
    EXPECT_FALSE(InPlaceFrameListExists());
    EXPECT_EQ(InPlaceFrameRecordCount(), 0);
}

// ---- Kind 101 sizes ------------------------------------------------------------------

TEST(OleObjectKind, ExtentsBecomeFramesThatFitTheBody) {
    // 50 x 50 HIMETRIC is no usable extent: 3 cm square, through 113 pixels.
    SIZE small = HimetricExtentToDocUnits(50, 50);
    EXPECT_EQ(small.cx, 113 * 240);
    EXPECT_EQ(small.cy, small.cx);
    SIZE exact = HimetricExtentToDocUnits(2540, -5080);
    EXPECT_EQ(exact.cx, 23040);
    EXPECT_EQ(exact.cy, 46080);
    const RECT body = {0, 0, 30000, 20000};
    SIZE fitted = FitOleObjectToBody(SIZE{100000, 50000}, body);
    EXPECT_EQ(fitted.cx, 25000);
    EXPECT_EQ(fitted.cy, 12500);
    fitted = FitOleObjectToBody(SIZE{20000, 50000}, body);
    EXPECT_EQ(fitted.cx, 5000);
    EXPECT_EQ(fitted.cy, 12500);
    // FitExtent with flags 0 keeps the extent, less one each way.
    RECT r = FitExtent(RECT{0, 0, 400, 300}, RECT{0, 0, 100, 100}, 0);
    EXPECT_EQ(r.right, 399);
    EXPECT_EQ(r.bottom, 299);
}

} // namespace
