// Dialing and team mail on the running book: the number scanners, the
// dialing dialog with and without the portability layer's fake line device,
// calls and their outcomes, and messages handed to the team-mail stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/dial.h"
#include "alm32b/events.h"
#include "alm32b/foundation.h"
#include "alm32b/general.h"
#include "alm32b/pageview.h"
#include "book/alm32s/address.h"
#include "book/tests/address_util.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_telephony.h"

using namespace booktest;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> NumberList(const char *text, int32_t size, BOOL append = FALSE, const char *first = "") {
    std::vector<char> buffer(static_cast<size_t>(size) + 8, '\x7f');
    std::strcpy(buffer.data(), first);
    EXPECT_EQ(Dial_BuildNumberList(text, buffer.data(), size, append), 1);
    EXPECT_EQ(buffer[static_cast<size_t>(size)], '\x7f') << "written past the buffer";
    std::vector<std::string> numbers;
    const char *p = buffer.data();
    if (append)
        p += std::strlen(p) + 1;
    for (; *p; p += std::strlen(p) + 1)
        numbers.push_back(p);
    return numbers;
}

TEST(DialNumbers, NumberListsFindRunsOfFiveNumberCharacters) {
    const std::string eighty(80, '1');
    const struct {
        const char *text;
        int32_t size;
        std::vector<std::string> numbers;
    } cases[] = {
        {"Tel: (0171) 555 6789, Fax 555 9876", 512, {"(0171) 555 6789,", "555 9876"}},
        {"6789", 512, {}},
        {"56789", 512, {"56789"}},
        {"Call 555-6789 today", 512, {"555-6789"}},
        {"Room 12", 512, {}},
        {"555-6789", 10, {}},           // usable 7: eight characters do not fit
        {"555-6789", 14, {"555-6789"}}, // usable 11: shorter than 11 - 2
        {"", 512, {}},
        {"555-6789", 3, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberList(c.text, c.size), c.numbers) << c.text << " in " << c.size;
    // The 81st number character is dropped: the number is the first 80.
    std::string long_run = eighty + "2345";
    EXPECT_EQ(NumberList(long_run.c_str(), 512), (std::vector<std::string>{eighty}));
    // Appending keeps the first string and adds after it, never past the
    // buffer, also when there is no room left after it.
    EXPECT_EQ(NumberList("x 555-1234", 64, TRUE, "kept"), (std::vector<std::string>{"555-1234"}));
    char full[16];
    std::memset(full, '\x7f', sizeof full);
    std::strcpy(full, "kept");
    EXPECT_EQ(Dial_BuildNumberList("x 555-1234", full, 8, TRUE), 1);
    EXPECT_EQ(std::string(full + 5, 11), std::string(11, '\x7f')) << "no room after the kept string: nothing written";
}

TEST(DialNumbers, ExtractKeepsNumberCharactersWithinTheSize) {
    char out[8] = "xxxxxxx";
    EXPECT_EQ(Dial_ExtractNumber("Tel: +49 (89) 12-34", out, 0), 1);
    EXPECT_STREQ(out, "xxxxxxx") << "size 0 writes nothing";
    Dial_ExtractNumber("Tel: +49 (89) 12-34", out, sizeof out);
    EXPECT_STREQ(out, " +49 (8");
}

TEST(DialNumbers, SplitGivesCountryAreaAndLocalNumber) {
    const struct {
        const char *number, *country, *area, *local;
    } cases[] = {
        {"  +49(89)12-34", "49", "89", "12-34"},
        {"+44 (171) 555-6789", "44", "171", "555-6789"},
        {"+1-800", "1800", "", ""},
        {"(030) 1234", "", "030", "1234"},
        {"555 1234", "", "", "555 1234"},
        {"Phone:+49 (89) 1234567", "49", "89", "1234567"},
    };
    for (const auto &c : cases) {
        char country[16], area[16], local[32];
        Dial_SplitNumber(c.number, country, sizeof country, area, sizeof area, local, sizeof local);
        EXPECT_STREQ(country, c.country) << c.number;
        EXPECT_STREQ(area, c.area) << c.number;
        EXPECT_STREQ(local, c.local) << c.number;
    }
    // Sized outputs: what does not fit is dropped.
    char country[3], area[3], local[4];
    Dial_SplitNumber("+4912 (8912) 123456", country, sizeof country, area, sizeof area, local, sizeof local);
    EXPECT_STREQ(country, "49");
    EXPECT_STREQ(area, "89");
    EXPECT_STREQ(local, "123");
}

TEST(DialNumbers, CanonicalNumberFollowsTheCheckBox) {
    DIALCALL call{};
    std::strcpy(call.number, "555-1234");
    std::strcpy(call.country, "Germany (49)");
    std::strcpy(call.area, "(0)89");
    char out[128];
    BOOL refused = TRUE;
    Dial_CanonicalNumber(&call, out, sizeof out, &refused);
    EXPECT_FALSE(refused);
    EXPECT_STREQ(out, "555-1234") << "with the check box off the number goes as typed";
    call.useCountryCode = 1;
    Dial_CanonicalNumber(&call, out, sizeof out, &refused);
    EXPECT_STREQ(out, "+49 (089) 555-1234");
    std::strcpy(call.country, "Nowhere 49)");
    Dial_CanonicalNumber(&call, out, sizeof out, &refused);
    EXPECT_TRUE(refused);
    EXPECT_STREQ(out, "");
}

// The fake line device of the portability layer, on for one test.
class FakeLine {
  public:
    FakeLine() {
        journal_ = testkit::TempDir() + "/line-journal.txt";
        setenv(PL_FAKE_LINE_VARIABLE, journal_.c_str(), 1);
    }
    ~FakeLine() { unsetenv(PL_FAKE_LINE_VARIABLE); }
    std::string Journal() const {
        std::ifstream in(journal_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    std::string journal_;
};

class Dialing : public AddressBookTest {
  protected:
    // The address section with one entry of phone and country, focused.
    PSECTIONINST FocusedEntry(HWND window, const std::string &phone, const std::string &country) {
        PSECTIONINST s = AddressSection(window);
        if (!s)
            return nullptr;
        MEMREC *r = RsNewRecord(s->mainTable);
        EXPECT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_SURNAME, "Lovelace", -1));
        EXPECT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_FIRST, "Ada", -1));
        if (!phone.empty())
            EXPECT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_PHONE, phone.c_str(), -1));
        if (!country.empty())
            EXPECT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_COUNTRY, country.c_str(), -1));
        RECORDADDREQUEST add{};
        add.record = r;
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
                  PUMP_HANDLED);
        RsReleaseRecord(r, 0);
        if (!Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1))
            return nullptr;
        testkit::PumpUntilIdle();
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        if (shown.empty())
            return nullptr;
        EXPECT_TRUE(PumpFocusObject(window, shown[0]));
        return s;
    }
    static std::string Selected(int id) {
        HWND combo = GetDlgItem(testkit::ActiveDialog(), id);
        LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        char text[300] = "";
        if (at != CB_ERR)
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), id)) != 0; }
    static int32_t Command(HWND window, uint32_t command) {
        EVENTPARMBLOCK block{};
        int32_t r = PumpRaiseObjectEvent(window, WM_COMMAND, command, 0, nullptr, &block);
        testkit::PumpUntilIdle();
        return r;
    }
};

