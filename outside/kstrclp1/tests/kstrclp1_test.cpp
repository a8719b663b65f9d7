// The data-transfer module through its entry, loaded as the program loads
// it: formats kept in their order, copies handed out, kinds checked.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/ole/ole_api.h"
#include "platform/ole/server_support.h"
#include "platform/user/clipboard.h"

namespace {

using CreateProc = HRESULT (*)(IUnknown *, REFIID, void **);

HGLOBAL Text(const char *s) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
    std::memcpy(GlobalLock(block), s, std::strlen(s) + 1);
    GlobalUnlock(block);
    return block;
}

class TransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module = LoadLibraryA(KSTRCLP1_PATH);
        ASSERT_TRUE(module);
        create = reinterpret_cast<CreateProc>(GetProcAddress(module, "DataTransferCreateInstance"));
        ASSERT_TRUE(create);
    }
    void TearDown() override { FreeLibrary(module); }
    HMODULE module{};
    CreateProc create = nullptr;
};

TEST_F(TransferTest, EntryRefusesOuterObjectsAndOtherInterfaces) {
    void *out = nullptr;
    // The entry refuses aggregation before it looks at the outer object.
    int stub = 0;
    EXPECT_EQ(create(reinterpret_cast<IUnknown *>(&stub), IID_IDataObject, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(create(nullptr, IID_IOleObject, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(create(nullptr, IID_IDataObject, nullptr), E_INVALIDARG);
}

TEST_F(TransferTest, KeepsFormatsInOrderAndHandsOutCopies) {
    IDataObject *data = nullptr;
    ASSERT_EQ(create(nullptr, IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    const UINT own = RegisterClipboardFormatA("FS.4.0");
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC mine{CLIPFORMAT(own), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = Text("first");
    ASSERT_EQ(data->SetData(&mine, &m, TRUE), S_OK);
    // Without release the caller keeps its block.
    m.hGlobal = Text("plain");
    ASSERT_EQ(data->SetData(&text, &m, FALSE), S_OK);
    GlobalFree(m.hGlobal);
    m.hGlobal = Text("second");
    ASSERT_EQ(data->SetData(&mine, &m, TRUE), S_OK);

    struct Case {
        FORMATETC format;
        HRESULT query;
        const char *text;
    };
    const Case cases[] = {
        {mine, S_OK, "second"},
        {text, S_OK, "plain"},
        {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE}, DV_E_TYMED, nullptr},
        {{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT}, DV_E_FORMATETC, nullptr},
    };
    for (const Case &c : cases) {
        FORMATETC f = c.format;
        EXPECT_EQ(data->QueryGetData(&f), c.query);
        STGMEDIUM got{};
        EXPECT_EQ(data->GetData(&f, &got), c.query == S_OK ? S_OK : c.query);
        if (c.text) {
            EXPECT_STREQ(static_cast<const char *>(GlobalLock(got.hGlobal)), c.text);
            GlobalUnlock(got.hGlobal);
            ReleaseStgMedium(&got);
        }
    }
    IEnumFORMATETC *list = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &list), S_OK);
    FORMATETC got[3]{};
    ULONG n = 0;
    list->Next(3, got, &n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(got[0].cfFormat, own);
    EXPECT_EQ(got[1].cfFormat, CF_TEXT);
    list->Release();
    data->Release();
}

} // namespace
