// Links between entries in the running book: the anchor tool and the link
// command of a selection, the indicators, following and breaking links from
// the link menu and the axe, undo and redo of links and of a deleted entry,
// file and internet links followed through the recording opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/covers.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/tests/address_util.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/shell_open.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
std::string ReadFile(const std::string &path) {
    std::stringstream got;
    got << std::ifstream(path, std::ios::binary).rdbuf();
    return got.str();
}

std::vector<std::string> g_opened;
void RecordOpen(const char *argument, void *) { g_opened.push_back(argument); }

// The popups the link menu opened, each as the states of its cells.
std::vector<std::vector<UINT>> g_popups;
int32_t CALLBACK RecordLinkPopup(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HMENU popup = HMENU::FromValue(static_cast<uint32_t>(block->wParam));
    std::vector<UINT> states;
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        states.push_back(GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) &
                         (MF_GRAYED | MF_POPUP | MF_MENUBREAK));
    g_popups.push_back(states);
    return PUMP_CONTINUE;
}

// The rectangles the link menu's cells were drawn in, by command id.
// (The book window is subclassed while the menu is up.)
std::map<UINT, RECT> g_drawn;
WNDPROC g_bookProc = nullptr;
LRESULT CALLBACK RecordLinkDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *dis = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
    if (message == WM_DRAWITEM && dis && dis->CtlType == ODT_MENU)
        g_drawn[dis->itemID] = dis->rcItem;
    return CallWindowProcA(g_bookProc, window, message, wParam, lParam);
}

class Links : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;

    void Prepare(HWND window, bool third = false) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        if (third) {
            Store(window, section, "Curie", "Marie", "555-0142");
            testkit::PumpUntilIdle();
        }
        g_opened.clear();
        KstSetShellOpenRecorder(RecordOpen, nullptr);
    }
    void TearDown() override {
        KstSetShellOpenRecorder(nullptr, nullptr);
        AddressBookTest::TearDown();
    }
    POINT Centre(POBJECTTREE node) {
        RECT r = PumpObjectAttributes(node)->rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(HWND window, POINT at, UINT modifier = 0) {
        clock.Advance(2000);
        if (modifier)
            testkit::KeyDown(modifier);
        testkit::Click(window, at.x, at.y);
        testkit::PumpUntilIdle();
        if (modifier) {
            testkit::KeyUp(modifier);
            testkit::PumpUntilIdle();
        }
    }
    POBJECTTREE Entry(HWND window, size_t n) {
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        return n < shown.size() ? shown[n] : nullptr;
    }
    MEMREC *RecordOf(POBJECTTREE node) { return reinterpret_cast<MEMREC *>(PumpObjectAttributes(node)->record); }
    // The stored entry of that surname (a handle the test releases).
    MEMREC *Stored(const char *surname) {
        MEMREC *r = RsFindRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, surname,
                                 static_cast<uint32_t>(strlen(surname) + 1));
        return r == RS_FAILED_RECORD ? nullptr : r;
    }
    // The surnames at the far ends of the stored entry's links.
    std::multiset<std::string> LinkedTo(const char *surname) {
        std::multiset<std::string> names;
        MEMREC *r = Stored(surname);
        if (!r)
            return {"(none)"};
        for (MEMLINK *l = RsFirstLink(r, 1); l && l != RS_FAILED_LINK; l = RsNextLink(r)) {
            MEMREC *far = RsOpenLinkTarget(l, 1);
            names.insert(far && far != RS_FAILED_RECORD ? Text(far, ALS_ADDRESS_FIELD_SURNAME) : "?");
            if (far && far != RS_FAILED_RECORD)
                RsReleaseRecord(far, 0);
            RsReleaseLink(l);
        }
        RsReleaseRecord(r, 0);
        return names;
    }
    void ClickTool(HWND window, uint32_t id) {
        POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
        POBJECTTREE button = group ? PumpGetChildObjectFromID(window, group, id) : nullptr;
        ASSERT_TRUE(button);
        Click(window, Centre(button));
    }
    POBJECTTREE Indicator(HWND window, size_t n) {
        POBJECTTREE entry = Entry(window, n);
        return entry ? PumpGetChildObjectFromID(window, entry, LINK_OBJ_INDICATOR) : nullptr;
    }
    // The pixels the indicator's painter draws over white.
    int Inked(HWND window, POBJECTTREE indicator) {
        POBJECTDATA d = PumpObjectAttributes(indicator);
        RECT r = d->rect;
        int w = r.right - r.left, h = r.bottom - r.top;
        HDC screen = GetDC(window);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w + r.left, h + r.top);
        ReleaseDC(window, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, w + r.left, h + r.top};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(Book_OnStaticLinkPaint(window, dc, indicator, d));
        int inked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                inked += GetPixel(dc, x, y) != RGB(255, 255, 255);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return inked;
    }
    void Command(HWND window, UINT id) {
        SendMessageA(window, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    std::string UndoItem(HWND window, UINT *id) {
        HMENU edit = GetSubMenu(GetMenu(window), 1);
        char text[128] = "";
        GetMenuStringA(edit, 0, text, sizeof text, MF_BYPOSITION);
        *id = GetMenuItemID(edit, 0);
        return text;
    }
    // Presses keys in the menu a click opens.
    void KeysInMenu(HWND window, POINT at, std::vector<UINT> keys) {
        testkit::Respond("keys in the link menu", [keys] {
            for (UINT k : keys)
                testkit::KeyPress(k);
        });
        Click(window, at);
        testkit::ClearResponses();
        testkit::PumpUntilIdle();
    }
    void Link(HWND window, const char *a, const char *b) {
        MEMREC *x = Stored(a), *y = Stored(b);
        ASSERT_TRUE(x && y);
        EXPECT_TRUE(Link_MakeLink(window, x, y));
        RsReleaseRecord(x, 0);
        RsReleaseRecord(y, 0);
    }
    // Chooses the first item of the menu a click opens.
    void ChooseFirst(HWND window, POINT at) {
        testkit::Respond("choose the first link", [] {
            testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_RETURN);
        });
        Click(window, at);
        testkit::ClearResponses();
        testkit::PumpUntilIdle();
    }
    // Links Babbage to Lovelace of a copy of the book, the other book, which
    // is closed again; vf names that book (the caller releases it).
    void LinkToAnotherBook(HWND window, VIRTUALFILE *vf) {
        MEMFILE *file = BookGetInstance(window)->hFile;
        std::string far = testkit::TempDir() + "/far.al4";
        ASSERT_TRUE(RsSetFileNameText(vf, nullptr, far.c_str()));
        ASSERT_TRUE(RsCopyFile(file, vf));
        MEMFILE *other = RsOpenFile(HWND(), vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, "");
        ASSERT_TRUE(other);
        MEMTABLE *table = RsOpenTable(other, "Address");
        char name[65] = "";
        if (!table || table == RS_FAILED_TABLE) { // the section's table under its own name
            ASSERT_GT(RsGetTableName(section->mainTable, name, sizeof name), 0);
            table = RsOpenTable(other, name);
        }
        ASSERT_TRUE(table && table != RS_FAILED_TABLE);
        MEMREC *farEntry = RsFindRecord(table, ALS_ADDRESS_FIELD_SURNAME, "Lovelace", 9);
        MEMREC *a = Stored("Babbage");
        ASSERT_TRUE(farEntry && a);
        EXPECT_TRUE(RsLinkRecords(a, farEntry, RS_LINK_ENTRY, 1));
        RsReleaseRecord(farEntry, 0);
        RsReleaseRecord(a, 0);
        ASSERT_TRUE(RsCloseFile(other));
    }
    // The types of the stored entry's links, in their order.
    std::vector<uint32_t> LinkTypes(const char *surname) {
        std::vector<uint32_t> types;
        MEMREC *r = Stored(surname);
        for (MEMLINK *l = r ? RsFirstLink(r, 1) : nullptr; l && l != RS_FAILED_LINK; l = RsNextLink(r)) {
            types.push_back(RsGetLinkType(l));
            RsReleaseLink(l);
        }
        if (r)
            RsReleaseRecord(r, 0);
        return types;
    }
    PSECTIONINST section = nullptr;
};

