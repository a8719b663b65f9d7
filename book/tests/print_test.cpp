// Printing the running book: the address list the section-types library
// installs prints its entries six to a page (one or two pages to a sheet),
// and the calendar's week layout prints each day's entries with their
// times; the shipped layouts read back as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "alm32b/print.h"
#include "alm32b/tables.h"
#include "book/print/tests/pdf_util.h"
#include "book/tests/address_util.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/res/resource.h"
#include "platform/testkit/programs.h"

namespace {

using booktest::AddressBookTest;

class BookPrint : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        folder_ = testkit::TempDir() + "/printed";
        printtest::UseFolderPrinter(folder_);
    }
    // Prints a layout of a section, all entries or the range of a day; the
    // PDF it made.
    std::string Print(HWND window, PSECTIONINST s, const char *layout, int32_t *answer, const DATETIME *day = nullptr) {
        for (const auto &e : std::filesystem::directory_iterator(folder_))
            std::filesystem::remove(e.path());
        PRINTINFO info{};
        info.nCopies = 1;
        info.bColour = 1;
        info.bAcrossFirst = 1;
        info.bAllEntries = day ? 0 : 1;
        DATETIME from = day ? *day : DATETIME{}, to = from;
        if (day) {
            info.pRangeFrom = &from;
            info.pRangeTo = &to;
        }
        PRINTERDATA printer{};
        *answer = RepPrint(window, s->type->name, layout, &info, &printer, s, nullptr, 0);
        PumpRaiseObjectEvent(window, BE_ENDPRINTDIALOG, 0, 0, nullptr, nullptr);
        for (const auto &e : std::filesystem::directory_iterator(folder_))
            return e.path().string();
        return "";
    }
    static int Pages(const std::string &pdf) { return printtest::PdfPages(pdf); }
    static std::string Text(const std::string &pdf, int page) { return printtest::PdfPageText(pdf, page); }
    // The layouts folder's file.
    static std::string Layout(HWND window, const char *file) {
        char folder[MAX_PATH] = "";
        UserSetup_GetLayoutsPath(window, folder);
        return std::string(folder) + "/" + file;
    }
    std::string folder_;
};

TEST_F(BookPrint, AnAddressListPrintsSixEntriesToAPage) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::AddressSection(window);
        ASSERT_TRUE(s);
        for (int i = 1; i <= 14; ++i) {
            char surname[16];
            std::snprintf(surname, sizeof surname, "Person%02d", i);
            booktest::Store(window, s, surname, "Ada", i == 1 ? "555-0101" : "");
        }
        int32_t answer = 0;
        std::string pdf = Print(window, s, "Address List", &answer);
        EXPECT_EQ(answer, 1);
        ASSERT_FALSE(pdf.empty());
        EXPECT_EQ(Pages(pdf), 3);
        std::string first = Text(pdf, 1);
        size_t at = 0;
        for (int i = 1; i <= 6; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Person%02d, Ada", i);
            size_t found = first.find(name, at);
            EXPECT_NE(found, std::string::npos) << name;
            at = found == std::string::npos ? at : found;
        }
        EXPECT_EQ(first.find("Person07"), std::string::npos);
        EXPECT_NE(first.find("Tel. 555-0101"), std::string::npos);
        // Two pages to a sheet: three pages on two sheets.
        std::string paper = Layout(window, "ALMLIST.PLT");
        std::string bytes = booktest::ReadWholeFile(paper);
        ASSERT_GE(bytes.size(), 8u);
        bytes[4] = 2; // columns
        std::ofstream(paper, std::ios::binary | std::ios::trunc) << bytes;
        pdf = Print(window, s, "Address List", &answer);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Pages(pdf), 2);
    });
}

TEST_F(BookPrint, ACalendarWeekPrintsItsDaysEntriesAndTimes) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::CalendarSection(window);
        ASSERT_TRUE(s);
        DATETIME monday{2026, 3, 2, 9, 30, 0, 0};
        DATETIME thursday{2026, 3, 5, 14, 15, 0, 0};
        booktest::StoreCalendarEntry(window, s, monday, "Dentist");
        booktest::StoreCalendarEntry(window, s, thursday, "Board meeting");
        // The week of a day in the range.
        int32_t answer = 0;
        std::string pdf = Print(window, s, "Week", &answer, &thursday);
        EXPECT_EQ(answer, 1);
        ASSERT_FALSE(pdf.empty());
        EXPECT_EQ(Pages(pdf), 1);
        std::string text = Text(pdf, 1);
        for (const char *want : {"Dentist", "Board meeting", "9:30", "2:15"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    });
}

