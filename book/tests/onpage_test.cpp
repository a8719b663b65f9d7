// Editing an address entry where it stands on its page: a press and release
// on a field of the focused entry puts the plain edit control over the field;
// Tab, Shift+Tab, F2 and Escape move and end the edit; what was typed is read
// back from the book through the record store. A double click opens the
// entry dialog instead; a page rebuilt under the editor saves first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/container.h"
#include "alm32b/pageview.h"
#include "alm32b/turn.h"
#include "book/tests/address_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

// The children of an address entry's container: surname, first name,
// company, phone.
constexpr uint32_t kSurname = 1, kFirst = 2, kPhone = 4;

class OnPage : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;

    // Two entries on the address section's first page, the first one
    // focused by a click on it.
    void Prepare(HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        ClickField(window, 1, kSurname); // Lovelace, the second one, takes the focus
    }
    POBJECTTREE Field(HWND window, size_t entry, uint32_t child) {
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        return entry < shown.size() ? PumpGetChildObjectFromID(window, shown[entry], child) : nullptr;
    }
    // A click in the middle of a field, well apart from the last one.
    void ClickField(HWND window, size_t entry, uint32_t child) {
        POBJECTTREE field = Field(window, entry, child);
        ASSERT_TRUE(field);
        RECT r = PumpObjectAttributes(field)->rect;
        clock.Advance(2000);
        testkit::Click(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        testkit::PumpUntilIdle();
    }
    HWND Editor(HWND window) { return GetDlgItem(window, ONPAGE_EDIT_ID); }
    std::string EditorText(HWND window) {
        char text[256] = "";
        HWND editor = Editor(window);
        if (editor)
            GetWindowTextA(editor, text, sizeof text);
        return text;
    }
    // The stored entries' names in the table, read afresh from the book.
    std::vector<std::string> Stored() {
        std::vector<std::string> names;
        for (MEMREC *r = RsFetchRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, RS_FETCH_FIRST);
             r && r != RS_FAILED_RECORD;
             r = RsFetchRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, RS_FETCH_NEXT)) {
            names.push_back(Name(r) + "," + Text(r, ALS_ADDRESS_FIELD_PHONE));
            RsReleaseRecord(r, 0);
        }
        return names;
    }
    void Type(HWND window, const std::string &text) {
        SendMessageA(Editor(window), EM_SETSEL, 0, -1);
        testkit::TypeText(text);
        testkit::PumpUntilIdle();
    }
    void Key(UINT vk, bool shift = false) {
        if (shift)
            testkit::KeyDown(VK_SHIFT);
        testkit::KeyPress(vk);
        if (shift)
            testkit::KeyUp(VK_SHIFT);
        testkit::PumpUntilIdle();
    }
    PSECTIONINST section = nullptr;
};

TEST_F(OnPage, AClickOnAFieldOfTheFocusedEntryEditsItWhereItStands) {
    Run([this](HWND window) {
        Prepare(window);
        // The first click focused the entry and started nothing.
        EXPECT_FALSE(IsWindow(Editor(window)));
        POBJECTTREE surname = Field(window, 1, kSurname);
        ASSERT_TRUE(surname);
        RECT fieldRect = PumpObjectAttributes(surname)->rect;
        ClickField(window, 1, kSurname);
        HWND editor = Editor(window);
        ASSERT_TRUE(IsWindow(editor));
        EXPECT_TRUE(IsWindowVisible(editor));
        EXPECT_EQ(EditorText(window), "Lovelace");
        EXPECT_EQ(GetFocus(), editor);
        EXPECT_FALSE(PumpIsObjectVisible(surname));
        RECT at{};
        GetWindowRect(editor, &at);
        POINT origin{fieldRect.left, fieldRect.top};
        ClientToScreen(window, &origin);
        EXPECT_EQ(at.left, origin.x);
        EXPECT_EQ(at.top, origin.y);
        // The record is locked while the edit runs.
        MEMREC *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(surname)->record);
        EXPECT_TRUE(RsIsRecordLocked(record));

        // Tab to the next field that holds text (the company is empty), on to
        // the phone, then round to the surname again; Shift+Tab goes back.
        Type(window, "Byron");
        Key(VK_TAB);
        EXPECT_EQ(EditorText(window), "Ada");
        Key(VK_TAB);
        EXPECT_EQ(EditorText(window), "555-0100");
        Key(VK_TAB);
        EXPECT_EQ(EditorText(window), "Byron");
        Key(VK_TAB, true);
        EXPECT_EQ(EditorText(window), "555-0100");
        Type(window, "555-0111");
        // F2 stores the entry and ends the edit.
        Key(VK_F2);
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Babbage,Charles,555-0199", "Byron,Ada,555-0111"}));
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Babbage,Charles", "Byron,Ada"}));
    });
}

