// The category services on a new book's "__CATEGORIES": symbols, names
// added, renamed and deleted (case counts), and a list box of the names.
#include <string>
#include <vector>

#include "alm32b/container.h"
#include "alm32b/print.h"
#include "book/tables/tests/tables_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/paint.h"
#include "platform/user/controls/controls.h"

namespace {

class Categories : public BookTables {
  protected:
    void SetUp() override {
        BookTables::SetUp();
        NewBook();
        ASSERT_EQ(Comcat_CreateCategoryTable(inst_.hFile), 1);
        inst_.tables.categories = Open("__CATEGORIES");
        ASSERT_TRUE(inst_.tables.categories);
    }
    void TearDown() override {
        if (inst_.tables.categories)
            RsCloseTable(inst_.tables.categories, 0);
        inst_.tables.categories = nullptr;
        BookTables::TearDown();
    }
    int32_t Count() { return RsCountRecords(inst_.tables.categories); }
};

TEST_F(Categories, ASymbolIsFoundByTheExactName) {
    // Two records of one name: the first without a symbol.
    ASSERT_EQ(Comcat_AddCategory(window_, "Twin", 0), 1);
    ASSERT_EQ(Comcat_AddCategory(window_, "Twin", 0x10005), 1); // the low 16 bits kept
    ASSERT_EQ(Comcat_AddCategory(window_, "Blank", 0), 1);
    const struct {
        const char *name;
        int32_t symbol;
    } cases[] = {
        {"Business", 16}, {"Urgent", 28}, {"business", -1}, {"BUSINESS", -1},
        {"Twin", 5},      {"Blank", -1},  {"Nobody", -1},   {"Busines", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Comcat_GetSymbol(window_, c.name), c.symbol) << c.name;
}

TEST_F(Categories, RenameAndDeleteTakeTheExactNameOnly) {
    EXPECT_EQ(Comcat_UpdateCategory(window_, "holiday", "Vacation", 7), 0);
    EXPECT_EQ(Comcat_DeleteCategory(window_, "friends"), 0);
    EXPECT_EQ(Count(), 13);
    ASSERT_EQ(Comcat_UpdateCategory(window_, "Holiday", "Vacation", 7), 1);
    EXPECT_EQ(Comcat_GetSymbol(window_, "Holiday"), -1);
    EXPECT_EQ(Comcat_GetSymbol(window_, "Vacation"), 7);
    ASSERT_EQ(Comcat_DeleteCategory(window_, "Friends"), 1);
    EXPECT_EQ(Count(), 12);
    EXPECT_EQ(Comcat_GetSymbol(window_, "Friends"), -1);
    EXPECT_EQ(Comcat_DeleteCategory(window_, "Friends"), 0);
}

TEST_F(Categories, ListsAddTheNamesNotYetKnown) {
    const struct {
        const char *name;
        int32_t known;
    } checks[] = {{"Ideas", 1}, {"   Ideas", 1}, {"ideas", 0}, {"Ideas ", 0}, {"", 0}};
    for (const auto &c : checks)
        EXPECT_EQ(Comcat_CheckNewCatNameAgainstCurrentCatNames(window_, c.name), c.known) << c.name;
    static const char list[] = "Garden\0Business\0Garden\0Chess\0";
    ASSERT_EQ(Comcat_AddCategories(window_, list), 1);
    EXPECT_EQ(Count(), 15);
    EXPECT_EQ(Comcat_CheckNewCatNameAgainstCurrentCatNames(window_, "Chess"), 1);
    EXPECT_EQ(Comcat_GetSymbol(window_, "Garden"), -1); // added without a symbol
    EXPECT_EQ(Comcat_AddCategories(window_, ""), 1);
    EXPECT_EQ(Count(), 15);
}

TEST_F(Categories, AListBoxHoldsTheNamesInOrderUntilClosed) {
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 100, 100, window_, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(Comcat_ListBoxAddItems(list), 1);
    std::vector<std::string> names;
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
        auto *r = reinterpret_cast<MEMREC *>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        ASSERT_TRUE(r);
        EXPECT_STREQ(static_cast<const char *>(RsGetField(r, 2)), text);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Birthday", "Business", "Family", "Friends", "Holiday", "Ideas", "Meeting",
                                        "Personal", "Phone Calls", "Projects", "Shopping", "Travel", "Urgent"}));
    EXPECT_EQ(Comcat_CloseListboxItems(list), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0);
    DestroyWindow(list);
}

} // namespace

// ---- The painters of an entry's categories ----------------------------------------------