// A weekly series on Mondays from a Monday in February prints on the Monday
// of a later week, that day only; an entry of the first week stays out.
TEST_F(BookPrint, ACalendarWeekPrintsTheDaysOfARepeatingSeries) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::CalendarSection(window);
        ASSERT_TRUE(s);
        const DATETIME start{2026, 2, 23, 7, 0, 0, 0};
        booktest::StoreCalendarEntry(window, s, DATETIME{2026, 2, 24, 8, 0, 0, 0}, "Dentist");
        MEMREC *entry = RsNewRecord(s->mainTable);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        ASSERT_TRUE(RsSetField(entry, 6, &start, 1) && RsSetField(entry, 8, "Yoga class", -1));
        RECORDADDREQUEST add{};
        add.record = entry;
        ASSERT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
                  PUMP_HANDLED);
        MEMREC *repeat = RsNewRecord(RsGetRepeatTable(BookGetInstance(window)->tables.repeats));
        ASSERT_TRUE(repeat && repeat != RS_FAILED_RECORD);
        const uint16_t weekly = 1, every = 0, monday = 1, untilEnd = 0;
        ASSERT_TRUE(RsSetField(repeat, 2, &weekly, 1) && RsSetField(repeat, 3, &every, 1) &&
                    RsSetField(repeat, 4, &monday, sizeof monday) && RsSetField(repeat, 5, &start, 1) &&
                    RsSetField(repeat, 7, &untilEnd, 1) && RsWriteRecord(repeat));
        ASSERT_TRUE(RsLinkRecords(entry, repeat, RS_LINK_REPEAT, 0));
        RsReleaseRecord(repeat, 0);
        RsReleaseRecord(entry, 0);
        const DATETIME thursday{2026, 3, 12, 0, 0, 0, 0};
        int32_t answer = 0;
        std::string pdf = Print(window, s, "Week", &answer, &thursday);
        EXPECT_EQ(answer, 1);
        ASSERT_FALSE(pdf.empty());
        std::string text = Text(pdf, 1);
        size_t at = text.find("Yoga class");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.find("Yoga class", at + 1), std::string::npos) << text;
        EXPECT_NE(text.find("7:00"), std::string::npos) << text;
        EXPECT_EQ(text.find("Dentist"), std::string::npos) << text;
    });
}

std::vector<PSECTIONINST> g_printedWithoutSources;

int32_t CALLBACK SpyPrintedWithoutSources(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_printedWithoutSources.push_back(reinterpret_cast<PSHOWTHRUREQUEST>(block->lParam)->target);
    return PUMP_CONTINUE;
}

