// The menu lists dialog and the menu list editor over the sample document,
// headless: reserved names, proposed names, the kinds whose entries the
// program makes, the rows a menu keeps, the name checks, deleting a bar its
// views show, and a document menu bar that survives saving and reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_items.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/menu_lists_dialog.h"
#include "kestrane/chrome/tests/nested_dialog.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/kernel/locked_block.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

using namespace winmgr_test;

std::vector<std::string> g_boxTexts;
std::vector<int> g_answers;

int Answer(HWND, const char *text, const char *, UINT) {
    g_boxTexts.push_back(text ? text : "");
    if (g_answers.empty())
        return IDOK;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

using chrome_test::Press;

std::vector<std::string> Names(HWND dialog) {
    HWND list = GetDlgItem(dialog, kMenuListNames);
    std::vector<std::string> names;
    for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
        char text[100] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        names.emplace_back(text);
    }
    return names;
}

void Select(HWND dialog, const char *name) {
    HWND list = GetDlgItem(dialog, kMenuListNames);
    SendMessageA(list, LB_SETCURSEL, WPARAM(SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name))), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMenuListNames, LBN_SELCHANGE), LPARAM(list.Value()));
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }

int Rows(HWND grid) { return int(SendMessageA(grid, kGwCount, 0, 0)); }

std::string EditorName() {
    char text[100] = {};
    GetDlgItemTextA(CurrentMenuListEditor()->window, kMenuListNameEdit, text, sizeof text);
    return text;
}

class MenuListsTest : public RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        g_boxTexts.clear();
        g_answers.clear();
        MessageHooks().messageBox = Answer;
        MessageHooks().messageBoxWithHelp = nullptr;
        EnsureMenuListMap();
        // The document's menu bars are read and written with it.
        RegisterDocumentMenuRecords();
        if (!JoinDocument(Join())->menuListMap)
            JoinDocument(Join())->menuListMap = CreateMenuListMap();
    }
    void TearDown() override {
        RecordViewTest::TearDown();
        UnregisterDocumentMenuRecords();
        ExitMenuSystem();
    }
    AJoin *Join() { return Doc()->join; }
    AMenuListMap *Map() { return static_cast<AMenuListMap *>(JoinDocument(Join())->menuListMap); }
    INT_PTR Run(std::function<void(HWND)> act) {
        Doc();
        testkit::Respond("menu lists", [act] { act(testkit::ActiveDialog()); });
        const INT_PTR result = RunNamedDialog();
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return result;
    }
    // Runs the editor through the dialog's button id; act fills it in and
    // ends it (OK when it returns true).
    static void Edit(HWND dialog, int id, std::function<bool()> act) {
        chrome_test::AnswerInner(std::move(act), [] {
            AMenuListEditor *editor = CurrentMenuListEditor();
            return editor ? editor->window : HWND();
        });
        Press(dialog, id);
    }
    // The views' menu bar names.
    std::vector<std::string> ViewMenus() {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= JoinGetViewCount(Join()); ++i) {
            kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), i))));
            names.push_back(v && v->menuName ? *v->menuName : "");
        }
        return names;
    }
    void SetViewMenus(const char *name) {
        for (int32_t i = 1; i <= JoinGetViewCount(Join()); ++i) {
            kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), i))));
            delete v->menuName;
            v->menuName = new std::string(name);
        }
    }
};

TEST_F(MenuListsTest, ReservedNamesAreCopiedUnderTheFirstFreeName) {
    std::vector<std::string> before, after;
    bool edit = true, remove = true, copy = false, ownEdit = false;
    std::vector<std::string> proposed;
    EXPECT_EQ(Run([&](HWND d) {
                  before = Names(d);
                  Select(d, "Default");
                  edit = Enabled(d, kMenuListEdit);
                  remove = Enabled(d, kMenuListDelete);
                  copy = Enabled(d, kMenuListCopy);
                  // A double click on a reserved name opens no editor.
                  SendMessageA(d, WM_COMMAND, MAKEWPARAM(kMenuListNames, LBN_DBLCLK), 0);
                  for (int i = 0; i < 2; ++i)
                      Edit(d, kMenuListCopy, [&] {
                          proposed.push_back(EditorName());
                          return true;
                      });
                  Edit(d, kMenuListNew, [&] {
                      proposed.push_back(EditorName());
                      return false;
                  });
                  after = Names(d);
                  ownEdit = Enabled(d, kMenuListEdit);
                  Press(d, IDOK);
              }),
              1);
    EXPECT_EQ(before, (std::vector<std::string>{"Data Source", "Default"}));
    EXPECT_FALSE(edit);
    EXPECT_FALSE(remove);
    EXPECT_TRUE(copy);
    EXPECT_EQ(proposed, (std::vector<std::string>{"Menu 1", "Menu 2", "Menu 3"}));
    EXPECT_EQ(after, (std::vector<std::string>{"Data Source", "Default", "Menu 1", "Menu 2"}));
    EXPECT_TRUE(ownEdit);
    ASSERT_EQ(Map()->size(), 2u);
    EXPECT_EQ(FindMenuList(Map(), "Menu 1")->GetCount(), FindMenuList(GetMenuListMap(), "Default")->GetCount());
    EXPECT_EQ(Join()->changed, 1);
}

