// The interface map: one count for an object and its parts, QueryInterface
// by the class's table, the table filled by the first object and reused,
// the diagnostics of a full table and of IUnknown with nothing registered.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "chart/core/iid_map.h"
#include "platform/kernel/environment.h"
#include "platform/ole/client_site.h"
#include "platform/ole/storage.h"
#include "platform/user/messages.h"

namespace {

struct SinkPart final : IIDMapPart<IAdviseSink> {
    void OnDataChange(FORMATETC *, STGMEDIUM *) override {}
    void OnViewChange(DWORD, LONG) override {}
    void OnRename(IMoniker *) override {}
    void OnSave() override { saves += 1; }
    void OnClose() override {}
    int saves = 0;
};

struct SitePart final : IIDMapPart<IOleClientSite> {
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker **) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer **) override { return E_NOINTERFACE; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// A client site: its advise sink and its site, destroyed at the last
// Release. Each Tag is a class of its own with its own table.
template <int Tag> class Site final : public CTessalyIIDMAP {
  public:
    static Site *Make(bool *destroyed = nullptr) { return new Site(destroyed); }
    static IIDMapTable &Table() { return table.table(); }
    SinkPart sink;
    SitePart site;

  private:
    explicit Site(bool *destroyed) : CTessalyIIDMAP(table.table()), destroyed_(destroyed) {
        sink.Register(this, IID_IAdviseSink);
        site.Register(this, IID_IOleClientSite);
    }
    ~Site() override {
        if (destroyed_)
            *destroyed_ = true;
    }
    void FinalRelease() override { delete this; }

    static inline IIDMapClassTable<2> table;
    bool *destroyed_;
};

// An object whose parts register under the ids given, one part each, in a
// table of Capacity entries. Lives on the stack: nothing is destroyed.
template <int Tag, uint32_t Capacity> class Parts final : public CTessalyIIDMAP {
  public:
    explicit Parts(std::initializer_list<IID> iids) : CTessalyIIDMAP(table.table()) {
        size_t i = 0;
        for (const IID &iid : iids)
            part[i++].Register(this, iid);
    }
    static IIDMapTable &Table() { return table.table(); }
    SinkPart part[3];

  private:
    static inline IIDMapClassTable<Capacity> table;
};

// The exit code of a pending quit request (taken off the queue), or -1.
int TakeQuit() {
    MSG m;
    if (PeekMessageA(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE))
        return int(m.wParam);
    return -1;
}

// Differs from IID_IAdviseSink in two bits of its first word that cancel in
// the hash.
constexpr IID kSameHashAsSink = {0x0000000E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

} // namespace

TEST(IIDMap, HashBytes) {
    const struct {
        IID iid;
        uint8_t hash;
    } cases[] = {
        {IID_IUnknown, 134},
        {IID_IAdviseSink, 0x88},
        {IID_IOleClientSite, 0x9F},
        {kSameHashAsSink, 0x88},
        // Every word counts, Data2 and Data3 as the second word.
        {{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}}, 0x10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chIIDHash(c.iid), c.hash) << std::hex << c.iid.Data1;
}

TEST(IIDMap, TheObjectAndItsPartsShareOneCount) {
    bool destroyed = false;
    auto *s = Site<1>::Make(&destroyed);
    EXPECT_EQ(s->RefCount(), 0);
    IUnknown *entries[] = {s->Unknown(), &s->sink, &s->site};
    ULONG expected = 0;
    for (IUnknown *u : entries)
        EXPECT_EQ(u->AddRef(), ++expected);
    EXPECT_EQ(s->RefCount(), 3);
    // Released through the parts in another order; the last one destroys.
    IUnknown *releases[] = {&s->site, s->Unknown(), &s->sink};
    for (IUnknown *u : releases) {
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(u->Release(), --expected);
    }
    EXPECT_TRUE(destroyed);
}

TEST(IIDMap, QueryInterfaceAnswersTheRegisteredParts) {
    bool destroyed = false;
    auto *s = Site<2>::Make(&destroyed);
    IUnknown *callers[] = {s->Unknown(), &s->sink, &s->site};
    const struct {
        const IID &iid;
        void *part;
    } cases[] = {
        {IID_IAdviseSink, static_cast<IAdviseSink *>(&s->sink)},
        {IID_IOleClientSite, static_cast<IOleClientSite *>(&s->site)},
        // The object's identity: the first registered part, whatever its id.
        {IID_IUnknown, static_cast<IAdviseSink *>(&s->sink)},
        {IID_IStorage, nullptr},
        {kSameHashAsSink, nullptr},
    };
    LONG refs = 0;
    for (IUnknown *caller : callers)
        for (const auto &c : cases) {
            void *out = &refs; // anything but null
            const HRESULT hr = caller->QueryInterface(c.iid, &out);
            EXPECT_EQ(hr, c.part ? S_OK : E_NOINTERFACE);
            EXPECT_EQ(out, c.part);
            refs += c.part ? 1 : 0;
            EXPECT_EQ(s->RefCount(), refs);
        }
    EXPECT_EQ(s->QueryInterface(IID_IAdviseSink, nullptr), E_POINTER);
    EXPECT_EQ(s->RefCount(), refs);

    // A part handed out works and releases the one object.
    void *out = nullptr;
    ASSERT_EQ(s->Unknown()->QueryInterface(IID_IAdviseSink, &out), S_OK);
    auto *sink = static_cast<IAdviseSink *>(out);
    sink->OnSave();
    EXPECT_EQ(s->sink.saves, 1);
    refs += 1;
    while (refs-- > 1)
        sink->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(sink->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(IIDMap, TheFirstObjectFillsTheTableAndLaterOnesReuseIt) {
    IIDMapTable &t = Site<3>::Table();
    EXPECT_EQ(t.count, 0);
    auto *first = Site<3>::Make();
    EXPECT_EQ(t.count, -2);
    const IIDMapEntry kept[] = {t.entries[0], t.entries[1]};
    auto *second = Site<3>::Make();
    auto *third = Site<3>::Make();
    EXPECT_EQ(t.count, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(IsEqualIID(t.entries[i].iid, kept[i].iid));
        EXPECT_EQ(t.entries[i].offset, kept[i].offset);
    }
    for (Site<3> *s : {first, second, third}) {
        void *sink = nullptr, *site = nullptr, *unknown = nullptr;
        EXPECT_EQ(s->QueryInterface(IID_IAdviseSink, &sink), S_OK);
        EXPECT_EQ(s->site.QueryInterface(IID_IOleClientSite, &site), S_OK);
        EXPECT_EQ(s->sink.QueryInterface(IID_IUnknown, &unknown), S_OK);
        EXPECT_EQ(sink, static_cast<IAdviseSink *>(&s->sink));
        EXPECT_EQ(site, static_cast<IOleClientSite *>(&s->site));
        EXPECT_EQ(unknown, sink);
        EXPECT_EQ(s->RefCount(), 3);
        for (int i = 0; i < 3; i++)
            s->Release();
    }
    EXPECT_EQ(t.count, 2);
}

TEST(IIDMap, TheNewestEntryIsComparedFirstAndEveryByteCounts) {
    // Same hash, other id: found by its bytes. The id registered twice:
    // the later part answers.
    Parts<1, 3> p({IID_IAdviseSink, kSameHashAsSink, IID_IAdviseSink});
    ASSERT_EQ((Parts<1, 3>::Table().count), -3);
    void *out = nullptr;
    EXPECT_EQ(p.QueryInterface(kSameHashAsSink, &out), S_OK);
    EXPECT_EQ(out, static_cast<IAdviseSink *>(&p.part[1]));
    EXPECT_EQ(p.QueryInterface(IID_IAdviseSink, &out), S_OK);
    EXPECT_EQ(out, static_cast<IAdviseSink *>(&p.part[2]));
    EXPECT_EQ(p.QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<IAdviseSink *>(&p.part[0]));
    EXPECT_EQ(p.RefCount(), 3);
}

TEST(IIDMap, AFullTableReportsAndAsksToQuit) {
    KstDebugOutputClear();
    ASSERT_EQ(TakeQuit(), -1);
    Parts<2, 1> p({IID_IAdviseSink, IID_IOleClientSite});
    EXPECT_EQ((Parts<2, 1>::Table().count), -1);
    EXPECT_EQ(KstDebugOutputText(),
              "CTessalyIIDMap::AddEntry: TESSALY_INTERFACES SET TOO LOW, Couldn't register interface");
    EXPECT_STREQ(chDiagnosticWriters().first->Text(), KstDebugOutputText().c_str());
    EXPECT_EQ(TakeQuit(), 128);
    void *out = &p;
    EXPECT_EQ(p.QueryInterface(IID_IOleClientSite, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(p.QueryInterface(IID_IAdviseSink, &out), S_OK);
    EXPECT_EQ(out, static_cast<IAdviseSink *>(&p.part[0]));
}

TEST(IIDMap, IUnknownOfAClassWithNothingRegisteredReportsAndAsksToQuit) {
    KstDebugOutputClear();
    ASSERT_EQ(TakeQuit(), -1);
    Parts<3, 2> p({});
    void *out = &p;
    // Another id is simply not there.
    EXPECT_EQ(p.QueryInterface(IID_IAdviseSink, &out), E_NOINTERFACE);
    EXPECT_EQ(KstDebugOutputText(), "");
    EXPECT_EQ(TakeQuit(), -1);

    out = &p;
    EXPECT_EQ(p.QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(p.RefCount(), 0);
    char address[32];
    std::snprintf(address, sizeof address, "%lX",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(static_cast<CTessalyIIDMAP *>(&p))));
    EXPECT_EQ(KstDebugOutputText(),
              std::string("CTessalyIIDMAP::Lookup can't lookup IUnknown if nothing registered. This=") + address);
    EXPECT_EQ(TakeQuit(), 128);
}