// The week prints the anniversaries and to-do items that show through into
// the calendar on their days, after the day's own entries; once the
// calendar has no sources, each printed day is answered as having none
// (event 6245) and prints its own entries only.
TEST_F(BookPrint, ACalendarWeekPrintsWhatShowsThroughIntoIt) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::CalendarSection(window), anniversaries = nullptr, todo = nullptr;
        for (PSECTIONINST at = BookGetInstance(window)->pFirstSection; at; at = at->next) {
            if (!at->fDivider && at->dwSectionType == DBID_ANNIVERSARIES)
                anniversaries = at;
            if (!at->fDivider && at->dwSectionType == DBID_TODO)
                todo = at;
        }
        ASSERT_TRUE(s && anniversaries && todo);
        const DATETIME thursday{2026, 3, 5, 14, 15, 0, 0};
        booktest::StoreCalendarEntry(window, s, thursday, "Board meeting");
        const DATETIME birthday{1990, 3, 4, 0, 0, 0, 0}, start{2026, 3, 1, 0, 0, 0, 0}, due{2026, 3, 6, 0, 0, 0, 0};
        for (const auto &[section, dates, text] :
             {std::make_tuple(anniversaries, std::vector<std::pair<uint32_t, DATETIME>>{{6, birthday}}, "Ada"),
              std::make_tuple(todo, std::vector<std::pair<uint32_t, DATETIME>>{{6, start}, {7, due}}, "Taxes")}) {
            MEMREC *entry = RsNewRecord(section->mainTable);
            ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
            for (const auto &d : dates) {
                ASSERT_TRUE(RsSetField(entry, d.first, &d.second, 1));
            }
            ASSERT_TRUE(RsSetField(entry, 8, text, -1));
            RECORDADDREQUEST add{};
            add.record = entry;
            ASSERT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
                      PUMP_HANDLED);
            RsReleaseRecord(entry, 0);
        }
        int32_t answer = 0;
        std::string text = Text(Print(window, s, "Week", &answer, &thursday), 1);
        EXPECT_EQ(answer, 1);
        const size_t meeting = text.find("Board meeting"), ada = text.find("Ada"), taxes = text.find("Taxes");
        ASSERT_NE(meeting, std::string::npos) << text;
        ASSERT_NE(ada, std::string::npos) << text;
        ASSERT_NE(taxes, std::string::npos) << text;
        // Wednesday's anniversary, Thursday's meeting, Friday's item.
        EXPECT_LT(ada, meeting);
        EXPECT_LT(meeting, taxes);
        EXPECT_EQ(text.find("Ada", ada + 1), std::string::npos) << text;
        booktest::SetShowThroughSources(window, s, false);
        g_printedWithoutSources.clear();
        PPUMPHANDLER spy = PumpAddEventEvent(window, 6245, PUMP_POS_FRONT, nullptr, SpyPrintedWithoutSources, nullptr);
        ASSERT_TRUE(spy);
        text = Text(Print(window, s, "Week", &answer, &thursday), 1);
        PumpRemoveEventEvent(window, 6245, spy);
        EXPECT_NE(text.find("Board meeting"), std::string::npos) << text;
        EXPECT_EQ(text.find("Ada"), std::string::npos) << text;
        EXPECT_EQ(text.find("Taxes"), std::string::npos) << text;
        EXPECT_EQ(g_printedWithoutSources, std::vector<PSECTIONINST>(7, s));
    });
}

std::vector<PSECTIONINST> g_announced;

int32_t CALLBACK RecordAnnouncement(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_announced.push_back(reinterpret_cast<PPRINTQUERY>(block->lParam)->pSection);
    return PUMP_CONTINUE;
}

// A layout of the address list beside a calendar, chosen on the print page:
// OK announces the address section, then the book's calendar, and both
// print.
TEST_F(BookPrint, OkAnnouncesTheChosenSectionThenOneOfEachFurtherType) {
    g_announced.clear();
    Run([this](HWND window) {
        PSECTIONINST a = booktest::AddressSection(window), c = booktest::CalendarSection(window);
        ASSERT_TRUE(a && c);
        booktest::Store(window, a, "Lovelace", "Ada", "");
        DATETIME now{};
        PlGetNow(&now);
        booktest::StoreCalendarEntry(window, c, now, "Standup");
        LPSTR pattern = GetReportTypeString();
        ASSERT_TRUE(pattern);
        char section[256];
        PlFormatText(section, sizeof section, pattern, a->type->name);
        BookFreeString(pattern);
        BookWriteProfileString(window, section, "Both", "BOTH.RPT,List,0", PL_STORE_USER);
        uint32_t tasks[] = {a->dwSectionType, c->dwSectionType};
        FRAME frames[2] = {};
        for (uint32_t i = 0; i < 2; ++i) {
            frames[i].dwFrameId = i + 1;
            frames[i].dwObjectId = tasks[i];
            frames[i].wLeft = static_cast<uint16_t>(i * 5000);
            frames[i].wWidth = 5000;
            frames[i].wHeight = 10000;
        }
        REPORT r{};
        r.dwMagic = REPORT_MAGIC;
        r.nChoice = 1;
        r.nTasks = 2;
        r.pdwTaskIds = tasks;
        r.nFrames = 2;
        r.pFrames = frames;
        ASSERT_EQ(RepSaveReport(window, &r, a->type->name, "Both"), 1);
        STATICEVENTDATA none{};
        ASSERT_TRUE(PumpPrepareForStateChange(window));
        bool added = PumpAddEventEvent(window, BE_PRINTQUERY, PUMP_POS_END, &none, RecordAnnouncement, nullptr);
        PumpFinishedStateChange(window, added);
        ASSERT_TRUE(added);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, a, 0, 1));
        testkit::PumpUntilIdle();
        bool okEnabled = false;
        testkit::Respond("choose the layout of both and print", [&] {
            testkit::ChooseItem(602, "Both");
            testkit::PumpUntilIdle();
            okEnabled = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK));
            testkit::PressButton(IDOK);
        });
        // The quick print command shows the print page alone.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_QUICKPRINT, 0);
        EXPECT_TRUE(okEnabled);
        EXPECT_EQ(g_announced, (std::vector<PSECTIONINST>{a, c}));
        std::string pdf;
        for (const auto &e : std::filesystem::directory_iterator(folder_))
            pdf = e.path().string();
        ASSERT_FALSE(pdf.empty());
        std::string text;
        for (int page = 1; page <= Pages(pdf); ++page)
            text += Text(pdf, page);
        for (const char *want : {"Lovelace", "Standup"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    });
}