TEST_F(Links, TheAnchorLinksTwoEntriesAndTheirIndicatorsShow) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE before = Indicator(window, 0);
        ASSERT_TRUE(before);
        EXPECT_EQ(Inked(window, before), 0); // no links yet: nothing drawn
        ClickTool(window, BOOK_OBJ_ANCHORTOOL);
        Click(window, Centre(Entry(window, 0)));
        Click(window, Centre(Entry(window, 1)));
        EXPECT_EQ(LinkedTo("Lovelace"), (std::multiset<std::string>{"Babbage"}));
        EXPECT_EQ(LinkedTo("Babbage"), (std::multiset<std::string>{"Lovelace"}));
        for (size_t n : {0u, 1u}) {
            POBJECTTREE indicator = Indicator(window, n);
            ASSERT_TRUE(indicator);
            EXPECT_GT(Inked(window, indicator), 0) << n;
            // The axe finds it at its point.
            POINT p = Centre(indicator);
            EVENTPARMBLOCK hit{};
            PumpRaiseObjectEvent(window, BE_AXEHITTEST, 0, 0, &p, &hit);
            EXPECT_EQ(reinterpret_cast<POBJECTTREE>(hit.result), indicator) << n;
        }
        // The target click without Ctrl ended the tool.
        POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
        POBJECTTREE pointer = PumpGetChildObjectFromID(window, group, BOOK_OBJ_POINTERTOOL);
        EXPECT_TRUE(PumpObjectAttributes(pointer)->flags & FMF_CHECKED);
    });
}

TEST_F(Links, ASelectionLinksAsAChainOrAllToTheLastSelected) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift" : "chain");
        Run([this, shift](HWND window) {
            Prepare(window, true);
            // Shown in order Babbage, Curie, Lovelace; selected in that order.
            ASSERT_TRUE(PumpObjectSelectFlush(window, nullptr));
            Click(window, Centre(Entry(window, 0)));
            for (size_t n = 1; n < 3; ++n)
                Click(window, Centre(Entry(window, n)), VK_CONTROL);
            testkit::PumpUntilIdle();
            ASSERT_EQ(PumpCountSelectedObjects(window), 3);
            ASSERT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_LINKSELECTION));
            if (shift) {
                testkit::KeyDown(VK_SHIFT);
                testkit::PumpUntilIdle();
            }
            Command(window, BOOK_CMD_LINKSELECTION);
            if (shift) {
                testkit::KeyUp(VK_SHIFT);
                testkit::PumpUntilIdle();
            }
            // The walk starts at the selection's last entry (the engine's
            // stack keeps the newest first: the entry selected first).
            if (shift) {
                EXPECT_EQ(LinkedTo("Babbage"), (std::multiset<std::string>{"Curie", "Lovelace"}));
                EXPECT_EQ(LinkedTo("Lovelace"), (std::multiset<std::string>{"Babbage"}));
            } else {
                EXPECT_EQ(LinkedTo("Curie"), (std::multiset<std::string>{"Babbage", "Lovelace"}));
                EXPECT_EQ(LinkedTo("Babbage"), (std::multiset<std::string>{"Curie"}));
            }
        });
    }
}

TEST_F(Links, TheSelectionIsLinkedToOneRecord) {
    Run([this](HWND window) {
        Prepare(window, true);
        Click(window, Centre(Entry(window, 0)));
        Click(window, Centre(Entry(window, 1)), VK_CONTROL); // Babbage, Curie
        MEMREC *target = Stored("Lovelace");
        ASSERT_TRUE(target);
        EXPECT_TRUE(Book_DoPrivateStuff(window, target, nullptr));
        EXPECT_EQ(LinkedTo("Lovelace"), (std::multiset<std::string>{"Babbage", "Curie"}));
        RsReleaseRecord(target, 0);
    });
}

