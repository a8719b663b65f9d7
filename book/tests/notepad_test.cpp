// Notepad pages and their formatted text on the running book: a new book's
// Notes section opens on its first note; a click in the note's text edits
// it in place on its own rich-edit control, the Text menu's commands (and
// their keys) format the selection, and leaving stores RTF that shows again
// as it was; stored objects of a field survive an edit; without the
// rich-edit library the notes show their plain text. The Text menu's
// lengths and tab lists are checked on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/richtext.h"
#include "alm32b/turn.h"
#include "book/pageview/rtfedit.h"
#include "book/pageview/rtfobjlist.h"
#include "book/tests/address_util.h"
#include "pgriched/richedit.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/ole/storage.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/accel.h"
#include "platform/user/clipboard.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace {

constexpr uint32_t kTextObject = 2; // the note's text among its container's children
constexpr uint32_t kFieldText = 7;
constexpr uint32_t kTitleObject = 1, kTitleField = 6;
constexpr UINT kCmdBold = 8008, kCmdItalic = 8009;
constexpr UINT kCmdConvert = 2019, kCmdFirstVerb = 2020;

// A copy of a storage in a compound file of its own, as another reader of
// compound files lists it ("gsf list": sizes and names); the file stays
// for "gsf cat".
std::string GsfListing(IStorage *storage, const std::string &path) {
    std::u16string name(path.begin(), path.end());
    IStorage *file = nullptr;
    if (StgCreateDocfile(reinterpret_cast<const OLECHAR *>(name.c_str()),
                         STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file) != S_OK)
        return "no file";
    const HRESULT copied = storage->CopyTo(0, nullptr, nullptr, file);
    file->Commit(0);
    file->Release();
    if (copied != S_OK)
        return "not copied";
    int status = 0;
    std::istringstream lines(testkit::RunCommand("gsf list '" + path + "' 2>&1", &status));
    // Each member's size and name; the file's name and the times differ.
    std::string line, listed;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() >= 2)
            listed += w[w.size() - 2] + " " + w.back() + "\n";
    }
    return listed;
}

std::string GsfCat(const std::string &path, const std::string &member) {
    int status = 0;
    return testkit::RunCommand("gsf cat '" + path + "' '" + member + "' 2>&1", &status);
}

PSECTIONINST NotesSection(HWND window) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->dwSectionType == DBID_LINKEDTEXT)
            return s;
    return nullptr;
}

// The first note (a reference the caller releases), or null.
MEMREC *FirstNote(HWND window) {
    PSECTIONINST notes = NotesSection(window);
    MEMREC *r = notes ? RsFetchRecord(notes->mainTable, 8, RS_FETCH_FIRST) : nullptr;
    return r == RS_FAILED_RECORD ? nullptr : r;
}

// A field's bytes stored in the record.
bool Store(MEMREC *record, uint32_t field, const void *bytes, size_t size) {
    return RsLockRecord(record) && RsSetField(record, field, bytes, static_cast<int32_t>(size)) &&
           RsWriteRecord(record);
}

class Notepad : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("pgriched.so"));
    }
    testkit::VirtualClock clock;

    // The Notes section's first page open on the right; its text object.
    POBJECTTREE OpenNotes(HWND window) {
        section = NotesSection(window);
        if (!section || !Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, section, 0, 1))
            return nullptr;
        testkit::PumpUntilIdle();
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        return shown.size() == 1 ? PumpGetChildObjectFromID(window, shown[0], kTextObject) : nullptr;
    }
    void Click(HWND window, POBJECTTREE object) {
        RECT r = PumpObjectAttributes(object)->rect;
        clock.Advance(2000);
        testkit::Click(window, (r.left + r.right) / 2, r.top + 4);
        testkit::PumpUntilIdle();
    }
    // Dispatches what is queued as the book's loop does: its accelerators
    // first (the edit table while an edit runs).
    static void PumpKeys(HWND window) {
        MSG m;
        while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
            PBOOKINST inst = BookGetInstance(window);
            HACCEL table = inst && inst->hEditAccel ? inst->hEditAccel : ::g.hMainAccel;
            if (!TranslateAcceleratorA(window, table, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
    static void Chord(HWND window, UINT modifier, UINT key) {
        testkit::KeyDown(modifier);
        testkit::KeyPress(key);
        testkit::KeyUp(modifier);
        PumpKeys(window);
    }
    static CHARFORMATA Format(HWND control, LONG from, LONG to) {
        CHARRANGE r{from, to};
        SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
        CHARFORMATA f{};
        f.cbSize = sizeof f;
        SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
        return f;
    }
    static std::string Value(MEMREC *record) {
        const char *v = static_cast<const char *>(RsGetField(record, kFieldText));
        const int32_t n = v ? RsGetFieldSize(record, kFieldText) : 0;
        return n > 0 ? std::string(v, strnlen(v, static_cast<size_t>(n))) : std::string();
    }
    // The Notes page open and its note's text being edited with typed in
    // it: the note's control, or null when the edit did not start.
    HWND EditNote(HWND window, const char *typed) {
        POBJECTTREE text = OpenNotes(window);
        if (!text)
            return HWND();
        HWND control = RTF_ControlWindow(RTF_ControlOfObject(text));
        Click(window, text);
        Click(window, text);
        if (GetFocus() != control)
            return HWND();
        testkit::TypeText(typed);
        PumpKeys(window);
        return control;
    }
    // The wrapper of the note's text on the open page.
    static CTsyRichEdit *ShownNote(HWND window) {
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        return shown.size() == 1 ? RTF_ControlOfObject(PumpGetChildObjectFromID(window, shown[0], kTextObject))
                                 : nullptr;
    }
    static void Leave(HWND window) {
        PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
        testkit::PumpUntilIdle();
    }
    PSECTIONINST section = nullptr;
};

TEST_F(Notepad, ANoteIsEditedInPlaceAndKeepsItsFormatsAsRtf) {
    Run([this](HWND window) {
        POBJECTTREE text = OpenNotes(window);
        ASSERT_TRUE(text);
        EXPECT_EQ(PumpObjectAttributes(text)->dwClass, BOOK_CLASS_RICHTEXT);
        CTsyRichEdit *own = RTF_ControlOfObject(text);
        ASSERT_TRUE(own);
        HWND control = RTF_ControlWindow(own);
        EXPECT_FALSE(IsWindowVisible(control)); // the page draws the note
        auto *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(text)->record);

        Click(window, text); // focuses the note
        Click(window, text); // edits its text
        ASSERT_EQ(GetFocus(), control);
        EXPECT_TRUE(IsWindowVisible(control));
        testkit::TypeText("Hello");
        PumpKeys(window);
        testkit::KeyPress(VK_TAB); // typed, not a move to another field
        PumpKeys(window);
        testkit::KeyPress(VK_ESCAPE); // nothing in a note's text
        PumpKeys(window);
        ASSERT_EQ(GetFocus(), control);
        EXPECT_EQ(GetWindowTextLengthA(control), 6);

        // Shift+Home selects the line; Ctrl+B and Ctrl+I make it bold and
        // italic through the Text menu's commands.
        Chord(window, VK_SHIFT, VK_HOME);
        Chord(window, VK_CONTROL, 'B');
        Chord(window, VK_CONTROL, 'I');
        CHARFORMATA f = Format(control, 0, 5);
        EXPECT_TRUE(f.dwEffects & CFE_BOLD);
        EXPECT_TRUE(f.dwEffects & CFE_ITALIC);
        // A selection that mixes bold and plain leaves Bold unchecked.
        CHARRANGE plain{6, 6};
        SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&plain));
        SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
        Format(control, 6, 7);
        CHARFORMATA plainX{};
        plainX.cbSize = sizeof plainX;
        plainX.dwMask = CFM_BOLD;
        SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&plainX));
        Format(control, 4, 7);
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
        EXPECT_FALSE(GetMenuState(GetMenu(window), kCmdBold, MF_BYCOMMAND) & MF_CHECKED);
        Format(control, 0, 5);
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
        EXPECT_TRUE(GetMenuState(GetMenu(window), kCmdBold, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(GetMenuState(GetMenu(window), kCmdItalic, MF_BYCOMMAND) & MF_CHECKED);

        Leave(window);
        EXPECT_FALSE(IsWindowVisible(control));
        const std::string stored = Value(record);
        ASSERT_EQ(stored.rfind("{\\rtf", 0), 0u) << stored;
        EXPECT_NE(stored.find("\\b"), std::string::npos);
        EXPECT_NE(stored.find("\\i"), std::string::npos);
        EXPECT_EQ(RTF_PlainText(stored.c_str(), stored.size()), "Hello\tx");
        // The field's objects (none): their count and the running number.
        IStorage *root = RsGetRecordStorage(record, FALSE);
        ASSERT_TRUE(root);
        IStream *list = nullptr;
        ASSERT_EQ(root->OpenStream(OLESTR("OBJECT_LIST_300"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &list),
                  S_OK);
        uint8_t bytes[16] = {};
        ULONG got = 0;
        list->Read(bytes, sizeof bytes, &got);
        list->Release();
        EXPECT_EQ(got, 8u);
        EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);

        // The page shown again reads the same text and runs back.
        text = OpenNotes(window);
        ASSERT_TRUE(text);
        control = RTF_ControlWindow(RTF_ControlOfObject(text));
        record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(text)->record);
        EXPECT_EQ(GetWindowTextLengthA(control), 7);
        f = Format(control, 0, 5);
        EXPECT_EQ(f.dwEffects & (CFE_BOLD | CFE_ITALIC), static_cast<DWORD>(CFE_BOLD | CFE_ITALIC));
        EXPECT_NE(Format(control, 5, 6).dwEffects & CFE_BOLD, 0u); // the tab took the format it followed
        EXPECT_EQ(Format(control, 6, 7).dwEffects & CFE_BOLD, 0u);
        // An edit that changes nothing writes nothing.
        const std::string before = Value(record);
        Click(window, text);
        Click(window, text);
        ASSERT_EQ(GetFocus(), control);
        Leave(window);
        EXPECT_EQ(Value(record), before);
        EXPECT_FALSE(RsIsRecordChanged(record));
    });
}

