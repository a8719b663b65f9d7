// Show-through on a book of four sections behind their tabs (a calendar,
// two sections that show through into it and an address book): the
// default sources, the questions the section types ask, and the events
// raised for each source.
#include <array>
#include <string>
#include <vector>

#include "alm32b/section.h"
#include "book/tables/tests/tables_fixture.h"
#include "platform/user/controls/controls.h"

namespace {

std::vector<std::string> g_raised;

int32_t CALLBACK OnEachSource(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSHOWTHRUREQUEST>(block->lParam);
    g_raised.push_back(std::to_string(block->event) + " " +
                       (request->source ? std::to_string(request->source->dwSectionType) : std::string("none")));
    return PUMP_CONTINUE;
}

class ShowThrough : public BookTables {
  protected:
    void SetUp() override {
        BookTables::SetUp();
        NewBook();
        ASSERT_EQ(ShowThru_OnDefaultNew(window_, inst_.hFile), 1);
        ASSERT_EQ(ShowThru_OnFileOpen(window_, inst_.hFile), 1);
        // Tab, then its section, for each type in book order.
        const uint32_t types[] = {256, 1536, 768, 1024};
        const FIELDDEF field{2, "Text", RS_FIELD_TEXT, 1};
        PSECTIONINST last = nullptr;
        for (size_t i = 0; i < std::size(types); ++i) {
            SECTIONINST &tab = tabs_[i], &section = sections_[i];
            tab.fDivider = 1;
            tab.typeData = &dividers_[i];
            dividers_[i].divided = &section;
            section.dwSectionType = types[i];
            for (SECTIONINST *s : {&tab, &section}) {
                s->showThrough = RS_FAILED_RECORD;
                s->uniqueId[0] = static_cast<uint8_t>(s == &tab ? 0x10 + i : 0x20 + i);
                s->previous = last;
                if (last)
                    last->next = s;
                else
                    inst_.pFirstSection = s;
                last = s;
            }
            const std::string name = "Entries" + std::to_string(i);
            ASSERT_TRUE(RsCreateTable(inst_.hFile, name.c_str(), types[i]));
            section.mainTable = Open(name.c_str());
            ASSERT_EQ(RsDefineFields(section.mainTable, &field, 1), 1);
            entries_[i] = RsNewRecord(section.mainTable);
            ASSERT_TRUE(RsSetField(entries_[i], 2, "entry", -1) && RsWriteRecord(entries_[i]));
        }
        g_raised.clear();
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(tabs_); ++i) {
            for (SECTIONINST *s : {&tabs_[i], &sections_[i]})
                if (s->showThrough && s->showThrough != RS_FAILED_RECORD)
                    RsReleaseRecord(s->showThrough, 0);
            if (entries_[i])
                RsReleaseRecord(entries_[i], 0);
            if (sections_[i].mainTable)
                RsCloseTable(sections_[i].mainTable, 0);
        }
        inst_.pFirstSection = nullptr;
        ShowThru_OnFileClose(window_, inst_.hFile);
        BookTables::TearDown();
    }
    std::array<SECTIONINST, 4> tabs_{}, sections_{};
    std::array<DIVIDERDATA, 4> dividers_{};
    std::array<MEMREC *, 4> entries_{};
};

// The first calendar shows the two source sections' tabs in book order.
TEST_F(ShowThrough, ANewBooksCalendarShowsItsSourcesInBookOrder) {
    ASSERT_EQ(ShowThru_CreateDefault(window_), 1);
    MEMTABLE *t = Open("__SHOWTHRU");
    ASSERT_TRUE(t);
    EXPECT_EQ(RsCountRecords(t), 1);
    MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_EQ(RsGetFieldSize(r, 2), 8);
    EXPECT_EQ(static_cast<const uint8_t *>(RsGetField(r, 2))[0], 0x10);
    ASSERT_EQ(RsGetFieldSize(r, 3), 16);
    const auto *sources = static_cast<const uint8_t *>(RsGetField(r, 3));
    EXPECT_EQ(sources[0], 0x11);
    EXPECT_EQ(sources[8], 0x12);
    RsReleaseRecord(r, 0);
    RsCloseTable(t, 0);

    const struct {
        size_t entry, target;
        int32_t shows;
    } cases[] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {0, 0, 0}, {1, 3, 0}, {0, 1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ShowThru_DoesRecordShowThruIntoSection(window_, entries_[c.entry], &sections_[c.target]), c.shows)
            << c.entry << " into " << c.target;
    EXPECT_EQ(ShowThru_IsSectionShownInto(window_, &sections_[0]), 1);
    EXPECT_EQ(ShowThru_IsSectionShownInto(window_, &sections_[1]), 0);
}