namespace {

class CategoryPainters : public Categories {
  protected:
    void SetUp() override {
        Categories::SetUp();
        const FIELDDEF fields[] = {{2, "Categories", RS_FIELD_TEXT | RS_FIELD_LIST, 1}};
        ASSERT_TRUE(RsCreateTable(inst_.hFile, "Diary", 0x100));
        diary_ = Open("Diary");
        ASSERT_TRUE(diary_);
        ASSERT_EQ(RsDefineFields(diary_, fields, 1), 1);
        HDC screen = GetDC(window_);
        dc_ = CreateCompatibleDC(screen);
        canvas_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(window_, screen);
        old_ = SelectObject(dc_, canvas_);
        element_.field = 2;
        HBITMAP symbols = HBITMAP::FromValue(BookGetStockObject(window_, 120).Value());
        BITMAP info{};
        ASSERT_TRUE(symbols && GetObjectA(symbols, sizeof info, &info));
        cellW_ = info.bmWidth / 8;
        cellH_ = info.bmHeight / 11;
        ASSERT_GT(cellW_, 0);
    }
    void TearDown() override {
        if (entry_)
            RsReleaseRecord(entry_, 0);
        if (diary_)
            RsCloseTable(diary_, 0);
        SelectObject(dc_, old_);
        DeleteObject(canvas_);
        DeleteDC(dc_);
        Categories::TearDown();
    }
    // An entry with the list (names ended by zeros, then an empty name).
    void Entry(const std::string &list) {
        if (entry_)
            RsReleaseRecord(entry_, 0);
        entry_ = RsNewRecord(diary_);
        ASSERT_TRUE(RsSetField(entry_, 2, list.c_str(), static_cast<int32_t>(list.size() + 1)));
    }
    OBJECTDATA Data(bool measure) {
        OBJECTDATA d{};
        d.record = reinterpret_cast<uintptr_t>(entry_);
        d.flags = measure ? CONTAINER_MEASURE : 0;
        d.rect = RECT{0, 0, kWidth, kHeight};
        ContainerSetElement(&d, &element_);
        return d;
    }
    // The slots (one cell wide from the left) holding anything but white.
    std::vector<bool> Painted(PUMPPAINTPROC paint) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, HBRUSH::FromValue(GetStockObject(WHITE_BRUSH).Value()));
        OBJECTDATA d = Data(false);
        EXPECT_TRUE(paint(window_, dc_, nullptr, &d));
        std::vector<bool> slots(4, false);
        for (int slot = 0; slot < 4; ++slot)
            for (int x = slot * cellW_; x < (slot + 1) * cellW_; ++x)
                for (int y = 0; y < kHeight; ++y)
                    if ((GetPixel(dc_, x, y) & 0xFFFFFF) != 0xFFFFFF)
                        slots[static_cast<size_t>(slot)] = true;
        return slots;
    }
    static constexpr int kWidth = 200, kHeight = 40;
    MEMTABLE *diary_ = nullptr;
    MEMREC *entry_ = nullptr;
    HDC dc_{};
    HBITMAP canvas_{};
    HGDIOBJ old_{};
    CONTAINERCREATE element_{};
    int cellW_ = 0, cellH_ = 0;
};

// Three categories, only the second with a symbol: drawn in the second
// slot, measured three cells wide and one high.
TEST_F(CategoryPainters, SymbolsTakeASlotEachName) {
    Entry(std::string("Alpha") + '\0' + "Urgent" + '\0' + "Beta" + '\0');
    EXPECT_EQ(Painted(Book_ContainerCategorySymbolPaint), (std::vector<bool>{false, true, false, false}));
    OBJECTDATA d = Data(true);
    ASSERT_TRUE(Book_ContainerCategorySymbolPaint(window_, dc_, nullptr, &d));
    EXPECT_EQ(d.rect.right - d.rect.left, 3 * cellW_);
    EXPECT_EQ(d.rect.bottom - d.rect.top, cellH_);

    // A symbol outside the picture's cells draws nothing.
    ASSERT_EQ(Comcat_UpdateCategory(window_, "Urgent", "Urgent", 89), 1);
    EXPECT_EQ(Painted(Book_ContainerCategorySymbolPaint), (std::vector<bool>{false, false, false, false}));
}

