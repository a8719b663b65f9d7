// What the tests of the address type on the running book share: finding the
// address section, reading an entry's texts, the entries' containers on a
// page, entries made through the dialog or stored through the section, and
// the fixture that runs the book on an 800 x 600 client area.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/container.h"
#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/section.h"
#include "book/alm32s/address.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace booktest {

inline PSECTIONINST AddressSection(HWND window, int nth = 0) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->dwSectionType == DBID_ADDRESSBOOK && nth-- == 0)
            return s;
    return nullptr;
}

inline std::string Text(MEMREC *record, uint32_t field) {
    const char *value = record ? static_cast<const char *>(RsGetField(record, field)) : nullptr;
    int32_t size = value ? RsGetFieldSize(record, field) : 0;
    return size > 0 ? std::string(value, strnlen(value, static_cast<size_t>(size))) : std::string();
}

inline std::string Name(MEMREC *record) {
    return Text(record, ALS_ADDRESS_FIELD_SURNAME) + "," + Text(record, ALS_ADDRESS_FIELD_FIRST);
}

// The entries' containers on a page's client area, in their order.
inline std::vector<POBJECTTREE> Containers(HWND window, uint32_t client) {
    std::vector<POBJECTTREE> found;
    POBJECTTREE area = PumpGetObjectFromID(window, client);
    for (POBJECTTREE c = area ? PumpGetObject(window, area, PUMP_REL_FIRSTCHILD) : nullptr; c;
         c = PumpGetObject(window, c, PUMP_REL_NEXT))
        if (PumpObjectAttributes(c)->dwClass == BOOK_CLASS_CONTAINER)
            found.push_back(c);
    return found;
}

inline std::vector<std::string> Shown(HWND window, uint32_t client) {
    std::vector<std::string> names;
    for (POBJECTTREE c : Containers(window, client))
        names.push_back(Name(reinterpret_cast<MEMREC *>(PumpObjectAttributes(c)->record)));
    return names;
}

// The book's calendar (its first section of the diary type), or null.
inline PSECTIONINST CalendarSection(HWND window) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->dwSectionType == DBID_DIARY && !s->fDivider)
            return s;
    return nullptr;
}

// Writes a calendar entry (its date, field 6, and text, field 8) and
// stores it through its section.
inline void StoreCalendarEntry(HWND window, PSECTIONINST s, const DATETIME &when, const std::string &text) {
    MEMREC *entry = RsNewRecord(s->mainTable);
    ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
    ASSERT_TRUE(RsSetField(entry, 6, &when, 1) && RsSetField(entry, 8, text.c_str(), -1));
    RECORDADDREQUEST add{};
    add.record = entry;
    EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
              PUMP_HANDLED);
    RsReleaseRecord(entry, 0);
}

// Makes an entry through the dialog (new entry of the section).
inline INT_PTR MakeThroughDialog(HWND window, PSECTIONINST s, const std::string &first, const std::string &surname,
                                 const std::string &company, const std::string &phone) {
    testkit::Respond("type the entry", [=] {
        testkit::TypeInto(ALS_ADDRESS_CTL_FIRST, first);
        testkit::TypeInto(ALS_ADDRESS_CTL_SURNAME, surname);
        testkit::TypeInto(ALS_ADDRESS_CTL_COMPANY, company);
        testkit::TypeInto(ALS_ADDRESS_CTL_PHONE, phone);
        testkit::PressButton(IDOK);
    });
    ENTRYREQUEST request{};
    request.section = s;
    return PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
}

// Writes an entry through the record store and stores it through its section.
inline void Store(HWND window, PSECTIONINST s, const std::string &surname, const std::string &first,
                  const std::string &phone = std::string()) {
    MEMREC *r = RsNewRecord(s->mainTable);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_SURNAME, surname.c_str(), -1));
    ASSERT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_FIRST, first.c_str(), -1));
    if (!phone.empty()) {
        ASSERT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_PHONE, phone.c_str(), -1));
    }
    RECORDADDREQUEST add{};
    add.record = r;
    EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
              PUMP_HANDLED);
    RsReleaseRecord(r, 0);
}