TEST_F(ShowThrough, AnEventIsRaisedForEachSourceOrItsNoneEvent) {
    ASSERT_EQ(ShowThru_CreateDefault(window_), 1);
    for (uint32_t event : {6236u, 6237u, 6244u, 6245u, 6300u})
        ASSERT_TRUE(PumpAddEventEvent(window_, event, PUMP_POS_END, nullptr, OnEachSource, nullptr));
    const struct {
        uint32_t event;
        size_t target;
        std::vector<std::string> raised;
    } cases[] = {
        {6236, 0, {"6236 1536", "6236 768"}},
        {6300, 0, {"6300 1536", "6300 768"}},
        {6236, 3, {"6244 none"}},
        {6237, 3, {"6245 none"}},
        {6300, 3, {}},
    };
    for (const auto &c : cases) {
        g_raised.clear();
        SHOWTHRUREQUEST request{nullptr, &sections_[c.target], {}};
        EXPECT_EQ(ShowThru_RaiseEvent(window_, c.event, &request), 1);
        EXPECT_EQ(g_raised, c.raised) << c.event << " " << c.target;
    }
}

// Without sections of the source types a new book keeps no record.
TEST_F(ShowThrough, NoSourcesNoRecord) {
    for (size_t i = 1; i < 3; ++i)
        sections_[i].dwSectionType = 1024;
    ASSERT_EQ(ShowThru_CreateDefault(window_), 1);
    MEMTABLE *t = Open("__SHOWTHRU");
    ASSERT_TRUE(t);
    EXPECT_EQ(RsCountRecords(t), 0);
    RsCloseTable(t, 0);
}

} // namespace

// ---- The dialog "SHOWTHRU" -------------------------------------------------------------

namespace {

class ShowThroughDialog;
ShowThroughDialog *g_book = nullptr;

// The section types' answers: the targets (the calendar, the address book),
// and for a calendar the two sections that can show into it.
int32_t CALLBACK FillTargets(PEVENTPARMBLOCK block, PSTATICEVENTDATA);
int32_t CALLBACK FillSources(PEVENTPARMBLOCK block, PSTATICEVENTDATA);

class ShowThroughDialog : public ShowThrough {
  protected:
    void SetUp() override {
        ShowThrough::SetUp();
        g_book = this;
        ASSERT_TRUE(PumpAddEventEvent(window_, BE_FILLSECTIONCOMBOBOX, PUMP_POS_END, nullptr, FillTargets, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window_, 5470, PUMP_POS_END, nullptr, FillSources, nullptr));
    }
    void TearDown() override {
        testkit::ClearResponses();
        g_book = nullptr;
        ShowThrough::TearDown();
    }
    static void Add(HWND control, bool combo, PSECTIONINST s, const char *name) {
        const LRESULT at =
            SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(s));
    }
    // The sources the calendar's record lists, as section types.
    std::vector<uint32_t> Sources() {
        std::vector<uint32_t> types;
        MEMTABLE *t = Open("__SHOWTHRU");
        MEMREC *r = t ? RsFindRecord(t, 2, tabs_[0].uniqueId, 8) : nullptr;
        if (r && r != RS_FAILED_RECORD) {
            const auto *ids = static_cast<const uint8_t *>(RsGetField(r, 3));
            for (int32_t at = 0; ids && at + 8 <= RsGetFieldSize(r, 3); at += 8)
                types.push_back(sections_[ids[at] - 0x10].dwSectionType);
            RsReleaseRecord(r, 0);
        }
        if (t)
            RsCloseTable(t, 0);
        return types;
    }
    friend int32_t CALLBACK FillTargets(PEVENTPARMBLOCK, PSTATICEVENTDATA);
    friend int32_t CALLBACK FillSources(PEVENTPARMBLOCK, PSTATICEVENTDATA);
};

