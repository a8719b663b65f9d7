// The menu item classes and their pool.
#include "kestrane/chrome/menu_items.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/frame.h"
#include "platform/user/mdi.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(AMenuItem, FwObject, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AMenuSeparator, AMenuItem, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ASubMenu, AMenuItem, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AMenuCommand, AMenuItem, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AViewCommand, AMenuCommand, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AMacroCommand, AMenuCommand, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AOwnerDrawCommand, AMenuCommand, 0xFFFF, FW_NOT_CREATABLE)

namespace {

// ---- the item pool: fixed cells of the largest item class, taken in
// blocks from the program heap (the general allocator before the heap is
// started), recycled through a free list.
constexpr size_t kCellSize = (std::max({sizeof(AMenuItem), sizeof(ASubMenu), sizeof(AMenuCommand), sizeof(AViewCommand),
                                        sizeof(AMacroCommand), sizeof(AOwnerDrawCommand)}) +
                              15) &
                             ~size_t(15);
constexpr size_t kCellsPerBlock = 800;

struct ItemPool {
    void *freeList = nullptr;
    size_t inUse = 0;
    std::vector<std::pair<void *, bool>> blocks; // block, from the program heap
    ~ItemPool() {
        for (auto &b : blocks)
            b.second ? FreeHeapBlock(b.first) : ::operator delete(b.first);
    }
};

ItemPool &Pool() {
    static ItemPool pool;
    return pool;
}

bool GrowPool() {
    ItemPool &p = Pool();
    size_t bytes = kCellSize * kCellsPerBlock;
    void *block = AllocZeroedHeapBlock(bytes);
    bool fromHeap = block != nullptr;
    if (!block)
        block = ::operator new(bytes, std::nothrow);
    if (!block)
        return false;
    p.blocks.emplace_back(block, fromHeap);
    auto *bytesOf = static_cast<unsigned char *>(block);
    for (size_t i = kCellsPerBlock; i-- > 0;) {
        void *cell = bytesOf + i * kCellSize;
        *static_cast<void **>(cell) = p.freeList;
        p.freeList = cell;
    }
    return true;
}

constexpr int kFunctionKeyFirst = 0x70, kFunctionKeyLast = 0x7B;
constexpr int kKeyNameBase = 321; // string 321 + key code: "F1".."F12"
constexpr uint32_t kViewModeDesign = 0x01, kViewModeFind = 0x04;

std::string LoadText(int id) { return LoadTextString(id); }

// Replaces text by string id when the language module has it.
// The key an entry shows after its tab stays with the new label.
void Relabel(std::string &text, int id) {
    std::string loaded = LoadText(id);
    if (loaded.empty())
        return;
    if (const size_t tab = text.find('\t'); tab != std::string::npos && loaded.find('\t') == std::string::npos)
        loaded += text.substr(tab);
    text = loaded;
}

const ChromeHooks &Hooks() { return Chrome().hooks; }

int32_t ViewKind() { return Hooks().currentViewKind ? Hooks().currentViewKind() : -1; }
uint32_t ViewMode() { return Hooks().viewModeWord ? Hooks().viewModeWord() : 0; }

int ByViewKind(int32_t kind, const int (&kinds)[8], const int (&ids)[8]) {
    for (int i = 0; i < 8; ++i)
        if (kinds[i] == kind)
            return ids[i];
    return 0;
}

constexpr int kViewKinds[8] = {kViewKindForm,  kViewKindReport, kViewKindColumns,   kViewKindMultiPage,
                               kViewKindChart, kViewGridKinds,  kViewKindWorksheet, kViewKindLabelSheet};

void DynamicLabel(int32_t id, std::string &text) {
    int32_t kind = ViewKind();
    switch (id) {
    case IDM_FILE_SAVE:
        Relabel(text, 629); // not embedded (no OLE host yet)
        break;
    case 1004:
        Relabel(text, 625);
        break;
    case 1012: {
        // The application flag of 1012 is never set yet: the comparison
        // text is the empty one.
        if (text.empty())
            Relabel(text, 869);
        break;
    }
    case 1013:
        Relabel(text, 623);
        break;
    case 1014:
        Relabel(text, 627);
        break;
    case 1020:
        Relabel(text, Hooks().macroRecording && Hooks().macroRecording() ? 689 : 688);
        break;
    case IDM_IMPORT_VIEWS:
        Relabel(text, (ViewMode() & kViewModeDesign) ? 863 : 864);
        break;
    case IDM_COPY: {
        bool copyObjects =
            kind < 0 ||
            ((ViewMode() & kViewModeDesign) && Hooks().selectedObjectCount && Hooks().selectedObjectCount() > 0) ||
            (Hooks().activeObjectKind && Hooks().activeObjectKind() >= 0);
        Relabel(text, copyObjects ? 638 : 639);
        break;
    }
    case IDM_DUPLICATE_VIEW:
    case IDM_DELETE_VIEW: {
        static constexpr int first[8] = {608, 609, 610, 611, 612, 613, 614, 632};
        static constexpr int second[8] = {615, 616, 617, 618, 619, 620, 621, 633};
        if (kind < 0)
            Relabel(text, id == IDM_DUPLICATE_VIEW ? 609 : 616);
        else if (int s = ByViewKind(kind, kViewKinds, id == IDM_DUPLICATE_VIEW ? first : second))
            Relabel(text, s);
        break;
    }
    case IDM_STYLE_DIALOG:
        // A worksheet's format painter shares the id of the styles dialog.
        Relabel(text, kind == kViewKindWorksheet || kind == kViewGridKinds ? IDS_MENU_CELL_FORMATS : IDS_MENU_STYLES);
        break;
    case IDM_FIND: {
        static constexpr int finds[8] = {9669, 9662, 9663, 9664, 9665, 9666, 9667, 9668};
        if (kind < 0)
            Relabel(text, 9660);
        else if (ViewMode() & kViewModeFind)
            Relabel(text, 9661);
        else if (int s = ByViewKind(kind, kViewKinds, finds))
            Relabel(text, s);
        break;
    }
    default:
        break;
    }
}

int32_t WriteItemBody(ATypedArchive &ar, const AMenuItem &item) {
    ar.WriteDword(uint32_t(item.id));
    ar.WriteString(item.name.c_str());
    return ar.Status();
}

int32_t WriteCommandBody(ATypedArchive &ar, const AMenuCommand &item) {
    WriteItemBody(ar, item);
    ar.WriteShort(int16_t(item.key));
    return ar.Status();
}

int32_t ReadItemBody(ATypedArchive &ar, std::string *name, int32_t *id) {
    uint32_t raw = 0;
    if (int32_t rc = ar.ReadDword(&raw))
        return rc;
    *id = int32_t(raw);
    return ar.ReadString(name);
}

int32_t ReadCommandBody(ATypedArchive &ar, std::string *name, int32_t *id, uint16_t *key) {
    if (int32_t rc = ReadItemBody(ar, name, id))
        return rc;
    int16_t k = 0;
    int32_t rc = ar.ReadShort(&k);
    *key = uint16_t(k);
    return rc;
}

// Makes an item in the pool; a full pool is a memory failure.
template <class T, class... A> int32_t Make(ATypedObject **out, A &&...args) {
    try {
        *out = new T(std::forward<A>(args)...);
        return kDocOk;
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
}

int32_t ReadMenuItem(ATypedArchive &ar, ATypedObject **out) {
    std::string name;
    int32_t id = 0;
    if (int32_t rc = ReadItemBody(ar, &name, &id))
        return rc;
    return Make<AMenuItem>(out, name, id);
}

int32_t ReadSeparator(ATypedArchive &ar, ATypedObject **out) {
    std::string name;
    int32_t id = 0;
    if (int32_t rc = ReadItemBody(ar, &name, &id))
        return rc;
    return Make<AMenuSeparator>(out, name);
}

int32_t ReadCommand(ATypedArchive &ar, ATypedObject **out) {
    std::string name;
    int32_t id = 0;
    uint16_t key = 0;
    if (int32_t rc = ReadCommandBody(ar, &name, &id, &key))
        return rc;
    return Make<AMenuCommand>(out, name, id, key);
}

int32_t ReadViewCommand(ATypedArchive &ar, ATypedObject **out) {
    std::string name, viewName;
    int32_t id = 0;
    uint16_t key = 0;
    if (int32_t rc = ReadCommandBody(ar, &name, &id, &key))
        return rc;
    if (int32_t rc = ar.ReadString(&viewName))
        return rc;
    int32_t rc = Make<AViewCommand>(out, viewName, name, key);
    if (rc == kDocOk)
        static_cast<AViewCommand *>(*out)->id = id;
    return rc;
}

int32_t ReadMacroCommand(ATypedArchive &ar, ATypedObject **out) {
    std::string name;
    int32_t id = 0;
    uint16_t key = 0;
    uint32_t macro = 0;
    if (int32_t rc = ReadCommandBody(ar, &name, &id, &key))
        return rc;
    if (int32_t rc = ar.ReadDword(&macro))
        return rc;
    try {
        auto *item = new AMacroCommand(int16_t(macro & 0xFFFF), name, 0);
        item->id = id;
        item->key = key;
        item->name = name;
        *out = item;
    } catch (const std::bad_alloc &) {
        return kDocNoMemory;
    }
    return kDocOk;
}

int32_t ReadOwnerDraw(ATypedArchive &ar, ATypedObject **out) {
    std::string name;
    int32_t id = 0;
    uint16_t key = 0;
    int32_t data = 0;
    int16_t brk = 0;
    if (int32_t rc = ReadCommandBody(ar, &name, &id, &key))
        return rc;
    if (int32_t rc = ar.ReadLong(&data))
        return rc;
    if (int32_t rc = ar.ReadShort(&brk))
        return rc;
    int32_t rc = Make<AOwnerDrawCommand>(out, data, id, brk != 0);
    if (rc == kDocOk) {
        auto *item = static_cast<AOwnerDrawCommand *>(*out);
        item->name = name;
        item->key = key;
    }
    return rc;
}

int32_t ReadSubMenu(ATypedArchive &ar, ATypedObject **out) {
    std::string name;
    int32_t id = 0;
    if (int32_t rc = ReadItemBody(ar, &name, &id))
        return rc;
    ATypedObject *value = nullptr;
    if (int32_t rc = ar.ReadValue(&value))
        return rc;
    AMenuList *list = dynamic_cast<AMenuList *>(value);
    if (value && !list) {
        delete value; // a submenu holds a list or nothing
        return kDocFormatError;
    }
    try {
        *out = new ASubMenu(name, id, list);
    } catch (const std::bad_alloc &) {
        delete list;
        return kDocNoMemory;
    }
    return kDocOk;
}

int32_t ReadList(ATypedArchive &ar, ATypedObject **out) {
    auto *list = new (std::nothrow) AMenuList;
    if (!list)
        return kDocNoMemory;
    if (int32_t rc = list->Read(ar)) {
        delete list;
        return rc;
    }
    *out = list;
    return kDocOk;
}

} // namespace

ChromeState &Chrome() {
    static ChromeState state;
    return state;
}

ChromeHooks &ChromeHooksTable() { return Chrome().hooks; }

void *AMenuItem::operator new(size_t size) {
    ItemPool &p = Pool();
    if (size > kCellSize || (!p.freeList && !GrowPool()))
        throw std::bad_alloc();
    void *cell = p.freeList;
    p.freeList = *static_cast<void **>(cell);
    ++p.inUse;
    return cell;
}

void AMenuItem::operator delete(void *cell) {
    if (!cell)
        return;
    ItemPool &p = Pool();
    *static_cast<void **>(cell) = p.freeList;
    p.freeList = cell;
    --p.inUse;
}

size_t MenuItemCellsInUse() { return Pool().inUse; }

int32_t AMenuItem::Write(ATypedArchive &ar) const { return WriteItemBody(ar, *this); }

void AMenuItem::Assign(const AMenuItem &other) {
    if (&other == this || other.GetKind() != GetKind())
        return;
    if (name != other.name)
        name = other.name;
    if (id != other.id)
        id = other.id;
}

void AMenuItem::UpdateMenuState(HMENU menu, UINT position) {
    if (auto *sub = dynamic_cast<ASubMenu *>(this))
        sub->UpdateSubmenuState();
    CheckMenuItem(menu, position, MF_BYPOSITION | (IsChecked() ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(menu, position, MF_BYPOSITION | (IsEnabled() ? MF_ENABLED : MF_GRAYED));
}

void AMenuItem::AppendTo(HMENU menu) { AppendMenuA(menu, MF_STRING, 0, name.c_str()); }

void AMenuSeparator::AppendTo(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

// ---- ASubMenu

ASubMenu::ASubMenu(const std::string &name, int32_t id, AMenuList *list)
    : AMenuItem(name, id), subList(list ? list : new AMenuList) {}

ASubMenu::~ASubMenu() { delete subList; }

int32_t ASubMenu::Write(ATypedArchive &ar) const {
    WriteItemBody(ar, *this);
    ar.WriteValue(subList);
    return ar.Status();
}

AMenuItem *ASubMenu::Clone() const {
    auto *copy = new AMenuList(*subList);
    try {
        return new ASubMenu(name, id, copy);
    } catch (...) {
        delete copy;
        throw;
    }
}

void ASubMenu::Assign(const AMenuItem &other) {
    if (&other == this || other.GetKind() != GetKind())
        return;
    const auto &o = static_cast<const ASubMenu &>(other);
    name = o.name;
    id = o.id;
    if (o.subList != subList)
        subList->Assign(*o.subList);
}

int ASubMenu::UpdatePopupStates(HMENU) {
    subList->UpdateMenuStates(0);
    return 0;
}

bool ASubMenu::IsEnabled() const { return subList->GetCount() > 0 && IsCommandEnabled(UINT(id)); }

void ASubMenu::ReleaseMenus() {
    if (subList->menu) {
        subList->ReleaseMenu();
    } else {
        for (AMenuItem *item : subList->items)
            item->ReleaseMenus();
    }
}

void ASubMenu::UpdateSubmenuState() {
    if (!subList->menu)
        return;
    if (id == IDM_WINDOW_MENU) {
        HWND client = AppState().mdiClient;
        if (client)
            SendMessageA(client, WM_MDISETMENU, 0, LPARAM(subList->menu.Value()));
    } else if (id == IDM_RECENT_MENU) {
        RefreshRecentFileEntries(subList->menu);
    }
}

// The Macros submenu's entries before its "more" entry.
constexpr size_t kMacroMenuMax = 14;

void ASubMenu::AppendTo(HMENU menu) {
    const ChromeHooks &h = Hooks();
    auto refill = [this] {
        subList->ReleaseMenu();
        subList->RemoveAll();
    };
    switch (id) {
    case IDM_VIEWS: {
        refill();
        int count = h.viewCount ? h.viewCount() : 0;
        for (int i = 0; i < count; ++i) {
            std::string viewName;
            bool hidden = false;
            if (!h.viewInfo || !h.viewInfo(i, &viewName, &hidden) || hidden || (h.viewPermitted && !h.viewPermitted(i)))
                continue;
            try {
                subList->AddTail(new AViewCommand(viewName, "", 0));
            } catch (const std::bad_alloc &) {
                // an item that cannot be made is left out
            }
        }
        break;
    }
    case IDM_MACROS_MENU:
        if (ViewKind() < 0)
            break;
        refill();
        try {
            std::vector<ChromeHooks::MacroMenuEntry> entries;
            if (h.macroMenuEntries)
                h.macroMenuEntries(&entries);
            for (size_t i = 0; i < entries.size() && i < kMacroMenuMax; ++i)
                subList->AddTail(new AMacroCommand(entries[i].macro, entries[i].name, entries[i].keyCode));
            if (entries.size() >= kMacroMenuMax)
                subList->AddTail(new AMenuCommand(LoadText(446), IDM_MACRO_MORE, 0));
            if (!entries.empty())
                break;
            ChromeState &c = Chrome();
            if (!c.macroPlaceholderLoaded) {
                c.macroPlaceholder = LoadText(8444);
                c.macroPlaceholderLoaded = true;
            }
            subList->AddTail(new AMenuCommand(c.macroPlaceholder, IDM_MACRO_PLACEHOLDER, 0));
        } catch (const std::bad_alloc &) {
        }
        break;
    case IDM_VIEW_MENU: {
        AMenuList *made = BuildViewContextMenuList(false);
        if (!made)
            return;
        delete subList;
        subList = made;
        name = made->name;
        break;
    }
    case IDM_ROUTING_MENU: {
        HMENU popup = h.routingPopup ? h.routingPopup() : HMENU();
        if (!popup)
            return;
        if (GetMenuItemCount(popup) <= 0) {
            DestroyMenu(popup);
            return;
        }
        AppendMenuA(menu, MF_POPUP, UINT_PTR(popup.Value()), name.c_str());
        return;
    }
    default:
        break;
    }
    HMENU popup = subList->BuildMenu(false);
    AppendMenuA(menu, MF_POPUP, UINT_PTR(popup.Value()), name.c_str());
}

// ---- commands

int32_t AMenuCommand::Write(ATypedArchive &ar) const { return WriteCommandBody(ar, *this); }

void AMenuCommand::Assign(const AMenuItem &other) {
    AMenuItem::Assign(other);
    if (&other != this && other.GetKind() == GetKind())
        key = static_cast<const AMenuCommand &>(other).key;
}

bool AMenuCommand::IsEnabled() const { return IsCommandEnabled(UINT(id)) != 0; }
bool AMenuCommand::IsChecked() const { return IsCommandChecked(UINT(id)) != 0; }

void AMenuCommand::AppendTo(HMENU menu) {
    DynamicLabel(id, name);
    // No document has an object whose verbs could stand here yet.
    AppendMenuA(menu, MF_STRING, UINT_PTR(uint32_t(id)), name.c_str());
}

int ViewPositionByName(const std::string &viewName) {
    const ChromeHooks &h = Hooks();
    int count = h.viewCount ? h.viewCount() : 0;
    for (int i = 0; i < count; ++i) {
        std::string n;
        bool hidden = false;
        if (h.viewInfo && h.viewInfo(i, &n, &hidden) && n == viewName)
            return i;
    }
    return 0;
}

AViewCommand::AViewCommand(const std::string &view, const std::string &label, uint16_t keyCode)
    : AMenuCommand(label.empty() ? view : label, (IDM_VIEW_BASE + 1) + ViewPositionByName(view), keyCode),
      viewName(view) {}

int32_t AViewCommand::Write(ATypedArchive &ar) const {
    WriteCommandBody(ar, *this);
    ar.WriteString(viewName.c_str());
    return ar.Status();
}

void AViewCommand::Assign(const AMenuItem &other) {
    AMenuCommand::Assign(other);
    if (&other != this && other.GetKind() == GetKind())
        viewName = static_cast<const AViewCommand &>(other).viewName;
}

bool AViewCommand::IsChecked() const {
    const ChromeHooks &h = Hooks();
    int current = h.currentViewIndex ? h.currentViewIndex() : -1;
    if (current < 0 || !h.viewInfo)
        return false;
    std::string n;
    bool hidden = false;
    return h.viewInfo(current, &n, &hidden) && n == viewName;
}

void AViewCommand::AppendTo(HMENU menu) {
    id = (IDM_VIEW_BASE + 1) + ViewPositionByName(viewName);
    AppendMenuA(menu, MF_STRING, UINT_PTR(uint32_t(id)), name.c_str());
}

AMacroCommand::AMacroCommand(int16_t number, const std::string &label, uint16_t keyCode)
    : AMenuCommand(label, IDM_MACRO_FIRST + number, keyCode), macro(number) {
    if (keyCode >= kFunctionKeyFirst && keyCode <= kFunctionKeyLast) {
        std::string keyName = LoadText(kKeyNameBase + keyCode);
        if (!keyName.empty())
            name += "\t" + keyName;
    }
}

int32_t AMacroCommand::Write(ATypedArchive &ar) const {
    WriteCommandBody(ar, *this);
    ar.WriteDword(uint32_t(int32_t(macro))); // sign-extended
    return ar.Status();
}

void AMacroCommand::Assign(const AMenuItem &other) {
    AMenuCommand::Assign(other);
    if (&other != this && other.GetKind() == GetKind())
        macro = static_cast<const AMacroCommand &>(other).macro;
}

bool AMacroCommand::IsEnabled() const { return IsCommandEnabled(IDM_MACROS_MENU) != 0; }

void AMacroCommand::AppendTo(HMENU menu) {
    AppendMenuA(menu, MF_STRING, UINT_PTR(uint32_t(IDM_MACRO_FIRST + macro)), name.c_str());
}

AOwnerDrawCommand::AOwnerDrawCommand(int32_t data, int32_t commandId, bool brk)
    : AMenuCommand("", commandId, 0), itemData(data), columnBreak(brk ? 1 : 0) {}

int32_t AOwnerDrawCommand::Write(ATypedArchive &ar) const {
    WriteCommandBody(ar, *this);
    ar.WriteLong(itemData);
    ar.WriteShort(int16_t(columnBreak));
    return ar.Status();
}

void AOwnerDrawCommand::Assign(const AMenuItem &other) {
    AMenuCommand::Assign(other);
    if (&other != this && other.GetKind() == GetKind()) {
        itemData = static_cast<const AOwnerDrawCommand &>(other).itemData;
        columnBreak = static_cast<const AOwnerDrawCommand &>(other).columnBreak;
    }
}

void AOwnerDrawCommand::AppendTo(HMENU menu) {
    UINT flags = MF_OWNERDRAW | (columnBreak ? MF_MENUBREAK : 0);
    AppendMenuA(menu, flags, UINT_PTR(uint32_t(id)), reinterpret_cast<LPCSTR>(intptr_t(itemData)));
}

void RegisterMenuArchiveKinds() {
    RegisterTypedFactory(kKindMenuList, ReadList);
    RegisterTypedFactory(kKindSubMenu, ReadSubMenu);
    RegisterTypedFactory(kKindMenuItem, ReadMenuItem);
    RegisterTypedFactory(kKindSeparator, ReadSeparator);
    RegisterTypedFactory(kKindCommand, ReadCommand);
    RegisterTypedFactory(kKindMacroCommand, ReadMacroCommand);
    RegisterTypedFactory(kKindViewCommand, ReadViewCommand);
    RegisterTypedFactory(kKindOwnerDraw, ReadOwnerDraw);
}
