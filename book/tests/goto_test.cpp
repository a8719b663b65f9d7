// The go-to dialog (Edit > Go To, command 2015) and the speed search on the
// running book: the dialog takes the command away while it is open, keeps
// its corner, shows the control of the kind the section answers and hands
// the place over; typed characters collect and go to the section on the
// pages a second after the last key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/turn.h"
#include "book/tests/address_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

using namespace booktest;

namespace gototest {

constexpr UINT kCmdGoto = 2015;
constexpr int kSections = 102, kTextList = 103, kDate = 104, kNumber = 105, kList = 106, kTextValue = 107;

// What the section types were handed (event 5487).
struct Handed {
    PSECTIONINST section;
    uint32_t kind;
    std::string text;
    bool hasText;
    int32_t number;
    DATETIME date;
    uintptr_t item;
};
std::vector<Handed> g_handed;
int32_t CALLBACK RecordPlace(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    const auto *r = reinterpret_cast<const GOTOREQUEST *>(block->lParam);
    Handed h{reinterpret_cast<PSECTIONINST>(r->section),
             r->kind,
             r->text ? r->text : "",
             r->text != nullptr,
             r->number,
             {},
             r->item};
    std::memcpy(&h.date, r->date, sizeof h.date);
    g_handed.push_back(h);
    block->result = 1;
    return PUMP_HANDLED;
}

// The kind every section answers while the test says so (-1: the types'
// own answers).
int64_t g_kind = -1;
int32_t CALLBACK AnswerKind(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (g_kind < 0)
        return PUMP_CONTINUE;
    block->result = static_cast<LRESULT>(g_kind);
    return PUMP_HANDLED;
}

std::vector<uint32_t> g_errors;
int32_t CALLBACK RecordError(HWND, PLERRORRECORD *record) {
    g_errors.push_back(record->code);
    return 1;
}

HWND GotoDialog() { return FindWindowA(nullptr, "Go To"); }

std::string Setting(const char *name) {
    char text[256] = "";
    BookGetProfileString(::g.pszSettingsKey, name, "", text, sizeof text, 0);
    return text;
}

// The visible target controls, by id.
std::vector<int> Visible(HWND dialog) {
    std::vector<int> ids;
    for (int id : {kTextList, kDate, kNumber, kList, kTextValue})
        if (IsWindowVisible(GetDlgItem(dialog, id)))
            ids.push_back(id);
    return ids;
}

PSECTIONINST Content(PSECTIONINST divider) {
    auto *d = divider && divider->fDivider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
    return d ? d->divided : divider;
}

// Chooses the divider of section in the dialog's list (-1: none).
void Choose(HWND dialog, PSECTIONINST section) {
    HWND combo = GetDlgItem(dialog, kSections);
    WPARAM chosen = static_cast<WPARAM>(-1);
    for (int i = 0; section && i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i)
        if (Content(reinterpret_cast<PSECTIONINST>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0))) ==
            section)
            chosen = static_cast<WPARAM>(i);
    ASSERT_TRUE(!section || chosen != static_cast<WPARAM>(-1));
    SendMessageA(combo, CB_SETCURSEL, chosen, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSections, CBN_SELCHANGE), static_cast<LPARAM>(combo.Value()));
    testkit::PumpUntilIdle();
}

void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    testkit::PumpUntilIdle();
}

class Goto : public AddressBookTest {
  protected:
    void TearDown() override {
        g_kind = -1;
        g_handed.clear();
        g_errors.clear();
        AddressBookTest::TearDown();
    }
    HWND Open(HWND window) {
        SendMessageA(window, WM_COMMAND, kCmdGoto, 0);
        testkit::PumpUntilIdle();
        return GotoDialog();
    }
};