// The address section holding Lovelace, Ada (555-0100) and Babbage,
// Charles (555-0199), its first page open on the right; null on failure.
inline PSECTIONINST TwoEntriesShown(HWND window) {
    PSECTIONINST s = AddressSection(window);
    if (!s)
        return nullptr;
    Store(window, s, "Lovelace", "Ada", "555-0100");
    Store(window, s, "Babbage", "Charles", "555-0199");
    if (!Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1))
        return nullptr;
    testkit::PumpUntilIdle();
    return s;
}

// Adds a second address section named name after section through the
// add-section dialog; answers it (null on failure).
inline PSECTIONINST AddAddressSection(HWND window, PSECTIONINST section, const char *name) {
    std::string typed = name;
    testkit::Respond("choose the address book", [typed] {
        testkit::ChooseItem(800, "Address Book");
        testkit::TypeInto(801, typed);
    });
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    SECTIONREQUEST request{window, 0};
    SECTIONSELECTION selection{0, section};
    EXPECT_EQ(ShowAddSectionDialogBox(&request, &selection), 1);
    return AddressSection(window, 1);
}

// What the show-through dialog (command 5002) shows for a target: the
// sections of list 102, each with its type and whether it is selected; the
// settings button's state; whether the target is among those of combo 101.
struct ShowThroughListed {
    std::vector<std::pair<uint32_t, bool>> sources;
    bool settings = true;
    bool offered = false;
};

// Chooses the target (by its divider) in the open dialog's combo 101.
inline ShowThroughListed ChooseShowThroughTarget(HWND window, HWND dialog, PSECTIONINST target) {
    ShowThroughListed listed;
    HWND combo = GetDlgItem(dialog, 101);
    const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        auto *s = reinterpret_cast<PSECTIONINST>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (s && BookGetDividerFromSection(window, s) == BookGetDividerFromSection(window, target)) {
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            listed.offered = true;
        }
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(101, CBN_SELCHANGE), 0);
    HWND list = GetDlgItem(dialog, 102);
    const auto items = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < items; ++i) {
        auto *s = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        listed.sources.emplace_back(s ? s->dwSectionType : 0,
                                    SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
    }
    listed.settings = IsWindowEnabled(GetDlgItem(dialog, 103)) != FALSE;
    return listed;
}

// Runs the show-through dialog: the target chosen, every section it lists
// selected (or none), OK; what the dialog listed before the change.
inline ShowThroughListed SetShowThroughSources(HWND window, PSECTIONINST target, bool all) {
    ShowThroughListed listed;
    testkit::Respond("choose the sources", [&listed, window, target, all] {
        HWND dialog = testkit::ActiveDialog();
        listed = ChooseShowThroughTarget(window, dialog, target);
        SendDlgItemMessageA(dialog, 102, LB_SETSEL, all ? TRUE : FALSE, static_cast<LPARAM>(-1));
        testkit::PressButton(IDOK);
    });
    SendMessageA(window, WM_COMMAND, 5002, 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    return listed;
}

// The address type's fixture; its Run gives the book an 800 x 600 client area.
using AddressBookTest = AddressTypesTest;

// A wave file of 8000 one-byte samples a second lasting ms milliseconds.
inline void WriteTestWave(const std::string &path, uint32_t ms) {
    std::string fmt = std::string("\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00", 16);
    std::string data(8 * ms, '\x80');
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    std::string body = "WAVEfmt " + le32(16) + fmt + "data" + le32(static_cast<uint32_t>(data.size())) + data;
    std::ofstream(path, std::ios::binary) << "RIFF" << le32(static_cast<uint32_t>(body.size())) << body;
}

// The whole text of a file (empty when there is none).
inline std::string ReadWholeFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The address type's fixture with the multimedia stand-in beside the book,
// its commands logged to log_.
class SoundLogTest : public AddressTypesTest {
  protected:
    void SetUp() override {
        AddressTypesTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("mmpm.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("mciapi.so"));
        log_ = testkit::TempDir() + "/sound.log";
        setenv("KESTRANE_SOUND_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KESTRANE_SOUND_LOG");
        AddressTypesTest::TearDown();
    }
    std::string log_;
};

} // namespace booktest
