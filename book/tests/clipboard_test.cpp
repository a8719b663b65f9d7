// Entries on the clipboard: the formats a copy offers, the private block's
// layout and order, vCard and text, a paste into another address section,
// groups, Cut, a block that is not sound, and the Paste command following
// the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/clipboard.h"
#include "alm32b/commands.h"
#include "alm32b/customize.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "book/shell/clipblock.h"
#include "book/tests/address_util.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

std::vector<uint8_t> ClipboardBytes(HWND window, UINT format) {
    std::vector<uint8_t> bytes;
    if (!OpenClipboard(window))
        return bytes;
    HANDLE data = GetClipboardData(format);
    HGLOBAL memory = HGLOBAL::FromValue(data.Value());
    if (const auto *p = data ? static_cast<const uint8_t *>(GlobalLock(memory)) : nullptr) {
        bytes.assign(p, p + GlobalSize(memory));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return bytes;
}

std::string ClipboardText(HWND window, UINT format) {
    std::vector<uint8_t> bytes = ClipboardBytes(window, format);
    return std::string(reinterpret_cast<const char *>(bytes.data()),
                       strnlen(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

void PutBlock(HWND window, const std::vector<uint8_t> &block) {
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(GlobalLock(memory), block.data(), block.size());
    GlobalUnlock(memory);
    ASSERT_TRUE(SetClipboardData(g.clipboardFormats[BOOK_CF_PRIVATE], HANDLE(memory.Value())));
    ASSERT_TRUE(CloseClipboard());
    testkit::PumpUntilIdle();
}

class Clipboard : public AddressBookTest {
  protected:
    EVENTPARMBLOCK &block(HWND window) {
        block_ = EVENTPARMBLOCK{};
        block_.hwnd = window;
        return block_;
    }
    EVENTPARMBLOCK block_{};
    testkit::VirtualClock clock;

    void Prepare(HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        Store(window, section, "Curie", "Marie", "555-0142");
        testkit::PumpUntilIdle();
    }
    POBJECTTREE Entry(HWND window, size_t n) {
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        return n < shown.size() ? shown[n] : nullptr;
    }
    void Click(HWND window, POBJECTTREE node, UINT modifier = 0) {
        RECT r = PumpObjectAttributes(node)->rect;
        clock.Advance(2000);
        if (modifier) {
            testkit::KeyDown(modifier);
            testkit::PumpUntilIdle();
        }
        testkit::Click(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        testkit::PumpUntilIdle();
        if (modifier) {
            testkit::KeyUp(modifier);
            testkit::PumpUntilIdle();
        }
    }
    void SelectAll(HWND window, size_t n) {
        Click(window, Entry(window, 0));
        for (size_t i = 1; i < n; ++i)
            Click(window, Entry(window, i), VK_CONTROL);
    }
    void Command(HWND window, UINT id) {
        SendMessageA(window, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    // A second address section, "Work", with its page open.
    PSECTIONINST AddWork(HWND window) {
        testkit::Respond("choose the address book", [] {
            testkit::ChooseItem(800, "Address Book");
            testkit::TypeInto(801, "Work");
        });
        testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
        SECTIONREQUEST request{window, 0};
        SECTIONSELECTION selection{0, section};
        EXPECT_EQ(ShowAddSectionDialogBox(&request, &selection), 1);
        testkit::ClearResponses();
        section = AddressSection(window);
        PSECTIONINST work = AddressSection(window, 1);
        if (work) {
            EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, work, 0, 1));
        }
        testkit::PumpUntilIdle();
        return work;
    }
    PSECTIONINST section = nullptr;
};

TEST_F(Clipboard, CopyOffersTheFormatsAndTheBlockHoldsTheEntriesLastSelectedFirst) {
    Run([this](HWND window) {
        Prepare(window);
        SelectAll(window, 3); // Babbage, Curie, Lovelace in that order
        ASSERT_TRUE(PumpIsCommandEnabled(window, 2003));
        Command(window, 2003);
        EXPECT_TRUE(IsClipboardFormatAvailable(g.clipboardFormats[BOOK_CF_PRIVATE]));
        EXPECT_TRUE(IsClipboardFormatAvailable(g.clipboardFormats[BOOK_CF_VCARD]));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(g.clipboardFormats[BOOK_CF_VCALENDAR]));
        std::vector<uint8_t> block = ClipboardBytes(window, g.clipboardFormats[BOOK_CF_PRIVATE]);
        clipblock::Parsed parsed;
        ASSERT_TRUE(clipblock::Parse(block.data(), block.size(), &parsed));
        ASSERT_EQ(parsed.count, 3u);
        EXPECT_EQ(parsed.tableType, 0x400u);
        EXPECT_EQ(parsed.kind, 2u);
        size_t sum = 0;
        std::vector<std::string> order;
        for (const clipblock::Item &item : parsed.items) {
            sum += item.size;
            MEMREC *r = RsDeserializeRecord(section->mainTable, block.data() + item.offset, item.size);
            ASSERT_TRUE(r);
            order.push_back(Text(r, ALS_ADDRESS_FIELD_SURNAME));
            RsReleaseRecord(r, 0);
        }
        EXPECT_EQ(block.size(), 12 + 20 * 3 + sum);
        // The selection's last entry first (the engine's last: the first selected).
        std::vector<std::string> walked;
        PSELECTENTRY cursor = nullptr;
        for (PSELECTDATA e = PumpQueryObjectSelectLastEx(window, nullptr, &cursor); e;
             e = PumpQueryObjectSelectPrevEx(window, nullptr, &cursor))
            walked.push_back(Text(e->record, ALS_ADDRESS_FIELD_SURNAME));
        EXPECT_EQ(order, walked);
        std::string card = ClipboardText(window, g.clipboardFormats[BOOK_CF_VCARD]);
        EXPECT_NE(card.find("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lovelace;Ada;;\r\nFN:Ada Lovelace\r\n"),
                  std::string::npos);
        EXPECT_NE(card.find("TEL;WORK;VOICE:555-0142\r\n"), std::string::npos);
        std::string text = ClipboardText(window, CF_TEXT);
        EXPECT_NE(text.find("Lovelace, Ada"), std::string::npos);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
        // Pasted into the same section at once: three more entries.
        ASSERT_TRUE(PumpIsCommandEnabled(window, 2004));
        Command(window, 2004);
        EXPECT_EQ(RsCountRecords(section->mainTable), 6);
    });
}

TEST_F(Clipboard, PasteIntoAnotherAddressSectionMakesEqualEntriesAndCutDeletes) {
    Run([this](HWND window) {
        Prepare(window);
        SelectAll(window, 2);  // Babbage, Curie
        Command(window, 2002); // Cut
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Lovelace,Ada"}));
        PSECTIONINST work = AddWork(window);
        ASSERT_TRUE(work);
        ASSERT_TRUE(PumpIsCommandEnabled(window, 2004));
        Command(window, 2004);
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Babbage,Charles", "Curie,Marie"}));
        MEMREC *pasted = RsFindRecord(work->mainTable, ALS_ADDRESS_FIELD_SURNAME, "Curie", 6);
        ASSERT_TRUE(pasted && pasted != RS_FAILED_RECORD);
        EXPECT_EQ(Text(pasted, ALS_ADDRESS_FIELD_PHONE), "555-0142");
        RsReleaseRecord(pasted, 0);
    });
}

TEST_F(Clipboard, GroupsAndBlocksThatAreNotSound) {
    Run([this](HWND window) {
        Prepare(window);
        // Two records made by the store, the second joining the first's group.
        std::vector<clipblock::Record> records;
        for (const char *name : {"Noether", "Meitner", "Franklin"}) {
            MEMREC *r = RsNewRecord(section->mainTable);
            ASSERT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_SURNAME, name, -1));
            clipblock::Record item;
            item.bytes.resize(static_cast<size_t>(RsSerializeRecord(r, nullptr, 0)));
            RsSerializeRecord(r, item.bytes.data(), static_cast<uint32_t>(item.bytes.size()));
            records.push_back(item);
            RsReleaseRecord(r, 0);
        }
        records[1].startsGroup = false;
        std::vector<uint8_t> block = clipblock::Build(0x400, 2, records);
        clipblock::Parsed parsed;
        ASSERT_TRUE(clipblock::Parse(block.data(), block.size(), &parsed));
        EXPECT_TRUE(parsed.items[0].startsGroup);
        EXPECT_FALSE(parsed.items[1].startsGroup);
        EXPECT_TRUE(parsed.items[2].startsGroup);
        PutBlock(window, block);
        ASSERT_TRUE(OpenClipboard(window));
        PASTECONTEXT context;
        EXPECT_EQ(
            PumpRaiseObjectEvent(window, BE_DECIPHERCLIPBOARD, 0, reinterpret_cast<LPARAM>(&context), nullptr, nullptr),
            PUMP_HANDLED);
        CloseClipboard();
        ASSERT_EQ(context.groups.size(), 2u);
        EXPECT_EQ(context.groups[0].size(), 2u);
        EXPECT_EQ(context.groups[1].size(), 1u);
        for (auto &g : context.groups)
            for (MEMREC *r : g)
                RsReleaseRecord(r, 0);
        // A size running past the end: nothing is pasted.
        std::vector<uint8_t> bad = block;
        kst::StoreLE32(bad.data() + 12 + 20 + records[0].bytes.size() + 12, 0x7fffffff);
        PutBlock(window, bad);
        testkit::Respond("the paste failed", [] { testkit::PressButton(IDOK); });
        Command(window, 2004);
        testkit::ClearResponses();
        EXPECT_EQ(RsCountRecords(section->mainTable), 3);
        PlClearError();
        // The sound block pastes all three.
        PutBlock(window, block);
        Command(window, 2004);
        EXPECT_EQ(RsCountRecords(section->mainTable), 6);
        // An empty clipboard registers no paste.
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        CloseClipboard();
        testkit::PumpUntilIdle();
        EXPECT_FALSE(PumpIsCommandEnabled(window, 2004));
    });
}

TEST_F(Clipboard, ARemovedSectionsTablesLeaveTheFile) {
    Run([this](HWND window) {
        Prepare(window);
        PSECTIONINST work = AddWork(window);
        ASSERT_TRUE(work && work->mainTable);
        Store(window, work, "Hopper", "Grace");
        char name[65] = "";
        ASSERT_GT(RsGetTableName(work->mainTable, name, sizeof name), 0);
        MEMFILE *file = BookGetInstance(window)->hFile;
        PSECTIONINST divider = BookGetDividerFromSection(window, work);
        ASSERT_TRUE(divider);
        ASSERT_TRUE(Book_DeleteSection(window, divider, FALSE));
        EXPECT_EQ(RsOpenTable(file, name), nullptr);
        // The other section keeps its entries.
        EXPECT_EQ(RsCountRecords(AddressSection(window)->mainTable), 3);
    });
}

TEST_F(Clipboard, CopySpecialCopiesTheSelectionInTheChosenStyle) {
    Run([this](HWND window) {
        Prepare(window);
        Click(window, Entry(window, 0)); // Babbage, focused
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        CloseClipboard();
        ASSERT_TRUE(PumpIsCommandEnabled(window, 2006));
        std::string name;
        LRESULT styles = -1;
        testkit::Respond("the style", [&] {
            name = testkit::ControlText(102);
            styles = SendDlgItemMessageA(testkit::ActiveDialog(), 103, CB_GETCOUNT, 0, 0);
            testkit::PressButton(IDOK);
        });
        Command(window, 2006);
        testkit::ClearResponses();
        PSECTIONINST divider = BookGetDividerFromSection(window, section);
        ASSERT_TRUE(divider);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name, Text(divider->record, 2));
        EXPECT_EQ(styles, 1);
        EXPECT_NE(ClipboardText(window, CF_TEXT).find("Babbage, Charles"), std::string::npos);
        EXPECT_TRUE(IsClipboardFormatAvailable(g.clipboardFormats[BOOK_CF_PRIVATE]));
        // Cancel copies nothing.
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        CloseClipboard();
        testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
        Command(window, 2006);
        testkit::ClearResponses();
        EXPECT_EQ(CountClipboardFormats(), 0);
    });
}

// The clipboard tool painted over white: its pixels, and the help text it
// names afterwards (module and string).
struct ToolFace {
    std::vector<COLORREF> pixels;
    HMODULE module;
    uint32_t text;
};
ToolFace PaintTool(HWND window, PUMPFASTPAINTPROC paint = Clipboard_PaintHandler) {
    POBJECTTREE tool = PumpGetObjectFromID(window, BOOK_OBJ_CLIPBOARDTOOL);
    EXPECT_TRUE(tool);
    if (!tool)
        return {};
    POBJECTDATA d = PumpObjectAttributes(tool);
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, d->rect.right, d->rect.bottom);
    ReleaseDC(window, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, d->rect.right, d->rect.bottom};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_NE(paint(window, dc, tool, d, 0), 0u);
    ToolFace face{{}, BookClipboardHelpModule(d), BookClipboardHelp(d)};
    for (int y = d->rect.top; y < d->rect.bottom; ++y)
        for (int x = d->rect.left; x < d->rect.right; ++x)
            face.pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return face;
}

