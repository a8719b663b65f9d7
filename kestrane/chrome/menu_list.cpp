// Menu lists, the menu-model reader, the maps and the document's menus.
#include "kestrane/chrome/menu_list.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/base/byteio.h"
#include "platform/res/resource.h"
#include "platform/user/accel.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(AMenuList, FwObject, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr uint32_t kViewModeDesign = 0x01;
constexpr size_t kSeparatorRecordSize = 7;
constexpr int kMaxMenuDepth = 32;

// A bounded reader over a menu-model resource.
class ModelReader {
  public:
    ModelReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool Text(std::string *out) {
        const void *end = pos_ < size_ ? std::memchr(data_ + pos_, 0, size_ - pos_) : nullptr;
        if (!end)
            return false;
        size_t n = static_cast<const uint8_t *>(end) - (data_ + pos_);
        out->assign(reinterpret_cast<const char *>(data_ + pos_), n);
        pos_ += n + 1;
        return true;
    }
    bool Dword(uint32_t *v) {
        if (size_ - pos_ < 4)
            return false;
        *v = kst::LoadLE32(data_ + pos_);
        pos_ += 4;
        return true;
    }
    bool Word(uint16_t *v) {
        if (size_ - pos_ < 2)
            return false;
        *v = kst::LoadLE16(data_ + pos_);
        pos_ += 2;
        return true;
    }
    size_t Position() const { return pos_; }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Reads the records of one level into list; false on damage (the caller
// drops what this level made).
bool ReadLevel(ModelReader &r, AMenuList *list, int depth) {
    if (depth > kMaxMenuDepth)
        return false;
    for (;;) {
        size_t start = r.Position();
        uint32_t flags = 0;
        uint16_t id = 0;
        std::string text;
        if (!r.Dword(&flags) || !r.Word(&id) || !r.Text(&text))
            return false;
        AMenuItem *item = nullptr;
        try {
            if (flags & kMenuSeparator) {
                if (r.Position() - start != kSeparatorRecordSize)
                    return false; // a separator with text
                item = new AMenuSeparator("");
            } else if (flags & kMenuOpensSubmenu) {
                auto sub = std::make_unique<AMenuList>();
                if (!ReadLevel(r, sub.get(), depth + 1))
                    return false;
                item = new ASubMenu(text, id, sub.get());
                sub.release();
            } else {
                item = new AMenuCommand(text, id, 0);
            }
        } catch (const std::bad_alloc &) {
            item = nullptr; // an item that cannot be made is left out
        }
        if (item)
            list->AddTail(item);
        if (flags & kMenuEndsLevel)
            return true;
    }
}

std::string MenuNameText(int id) { return LoadTextString(id); }

int32_t WriteDocumentMenu(DocSaveContext *ctx, void *) {
    AJoin *join = ctx && ctx->doc ? ctx->doc->join : nullptr;
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || !doc->menuListMap)
        return 0;
    return SaveDocumentMenus(*static_cast<AMenuListMap *>(doc->menuListMap), ctx->main);
}

int32_t ReadDocumentMenu(DocLoadContext *ctx, uint16_t, uint32_t, void *) {
    AJoin *join = ctx && ctx->doc ? ctx->doc->join : nullptr;
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return 0;
    if (!doc->menuListMap)
        doc->menuListMap = CreateMenuListMap();
    return LoadDocumentMenu(static_cast<AMenuListMap *>(doc->menuListMap), ctx->main);
}

void *CreateJoinMenuMap(AJoin *) { return CreateMenuListMap(); }
void FreeJoinMenuMap(AJoin *, void *map) { FreeMenuListMap(static_cast<AMenuListMap *>(map)); }

} // namespace

// ---- AMenuList

AMenuList::AMenuList(const AMenuList &other) : FwObject(), ATypedObject(), name(other.name) {
    for (AMenuItem *item : other.items) {
        try {
            items.push_back(item->Clone());
        } catch (const std::bad_alloc &) {
            // left out
        }
    }
}