TEST_F(Notepad, TheTabsAndParagraphDialogsSetTheParagraphsOfTheSelection) {
    Run([this](HWND window) {
        HWND control = EditNote(window, "a");
        ASSERT_TRUE(control);
        const RtfUnits units = RTF_UserUnits();
        auto length = [&units](int32_t twips) { return RTF_LengthToText(twips, false, units); };
        auto shown = [&units](int32_t twips) { return RTF_LengthToText(twips, true, units); };
        auto refusal = [&](std::string *message) {
            return [message] {
                *message = testkit::ControlText(0xFFFF);
                testkit::PressButton(IDOK);
            };
        };
        auto command = [window](UINT id) {
            SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
            SendMessageA(window, WM_COMMAND, id, 0);
            testkit::PumpUntilIdle();
        };

        // Tabs: the bounds are refused with their message, positions typed
        // out of order list ascending, Clear takes one away, OK stores them.
        std::string low, high;
        std::vector<std::string> listed;
        testkit::Respond("tabs: 0", [&] {
            testkit::TypeInto(100, length(0));
            testkit::PressButton(101);
        });
        testkit::Respond("tabs: the range", refusal(&low));
        testkit::Respond("tabs: 31680 twips", [&] {
            testkit::TypeInto(100, length(31680));
            testkit::PressButton(101);
        });
        testkit::Respond("tabs: the range again", refusal(&high));
        testkit::Respond("tabs: four positions, one cleared", [&] {
            for (int32_t t : {2880, 720, 4320, 1440}) {
                testkit::TypeInto(100, length(t));
                testkit::PressButton(101);
            }
            testkit::ChooseItem(100, shown(4320));
            testkit::PressButton(102);
            testkit::TypeInto(100, "");
        });
        BookHelpRequest helpFile{};
        LRESULT topic = 0;
        PLHELPREQUEST helped{};
        testkit::Respond("tabs: the list", [&] {
            HWND d = testkit::ActiveDialog();
            topic = SendMessageA(d, g.helpMessage, 0, reinterpret_cast<LPARAM>(&helpFile));
            testkit::PressButton(99);
            const LRESULT n = SendDlgItemMessageA(d, 100, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; i++) {
                char item[64] = "";
                SendDlgItemMessageA(d, 100, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                listed.push_back(item);
            }
            testkit::PressButton(IDOK);
        });
        command(8012);
        testkit::ClearResponses();
        char expected[256];
        std::snprintf(expected, sizeof expected, "A tab position lies between %s and %s.", shown(0).c_str(),
                      shown(31680).c_str());
        EXPECT_EQ(low, expected);
        EXPECT_EQ(high, expected);
        EXPECT_EQ(listed, (std::vector<std::string>{shown(720), shown(1440), shown(2880)}));
        PlGetLastHelpRequest(&helped);
        EXPECT_EQ(topic, 1330); // the dialog's help, recorded by the portability layer
        EXPECT_EQ(helpFile.number, 21u);
        EXPECT_EQ(helped.context, 1330u);
        PARAFORMAT p{};
        p.cbSize = sizeof p;
        SendMessageA(control, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
        ASSERT_EQ(p.cTabCount, 3);
        EXPECT_EQ(std::vector<LONG>(p.rgxTabs, p.rgxTabs + 3), (std::vector<LONG>{720, 1440, 2880}));

        // Paragraph: the left indent and the first line make the start and
        // the hanging offset; Cancel changes nothing.
        testkit::Respond("paragraph", [&] {
            testkit::TypeInto(200, length(1440));
            testkit::TypeInto(202, length(720));
            testkit::ChooseItem(203, "Centre");
            testkit::PressButton(IDOK);
        });
        command(8004);
        std::string left, first, align;
        testkit::Respond("paragraph: as set, then cancel", [&] {
            left = testkit::ControlText(200);
            first = testkit::ControlText(202);
            align = testkit::ControlText(203);
            testkit::TypeInto(200, length(2880));
            testkit::PressButton(IDCANCEL);
        });
        command(8004);
        testkit::ClearResponses();
        p = PARAFORMAT{};
        p.cbSize = sizeof p;
        SendMessageA(control, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
        EXPECT_EQ(left, shown(1440)); // the start and offset shown as the indents typed
        EXPECT_EQ(first, shown(720));
        EXPECT_EQ(align, "Centre");
        EXPECT_EQ(p.dxStartIndent, 2160);
        EXPECT_EQ(p.dxOffset, -720);
        EXPECT_EQ(p.wAlignment, PFA_CENTER);
        EXPECT_EQ(p.cTabCount, 3); // the tabs stay
        Leave(window);
    });
}

TEST_F(Notepad, BothDialogsShareTheirFrame) {
    Run([this](HWND window) {
        HWND control = EditNote(window, "a");
        ASSERT_TRUE(control);
        const RtfUnits units = RTF_UserUnits();
        // In each dialog: a control's plain command gives it the focus, a
        // help request is not answered, and the private command message
        // is a command: Cancel, so that what was typed is not applied.
        const struct {
            UINT command;
            int field;
        } dialogs[] = {{8004, 200}, {8012, 100}};
        for (const auto &d : dialogs) {
            bool focused = false;
            LRESULT help = -1;
            testkit::Respond("the frame", [&] {
                HWND dialog = testkit::ActiveDialog();
                testkit::TypeInto(d.field, RTF_LengthToText(1440, false, units));
                HWND other = GetDlgItem(dialog, IDCANCEL);
                SetFocus(GetDlgItem(dialog, d.field));
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0xFFFF), 0); // not a plain command
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(0xFFF0, 0), static_cast<LPARAM>(other.Value()));
                focused = GetFocus() == other;
                help = SendMessageA(dialog, WM_HELP, 0, 0);
                // Were it not taken as Cancel, the dialog would wait on
                // with no answer left.
                SendMessageA(dialog, 1161, IDCANCEL, 0);
            });
            SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
            SendMessageA(window, WM_COMMAND, d.command, 0);
            testkit::PumpUntilIdle();
            testkit::ClearResponses();
            EXPECT_TRUE(focused) << d.command;
            EXPECT_EQ(help, 0) << d.command;
            PARAFORMAT p{};
            p.cbSize = sizeof p;
            SendMessageA(control, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
            EXPECT_EQ(p.dxStartIndent, 0) << d.command;
            EXPECT_EQ(p.cTabCount, 0) << d.command;
        }
        Leave(window);
    });
}

TEST_F(Notepad, TheFontDialogSetsTheSelectionsFormat) {
    Run([this](HWND window) {
        HWND control = EditNote(window, "Hello you");
        ASSERT_TRUE(control);
        auto font = [window] {
            SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0);
            SendMessageA(window, WM_COMMAND, 8000, 0);
            testkit::PumpUntilIdle();
        };
        Format(control, 0, 5);
        std::string size;
        BookHelpRequest helpFile{};
        LRESULT topic = 0;
        testkit::Respond("bold, 14 points, underlined", [&] {
            // The book window answers help queries for the dialog.
            topic = SendMessageA(window, g.helpMessage, 0, reinterpret_cast<LPARAM>(&helpFile));
            size = testkit::ControlText(cmb3);
            testkit::ChooseItem(cmb2, "Bold");
            testkit::TypeInto(cmb3, "14");
            testkit::PressButton(chx2);
            testkit::PressButton(IDOK);
        });
        font();
        testkit::Respond("cancelled", [] {
            testkit::TypeInto(cmb3, "20");
            testkit::PressButton(IDCANCEL);
        });
        font();
        testkit::ClearResponses();
        EXPECT_EQ(size, "10"); // the text's own size to start with
        EXPECT_EQ(topic, -1);
        EXPECT_EQ(helpFile.number, 21u);
        EXPECT_EQ(helpFile.module, g.hResources);
        EXPECT_EQ(GetFocus(), control);
        const CHARFORMATA chosen = Format(control, 0, 5);
        EXPECT_EQ(chosen.yHeight, 280);
        EXPECT_EQ(chosen.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE),
                  static_cast<DWORD>(CFE_BOLD | CFE_UNDERLINE));
        const CHARFORMATA rest = Format(control, 6, 9);
        EXPECT_EQ(rest.yHeight, 200);
        EXPECT_EQ(rest.dwEffects & CFE_BOLD, 0u);
        Leave(window);
    });
}