TEST_F(Dialing, FromTheMenuOnlyTheNoNumberItemAndDialNeedsAModemAndANumber) {
    FakeLine line;
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        bool seen = false;
        testkit::Respond("read the dial dialog", [&] {
            HWND dialog = testkit::ActiveDialog();
            HWND numbers = GetDlgItem(dialog, DIAL_CTL_NUMBERLIST);
            EXPECT_EQ(SendMessageA(numbers, CB_GETCOUNT, 0, 0), 1);
            EXPECT_EQ(SendMessageA(numbers, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(Selected(DIAL_CTL_COUNTRY), "Germany (49)");
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_AREA), "89");
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 221), CB_GETCOUNT, 0, 0), 2);
            EXPECT_FALSE(Enabled(IDOK)) << "no number yet";
            // Choosing item 0 again changes nothing.
            SendMessageA(numbers, CB_SETCURSEL, 0, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(DIAL_CTL_NUMBERLIST, CBN_SELCHANGE),
                         static_cast<LPARAM>(numbers.Value()));
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_NUMBER), "");
            testkit::TypeInto(DIAL_CTL_NUMBER, "1234");
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_NUMBER), "1234");
            EXPECT_TRUE(Enabled(IDOK));
            seen = true;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_NE(Command(window, BOOK_CMD_MAKECALL), PUMP_FAILED);
        EXPECT_TRUE(seen);
    });
    EXPECT_EQ(line.Journal(), "") << "a cancelled dialog calls nobody";
}

