// Menu lists: ordered, named lists of menu items with the Win32 menu last
// built from them; read from the program's menu-model resources (type 874),
// kept in name-keyed maps (one process-wide, one per document), saved with
// a document when the user made menus of his own (record tag 17).
//
// Menu-model resource (little-endian, no alignment): the list's name (text
// and NUL), then item records: u32 flags (0x0010 opens a submenu whose
// records follow, 0x0080 ends its level, 0x0800 a separator), u16 command
// id, the entry text and NUL. A separator record is exactly 7 bytes.
// Every record is read through a bounded reader over the resource's size:
// a record past the end, a missing end mark or a separator with text ends
// the load like a missing resource (message 32770, the list as before).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "kestrane/chrome/menu_items.h"
#include "kestrane/dbcore/docfile/docfile.h"

constexpr uint16_t kMenuModelType = 874;
constexpr uint32_t kMenuOpensSubmenu = 0x0010, kMenuEndsLevel = 0x0080, kMenuSeparator = 0x0800;

class AMenuList : public FwObject, public ATypedObject {
    FW_DECLARE_RUNTIME_CLASS(AMenuList)
  public:
    AMenuList() = default;
    AMenuList(const AMenuList &other); // clones the items; no menu
    AMenuList &operator=(const AMenuList &) = delete;
    ~AMenuList() override;

    uint16_t TypedTag() const override { return kKindMenuList; }
    int32_t Write(ATypedArchive &ar) const override;
    // The list body: count, name, tagged items. 0 or the archive's status;
    // the list keeps what was read before a failure.
    int32_t Read(ATypedArchive &ar);

    void Assign(const AMenuList &other);
    void RemoveAll();
    void AddHead(AMenuItem *item) { items.push_front(item); }
    void AddTail(AMenuItem *item) { items.push_back(item); }
    AMenuItem *RemoveHead();
    AMenuItem *RemoveTail();
    AMenuItem *FindIndex(size_t i) const;
    size_t GetCount() const { return items.size(); }

    // Reads menu-model resource id; false (message 32770 shown, the list as
    // before) when it is missing or damaged.
    bool LoadMenu(uint16_t resourceId);
    // Reads a menu model from bytes; false when damaged (nothing shown).
    bool LoadMenuModel(const uint8_t *data, size_t size);
    HMENU BuildMenu(bool bar);
    void UpdateMenuStates(UINT start);
    void ReleaseMenu();
    int FindSelectionEntry() const;
    int ContextInsertPosition() const;

    std::list<AMenuItem *> items;
    HMENU menu;
    std::string name;
};

using AMenuListMap = std::map<std::string, AMenuList *>;

AMenuListMap *GetMenuListMap();
void EnsureMenuListMap();
AMenuListMap *CreateMenuListMap();
AMenuListMap *CloneMenuListMap(const AMenuListMap &map);
void FreeMenuListMap(AMenuListMap *map);
// The list of a map by name, or null.
AMenuList *FindMenuList(const AMenuListMap *map, const std::string &name);

// Document menus: each list of the document's map not named by string 177
// or 309 is one record of tag 17 holding the bare list body.
int32_t SaveDocumentMenus(const AMenuListMap &map, DocStream *stream);
// Reads one record's body into a new list filed under its name. A bad body
// fails with the stream's status; nothing is filed then.
int32_t LoadDocumentMenu(AMenuListMap *map, DocStream *stream);
// After macro n was deleted: its commands become the placeholder, those
// above it move one down.
void RenumberDocumentMenus(AMenuListMap *map, int16_t deletedMacro);

// The default menus' name is the view services' DefaultMenuName().
std::string AlternateMenuName();
int UsesDefaultMenu();

void InitMenuSystem();
void ExitMenuSystem();
// The list whose bar the current view shows (the map's own list).
AMenuList *GetViewMenuList();
// The context-menu cache: the list of a menu-model id, loaded on first use
// (also when loading failed).
AMenuList *CachedContextMenuList(uint16_t resourceId);

// Registers the readers and writers of the document's menu records and the
// join's menu-map hooks.
void RegisterDocumentMenuRecords();
void UnregisterDocumentMenuRecords();