TEST_F(Notepad, StoredObjectsOfAFieldSurviveAnEditByteForByte) {
    Run([this](HWND window) {
        // The first note's storage, written before its page is shown.
        MEMREC *first = FirstNote(window);
        ASSERT_TRUE(first);
        // Two objects of a server this system does not have, each with its
        // storage of data, and the list that names them.
        richtext::ObjectList list;
        list.running = 2;
        const std::string blobs[] = {"first object's data", "second"};
        IStorage *root = RsGetRecordStorage(first, TRUE);
        ASSERT_TRUE(root);
        for (uint32_t n = 1; n <= 2; n++) {
            richtext::StoredObject o;
            o.record[0] = richtext::kObjectRecordSize;
            o.record[8] = static_cast<uint8_t>(0x40 + n); // its class id
            o.name = richtext::ObjectStorageName(n);
            IStorage *sub = nullptr;
            IStream *data = nullptr;
            ASSERT_EQ(root->CreateStorage(reinterpret_cast<const OLECHAR *>(o.name.c_str()),
                                          STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub),
                      S_OK);
            ASSERT_EQ(
                sub->CreateStream(OLESTR("CONTENTS"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &data),
                S_OK);
            const std::string &b = blobs[n - 1];
            ULONG wrote = 0;
            data->Write(b.data(), static_cast<ULONG>(b.size()), &wrote);
            data->Release();
            sub->Commit(0);
            sub->Release();
            list.objects.push_back(o);
        }
        const std::vector<uint8_t> bytes = richtext::EncodeObjectList(list);
        IStream *stream = nullptr;
        ASSERT_EQ(root->CreateStream(OLESTR("OBJECT_LIST_300"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     0, &stream),
                  S_OK);
        ULONG wrote = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &wrote);
        stream->Release();
        ASSERT_TRUE(testkit::RequireProgram("gsf", "libgsf-bin"));
        const std::string before = GsfListing(root, testkit::TempDir() + "/before.cfb");
        ASSERT_NE(before.find("6 Obj#2/CONTENTS"), std::string::npos) << before;
        ASSERT_TRUE(RsCloseRecordStorage(first, TRUE));
        RsReleaseRecord(first, 0);

        // The page loads the list; an edit saves the field.
        POBJECTTREE text = OpenNotes(window);
        ASSERT_TRUE(text);
        auto *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(text)->record);
        HWND control = RTF_ControlWindow(RTF_ControlOfObject(text));
        EXPECT_FALSE(RTF_CanUndo(control)); // objects are in the field
        Click(window, text);
        Click(window, text);
        ASSERT_EQ(GetFocus(), control);
        testkit::TypeText("note");
        PumpKeys(window);
        Leave(window);
        ASSERT_EQ(Value(record).rfind("{\\rtf", 0), 0u);

        root = RsGetRecordStorage(record, FALSE);
        ASSERT_TRUE(root);
        stream = nullptr;
        ASSERT_EQ(root->OpenStream(OLESTR("OBJECT_LIST_300"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
                  S_OK);
        std::vector<uint8_t> again(bytes.size() + 16);
        ULONG got = 0;
        stream->Read(again.data(), static_cast<ULONG>(again.size()), &got);
        stream->Release();
        again.resize(got);
        EXPECT_EQ(again, bytes);
        for (uint32_t n = 1; n <= 2; n++) {
            IStorage *sub = nullptr;
            IStream *data = nullptr;
            const std::u16string name = richtext::ObjectStorageName(n);
            ASSERT_EQ(root->OpenStorage(reinterpret_cast<const OLECHAR *>(name.c_str()), nullptr,
                                        STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub),
                      S_OK);
            ASSERT_EQ(sub->OpenStream(OLESTR("CONTENTS"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &data), S_OK);
            char buf[64] = {};
            data->Read(buf, sizeof buf, &got);
            EXPECT_EQ(std::string(buf, got), blobs[n - 1]);
            data->Release();
            sub->Release();
        }
        // Another reader finds the same members of the same sizes, and the
        // objects' data as it was.
        const std::string after = testkit::TempDir() + "/after.cfb";
        EXPECT_EQ(GsfListing(root, after), before);
        EXPECT_EQ(GsfCat(after, "Obj#1/CONTENTS"), blobs[0]);
        EXPECT_EQ(GsfCat(after, "Obj#2/CONTENTS"), blobs[1]);
    });
}

TEST_F(Notepad, ValuesLoadAsRtfOnlyBehindTheMarkerAndOneControlServesARecord) {
    Run([](HWND window) {
        MEMREC *record = FirstNote(window);
        ASSERT_TRUE(record);
        const struct {
            std::string value;
            const char *text;
            bool bold; // the first character
        } cases[] = {
            {"{\\rtf1 {\\b Bold} plain}", "Bold plain", true},
            {" {\\rtf1 {\\b x}}", " {\\rtf1 {\\b x}}", false}, // a space before the marker: text
            {"{\\rt", "{\\rt", false},
            {"plain\r\nlines", "plain\r\nlines", false},
            {std::string("\0{\\rtf1 hidden}", 15), "", false}, // a first byte 0: empty
        };
        const RECT rect{0, 0, 200, 100};
        for (const auto &c : cases) {
            ASSERT_TRUE(Store(record, kFieldText, c.value.data(), c.value.size() + 1));
            CTsyRichEdit *control =
                RTF_ObjectCreate(window, HWND(), 0, &rect, 0x7001, record, kFieldText, 0, nullptr, nullptr);
            ASSERT_TRUE(control) << c.value;
            HWND w = RTF_ControlWindow(control);
            // What the field's control takes from the clipboard, and links.
            const CTsyTargetFormatSet *formats = control->PasteFormats();
            ASSERT_TRUE(formats);
            ASSERT_EQ(formats->Entries().size(), 3u);
            const struct {
                UINT format;
                DWORD medium;
                const char *name;
            } pasted[] = {{CF_TEXT, 1, "Unformatted Text"}, {3, 0x20, "Picture"}, {CF_BITMAP, 0x10, "Bitmap"}};
            for (size_t i = 0; i < 3; i++) {
                EXPECT_EQ(formats->Entries()[i].format, pasted[i].format);
                EXPECT_EQ(formats->Entries()[i].medium, pasted[i].medium);
                EXPECT_EQ(formats->Entries()[i].name, pasted[i].name);
                EXPECT_EQ(formats->Entries()[i].flags, 0x200u);
                EXPECT_FALSE(formats->Entries()[i].result.empty());
            }
            EXPECT_EQ(formats->LinkFormats(), std::vector<UINT>{RegisterClipboardFormatA("Link Source")});
            char text[64] = "";
            GetWindowTextA(w, text, sizeof text);
            EXPECT_STREQ(text, c.text) << c.value;
            EXPECT_EQ((Format(w, 0, 1).dwEffects & CFE_BOLD) != 0, c.bold) << c.value;
            EXPECT_FALSE(SendMessageA(w, EM_GETMODIFY, 0, 0)) << c.value;
            // A second page object of the same record shares the control;
            // the control goes with the last of them.
            EXPECT_EQ(RTF_ObjectCreate(window, HWND(), 0, &rect, 0x7002, record, kFieldText, 0, nullptr, nullptr),
                      control);
            EXPECT_TRUE(RTF_ObjectDestroy(control, record));
            EXPECT_TRUE(IsWindow(w));
            EXPECT_TRUE(RTF_ObjectDestroy(control, record));
            EXPECT_FALSE(IsWindow(w));
        }
        RsReleaseRecord(record, 0);
        // A note not stored yet has no storage: its control keeps its
        // objects in its RTF, and nothing is reported.
        MEMREC *fresh = RsNewRecord(NotesSection(window)->mainTable);
        ASSERT_TRUE(fresh && fresh != RS_FAILED_RECORD);
        ASSERT_TRUE(RsSetField(fresh, kFieldText, "new", 4));
        PlClearError();
        CTsyRichEdit *control =
            RTF_ObjectCreate(window, HWND(), 0, &rect, 0x7003, fresh, kFieldText, 0, nullptr, nullptr);
        ASSERT_TRUE(control);
        EXPECT_FALSE(PlIsErrorPending()) << PlGetPendingError();
        EXPECT_FALSE(control->GetRootStorage());
        // A window's end while another's control lives (here, one made
        // for no page) leaves it its library and paste formats.
        EXPECT_TRUE(RTF_UnInstallHandlers(window));
        EXPECT_TRUE(RTF_IsAvailable());
        ASSERT_TRUE(control->PasteFormats());
        EXPECT_EQ(control->PasteFormats()->Entries().size(), 3u);
        EXPECT_TRUE(RTF_ObjectDestroy(control, fresh));
        RsReleaseRecord(fresh, 0);
    });
}

TEST_F(Notepad, TheControlsTextMarginsShrinkWithItsWindow) {
    Run([this](HWND window) {
        POBJECTTREE text = OpenNotes(window);
        ASSERT_TRUE(text);
        HWND control = RTF_ControlWindow(RTF_ControlOfObject(text));
        // The frame and scroll bar the control keeps around its client area.
        RECT probe{100, 100, 300, 300};
        ASSERT_EQ(PumpChangeObjectSize(window, text, &probe, nullptr), PUMP_HANDLED);
        RECT client{};
        GetClientRect(control, &client);
        const LONG frameX = 200 - client.right, frameY = 200 - client.bottom;
        const struct {
            LONG width, height; // of the client area
            RECT text;          // the formatting rectangle
        } cases[] = {
            {200, 200, {30, 30, 190, 190}}, // the full margin of 40
            {30, 200, {3, 30, 29, 190}},    // 6 across
            {25, 200, {0, 30, 25, 190}},    // 1 across: none that way
            {25, 25, {0, 0, 25, 25}},       // 1 both ways: no margins
        };
        for (const auto &c : cases) {
            RECT r{100, 100, 100 + c.width + frameX, 100 + c.height + frameY};
            PumpChangeObjectSize(window, text, &r, nullptr);
            RECT at{};
            GetWindowRect(control, &at);
            EXPECT_EQ(at.right - at.left, r.right - r.left) << c.width;
            RECT got{};
            SendMessageA(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
            EXPECT_EQ(got.left, c.text.left) << c.width << "x" << c.height;
            EXPECT_EQ(got.top, c.text.top) << c.width << "x" << c.height;
            EXPECT_EQ(got.right, c.text.right) << c.width << "x" << c.height;
            EXPECT_EQ(got.bottom, c.text.bottom) << c.width << "x" << c.height;
        }
    });
}

TEST_F(Notepad, TheTitleIsEditedOnTheSharedRichEditorAsPlainText) {
    Run([this](HWND window) {
        MEMREC *first = FirstNote(window);
        ASSERT_TRUE(first);
        ASSERT_TRUE(Store(first, kTitleField, "Diary", 6));
        RsReleaseRecord(first, 0);
        POBJECTTREE text = OpenNotes(window);
        ASSERT_TRUE(text);
        POBJECTTREE title = PumpGetChildObjectFromID(window, PumpGetObjectParent(window, text), kTitleObject);
        ASSERT_TRUE(title);
        auto *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(title)->record);
        HWND own = RTF_ControlWindow(RTF_ControlOfObject(text));
        auto edit = [&] {
            Click(window, title);
            Click(window, title);
            HWND editor = GetFocus();
            char cls[16] = "";
            GetClassNameA(editor, cls, sizeof cls);
            EXPECT_STREQ(cls, "RICHEDIT");
            EXPECT_NE(editor, own); // the shared editor, not the note's own control
            return editor;
        };
        // Escape leaves a plain field without saving.
        HWND editor = edit();
        testkit::KeyPress(VK_END);
        testkit::TypeText(" lost");
        PumpKeys(window);
        testkit::KeyPress(VK_ESCAPE);
        PumpKeys(window);
        EXPECT_NE(GetFocus(), editor);
        EXPECT_EQ(booktest::Text(record, kTitleField), "Diary");
        // Leaving stores the text as it stands, not as RTF.
        editor = edit();
        char shown[32] = "";
        GetWindowTextA(editor, shown, sizeof shown);
        EXPECT_STREQ(shown, "Diary");
        testkit::KeyPress(VK_END);
        testkit::TypeText(" two");
        PumpKeys(window);
        Leave(window);
        EXPECT_EQ(booktest::Text(record, kTitleField), "Diary two");
        EXPECT_EQ(GetWindowTextLengthA(editor), 0); // the shared editor is emptied after each edit
    });
}

TEST_F(Notepad, ANoteLookedAtLeavesTheBookUnchanged) {
    Run([this](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_FALSE(RsIsFileChanged(inst->hFile));
        POBJECTTREE text = OpenNotes(window);
        ASSERT_TRUE(text);
        HWND control = RTF_ControlWindow(RTF_ControlOfObject(text));
        ASSERT_TRUE(control);
        PSECTIONINST address = AddressSection(window);
        ASSERT_TRUE(address);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, address, 0, 1));
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(control)); // the note's control went with its page
        EXPECT_FALSE(RsIsFileChanged(inst->hFile));
    });
}

