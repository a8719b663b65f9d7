// The category services on a new book's "__CATEGORIES": symbols, names
// added, renamed and deleted (case counts), and a list box of the names.
#include <string>
#include <vector>

#include "book/tables/tests/tables_fixture.h"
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