// The print page's Sections... button lists the layout's calendar type and
// the book's calendar, chosen; OK there and on the page prints both.
TEST_F(BookPrint, TheSectionsButtonOffersTheBooksCalendar) {
    g_announced.clear();
    Run([this](HWND window) {
        PSECTIONINST a = booktest::AddressSection(window), c = booktest::CalendarSection(window);
        ASSERT_TRUE(a && c);
        booktest::Store(window, a, "Lovelace", "Ada", "");
        DATETIME now{};
        PlGetNow(&now);
        booktest::StoreCalendarEntry(window, c, now, "Standup");
        LPSTR pattern = GetReportTypeString();
        ASSERT_TRUE(pattern);
        char section[256];
        PlFormatText(section, sizeof section, pattern, a->type->name);
        BookFreeString(pattern);
        BookWriteProfileString(window, section, "Both", "BOTH.RPT,List,0", PL_STORE_USER);
        uint32_t tasks[] = {a->dwSectionType, c->dwSectionType};
        FRAME frames[2] = {};
        for (uint32_t i = 0; i < 2; ++i) {
            frames[i].dwFrameId = i + 1;
            frames[i].dwObjectId = tasks[i];
            frames[i].wLeft = static_cast<uint16_t>(i * 5000);
            frames[i].wWidth = 5000;
            frames[i].wHeight = 10000;
        }
        REPORT r{};
        r.dwMagic = REPORT_MAGIC;
        r.nChoice = 1;
        r.nTasks = 2;
        r.pdwTaskIds = tasks;
        r.nFrames = 2;
        r.pFrames = frames;
        ASSERT_EQ(RepSaveReport(window, &r, a->type->name, "Both"), 1);
        STATICEVENTDATA none{};
        ASSERT_TRUE(PumpPrepareForStateChange(window));
        bool added = PumpAddEventEvent(window, BE_PRINTQUERY, PUMP_POS_END, &none, RecordAnnouncement, nullptr);
        PumpFinishedStateChange(window, added);
        ASSERT_TRUE(added);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, a, 0, 1));
        testkit::PumpUntilIdle();
        bool okEnabled = false;
        int types = 0, chosen = -1;
        testkit::Respond("choose the layout of both and print", [&] {
            testkit::ChooseItem(602, "Both");
            testkit::PumpUntilIdle();
            okEnabled = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK));
            testkit::Respond("the calendar in the sections dialog", [&] {
                HWND dialog = testkit::ActiveDialog();
                types = static_cast<int>(SendDlgItemMessageA(dialog, 103, LB_GETCOUNT, 0, 0));
                chosen = static_cast<int>(SendDlgItemMessageA(dialog, 104, LB_GETCURSEL, 0, 0));
                testkit::PressButton(IDOK);
            });
            testkit::PressButton(204);
            testkit::PumpUntilIdle();
            testkit::PressButton(IDOK);
        });
        // The quick print command shows the print page alone.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_QUICKPRINT, 0);
        EXPECT_TRUE(okEnabled);
        EXPECT_EQ(types, 1);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(g_announced, (std::vector<PSECTIONINST>{a, c}));
        std::string pdf;
        for (const auto &e : std::filesystem::directory_iterator(folder_))
            pdf = e.path().string();
        ASSERT_FALSE(pdf.empty());
        std::string text;
        for (int page = 1; page <= Pages(pdf); ++page)
            text += Text(pdf, page);
        for (const char *want : {"Lovelace", "Standup"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    });
}

