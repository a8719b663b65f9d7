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
    int16_t level = 0; // field 16
};

const Entry kFruit[] = {{"Banana", {2024, 5, 5, 9, 0, 0, 0}, 1},
                        {"Cherry", {2024, 5, 5, 0, 0, 0, 0}, 0},
                        {"Apple", {2024, 5, 6, 0, 0, 0, 0}, 0}};
const Entry kDays[] = {{"Gym", {2024, 5, 5, 14, 30, 0, 0}, 0, 7}, {"Dentist", {2024, 5, 6, 0, 0, 0, 0}, 0, 2}};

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
        const uint32_t kinds[] = {0x100, 0x200};
        const FIELDDEF fields[] = {{2, "Name", RS_FIELD_TEXT, 1},
                                   {3, "When", RS_FIELD_DATETIME, 1},
                                   {4, "Done", RS_FIELD_BOOL, 1},
                                   {16, "Level", RS_FIELD_WORD, 1}};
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
            for (const Entry &e : i == 0 ? std::vector<Entry>(std::begin(kFruit), std::end(kFruit))
                                         : std::vector<Entry>(std::begin(kDays), std::end(kDays))) {
                MEMREC *r = RsNewRecord(section.mainTable);
                ASSERT_TRUE(r);
                EXPECT_TRUE(RsSetField(r, 2, e.name, -1) && RsSetField(r, 3, &e.when, 1) &&
                            RsSetField(r, 4, &e.done, 1) && RsSetField(r, 16, &e.level, 1) && RsWriteRecord(r));
                RsReleaseRecord(r, 0);
            }
        }
    }
    void TearDown() override {
        testkit::ClearResponses();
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
    std::array<SECTIONINST, 2> tabs_{}, sections_{};
    std::array<DIVIDERDATA, 2> dividers_{};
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
        for (size_t i = 0; i < 2; ++i) {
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
    const char *names[] = {"Fruit", "Days"};
    MEMTABLE *sections = Book_CreateSectionTable(inst_.hFile);
    ASSERT_TRUE(sections);
    std::vector<MEMREC *> records;
    for (size_t i = 0; i < 2; ++i)
        for (SECTIONINST *s : {&tabs_[i], &sections_[i]}) {
            MEMREC *r = RsNewRecord(sections);
            const std::string name = std::string(names[i]) + (s == &tabs_[i] ? " tab" : "");
            ASSERT_TRUE(RsSetField(r, 2, name.c_str(), -1));
            s->record = r;
            records.push_back(r);
        }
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
    for (SECTIONINST *s : {&tabs_[0], &tabs_[1], &sections_[0], &sections_[1]})
        s->record = nullptr;
    for (MEMREC *r : records)
        RsReleaseRecord(r, 0);
    RsCloseTable(sections, 0);
}

} // namespace