TEST_F(Goto, TheDialogTakesTheCommandAwayKeepsItsCornerAndAnswersHelp) {
    Run([this](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        UINT state = GetMenuState(GetMenu(window), kCmdGoto, MF_BYCOMMAND);
        EXPECT_FALSE(state & MF_GRAYED);
        EXPECT_TRUE(PumpIsCommandEnabled(window, kCmdGoto));
        HWND dialog = Open(window);
        ASSERT_TRUE(dialog);
        RECT placed{};
        GetWindowRect(dialog, &placed);
        // While it is open the command has no handler: no second dialog.
        EXPECT_FALSE(PumpIsCommandEnabled(window, kCmdGoto));
        SendMessageA(window, WM_COMMAND, kCmdGoto, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(GotoDialog(), dialog);
        // Help: file 21, topic 470.
        BookHelpRequest help{};
        EXPECT_EQ(SendMessageA(dialog, ::g.helpMessage, 0, reinterpret_cast<LPARAM>(&help)), 470);
        EXPECT_EQ(help.number, 21u);
        EXPECT_EQ(help.module, ::g.hResources);
        // Closed at (120, 85): the corner is kept, and the next one opens there.
        SetWindowPos(dialog, HWND(), 120, 85, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Press(dialog, IDCANCEL);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(Setting("LastGotoPos"), "120,85");
        EXPECT_TRUE(PumpIsCommandEnabled(window, kCmdGoto));
        dialog = Open(window);
        ASSERT_TRUE(dialog);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, 120);
        EXPECT_EQ(r.top, 85);
        // The close box is Cancel.
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(dialog));
        // A setting that is no corner leaves the template's place; one off
        // the screen is pulled onto it.
        for (const char *text : {"here", "7000,9000"}) {
            SCOPED_TRACE(text);
            BookWriteProfileString(window, ::g.pszSettingsKey, "LastGotoPos", text, 0);
            dialog = Open(window);
            ASSERT_TRUE(dialog);
            GetWindowRect(dialog, &r);
            if (text[0] == 'h') {
                EXPECT_EQ(r.left, placed.left);
                EXPECT_EQ(r.top, placed.top);
            } else {
                EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
                EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
                EXPECT_GE(r.left, 0);
            }
            Press(dialog, IDCANCEL);
        }
        EXPECT_TRUE(PumpIsCommandEnabled(window, kCmdGoto));
    });
}