// The layouts the art script writes into the library read back as meant.
TEST_F(BookPrint, TheShippedLayoutsReadBackAsWritten) {
    Run([](HWND window) {
        HMODULE library = LoadLibraryA("ALM32S.DLL");
        ASSERT_TRUE(library);
        struct Case {
            UINT id;
            uint32_t task;
            int32_t frames;
            uint32_t calendars;
        };
        for (const Case &c : {Case{400, 1024, 6, 0}, Case{401, 256, 8, 1}}) {
            SCOPED_TRACE(c.id);
            HRSRC found = FindResourceA(library, MAKEINTRESOURCEA(c.id), RT_RCDATA);
            ASSERT_TRUE(found);
            const auto *bytes = static_cast<const uint8_t *>(LockResource(LoadResource(library, found)));
            REPORT r{};
            ASSERT_EQ(RepParseReport(window, bytes, SizeofResource(library, found), &r, nullptr), 1);
            EXPECT_EQ(r.nTasks, 1);
            EXPECT_EQ(r.pdwTaskIds[0], c.task);
            EXPECT_EQ(r.nFrames, c.frames);
            EXPECT_EQ(r.dwOption5, c.calendars);
            RepUnloadReport(&r);
        }
        FreeLibrary(library);
    });
}

TEST_F(BookPrint, ThePrintPageOffersTheShippedLayout) {
    Run([](HWND window) {
        PSECTIONINST s = booktest::AddressSection(window);
        ASSERT_TRUE(s);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        std::string section, layout;
        testkit::Respond("look and cancel", [&] {
            // The print page is a page of the tabbed set-up.
            HWND page;
            for (HWND w = GetWindow(testkit::ActiveDialog(), GW_CHILD); w && !page; w = GetWindow(w, GW_HWNDNEXT))
                if (GetDlgItem(w, 106))
                    page = w;
            char text[64] = "";
            GetDlgItemTextA(page, 106, text, sizeof text);
            section = text;
            GetDlgItemTextA(page, 602, text, sizeof text);
            layout = text;
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILEPRINT, 0);
        EXPECT_EQ(section, "Address");
        EXPECT_EQ(layout, "Address List");
    });
}

TEST_F(BookPrint, ARangeOfNamesPrintsTheEntriesInIt) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::AddressSection(window);
        ASSERT_TRUE(s);
        for (const char *surname : {"Adams", "Baker", "Clark", "Davis"})
            booktest::Store(window, s, surname, "Ada");
        char from[] = "b", to[] = "c";
        PRINTINFO info{};
        info.nCopies = 1;
        info.bColour = 1;
        info.bAcrossFirst = 1;
        info.pRangeFrom = from;
        info.pRangeTo = to;
        PRINTERDATA printer{};
        EXPECT_EQ(RepPrint(window, s->type->name, "Address List", &info, &printer, s, nullptr, 0), 1);
        PumpRaiseObjectEvent(window, BE_ENDPRINTDIALOG, 0, 0, nullptr, nullptr);
        std::string pdf;
        for (const auto &e : std::filesystem::directory_iterator(folder_))
            pdf = e.path().string();
        ASSERT_FALSE(pdf.empty());
        std::string text = Text(pdf, 1);
        EXPECT_EQ(text.find("Adams"), std::string::npos);
        EXPECT_NE(text.find("Baker"), std::string::npos);
        EXPECT_NE(text.find("Clark"), std::string::npos);
        EXPECT_EQ(text.find("Davis"), std::string::npos);
    });
}

