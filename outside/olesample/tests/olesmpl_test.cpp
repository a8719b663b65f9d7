// The sample server reached as a container reaches it: registered by its
// own entry, found through the class registry and loaded from the program
// directory, created from a ".kso" file into a storage on global memory,
// saved, loaded again, asked for its data and drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "outside/olesample/olesmpl.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/ole/hglobal.h"
#include "platform/testkit/testkit.h"
#include "platform/user/clipboard.h"

namespace {

std::u16string Wide(const std::string &s) {
    std::u16string out;
    for (char c : s)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}
const OLECHAR *W(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

void Register() {
    ASSERT_TRUE(testkit::CopyFromBuild("olesmpl.so"));
    HMODULE module = LoadLibraryA(OLESMPL_MODULE_NAME);
    ASSERT_TRUE(module);
    auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry(), S_OK);
}

IStorage *NewStorage() {
    ILockBytes *bytes = nullptr;
    IStorage *storage = nullptr;
    EXPECT_EQ(CreateILockBytesOnHGlobal(HGLOBAL{}, TRUE, &bytes), S_OK);
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
              S_OK);
    bytes->Release();
    return storage;
}

std::string TextOf(IOleObject *object) {
    IDataObject *data = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    FORMATETC format = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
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

TEST(SampleServer, FileCaptionSurvivesSaveAndLoad) {
    Register();
    const std::string path = testkit::TempDir() + "/note.kso";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("Before\n", f);
    std::fclose(f);

    CLSID clsid{};
    ASSERT_EQ(GetClassFile(W(Wide(path)), &clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_KestraneSampleObject);

    IStorage *storage = NewStorage();
    IOleObject *object = nullptr;
    ASSERT_EQ(OleCreateFromFile(CLSID_NULL, W(Wide(path)), IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                                reinterpret_cast<void **>(&object)),
              S_OK);
    EXPECT_EQ(TextOf(object), "Before");
    SIZEL size{};
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    EXPECT_EQ(size.cx, kSampleDefaultCx);

    IPersistStorage *persist = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist)), S_OK);
    ASSERT_EQ(OleSave(persist, storage, TRUE), S_OK);
    persist->Release();
    object->Close(OLECLOSE_NOSAVE);
    object->Release();

    IOleObject *again = nullptr;
    ASSERT_EQ(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void **>(&again)), S_OK);
    EXPECT_EQ(TextOf(again), "Before");

    // The metafile picture draws the frame and the caption.
    IDataObject *data = nullptr;
    ASSERT_EQ(again->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    FORMATETC format = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    auto *pict = static_cast<METAFILEPICT *>(GlobalLock(medium.hGlobal));
    EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
    EXPECT_EQ(pict->xExt, kSampleDefaultCx);
    EXPECT_GT(GetMetaFileBitsEx(pict->hMF, 0, nullptr), 0u);
    DeleteMetaFile(pict->hMF);
    GlobalUnlock(medium.hGlobal);
    GlobalFree(medium.hGlobal);
    data->Release();
    again->Release();
    storage->Release();
}

TEST(SampleServer, DamagedCaptionStreamFailsTheLoad) {
    Register();
    IStorage *storage = NewStorage();
    ASSERT_EQ(WriteClassStg(storage, CLSID_KestraneSampleObject), S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(
        storage->CreateStream(OLESTR("Caption"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
        S_OK);
    const BYTE huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    ULONG put = 0;
    stream->Write(huge, 4, &put);
    stream->Release();
    IOleObject *object = nullptr;
    EXPECT_EQ(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void **>(&object)), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(object, nullptr);
    storage->Release();
}

} // namespace