TEST_F(OnPage, EscapeLeavesTheFieldAndAnEmptiedFieldStoresABlank) {
    Run([this](HWND window) {
        Prepare(window);
        ClickField(window, 1, kFirst);
        ASSERT_EQ(EditorText(window), "Ada");
        Type(window, "Augusta");
        Key(VK_ESCAPE);
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Babbage,Charles,555-0199", "Lovelace,Ada,555-0100"}));
        // The entry is free again: the dialog may lock it.
        POBJECTTREE first = Field(window, 1, kFirst);
        ASSERT_TRUE(first);
        EXPECT_FALSE(RsIsRecordLocked(reinterpret_cast<MEMREC *>(PumpObjectAttributes(first)->record)));

        ClickField(window, 1, kFirst);
        ASSERT_EQ(EditorText(window), "Ada");
        SendMessageA(Editor(window), EM_SETSEL, 0, -1);
        Key(VK_DELETE);
        EXPECT_EQ(EditorText(window), "");
        Key(VK_F2);
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Babbage,Charles,555-0199", "Lovelace, ,555-0100"}));
    });
}

// Leaving the field with a click elsewhere stores it: on empty space of the
// page and on a field of the other entry.
TEST_F(OnPage, AClickElsewhereStoresTheField) {
    Run([this](HWND window) {
        Prepare(window);
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        POBJECTTREE other = Field(window, 0, kFirst);
        ASSERT_TRUE(other);
        RECT r = PumpObjectAttributes(other)->rect;
        const struct {
            const char *typed;
            POINT at;
        } cases[] = {
            {"Byron", POINT{(client.left + client.right) / 2, client.bottom - 4}},
            {"King", POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}},
        };
        for (const auto &c : cases) {
            ClickField(window, 1, kSurname);
            ASSERT_TRUE(IsWindow(Editor(window))) << c.typed;
            Type(window, c.typed);
            clock.Advance(2000);
            testkit::Click(window, c.at.x, c.at.y);
            testkit::PumpUntilIdle();
            EXPECT_FALSE(IsWindow(Editor(window))) << c.typed;
            std::vector<std::string> stored = Stored();
            EXPECT_NE(std::find(stored.begin(), stored.end(), std::string(c.typed) + ",Ada,555-0100"), stored.end())
                << c.typed;
            ClickField(window, 1, kSurname); // the entry takes the focus again
        }
    });
}

TEST_F(OnPage, AnUnchangedTextIsNotWritten) {
    Run([this](HWND window) {
        Prepare(window);
        ClickField(window, 1, kPhone);
        ASSERT_EQ(EditorText(window), "555-0100");
        MEMFILE *file = BookGetInstance(window)->hFile;
        ASSERT_TRUE(RsFlushFile(file));
        Key(VK_F2);
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_FALSE(RsIsFileChanged(file));
    });
}

TEST_F(OnPage, ADoubleClickOpensTheEntryDialogInstead) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE surname = Field(window, 1, kSurname);
        ASSERT_TRUE(surname);
        RECT r = PumpObjectAttributes(surname)->rect;
        std::string seen;
        testkit::Respond("the entry dialog", [&] {
            seen = testkit::ControlText(ALS_ADDRESS_CTL_SURNAME);
            testkit::PressButton(IDCANCEL);
        });
        clock.Advance(2000);
        testkit::DoubleClick(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        testkit::PumpUntilIdle();
        EXPECT_EQ(seen, "Lovelace");
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    });
}

