// Class identifiers as text, class objects registered in the process, the
// class registry's lookups and the calls that create objects by class.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/registry.h"
#include "platform/ole/ole_api.h"
#include "platform/ole/tests/ole_test_util.h"

namespace {

// {4B5352F0-0001-4000-8000-0000000000AA}
constexpr CLSID kTestClass = {0x4B5352F0, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xAA}};

std::u16string Wide(const char *s) {
    std::u16string out;
    for (; *s; ++s)
        out.push_back(static_cast<char16_t>(*s));
    return out;
}
const OLECHAR *W(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

// A class object whose instances are plain persist objects of kTestClass.
class TestPersist final : public IPersistStorage {
  public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IPersist && riid != IID_IPersistStorage)
            return E_NOINTERFACE;
        AddRef();
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        ULONG left = --refs;
        if (!left)
            delete this;
        return left;
    }
    HRESULT GetClassID(CLSID *out) override {
        *out = kTestClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage *) override { return S_OK; }
    HRESULT Load(IStorage *) override { return S_OK; }
    HRESULT Save(IStorage *, BOOL) override { return S_OK; }
    HRESULT SaveCompleted(IStorage *) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
    ULONG refs = 1;

  private:
    ~TestPersist() = default;
};

class TestFactory final : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        AddRef();
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **ppv) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *object = new TestPersist;
        HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    ULONG refs = 1;
};

TEST(ClassIds, TextRoundTripAndRefusals) {
    OLECHAR text[40];
    ASSERT_EQ(StringFromGUID2(kTestClass, text, 40), 39);
    EXPECT_EQ(oletest::Narrow(text), "{4B5352F0-0001-4000-8000-0000000000AA}");
    EXPECT_EQ(StringFromGUID2(kTestClass, text, 38), 0);
    CLSID back{};
    ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_TRUE(back == kTestClass);
    ASSERT_EQ(CLSIDFromString(W(Wide("{4b5352f0-0001-4000-8000-0000000000aa}")), &back), S_OK);
    EXPECT_TRUE(back == kTestClass);
    for (const char *bad : {"", "4B5352F0-0001-4000-8000-0000000000AA", "{4B5352F0-0001-4000-8000-0000000000AA",
                            "{4B5352F0-0001-4000-8000-0000000000AG}", "{4B5352F0-0001-4000-80000-000000000AA}",
                            "{4B5352F0-0001-4000-8000-0000000000AA}x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CLSIDFromString(W(Wide(bad)), &back), CO_E_CLASSSTRING);
        EXPECT_TRUE(back == GUID_NULL);
    }
}

TEST(ClassObjects, RegisteredObjectServesUntilRevoked) {
    TestFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kTestClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_EQ(factory.refs, 2u);
    IPersistStorage *persist = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStorage,
                               reinterpret_cast<void **>(&persist)),
              S_OK);
    CLSID clsid{};
    persist->GetClassID(&clsid);
    EXPECT_TRUE(clsid == kTestClass);

    // OleSave writes the class into the storage; OleLoad finds it there.
    IStorage *storage = nullptr;
    ILockBytes *bytes = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(HGLOBAL{}, TRUE, &bytes), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
              S_OK);
    ASSERT_EQ(OleSave(persist, storage, TRUE), S_OK);
    ASSERT_EQ(ReadClassStg(storage, &clsid), S_OK);
    EXPECT_TRUE(clsid == kTestClass);
    persist->Release();
    IPersistStorage *loaded = nullptr;
    EXPECT_EQ(OleLoad(storage, IID_IPersistStorage, nullptr, reinterpret_cast<void **>(&loaded)), E_NOINTERFACE)
        << "the object has no IOleObject";

    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.refs, 1u);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStorage,
                               reinterpret_cast<void **>(&persist)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void **>(&loaded)), REGDB_E_CLASSNOTREG);
    storage->Release();
    bytes->Release();
}

TEST(ClassRegistry, ProgIdsExtensionsAndModules) {
    OLECHAR text[40];
    StringFromGUID2(kTestClass, text, 40);
    const std::string id = oletest::Narrow(text);
    const std::string key = "CLSID\\" + id;
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "Test Thing", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\ProgID").c_str(), REG_SZ, "Test.Thing.1", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Test.Thing.1\\CLSID", REG_SZ, id.c_str(), 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".tth", REG_SZ, "Test.Thing.1", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\MiscStatus").c_str(), REG_SZ, "2048", 0), ERROR_SUCCESS);
    // A directory given for the module is not followed.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\InprocServer32").c_str(), REG_SZ, "C:\\ELSEWHERE\\NOPE.DLL", 0),
              ERROR_SUCCESS);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(W(Wide("test.thing.1")), &clsid), S_OK);
    EXPECT_TRUE(clsid == kTestClass);
    EXPECT_EQ(CLSIDFromProgID(W(Wide("No.Such.1")), &clsid), CO_E_CLASSSTRING);
    LPOLESTR progid = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kTestClass, &progid), S_OK);
    EXPECT_EQ(oletest::Narrow(progid), "Test.Thing.1");
    CoTaskMemFree(progid);
    LPOLESTR type = nullptr;
    ASSERT_EQ(OleRegGetUserType(kTestClass, USERCLASSTYPE_SHORT, &type), S_OK);
    EXPECT_EQ(oletest::Narrow(type), "Test Thing");
    CoTaskMemFree(type);
    DWORD status = 0;
    ASSERT_EQ(OleRegGetMiscStatus(kTestClass, DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, static_cast<DWORD>(OLEMISC_ALWAYSRUN));

    ASSERT_EQ(GetClassFile(W(Wide("C:\\DIR.X\\FILE.TTH")), &clsid), S_OK);
    EXPECT_TRUE(clsid == kTestClass);
    EXPECT_EQ(GetClassFile(W(Wide("C:\\DIR.TTH\\FILE")), &clsid), MK_E_INVALIDEXTENSION);
    EXPECT_EQ(GetClassFile(W(Wide("FILE.ZZZ")), &clsid), MK_E_INVALIDEXTENSION);

    IUnknown *object = nullptr;
    EXPECT_EQ(
        CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void **>(&object)),
        CO_E_DLLNOTFOUND);
}

} // namespace