int32_t CALLBACK FillTargets(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<SECTIONLISTREQUEST *>(block->lParam);
    ShowThroughDialog::Add(request->control, true, &g_book->sections_[0], "Calendar");
    ShowThroughDialog::Add(request->control, true, &g_book->sections_[3], "Address");
    SendMessageA(request->control, CB_SETCURSEL, 0, 0);
    return PUMP_CONTINUE;
}

int32_t CALLBACK FillSources(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<SHOWTHRUFILLREQUEST *>(block->lParam);
    if (request->targetType == 256) {
        ShowThroughDialog::Add(request->list, false, &g_book->sections_[1], "Anniversaries");
        ShowThroughDialog::Add(request->list, false, &g_book->sections_[2], "To Do");
    }
    return PUMP_CONTINUE;
}

// The dialog shows the sources chosen; OK writes those selected.
TEST_F(ShowThroughDialog, OkWritesTheSelectedSources) {
    ASSERT_EQ(ShowThru_CreateDefault(window_), 1);
    const struct {
        std::vector<int> unselect;
        std::vector<uint32_t> sources;
        int32_t shownInto;
    } cases[] = {{{}, {1536, 768}, 1}, {{0}, {768}, 1}, {{1}, {}, 0}};
    for (const auto &c : cases) {
        int selectedAtFirst = -1;
        testkit::Respond("choose", [&] {
            HWND dialog = testkit::ActiveDialog();
            selectedAtFirst = static_cast<int>(SendDlgItemMessageA(dialog, 102, LB_GETSELCOUNT, 0, 0));
            for (int item : c.unselect)
                SendDlgItemMessageA(dialog, 102, LB_SETSEL, FALSE, item);
            testkit::PressButton(IDOK);
        });
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        EXPECT_EQ(ShowShowThruDialogBox(&block, nullptr), PUMP_HANDLED);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_GE(selectedAtFirst, 0);
        EXPECT_EQ(Sources(), c.sources);
        EXPECT_EQ(ShowThru_IsSectionShownInto(window_, &sections_[0]), c.shownInto);
    }
}

// The command is there in a book the user may change, not in one opened
// read only; it goes when the book closes, so a read-only book opened after
// one that could be changed has none either.
using ShowThroughCommand = BookTables;

TEST_F(ShowThroughCommand, AReadOnlyBookHasNoCommand) {
    NewBook();
    ASSERT_EQ(ShowThru_OnDefaultNew(window_, inst_.hFile), 1);
    const char *const texts[] = {"", "writer", ""};
    ASSERT_TRUE(RsSetProtectionTexts(inst_.hFile, texts));
    CloseBook();
    for (bool readOnly : {true, false, true}) {
        // The write text opens the book for changes; without it, read only.
        inst_.hFile = RsOpenFile(window_, &vf_, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE,
                                 readOnly ? nullptr : "writer");
        ASSERT_TRUE(inst_.hFile && inst_.hFile != RS_FAILED_FILE);
        EXPECT_EQ(RsGetFileLevel(inst_.hFile) <= 2, readOnly);
        ASSERT_EQ(ShowThru_OnFileOpen(window_, inst_.hFile), 1);
        EXPECT_EQ(PumpIsCommandEnabled(window_, 5002) != FALSE, !readOnly) << readOnly;
        PumpRaiseObjectEvent(window_, BE_FILECLOSED, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpIsCommandEnabled(window_, 5002));
        ShowThru_OnFileClose(window_, inst_.hFile);
        CloseBook();
    }
}

} // namespace
