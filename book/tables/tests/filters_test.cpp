// Filters on a book of two sections behind their tabs (entries of kind
// 0x100 and of kind 0x200): the filters menu, applying a stored filter and
// clearing it (command 3004), values asked for, and filters that cannot be
// applied.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "alm32b/section.h"
#include "book/tables/tests/tables_fixture.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"

namespace {

// A filter line as stored: its tab id's first byte, field, test, value and
// connective texts.
struct StoredLine {
    uint8_t tab;
    std::string field, test, value, op;
};

struct Entry {
    const char *name;
    DATETIME when;
    uint32_t done;
    int16_t level = 0;    // field 16
    int32_t priority = 0; // field 15 of a to-do
    int32_t state = 0;    // field 17 of a to-do
    int16_t sign = 0;     // field 17 of an anniversary
};

const Entry kFruit[] = {{"Banana", {2024, 5, 5, 9, 0, 0, 0}, 1},
                        {"Cherry", {2024, 5, 5, 0, 0, 0, 0}, 0},
                        {"Apple", {2024, 5, 6, 0, 0, 0, 0}, 0}};
const Entry kDays[] = {{"Gym", {2024, 5, 5, 14, 30, 0, 0}, 0, 7}, {"Dentist", {2024, 5, 6, 0, 0, 0, 0}, 0, 2}};
const Entry kTasks[] = {{"Call", {2024, 5, 5, 0, 0, 0, 0}, 0, 0, 0, 4},
                        {"Write", {2024, 5, 6, 0, 0, 0, 0}, 0, 0, 3, 3}};
const Entry kBirthdays[] = {{"Ann", {2024, 5, 1, 0, 0, 0, 0}, 0, 0, 0, 0, 4},
                            {"Bob", {2024, 12, 1, 0, 0, 0, 0}, 0, 0, 0, 0, 11}};

// A section type reading "high" as the value 7 of field 16.
std::vector<std::string> g_asked;
int32_t CALLBACK ReadLevel(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *query = reinterpret_cast<FILTERVALUEQUERY *>(block->lParam);
    g_asked.push_back(query->text);
    if (std::string(query->text) == "high") {
        *query->value = 7;
        query->handled = 1;
    }
    return PUMP_CONTINUE;
}

std::string List(const std::vector<std::string> &items) {
    std::string list;
    for (const std::string &item : items)
        list.append(item.c_str(), item.size() + 1);
    return list + '\0';
}

std::string ShortDate(const DATETIME &date) {
    char text[64] = "";
    PlFormatDate(&date, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text);
    return text;
}

class Filters : public BookTables {
  protected:
    void SetUp() override {
        BookTables::SetUp();
        NewBook();
        ASSERT_EQ(Filter_CreateTable(inst_.hFile), 1);
        block_.hwnd = window_;
        ASSERT_EQ(Filter_OnFileOpen(&block_, nullptr), 1);
        // A calendar, a day section, a to-do list and anniversaries.
        const uint32_t kinds[] = {0x100, 0x200, 0x300, 0x600};
        const FIELDDEF fields[] = {{2, "Name", RS_FIELD_TEXT, 1},       {3, "When", RS_FIELD_DATETIME, 1},
                                   {4, "Done", RS_FIELD_BOOL, 1},       {16, "Level", RS_FIELD_WORD, 1},
                                   {15, "Priority", RS_FIELD_DWORD, 1}, {17, "State", RS_FIELD_DWORD, 1},
                                   {17, "Sign", RS_FIELD_WORD, 1}};
        const std::vector<Entry> entries[] = {{std::begin(kFruit), std::end(kFruit)},
                                              {std::begin(kDays), std::end(kDays)},
                                              {std::begin(kTasks), std::end(kTasks)},
                                              {std::begin(kBirthdays), std::end(kBirthdays)}};
        PSECTIONINST last = nullptr;
        for (size_t i = 0; i < tabs_.size(); ++i) {
            SECTIONINST &tab = tabs_[i], &section = sections_[i];
            tab.fDivider = 1;
            tab.typeData = &dividers_[i];
            dividers_[i].divided = &section;
            section.dwSectionType = kinds[i];
            for (SECTIONINST *s : {&tab, &section}) {
                s->uniqueId[0] = static_cast<uint8_t>(s == &tab ? 0x10 + i : 0x20 + i);
                s->previous = last;
                (last ? last->next : inst_.pFirstSection) = s;
                last = s;
            }
            const std::string name = "Entries" + std::to_string(i);
            ASSERT_TRUE(RsCreateTable(inst_.hFile, name.c_str(), kinds[i]));
            section.mainTable = Open(name.c_str());
            ASSERT_EQ(RsDefineFields(section.mainTable, fields, 4), 4);
            if (kinds[i] == 0x300) {
                ASSERT_EQ(RsDefineFields(section.mainTable, fields + 4, 2), 2);
            }
            if (kinds[i] == 0x600) {
                ASSERT_EQ(RsDefineFields(section.mainTable, fields + 6, 1), 1);
            }
            for (const Entry &e : entries[i]) {
                MEMREC *r = RsNewRecord(section.mainTable);
                ASSERT_TRUE(r);
                EXPECT_TRUE(RsSetField(r, 2, e.name, -1) && RsSetField(r, 3, &e.when, 1) &&
                            RsSetField(r, 4, &e.done, 1) && RsSetField(r, 16, &e.level, 1));
                if (kinds[i] == 0x300) {
                    EXPECT_TRUE(RsSetField(r, 15, &e.priority, 1) && RsSetField(r, 17, &e.state, 1));
                }
                if (kinds[i] == 0x600) {
                    EXPECT_TRUE(RsSetField(r, 17, &e.sign, 1));
                }
                EXPECT_TRUE(RsWriteRecord(r));
                RsReleaseRecord(r, 0);
            }
        }
    }
    void TearDown() override {
        testkit::ClearResponses();
        ReleaseSections();
        for (MEMREC *r : filters_)
            RsReleaseRecord(r, 0);
        PumpRaiseObjectEvent(window_, BE_ENDFILTER, 0, 0, nullptr, nullptr);
        for (SECTIONINST &s : sections_)
            if (s.mainTable)
                RsCloseTable(s.mainTable, 0);
        inst_.pFirstSection = nullptr;
        Filter_OnFileClose(&block_, nullptr);
        if (HMENU bar = GetMenu(window_)) {
            SetMenu(window_, HMENU{});
            DestroyMenu(bar);
        }
        BookTables::TearDown();
    }
    // A "__FILTER" record, written and held by the test.
    MEMREC *AddFilter(const std::string &name, uint32_t show, const std::vector<StoredLine> &lines, bool keep = true) {
        MEMREC *r = RsNewRecord(inst_.tables.filters);
        EXPECT_TRUE(r);
        std::vector<uint8_t> ids(lines.size() * 8);
        std::vector<std::string> fields, tests, values, ops;
        for (size_t k = 0; k < lines.size(); ++k) {
            ids[k * 8] = lines[k].tab;
            fields.push_back(lines[k].field);
            tests.push_back(lines[k].test);
            values.push_back(lines[k].value);
            ops.push_back(lines[k].op);
        }
        const auto count = static_cast<uint16_t>(lines.size());
        const std::string f = List(fields), t = List(tests), v = List(values), o = List(ops);
        EXPECT_TRUE(RsSetField(r, 2, name.c_str(), -1) &&
                    RsSetField(r, 3, ids.data(), static_cast<int32_t>(ids.size())) &&
                    RsSetField(r, 4, f.data(), static_cast<int32_t>(f.size())) &&
                    RsSetField(r, 5, t.data(), static_cast<int32_t>(t.size())) &&
                    RsSetField(r, 6, v.data(), static_cast<int32_t>(v.size())) &&
                    RsSetField(r, 7, o.data(), static_cast<int32_t>(o.size())) && RsSetField(r, 8, &count, 1) &&
                    RsSetField(r, 9, &show, 1) && RsWriteRecord(r));
        if (!keep) {
            RsReleaseRecord(r, 0);
            return nullptr;
        }
        filters_.push_back(r);
        return r;
    }
    // The names a section's walk in name order shows.
    std::vector<std::string> Shown(size_t section) {
        std::vector<std::string> names;
        for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
            MEMREC *r = RsFetchRecord(sections_[section].mainTable, 2, at);
            if (!r || r == RS_FAILED_RECORD)
                break;
            names.emplace_back(static_cast<const char *>(RsGetField(r, 2)));
            RsReleaseRecord(r, 0);
        }
        return names;
    }
    void Clear() { PumpRaiseObjectEvent(window_, WM_COMMAND, BOOK_CMD_CLEARFILTERS, 0, nullptr, nullptr); }
    // Section records for the tabs ("Fruit tab", "Days tab") and the
    // sections they divide ("Fruit", "Days"), released by TearDown.
    void NameSections() {
        const char *names[] = {"Fruit", "Days", "Tasks", "Birthdays"};
        sectionTable_ = Book_CreateSectionTable(inst_.hFile);
        ASSERT_TRUE(sectionTable_);
        for (size_t i = 0; i < tabs_.size(); ++i)
            for (SECTIONINST *s : {&tabs_[i], &sections_[i]}) {
                MEMREC *r = RsNewRecord(sectionTable_);
                const std::string name = std::string(names[i]) + (s == &tabs_[i] ? " tab" : "");
                ASSERT_TRUE(RsSetField(r, 2, name.c_str(), -1));
                s->record = r;
                named_.push_back(r);
            }
    }
    void ReleaseSections() {
        for (size_t i = 0; i < tabs_.size(); ++i)
            tabs_[i].record = sections_[i].record = nullptr;
        for (MEMREC *r : named_)
            RsReleaseRecord(r, 0);
        named_.clear();
        if (sectionTable_)
            RsCloseTable(sectionTable_, 0);
        sectionTable_ = nullptr;
    }
    MEMTABLE *sectionTable_ = nullptr;
    std::vector<MEMREC *> named_;
    // The book's menu bar: the third popup holds the filters popup at
    // position 8 (no section items before it), greyed with a placeholder.
    HMENU MakeMenu() {
        HMENU bar = CreateMenu(), view = CreatePopupMenu(), popup = CreatePopupMenu();
        AppendMenuA(bar, MF_STRING | MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu().Value()), "File");
        AppendMenuA(bar, MF_STRING | MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu().Value()), "Edit");
        AppendMenuA(bar, MF_STRING | MF_POPUP, static_cast<UINT_PTR>(view.Value()), "View");
        for (UINT i = 0; i < 8; ++i)
            AppendMenuA(view, MF_STRING, 9000 + i, "item");
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(view, MF_STRING | MF_POPUP | MF_GRAYED, static_cast<UINT_PTR>(popup.Value()), "Apply Filter");
        SetMenu(window_, bar);
        return view;
    }
    EVENTPARMBLOCK block_{};
    std::array<SECTIONINST, 4> tabs_{}, sections_{};
    std::array<DIVIDERDATA, 4> dividers_{};
    std::vector<MEMREC *> filters_;
};

