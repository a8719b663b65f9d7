// The OLE-container framework: streams written and read back through its
// storages, its bounds, the two-step life of its objects, the format sets
// and the window-level objects' wiring; what a container's window holds
// (paste target, links, document site, objects being made), which refuse
// what only an object server could do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ole/hglobal.h"
#include "zvtsyo14/tessaly.h"

namespace {

constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

IStorage *NewStorage() {
    ILockBytes *bytes = nullptr;
    IStorage *storage = nullptr;
    EXPECT_EQ(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes), S_OK);
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | kMode, 0, &storage), S_OK);
    bytes->Release();
    return storage;
}

TEST(Tessaly, StreamsOfAStorageWriteAndReadWhole) {
    CTsyControl control{HINSTANCE()};
    IStorage *raw = NewStorage();
    ASSERT_TRUE(raw);
    {
        CTsyStorage storage(&control);
        ASSERT_EQ(storage.Setup(raw, true), S_OK);
        EXPECT_TRUE(storage.IsOutside());
        const std::string text = "OBJECT_LIST_300 body";
        {
            CTsyStream out(&control);
            ASSERT_EQ(out.Create(&storage, OLESTR("List"), STGM_CREATE | kMode), S_OK);
            EXPECT_EQ(out.Write(text.data(), text.size()), S_OK);
            EXPECT_EQ(out.Commit(), S_OK);
        }
        CTsyStream in(&control);
        ASSERT_EQ(in.Open(&storage, OLESTR("List"), kMode), S_OK);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(in.ReadAll(&bytes, 1024), S_OK);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
        // A stream longer than the reader takes is refused, not cut.
        EXPECT_EQ(in.ReadAll(&bytes, 4), TsyResult(STG_E_READFAULT, 2));
        EXPECT_TRUE(bytes.empty());
        // A missing stream is an answer of its own.
        CTsyStream missing(&control);
        EXPECT_EQ(missing.Open(&storage, OLESTR("None"), kMode), STG_E_FILENOTFOUND);
        EXPECT_EQ(storage.Discard(OLESTR("None")), S_OK);
        EXPECT_EQ(in.Shutdown(1), S_OK);
        EXPECT_EQ(storage.Discard(OLESTR("List")), S_OK);
        EXPECT_EQ(missing.Open(&storage, OLESTR("List"), kMode), STG_E_FILENOTFOUND);
    }
    // The outside storage was left to its owner.
    EXPECT_EQ(raw->Release(), 0u);
}

struct Refusing : CTsyBase {
    using CTsyBase::CTsyBase;
    BOOL MayShutDownNow() override { return FALSE; }
};

TEST(Tessaly, ShutdownAsksUnlessForcedAndResultWordsCarryTheirDetail) {
    CTsyControl control{HINSTANCE()};
    Refusing object(&control);
    EXPECT_EQ(object.Setup(), S_OK);
    EXPECT_EQ(object.Shutdown(0), TsyResult(kTsyBusy, 2));
    EXPECT_TRUE(object.IsSetUp());
    EXPECT_EQ(object.Shutdown(1), S_OK);
    EXPECT_FALSE(object.IsSetUp());
    EXPECT_LT(TsyResult(E_OUTOFMEMORY, 2), 0);
    EXPECT_EQ(static_cast<uint32_t>(TsyResult(E_OUTOFMEMORY, 2)) & kTsyPublishedMask,
              static_cast<uint32_t>(E_OUTOFMEMORY));
}

struct Menu : CTsyMenuBase {
    using CTsyMenuBase::CTsyMenuBase;
    int32_t GetMenuInfo(HMENU *, int *, tagTSYSHAREDMENU *) override { return S_OK; }
    HMENU GetRegularMenu() override { return HMENU(); }
};
struct Space : CTsySpaceBase {
    using CTsySpaceBase::CTsySpaceBase;
    int32_t SetBorderSpace(const RECT *widths) override { return RequestBorderSpace(widths); }
};
struct Frame : CTsyFrameWindow {
    using CTsyFrameWindow::CTsyFrameWindow;
    void AddUI(int show) override { shown += show ? 1 : 0; }
    int shown = 0;
};

