// The customize dialog (Section > Customize Book, command 5001) on the
// running book: what a new book shows, the Up and Down buttons at the ends
// and on a cover, a section moved with its page colour kept on OK, and a
// binder colour left as it was by Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alm32b/customize.h"
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/tests/address_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace customizetest {

constexpr UINT kCmdCustomize = 5001;
constexpr int kSections = 120, kUp = 121, kDown = 114, kPageColor = 115, kBinderColor = 100, kTexture = 101,
              kTabToName = 110, kTabOverlap = 111, kOverlap = 112, kTabList = 113, kTabs = 300;

int32_t Field32(MEMREC *r, uint32_t field) {
    int32_t v = 0;
    const int32_t size = r ? RsGetFieldSize(r, field) : 0;
    if (size > 0)
        std::memcpy(&v, RsGetField(r, field), size_t(std::min(size, 4)));
    return v;
}

LRESULT Selected(HWND dialog, int id, bool combo) {
    HWND box = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageA(box, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : SendMessageA(box, combo ? CB_GETITEMDATA : LB_GETITEMDATA, WPARAM(at), 0);
}

void Select(HWND dialog, LRESULT index) {
    SendDlgItemMessageA(dialog, kSections, LB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSections, LBN_SELCHANGE), 0);
}

LRESULT IndexOf(HWND dialog, uint32_t type) {
    HWND list = GetDlgItem(dialog, kSections);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        auto *s = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
        PDIVIDERDATA d = s && s->fDivider ? static_cast<PDIVIDERDATA>(s->typeData) : nullptr;
        if (s && (s->dwSectionType == type || (d && d->divided && d->divided->dwSectionType == type)))
            return i;
    }
    return -1;
}

int32_t Sequence(HWND window, uint32_t type) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->dwSectionType == type)
            return Field32(s->record, BOOK_SECTION_FIELD_SEQUENCE);
    return -1;
}

class Customize : public AddressBookTest {
  protected:
    // Runs the dialog with what to do in it.
    static void InDialog(HWND window, const std::function<void(HWND)> &act) {
        testkit::Respond("the customize dialog", [act] { act(testkit::ActiveDialog()); });
        SendMessageA(window, WM_COMMAND, kCmdCustomize, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
};

TEST_F(Customize, ANewBookShowsTheDefaultBinderAndTheEndsLimitUpAndDown) {
    Run([](HWND window) {
        InDialog(window, [](HWND dialog) {
            ASSERT_TRUE(dialog);
            EXPECT_EQ(PlGetCurrentTab(GetDlgItem(dialog, kTabs)), 0);
            EXPECT_EQ(SendDlgItemMessageA(dialog, kBinderColor, BOOK_COLOR_GET, 0, 0), 0x808080);
            EXPECT_EQ(Selected(dialog, kTexture, true), 0);
            EXPECT_EQ(IsDlgButtonChecked(dialog, kTabToName), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, kTabOverlap), BST_CHECKED);
            EXPECT_EQ(GetDlgItemInt(dialog, kOverlap, nullptr, TRUE), 15u);
            EXPECT_EQ(Selected(dialog, kTabList, false), 1);
            const LRESULT count = SendDlgItemMessageA(dialog, kSections, LB_GETCOUNT, 0, 0);
            ASSERT_GT(count, 3);
            struct Case {
                LRESULT index;
                bool up, down;
            } cases[] = {{0, false, false}, {1, false, true}, {count - 2, true, false}, {count - 1, false, false}};
            for (const Case &c : cases) {
                Select(dialog, c.index);
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, kUp)) != FALSE, c.up) << c.index;
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, kDown)) != FALSE, c.down) << c.index;
            }
            testkit::PressButton(IDCANCEL);
        });
    });
}

TEST_F(Customize, NotesMovedAboveAddressKeepTheirPageColourOnOk) {
    Run([](HWND window) {
        ASSERT_GT(Sequence(window, DBID_LINKEDTEXT), Sequence(window, DBID_ADDRESSBOOK));
        InDialog(window, [](HWND dialog) {
            LRESULT notes = IndexOf(dialog, DBID_LINKEDTEXT);
            const LRESULT address = IndexOf(dialog, DBID_ADDRESSBOOK);
            ASSERT_GT(notes, address);
            Select(dialog, notes);
            while (notes > address) {
                SendMessageA(dialog, WM_COMMAND, kUp, 0);
                --notes;
            }
            EXPECT_EQ(IndexOf(dialog, DBID_LINKEDTEXT), address);
            SendDlgItemMessageA(dialog, kPageColor, BOOK_COLOR_SET, 0, 0x00C0FFFF);
            SendMessageA(dialog, WM_COMMAND, kPageColor, 0);
            testkit::PressButton(IDOK);
        });
        EXPECT_LT(Sequence(window, DBID_LINKEDTEXT), Sequence(window, DBID_ADDRESSBOOK));
        PSECTIONINST divider = nullptr;
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
            if (s->next && s->fDivider && s->next->dwSectionType == DBID_LINKEDTEXT)
                divider = s;
        ASSERT_TRUE(divider);
        EXPECT_EQ(Field32(divider->record, BOOK_SECTION_FIELD_COLOR), 0x00C0FFFF);
    });
}

TEST_F(Customize, CancelLeavesTheBinderColourAsItWas) {
    Run([](HWND window) {
        MEMREC *settings = BookGetInstance(window)->tables.bookSettings;
        ASSERT_TRUE(settings);
        const int32_t before = Field32(settings, BOOK_SETTING_FIELD_BINDERCOLOR);
        InDialog(window, [](HWND dialog) {
            SendDlgItemMessageA(dialog, kBinderColor, BOOK_COLOR_SET, 0, 0x000080);
            SendMessageA(dialog, WM_COMMAND, kBinderColor, 0);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Field32(BookGetInstance(window)->tables.bookSettings, BOOK_SETTING_FIELD_BINDERCOLOR), before);
        // OK with the same change stores it.
        InDialog(window, [](HWND dialog) {
            SendDlgItemMessageA(dialog, kBinderColor, BOOK_COLOR_SET, 0, 0x000080);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Field32(BookGetInstance(window)->tables.bookSettings, BOOK_SETTING_FIELD_BINDERCOLOR), 0x000080);
    });
}

} // namespace customizetest