TEST_F(OnPage, APageRebuiltUnderTheEditorSavesTheField) {
    Run([this](HWND window) {
        Prepare(window);
        ClickField(window, 1, kSurname);
        ASSERT_EQ(EditorText(window), "Lovelace");
        Type(window, "King");
        ASSERT_TRUE(BookReconstructPages(window, section, -1));
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Babbage,Charles,555-0199", "King,Ada,555-0100"}));
        // An entry's objects taken away under the editor: the field's purge
        // ends the edit, saving.
        ClickField(window, 1, kSurname);
        ClickField(window, 1, kFirst);
        ASSERT_EQ(EditorText(window), "Ada");
        Type(window, "Anne");
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 2u);
        ASSERT_TRUE(PumpRemoveObjectTree(window, shown[1]));
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Babbage,Charles,555-0199", "King,Anne,555-0100"}));
    });
}

// The address type refuses an edit on the page (5467 answered 2) while its
// entry dialog is up, and lets it begin otherwise.
TEST_F(OnPage, TheAddressTypeRefusesAnEditOnThePageWhileItsDialogIsUp) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE surname = Field(window, 1, kSurname);
        ASSERT_TRUE(surname);
        RECORDEDITREQUEST edit{section, reinterpret_cast<MEMREC *>(PumpObjectAttributes(surname)->record), {}};
        auto begin = [&] {
            return PumpRaiseObjectEvent(window, BE_BEGINRECORDEDIT, 0, reinterpret_cast<LPARAM>(&edit), nullptr,
                                        nullptr);
        };
        EXPECT_EQ(begin(), PUMP_CONTINUE);
        int32_t during = PUMP_FAILED;
        testkit::Respond("the new-entry dialog", [&] {
            during = begin();
            testkit::PressButton(IDCANCEL);
        });
        ENTRYREQUEST request{};
        request.section = section;
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(during, PUMP_HANDLED);
        EXPECT_EQ(begin(), PUMP_CONTINUE);
    });
}

// A field numbered 4 is never edited in place: a click on it ends every
// mode and starts nothing.
TEST_F(OnPage, FieldFourIsNeverEditedInPlace) {
    Run([this](HWND window) {
        Prepare(window);
        static CONTAINERCREATE elements[3] = {};
        elements[0].field = 4;
        elements[0].kind = CK_FIELD;
        elements[0].valueType = CV_TEXT;
        elements[0].width = 60;
        elements[0].height = 16;
        elements[0].object.id = 1;
        elements[0].font = BOOK_STOCK_FONT_TEXT;
        elements[1] = elements[0];
        elements[1].field = ALS_ADDRESS_FIELD_SURNAME;
        elements[1].object.id = 2;
        elements[1].layout = CL_NEWLINE;
        elements[2].field = -1;
        POBJECTTREE client = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTCLIENT);
        auto *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(Field(window, 1, kSurname))->record);
        ASSERT_TRUE(client && record && RsAddRecordRef(record));
        OBJECTDATA d{};
        d.dwClass = BOOK_CLASS_CONTAINER;
        d.id = 0x80000790;
        d.flags = OBJ_FOCUSABLE | OBJ_SELECTBYRECORD;
        d.record = reinterpret_cast<uintptr_t>(record);
        d.owner17 = reinterpret_cast<uintptr_t>(section);
        d.rect = RECT{420, 400, 700, 480};
        ContainerSetElement(&d, elements);
        POBJECTTREE container = PumpAppendChildObject(window, client, &d, nullptr, nullptr);
        ASSERT_TRUE(container);
        ASSERT_TRUE(PumpFocusObject(window, container));
        POBJECTTREE four = PumpGetChildObjectFromID(window, container, 1);
        ASSERT_TRUE(four);
        RECT r = PumpObjectAttributes(four)->rect;
        clock.Advance(2000);
        testkit::Click(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(Editor(window)));
        EXPECT_FALSE(RsIsRecordLocked(record));
        PlClearError();
    });
}

} // namespace