TEST_F(Filters, TheMenuListsNineShownFiltersAndAMoreItem) {
    HMENU view = MakeMenu();
    ASSERT_EQ(Filter_BuildMenu(window_), 1);
    EXPECT_TRUE(GetMenuState(view, 8, MF_BYPOSITION) & MF_GRAYED); // none shown yet

    // Eleven shown filters written out of name order, and a hidden one.
    for (int k = 11; k >= 1; --k)
        AddFilter("Filter " + std::string(1, static_cast<char>('A' + k - 1)), 1, {}, false);
    AddFilter("Filter 0 hidden", 0, {}, false);
    ASSERT_EQ(Filter_BuildMenu(window_), 1);
    EXPECT_FALSE(GetMenuState(view, 8, MF_BYPOSITION) & MF_GRAYED);
    HMENU popup = GetSubMenu(view, 8);
    ASSERT_EQ(GetMenuItemCount(popup), 10); // the placeholder is gone
    for (int k = 0; k < 9; ++k) {
        char text[64] = "";
        GetMenuStringA(popup, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text),
                  "&" + std::to_string(k + 1) + " Filter " + std::string(1, static_cast<char>('A' + k)));
        EXPECT_EQ(GetMenuItemID(popup, k), static_cast<UINT>(3101 + k));
        EXPECT_TRUE(PumpIsCommandEnabled(window_, static_cast<uint32_t>(3101 + k)));
    }
    EXPECT_EQ(GetMenuItemID(popup, 9), 3110u);
    EXPECT_TRUE(PumpIsCommandEnabled(window_, 3110));

    // A second build replaces the items, not adds to them.
    ASSERT_EQ(Filter_BuildMenu(window_), 1);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(view, 8)), 10);
}