TEST_F(Dialing, WithoutTelephonyTheLineControlsAreOffAndSpeedDialOpensTheDialog) {
    Run([&](HWND window) {
        ASSERT_TRUE(FocusedEntry(window, "", ""));
        bool seen = false;
        testkit::Respond("the missing telephony", [] { testkit::PressButton(IDOK); });
        testkit::Respond("read the dial dialog", [&] {
            for (int id : {221, 201, DIAL_CTL_USECOUNTRY, IDOK})
                EXPECT_FALSE(Enabled(id)) << id;
            testkit::TypeInto(DIAL_CTL_NUMBER, "1234");
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_NUMBER), "1234");
            EXPECT_FALSE(Enabled(IDOK));
            seen = true;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_NE(Command(window, BOOK_CMD_SPEEDDIAL), PUMP_FAILED);
        EXPECT_TRUE(seen) << "an entry without numbers opens the dial dialog";
    });
}

// The entry's "+49 ..." number picks Germany whatever its country field
// says; OK translates and places the call, "DIALING" shows it; a dialing
// state leaves it up, Talk ends both dialogs and the call is dropped.
TEST_F(Dialing, AnEntrysNumberIsSplitTranslatedAndCalled) {
    FakeLine line;
    Run([&](HWND window) {
        ASSERT_TRUE(FocusedEntry(window, "+49 (30) 1234567", "France"));
        bool dialled = false;
        testkit::Respond("read the dial dialog and dial", [&] {
            EXPECT_EQ(Selected(DIAL_CTL_COUNTRY), "Germany (49)");
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_AREA), "30");
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_NUMBER), "1234567");
            EXPECT_TRUE(Enabled(IDOK));
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the call is up", [&] {
            // The fake posted the dialing state: "DIALING" stays.
            HWND dialling = testkit::ActiveDialog();
            EXPECT_NE(GetDlgItem(dialling, 113), HWND());
            EXPECT_EQ(testkit::ControlText(114), "+49 (30) 1234567");
            dialled = true;
            testkit::PressButton(IDOK);
        });
        // The dial button's drop opens the dialog for the focused entry.
        EXPECT_EQ(ShowDialDialogBox(window, DIAL_MODE_ENTRY), 1);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(dialled);
        EXPECT_EQ(testkit::PendingResponses(), 0u) << "Talk (100) closed the dial dialog";
    });
    EXPECT_EQ(line.Journal(), "call 1 device 0 dial 0301234567 show +49 (30) 1234567\ndrop\n");
}

// A hang-up state other than dialing ends "DIALING" with 101, which keeps
// the dial dialog open; its Cancel then ends it.
TEST_F(Dialing, AHangUpKeepsTheDialDialogOpen) {
    FakeLine line;
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        bool reopened = false;
        testkit::Respond("type a number and dial", [&] {
            testkit::TypeInto(DIAL_CTL_NUMBER, "555 1234");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the line hangs up", [&] {
            PostMessageA(window, BE_HANGUPCALL, 0, PL_CALLSTATE_DIALING);
            PostMessageA(window, BE_HANGUPCALL, 0, PL_CALLSTATE_DISCONNECTED);
        });
        testkit::Respond("the dial dialog is back", [&] {
            EXPECT_EQ(testkit::ControlText(DIAL_CTL_NUMBER), "555 1234");
            reopened = true;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_NE(Command(window, BOOK_CMD_MAKECALL), PUMP_FAILED);
        EXPECT_TRUE(reopened);
    });
    EXPECT_NE(line.Journal().find("dial 5551234 show +49 (89) 555 1234"), std::string::npos) << line.Journal();
}