TEST_F(Links, TheLinkMenuFollowsALinkAndTheAxeBreaksIt) {
    Run([this](HWND window) {
        Prepare(window, true);
        MEMREC *a = Stored("Babbage"), *c = Stored("Lovelace");
        ASSERT_TRUE(a && c);
        ASSERT_TRUE(Link_MakeLink(window, a, c));
        RsReleaseRecord(a, 0);
        RsReleaseRecord(c, 0);
        testkit::PumpUntilIdle();
        // Babbage's indicator: its menu names Lovelace; choosing it focuses her.
        ChooseFirst(window, Centre(Indicator(window, 0)));
        PPUMPFOCUS focus = PumpGetFocusObject(window);
        ASSERT_TRUE(focus && focus->record);
        EXPECT_EQ(Text(focus->record, ALS_ADDRESS_FIELD_SURNAME), "Lovelace");
        // The axe: the same menu breaks the link and ends the tool.
        ClickTool(window, BOOK_OBJ_AXETOOL);
        {
            POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
            POBJECTTREE axe = PumpGetChildObjectFromID(window, group, BOOK_OBJ_AXETOOL);
            EXPECT_TRUE(PumpObjectAttributes(axe)->flags & FMF_CHECKED);
        }
        ChooseFirst(window, Centre(Indicator(window, 0)));
        EXPECT_EQ(LinkedTo("Babbage"), std::multiset<std::string>{});
        EXPECT_EQ(LinkedTo("Lovelace"), std::multiset<std::string>{});
    });
}

// The axe's breaks are undone like any other: a link to an entry of another
// book is made again, an attached file comes back with its name and bytes;
// Redo breaks them again.
TEST_F(Links, UndoGivesBackALinkToAnotherBookAndAnAttachedFileTheAxeRemoved) {
    Run([this](HWND window) {
        Prepare(window);
        VIRTUALFILE vf{RS_VF_KIND, HGLOBAL(), 0};
        LinkToAnotherBook(window, &vf);
        RsReleaseFileName(&vf);
        std::string source = testkit::TempDir() + "/letter.txt";
        WriteFile(source, "dear Ada");
        VIRTUALFILE letter{};
        ASSERT_TRUE(RsSetFileNameText(&letter, nullptr, source.c_str()));
        MEMREC *a = Stored("Babbage");
        ASSERT_TRUE(a && RsAttachFile(a, &letter));
        RsReleaseFileName(&letter);
        RsReleaseRecord(a, 0);
        testkit::PumpUntilIdle();
        const std::vector<uint32_t> both{RS_LINK_ENTRY, RS_LINK_ATTACHMENT};
        auto sorted = [](std::vector<uint32_t> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        ASSERT_EQ(sorted(LinkTypes("Babbage")), both);
        // The axe on the link listed first, twice: a link made again comes
        // after the others, so the second round breaks the other one.
        std::set<uint32_t> broken;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ClickTool(window, BOOK_OBJ_AXETOOL);
            ChooseFirst(window, Centre(Indicator(window, 0)));
            std::vector<uint32_t> left = LinkTypes("Babbage");
            ASSERT_EQ(left.size(), 1u);
            broken.insert(left[0] == RS_LINK_ENTRY ? RS_LINK_ATTACHMENT : RS_LINK_ENTRY);
            Command(window, BOOK_CMD_UNDO);
            EXPECT_EQ(sorted(LinkTypes("Babbage")), both);
            Command(window, BOOK_CMD_REDO);
            EXPECT_EQ(LinkTypes("Babbage"), left);
            Command(window, BOOK_CMD_UNDO);
            EXPECT_EQ(sorted(LinkTypes("Babbage")), both);
        }
        EXPECT_EQ(broken, (std::set<uint32_t>{RS_LINK_ENTRY, RS_LINK_ATTACHMENT}));
        // The file back is the one attached, its name and its bytes.
        MEMREC *back = Stored("Babbage");
        ASSERT_TRUE(back);
        std::string name, bytes;
        for (MEMLINK *l = RsFirstLink(back, 1); l && l != RS_FAILED_LINK; l = RsNextLink(back)) {
            // The entry link made again still names the other book's entry.
            MEMREC *far = nullptr;
            if (RsGetLinkType(l) == RS_LINK_ENTRY) {
                EXPECT_EQ(Link_ClassifyLink(l, &far), static_cast<uint32_t>(LINK_KIND_LATER));
            }
            if (far)
                RsReleaseRecord(far, 0);
            char text[RS_PATH_SIZE] = "", path[RS_PATH_SIZE] = "";
            if (RsGetLinkType(l) == RS_LINK_ATTACHMENT && RsGetAttachmentName(l, text) &&
                RsGetAttachment(back, l, RS_EXTRACT_TEMPORARY, path)) {
                name = text;
                bytes = ReadFile(path);
            }
            RsReleaseLink(l);
        }
        RsReleaseRecord(back, 0);
        EXPECT_EQ(name, "letter.txt");
        EXPECT_EQ(bytes, "dear Ada");
    });
}