TEST_F(Clipboard, TheToolShowsWhatTheClipboardHolds) {
    Run([this](HWND window) {
        Prepare(window);
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        CloseClipboard();
        ToolFace bare = PaintTool(window);
        EXPECT_EQ(bare.text, 20u);
        EXPECT_EQ(bare.pixels, PaintTool(window, PumpFMButtonFastPaint).pixels); // the face alone
        EXPECT_EQ(bare.module, g.hResources);
        // Text: the book's picture of text over the face.
        ASSERT_TRUE(OpenClipboard(window));
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(GlobalLock(memory), "hello", 6);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, HANDLE(memory.Value()));
        CloseClipboard();
        ToolFace text = PaintTool(window);
        EXPECT_EQ(text.text, 192u);
        EXPECT_NE(text.pixels, bare.pixels);
        // Entries of the address type: its pictures of one and of several.
        HINSTANCE typeModule = section->type->hResources;
        Click(window, Entry(window, 0));
        Command(window, 2003);
        ToolFace one = PaintTool(window);
        EXPECT_EQ(one.module, typeModule);
        EXPECT_EQ(one.text, section->type->clipboardHelp[0]);
        EXPECT_NE(one.pixels, bare.pixels);
        EXPECT_NE(one.pixels, text.pixels);
        SelectAll(window, 2);
        Command(window, 2003);
        ToolFace several = PaintTool(window);
        EXPECT_EQ(several.text, section->type->clipboardHelp[1]);
        EXPECT_NE(several.pixels, one.pixels);
        EXPECT_NE(section->type->clipboardHelp[0], 0u);
    });
}

