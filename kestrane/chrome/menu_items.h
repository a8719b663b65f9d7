// The menu command model: every menu bar, popup and context menu of the
// program is built from item objects held in menu lists (menu_list.h).
// Items never run anything: a chosen entry reaches the main frame as an
// ordinary WM_COMMAND with the item's command id.
//
//   AMenuItem          a plain entry (id 0, always grey)          kind 515
//   AMenuSeparator     id 940, always enabled                     kind 516
//   ASubMenu           a popup over an owned sub-list             kind 514
//   AMenuCommand       a command (+ accelerator key)              kind 517
//   AViewCommand       a view of the current document (4701 + n)  kind 519
//   AMacroCommand      a macro of the current document (5700 + n) kind 518
//   AOwnerDrawCommand  an owner-drawn entry                       kind 520
//
// The kinds are also the tags of the objects in the document's typed
// archive. Items live in one process-wide pool of fixed cells.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/fw/object.h"
#include "platform/user/menu.h"

class AMenuList;

enum MenuKind : uint16_t {
    kKindMenuList = 513,
    kKindSubMenu = 514,
    kKindMenuItem = 515,
    kKindSeparator = 516,
    kKindCommand = 517,
    kKindMacroCommand = 518,
    kKindViewCommand = 519,
    kKindOwnerDraw = 520,
};

constexpr int kMacroSubmenuMax = 14;

class AMenuItem : public FwObject, public ATypedObject {
    FW_DECLARE_RUNTIME_CLASS(AMenuItem)
  public:
    AMenuItem(const std::string &name, int32_t id) : name(name), id(id) {}
    ~AMenuItem() override = default;

    // Items come from the pool (a failed cell: std::bad_alloc).
    static void *operator new(size_t size);
    static void operator delete(void *cell);

    uint16_t TypedTag() const override { return GetKind(); }
    int32_t Write(ATypedArchive &ar) const override;
    virtual uint16_t GetKind() const { return kKindMenuItem; }
    virtual AMenuItem *Clone() const { return new AMenuItem(*this); }
    // Copies the other's fields when they differ (same class only).
    virtual void Assign(const AMenuItem &other);
    virtual int UpdatePopupStates(HMENU) { return 0; }
    void UpdateMenuState(HMENU menu, UINT position);
    virtual bool IsEnabled() const { return false; }
    virtual bool IsChecked() const { return false; }
    virtual void AppendTo(HMENU menu);
    virtual void ReleaseMenus() {}
    int32_t GetCommandId() const { return id; }
    void SetCommandId(int32_t value) { id = value; }

    std::string name;
    int32_t id;

  protected:
    AMenuItem(const AMenuItem &) = default;
};

class AMenuSeparator : public AMenuItem {
    FW_DECLARE_RUNTIME_CLASS(AMenuSeparator)
  public:
    explicit AMenuSeparator(const std::string &name = "") : AMenuItem(name, IDM_SEPARATOR) {}
    uint16_t GetKind() const override { return kKindSeparator; }
    AMenuItem *Clone() const override { return new AMenuSeparator(*this); }
    bool IsEnabled() const override { return true; }
    void AppendTo(HMENU menu) override;
};

class ASubMenu : public AMenuItem {
    FW_DECLARE_RUNTIME_CLASS(ASubMenu)
  public:
    // Takes ownership of list; null makes an empty one.
    ASubMenu(const std::string &name, int32_t id, AMenuList *list = nullptr);
    ~ASubMenu() override;
    int32_t Write(ATypedArchive &ar) const override;
    uint16_t GetKind() const override { return kKindSubMenu; }
    AMenuItem *Clone() const override;
    void Assign(const AMenuItem &other) override;
    int UpdatePopupStates(HMENU menu) override;
    bool IsEnabled() const override;
    void AppendTo(HMENU menu) override;
    void ReleaseMenus() override;
    void UpdateSubmenuState(); // 857 and 859 before the marks

    AMenuList *subList;
};

class AMenuCommand : public AMenuItem {
    FW_DECLARE_RUNTIME_CLASS(AMenuCommand)
  public:
    AMenuCommand(const std::string &name, int32_t id, uint16_t key) : AMenuItem(name, id), key(key) {}
    int32_t Write(ATypedArchive &ar) const override;
    uint16_t GetKind() const override { return kKindCommand; }
    AMenuItem *Clone() const override { return new AMenuCommand(*this); }
    void Assign(const AMenuItem &other) override;
    bool IsEnabled() const override;
    bool IsChecked() const override;
    void AppendTo(HMENU menu) override;

    uint16_t key;
};

class AViewCommand : public AMenuCommand {
    FW_DECLARE_RUNTIME_CLASS(AViewCommand)
  public:
    AViewCommand(const std::string &viewName, const std::string &label, uint16_t key);
    int32_t Write(ATypedArchive &ar) const override;
    uint16_t GetKind() const override { return kKindViewCommand; }
    AMenuItem *Clone() const override { return new AViewCommand(*this); }
    void Assign(const AMenuItem &other) override;
    bool IsEnabled() const override { return true; }
    bool IsChecked() const override;
    void AppendTo(HMENU menu) override;

    std::string viewName;
};

class AMacroCommand : public AMenuCommand {
    FW_DECLARE_RUNTIME_CLASS(AMacroCommand)
  public:
    AMacroCommand(int16_t macro, const std::string &label, uint16_t key);
    int32_t Write(ATypedArchive &ar) const override;
    uint16_t GetKind() const override { return kKindMacroCommand; }
    AMenuItem *Clone() const override { return new AMacroCommand(*this); }
    void Assign(const AMenuItem &other) override;
    bool IsEnabled() const override;
    bool IsChecked() const override { return false; }
    void AppendTo(HMENU menu) override;

    int16_t macro;
};

class AOwnerDrawCommand : public AMenuCommand {
    FW_DECLARE_RUNTIME_CLASS(AOwnerDrawCommand)
  public:
    AOwnerDrawCommand(int32_t itemData, int32_t id, bool columnBreak);
    int32_t Write(ATypedArchive &ar) const override;
    uint16_t GetKind() const override { return kKindOwnerDraw; }
    AMenuItem *Clone() const override { return new AOwnerDrawCommand(*this); }
    void Assign(const AMenuItem &other) override;
    bool IsChecked() const override { return false; }
    void AppendTo(HMENU menu) override;

    int32_t itemData;
    uint32_t columnBreak;
};

// The position of a view by name in the current document's list (0 when
// not found).
int ViewPositionByName(const std::string &name);

// Registers the archive readers of kinds 513-520 (once).
void RegisterMenuArchiveKinds();
// Cells in use in the item pool (tests).
size_t MenuItemCellsInUse();