TEST_F(Links, UndoRemovesAMadeLinkAndRedoMakesItAgain) {
    Run([this](HWND window) {
        Prepare(window);
        MEMREC *a = Stored("Babbage"), *b = Stored("Lovelace");
        ASSERT_TRUE(a && b);
        PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
        ASSERT_TRUE(Link_MakeLink(window, a, b));
        UINT id = 0;
        EXPECT_EQ(UndoItem(window, &id), "&Undo Link");
        EXPECT_EQ(id, static_cast<UINT>(BOOK_CMD_UNDO));
        Command(window, BOOK_CMD_UNDO);
        EXPECT_FALSE(RsHasLinks(a, RS_LINK_ENTRY));
        EXPECT_EQ(UndoItem(window, &id), "&Redo Link");
        EXPECT_EQ(id, static_cast<UINT>(BOOK_CMD_REDO));
        EXPECT_FALSE(PumpIsCommandEnabled(window, BOOK_CMD_UNDO));
        Command(window, BOOK_CMD_REDO);
        EXPECT_TRUE(RsHasLinks(a, RS_LINK_ENTRY));
        EXPECT_EQ(UndoItem(window, &id), "&Undo Link");
        EXPECT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_UNDO));
        // Undo, then any editing action: the redo group is gone.
        Command(window, BOOK_CMD_UNDO);
        EXPECT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_REDO));
        PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpIsCommandEnabled(window, BOOK_CMD_REDO));
        EXPECT_FALSE(RsHasLinks(a, RS_LINK_ENTRY));
        RsReleaseRecord(a, 0);
        RsReleaseRecord(b, 0);
    });
}

TEST_F(Links, UndoOfADeleteStoresTheEntryBackAndThenItsLinks) {
    Run([this](HWND window) {
        Prepare(window, true);
        MEMREC *a = Stored("Babbage"), *b = Stored("Curie"), *c = Stored("Lovelace");
        ASSERT_TRUE(a && b && c);
        ASSERT_TRUE(Link_MakeLink(window, a, b) && Link_MakeLink(window, a, c));
        // An attached file comes back with the entry too.
        std::string source = testkit::TempDir() + "/letter.txt";
        WriteFile(source, "dear Ada");
        VIRTUALFILE vf{};
        ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
        ASSERT_TRUE(RsAttachFile(a, &vf));
        RsReleaseFileName(&vf);
        RsReleaseRecord(a, 0);
        RsReleaseRecord(b, 0);
        RsReleaseRecord(c, 0);
        ASSERT_TRUE(PumpObjectSelectFlush(window, nullptr));
        ASSERT_TRUE(PumpExtendSelection(window, Entry(window, 0))); // Babbage
        PumpRaiseObjectEvent(window, BE_DELETESELECTION, 0, 0, nullptr, nullptr);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Stored("Babbage"), nullptr);
        EXPECT_EQ(LinkedTo("Curie"), std::multiset<std::string>{});
        UINT id = 0;
        EXPECT_EQ(UndoItem(window, &id).rfind("&Undo Delete", 0), 0u);
        Command(window, BOOK_CMD_UNDO);
        EXPECT_EQ(LinkedTo("Babbage"), (std::multiset<std::string>{"?", "Curie", "Lovelace"}));
        {
            MEMREC *back = Stored("Babbage");
            ASSERT_TRUE(back);
            std::string attached;
            for (MEMLINK *l = RsFirstLink(back, 1); l && l != RS_FAILED_LINK; l = RsNextLink(back)) {
                char name[RS_PATH_SIZE] = "";
                if (RsGetLinkType(l) == RS_LINK_ATTACHMENT && RsGetAttachmentName(l, name))
                    attached = name;
                RsReleaseLink(l);
            }
            RsReleaseRecord(back, 0);
            EXPECT_EQ(attached, "letter.txt");
        }
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT),
                  (std::vector<std::string>{"Babbage,Charles", "Curie,Marie", "Lovelace,Ada"}));
        // Redo deletes it again.
        Command(window, BOOK_CMD_REDO);
        EXPECT_EQ(Stored("Babbage"), nullptr);
    });
}

TEST_F(Links, FileAndInternetLinksGoToTheOpenerAndProgramsAsk) {
    Run([this](HWND window) {
        Prepare(window);
        MEMFILE *file = BookGetInstance(window)->hFile;
        std::string dir = testkit::TempDir() + "/x y";
        char path[RS_PATH_SIZE], arguments[RS_PATH_SIZE];
        std::string typed = "\"" + dir + "/a.txt\" -v";
        ASSERT_TRUE(Link_SplitFileText(typed.c_str(), static_cast<uint32_t>(typed.size() + 1), path, arguments));
        EXPECT_EQ(std::string(path), dir + "/a.txt");
        EXPECT_STREQ(arguments, "-v");
        // A document (no arguments) goes to the opener, as one argument.
        MEMREC *document = RsCreateFileLink(file, "Notes", path, nullptr);
        ASSERT_TRUE(document);
        // Its descriptions: the link's own text, and the table and number.
        for (uint16_t kind : {DESCRIBE_LINK, DESCRIBE_OBJECT}) {
            char text[64] = "?";
            DESCRIBEREQUEST d{};
            d.record = document;
            d.buffer = text;
            d.size = sizeof text;
            d.kind = kind;
            PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr, nullptr);
            EXPECT_STREQ(text, kind == DESCRIBE_LINK ? "Notes" : "__FILELINKS:1");
        }
        EXPECT_EQ(Link_Activate(window, document, nullptr, LINK_KIND_FILE), 2);
        ASSERT_EQ(g_opened.size(), 1u);
        EXPECT_EQ(g_opened[0], dir + "/a.txt");
        // A program with arguments asks first; refused, nothing starts.
        MEMREC *program = RsCreateFileLink(file, "Tool", path, arguments);
        ASSERT_TRUE(program);
        testkit::Respond("refuse the program", [] { testkit::PressButton(IDNO); });
        EXPECT_EQ(Link_Activate(window, program, nullptr, LINK_KIND_FILE), 0);
        testkit::ClearResponses();
        EXPECT_EQ(g_opened.size(), 1u);
        // An internet address goes through the browser start.
        MEMREC *net = RsCreateInternetLink(file, "Home", "http://example.org/");
        ASSERT_TRUE(net);
        EXPECT_EQ(Link_Activate(window, net, nullptr, LINK_KIND_INTERNET), 2);
        ASSERT_EQ(g_opened.size(), 2u);
        EXPECT_EQ(g_opened[1], "http://example.org/");
        for (MEMREC *r : {document, program, net})
            RsReleaseRecord(r, 0);
        PlClearError();
    });
}