// A copy of either built-in bar shows every menu's kind: the ordinary menus
// as "Menu", the Window menu as "Window"; none is left blank. The bar's
// menus stay open to the user.
TEST_F(MenuListsTest, CopiedBuiltInBarsShowTheirMenusKinds) {
    for (const char *bar : {"Default", "Data Source"}) {
        SCOPED_TRACE(bar);
        std::vector<std::string> shown, expected;
        Run([&](HWND d) {
            Select(d, bar);
            Edit(d, kMenuListCopy, [&] {
                AMenuListEditor *e = CurrentMenuListEditor();
                for (int32_t row = 0; row < Rows(e->menuGrid); ++row) {
                    SendMessageA(e->menuGrid, kGwRow, WPARAM(row), 1);
                    SendMessageA(e->menuGrid, kGwColumn, 0, 1);
                    char text[100] = {};
                    SendMessageA(e->menuGrid, kGwCopyText, sizeof text - 1, LPARAM(text));
                    shown.emplace_back(text);
                    const AMenuItem *menu = e->list->FindIndex(row);
                    expected.emplace_back(!menu                           ? "?"
                                          : menu->id == IDM_ORDINARY_MENU ? "Menu"
                                          : menu->id == IDM_WINDOW_MENU   ? "Window"
                                                                          : std::to_string(menu->id));
                }
                return false;
            });
            Press(d, IDCANCEL);
        });
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown, expected);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Window"), shown.end());
    }
    for (const auto *name : {"Default", "Data Source"})
        for (const AMenuItem *menu : FindMenuList(GetMenuListMap(), name)->items)
            EXPECT_TRUE(IsCommandEnabled(UINT(menu->id))) << name << " " << menu->name;
}

// A new bar starts with one ordinary menu and one entry row; the entry grid
// keeps one row; the special kinds leave it empty.
TEST_F(MenuListsTest, TheEditorKeepsOneEntryRowAndSpecialKindsEmptyIt) {
    struct Seen {
        int menuRows = -1, itemRows = -1;
        bool deleteItem = true, addItem = false;
        std::string name;
    };
    std::vector<Seen> seen;
    auto look = [&seen](AMenuListEditor *e) {
        Seen s;
        s.menuRows = Rows(e->menuGrid);
        s.itemRows = Rows(e->itemGrid);
        s.deleteItem = IsWindowEnabled(GetDlgItem(e->window, kDeleteItemButton));
        s.addItem = IsWindowEnabled(GetDlgItem(e->window, kAddItemButton));
        ASubMenu *menu = e->CurrentMenu();
        s.name = menu ? menu->name : "?";
        seen.push_back(s);
    };
    std::vector<int32_t> kinds = {IDM_VIEWS, IDM_MACROS_MENU, IDM_VIEW_MENU, IDM_ROUTING_MENU};
    bool sameKindKept = true;
    Run([&](HWND d) {
        Edit(d, kMenuListNew, [&] {
            AMenuListEditor *e = CurrentMenuListEditor();
            look(e); // 0: as made
            e->AddItemRow();
            look(e); // 1: two entries
            e->DeleteItemRow();
            e->DeleteItemRow();
            look(e); // 2: one kept
            HWND kind = e->kindCombo;
            for (int32_t k : kinds) {
                SendMessageA(kind, CB_SETCURSEL, WPARAM(SendMessageA(kind, CB_GETCOUNT, 0, 0)), 0);
                for (int i = 0; i < int(SendMessageA(kind, CB_GETCOUNT, 0, 0)); ++i)
                    if (SendMessageA(kind, CB_GETITEMDATA, WPARAM(i), 0) == k)
                        SendMessageA(kind, CB_SETCURSEL, WPARAM(i), 0);
                SendMessageA(e->window, WM_COMMAND, MAKEWPARAM(kMenuKindCombo, CBN_SELCHANGE), 0);
                look(e); // 3-6: each special kind
                // The same kind again changes nothing.
                ASubMenu *made = e->CurrentMenu();
                SendMessageA(e->window, WM_COMMAND, MAKEWPARAM(kMenuKindCombo, CBN_SELCHANGE), 0);
                sameKindKept = sameKindKept && made && e->CurrentMenu() == made;
            }
            e->AddMenuRow();
            look(e); // 7: a new ordinary menu
            return false;
        });
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].menuRows, 1);
    EXPECT_EQ(seen[0].itemRows, 1);
    EXPECT_FALSE(seen[0].deleteItem);
    EXPECT_EQ(seen[0].name, "0");
    EXPECT_EQ(seen[1].itemRows, 2);
    EXPECT_TRUE(seen[1].deleteItem);
    EXPECT_EQ(seen[2].itemRows, 1);
    EXPECT_FALSE(seen[2].deleteItem);
    for (size_t i = 3; i < 7; ++i) {
        SCOPED_TRACE(kinds[i - 3]);
        EXPECT_EQ(seen[i].itemRows, 0);
        EXPECT_FALSE(seen[i].addItem);
        EXPECT_EQ(seen[i].name, kinds[i - 3] == IDM_VIEW_MENU ? LoadTextString(9675) : LoadTextString(9674));
    }
    EXPECT_TRUE(sameKindKept);
    EXPECT_EQ(seen[7].menuRows, 2);
    EXPECT_EQ(seen[7].itemRows, 1);
    EXPECT_TRUE(seen[7].addItem);
    EXPECT_TRUE(Map()->empty());
}