TEST_F(Goto, TheAddressBookListsItsEntriesAndTurnsToTheFirstAtOrAfterTheText) {
    Run([this](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        for (const char *name : {"Adams", "Baker", "Clark", "Davis", "Evans", "Miller", "Smith"})
            Store(window, s, name, "X");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        auto shown = [window] {
            std::vector<std::string> all = Shown(window, BOOK_OBJ_LEFTCLIENT);
            for (const std::string &n : Shown(window, BOOK_OBJ_RIGHTCLIENT))
                all.push_back(n);
            return all;
        };
        auto has = [](const std::vector<std::string> &names, const std::string &n) {
            return std::find(names.begin(), names.end(), n) != names.end();
        };
        ASSERT_FALSE(has(shown(), "Smith,X"));
        HWND dialog = Open(window);
        ASSERT_TRUE(dialog);
        Choose(dialog, s);
        EXPECT_EQ(Visible(dialog), std::vector<int>{kTextList});
        EXPECT_EQ(SendDlgItemMessageA(dialog, kTextList, CB_GETCOUNT, 0, 0), 7);
        // Go keeps the dialog open; the page shows Smith.
        SetDlgItemTextA(dialog, kTextList, "smi");
        Press(dialog, 101);
        ASSERT_TRUE(IsWindow(dialog));
        EXPECT_TRUE(has(shown(), "Smith,X"));
        // A chosen item goes to its entry; OK closes.
        SendDlgItemMessageA(dialog, kTextList, CB_SETCURSEL, 0, 0);
        Press(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_TRUE(has(shown(), "Adams,X"));
    });
}

TEST_F(Goto, EachKindShowsItsControlAndHandsOverItsPlace) {
    Run([this](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        ASSERT_TRUE(PumpAddEventEvent(window, BE_ISSECTIONDATED, PUMP_POS_FRONT, nullptr, AnswerKind, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_TURNTOSECTIONPLACE, PUMP_POS_FRONT, nullptr, RecordPlace, nullptr));
        HWND dialog = Open(window);
        ASSERT_TRUE(dialog);
        PlSetWindowErrorCallback(dialog, RecordError);
        // No section chosen: the list alone; OK hands nothing over and closes.
        Choose(dialog, nullptr);
        EXPECT_EQ(Visible(dialog), std::vector<int>{kList});
        const struct {
            int64_t kind;
            std::vector<int> visible;
            int control; // what the test types into (0: nothing)
            const char *text;
        } cases[] = {
            {0, {}, 0, ""},
            {1, {kTextList}, kTextList, "Smi"},
            {2, {kNumber}, kNumber, "42"},
            {3, {kDate}, kDate, "1/5/26"},
            {4, {kList}, 0, ""},
            {6, {kTextValue}, 0, ""},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.kind);
            g_kind = c.kind;
            g_handed.clear();
            Choose(dialog, s);
            EXPECT_EQ(Visible(dialog), c.visible);
            if (c.control)
                SetDlgItemTextA(dialog, c.control, c.text);

            if (c.kind == 6)
                SetWindowTextA(GetWindow(GetDlgItem(dialog, kTextValue), GW_CHILD), "Office");
            Press(dialog, 101);
            if (c.kind == 0) {
                EXPECT_TRUE(g_handed.empty());
                continue;
            }
            ASSERT_EQ(g_handed.size(), 1u);
            const Handed &h = g_handed[0];
            EXPECT_EQ(h.section, s);
            EXPECT_EQ(h.kind, uint32_t(c.kind));
            switch (c.kind) {
            case 1:
                EXPECT_EQ(h.text, "Smi");
                EXPECT_EQ(h.item, 0u); // typed, nothing chosen
                break;
            case 2:
                EXPECT_FALSE(h.hasText);
                EXPECT_EQ(h.number, 42);
                break;
            case 3:
                EXPECT_EQ(h.date.year, 2026);
                EXPECT_EQ(h.date.month, 1);
                EXPECT_EQ(h.date.day, 5);
                EXPECT_EQ(h.date.hour + h.date.minute + h.date.second, 0);
                break;
            case 6:
                EXPECT_EQ(h.text, "Office");
                break;
            default:
                break;
            }
        }
        EXPECT_TRUE(g_errors.empty());
        // A kind the dialog does not know: error 1; the dialog stays, and
        // so does Go's failure.
        g_kind = 5;
        g_handed.clear();
        Choose(dialog, s);
        EXPECT_EQ(g_errors, std::vector<uint32_t>{1});
        Press(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_TRUE(g_handed.empty());
        EXPECT_EQ(g_errors, (std::vector<uint32_t>{1, 1}));
        // No section: OK closes without a request.
        g_kind = -1;
        Choose(dialog, nullptr);
        Press(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_TRUE(g_handed.empty());
    });
}

// ---- Speed search ------------------------------------------------------------------------

class SpeedSearch : public Goto {
  protected:
    testkit::VirtualClock clock;
    void Type(HWND window, const std::vector<WPARAM> &chars, uint64_t gap = 300) {
        for (WPARAM c : chars) {
            SendMessageA(window, WM_CHAR, c, 0);
            testkit::AdvanceAndPump(clock, gap);
        }
    }
};

TEST_F(SpeedSearch, TypedCharactersGoToTheSectionASecondAfterTheLastKey) {
    Run([this](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s && Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(PumpAddEventEvent(window, BE_TURNTOSECTIONPLACE, PUMP_POS_FRONT, nullptr, RecordPlace, nullptr));
        // 1, 2, Backspace, 5: "15", handed over once the pause is over.
        Type(window, {'1', '2', 8, '5'});
        EXPECT_TRUE(g_handed.empty());
        testkit::AdvanceAndPump(clock, 700);
        ASSERT_EQ(g_handed.size(), 1u);
        EXPECT_EQ(g_handed[0].text, "15");
        EXPECT_EQ(g_handed[0].kind, 1u); // the address book takes a text
        EXPECT_EQ(g_handed[0].section, s);
        // Space, Tab, Enter, Escape and a character of no single-byte code
        // neither enter the text nor restart the wait.
        g_handed.clear();
        Type(window, {'S', ' ', 9, 13, 27, 0x1E9E}, 150);
        testkit::AdvanceAndPump(clock, 250);
        ASSERT_EQ(g_handed.size(), 1u);
        EXPECT_EQ(g_handed[0].text, "S");
        // After 5369 the text waits for the next key.
        g_handed.clear();
        Type(window, {'a'});
        PumpRaiseObjectEvent(window, BE_KILLSPEEDSEARCHTIMER, 0, 0, nullptr, nullptr);
        testkit::AdvanceAndPump(clock, 3000);
        EXPECT_TRUE(g_handed.empty());
        Type(window, {'b'}, 1000);
        ASSERT_EQ(g_handed.size(), 1u);
        EXPECT_EQ(g_handed[0].text, "ab");
        // Held down: 255 characters and no more.
        g_handed.clear();
        for (int i = 0; i < 300; ++i)
            SendMessageA(window, WM_CHAR, 'z', 0);
        testkit::AdvanceAndPump(clock, 1000);
        ASSERT_EQ(g_handed.size(), 1u);
        EXPECT_EQ(g_handed[0].text, std::string(255, 'z'));
    });
}

TEST_F(SpeedSearch, ADividerOnTheRightSendsTheTextToTheLeftSection) {
    Run([this](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s && Book_TurnTo(window, BOOK_TURN_SECTIONEND | BOOK_TURN_NOANIMATION, s, 0, 0));
        testkit::PumpUntilIdle();
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->pRightSection && inst->pRightSection->fDivider);
        ASSERT_EQ(inst->pLeftSection, s);
        ASSERT_TRUE(PumpAddEventEvent(window, BE_TURNTOSECTIONPLACE, PUMP_POS_FRONT, nullptr, RecordPlace, nullptr));
        Type(window, {'M'}, 1000);
        ASSERT_EQ(g_handed.size(), 1u);
        EXPECT_EQ(g_handed[0].section, s);
    });
}