// A file link whose target has a scheme asks as an internet address does;
// a program link shows its arguments, and the answer covers only those.
TEST_F(Links, SchemeTargetsAskAndAProgramIsAllowedWithItsArgumentsOnly) {
    Run([this](HWND window) {
        Prepare(window);
        MEMFILE *file = BookGetInstance(window)->hFile;
        MEMREC *steam = RsCreateFileLink(file, "Game", "steam://run/1", nullptr);
        ASSERT_TRUE(steam);
        std::string asked;
        for (int answer : {IDNO, IDYES}) {
            testkit::Respond("the scheme question", [&asked, answer] {
                asked = testkit::ControlText(0xFFFF);
                testkit::PressButton(answer);
            });
            EXPECT_EQ(Link_Activate(window, steam, nullptr, LINK_KIND_FILE), answer == IDYES ? 2 : 0);
            EXPECT_EQ(testkit::PendingResponses(), 0u);
            EXPECT_NE(asked.find("steam://run/1"), std::string::npos) << asked;
            EXPECT_EQ(g_opened.size(), answer == IDYES ? 1u : 0u);
        }
        testkit::ClearResponses();
        const std::string marker = testkit::TempDir() + "/ran";
        auto program = [&](const std::string &arguments) {
            MEMREC *r = RsCreateFileLink(file, "Shell", "/bin/sh", arguments.c_str());
            EXPECT_TRUE(r);
            return r;
        };
        const std::string first = "-c \"echo one > " + marker + "\"";
        const std::string second = "-c \"echo two > " + marker + "\"";
        MEMREC *one = program(first), *two = program(second), *oneAgain = program(first);
        // Allowed once with its arguments, shown in the question.
        testkit::Respond("allow the program", [&asked] {
            asked = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDYES);
        });
        EXPECT_EQ(Link_Activate(window, one, nullptr, LINK_KIND_FILE), 2);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_NE(asked.find("\"/bin/sh\" " + first), std::string::npos) << asked;
        auto ranOne = [&marker] {
            for (int i = 0; i < 500 && ReadFile(marker) != "one\n"; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bool ran = ReadFile(marker) == "one\n";
            std::remove(marker.c_str());
            return ran;
        };
        EXPECT_TRUE(ranOne());
        // Other arguments ask again; refused, nothing runs.
        asked.clear();
        testkit::Respond("refuse other arguments", [&asked] {
            asked = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDNO);
        });
        EXPECT_EQ(Link_Activate(window, two, nullptr, LINK_KIND_FILE), 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_NE(asked.find(second), std::string::npos) << asked;
        testkit::ClearResponses();
        // The allowed text runs again without a question.
        EXPECT_EQ(Link_Activate(window, oneAgain, nullptr, LINK_KIND_FILE), 2);
        EXPECT_TRUE(ranOne());
        for (MEMREC *r : {steam, one, two, oneAgain})
            RsReleaseRecord(r, 0);
        PlClearError();
    });
}

TEST_F(Links, TheLinkDialogsMakeAndReplaceLinksAndAFailedEditKeepsTheOld) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE babbage = Entry(window, 0);
        Click(window, Centre(babbage)); // the focused entry
        ASSERT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_FILELINK));
        std::string dir = testkit::TempDir() + "/x y";
        testkit::Respond("a file link", [dir] {
            HWND dialog = testkit::ActiveDialog();
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            testkit::TypeInto(100, "Notes");
            testkit::TypeInto(101, "\"" + dir + "/a.txt\" -v");
            testkit::PressButton(IDOK);
        });
        Command(window, BOOK_CMD_FILELINK);
        testkit::ClearResponses();
        MEMREC *a = Stored("Babbage");
        ASSERT_TRUE(a);
        MEMLINK *l = RsFirstLink(a, 1);
        ASSERT_TRUE(l && l != RS_FAILED_LINK);
        MEMREC *file = RsOpenLinkTarget(l, 1);
        RsReleaseLink(l);
        ASSERT_TRUE(file && RsIsFileLink(file));
        EXPECT_EQ(std::string(static_cast<const char *>(RsGetField(file, RS_FILELINK_PATH))), dir + "/a.txt");
        EXPECT_STREQ(static_cast<const char *>(RsGetField(file, RS_FILELINK_ARGUMENTS)), "-v");
        // Editing with a failure before the old record goes: the old link stays.
        BookSetFailStage("LinkDialog.replace");
        testkit::Respond("edit the file link", [] {
            testkit::TypeInto(101, "/other/b.txt");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the edit failed", [] { testkit::PressButton(IDOK); });
        STATICEVENTDATA edit{};
        edit.word3 = reinterpret_cast<uintptr_t>(file);
        edit.word4 = 1;
        edit.word5 = reinterpret_cast<uintptr_t>(a);
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        EXPECT_EQ(ShowFileLinkDialogBox(&block, &edit), PUMP_FAILED);
        BookSetFailStage(nullptr);
        testkit::ClearResponses();
        PlClearError();
        l = RsFirstLink(a, 1);
        ASSERT_TRUE(l && l != RS_FAILED_LINK);
        MEMREC *still = RsOpenLinkTarget(l, 1);
        RsReleaseLink(l);
        ASSERT_TRUE(still);
        EXPECT_EQ(std::string(static_cast<const char *>(RsGetField(still, RS_FILELINK_PATH))), dir + "/a.txt");
        EXPECT_EQ(RsNextLink(a), nullptr); // and no second link
        RsReleaseRecord(still, 0);
        // The edit without a failure replaces the record.
        testkit::Respond("edit the file link", [] {
            testkit::TypeInto(101, "/other/b.txt");
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(ShowFileLinkDialogBox(&block, &edit), PUMP_CONTINUE);
        testkit::ClearResponses();
        l = RsFirstLink(a, 1);
        ASSERT_TRUE(l && l != RS_FAILED_LINK);
        MEMREC *now = RsOpenLinkTarget(l, 1);
        RsReleaseLink(l);
        ASSERT_TRUE(now);
        EXPECT_STREQ(static_cast<const char *>(RsGetField(now, RS_FILELINK_PATH)), "/other/b.txt");
        EXPECT_EQ(RsGetField(now, RS_FILELINK_ARGUMENTS), nullptr);
        EXPECT_EQ(RsNextLink(a), nullptr);
        RsReleaseRecord(now, 0);
        RsReleaseRecord(file, 0);
        // An internet link starts with "http://" and waits for a description.
        testkit::Respond("an internet link", [] {
            HWND dialog = testkit::ActiveDialog();
            char address[64] = "";
            GetDlgItemTextA(dialog, 101, address, sizeof address);
            EXPECT_STREQ(address, "http://");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            testkit::TypeInto(100, "Home");
        });
        // (Each answer runs once the input of the one before was taken.)
        testkit::Respond("the address", [] {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK)));
            testkit::TypeInto(101, "http://example.org/");
        });
        testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
        Click(window, Centre(Entry(window, 0)));
        Command(window, BOOK_CMD_INTERNETLINK);
        testkit::ClearResponses();
        int nets = 0;
        for (l = RsFirstLink(a, 1); l && l != RS_FAILED_LINK; l = RsNextLink(a)) {
            MEMREC *far = RsOpenLinkTarget(l, 1);
            if (far && RsIsInternetLink(far)) {
                ++nets;
                EXPECT_STREQ(static_cast<const char *>(RsGetField(far, RS_NETLINK_ADDRESS)), "http://example.org/");
            }
            if (far)
                RsReleaseRecord(far, 0);
            RsReleaseLink(l);
        }
        EXPECT_EQ(nets, 1);
        RsReleaseRecord(a, 0);
    });
}