TEST_F(Notepad, CopySpecialOfANoteGivesItsPlainText) {
    Run([](HWND window) {
        MEMREC *record = FirstNote(window);
        ASSERT_TRUE(record);
        const char rtf[] = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard Dear {\\b diary}\\par more}";
        ASSERT_TRUE(Store(record, kFieldText, rtf, sizeof rtf));
        COPYSPECIALFIELD field{};
        field.field = kFieldText;
        uint32_t size = 0;
        HGLOBAL block = Book_CopySpecial(window, 0, record, &size, &field, 1);
        ASSERT_TRUE(block);
        const char *at = static_cast<const char *>(GlobalLock(block));
        EXPECT_EQ(std::string(at), "Dear diary\r\nmore");
        GlobalUnlock(block);
        GlobalFree(block);
        RsReleaseRecord(record, 0);
    });
}

// The OLE object a selected object stands for: only counted.
struct CountedObject final : IUnknown {
    HRESULT QueryInterface(REFIID, void **out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override {
        ++taken;
        return static_cast<ULONG>(++references);
    }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    int references = 0, taken = 0;
};
CountedObject selectedObject;

// An OLE interface of a control holding one object at the selection,
// linked or not: what a field with an object would answer.
// Its count is the control's own interface's.
class OneObject final : public IRichEditOle {
  public:
    OneObject(DWORD flags, IRichEditOle *real) : flags_(flags), real_(real) {}
    HRESULT QueryInterface(REFIID, void **out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return real_->AddRef(); }
    ULONG Release() override { return real_->Release(); }
    HRESULT GetClientSite(IOleClientSite **) override { return E_NOTIMPL; }
    LONG GetObjectCount() override { return 1; }
    LONG GetLinkCount() override { return (flags_ & REO_LINK) ? 1 : 0; }
    HRESULT GetObject(LONG, REOBJECT *o, DWORD wanted) override {
        o->dwFlags = flags_;
        if (wanted & REO_GETOBJ_POLEOBJ) {
            selectedObject.AddRef();
            o->poleobj = &selectedObject;
        }
        return S_OK;
    }
    HRESULT InsertObject(REOBJECT *) override { return E_NOTIMPL; }
    HRESULT ConvertObject(LONG, REFCLSID, const char *) override { return E_NOTIMPL; }
    HRESULT SetHostNames(const char *, const char *) override { return S_OK; }
    HRESULT SetLinkAvailable(LONG, BOOL) override { return E_NOTIMPL; }
    HRESULT HandsOffStorage(LONG) override { return S_OK; }
    HRESULT InPlaceDeactivate() override { return S_OK; }

