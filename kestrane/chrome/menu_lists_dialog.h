// The menu lists dialog (template 32421) and the menu list editor (template
// 26398).
//
// The dialog lists the program's two menu bars (their names are reserved:
// they can be copied, never edited or deleted) and the current document's
// own, and makes, copies, edits and deletes the document's. Changes reach
// the document's map and its views at once; OK only marks the document
// changed. A deleted menu bar's views show the default bar; a renamed one's
// views follow the new name. A list taken out of the map is destroyed once
// no view names it (the views name lists only by their names, so at once).
//
// The editor works on a list its caller made for it: the menus of the bar
// in one grid (their kind and name), the entries of the menu in the current
// row in a second grid (their command and text). On OK the list takes the
// typed name (leading blanks dropped), unless it is empty (33450) or names
// another list of the document (33451).
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/res/kestrane_commands.h"

constexpr uint16_t kMenuListsTemplate = 32421, kMenuListEditorTemplate = 26398;
// The dialog's controls.
constexpr int kMenuListNames = 106, kMenuListNew = 101, kMenuListCopy = 102, kMenuListEdit = 103, kMenuListDelete = 104;
// The editor's controls.
constexpr int kMenuKindCombo = 121, kMenuCommandCombo = 122, kAddItemButton = 126, kDeleteItemButton = 127,
              kAddMenuButton = 128, kDeleteMenuButton = 129, kKindLabel = 140, kCommandLabel = 141,
              kMenuListNameEdit = 144, kItemGridPlace = 26662, kMenuGridPlace = 26663, kMenuGrid = 130, kItemGrid = 131;
// The editor's modes.
enum : uint16_t { kEditNewList = 1, kEditCopiedList = 2, kEditList = 3, kEditMovingRows = 0x8 };
// Menu kinds: an ordinary menu, and those whose entries the program makes.
constexpr int32_t kOrdinaryMenu = IDM_ORDINARY_MENU;
// Messages and texts.
enum : int32_t {
    kMsgMenuListNameEmpty = 33450,
    kMsgMenuListNameInUse = 33451,
    kMsgDeleteMenuList = 33452,
    kTextMenuListNumbered = 9676, // "%d": a proposed name
};

// Whether the kind is one whose entries the program makes itself.
bool IsSpecialMenuKind(int32_t kind);

class AMenuListEditor : public AModalDialog {
  public:
    AMenuListEditor(AMenuListMap *documentMap, AMenuList *list, const std::string &proposedName, uint16_t mode,
                    AMenuList *sourceList);
    ~AMenuListEditor() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(0); }

    void FillMenuGrid();
    // The kinds of menus into drop-down 121; false (message 32770) when
    // their list is missing.
    bool FillMenuKindCombo();
    // The commands into drop-down 122 (with flag bit 0 the window-list
    // entries left out), then the document's views that are not hidden;
    // false (message 32770) when the command list is missing.
    bool FillCommandCombo(uint32_t flag);
    void ShowMenuItems(ASubMenu *menu);
    void OnGridCellChanged(HWND grid, int32_t row);
    void OnGridTextChanged(HWND grid);
    // The grid moved count rows (from, to, count: three 16-bit words); the
    // list follows.
    void OnGridRowsMoved(HWND grid, const uint16_t *record);
    void OnGridMoveEnded(HWND grid);
    void SetMenuKind();
    void SetItemCommand();
    void AddMenuRow();
    void AddItemRow();
    void DeleteItemRow();
    void DeleteMenuRow();
    // The menu in the current menu row (null when it is no submenu).
    ASubMenu *CurrentMenu() const;

    std::string specialText;
    AMenuListMap *documentMap;
    AMenuList *list;
    AMenuList *itemList = nullptr;
    AMenuList *sourceList;
    int32_t currentMenuRow = -1;
    int32_t currentItemRow = -1;
    int activeGrid = 0;
    uint16_t mode;
    HWND menuGrid{}, itemGrid{};
    HWND kindCombo{}, commandCombo{};
};

class AMenuListsDialog : public AModalDialog {
  public:
    explicit AMenuListsDialog(AMenuListMap *documentMap);
    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateMenuListButtons();
    void NewMenuList();
    void CopyMenuList();
    void EditMenuList();
    void DeleteMenuList();
    // The first "Menu n" the document does not use yet.
    std::string MakeUniqueMenuListName() const;
    bool IsReservedName(const std::string &name) const;

    AMenuListMap *documentMap;
    std::string defaultName, alternateName;
    int32_t changed = 0;
};

// Runs the menu lists dialog over the current document: its result (0
// without a document).
INT_PTR RunNamedDialog();
// The running dialog and editor (null when none runs).
AMenuListsDialog *CurrentMenuListsDialog();
AMenuListEditor *CurrentMenuListEditor();
// Runs the editor on list (the caller keeps it): 1 accepted, 0 cancelled.
INT_PTR RunMenuListEditor(AMenuListMap *documentMap, AMenuList *list, const std::string &name, uint16_t mode,
                          AMenuList *sourceList);