AMenuList::~AMenuList() {
    ReleaseMenu();
    RemoveAll();
}

int32_t AMenuList::Write(ATypedArchive &ar) const {
    ar.WriteDword(uint32_t(items.size()));
    ar.WriteString(name.c_str());
    for (const AMenuItem *item : items)
        ar.WriteValue(item);
    return ar.Status();
}

int32_t AMenuList::Read(ATypedArchive &ar) {
    uint32_t count = 0;
    if (int32_t rc = ar.ReadDword(&count))
        return rc;
    if (int32_t rc = ar.ReadString(&name))
        return rc;
    for (uint32_t i = 0; i < count; ++i) {
        ATypedObject *value = nullptr;
        if (int32_t rc = ar.ReadValue(&value))
            return rc;
        auto *item = dynamic_cast<AMenuItem *>(value);
        if (!item) {
            delete value; // a list holds items only (no null entry)
            return kDocFormatError;
        }
        items.push_back(item);
    }
    return kDocOk;
}

void AMenuList::Assign(const AMenuList &other) {
    if (&other == this)
        return;
    RemoveAll();
    name = other.name;
    for (AMenuItem *item : other.items) {
        try {
            items.push_back(item->Clone());
        } catch (const std::bad_alloc &) {
        }
    }
    menu = HMENU();
}

void AMenuList::RemoveAll() {
    for (AMenuItem *item : items)
        delete item;
    items.clear();
    name.clear();
}

AMenuItem *AMenuList::RemoveHead() {
    if (items.empty())
        return nullptr;
    AMenuItem *item = items.front();
    items.pop_front();
    return item;
}

AMenuItem *AMenuList::RemoveTail() {
    if (items.empty())
        return nullptr;
    AMenuItem *item = items.back();
    items.pop_back();
    return item;
}

AMenuItem *AMenuList::FindIndex(size_t i) const {
    if (i >= items.size())
        return nullptr;
    auto it = items.begin();
    std::advance(it, i);
    return *it;
}

bool AMenuList::LoadMenuModel(const uint8_t *data, size_t size) {
    ModelReader r(data, size);
    std::string listName;
    if (!r.Text(&listName))
        return false;
    AMenuList read;
    if (!ReadLevel(r, &read, 0))
        return false;
    // Only a whole model changes the list.
    name = listName;
    items.splice(items.end(), read.items);
    return true;
}

bool AMenuList::LoadMenu(uint16_t resourceId) {
    HMODULE module = AppState().languageModule;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(kMenuModelType));
    HGLOBAL loaded = found ? LoadResource(module, found) : HGLOBAL();
    const auto *data = static_cast<const uint8_t *>(loaded ? LockResource(loaded) : nullptr);
    if (!data || !LoadMenuModel(data, SizeofResource(module, found))) {
        ShowMessageById(IDS_MENU_MODEL_MISSING, MB_OK | MB_ICONHAND);
        return false;
    }
    return true;
}

HMENU AMenuList::BuildMenu(bool bar) {
    ReleaseMenu();
    menu = bar ? CreateMenu() : CreatePopupMenu();
    for (AMenuItem *item : items)
        item->AppendTo(menu);
    return menu;
}

void AMenuList::UpdateMenuStates(UINT start) {
    if (!menu)
        return;
    const ChromeHooks &h = Chrome().hooks;
    UINT position = start;
    for (AMenuItem *item : items) {
        if (item->id == IDM_ROUTING_MENU && !(h.hasRoutingEntry && h.hasRoutingEntry()))
            continue;
        item->UpdateMenuState(menu, position++);
    }
}

void AMenuList::ReleaseMenu() {
    if (!menu)
        return;
    for (AMenuItem *item : items) {
        RemoveMenu(menu, 0, MF_BYPOSITION);
        item->ReleaseMenus();
    }
    DestroyMenu(menu);
    menu = HMENU();
}

int AMenuList::FindSelectionEntry() const {
    int i = 0;
    for (const AMenuItem *item : items) {
        if (item->id == IDM_PALETTE)
            return i;
        ++i;
    }
    return -1;
}