  private:
    DWORD flags_;
    IRichEditOle *real_;
};

bool PutOnClipboard(HWND window, UINT format, const std::string &bytes) {
    if (!OpenClipboard(window))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
    if (char *at = block ? static_cast<char *>(GlobalLock(block)) : nullptr) {
        std::memcpy(at, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    const bool put = bytes.empty() || SetClipboardData(format, HANDLE::FromValue(block.Value()));
    CloseClipboard();
    return put;
}

std::string ContainerName(CTsyRichEdit *control) {
    CTsyDocumentSite *site = control ? control->DocumentSite() : nullptr;
    return site ? site->ContainerName() : "no site";
}

int32_t CALLBACK RefuseTheName(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_FAILED; }

TEST_F(Notepad, TheMenuOffersPasteAsTheClipboardAllowsAndObjectsAreRefusedCleanly) {
    Run([this](HWND window) {
        HWND control = EditNote(window, "Hi ");
        CTsyRichEdit *own = ShownNote(window);
        ASSERT_TRUE(own);
        ASSERT_EQ(control, RTF_ControlWindow(own));
        auto menu = [window] { SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(GetMenu(window).Value()), 0); };
        auto text_of = [control] {
            char buf[64] = "";
            GetWindowTextA(control, buf, sizeof buf);
            return std::string(buf);
        };
        const UINT foreign = RegisterClipboardFormatA("Foreign Object");
        const struct {
            UINT format;
            const char *bytes;
            bool special;
        } cases[] = {{CF_TEXT, "", false}, {CF_TEXT, "pasted", true}, {foreign, "object", false}};
        for (const auto &c : cases) {
            ASSERT_TRUE(PutOnClipboard(window, c.format, c.bytes));
            menu();
            EXPECT_EQ(PumpIsCommandEnabled(window, 2007) != 0, c.special) << c.bytes;
            EXPECT_EQ((GetMenuState(GetMenu(window), 2007, MF_BYCOMMAND) & MF_GRAYED) == 0, c.special) << c.bytes;
            EXPECT_TRUE(PumpIsCommandEnabled(window, 4003));
            EXPECT_FALSE(PumpIsCommandEnabled(window, 2017)); // no link in the field
        }
        // Paste Special takes text the control inserts.
        ASSERT_TRUE(PutOnClipboard(window, CF_TEXT, "pasted"));
        menu();
        SendMessageA(window, WM_COMMAND, 2007, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(text_of(), "Hi pasted");
        // Data of another kind would be an object: nothing is made of it
        // and the text stays.
        TsyFormat other;
        other.format = foreign;
        EXPECT_EQ(own->PasteTarget().ObjectPasted(other, 0, 0), 0);
        EXPECT_EQ(own->PasteTarget().ObjectPasted(other, 1, 1), 0);
        EXPECT_FALSE(own->ContainedObject());
        EXPECT_EQ(text_of(), "Hi pasted");
        EXPECT_LT(own->PasteTarget().PasteLink(window), 0);
        // Insert Object has no class to offer: its failure is told.
        std::string told;
        testkit::Respond("the insert failure", [&told] {
            told = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        menu();
        SendMessageA(window, WM_COMMAND, 4003, 0);
        testkit::PumpUntilIdle();
        if (PlIsErrorPending()) {
            EXPECT_EQ(PlGetPendingError(), 105u);
            PlClearError();
            testkit::ClearResponses();
        } else {
            EXPECT_NE(told.find("no object server"), std::string::npos) << told;
        }
        EXPECT_FALSE(own->ContainedObject());
        EXPECT_EQ(text_of(), "Hi pasted");
        Leave(window);
        // The clipboard is the process's: the next test finds it empty.
        ASSERT_TRUE(PutOnClipboard(window, CF_TEXT, ""));
    });
}

TEST_F(Notepad, ObjectsOfAFieldAreToldTheEntryAndTheBookTheyAreIn) {
    Run([this](HWND window) {
        POBJECTTREE text = OpenNotes(window);
        ASSERT_TRUE(text);
        CTsyRichEdit *own = RTF_ControlOfObject(text);
        ASSERT_TRUE(own);
        // A new note has no title: its objects are told the book alone.
        const std::string book = ContainerName(own);
        ASSERT_FALSE(book.empty());
        EXPECT_EQ(book.find(" in "), std::string::npos) << book;
        auto *note = reinterpret_cast<MEMREC *>(PumpObjectAttributes(text)->record);
        ASSERT_TRUE(note);
        auto title = [note](const char *name) { return Store(note, kTitleField, name, std::strlen(name) + 1); };

        ASSERT_TRUE(title("Shopping"));
        EXPECT_TRUE(RTF_SetHostNames(window, text, own));
        EXPECT_EQ(ContainerName(own), "Shopping in " + book);
        // The note's control made again (its page turned to anew) is named
        // while it is made.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, AddressSection(window), 0, 1));
        testkit::PumpUntilIdle();
        text = OpenNotes(window);
        ASSERT_TRUE(text);
        own = RTF_ControlOfObject(text);
        ASSERT_TRUE(own);
        EXPECT_EQ(ContainerName(own), "Shopping in " + book);
        ASSERT_TRUE(title(""));
        EXPECT_TRUE(RTF_SetHostNames(window, text, own));
        EXPECT_EQ(ContainerName(own), book);

        // A refused question leaves the names as they were.
        ASSERT_TRUE(title("Refused"));
        PPUMPOBJHANDLER refusal =
            PumpAddObjectEvent(window, text, PUMP_LIST_A, PUMP_POS_FRONT, BE_RTFHOSTNAMES, RefuseTheName);
        ASSERT_TRUE(refusal);
        EXPECT_FALSE(RTF_SetHostNames(window, text, own));
        PlClearError();
        EXPECT_EQ(ContainerName(own), book);
        ASSERT_TRUE(PumpRemoveObjectEvent(window, text, PUMP_LIST_A, refusal));

        // A change of the book's file names them again; with no book open
        // the names stay as they are.
        ASSERT_TRUE(title("Errands"));
        PumpRaiseObjectEvent(window, BE_FILECHANGE, 0, 0, nullptr, nullptr);
        EXPECT_EQ(ContainerName(own), "Errands in " + book);
        PBOOKINST inst = BookGetInstance(window);
        MEMFILE *file = inst->hFile;
        ASSERT_TRUE(title("Other"));
        inst->hFile = nullptr;
        EXPECT_TRUE(RTF_SetHostNames(window, text, own));
        inst->hFile = file;
        EXPECT_EQ(ContainerName(own), "Errands in " + book);
    });
}

TEST_F(Notepad, ASelectedObjectHoldsAMenuPlaceAndLinksAreGathered) {
    // The stand-ins of a control's interface outlive the book's controls.
    std::vector<std::unique_ptr<OneObject>> held;
    Run([this, &held](HWND window) {
        HWND control = EditNote(window, "x");
        ASSERT_TRUE(control);
        HMENU bar = GetMenu(window);
        const int items = GetMenuItemCount(bar);
        // The note's control (made again when the menu bar changes the
        // window's frame) reports an object of flags when given, and has a
        // selection change of type told.
        auto note = [&](DWORD flags, bool asObject) {
            CTsyRichEdit *own = ShownNote(window);
            if (own && asObject) {
                held.push_back(std::make_unique<OneObject>(flags, own->ole));
                own->ole = held.back().get();
            }
            return own;
        };
        auto select = [&](WORD type, bool asObject) {
            CTsyRichEdit *own = note(0, asObject);
            if (!own)
                return false;
            HWND c = RTF_ControlWindow(own);
            SetFocus(c);
            SELCHANGE change{};
            change.nmhdr.hwndFrom = c;
            change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(c));
            change.nmhdr.code = EN_SELCHANGE;
            change.seltyp = type;
            SendMessageA(window, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
            testkit::PumpUntilIdle();
            return true;
        };
        // The control itself holds no object: selecting "one" changes nothing.
        ASSERT_TRUE(select(SEL_OBJECT, false));
        EXPECT_EQ(GetMenuItemCount(bar), items);
        EXPECT_FALSE(RTF_ObjectMenuShown(window));
        const struct {
            WORD type;
            bool shown;
        } steps[] = {{SEL_OBJECT, true}, {SEL_OBJECT, true}, {SEL_TEXT, false},     {SEL_OBJECT, true},
                     {SEL_EMPTY, false}, {SEL_OBJECT, true}, {SEL_MULTICHAR, false}};
        for (const auto &s : steps) {
            const int taken = selectedObject.taken;
            ASSERT_TRUE(select(s.type, true));
            EXPECT_EQ(RTF_ObjectMenuShown(window) != 0, s.shown) << s.type;
            EXPECT_EQ(GetMenuItemCount(bar), items + (s.shown ? 1 : 0)) << s.type;
            // The selected object's record is held by the menu's
            // registrations while the menu shows, and let go when the menu
            // goes or another selection takes its place.
            EXPECT_EQ(selectedObject.taken > taken, s.shown) << s.type;
            EXPECT_EQ(selectedObject.references, s.shown ? 1 : 0) << s.type;
        }
        // The object menu's commands run on an object record of flags (what
        // the menu's registrations hold); anything shown is told.
        auto command = [&](PUMPEVENTPROC handler, UINT id, DWORD flags) {
            REOBJECT object{};
            object.cbStruct = sizeof object;
            object.dwFlags = flags;
            STATICEVENTDATA context{};
            context.word3 = reinterpret_cast<uintptr_t>(&object);
            context.word4 = id;
            context.word5 = reinterpret_cast<uintptr_t>(ShownNote(window));
            EVENTPARMBLOCK block{};
            block.hwnd = window;
            std::string told;
            testkit::Respond("the command's failure", [&told] {
                told = testkit::ControlText(0xFFFF);
                testkit::PressButton(IDOK);
            });
            EXPECT_EQ(handler(&block, &context), PUMP_CONTINUE) << id << " " << flags;
            testkit::ClearResponses();
            EXPECT_FALSE(PlIsErrorPending()) << id << " " << flags;
            PlClearError();
            return told;
        };
        // Convert has no dialog to run here: the object stays as it is.
        KstDebugOutputClear();
        EXPECT_EQ(command(RTF_OnObjectConvert, kCmdConvert, 0), "");
        EXPECT_NE(KstDebugOutputText().find("no convert dialog"), std::string::npos);
        // A verb: none for a static object; a linked or an embedded one
        // cannot run it without its server, and is told so.
        const struct {
            DWORD flags;
            const char *told; // empty: nothing shown
        } verbs[] = {{REO_STATIC, ""},
                     {REO_STATIC | REO_LINK, ""},
                     {REO_LINK, "The linked object could not carry out the command."},
                     {0, "The object could not carry out the command."}};
        for (const auto &v : verbs) {
            const std::string told = command(RTF_OnObjectVerb, kCmdFirstVerb, v.flags);
            if (*v.told) {
                EXPECT_NE(told.find(v.told), std::string::npos) << told;
            } else {
                EXPECT_EQ(told, "") << v.flags;
            }
        }

        // Links: an embedded object gives none, so an update asks nothing
        // and the focus stays; a linked one cannot be gathered here. (The
        // note is edited again: its control went with the frame's change.)
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 1u);
        POBJECTTREE text = PumpGetChildObjectFromID(window, shown[0], kTextObject);
        Click(window, text);
        Click(window, text);
        CTsyRichEdit *own = note(0, true);
        ASSERT_TRUE(own);
        HWND focus = RTF_ControlWindow(own);
        ASSERT_EQ(GetFocus(), focus);
        unsigned count = 9;
        EXPECT_EQ(own->InitializeLinks(&count, 1, 0), S_OK);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(own->UpdateObjects(window, "Almerind"), S_OK);
        EXPECT_EQ(GetFocus(), focus);
        // A linked one is gathered; no object server here brings it up to
        // date.
        own = note(REO_LINK, true);
        EXPECT_LT(own->UpdateObjects(window, "Almerind"), 0);
        EXPECT_EQ(PlGetPendingError(), 109u);
        PlClearError();
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0);
        EXPECT_TRUE(PumpIsCommandEnabled(window, 2017)); // the field has a link

        // New objects are named on from the running number, and none of
        // them can be given to the control.
        for (const char16_t *name : {u"Obj#1", u"Obj#2"}) {
            ASSERT_EQ(own->InitializeContainedObject(nullptr), S_OK);
            ASSERT_TRUE(own->ContainedObject());
            EXPECT_EQ(std::u16string(own->ContainedObject()->Name().begin(), own->ContainedObject()->Name().end()),
                      name);
            EXPECT_EQ(own->TransferContainedObject(1, 0) & static_cast<int32_t>(kTsyPublishedMask), E_NOINTERFACE);
            own->UninitializeContainedObject();
            EXPECT_FALSE(own->ContainedObject());
        }
        Leave(window);
    });
}

TEST_F(Notepad, ControlClassesAreLeftOutOfInsertionAndSizesTurnToPixels) {
    // Two classes registered as controls, one class that is none.
    const char *controls[] = {"{00000001-0000-0000-C000-000000000046}", "{0A000002-0000-0000-C000-0000000000AB}"};
    const char plain[] = "{0B000003-0000-0000-C000-000000000046}";
    HGLOBAL block;
    EXPECT_EQ(CreateListOfOcxClsids(&block), 0u); // no "CLSID" key yet
    EXPECT_FALSE(block);
    for (const char *id : {controls[0], controls[1], plain}) {
        const std::string key = std::string("CLSID\\") + id;
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "a class", 0), ERROR_SUCCESS);
        if (id != plain) {
            ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\Control").c_str(), REG_SZ, "", 0), ERROR_SUCCESS);
        }
    }
    ASSERT_EQ(CreateListOfOcxClsids(&block), 2u);
    ASSERT_TRUE(block);
    const auto *ids = static_cast<const CLSID *>(GlobalLock(block));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids[0].Data1, 1u);
    EXPECT_EQ(ids[0].Data4[0], 0xC0);
    EXPECT_EQ(ids[1].Data1, 0x0A000002u);
    EXPECT_EQ(ids[1].Data4[7], 0xAB);
    GlobalUnlock(block);
    GlobalFree(block);
    for (const char *id : {controls[0], controls[1], plain}) {
        const std::string key = std::string("CLSID\\") + id;
        RegDeleteKeyA(HKEY_CLASSES_ROOT, (key + "\\Control").c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
    }

    // An inch is 2540 HIMETRIC; without a context the screen's resolution.
    HDC screen = GetDC(HWND());
    const int dx = GetDeviceCaps(screen, LOGPIXELSX), dy = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(HWND(), screen);
    const SIZE pixels = XformSizeInHimetricToPixels(HDC(), SIZE{2540, 1270});
    EXPECT_EQ(pixels.cx, dx);
    EXPECT_EQ(pixels.cy, dy / 2);
}

// Without the rich-edit library: no control, no message, and the page
// draws the note's plain text.
class NotepadWithoutRichEdit : public AddressBookTest {};

TEST_F(NotepadWithoutRichEdit, NotesShowTheirPlainText) {
    std::remove((testkit::ProgramDir() + "/pgriched.so").c_str());
    Run([](HWND window) {
        EXPECT_FALSE(RTF_IsAvailable());
        EXPECT_FALSE(PlIsErrorPending());
        PSECTIONINST s = NotesSection(window);
        ASSERT_TRUE(s);
        MEMREC *r = FirstNote(window);
        ASSERT_TRUE(r);
        const char rtf[] = "{\\rtf1 Plain {\\b words}}";
        ASSERT_TRUE(Store(r, kFieldText, rtf, sizeof rtf));
        RsReleaseRecord(r, 0);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 1u);
        POBJECTTREE text = PumpGetChildObjectFromID(window, shown[0], kTextObject);
        ASSERT_TRUE(text);
        EXPECT_FALSE(RTF_ControlOfObject(text));
        testkit::DcJournal journal;
        HDC dc = GetDC(window);
        ASSERT_TRUE(PumpPaintObjectTreeIntoDC(window, dc, text));
        ReleaseDC(window, dc);
        std::string drawn;
        for (const std::string &t : journal.Texts())
            drawn += t + "|";
        EXPECT_NE(drawn.find("Plain words"), std::string::npos) << drawn;
    });
}