// An entry takes the command chosen for it: a plain command (the named
// styles among them), or a view of the document by its position.
TEST_F(MenuListsTest, AnEntryTakesTheChosenCommandOrView) {
    std::vector<std::string> made;
    int32_t stylesId = 0;
    Run([&](HWND d) {
        Edit(d, kMenuListNew, [&] {
            AMenuListEditor *e = CurrentMenuListEditor();
            HWND combo = e->commandCombo;
            for (int i = 0; i < int(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
                const auto data = int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0));
                if (data != IDM_FILE_SAVE && data != IDM_STYLE_DIALOG && data != IDM_VIEW_BASE + 1)
                    continue;
                SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
                SendMessageA(e->window, WM_COMMAND, MAKEWPARAM(kMenuCommandCombo, CBN_SELCHANGE), 0);
                const AMenuItem *item = e->itemList->FindIndex(0);
                made.push_back(std::to_string(item->GetKind()) + " " + item->name);
                if (data == IDM_STYLE_DIALOG)
                    stylesId = item->id;
            }
            return false;
        });
        Press(d, IDCANCEL);
    });
    kst::Locked<ViewData> first(HGLOBAL::FromValue(uint32_t(JoinGetView(Join(), 1))));
    ASSERT_TRUE(first);
    EXPECT_EQ(stylesId, IDM_STYLE_DIALOG);
    EXPECT_EQ(made, (std::vector<std::string>{std::to_string(kKindCommand) + " Save",
                                              std::to_string(kKindCommand) + " Styles",
                                              std::to_string(kKindViewCommand) + " " + first->name}));
}