// Event 5464: while the private format is rendered, a handler adds a
// stored entry (the context's word 5) after each record, joining its group.
int32_t CALLBACK AddCompanion(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *told = reinterpret_cast<RECORDRENDERED *>(block->lParam);
    auto *companion = reinterpret_cast<MEMREC *>(data->word5);
    if (!told || told->request->format != g.clipboardFormats[BOOK_CF_PRIVATE] || told->record == companion)
        return PUMP_CONTINUE;
    int32_t n = RsSerializeRecord(companion, nullptr, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(n > 0 ? n : 0));
    if (n <= 0 || RsSerializeRecord(companion, bytes.data(), static_cast<uint32_t>(n)) != n)
        return PUMP_FAILED;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return Clip_AppendRendered(told->request, memory, static_cast<uint32_t>(n), 0) ? PUMP_CONTINUE : PUMP_FAILED;
}

TEST_F(Clipboard, RecordsOthersAddWhileRenderingJoinTheGroupOfTheRecordBefore) {
    Run([this](HWND window) {
        Prepare(window);
        MEMREC *curie = RsFindRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, "Curie", 6);
        ASSERT_TRUE(curie && curie != RS_FAILED_RECORD);
        STATICEVENTDATA context{};
        context.word5 = reinterpret_cast<uintptr_t>(curie);
        PPUMPHANDLER added =
            PumpAddEventEvent(window, BE_RECORDRENDERED, PUMP_POS_END, &context, AddCompanion, nullptr);
        ASSERT_TRUE(added);
        Click(window, Entry(window, 0)); // Babbage
        Command(window, 2003);
        PumpRemoveEventEvent(window, BE_RECORDRENDERED, added);
        std::vector<uint8_t> block = ClipboardBytes(window, g.clipboardFormats[BOOK_CF_PRIVATE]);
        clipblock::Parsed parsed;
        ASSERT_TRUE(clipblock::Parse(block.data(), block.size(), &parsed));
        ASSERT_EQ(parsed.count, 2u);
        EXPECT_TRUE(parsed.items[0].startsGroup);
        EXPECT_FALSE(parsed.items[1].startsGroup);
        MEMREC *second =
            RsDeserializeRecord(section->mainTable, block.data() + parsed.items[1].offset, parsed.items[1].size);
        ASSERT_TRUE(second);
        EXPECT_EQ(Text(second, ALS_ADDRESS_FIELD_SURNAME), "Curie");
        RsReleaseRecord(second, 0);
        // The text formats are the selection's alone.
        EXPECT_EQ(ClipboardText(window, CF_TEXT).find("Curie"), std::string::npos);
        RsReleaseRecord(curie, 0);
    });
}