TEST(RichTextLengths, TwipsReadAndWrittenInTheUsersUnits) {
    RtfUnits inches;
    inches.inches = true;
    inches.decimal = '.';
    inches.negative = 1;
    RtfUnits parentheses = inches;
    parentheses.negative = 0;
    RtfUnits metric = inches;
    metric.inches = false;
    metric.decimal = ',';
    metric.centimetres = " cm";
    const struct {
        int32_t twips;
        const RtfUnits *units;
        const char *text;
    } written[] = {
        {1440, &inches, "1\""},     {2160, &inches, "1.50\""},  {-720, &parentheses, "(0.50)\""},
        {-720, &inches, "-0.50\""}, {1440, &metric, "2,54 cm"}, {0, &inches, "0\""},
    };
    for (const auto &c : written)
        EXPECT_EQ(RTF_LengthToText(c.twips, true, *c.units), c.text) << c.twips;
    EXPECT_EQ(RTF_LengthToText(2160, false, inches), "1.50");
    const struct {
        const char *text;
        const RtfUnits *units;
        int32_t twips;
    } read[] = {
        {"1.5", &inches, 2160},   {"2,54", &metric, 1440},  {"1.05", &inches, 1512},
        {"1.234", &inches, 1728}, {"1.100", &inches, 1584}, {"(0.5)", &parentheses, -720},
        {" -1", &inches, -1440},  {"", &inches, 0},         {"99999999999999", &inches, INT32_MAX},
    };
    for (const auto &c : read)
        EXPECT_EQ(RTF_TextToLength(c.text, *c.units), c.twips) << c.text;
}

