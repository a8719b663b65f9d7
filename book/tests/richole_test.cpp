// A rich-text field's OLE side without a running book: the callback the
// control asks about pastes, drops and storage, the book's own rich-edit
// OLE interface, and the bytes of the stored object list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "book/pageview/rtfobjlist.h"
#include "book/pageview/rtfole.h"
#include "platform/base/byteio.h"
#include "platform/user/clipboard.h"

namespace {

// A frame window that records what the callback asks of it.
class Frame final : public CTsyFrameWindow {
  public:
    using CTsyFrameWindow::CTsyFrameWindow;
    void AddUI(int show) override { shown.push_back(show); }
    std::vector<int> shown;
};

class RichOle : public ::testing::Test {
  protected:
    CTsyControl control{HINSTANCE()};
    RichOleOwner owner;
    CTsyIRichEditOleCallbackImpl callback{&control, &owner};
};

TEST_F(RichOle, PastedDataIsTakenOnlyInFormatsTheControlInserts) {
    const UINT rtf = RegisterClipboardFormatA(CF_RTF);
    const UINT vcard = RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCard");
    const struct {
        UINT format;
        BOOL really;
        HRESULT result;
    } cases[] = {
        {CF_TEXT, TRUE, S_OK},
        {rtf, TRUE, S_OK},
        {14, TRUE, S_OK},
        {3, TRUE, S_OK},
        {8, TRUE, S_OK},
        {CF_BITMAP, TRUE, S_OK},
        {vcard, TRUE, static_cast<HRESULT>(0x80040064)},
        {7, TRUE, static_cast<HRESULT>(0x80040064)},
        {vcard, FALSE, S_OK}, // only asked: yes
    };
    for (const auto &c : cases) {
        UINT format = c.format;
        EXPECT_EQ(callback.QueryAcceptData(nullptr, &format, RECO_PASTE, c.really, HGLOBAL()), c.result) << c.format;
        EXPECT_EQ(format, c.format); // the offered format is left as it was
    }
}

TEST_F(RichOle, DropEffectsFollowTheKeysAndMarkLinks) {
    constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const struct {
        BOOL drag;
        DWORD keys, allowed;
        HRESULT result;
        DWORD effect;
        int32_t link;
    } cases[] = {
        {FALSE, MK_CONTROL | MK_SHIFT, kAll, S_OK, DROPEFFECT_LINK, 1},
        {FALSE, MK_CONTROL, kAll, S_OK, DROPEFFECT_COPY, 0},
        {FALSE, MK_ALT, kAll, S_OK, DROPEFFECT_MOVE, 0},
        {FALSE, MK_ALT, DROPEFFECT_COPY, E_NOTIMPL, DROPEFFECT_COPY, 0}, // not allowed: kept
        {FALSE, 0, DROPEFFECT_LINK, E_NOTIMPL, DROPEFFECT_LINK, 1},      // no choice, a link offered
        {TRUE, MK_CONTROL, kAll, E_NOTIMPL, kAll, 1},                    // a drag decides nothing
    };
    for (const auto &c : cases) {
        DWORD effect = c.allowed;
        EXPECT_EQ(callback.GetDragDropEffect(c.drag, c.keys, &effect), c.result) << c.keys;
        EXPECT_EQ(effect, c.effect) << c.keys;
        EXPECT_EQ(owner.linkOnDrop, c.link) << c.keys;
    }
}

TEST_F(RichOle, ClipboardDataIsRefusedForDragsAndLeftToTheControl) {
    const struct {
        DWORD reco;
        HRESULT result;
    } cases[] = {{RECO_DROP, E_ACCESSDENIED},
                 {RECO_DRAG, E_ACCESSDENIED},
                 {RECO_COPY, E_NOTIMPL},
                 {RECO_CUT, E_NOTIMPL},
                 {RECO_PASTE, E_NOTIMPL}};
    for (const auto &c : cases) {
        IDataObject *data = reinterpret_cast<IDataObject *>(&owner); // must be cleared
        EXPECT_EQ(callback.GetClipboardData(nullptr, c.reco, &data), c.result) << c.reco;
        EXPECT_EQ(data, nullptr);
    }
    HMENU menu = HMENU::FromValue(1); // must be cleared
    EXPECT_EQ(callback.GetContextMenu(SEL_TEXT, nullptr, nullptr, &menu), S_OK);
    EXPECT_FALSE(menu);
}

TEST_F(RichOle, StoragesPrivateThenTheRecordsAndNewOnesInMemory) {
    ASSERT_EQ(callback.Setup(HWND()), S_OK);
    ASSERT_TRUE(callback.Root());
    EXPECT_FALSE(callback.IsOutside()); // private: never handed out
    IStorage *fresh = nullptr;
    ASSERT_EQ(callback.GetNewStorage(&fresh), S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(
        fresh->CreateStream(OLESTR("CONTENTS"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
        S_OK);
    ULONG wrote = 0;
    EXPECT_EQ(stream->Write("data", 4, &wrote), S_OK);
    EXPECT_EQ(wrote, 4u);
    stream->Release();
    fresh->Release();

    // The record's storage takes the private one's place and stays its
    // owner's: null changes nothing, shutting down does not release it.
    IStorage *record = nullptr;
    ASSERT_EQ(callback.GetNewStorage(&record), S_OK);
    EXPECT_EQ(callback.SetRootStorage(nullptr), S_OK);
    EXPECT_FALSE(callback.IsOutside());
    EXPECT_EQ(callback.SetRootStorage(record), S_OK);
    ASSERT_TRUE(callback.IsOutside());
    EXPECT_EQ(callback.Root()->Get(), record);
    EXPECT_EQ(callback.SetRootStorage(nullptr), S_OK);
    EXPECT_EQ(callback.Root()->Get(), record);
    callback.Shutdown(1);
    EXPECT_FALSE(callback.Root());
    record->AddRef();
    EXPECT_EQ(record->Release(), 1u); // still the test's one reference
    record->Release();
}

TEST_F(RichOle, TheContainersUserInterfaceFollowsShowWhenInPlaceIsAllowed) {
    Frame frame(&control);
    callback.SetFrame(&frame, nullptr);
    EXPECT_EQ(callback.ShowContainerUI(FALSE), S_OK);
    EXPECT_EQ(owner.notify, 0);
    EXPECT_EQ(callback.ShowContainerUI(TRUE), S_OK);
    EXPECT_EQ(owner.notify, 1);
    EXPECT_EQ(frame.shown, (std::vector<int>{0, 1}));
    owner.inPlace = 0;
    EXPECT_EQ(callback.ShowContainerUI(FALSE), S_OK);
    EXPECT_EQ(owner.notify, 1);
    EXPECT_EQ(frame.shown.size(), 2u);
}

TEST_F(RichOle, BothInterfacesAnswerForThemselvesOnly) {
    CTsyIRichEditOle ole;
    const IID other = {0x0000010E, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; // IDataObject
    void *out = &owner;
    EXPECT_EQ(ole.QueryInterface(IID_IRichEditOle, &out), S_OK);
    EXPECT_EQ(out, static_cast<IRichEditOle *>(&ole));
    EXPECT_EQ(ole.QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(ole.QueryInterface(IID_IRichEditOleCallback, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ole.Release(), 1u);
    EXPECT_EQ(ole.Release(), 0u);
    EXPECT_EQ(ole.Release(), 0u); // lives in its wrapper: no count below 0, no delete
    EXPECT_EQ(ole.GetObjectCount(), 0);
    EXPECT_EQ(ole.GetLinkCount(), 0);

    EXPECT_EQ(callback.QueryInterface(IID_IRichEditOleCallback, &out), S_OK);
    EXPECT_EQ(out, static_cast<IRichEditOleCallback *>(&callback));
    EXPECT_EQ(callback.QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

// ---- the stored object list ----

std::vector<uint8_t> Entry(uint32_t size, const std::u16string &name) {
    std::vector<uint8_t> e(richtext::kObjectRecordSize + 4 + 2 * name.size(), 0x5A);
    kst::StoreLE32(e.data(), size);
    kst::StoreLE32(e.data() + richtext::kObjectRecordSize, static_cast<uint32_t>(name.size()));
    for (size_t k = 0; k < name.size(); k++)
        kst::StoreLE16(e.data() + richtext::kObjectRecordSize + 4 + 2 * k, name[k]);
    return e;
}

std::vector<uint8_t> List(uint32_t count, uint32_t running, const std::vector<std::vector<uint8_t>> &entries) {
    std::vector<uint8_t> out(8);
    kst::StoreLE32(out.data(), count);
    kst::StoreLE32(out.data() + 4, running);
    for (const auto &e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

TEST(ObjectList, AnEmptyListIsItsCountAndRunningNumber) {
    richtext::ObjectList empty;
    empty.running = 0xA;
    const std::vector<uint8_t> bytes = richtext::EncodeObjectList(empty);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0xA, 0, 0, 0}));
    EXPECT_EQ(richtext::ObjectStorageName(0xA), u"Obj#a");
    EXPECT_EQ(richtext::ObjectStorageName(1), u"Obj#1");
}

TEST(ObjectList, EntriesReadBackWithPointersClearedAndBadOnesStopTheRead) {
    const std::vector<uint8_t> one = Entry(56, u"Obj#1"), two = Entry(56, u"Obj#2");
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        HRESULT result;
        size_t kept;
    } cases[] = {
        {"two entries", List(2, 2, {one, two}), S_OK, 2},
        {"a bad size after a good entry", List(2, 2, {one, Entry(52, u"Obj#2")}), STG_E_ACCESSDENIED, 1},
        {"a count past the bytes", List(0xFFFFFFFF, 2, {one}), STG_E_READFAULT, 1},
        {"a name longer than the bytes", List(1, 1, {std::vector<uint8_t>(one.begin(), one.end() - 2)}),
         STG_E_READFAULT, 0},
        {"a header cut short", std::vector<uint8_t>{1, 0, 0, 0, 2}, STG_E_READFAULT, 0},
    };
    for (const auto &c : cases) {
        richtext::ObjectList list;
        EXPECT_EQ(richtext::DecodeObjectList(c.bytes.data(), c.bytes.size(), &list), c.result) << c.what;
        ASSERT_EQ(list.objects.size(), c.kept) << c.what;
        for (size_t i = 0; i < c.kept; i++) {
            const auto &o = list.objects[i];
            EXPECT_EQ(o.name, richtext::ObjectStorageName(static_cast<uint32_t>(i + 1))) << c.what;
            for (size_t w : {24u, 28u, 32u})
                EXPECT_EQ(kst::LoadLE32(o.record.data() + w), 0u) << c.what << " word " << w;
            EXPECT_EQ(o.record[40], 0x5A) << c.what; // the rest as it was
        }
    }
    // What was read writes back as it was, but for the pointer words.
    richtext::ObjectList list;
    const std::vector<uint8_t> bytes = List(2, 7, {one, two});
    ASSERT_EQ(richtext::DecodeObjectList(bytes.data(), bytes.size(), &list), S_OK);
    EXPECT_EQ(list.running, 7u);
    std::vector<uint8_t> expected = bytes;
    for (size_t entry : {size_t{8}, 8 + one.size()})
        for (size_t w : {24u, 28u, 32u})
            kst::StoreLE32(expected.data() + entry + w, 0);
    EXPECT_EQ(richtext::EncodeObjectList(list), expected);
}

} // namespace