TEST_F(Links, AnEntryOfAnotherBookOpensThatBookAndOwnRecordsNeedASection) {
    Run([this](HWND window) {
        Prepare(window);
        MEMFILE *file = BookGetInstance(window)->hFile;
        // A record of the book's own file that no section shows: code 1.
        ASSERT_TRUE(RsCreateTable(file, "Loose", 0x999));
        MEMTABLE *loose = RsOpenTable(file, "Loose");
        ASSERT_TRUE(loose && loose != RS_FAILED_TABLE);
        const FIELDDEF def{1, "Text", RS_FIELD_TEXT, 1};
        ASSERT_EQ(RsDefineFields(loose, &def, 1), 1);
        MEMREC *stray = RsNewRecord(loose);
        ASSERT_TRUE(RsSetField(stray, 1, "x", -1) && RsWriteRecord(stray));
        PlClearError();
        EXPECT_EQ(Link_Activate(window, stray, nullptr, LINK_KIND_ENTRY), 0);
        EXPECT_EQ(PlGetPendingError(), 1u);
        PlClearError();
        RsReleaseRecord(stray, 0);
        RsCloseTable(loose, 0);
        // A copy of the book is the other book: Babbage links to its Lovelace.
        VIRTUALFILE vf{RS_VF_KIND, HGLOBAL(), 0};
        LinkToAnotherBook(window, &vf);
        MEMREC *a = Stored("Babbage");
        ASSERT_TRUE(a);
        MEMLINK *l = RsFirstLink(a, 1);
        ASSERT_TRUE(l && l != RS_FAILED_LINK);
        MEMREC *listed = nullptr;
        EXPECT_EQ(Link_ClassifyLink(l, &listed), static_cast<uint32_t>(LINK_KIND_LATER));
        // Followed: the other book opens once the posted reopen is handled.
        testkit::Respond("leave this book unsaved", [] { testkit::PressButton(IDNO); });
        EXPECT_EQ(Link_Activate(window, nullptr, l, LINK_KIND_LATER), 2);
        RsReleaseLink(l);
        RsReleaseRecord(a, 0);
        testkit::PumpUntilIdle();
        testkit::ClearResponses();
        PBOOKINST inst = BookGetInstance(window);
        VIRTUALFILE open{RS_VF_KIND, HGLOBAL(), 0};
        ASSERT_TRUE(inst->hFile && RsGetFileName(inst->hFile, &open));
        int32_t same = 1;
        EXPECT_TRUE(RsCompareFiles(&open, nullptr, &vf, &same));
        EXPECT_EQ(same, 0);
        RsReleaseFileName(&open);
        RsReleaseFileName(&vf);
        PPUMPFOCUS focus = PumpGetFocusObject(window);
        ASSERT_TRUE(focus && focus->record);
        EXPECT_EQ(Text(focus->record, ALS_ADDRESS_FIELD_SURNAME), "Lovelace");
    });
}

// The link menu's cell is wide enough for the whole name it shows: the
// text drawn for Lovelace ends inside its cell ("Lovelace, Ada", not cut
// after the comma).
TEST_F(Links, TheLinkMenuShowsWholeNames) {
    Run([this](HWND window) {
        Prepare(window, true);
        Link(window, "Babbage", "Lovelace");
        testkit::PumpUntilIdle();
        testkit::DcJournal journal;
        KeysInMenu(window, Centre(Indicator(window, 0)), {VK_ESCAPE});
        const KstJournalEntry *text = nullptr;
        std::vector<KstJournalEntry> entries = journal.Entries();
        for (const KstJournalEntry &e : entries)
            if (e.kind == KstJournalKind::Text && e.text == "Lovelace, Ada")
                text = &e;
        ASSERT_TRUE(text);
        // The cell the text is drawn in: the fill of its column's row.
        LONG cellRight = -1;
        for (const KstJournalEntry &e : entries)
            if (e.kind == KstJournalKind::FillRect && e.hdc == text->hdc && e.points.size() >= 2 &&
                e.points[0].x <= text->points[0].x && e.points[1].x > text->points[0].x &&
                e.points[0].y <= text->points[0].y && e.points[1].y > text->points[0].y)
                cellRight = std::max(cellRight, e.points[1].x);
        ASSERT_GT(cellRight, 0);
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, BOOK_STOCK_FONT_TEXT));
        SIZE extent{};
        GetTextExtentPoint32A(dc, text->text.c_str(), static_cast<int>(text->text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        EXPECT_LE(text->points[0].x + extent.cx, cellRight);
    });
}