int AMenuList::ContextInsertPosition() const {
    int i = 0, last = -1;
    for (const AMenuItem *item : items) {
        if (item->id == IDM_CONTEXT_1504 || item->id == IDM_CONTEXT_1539 || item->id == IDM_PALETTE)
            last = i;
        ++i;
    }
    return last < 0 ? -1 : last + 2;
}

// ---- maps

AMenuListMap *GetMenuListMap() { return Chrome().processMap; }

void EnsureMenuListMap() {
    static std::mutex guard;
    std::lock_guard<std::mutex> g(guard);
    ChromeState &c = Chrome();
    if (c.processMap)
        return;
    c.processMap = new AMenuListMap;
    auto *defaults = new AMenuList;
    defaults->LoadMenu(IDR_MENU_DEFAULT);
    (*c.processMap)[DefaultMenuName()] = defaults;
    auto *alternate = new AMenuList;
    alternate->LoadMenu(IDR_MENU_ALTERNATE);
    (*c.processMap)[AlternateMenuName()] = alternate;
}

AMenuListMap *CreateMenuListMap() {
    EnsureMenuListMap();
    return new AMenuListMap;
}

AMenuListMap *CloneMenuListMap(const AMenuListMap &map) {
    auto *copy = new AMenuListMap;
    for (const auto &entry : map)
        (*copy)[entry.first] = new AMenuList(*entry.second);
    return copy;
}

void FreeMenuListMap(AMenuListMap *map) {
    if (!map)
        return;
    for (auto &entry : *map)
        delete entry.second;
    map->clear();
    delete map;
}

AMenuList *FindMenuList(const AMenuListMap *map, const std::string &listName) {
    if (!map)
        return nullptr;
    auto it = map->find(listName);
    return it == map->end() ? nullptr : it->second;
}

int32_t SaveDocumentMenus(const AMenuListMap &map, DocStream *stream) {
    int32_t result = 0;
    std::string builtIn1 = DefaultMenuName(), builtIn2 = AlternateMenuName();
    for (const auto &entry : map) {
        if (entry.first == builtIn1 || entry.first == builtIn2)
            continue;
        ATypedArchive ar(stream, true);
        entry.second->Write(ar);
        result = ar.Status() ? ar.Status() : ar.Flush(0, kTagMenuList);
        if (result)
            return result;
    }
    return result;
}

int32_t LoadDocumentMenu(AMenuListMap *map, DocStream *stream) {
    if (!map)
        return 0;
    auto list = std::make_unique<AMenuList>();
    ATypedArchive ar(stream);
    if (int32_t rc = list->Read(ar))
        return rc;
    AMenuList *&slot = (*map)[list->name];
    delete slot;
    slot = list.release();
    return 0;
}

namespace {
void RenumberList(AMenuList *list, int16_t deleted) {
    for (AMenuItem *&item : list->items) {
        if (auto *sub = dynamic_cast<ASubMenu *>(item)) {
            RenumberList(sub->subList, deleted);
        } else if (auto *macro = dynamic_cast<AMacroCommand *>(item)) {
            if (macro->macro == deleted) {
                try {
                    AMenuItem *placeholder = new AMenuCommand(macro->name, IDM_MACRO_PLACEHOLDER, 0);
                    delete item;
                    item = placeholder;
                } catch (const std::bad_alloc &) {
                }
            } else if (macro->macro > deleted) {
                --macro->macro;
                macro->id = IDM_MACRO_FIRST + macro->macro;
            }
        }
    }
}
} // namespace

void RenumberDocumentMenus(AMenuListMap *map, int16_t deletedMacro) {
    if (!map)
        return;
    for (auto &entry : *map)
        RenumberList(entry.second, deletedMacro);
}

std::string AlternateMenuName() { return MenuNameText(IDS_MENU_ALTERNATE_NAME); }