// The notepad takes a page number: the page of that number, clamped.
TEST_F(SpeedSearch, TheNotepadTurnsToThePageOfTheNumberTyped) {
    Run([this](HWND window) {
        PSECTIONINST notes = nullptr;
        for (PSECTIONINST at = BookGetInstance(window)->pFirstSection; at && !notes; at = at->next)
            if (at->dwSectionType == DBID_LINKEDTEXT && !at->fDivider)
                notes = at;
        ASSERT_TRUE(notes);
        for (int i = 0; i < 4; ++i) {
            MEMREC *r = RsNewRecord(notes->mainTable);
            ASSERT_TRUE(r && r != RS_FAILED_RECORD);
            std::string title = "Note " + std::to_string(i + 2);
            ASSERT_TRUE(RsSetField(r, 6, title.c_str(), -1) && RsSetField(r, 7, "", -1));
            RECORDADDREQUEST add{};
            add.record = r;
            PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr);
            RsReleaseRecord(r, 0);
        }
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, notes, 0, 1));
        testkit::PumpUntilIdle();
        PBOOKINST inst = BookGetInstance(window);
        const struct {
            std::vector<WPARAM> keys;
            int32_t page;
        } cases[] = {{{'3'}, 2}, {{'9', '9'}, 4}, {{'1'}, 0}};
        for (const auto &c : cases) {
            Type(window, c.keys);
            testkit::AdvanceAndPump(clock, 1000);
            int32_t page = inst->pRightSection == notes ? inst->nRightPage : inst->nLeftPage;
            EXPECT_EQ(page, c.page);
        }
    });
}

} // namespace gototest