TEST_F(Links, TheLinkMenuOpensSubmenusOfLinkedEntriesAndShowsNoEntryTwice) {
    Run([this](HWND window) {
        Prepare(window, true);
        Link(window, "Babbage", "Lovelace");
        Link(window, "Lovelace", "Curie");
        testkit::PumpUntilIdle();
        ASSERT_TRUE(PumpAddEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_END, nullptr, RecordLinkPopup, nullptr));
        g_popups.clear();
        // Babbage's menu: Lovelace, and beside her the cell of her own links;
        // it opens on Curie, whose only link leads back to Lovelace (shown
        // already), so her cell is greyed. Choosing Curie focuses her.
        KeysInMenu(window, Centre(Indicator(window, 0)), {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
        ASSERT_EQ(g_popups.size(), 2u);
        EXPECT_EQ(g_popups[0], (std::vector<UINT>{0, MF_POPUP | MF_MENUBREAK}));
        EXPECT_EQ(g_popups[1], (std::vector<UINT>{0, MF_GRAYED | MF_MENUBREAK}));
        PPUMPFOCUS focus = PumpGetFocusObject(window);
        ASSERT_TRUE(focus && focus->record);
        EXPECT_EQ(Text(focus->record, ALS_ADDRESS_FIELD_SURNAME), "Curie");
        // Lovelace's menu lists both; neither of them has a link not shown.
        g_popups.clear();
        KeysInMenu(window, Centre(Indicator(window, 2)), {VK_ESCAPE});
        ASSERT_EQ(g_popups.size(), 1u);
        EXPECT_EQ(g_popups[0], (std::vector<UINT>{0, 0, MF_GRAYED | MF_MENUBREAK, MF_GRAYED}));
    });
}

TEST_F(Links, ALongColumnEndsInMoreWhichOpensTheLinksDialog) {
    Run([this](HWND window) {
        Prepare(window);
        for (int i = 0; i < 15; ++i) {
            std::string name = "Far" + std::to_string(10 + i);
            Store(window, section, name, "X");
            Link(window, "Babbage", name.c_str());
        }
        testkit::PumpUntilIdle();
        ASSERT_TRUE(PumpAddEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_END, nullptr, RecordLinkPopup, nullptr));
        g_popups.clear();
        int listed = -1;
        std::string caption;
        // 14 entries and More, then the second column: More is the 15th cell.
        testkit::Respond("choose More", [] {
            for (int i = 0; i < 15; ++i)
                testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_RETURN);
        });
        testkit::Respond("the Links dialog", [&] {
            HWND d = testkit::ActiveDialog();
            char text[64] = "";
            GetWindowTextA(d, text, sizeof text);
            caption = text;
            listed = static_cast<int>(SendDlgItemMessageA(d, 102, LB_GETCOUNT, 0, 0));
            testkit::PressButton(IDCANCEL);
        });
        Click(window, Centre(Indicator(window, 0)));
        testkit::ClearResponses();
        testkit::PumpUntilIdle();
        ASSERT_EQ(g_popups.size(), 1u);
        ASSERT_EQ(g_popups[0].size(), 30u);
        EXPECT_EQ(g_popups[0][15], UINT(MF_GRAYED | MF_MENUBREAK));
        EXPECT_EQ(caption, "Links");
        EXPECT_EQ(listed, 15);
    });
}

TEST_F(Links, TwentyLinkedEntriesShowFourteenAndMoreWithTheirCellsInAColumnBeside) {
    Run([this](HWND window) {
        Prepare(window);
        for (int i = 0; i < 20; ++i) {
            std::string name = "Far" + std::to_string(10 + i);
            Store(window, section, name, "X");
            Link(window, "Babbage", name.c_str());
        }
        testkit::PumpUntilIdle();
        ASSERT_TRUE(PumpAddEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_END, nullptr, RecordLinkPopup, nullptr));
        g_popups.clear();
        g_drawn.clear();
        g_bookProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordLinkDraw)));
        testkit::Respond("look and close", [] { testkit::KeyPress(VK_ESCAPE); });
        Click(window, Centre(Indicator(window, 0)));
        testkit::ClearResponses();
        testkit::PumpUntilIdle();
        SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_bookProc));
        // 14 entries and More (cells 1 to 15), then a cell beside each.
        ASSERT_EQ(g_popups.size(), 1u);
        ASSERT_EQ(g_popups[0].size(), 30u);
        EXPECT_EQ(g_popups[0][15], UINT(MF_GRAYED | MF_MENUBREAK));
        for (UINT id = 1; id <= 15; ++id) {
            ASSERT_TRUE(g_drawn.count(id) && g_drawn.count(id + 15)) << id;
            const RECT &left = g_drawn[id], &right = g_drawn[id + 15];
            EXPECT_GE(right.left, left.right) << id;
            EXPECT_EQ(right.top, left.top) << id;
        }
        EXPECT_GT(g_drawn[2].top, g_drawn[1].top);
    });
}