TEST_F(Clipboard, EditControlsClearTheNextCharacterAndTheToolEmptiesTheClipboard) {
    Run([this](HWND window) {
        Prepare(window);
        HWND edit = CreateWindowExA(0, "EDIT", "abc", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, window, HMENU(),
                                    HINSTANCE(), nullptr);
        ASSERT_TRUE(edit);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 1, 1);
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
        ASSERT_TRUE(PumpIsCommandEnabled(window, 2005));
        Command(window, 2005);
        char text[16] = "";
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "ac");
        DestroyWindow(edit);
        // Text on the clipboard: the tool is enabled; dropped on the bin, the
        // clipboard empties and the tool shows that.
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(GlobalLock(memory), "hello", 6);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, HANDLE(memory.Value()));
        CloseClipboard();
        testkit::PumpUntilIdle();
        POBJECTTREE tool = PumpGetObjectFromID(window, BOOK_OBJ_CLIPBOARDTOOL);
        ASSERT_TRUE(tool);
        EXPECT_FALSE(PumpObjectAttributes(tool)->flags & 0x400u);
        EXPECT_EQ(Clipboard_OnDelete(&block(window), tool, PumpObjectAttributes(tool)), PUMP_CONTINUE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(CountClipboardFormats(), 0);
        EXPECT_TRUE(PumpObjectAttributes(tool)->flags & 0x400u);
    });
}