TEST(Tessaly, FormatSetsAndTheFrameWindowsParts) {
    CTsyControl control{HINSTANCE()};
    CTsyTargetFormatSet formats(&control);
    TsyPasteEntry text;
    text.format = 1;
    text.flags = 0x200;
    EXPECT_EQ(formats.Add(text), S_OK);
    EXPECT_LT(formats.Add(TsyPasteEntry{}), 0); // no format
    EXPECT_EQ(formats.AddLinkFormat(0xC001), S_OK);
    ASSERT_TRUE(formats.Find(1));
    EXPECT_EQ(formats.Find(1)->flags, 0x200u);
    EXPECT_FALSE(formats.Find(2));
    Menu menu(&control);
    Space space(&control);
    Frame frame(&control);
    EXPECT_LT(frame.Setup(nullptr, &space, nullptr), 0);
    EXPECT_EQ(frame.Setup(&menu, &space, nullptr), S_OK);
    EXPECT_EQ(frame.Space(), &space);
    frame.ClearSpace();
    EXPECT_FALSE(frame.Space());
    EXPECT_LT(space.Resize(0), 0); // not set up
    EXPECT_EQ(space.Setup(), S_OK);
    EXPECT_EQ(space.Resize(0), S_OK);
}

class Target final : public CTsyPasteTarget {
  public:
    using CTsyPasteTarget::CTsyPasteTarget;
    int ObjectPasted(const TsyFormat &, int, int) override { return ++pasted; }
    int pasted = 0;
};

TEST(Tessaly, LinksSitesAndObjectsRefuseWhatOnlyAServerCouldDo) {
    CTsyControl control{HINSTANCE()};
    // A paste target without formats offers nothing; a link is never made.
    Target target(&control);
    EXPECT_LT(target.Setup(nullptr, HWND()), 0);
    EXPECT_EQ(target.GetState(), 0u);
    EXPECT_EQ(target.PasteLink(HWND()) & static_cast<int32_t>(kTsyPublishedMask), E_NOTIMPL);
    EXPECT_EQ(target.pasted, 0);

    // Links: none to update shows nothing; with links the update fails.
    CTsyUILinkContainer links(&control);
    EXPECT_EQ(links.UpdateLinks(HWND(), "OLE Links", 0), S_OK);
    EXPECT_LT(links.UpdateLinks(HWND(), "OLE Links", 1), 0);
    CTsyBase a(&control), b(&control);
    EXPECT_LT(links.AddLink(nullptr), 0);
    EXPECT_EQ(links.AddLink(&a), S_OK);
    EXPECT_EQ(links.AddLink(&b), S_OK);
    EXPECT_EQ(links.LinkCount(), 2u);

    CTsyDocumentSite site(&control);
    EXPECT_LT(site.RunLinksDialog(HWND(), "OLE Links"), 0); // not set up
    EXPECT_LT(site.Setup(nullptr), 0);
    ASSERT_EQ(site.Setup(&links), S_OK);
    EXPECT_LT(site.RunLinksDialog(HWND(), "OLE Links"), 0); // two links listed
    EXPECT_EQ(links.TakeLink(), &a);
    EXPECT_EQ(links.TakeLink(), &b);
    EXPECT_FALSE(links.TakeLink());
    EXPECT_EQ(site.RunLinksDialog(HWND(), "OLE Links"), S_OK);
    site.SetContainerName("Note in book.al4");
    EXPECT_EQ(site.ContainerName(), "Note in book.al4");

    // An object is named in a root storage; it can neither be made nor
    // loaded here, and has no OLE object.
    IStorage *raw = NewStorage();
    ASSERT_TRUE(raw);
    CTsyStorage root(&control);
    ASSERT_EQ(root.Setup(raw, false), S_OK);
    CTsyContainedObject object(&control);
    EXPECT_EQ(object.CreateFromData(nullptr, 2, 1, 0) & static_cast<int32_t>(kTsyPublishedMask), E_UNEXPECTED);
    EXPECT_LT(object.Setup(&site, &root, OLESTR("")), 0);
    EXPECT_LT(object.Setup(nullptr, &root, OLESTR("Obj#1")), 0);
    ASSERT_EQ(object.Setup(&site, &root, OLESTR("Obj#1")), S_OK);
    EXPECT_EQ(object.Name(), std::basic_string<OLECHAR>(OLESTR("Obj#1")));
    EXPECT_EQ(object.CreateFromData(nullptr, 2, 1, 0) & static_cast<int32_t>(kTsyPublishedMask), kTsyNoServer);
    EXPECT_EQ(object.LoadFromStorage() & static_cast<int32_t>(kTsyPublishedMask), kTsyNoServer);
    EXPECT_FALSE(object.OleObject());
    // Nothing was written into the root storage.
    IEnumSTATSTG *members = nullptr;
    ASSERT_EQ(raw->EnumElements(0, nullptr, 0, &members), S_OK);
    STATSTG stat{};
    ULONG got = 0;
    EXPECT_NE(members->Next(1, &stat, &got), S_OK);
    EXPECT_EQ(got, 0u);
    members->Release();

    // The insert-object dialog has no class to offer.
    TsyInsertObjectRequest request;
    EXPECT_EQ(TsyInsertObjectDialog(&request), kTsyDialogNoClasses);
}

} // namespace