TEST_F(Dialing, NoCountryForTheLocationRefusesTheCall) {
    FakeLine line;
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        BookWriteProfileInt(window, "Software\\Zorva\\Almerind\\97.1\\Telephony\\0", "Country ID", 0, 0);
        std::string said;
        testkit::Respond("type a number and dial", [&] {
            testkit::TypeInto(DIAL_CTL_NUMBER, "555 1234");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the country is missing", [&] {
            said = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the dial dialog stays", [&] { testkit::PressButton(IDCANCEL); });
        EXPECT_NE(Command(window, BOOK_CMD_MAKECALL), PUMP_FAILED);
        EXPECT_NE(said.find("No country"), std::string::npos) << said;
        BookWriteProfileInt(window, "Software\\Zorva\\Almerind\\97.1\\Telephony\\0", "Country ID", 1, 0);
    });
    EXPECT_EQ(line.Journal(), "");
}

TEST_F(Dialing, TheModemPropertiesListEachDeviceOnceAndTheSetupKeepsTheChoice) {
    FakeLine line;
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        int listed = -1;
        testkit::Respond("open the modem properties", [] { testkit::PressButton(201); });
        testkit::Respond("close them", [] { testkit::PressButton(IDOK); });
        testkit::Respond("count the modems", [&] {
            listed = static_cast<int>(SendMessageA(GetDlgItem(testkit::ActiveDialog(), 221), CB_GETCOUNT, 0, 0));
            testkit::PressButton(IDCANCEL);
        });
        Command(window, BOOK_CMD_MAKECALL);
        EXPECT_EQ(listed, 2);
        testkit::Respond("choose the second modem", [] {
            testkit::ChooseItem(221, "Fake Modem Two");
            testkit::PressButton(IDOK);
        });
        EXPECT_NE(Command(window, BOOK_CMD_DIALSETUP), PUMP_FAILED);
        char device[64] = "";
        BookGetProfileString("Software\\Zorva\\Almerind\\97.1\\Telephony", "Default Device", "", device, sizeof device,
                             1);
        EXPECT_STREQ(device, "Fake Modem Two");
    });
}

// ---- Team mail -------------------------------------------------------------------

class TeamMail : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvtmr11.so"));
        const char *data = std::getenv("KESTRANE_DATA_DIR");
        ASSERT_TRUE(data);
        outbox_ = fs::path(data) / "mail" / "outbox";
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        if (fs::exists(outbox_))
            for (const auto &e : fs::directory_iterator(outbox_)) {
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                texts.push_back(s.str());
            }
        return texts;
    }
    static void SendMail(HWND window) {
        EVENTPARMBLOCK block{};
        EXPECT_EQ(PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_SENDMAIL, 0, nullptr, &block), PUMP_CONTINUE);
        testkit::PumpUntilIdle();
    }
    fs::path outbox_;
};

TEST_F(TeamMail, NothingSelectedSendsAnEmptyMessage) {
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        std::string explained;
        bool onlyEnabled = true;
        testkit::Respond("read and OK", [&] {
            HWND dialog = testkit::ActiveDialog();
            EXPECT_EQ(IsDlgButtonChecked(dialog, 113), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 116), BST_CHECKED);
            onlyEnabled = IsWindowEnabled(GetDlgItem(dialog, 118)) != 0;
            explained = testkit::ControlText(122);
            testkit::PressButton(IDOK);
        });
        SendMail(window);
        EXPECT_EQ(explained, "An empty message is sent.");
        EXPECT_FALSE(onlyEnabled);
    });
    std::vector<std::string> sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].find("To:"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].substr(sent[0].size() - 4), "\r\n\r\n") << "no text lines";
}