TEST_F(Links, TheLinksDialogOrdersMovesBreaksAndGoesToLinkedEntries) {
    Run([this](HWND window) {
        Prepare(window, true);
        Link(window, "Babbage", "Lovelace");
        Link(window, "Babbage", "Curie");
        Link(window, "Curie", "Lovelace");
        testkit::PumpUntilIdle();
        auto selectRow = [](int index) {
            HWND d = testkit::ActiveDialog();
            SendDlgItemMessageA(d, 102, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(102, LBN_SELCHANGE), 0);
        };
        auto enabled = [](int id) { return IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), id)) != 0; };
        std::vector<std::string> shown;
        std::vector<bool> moves;
        // Each step reads what the one before it did (clicks are input,
        // handled once the step returns).
        testkit::Respond("newest first", [&] {
            shown.push_back(testkit::ControlText(105));
            testkit::PressButton(122);
        });
        testkit::Respond("oldest first", [&] {
            shown.push_back(testkit::ControlText(105));
            testkit::PressButton(121);
        });
        testkit::Respond("stored order: the first row moves only down", [&] {
            moves = {enabled(103), enabled(104)};
            testkit::PressButton(104);
        });
        testkit::Respond("the moved row stays selected", [&] {
            shown.push_back(testkit::ControlText(105));
            moves.push_back(enabled(103));
            selectRow(0);
            testkit::PressButton(132); // breaks the link of the first row
        });
        testkit::Respond("go to the first row's entry", [&] {
            shown.push_back(testkit::ControlText(101));
            testkit::PressButton(131);
        });
        testkit::Respond("her links", [&] {
            shown.push_back(testkit::ControlText(101));
            shown.push_back(std::to_string(SendDlgItemMessageA(testkit::ActiveDialog(), 102, LB_GETCOUNT, 0, 0)));
            shown.push_back(testkit::ControlText(IDCANCEL));
            testkit::PressButton(IDOK);
        });
        MEMREC *babbage = Stored("Babbage");
        ASSERT_TRUE(babbage);
        EXPECT_EQ(ShowMoreLinksDialogBox(window, babbage), 1);
        RsReleaseRecord(babbage, 0);
        testkit::ClearResponses();
        ASSERT_EQ(shown.size(), 7u);
        EXPECT_NE(shown[0].find("Curie"), std::string::npos) << shown[0];
        EXPECT_NE(shown[1].find("Lovelace"), std::string::npos) << shown[1];
        EXPECT_EQ(moves, (std::vector<bool>{false, true, true}));
        EXPECT_NE(shown[2].find("Lovelace"), std::string::npos) << shown[2];
        EXPECT_NE(shown[3].find("Babbage"), std::string::npos) << shown[3];
        EXPECT_NE(shown[4].find("Lovelace"), std::string::npos) << shown[4];
        EXPECT_EQ(shown[5], "2");
        EXPECT_EQ(shown[6], "Close");
        EXPECT_EQ(LinkedTo("Babbage"), (std::multiset<std::string>{"Lovelace"}));
        EXPECT_EQ(LinkedTo("Curie"), (std::multiset<std::string>{"Lovelace"}));
    });
}

TEST_F(Links, AnAttachedFileIsSavedAndAnExistingFileOnlyReplacedWhenAllowed) {
    Run([this](HWND window) {
        Prepare(window);
        std::string dir = testkit::TempDir();
        std::string source = dir + "/minutes.txt", target = dir + "/saved.txt";
        WriteFile(source, "the minutes");
        VIRTUALFILE vf{};
        ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, source.c_str()));
        MEMREC *babbage = Stored("Babbage");
        ASSERT_TRUE(babbage);
        ASSERT_TRUE(RsAttachFile(babbage, &vf));
        RsReleaseFileName(&vf);
        MEMLINK *link = RsFirstLink(babbage, 1);
        ASSERT_TRUE(link && link != RS_FAILED_LINK);
        std::string name;
        testkit::Respond("save it", [&] {
            // The book's part of the dialog is its first child.
            HWND part = GetWindow(testkit::ActiveDialog(), GW_CHILD);
            char text[64] = "";
            GetDlgItemTextA(part, 102, text, sizeof text);
            name = text;
            testkit::ChooseFile(target);
        });
        EXPECT_EQ(ShowAttachedFileLinkDialogBox(window, babbage, link, 0), 1);
        EXPECT_EQ(name, "minutes.txt");
        EXPECT_EQ(ReadFile(target), "the minutes");
        // Over an existing file: the question first; No keeps the file.
        for (bool replace : {false, true}) {
            WriteFile(target, "older");
            testkit::Respond("save it again", [&] { testkit::ChooseFile(target); });
            testkit::Respond("replace?", [replace] { testkit::PressButton(replace ? IDYES : IDNO); });
            EXPECT_EQ(ShowAttachedFileLinkDialogBox(window, babbage, link, 0), 1);
            EXPECT_EQ(ReadFile(target), replace ? "the minutes" : "older") << replace;
        }
        testkit::ClearResponses();
        RsReleaseLink(link);
        RsReleaseRecord(babbage, 0);
    });
}

TEST(LinkText, FileTextsAreSplitAndBounded) {
    char path[RS_PATH_SIZE], arguments[RS_PATH_SIZE];
    struct Case {
        const char *text, *path, *arguments;
    } cases[] = {
        {"/a b/c.txt", "/a b/c.txt", ""}, // unquoted: stored whole
        {"\"/a b/p\" -x \"y z\"", "/a b/p", "-x \"y z\""},
        {"  \"/q\"", "/q", ""},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Link_SplitFileText(c.text, 300, path, arguments)) << c.text;
        EXPECT_STREQ(path, c.path);
        EXPECT_STREQ(arguments, c.arguments);
    }
    std::string longText(RS_PATH_SIZE, 'a');
    EXPECT_FALSE(Link_SplitFileText(longText.c_str(), 1000, path, arguments));
    const char unended[4] = {'a', 'b', 'c', 'd'}; // no end within its size
    EXPECT_FALSE(Link_SplitFileText(unended, sizeof unended, path, arguments));
    EXPECT_FALSE(Link_SplitFileText("\"/open", 100, path, arguments));
    EXPECT_FALSE(Link_SplitFileText("   ", 100, path, arguments));
    PlClearError();
}

} // namespace