// An address card prints the whole address under the title "Addresses"
// and the page number; the layout dialog's report types (command 2012)
// print a line an entry: the whole address, the telephones, the names.
TEST_F(BookPrint, TheAddressReportTypesPrintTheirColumns) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::AddressSection(window);
        ASSERT_TRUE(s);
        MEMREC *r = RsNewRecord(s->mainTable);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        const struct {
            uint32_t field;
            const char *text;
        } fields[] = {{ALS_ADDRESS_FIELD_SURNAME, "Lovelace"},    {ALS_ADDRESS_FIELD_FIRST, "Ada"},
                      {ALS_ADDRESS_FIELD_PHONE, "555-0100"},      {ALS_ADDRESS_FIELD_STREET, "12 St James Square"},
                      {ALS_ADDRESS_FIELD_CITY, "London"},         {ALS_ADDRESS_FIELD_POSTCODE, "SW1Y 4JH"},
                      {ALS_ADDRESS_FIELD_MAIL, "ada@example.org"}};
        for (const auto &f : fields)
            ASSERT_TRUE(RsSetField(r, f.field, f.text, -1));
        RECORDADDREQUEST add{};
        add.record = r;
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
                  PUMP_HANDLED);
        RsReleaseRecord(r, 0);
        booktest::Store(window, s, "Babbage", "Charles", "555-0199");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        int32_t answer = 0;
        std::string cards = Text(Print(window, s, "Address List", &answer), 1);
        EXPECT_EQ(answer, 1);
        for (const char *want : {"Addresses", "Page 1", "12 St James Square", "SW1Y 4JH London",
                                 "E-mail ada@example.org", "Tel. 555-0100"})
            EXPECT_NE(cards.find(want), std::string::npos) << want << "\n" << cards;
        struct Case {
            const char *type;
            std::vector<const char *> present, absent;
        } cases[] = {
            {"Address list",
             {"Lovelace, Ada, 12 St James Square, SW1Y 4JH London", "Babbage, Charles, Tel. 555-0199"},
             {}},
            {"Phone list", {"Lovelace, Ada, Tel. 555-0100", "Babbage, Charles, Tel. 555-0199"}, {"London"}},
            {"Names only", {"Lovelace, Ada", "Babbage, Charles"}, {"555-0100", "London"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.type);
            testkit::Respond("the layout dialog", [&] {
                testkit::ChooseItem(402, "Address List");
                testkit::ChooseItem(102, c.type);
                testkit::PressButton(IDOK);
            });
            SendMessageA(window, WM_COMMAND, BOOK_CMD_LAYOUT, 0);
            testkit::PumpUntilIdle();
            std::string text = Text(Print(window, s, "Address List", &answer), 1);
            for (const char *want : c.present)
                EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
            for (const char *not_ : c.absent)
                EXPECT_EQ(text.find(not_), std::string::npos) << not_;
        }
    });
}

// A range over three weeks prints each of their days, a week a page (and
// a repeat in the last week); all entries print the weeks from the first
// entry to the last.
TEST_F(BookPrint, ACalendarWeekPrintsEveryWeekOfItsRange) {
    Run([this](HWND window) {
        PSECTIONINST s = booktest::CalendarSection(window);
        ASSERT_TRUE(s);
        DATETIME first{2026, 12, 15, 9, 0, 0, 0}, last{2026, 12, 30, 16, 0, 0, 0};
        booktest::StoreCalendarEntry(window, s, first, "Dentist");
        booktest::StoreCalendarEntry(window, s, last, "Year review");
        for (bool all : {false, true}) {
            SCOPED_TRACE(all ? "all entries" : "range");
            for (const auto &e : std::filesystem::directory_iterator(folder_))
                std::filesystem::remove(e.path());
            DATETIME from{2026, 12, 14, 0, 0, 0, 0}, to{2026, 12, 31, 0, 0, 0, 0};
            PRINTINFO info{};
            info.nCopies = 1;
            info.bColour = 1;
            info.bAcrossFirst = 1;
            info.bAllEntries = all ? 1 : 0;
            info.pRangeFrom = &from;
            info.pRangeTo = &to;
            PRINTERDATA printer{};
            EXPECT_EQ(RepPrint(window, s->type->name, "Week", &info, &printer, s, nullptr, 0), 1);
            PumpRaiseObjectEvent(window, BE_ENDPRINTDIALOG, 0, 0, nullptr, nullptr);
            std::string pdf;
            for (const auto &e : std::filesystem::directory_iterator(folder_))
                pdf = e.path().string();
            ASSERT_FALSE(pdf.empty());
            EXPECT_EQ(Pages(pdf), 3);
            EXPECT_NE(Text(pdf, 1).find("Dentist"), std::string::npos) << Text(pdf, 1);
            EXPECT_NE(Text(pdf, 3).find("Year review"), std::string::npos) << Text(pdf, 3);
        }
    });
}

} // namespace