TEST_F(TeamMail, SelectedAddressesBecomeRecipientsAndTheirDescriptionsTheText) {
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Lovelace", "Ada");
        Store(window, s, "Babbage", "Charles");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        for (POBJECTTREE entry : Containers(window, BOOK_OBJ_RIGHTCLIENT))
            ASSERT_TRUE(PumpSelectRecord(window, reinterpret_cast<MEMREC *>(PumpObjectAttributes(entry)->record), 0));
        std::string explained;
        testkit::Respond("OK", [&] {
            explained = testkit::ControlText(122);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), 118)));
            testkit::PressButton(IDOK);
        });
        SendMail(window);
        EXPECT_NE(explained.find("descriptions of all selected entries"), std::string::npos) << explained;
        // Cancel hands nothing over.
        testkit::Respond("Cancel", [] { testkit::PressButton(IDCANCEL); });
        SendMail(window);
    });
    std::vector<std::string> sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    const std::string &m = sent[0];
    EXPECT_NE(m.find("To: Ada Lovelace, Charles Babbage\r\n"), std::string::npos) << m;
    // One heading for the two entries of one type, then their descriptions.
    size_t body = m.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    std::string text = m.substr(body + 4);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("Babbage"), std::string::npos) << text;
    EXPECT_NE(text.find("Lovelace"), std::string::npos) << text;
}

TEST_F(TeamMail, AddressesOnlyGiveRecipientsAndNoLines) {
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Lovelace", "Ada");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        for (POBJECTTREE entry : Containers(window, BOOK_OBJ_RIGHTCLIENT))
            ASSERT_TRUE(PumpSelectRecord(window, reinterpret_cast<MEMREC *>(PumpObjectAttributes(entry)->record), 0));
        testkit::Respond("addresses only", [&] {
            testkit::PressButton(118);
            EXPECT_NE(testkit::ControlText(122).find("descriptions of the other entries"), std::string::npos);
            testkit::PressButton(IDOK);
        });
        SendMail(window);
    });
    std::vector<std::string> sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("To: Ada Lovelace\r\n\r\n"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].substr(sent[0].size() - 4), "\r\n\r\n") << sent[0];
}

} // namespace

namespace {

// New mail in the inbox starts the mail button's film once; its going
// stops it; Get Mail without mail says so.
TEST_F(TeamMail, TheMailCheckStartsTheFilmOnceAndGetMailSaysWhenThereIsNone) {
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst && inst->hMailSession) << "the stand-in gave the book a session";
        POBJECTTREE button = PumpGetObjectFromID(window, BOOK_OBJ_MAILBUTTON);
        ASSERT_TRUE(button);
        POBJECTDATA data = PumpObjectAttributes(button);
        auto check = [&] {
            EXPECT_NE(PumpRaiseObjectEvent(window, BE_MAILICONSTATE, 0, 0, nullptr, nullptr), PUMP_FAILED);
            testkit::PumpUntilIdle();
        };
        check();
        EXPECT_EQ(inst->fMailWaiting, 0);
        std::string said;
        testkit::Respond("no mail", [&] {
            said = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_GETMAIL, 0, nullptr, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        EXPECT_EQ(said, "There is no new mail.");

        fs::path inbox = outbox_.parent_path() / "inbox";
        fs::create_directories(inbox);
        std::ofstream(inbox / "one.eml") << "From: a@example.org\r\n\r\nhello\r\n";
        data->flags |= FMF_FILMDONE;
        check();
        EXPECT_EQ(inst->fMailWaiting, 1);
        EXPECT_TRUE(data->flags & FMF_CHECKED) << "the film runs";
        EXPECT_FALSE(data->flags & FMF_FILMDONE) << "and runs again";
        // A second check with the mail still there changes nothing.
        data->flags |= FMF_FILMDONE;
        check();
        EXPECT_TRUE(data->flags & FMF_FILMDONE) << "the film started once";
        fs::remove(inbox / "one.eml");
        check();
        EXPECT_EQ(inst->fMailWaiting, 0);
        EXPECT_FALSE(data->flags & FMF_CHECKED);
    });
}

} // namespace
