// The link objects of a rich-text field: new sources made into monikers,
// a source changed without validation, the link's information handed out
// as asked, and a link that cannot be broken here. They are driven over an
// in-process linked object of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/richtext.h"
#include "book/pageview/rtflink.h"
#include "book/tests/address_util.h"
#include "platform/ole/moniker.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

using namespace booktest;

namespace {

LPOLESTR Dup(const char16_t *text) {
    size_t n = std::char_traits<char16_t>::length(text);
    auto *out = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
    for (size_t i = 0; i <= n; ++i)
        out[i] = static_cast<OLECHAR>(text[i]);
    return out;
}

std::u16string Text(LPCOLESTR text) {
    std::u16string s;
    for (const OLECHAR *p = text; p && *p; ++p)
        s.push_back(static_cast<char16_t>(*p));
    return s;
}

// A linked object: its user types, its source moniker and display name.
class LinkedObject final : public IOleObject, public IOleLink {
  public:
    HRESULT QueryInterface(REFIID riid, void **out) override {
        *out = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleObject)
            *out = static_cast<IOleObject *>(this);
        else if (riid == IID_IOleLink)
            *out = static_cast<IOleLink *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // IOleObject
    HRESULT SetClientSite(IOleClientSite *) override { return S_OK; }
    HRESULT GetClientSite(IOleClientSite **) override { return E_NOTIMPL; }
    HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT Close(DWORD) override { return S_OK; }
    HRESULT SetMoniker(DWORD, IMoniker *) override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker **) override { return E_NOTIMPL; }
    HRESULT InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(DWORD, IDataObject **) override { return E_NOTIMPL; }
    HRESULT DoVerb(LONG verb, LPMSG, IOleClientSite *, LONG, HWND, LPCRECT) override {
        verbs.push_back(verb);
        return verb == 0 ? S_OK : OLEOBJ_S_INVALIDVERB_FAILED;
    }
    HRESULT EnumVerbs(IEnumOLEVERB **) override { return E_NOTIMPL; }
    HRESULT Update() override { return S_OK; }
    HRESULT IsUpToDate() override { return S_OK; }
    HRESULT GetUserClassID(CLSID *c) override {
        *c = CLSID_NULL;
        return S_OK;
    }
    HRESULT GetUserType(DWORD form, LPOLESTR *type) override {
        *type = Dup(form == USERCLASSTYPE_FULL ? u"Test Sheet Document" : u"Sheet");
        return S_OK;
    }
    HRESULT SetExtent(DWORD, SIZEL *) override { return S_OK; }
    HRESULT GetExtent(DWORD, SIZEL *) override { return E_NOTIMPL; }
    HRESULT Advise(IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
    HRESULT GetMiscStatus(DWORD, DWORD *) override { return E_NOTIMPL; }
    HRESULT SetColorScheme(tagLOGPALETTE *) override { return E_NOTIMPL; }
    // IOleLink
    HRESULT SetUpdateOptions(DWORD o) override {
        option = o;
        return S_OK;
    }
    HRESULT GetUpdateOptions(DWORD *o) override {
        *o = option;
        return S_OK;
    }
    HRESULT SetSourceMoniker(IMoniker *m, REFCLSID) override {
        if (source)
            source->Release();
        source = m;
        if (m)
            m->AddRef();
        return S_OK;
    }
    HRESULT GetSourceMoniker(IMoniker **m) override {
        *m = source;
        if (source)
            source->AddRef();
        return source ? S_OK : E_FAIL;
    }
    HRESULT SetSourceDisplayName(LPCOLESTR) override { return S_OK; }
    HRESULT GetSourceDisplayName(LPOLESTR *name) override {
        if (!source)
            return E_FAIL;
        return source->GetDisplayName(nullptr, nullptr, name);
    }
    HRESULT BindToSource(DWORD, IBindCtx *) override { return E_NOTIMPL; }
    HRESULT BindIfRunning() override { return E_NOTIMPL; }
    HRESULT GetBoundSource(IUnknown **) override { return E_NOTIMPL; }
    HRESULT UnbindSource() override { return S_OK; }
    HRESULT Update(IBindCtx *) override { return S_OK; }

    ~LinkedObject() {
        if (source)
            source->Release();
    }
    static constexpr HRESULT OLEOBJ_S_INVALIDVERB_FAILED = static_cast<HRESULT>(0x80040181);
    std::vector<LONG> verbs;
    ULONG refs = 1;
    DWORD option = 0;
    IMoniker *source = nullptr;
};

class RichLinks : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("pgriched.so"));
    }
    // A field's control of the running book with a link over object.
    template <typename F> void WithLink(LinkedObject *object, F body) {
        Run([&](HWND window) {
            const RECT rect{0, 0, 200, 100};
            CTsyRichEdit *control = RTF_ObjectCreate(window, HWND(), 0, &rect, 0x7101, nullptr, 0, 0, nullptr, nullptr);
            ASSERT_TRUE(control);
            REOBJECT record{};
            record.cbStruct = sizeof record;
            record.cp = 3;
            record.poleobj = static_cast<IOleObject *>(object);
            record.dvaspect = 1;
            record.dwFlags = REO_LINK | kReoLinkAvailable;
            {
                CTsyRichEditUIOleLink link(Tessaly_Control(), control, record);
                CTsyUILinkContainer links(Tessaly_Control());
                ASSERT_GE(link.Setup(&links), 0);
                EXPECT_LT(link.Setup(&links), 0) << "a link is set up once";
                body(link);
            }
            RTF_ObjectDestroy(control, nullptr);
        });
    }
};