TEST(RichTextTabs, TheListRefusesItsBoundsAndStaysAscending) {
    std::vector<int32_t> tabs;
    EXPECT_EQ(RTF_AddTab(&tabs, 0), RtfTabAdd::kOutOfRange);
    EXPECT_EQ(RTF_AddTab(&tabs, 31680), RtfTabAdd::kOutOfRange);
    EXPECT_EQ(RTF_AddTab(&tabs, 31679), RtfTabAdd::kAdded);
    EXPECT_EQ(RTF_AddTab(&tabs, 1), RtfTabAdd::kAdded);
    EXPECT_EQ(RTF_AddTab(&tabs, 720), RtfTabAdd::kAdded);
    EXPECT_EQ(RTF_AddTab(&tabs, 720), RtfTabAdd::kPresent);
    EXPECT_EQ(tabs, (std::vector<int32_t>{1, 720, 31679}));
    for (int32_t t = 1000; tabs.size() < kRtfMaxTabs; t += 100)
        RTF_AddTab(&tabs, t);
    EXPECT_EQ(RTF_AddTab(&tabs, 5), RtfTabAdd::kFull);
    // Bullets: an offset of the text's height, at least a quarter inch.
    EXPECT_EQ(RTF_BulletOffset(200), 360);
    EXPECT_EQ(RTF_BulletOffset(480), 480);
}

} // namespace
