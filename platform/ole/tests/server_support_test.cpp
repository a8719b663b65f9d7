// What servers of embedded objects use: advise holders telling their sinks,
// the running-object table, the registry's format lists and the OLE
// clipboard rendering a data object's formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/ole/com_object.h"
#include "platform/ole/ole_api.h"
#include "platform/ole/server_support.h"
#include "platform/ole/tests/ole_test_util.h"
#include "platform/user/clipboard.h"

namespace {

using kst::ole::ComObject;

// A sink that writes down what it was told.
class RecordingSink final : public ComObject<IAdviseSink, &IID_IAdviseSink> {
  public:
    std::string log;
    void OnDataChange(FORMATETC *, STGMEDIUM *medium) override {
        log += medium && medium->tymed == TYMED_NULL ? "d0" : "d";
    }
    void OnViewChange(DWORD, LONG) override { log += "v"; }
    void OnRename(IMoniker *) override { log += "r"; }
    void OnSave() override { log += "s"; }
    void OnClose() override { log += "c"; }
};

TEST(AdviseHolders, SinksAreToldUntilTheyUnadvise) {
    IOleAdviseHolder *holder = nullptr;
    ASSERT_EQ(CreateOleAdviseHolder(&holder), S_OK);
    auto *a = new RecordingSink, *b = new RecordingSink;
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(holder->Advise(a, &ca), S_OK);
    ASSERT_EQ(holder->Advise(b, &cb), S_OK);
    EXPECT_NE(ca, cb);
    holder->SendOnSave();
    EXPECT_EQ(holder->Unadvise(ca), S_OK);
    EXPECT_EQ(holder->Unadvise(ca), OLE_E_NOCONNECTION);
    holder->SendOnClose();
    EXPECT_EQ(a->log, "s");
    EXPECT_EQ(b->log, "sc");
    IEnumSTATDATA *list = nullptr;
    ASSERT_EQ(holder->EnumAdvise(&list), S_OK);
    STATDATA entry{};
    ASSERT_EQ(list->Next(1, &entry, nullptr), S_OK);
    EXPECT_EQ(entry.dwConnection, cb);
    entry.pAdvSink->Release();
    EXPECT_EQ(list->Next(1, &entry, nullptr), S_FALSE);
    list->Release();
    holder->Release();
    a->Release();
    b->Release();
}

TEST(AdviseHolders, DataSinksAskingNoDataOrTheStopGetAnEmptyMedium) {
    IDataAdviseHolder *holder = nullptr;
    ASSERT_EQ(CreateDataAdviseHolder(&holder), S_OK);
    auto *sink = new RecordingSink;
    FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    DWORD c = 0;
    ASSERT_EQ(holder->Advise(nullptr, &format, ADVF_NODATA, sink, &c), S_OK);
    holder->SendOnDataChange(nullptr, 0, 0);
    holder->SendOnDataChange(nullptr, 0, ADVF_DATAONSTOP);
    EXPECT_EQ(sink->log, "d0d0");
    holder->Release();
    sink->Release();
}

// An object that stands in for a moniker: the table compares identities.
class Token final : public ComObject<IUnknown, &IID_IUnknown> {};

TEST(RunningObjects, RegisteredUntilRevokedWithItsChangeTime) {
    IRunningObjectTable *table = nullptr;
    ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
    auto *object = new Token, *name = new Token;
    auto *moniker = reinterpret_cast<IMoniker *>(static_cast<IUnknown *>(name));
    DWORD cookie = 0;
    ASSERT_EQ(table->Register(0, object, moniker, &cookie), S_OK);
    EXPECT_EQ(table->IsRunning(moniker), S_OK);
    FILETIME when{7, 9};
    EXPECT_EQ(table->NoteChangeTime(cookie, &when), S_OK);
    FILETIME back{};
    EXPECT_EQ(table->GetTimeOfLastChange(moniker, &back), S_OK);
    EXPECT_EQ(back.dwLowDateTime, 7u);
    IUnknown *found = nullptr;
    EXPECT_EQ(table->GetObject(moniker, &found), S_OK);
    EXPECT_EQ(found, static_cast<IUnknown *>(object));
    found->Release();
    EXPECT_EQ(table->Revoke(cookie), S_OK);
    EXPECT_EQ(table->Revoke(cookie), E_INVALIDARG);
    EXPECT_EQ(table->IsRunning(moniker), S_FALSE);
    object->Release();
    name->Release();
}

TEST(RunningObjects, TheClockIsAfterTheYear2000) {
    FILETIME now{};
    ASSERT_EQ(CoFileTimeNow(&now), S_OK);
    // 2000-01-01 is 0x01BF53EB256D4000 in 100 ns since 1601.
    const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    EXPECT_GT(ticks, 0x01BF53EB256D4000ull);
}

TEST(RegistryFormats, LinesOfTheAskedDirectionByNumberOrName) {
    // {4B5352F0-0002-4000-8000-0000000000AB}
    const CLSID cls = {0x4B5352F0, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xAB}};
    OLECHAR wide[40];
    StringFromGUID2(cls, wide, 40);
    const std::string key = "CLSID\\" + oletest::Narrow(wide);
    IEnumFORMATETC *list = nullptr;
    EXPECT_EQ(OleRegEnumFormatEtc(cls, DATADIR_GET, &list), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "Thing", 0), ERROR_SUCCESS);
    const char *lines[] = {"Embed Source,1,8,1", "1,1,1,3", "bad line", "3,1,32,2"};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\DataFormats\\GetSet\\" + std::to_string(i)).c_str(), REG_SZ,
                               lines[i], 0),
                  ERROR_SUCCESS);
    ASSERT_EQ(OleRegEnumFormatEtc(cls, DATADIR_GET, &list), S_OK);
    FORMATETC got[4]{};
    ULONG n = 0;
    EXPECT_EQ(list->Next(4, got, &n), S_FALSE);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(got[0].cfFormat, RegisterClipboardFormatA("Embed Source"));
    EXPECT_EQ(got[0].tymed, DWORD(TYMED_ISTORAGE));
    EXPECT_EQ(got[1].cfFormat, CF_TEXT);
    list->Release();
}