// Rows the grid moved move in the list too.
TEST_F(MenuListsTest, MovedRowsMoveTheirMenus) {
    struct Case {
        uint16_t from, to, count;
        const char *expected;
    } cases[] = {
        {3, 0, 1, "ADBCE"},
        {3, 1, 2, "ABDEC"},
        {0, 3, 1, "BACDE"},
    };
    std::vector<std::string> orders;
    Run([&](HWND d) {
        for (const Case &c : cases)
            Edit(d, kMenuListNew, [&] {
                AMenuListEditor *e = CurrentMenuListEditor();
                e->list->RemoveAll();
                for (const char *n : {"A", "B", "C", "D", "E"})
                    e->list->AddTail(new ASubMenu(n, kOrdinaryMenu));
                const uint16_t record[3] = {c.from, c.to, c.count};
                SendMessageA(e->window, kGwnTriple, WPARAM(e->menuGrid.Value()), LPARAM(record));
                const bool moving = e->mode & kEditMovingRows;
                SendMessageA(e->window, kGwnFlag, WPARAM(e->menuGrid.Value()), 0);
                std::string order = moving && !(e->mode & kEditMovingRows) ? "" : "?";
                for (const AMenuItem *item : e->list->items)
                    order += item->name;
                orders.push_back(order);
                return false;
            });
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(orders.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(orders[i], cases[i].expected) << i;
}

TEST_F(MenuListsTest, NamesAreCheckedWithoutLeadingBlanks) {
    struct Case {
        int button;
        const char *typed;
        int message; // 0: accepted
    } cases[] = {
        {kMenuListNew, "   ", kMsgMenuListNameEmpty},
        {kMenuListNew, "  Mine", kMsgMenuListNameInUse}, // "Mine" exists
        {kMenuListNew, "Default", kMsgMenuListNameInUse},
        {kMenuListEdit, "Mine", 0}, // editing keeps its own name
        {kMenuListEdit, "  Yours", 0},
    };
    (*Map())["Mine"] = new AMenuList(*FindMenuList(GetMenuListMap(), "Default"));
    (*Map())["Mine"]->name = "Mine";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        g_boxTexts.clear();
        bool stayed = false;
        Run([&](HWND d) {
            Select(d, Map()->count("Mine") ? "Mine" : "Yours");
            Edit(d, c.button, [&] {
                SetDlgItemTextA(CurrentMenuListEditor()->window, kMenuListNameEdit, c.typed);
                if (!c.message)
                    return true;
                Press(CurrentMenuListEditor()->window, IDOK);
                stayed = !g_boxTexts.empty();
                return false;
            });
            Press(d, IDOK);
        });
        if (c.message) {
            ASSERT_EQ(g_boxTexts.size(), 1u);
            EXPECT_EQ(g_boxTexts[0], LoadTextString(c.message));
            EXPECT_TRUE(stayed);
        } else {
            EXPECT_TRUE(g_boxTexts.empty());
        }
    }
    EXPECT_EQ(Map()->size(), 1u);
    EXPECT_EQ(Map()->begin()->first, "Yours");
    EXPECT_EQ(Map()->begin()->second->name, "Yours");
}

// Views follow a renamed bar, and show the default bar once theirs is
// deleted; the selection stays in place.
TEST_F(MenuListsTest, ViewsFollowARenameAndShowTheDefaultAfterADelete) {
    for (const char *name : {"A", "B", "C"}) {
        auto *list = new AMenuList(*FindMenuList(GetMenuListMap(), "Default"));
        list->name = name;
        (*Map())[name] = list;
    }
    SetViewMenus("B");
    std::vector<std::string> renamed, afterDelete;
    std::string selected;
    Run([&](HWND d) {
        Select(d, "B");
        Edit(d, kMenuListEdit, [] {
            SetDlgItemTextA(CurrentMenuListEditor()->window, kMenuListNameEdit, "Bee");
            return true;
        });
        renamed = ViewMenus();
        g_answers = {IDNO, IDYES};
        Press(d, kMenuListDelete); // No keeps it
        Press(d, kMenuListDelete);
        afterDelete = ViewMenus();
        HWND list = GetDlgItem(d, kMenuListNames);
        char text[40] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(SendMessageA(list, LB_GETCURSEL, 0, 0)), LPARAM(text));
        selected = text;
        Press(d, IDOK);
    });
    ASSERT_FALSE(renamed.empty());
    for (const std::string &n : renamed)
        EXPECT_EQ(n, "Bee");
    for (const std::string &n : afterDelete)
        EXPECT_EQ(n, "Default");
    EXPECT_EQ(selected, "C");
    EXPECT_EQ(Map()->size(), 2u);
    EXPECT_EQ(Map()->count("Bee"), 0u);
}

TEST_F(MenuListsTest, ADocumentMenuBarSurvivesSaveAndReopenAndShowsInItsView) {
    Run([](HWND d) {
        Select(d, "Default");
        Edit(d, kMenuListCopy, [] {
            SetDlgItemTextA(CurrentMenuListEditor()->window, kMenuListNameEdit, "Clerks");
            AMenuListEditor *e = CurrentMenuListEditor();
            e->DeleteMenuRow(); // the first menu goes
            return true;
        });
        Press(d, IDOK);
    });
    AMenuList *own = FindMenuList(Map(), "Clerks");
    ASSERT_NE(own, nullptr);
    const size_t menus = own->GetCount();
    EXPECT_EQ(menus + 1, FindMenuList(GetMenuListMap(), "Default")->GetCount());
    SetViewMenus("Clerks");
    EXPECT_EQ(GetViewMenuList(), own);
    const std::string path = dir_ + "/menus.ksr";
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(Join()), path.c_str()), 0);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
    auto *map = static_cast<AMenuListMap *>(JoinDocument(back->join)->menuListMap);
    ASSERT_NE(map, nullptr);
    AMenuList *read = FindMenuList(map, "Clerks");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCount(), menus);
    EXPECT_EQ(read->FindIndex(0)->name, own->FindIndex(0)->name);
    bool named = false;
    for (int32_t i = 1; i <= JoinGetViewCount(back->join); ++i) {
        kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(back->join, i))));
        named = named || (v && v->menuName && *v->menuName == "Clerks");
    }
    EXPECT_TRUE(named);
    FreeDocumentFile(back);
}

} // namespace