// The book window remembers the edit control inside it that gave it the
// focus, and hands the focus back to that control when the focus comes from
// outside the book; a control that is gone is not remembered.
TEST_F(Clipboard, FocusFromOutsideGoesBackToTheEditControlThatHadIt) {
    Run([this](HWND window) {
        Prepare(window);
        HWND edit = CreateWindowExA(0, "EDIT", "abc", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, window, HMENU(),
                                    HINSTANCE(), nullptr);
        HWND outside = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 300, 300, 100, 20, HWND(), HMENU(),
                                       HINSTANCE(), nullptr);
        ASSERT_TRUE(edit && outside);
        SetFocus(edit);
        // From the control to the book window itself: the focus stays there.
        SetFocus(window);
        EXPECT_EQ(GetFocus(), window);
        // The book window activated again from outside.
        SetFocus(outside);
        SetActiveWindow(window);
        EXPECT_EQ(GetFocus(), edit);
        // The control gone: the book window keeps the focus.
        SetFocus(window);
        DestroyWindow(edit);
        SetFocus(outside);
        SetActiveWindow(window);
        EXPECT_EQ(GetFocus(), window);
        DestroyWindow(outside);
    });
}

TEST(ClipBlock, CountsAndSizesAreCheckedAgainstTheBytes) {
    std::vector<clipblock::Record> records(2);
    records[0].bytes = {1, 2, 3};
    records[1].bytes = {4, 5};
    std::vector<uint8_t> block = clipblock::Build(7, 1, records);
    ASSERT_EQ(block.size(), 12u + 40 + 5);
    clipblock::Parsed parsed;
    ASSERT_TRUE(clipblock::Parse(block.data(), block.size(), &parsed));
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"count too large", 0, 3},
        {"count huge", 0, 0xffffffff},
        {"no records", 0, 0},
        {"first size past the end", 12 + 12, 1000},
        {"first size zero", 12 + 12, 0},
        {"second size short", 12 + 20 + 3 + 12, 1},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = block;
        kst::StoreLE32(bad.data() + c.at, c.value);
        EXPECT_FALSE(clipblock::Parse(bad.data(), bad.size(), &parsed)) << c.what;
        EXPECT_TRUE(parsed.items.empty()) << c.what;
    }
    for (size_t cut = 0; cut < block.size(); ++cut)
        EXPECT_FALSE(clipblock::Parse(block.data(), cut, &parsed)) << cut;
}

} // namespace