// A data object of two formats: text in global memory and a storage.
class TwoFormats final : public ComObject<IDataObject, &IID_IDataObject> {
  public:
    UINT storageFormat = RegisterClipboardFormatA("Embed Source");
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override {
        *medium = STGMEDIUM{};
        if (format->cfFormat == CF_TEXT) {
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, 3);
            std::memcpy(GlobalLock(medium->hGlobal), "hi", 3);
            GlobalUnlock(medium->hGlobal);
            return S_OK;
        }
        ILockBytes *bytes = nullptr;
        CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes);
        IStorage *storage = nullptr;
        StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
        bytes->Release();
        IStream *stream = nullptr;
        storage->CreateStream(oletest::W("DOCUMENT"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              &stream);
        stream->Write("abc", 3, nullptr);
        stream->Release();
        medium->tymed = TYMED_ISTORAGE;
        medium->pstg = storage;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return S_OK; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **out) override {
        const FORMATETC formats[] = {{CF_TEXT, nullptr, 1, -1, TYMED_HGLOBAL},
                                     {CLIPFORMAT(storageFormat), nullptr, 1, -1, TYMED_ISTORAGE}};
        return CreateFormatEnumerator(2, formats, out);
    }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
};

TEST(OleClipboard, EveryFormatRenderedAStorageAsItsCompoundFile) {
    auto *data = new TwoFormats;
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data), S_OK);
    ASSERT_TRUE(OpenClipboard(HWND()));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(text);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(HGLOBAL(text.Value()))), "hi");
    GlobalUnlock(HGLOBAL(text.Value()));
    HANDLE file = GetClipboardData(data->storageFormat);
    ASSERT_TRUE(file);
    // The block is a compound file with the stream.
    HGLOBAL block(file.Value());
    const SIZE_T size = GlobalSize(block);
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), GlobalLock(block), size);
    GlobalUnlock(block);
    CloseClipboard();
    auto *lock = new oletest::VectorLockBytes(bytes);
    IStorage *root = nullptr;
    ASSERT_EQ(StgOpenStorageOnILockBytes(lock, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(root->OpenStream(oletest::W("DOCUMENT"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    char got[4] = {};
    stream->Read(got, 3, nullptr);
    EXPECT_STREQ(got, "abc");
    stream->Release();
    root->Release();
    lock->Release();
    EXPECT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
    data->Release();
}

} // namespace