int UsesDefaultMenu() {
    const ChromeHooks &h = Chrome().hooks;
    if (!h.currentViewKind || h.currentViewKind() < 0)
        return 1;
    if (h.viewModeWord && (h.viewModeWord() & kViewModeDesign))
        return 1;
    std::string *n = h.currentViewMenuName ? h.currentViewMenuName() : nullptr;
    return n && *n == DefaultMenuName() ? 1 : 0;
}

AMenuList *GetViewMenuList() {
    const ChromeHooks &h = Chrome().hooks;
    EnsureMenuListMap();
    AMenuListMap *process = GetMenuListMap();
    std::string d = DefaultMenuName(), b = AlternateMenuName();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    bool hasView = h.currentViewKind && h.currentViewKind() >= 0;
    std::string *n = hasView && h.currentViewMenuName ? h.currentViewMenuName() : nullptr;
    if (!join || !n)
        return FindMenuList(process, d);
    JoinDocumentPart *doc = JoinDocument(join);
    auto *docMap = doc ? static_cast<AMenuListMap *>(doc->menuListMap) : nullptr;
    if (!FindMenuList(docMap, *n) && !FindMenuList(process, *n))
        *n = d;
    if (h.viewModeWord && (h.viewModeWord() & kViewModeDesign))
        return FindMenuList(process, d);
    if (*n == d || *n == b)
        return FindMenuList(process, *n);
    return FindMenuList(docMap, *n);
}

AMenuList *CachedContextMenuList(uint16_t resourceId) {
    ChromeState &c = Chrome();
    auto it = c.contextCache.find(resourceId);
    if (it != c.contextCache.end())
        return it->second;
    auto *list = new AMenuList;
    list->LoadMenu(resourceId);
    c.contextCache[resourceId] = list;
    return list;
}

void InitMenuSystem() {
    ChromeState &c = Chrome();
    HMODULE module = AppState().languageModule;
    RegisterMenuArchiveKinds();
    c.savedFrameMenu = LoadMenuA(module, MAKEINTRESOURCEA(IDM_MAIN_MENU));
    HMENU second = LoadMenuA(module, MAKEINTRESOURCEA(IDM_MAIN_MENU));
    int count = second ? GetMenuItemCount(second) : 0;
    c.savedWindowMenu = count > 0 ? GetSubMenu(second, count - 1) : HMENU();
    c.savedSecondBar = second;
    AppState().installedMenu = 0;
    c.contextCache.clear();
    GetViewMenuList();
    HACCEL keys = LoadAcceleratorsA(module, MAKEINTRESOURCEA(IDA_PROGRAM_KEYS));
    AppState().currentAccelerators = keys;
    AppState().normalAccelerators = keys;
    c.menuSystemStarted = true;
}

void ExitMenuSystem() {
    ChromeState &c = Chrome();
    // The bar installed from a list goes with the lists.
    AppState().installedMenu = 0;
    FreeMenuListMap(c.processMap);
    c.processMap = nullptr;
    for (auto &entry : c.contextCache)
        delete entry.second;
    c.contextCache.clear();
    if (c.savedFrameMenu)
        DestroyMenu(c.savedFrameMenu);
    if (c.savedSecondBar)
        DestroyMenu(c.savedSecondBar);
    c.savedFrameMenu = HMENU();
    c.savedWindowMenu = HMENU();
    c.savedSecondBar = HMENU();
    c.menuSystemStarted = false;
}

void RegisterDocumentMenuRecords() {
    RegisterMenuArchiveKinds();
    RegisterDocumentReader(kTagMenuList, ReadDocumentMenu, nullptr);
    RegisterDocumentWriter(kWriteOrderMenus, WriteDocumentMenu, nullptr);
    JoinHooks().createMenuListMap = CreateJoinMenuMap;
    JoinHooks().freeMenuListMap = FreeJoinMenuMap;
}

void UnregisterDocumentMenuRecords() {
    UnregisterDocumentReader(kTagMenuList);
    UnregisterDocumentWriter(WriteDocumentMenu);
    if (JoinHooks().createMenuListMap == CreateJoinMenuMap)
        JoinHooks().createMenuListMap = nullptr;
    // The maps of joins still open are freed with them.
}