TEST_F(CategoryPainters, AnEmptyListDrawsNothingAndTheSecondPainterMeasuresACell) {
    Entry("");
    EXPECT_EQ(Painted(Book_ContainerCategorySymbolPaint), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Painted(Book_ContainerCategorySymbolPaint2), (std::vector<bool>{false, false, false, false}));
    const struct {
        PUMPPAINTPROC paint;
        int width, height;
    } cases[] = {{Book_ContainerCategorySymbolPaint, kWidth, kHeight}, {Book_ContainerCategorySymbolPaint2, 0, 0}};
    for (const auto &c : cases) {
        OBJECTDATA d = Data(true);
        ASSERT_TRUE(c.paint(window_, dc_, nullptr, &d));
        EXPECT_EQ(d.rect.right - d.rect.left, c.width ? c.width : cellW_);
        EXPECT_EQ(d.rect.bottom - d.rect.top, c.height ? c.height : cellH_);
    }
    // Names without symbols measure as they are.
    Entry(std::string("Alpha") + '\0');
    OBJECTDATA d = Data(true);
    ASSERT_TRUE(Book_ContainerCategorySymbolPaint(window_, dc_, nullptr, &d));
    EXPECT_EQ(d.rect.right, kWidth);
}

// The list as text, and the category a row is filed under.
TEST_F(CategoryPainters, TheTextPaintersShowTheNames) {
    Entry(std::string("Business") + '\0' + "Travel" + '\0');
    testkit::DcJournal journal;
    OBJECTDATA d = Data(false);
    ASSERT_TRUE(Book_ContainerCategoryListPaint(window_, dc_, nullptr, &d));
    d.owner10 = 1; // the row of the second value
    ASSERT_TRUE(Book_ContainerCategoryIndexPaint(window_, dc_, nullptr, &d));
    d.owner10 = 5;
    EXPECT_FALSE(Book_ContainerCategoryIndexPaint(window_, dc_, nullptr, &d));
    Entry(std::string("") + '\0'); // a row filed under an empty value
    d = Data(false);
    ASSERT_TRUE(Book_ContainerCategoryIndexPaint(window_, dc_, nullptr, &d));
    const std::string separator(1, PlGetListSeparator());
    EXPECT_EQ(journal.Texts(),
              (std::vector<std::string>{"Business" + separator + "Travel", "Travel", "(No category)"}));
}

// Printed: the list joined by the separator and a blank, the row's own
// category, the measuring pass; symbols only for the names that have one,
// side by side, and none while the layout prints no pictures.
TEST_F(CategoryPainters, PrintedListsAndSymbols) {
    PRINTDEF print{};
    print.hdcDraw = dc_;
    print.hdcPrinter = dc_;
    print.dwLayoutOption1 = 1;
    Entry(std::string("Business") + '\0' + "Travel" + '\0');
    const std::string separator(1, PlGetListSeparator());
    {
        testkit::DcJournal journal;
        OBJECTDATA d = Data(false);
        ASSERT_TRUE(Book_ContainerCategoryListPrint(0, &print, &d));
        d.owner10 = 1;
        ASSERT_TRUE(Book_ContainerCategoryIndexPrint(0, &print, &d));
        d.owner10 = 5;
        EXPECT_FALSE(Book_ContainerCategoryIndexPrint(0, &print, &d));
        EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Business" + separator + " Travel", "Travel"}));
    }
    // The measuring pass sizes the text whatever the alignment.
    element_.size = 0x100;
    element_.textFlags = 0x2;
    OBJECTDATA measured = Data(true);
    ASSERT_TRUE(Book_ContainerCategoryListPrintCalc(0, &print, &measured));
    EXPECT_GT(measured.rect.right, 0);
    EXPECT_LT(measured.rect.right, kWidth);
    element_ = CONTAINERCREATE{};
    element_.field = 2;

    // A row filed under none prints nothing.
    Entry(std::string("") + '\0');
    {
        testkit::DcJournal journal;
        OBJECTDATA d = Data(false);
        ASSERT_TRUE(Book_ContainerCategoryIndexPrint(0, &print, &d));
        EXPECT_TRUE(journal.Texts().empty());
    }

    // Only the second of three has a symbol: printed first, one cell wide.
    Entry(std::string("Alpha") + '\0' + "Urgent" + '\0' + "Beta" + '\0');
    OBJECTDATA d = Data(true);
    ASSERT_TRUE(Book_ContainerCategorySymbolPrint(window_, &print, &d));
    EXPECT_EQ(d.rect.right - d.rect.left, cellW_);
    EXPECT_EQ(d.rect.bottom - d.rect.top, cellH_);
    auto printedSlots = [&] {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, HBRUSH::FromValue(GetStockObject(WHITE_BRUSH).Value()));
        OBJECTDATA draw = Data(false);
        EXPECT_TRUE(Book_ContainerCategorySymbolPrint(window_, &print, &draw));
        std::vector<bool> slots(2, false);
        for (int slot = 0; slot < 2; ++slot)
            for (int x = slot * cellW_; x < (slot + 1) * cellW_; ++x)
                for (int y = 0; y < kHeight; ++y)
                    if ((GetPixel(dc_, x, y) & 0xFFFFFF) != 0xFFFFFF)
                        slots[static_cast<size_t>(slot)] = true;
        return slots;
    };
    EXPECT_EQ(printedSlots(), (std::vector<bool>{true, false}));
    print.dwLayoutOption1 = 0;
    EXPECT_EQ(printedSlots(), (std::vector<bool>{false, false}));
}

