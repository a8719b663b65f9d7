// Monikers: display names parsed and composed, the parts of a composite,
// the bind context's bound objects.
#include <gtest/gtest.h>

#include <string>

#include "platform/ole/moniker.h"

namespace {

std::u16string Display(IMoniker *m) {
    LPOLESTR name = nullptr;
    EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &name), S_OK);
    std::u16string s;
    for (const OLECHAR *p = name; p && *p; ++p)
        s.push_back(static_cast<char16_t>(*p));
    CoTaskMemFree(name);
    return s;
}

DWORD Kind(IMoniker *m) {
    DWORD kind = MKSYS_NONE;
    EXPECT_EQ(m->IsSystemMoniker(&kind), S_OK);
    return kind;
}

TEST(Monikers, ParsedNamesGiveFileItemAndCompositeMonikers) {
    IBindCtx *bc = nullptr;
    ASSERT_EQ(CreateBindCtx(0, &bc), S_OK);
    const struct {
        const char16_t *name;
        DWORD kind;
    } cases[] = {
        {u"C:\\a\\b.doc", MKSYS_FILEMONIKER},
        {u"C:\\a\\b.doc!Sheet1", MKSYS_GENERICCOMPOSITE},
        {u"C:\\a\\b.doc!Sheet1!R1C1", MKSYS_GENERICCOMPOSITE},
    };
    for (const auto &c : cases) {
        std::u16string text = c.name;
        std::vector<OLECHAR> name(text.begin(), text.end());
        name.push_back(0);
        ULONG eaten = 99;
        IMoniker *m = nullptr;
        ASSERT_EQ(MkParseDisplayName(bc, name.data(), &eaten, &m), S_OK);
        EXPECT_EQ(eaten, text.size());
        EXPECT_EQ(Kind(m), c.kind);
        EXPECT_EQ(Display(m), text) << "the display name reads back";
        m->Release();
    }
    // A composite's parts: the file, then the item with its delimiter.
    const OLECHAR path[] = {'C', ':', '\\', 'x', '.', 'd', 'o', 'c', '!', 'I', 't', 0};
    ULONG eaten = 0;
    IMoniker *m = nullptr, *left = nullptr, *right = nullptr;
    ASSERT_EQ(MkParseDisplayName(bc, path, &eaten, &m), S_OK);
    ASSERT_EQ(KstMonikerParts(m, &left, &right), S_OK);
    EXPECT_EQ(Kind(left), static_cast<DWORD>(MKSYS_FILEMONIKER));
    EXPECT_EQ(Display(left), u"C:\\x.doc");
    EXPECT_EQ(Kind(right), static_cast<DWORD>(MKSYS_ITEMMONIKER));
    EXPECT_EQ(Display(right), u"!It");
    IMoniker *none1 = nullptr, *none2 = nullptr;
    EXPECT_EQ(KstMonikerParts(left, &none1, &none2), E_INVALIDARG);
    left->Release();
    right->Release();
    m->Release();
    const OLECHAR empty[] = {0};
    EXPECT_EQ(MkParseDisplayName(bc, empty, &eaten, &m), MK_E_SYNTAX);
    EXPECT_EQ(m, nullptr);
    bc->Release();
}

TEST(Monikers, CompositesOfNothingAndUnboundFiles) {
    const OLECHAR path[] = {'n', 'o', '.', 'x', 'y', 'z', 0}, delim[] = {'!', 0}, item[] = {'A', 0};
    IMoniker *file = nullptr, *it = nullptr, *m = nullptr;
    ASSERT_EQ(CreateFileMoniker(path, &file), S_OK);
    ASSERT_EQ(CreateItemMoniker(delim, item, &it), S_OK);
    EXPECT_EQ(CreateGenericComposite(nullptr, nullptr, &m), E_INVALIDARG);
    ASSERT_EQ(CreateGenericComposite(file, nullptr, &m), S_OK);
    EXPECT_EQ(m, file) << "a composite with one part is that part";
    m->Release();
    ASSERT_EQ(CreateGenericComposite(file, it, &m), S_OK);
    EXPECT_EQ(Display(m), u"no.xyz!A");
    IBindCtx *bc = nullptr;
    ASSERT_EQ(CreateBindCtx(0, &bc), S_OK);
    IUnknown *bound = reinterpret_cast<IUnknown *>(0x1);
    EXPECT_NE(m->BindToObject(bc, nullptr, IID_IUnknown, reinterpret_cast<void **>(&bound)), S_OK);
    EXPECT_EQ(bound, nullptr) << "a file of no known class binds to nothing";
    EXPECT_EQ(it->BindToObject(bc, nullptr, IID_IUnknown, reinterpret_cast<void **>(&bound)), MK_E_NOOBJECT);
    // Objects registered with the bind context live as long as it holds them.
    EXPECT_EQ(bc->RegisterObjectBound(file), S_OK);
    EXPECT_EQ(bc->RevokeObjectBound(file), S_OK);
    EXPECT_EQ(bc->RevokeObjectBound(file), MK_E_NOTBINDABLE);
    bc->Release();
    m->Release();
    it->Release();
    file->Release();
}

} // namespace