TEST_F(RichLinks, NewSourcesBecomeFileOrCompositeMonikers) {
    LinkedObject object;
    WithLink(&object, [](CTsyRichEditUIOleLink &link) {
        const struct {
            const char16_t *name;
            ULONG fileLength;
            DWORD kind;
            const char16_t *file, *item;
        } cases[] = {
            {u"C:\\a\\b.doc!Sheet1", 10, MKSYS_GENERICCOMPOSITE, u"C:\\a\\b.doc", u"!Sheet1"},
            {u"C:\\a\\b.doc", 10, MKSYS_FILEMONIKER, u"C:\\a\\b.doc", nullptr},
        };
        for (const auto &c : cases) {
            LPOLESTR name = Dup(c.name);
            IMoniker *m = nullptr;
            ASSERT_EQ(link.CreateNewSourceMoniker(name, c.fileLength, &m), 1);
            EXPECT_EQ(Text(name), c.name) << "the cut is mended";
            DWORD kind = 0;
            m->IsSystemMoniker(&kind);
            EXPECT_EQ(kind, c.kind);
            IMoniker *left = nullptr, *right = nullptr;
            if (c.item) {
                ASSERT_EQ(KstMonikerParts(m, &left, &right), S_OK);
                LPOLESTR l = nullptr, r = nullptr;
                left->GetDisplayName(nullptr, nullptr, &l);
                right->GetDisplayName(nullptr, nullptr, &r);
                EXPECT_EQ(Text(l), c.file);
                EXPECT_EQ(Text(r), c.item);
                CoTaskMemFree(l);
                CoTaskMemFree(r);
                left->Release();
                right->Release();
            }
            m->Release();
            CoTaskMemFree(name);
        }
    });
}

TEST_F(RichLinks, AnUnvalidatedSourceLeavesTheLinkUnavailable) {
    LinkedObject object;
    WithLink(&object, [&](CTsyRichEditUIOleLink &link) {
        LPOLESTR name = Dup(u"C:\\a\\b.doc!R1C1");
        ULONG eaten = 0;
        int32_t r = link.SetLinkSource(name, 10, &eaten, FALSE);
        EXPECT_EQ(r & static_cast<int32_t>(kTsyPublishedMask), S_FALSE);
        EXPECT_FALSE(link.Object().dwFlags & kReoLinkAvailable);
        CoTaskMemFree(name);
        // The link's source now reads back; asked for the name alone, the
        // two user types are freed (the sanitizer's leak check sees them).
        LPOLESTR display = nullptr;
        ASSERT_GE(link.GetLinkSource(&display, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(Text(display), u"C:\\a\\b.doc!R1C1");
        CoTaskMemFree(display);
        ULONG fileLength = 0;
        LPOLESTR full = nullptr, shortType = nullptr, storage = nullptr;
        DWORD a = 9, b = 0;
        ASSERT_GE(link.GetLinkSourceEx(&storage, nullptr, &fileLength, &full, &shortType, nullptr, nullptr, &a, &b), 0);
        EXPECT_EQ(fileLength, 10u);
        EXPECT_EQ(Text(full), u"Test Sheet Document");
        EXPECT_EQ(Text(shortType), u"Sheet");
        EXPECT_EQ(a, 0u);
        EXPECT_EQ(b, 31u);
        EXPECT_EQ(Text(storage), u"") << "the object has no storage of its own";
        for (LPOLESTR s : {full, shortType, storage})
            CoTaskMemFree(s);
        DWORD option = 0;
        EXPECT_GE(link.SetLinkUpdateOptions(3), 0);
        EXPECT_GE(link.GetLinkUpdateOptions(&option), 0);
        EXPECT_EQ(option, 3u);
    });
}

TEST_F(RichLinks, BreakingALinkNeedsAStaticCopyAndKeepsTheObjectWithoutOne) {
    LinkedObject object;
    WithLink(&object, [&](CTsyRichEditUIOleLink &link) {
        std::string told;
        testkit::Respond("the link stays", [&] {
            told = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EXPECT_LT(link.CancelLink(), 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(told.empty());
        EXPECT_TRUE(link.Object().dwFlags & REO_LINK) << "the object is kept";
        EXPECT_EQ(link.Object().poleobj, static_cast<IOleObject *>(&object));
    });
    EXPECT_EQ(object.refs, 1u) << "the link let the object go";
}

} // namespace

namespace {

// The object menu's verb commands run the object's verb: the primary one
// (2020) succeeds quietly, an unknown one is told, a static object has none.
TEST_F(RichLinks, VerbCommandsRunTheObjectsVerb) {
    LinkedObject object;
    WithLink(&object, [&](CTsyRichEditUIOleLink &link) {
        REOBJECT record = link.Object();
        STATICEVENTDATA context{};
        context.word3 = reinterpret_cast<uintptr_t>(&record);
        EVENTPARMBLOCK block{};
        block.hwnd = BookWindow();
        context.word4 = 2020;
        EXPECT_EQ(RTF_OnObjectVerb(&block, &context), PUMP_CONTINUE);
        EXPECT_FALSE(PlIsErrorPending());
        std::string told;
        testkit::Respond("the verb failed", [&] {
            told = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        context.word4 = 2023;
        EXPECT_EQ(RTF_OnObjectVerb(&block, &context), PUMP_CONTINUE);
        EXPECT_NE(told.find("linked object"), std::string::npos) << told;
        record.dwFlags |= REO_STATIC;
        EXPECT_EQ(RTF_OnObjectVerb(&block, &context), PUMP_CONTINUE);
        EXPECT_EQ(object.verbs, (std::vector<LONG>{0, 3}));
    });
}

} // namespace