// An entry fetched in the order of its categories shows once under each:
// a row's list leaves out the category the row is filed under.
TEST_F(CategoryPainters, ARowOrderedByCategoryLeavesOutItsOwn) {
    Entry(std::string("Business") + '\0' + "Travel" + '\0');
    ASSERT_TRUE(RsWriteRecord(entry_));
    RsReleaseRecord(entry_, 0);
    entry_ = RsFetchRecord(diary_, 2, RS_FETCH_FIRST);
    ASSERT_TRUE(entry_ && entry_ != RS_FAILED_RECORD);
    EXPECT_EQ(RsGetRecordOrderField(entry_), 2u);
    testkit::DcJournal journal;
    OBJECTDATA d = Data(false);
    for (uintptr_t row : {0u, 1u}) {
        d.owner10 = row;
        ASSERT_TRUE(Book_ContainerCategoryListPaint(window_, dc_, nullptr, &d));
    }
    d.owner10 = 2; // no such row
    EXPECT_FALSE(Book_ContainerCategoryListPaint(window_, dc_, nullptr, &d));
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Travel", "Business"}));

    // Found by its id, it lists them all.
    const auto *id = static_cast<const uint8_t *>(RsGetField(entry_, 0));
    MEMREC *found = RsFindRecord(diary_, 0, id, 8);
    ASSERT_TRUE(found && found != RS_FAILED_RECORD);
    EXPECT_EQ(RsGetRecordOrderField(found), 0u);
    RsReleaseRecord(found, 0);
}

} // namespace

// ---- Owner-drawn category lists ----------------------------------------------------------

namespace {

using CategoryLists = CategoryPainters;

TEST_F(CategoryLists, AnItemShowsItsSymbolThenItsName) {
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 100, 100, window_, HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(Comcat_ListBoxAddItems(list), 1);
    MEASUREITEMSTRUCT measure{};
    EXPECT_TRUE(Comcat_OnMeasureItemListBox(list, &measure));
    EXPECT_GE(static_cast<int>(measure.itemHeight), cellH_ + 2);

    // The item of "Urgent" (symbol 28), found by its record.
    ULONG_PTR urgent = 0;
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        auto data = static_cast<ULONG_PTR>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        const auto *name = static_cast<const char *>(RsGetField(reinterpret_cast<MEMREC *>(data), 2));
        if (name && std::string(name) == "Urgent")
            urgent = data;
    }
    EXPECT_NE(urgent, 0u);
    const struct {
        ULONG_PTR data;
        bool symbol;
        std::vector<std::string> texts;
    } cases[] = {{urgent, true, {"Urgent"}}, {0, false, {"(None)"}}, {static_cast<ULONG_PTR>(-1), false, {}}};
    for (const auto &c : cases) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, HBRUSH::FromValue(GetStockObject(BLACK_BRUSH).Value()));
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hwndItem = list;
        draw.hDC = dc_;
        draw.rcItem = RECT{0, 0, kWidth, static_cast<LONG>(measure.itemHeight)};
        draw.itemData = c.data;
        testkit::DcJournal journal;
        EXPECT_EQ(Comcat_OnDrawItemListBox(list, &draw), 0);
        EXPECT_EQ(journal.Texts(), c.texts);
        // The symbol's cell: some pixels neither the background nor black.
        int coloured = 0;
        const COLORREF window = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
        for (int x = 0; x < cellW_; ++x)
            for (int y = 0; y < static_cast<int>(measure.itemHeight); ++y) {
                const COLORREF p = GetPixel(dc_, x, y) & 0xFFFFFF;
                coloured += p != window && p != 0;
            }
        EXPECT_EQ(coloured > 0, c.symbol);
    }
    Comcat_CloseListboxItems(list);
    DestroyWindow(list);
}

} // namespace