TEST_F(Filters, AChosenFilterShowsOnlyItsEntriesUntilCleared) {
    HMENU view = MakeMenu();
    AddFilter("Fruit with an", 1, {{0x10, "2", "contains", "an", ""}});
    ASSERT_EQ(Filter_BuildMenu(window_), 1);
    ASSERT_EQ(GetMenuItemID(GetSubMenu(view, 8), 0), 3101u);
    PumpRaiseObjectEvent(window_, WM_COMMAND, 3101, 0, nullptr, nullptr);
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Banana"}));
    EXPECT_EQ(Shown(1).size(), 2u); // a section no line names shows everything
    EXPECT_TRUE(PumpIsCommandEnabled(window_, BOOK_CMD_CLEARFILTERS));

    Clear();
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
    EXPECT_FALSE(PumpIsCommandEnabled(window_, BOOK_CMD_CLEARFILTERS));
}

TEST_F(Filters, ConvertedLinesNarrowTheirSections) {
    const DATETIME may5{2024, 5, 5, 0, 0, 0, 0};
    struct Case {
        const char *what;
        std::vector<StoredLine> lines;
        std::vector<std::string> fruit, days;
    } cases[] = {
        {"a date at midnight compares the day", {{0x11, "3", "is on", ShortDate(may5), ""}}, {}, {"Gym"}},
        {"a time counts", {{0x10, "3", "is on", ShortDate(may5) + " 9:00", ""}}, {"Banana"}, {}},
        {"yes", {{0x10, "4", "is", "yes", ""}}, {"Banana"}, {}},
        {"anything else is no", {{0x10, "4", "is", "maybe", ""}}, {"Apple", "Cherry"}, {}},
        {"any field, or",
         {{0x10, "4294967295", "contains", "err", "Or"}, {0x10, "2", "starts with", "ap", ""}},
         {"Apple", "Cherry"},
         {}},
        {"two sections", {{0x10, "2", "is", "apple", "And"}, {0x11, "2", "is not", "gym", ""}}, {"Apple"}, {"Dentist"}},
        {"an unknown test name is test 0 (equal)", {{0x10, "2", "resembles", "Cherry", ""}}, {"Cherry"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Filter_Apply(window_, AddFilter(c.what, 1, c.lines)), 1) << PlGetPendingError();
        // Only the sections the lines name are narrowed.
        for (size_t i = 0; i < sections_.size(); ++i) {
            bool named =
                std::any_of(c.lines.begin(), c.lines.end(), [&](const StoredLine &l) { return l.tab == 0x10 + i; });
            EXPECT_EQ(RsIsFiltered(sections_[i].mainTable) != FALSE, named) << i;
            if (named) {
                EXPECT_EQ(Shown(i), i == 0 ? c.fruit : c.days);
            }
        }
        Clear();
    }
}

// A stored value longer than 255 characters is compared whole.
TEST_F(Filters, ALongValueIsComparedWhole) {
    const std::string longName = std::string(300, 'L') + " end";
    MEMREC *r = RsNewRecord(sections_[0].mainTable);
    ASSERT_TRUE(r && RsSetField(r, 2, longName.c_str(), -1) && RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    ASSERT_EQ(Filter_Apply(window_, AddFilter("Long", 1, {{0x10, "2", "is", longName, ""}})), 1);
    EXPECT_EQ(Shown(0), (std::vector<std::string>{longName}));
}

TEST_F(Filters, ADaySectionsTypeReadsItsLevelField) {
    g_asked.clear();
    ASSERT_TRUE(PumpAddEventEvent(window_, BE_REPEATQUERY, PUMP_POS_END, nullptr, ReadLevel, nullptr));
    const struct {
        uint8_t tab;
        const char *value;
        std::vector<std::string> days;
        std::vector<std::string> asked;
    } cases[] = {
        {0x11, "high", {"Gym"}, {"high"}},
        {0x11, "2", {"Dentist"}, {"2"}}, // not the type's: read as a number
        {0x10, "0", {}, {}},             // a section of another kind is not asked
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        g_asked.clear();
        ASSERT_EQ(Filter_Apply(window_, AddFilter(c.value, 1, {{c.tab, "16", "equals", c.value, ""}})), 1);
        EXPECT_EQ(g_asked, c.asked);
        if (c.tab == 0x11) {
            EXPECT_EQ(Shown(1), c.days);
        }
        Clear();
    }
}

// Values named by texts: an anniversary's zodiac sign (exactly), a to-do's
// state and priority (case ignored; anything else the fourth).
TEST_F(Filters, SignsStatesAndPrioritiesByName) {
    const struct {
        uint8_t tab;
        const char *field, *value;
        std::vector<std::string> shown;
    } cases[] = {
        {0x13, "17", "Leo", {"Ann"}},
        {0x13, "17", "Pisces", {"Bob"}},
        {0x13, "17", "leo", {}}, // not exactly a sign: Aries
        {0x12, "17", "DONE", {"Call"}},
        {0x12, "17", "someday", {"Write"}},
        {0x12, "15", "priority a", {"Call"}}, // formatted by "Priority %s"
        {0x12, "15", "Low", {"Write"}},       // the second list's fourth
        {0x12, "15", "3", {}},                // the third list's third
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Filter_Apply(window_, AddFilter(c.value, 1, {{c.tab, c.field, "equals", c.value, ""}})), 1);
        EXPECT_EQ(Shown(c.tab - 0x10u), c.shown);
        Clear();
    }
}

TEST_F(Filters, ApplyingTwiceOffersClearOnce) {
    MEMREC *f = AddFilter("Apples", 1, {{0x10, "2", "is", "Apple", ""}});
    ASSERT_EQ(Filter_Apply(window_, f), 1);
    ASSERT_EQ(Filter_Apply(window_, f), 1);
    Clear();
    EXPECT_FALSE(PumpIsCommandEnabled(window_, BOOK_CMD_CLEARFILTERS));
    EXPECT_FALSE(RsIsFiltered(sections_[0].mainTable));
    ASSERT_EQ(Filter_Apply(window_, f), 1);
    EXPECT_TRUE(PumpIsCommandEnabled(window_, BOOK_CMD_CLEARFILTERS));
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Apple"}));
}

TEST_F(Filters, APromptAsksForTheValue) {
    std::string caption, question;
    testkit::Respond("answer", [&] {
        char text[64] = "";
        GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
        caption = text;
        question = testkit::ControlText(101);
        testkit::TypeInto(103, "cherry");
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Filter_Apply(window_, AddFilter("Which", 1, {{0x10, "2", "is", "?Which fruit?", ""}})), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(caption, "Which");
    EXPECT_EQ(question, "Which fruit?");
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Cherry"}));
}

TEST_F(Filters, ACancelledPromptOrAGoneSectionAppliesNothing) {
    const struct {
        const char *what;
        std::vector<StoredLine> lines;
        bool prompt;
    } cases[] = {
        {"cancelled", {{0x10, "2", "is", "?Which fruit?", ""}}, true},
        {"the second line's section is gone", {{0x10, "2", "is", "Apple", "And"}, {0x19, "2", "is", "x", ""}}, false},
        {"a value that is not a date", {{0x10, "3", "is on", "soon", ""}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prompt)
            testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
        std::string told;
        testkit::Respond("the message", [&told] {
            told = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(Filter_Apply(window_, AddFilter(c.what, 1, c.lines)), 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(told.rfind("The filter could not be applied", 0), 0u) << told;
        EXPECT_FALSE(RsIsFiltered(sections_[0].mainTable));
        EXPECT_FALSE(PumpIsCommandEnabled(window_, BOOK_CMD_CLEARFILTERS));
    }
}

TEST_F(Filters, SectionNamesAndTabIds) {
    NameSections();
    const uint8_t ids[] = {0x11, 0, 0, 0, 0, 0, 0, 0, 0x77, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
    char *divided = NewFilt_ConvertUNIDListToSectionNameStringList(window_, ids, 3, TRUE);
    char *own = NewFilt_ConvertUNIDListToSectionNameStringList(window_, ids, 3, FALSE);
    ASSERT_TRUE(divided && own);
    EXPECT_EQ(std::string(divided, 14), std::string("Days\0 \0Fruit\0\0", 14));
    EXPECT_EQ(std::string(own, 22), std::string("Days tab\0 \0Fruit tab\0\0", 22));
    uint8_t *back = NewFilt_ConvertSectionNameStringListToUNIDList(window_, "fruit TAB\0Nowhere\0days tab\0", 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back[0], 0x10);
    EXPECT_EQ(back[8], 0);
    EXPECT_EQ(back[16], 0x11);
    std::free(back);
    std::free(divided);
    std::free(own);
}

// ---- The filters dialogs ----------------------------------------------------------------

constexpr int kGridId = 101;

std::array<SECTIONINST, 4> *g_tabs = nullptr;

// The book's section list as the shell fills it: the tabs' names, each
// item's data its tab.
int32_t CALLBACK FillTabs(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    const auto *request = reinterpret_cast<const SECTIONLISTREQUEST *>(block->lParam);
    for (SECTIONINST &tab : *g_tabs) {
        const auto *name = static_cast<const char *>(RsGetField(tab.record, 2));
        LRESULT at = SendMessageA(request->control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(request->control, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&tab));
    }
    return PUMP_CONTINUE;
}

HWND Grid() { return GetDlgItem(testkit::ActiveDialog(), kGridId); }
void SetCell(int row, int column, const std::string &text) {
    EXPECT_EQ(SendMessageA(Grid(), 1027, static_cast<WPARAM>(row * 5 + column), reinterpret_cast<LPARAM>(text.c_str())),
              0);
}
std::string GetCell(int row, int column) {
    char text[128] = "";
    SendMessageA(Grid(), 1031, static_cast<WPARAM>(row * 5 + column), reinterpret_cast<LPARAM>(text));
    return text;
}
void SetLine(int row, const std::vector<std::string> &cells) {
    for (size_t column = 0; column < cells.size(); ++column)
        SetCell(row, static_cast<int>(column), cells[column]);
}
// The items of a list box.
std::vector<std::string> Items(HWND list) {
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}
// The choices of a grid column.
std::vector<std::string> Choices(int column) {
    auto combo = HWND::FromValue(static_cast<uint32_t>(SendMessageA(Grid(), 1037, static_cast<WPARAM>(column), 0)));
    return Items(HWND::FromValue(static_cast<uint32_t>(SendMessageA(combo, 1027, 0, 0))));
}
std::string Caption() {
    char text[64] = "";
    GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
    return text;
}

class FilterDialogs : public Filters {
  protected:
    void SetUp() override {
        Filters::SetUp();
        NameSections();
        g_tabs = &tabs_;
        ASSERT_TRUE(PumpAddEventEvent(window_, BE_FILLSECTIONLISTBOX, PUMP_POS_END, nullptr, FillTabs, nullptr));
    }
    int32_t RunFilters() {
        block_.hwnd = window_;
        return ShowFiltersDialogBox(&block_, nullptr);
    }
    int32_t RunNew(int32_t mode, const std::string &start = "") {
        lstrcpynA(name_, start.c_str(), sizeof name_);
        return ShowNewFiltDialogBox(window_, name_, sizeof name_, mode);
    }
    // The stored filter of that name, held by the test.
    MEMREC *Stored(const std::string &name) {
        MEMREC *r = RsFindRecord(inst_.tables.filters, 2, name.c_str(), static_cast<uint32_t>(name.size() + 1));
        if (r && r != RS_FAILED_RECORD)
            filters_.push_back(r);
        return r == RS_FAILED_RECORD ? nullptr : r;
    }
    static std::string Field(MEMREC *r, uint32_t field) {
        const auto *p = static_cast<const char *>(RsGetField(r, field));
        return p ? std::string(p, static_cast<size_t>(RsGetFieldSize(r, field))) : std::string();
    }
    char name_[40] = "";
};

TEST_F(FilterDialogs, ANewFilterIsStoredListedAndApplied) {
    std::vector<std::string> listed;
    std::string cancelText;
    testkit::Respond("filters: New", [] { testkit::PressButton(104); });
    testkit::Respond("a new filter", [] {
        testkit::TypeInto(107, "Ripe");
        SetLine(0, {"fruit tab", "name", "contains", "an"});
        CheckDlgButton(testkit::ActiveDialog(), 102, BST_CHECKED);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("filters: OK", [&] {
        HWND list = GetDlgItem(testkit::ActiveDialog(), 101);
        listed = Items(list);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
        cancelText = testkit::ControlText(IDCANCEL);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunFilters(), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(listed, (std::vector<std::string>{"(No filter)", "Ripe"}));
    EXPECT_EQ(cancelText, "Close");

    MEMREC *r = Stored("Ripe");
    ASSERT_TRUE(r);
    const auto *ids = static_cast<const uint8_t *>(RsGetField(r, 3));
    ASSERT_EQ(RsGetFieldSize(r, 3), 8);
    EXPECT_EQ(ids[0], 0x10);
    EXPECT_EQ(Field(r, 4), std::string("2\0\0", 3));
    EXPECT_EQ(Field(r, 5), std::string("contains\0\0", 10));
    EXPECT_EQ(Field(r, 6), std::string("an\0\0", 4));
    EXPECT_EQ(Value<uint16_t>(r, 8), 1);
    EXPECT_EQ(Value<uint32_t>(r, 9), 1u);
    // OK applied it.
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Banana"}));
}

TEST_F(FilterDialogs, LinesThatCannotBeStoredAreRefused) {
    AddFilter("Apples", 1, {{0x10, "2", "is", "Apple", ""}}, false);
    const struct {
        const char *what, *name;
        std::vector<std::vector<std::string>> lines;
        const char *told;
        int row;
    } cases[] = {
        {"no line", "X", {}, "Choose a section", 0},
        {"a section the book lacks", "X", {{"Nowhere", "Name", "is", "a"}}, "Choose a section", 0},
        {"a field the section lacks", "X", {{"Fruit tab", "Colour", "is", "a"}}, "Choose a field", 0},
        {"a test of another type", "X", {{"Fruit tab", "When", "contains", "a"}}, "Choose a test", 0},
        {"a connective on the last line",
         "X",
         {{"Fruit tab", "Name", "is", "a", "And"},
          {"Fruit tab", "Name", "is", "b", "Or"},
          {"Days tab", "Name", "is", "c", "And"}},
         "Choose And or Or",
         2},
        {"a name in use (case ignored)",
         "APPLES",
         {{"Fruit tab", "Name", "is", "a"}},
         "There is already a filter named \"APPLES\"",
         -1},
        {"no name", "", {{"Fruit tab", "Name", "is", "a"}}, "Type a name", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string told;
        int row = -2;
        bool nameFocused = false;
        testkit::Respond("lines, OK", [&] {
            for (size_t k = 0; k < c.lines.size(); ++k)
                SetLine(static_cast<int>(k), c.lines[k]);
            // OK is greyed without a name: the command is sent directly.
            if (*c.name) {
                testkit::TypeInto(107, c.name);
                testkit::PressButton(IDOK);
            } else {
                SendMessageA(testkit::ActiveDialog(), WM_COMMAND, IDOK, 0);
            }
        });
        testkit::Respond("the refusal", [&] {
            told = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        testkit::Respond("still open", [&] {
            HWND dialog = testkit::ActiveDialog();
            nameFocused = GetFocus() == GetDlgItem(dialog, 107);
            if (!nameFocused)
                row = static_cast<int>(SendMessageA(Grid(), 1038, 0, 0));
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(RunNew(0), 2);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        EXPECT_EQ(told.rfind(c.told, 0), 0u) << told;
        if (c.row < 0) {
            EXPECT_TRUE(nameFocused);
        } else {
            EXPECT_EQ(row, c.row);
        }
        EXPECT_EQ(RsCountRecords(inst_.tables.filters), 1); // nothing stored
    }
}

TEST_F(FilterDialogs, AnEmptyConnectiveBetweenLinesIsOrAndAnyFieldHasItsTests) {
    std::vector<std::string> anyTests;
    testkit::Respond("two lines", [&] {
        SetLine(0, {"Fruit tab", "Name", "is", "Apple"});
        SetLine(1, {"Days tab", "Any field", "contains", "y"});
        SendMessageA(Grid(), 1030, 1 * 5 + 2, 0); // the second line's test
        anyTests = Choices(2);
        testkit::TypeInto(107, "Two");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunNew(0), 1);
    EXPECT_EQ(std::string(name_), "Two");
    EXPECT_EQ(anyTests, (std::vector<std::string>{"contains", "does not contain", "is"}));
    MEMREC *r = Stored("Two");
    ASSERT_TRUE(r);
    EXPECT_EQ(Field(r, 7), std::string("Or\0\0\0", 5));
    EXPECT_EQ(Field(r, 4), std::string("2\0"
                                       "4294967295\0\0",
                                       14));
    EXPECT_EQ(Value<uint16_t>(r, 8), 2);
    ASSERT_EQ(Filter_Apply(window_, r), 1);
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"Apple"}));
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"Gym"}));
}

TEST_F(FilterDialogs, EditAndCopyStartFromTheStoredFilter) {
    AddFilter("Levels", 0, {{0x11, "16", "equals", "7", ""}}, false);
    std::vector<std::string> shown;
    std::string caption, name;
    testkit::Respond("edit", [&] {
        caption = Caption();
        shown = {GetCell(0, 0), GetCell(0, 1), GetCell(0, 2), GetCell(0, 3)};
        SetCell(0, 3, "2");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunNew(1, "Levels"), 1);
    EXPECT_EQ(caption, "Edit Filter");
    EXPECT_EQ(shown, (std::vector<std::string>{"Days tab", "Level", "equals", "7"}));
    EXPECT_EQ(RsCountRecords(inst_.tables.filters), 1);
    EXPECT_EQ(Field(Stored("Levels"), 6), std::string("2\0\0", 3));

    std::string refused;
    testkit::Respond("copy under its own name", [&] {
        caption = Caption();
        name = testkit::ControlText(107);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("refused", [&] {
        refused = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("a new name", [] {
        testkit::TypeInto(107, "Levels 2");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunNew(2, "Levels"), 1);
    EXPECT_EQ(caption, "Copy Filter");
    EXPECT_EQ(name, "Levels");
    EXPECT_EQ(refused.rfind("There is already a filter named \"Levels\"", 0), 0u) << refused;
    EXPECT_EQ(std::string(name_), "Levels 2");
    MEMREC *copy = Stored("Levels 2");
    ASSERT_TRUE(copy);
    EXPECT_EQ(Field(copy, 4), std::string("16\0\0", 4));
    EXPECT_EQ(static_cast<const uint8_t *>(RsGetField(copy, 3))[0], 0x11);
    EXPECT_EQ(RsCountRecords(inst_.tables.filters), 2);

    // Cancel stores nothing, not even a new record.
    testkit::Respond("cancel", [] {
        testkit::TypeInto(107, "Never");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunNew(0), 2);
    EXPECT_EQ(RsCountRecords(inst_.tables.filters), 2);
}

TEST_F(FilterDialogs, DeleteAsksAndTheFirstItemClearsTheFilter) {
    MEMREC *apples = AddFilter("Apples", 1, {{0x10, "2", "is", "Apple", ""}});
    ASSERT_EQ(Filter_Apply(window_, apples), 1);
    std::string asked;
    bool editEnabled = true;
    std::vector<std::string> left;
    testkit::Respond("delete Apples", [] {
        testkit::ChooseItem(101, "Apples");
        testkit::PressButton(107);
    });
    testkit::Respond("the question", [&] {
        asked = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDYES);
    });
    testkit::Respond("OK on the first item", [&] {
        HWND dialog = testkit::ActiveDialog();
        left = Items(GetDlgItem(dialog, 101));
        editEnabled = IsWindowEnabled(GetDlgItem(dialog, 105)) != FALSE;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunFilters(), 1);
    EXPECT_EQ(asked, "Delete the filter \"Apples\"?");
    EXPECT_EQ(left, (std::vector<std::string>{"(No filter)"}));
    EXPECT_FALSE(editEnabled);
    EXPECT_EQ(RsCountRecords(inst_.tables.filters), 0);
    EXPECT_FALSE(RsIsFiltered(sections_[0].mainTable));
}

// A cell holds 127 characters: a longer text is refused and the grid's
// error is shown against the dialog.
TEST_F(FilterDialogs, ATextTooLongForACellIsReported) {
    LRESULT set = 0;
    std::string cell = "unchanged", shown;
    testkit::Respond("a long value", [&] {
        SetCell(0, 3, "short");
        set = SendMessageA(Grid(), 1027, 3, reinterpret_cast<LPARAM>(std::string(200, 'x').c_str()));
        cell = GetCell(0, 3);
    });
    testkit::Respond("the error", [&] {
        shown = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunNew(0), 2);
    EXPECT_EQ(set, -1);
    EXPECT_EQ(cell, "short");
    EXPECT_FALSE(shown.empty());
}

// The help query names the language module, help file 21 and each
// dialog's topic (the editor's by its mode).
TEST_F(FilterDialogs, TheHelpQueryNamesEachDialogsTopic) {
    const UINT saved = g.helpMessage;
    g.helpMessage = RegisterWindowMessageA("WM_ALM_HELP");
    AddFilter("Apples", 1, {{0x10, "2", "is", "Apple", ""}}, false);
    auto topic = [](BookHelpRequest *request) {
        return SendMessageA(testkit::ActiveDialog(), g.helpMessage, 0, reinterpret_cast<LPARAM>(request));
    };
    BookHelpRequest filters{HINSTANCE(), 0, 7}, edit{};
    LRESULT filtersTopic = 0, editTopic = 0, copyTopic = 0;
    testkit::Respond("filters", [&] {
        filtersTopic = topic(&filters);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunFilters(), 2);
    for (int32_t mode : {1, 2}) {
        testkit::Respond("editor", [&, mode] {
            (mode == 1 ? editTopic : copyTopic) = topic(&edit);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(RunNew(mode, "Apples"), 2);
    }
    g.helpMessage = saved;
    EXPECT_EQ(filtersTopic, 450);
    EXPECT_EQ(filters.number, 21u);
    EXPECT_EQ(filters.module, g.hResources);
    EXPECT_EQ(filters.flag, 0u);
    EXPECT_EQ(editTopic, 1020);
    EXPECT_EQ(copyTopic, 1030);
}

// The grid as a user edits it: a click puts the cell's editor over it, a
// choice column offers its row's choices, typing sets the cell.
TEST_F(FilterDialogs, TheGridEditsTheCellClicked) {
    std::vector<std::string> fields;
    std::string section, field, value;
    int y = 0, width = 0;
    // Input runs once an answer returns: each step is an answer of its own.
    testkit::Respond("the section", [&] {
        HWND grid = Grid();
        SendMessageA(grid, 1030, 3, 0); // the value cell: its edit field is the cell
        RECT cell{}, gridRect{};
        GetWindowRect(GetFocus(), &cell);
        GetWindowRect(grid, &gridRect);
        width = gridRect.right - gridRect.left;
        y = cell.top - gridRect.top + (cell.bottom - cell.top) / 2;
        testkit::Click(grid, width / 10, y);
        testkit::TypeText("Days tab");
    });
    testkit::Respond("the field", [&] { testkit::Click(Grid(), width * 35 / 100, y); });
    testkit::Respond("its choices", [&] {
        fields = Choices(1); // the row's section's fields
        testkit::TypeText("When");
        testkit::Click(Grid(), width * 85 / 100, y);
        testkit::TypeText("today");
    });
    testkit::Respond("read back", [&] {
        section = GetCell(0, 0);
        field = GetCell(0, 1);
        value = GetCell(0, 3);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunNew(0), 2);
    EXPECT_EQ(fields, (std::vector<std::string>{"Name", "When", "Done", "Level", "Any field"}));
    EXPECT_EQ(section, "Days tab");
    EXPECT_EQ(field, "When");
    EXPECT_EQ(value, "today");
}

// A book opened read only: the filters can be applied, not changed.
using FiltersReadOnly = BookTables;

TEST_F(FiltersReadOnly, NewEditCopyAndDeleteAreGreyed) {
    NewBook();
    ASSERT_EQ(Filter_CreateTable(inst_.hFile), 1);
    const char *const texts[] = {"", "writer", ""};
    ASSERT_TRUE(RsSetProtectionTexts(inst_.hFile, texts));
    CloseBook();
    inst_.hFile = RsOpenFile(window_, &vf_, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    ASSERT_TRUE(inst_.hFile && inst_.hFile != RS_FAILED_FILE);
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(Filter_OnFileOpen(&block, nullptr), 1);
    EXPECT_TRUE(PumpIsCommandEnabled(window_, BOOK_CMD_FILTERS));
    std::vector<bool> enabled;
    testkit::Respond("the buttons", [&] {
        for (int id : {104, 105, 106, 107})
            enabled.push_back(IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), id)) != FALSE);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(ShowFiltersDialogBox(&block, nullptr), 2);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
    // The dialog goes with the book.
    PumpRaiseObjectEvent(window_, BE_FILECLOSED, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandEnabled(window_, BOOK_CMD_FILTERS));
    Filter_OnFileClose(&block, nullptr);
}

} // namespace
