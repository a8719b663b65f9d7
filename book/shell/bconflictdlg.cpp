// The replication-conflict dialog ("REPLICATIONCONFLICT"): a tree of main
// records (top level) and their conflict copies (children), for one entry
// (the conflict menu's last item) or for the whole book file (command 1230,
// registered while a file is open). From it the user turns to a record, or
// keeps or deletes a conflict copy. The tree control and its image lists are
// ZVCPRR10's, loaded while a dialog runs; each row's picture pairs the
// record's conflict state with its section type's bitmap, made once per
// pair and kept for the module's life.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "book/common/common.h"
#include "book/shell/dialogkit.h"
#include "book/shell/links_private.h"
#include "book/shell/shell_private.h"
#include "outside/zvcprr10/zvtree.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace conflictdlg {

constexpr char kTemplate[] = "REPLICATIONCONFLICT";
constexpr char kLibrary[] = "ZVCPRR10.DLL";
constexpr int kIdGoTo = 104, kIdKeep = 301, kIdDelete = 302, kIdTree = 303, kIdHelp = 99;
constexpr UINT kCmdConflicts = 1230;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 1550;
constexpr uint32_t kMostConflicts = 1024;
constexpr uint32_t kErrNoMemory = 3, kErrKind = 86;
constexpr UINT kMainBitmap = 2725, kCopyBitmap = 2728, kStateMask = 2740, kMaskOffset = 3000;
constexpr COLORREF kClear = 0xffff00; // cyan: the images' transparent colour
constexpr int kImageWidth = 32, kImageHeight = 16, kImagesFirst = 20, kImagesGrow = 180;
constexpr uint8_t kKindRecord = 0, kKindUnopenable = 6;

// The data of a tree item. (The conflict link a copy was reached by is
// released once the copy is open: Keep and Delete go by the two records.)
struct TreeItem {
    MEMREC *record = nullptr; // held; null when the copy cannot be opened
    uint8_t kind = kKindRecord;
};

// One running dialog.
struct ConflictDialog {
    HWND dialog{};
    MEMREC *entry = nullptr; // the entry shown (held), null for the whole file
    std::vector<TreeItem *> items;
};

// Module state: the open dialogs, the ZVCPRR10 entries while one runs, the
// image list of the tree and which pictures it holds.
struct ConflictState {
    DialogRecords<ConflictDialog> dialogs;
    HMODULE library{};
    int users = 0;
    ImageListCreateFn create = nullptr;
    ImageListAddExFn add = nullptr;
    ImageListDestroyFn destroy = nullptr;
    HIMAGELIST images = nullptr;
    std::map<std::pair<bool, UINT>, int> cache; // (top level, type bitmap) -> image
};
ConflictState &S() {
    static ConflictState s;
    return s;
}

bool LoadLibrary() {
    ConflictState &s = S();
    if (s.users++ > 0)
        return true;
    s.library = LoadLibraryA(kLibrary);
    if (s.library) {
        s.create = reinterpret_cast<ImageListCreateFn>(GetProcAddress(s.library, "ImageList_Create"));
        s.add = reinterpret_cast<ImageListAddExFn>(GetProcAddress(s.library, "ImageList_AddEx"));
        s.destroy = reinterpret_cast<ImageListDestroyFn>(GetProcAddress(s.library, "ImageList_Destroy"));
    }
    if (s.library && s.create && s.add && s.destroy)
        return true;
    PlReportError(PL_ERROR_PROGRAM, kLibrary);
    if (s.library)
        FreeLibrary(s.library);
    s = ConflictState{};
    return false;
}

void FreeLibraryOnce() {
    ConflictState &s = S();
    if (--s.users > 0)
        return;
    if (s.images && s.destroy)
        s.destroy(s.images);
    s.images = nullptr;
    s.cache.clear();
    FreeLibrary(s.library);
    s.library = HMODULE();
    s.create = nullptr;
    s.add = nullptr;
    s.destroy = nullptr;
}

HWND Tree(HWND dialog) { return GetDlgItem(dialog, kIdTree); }

ZVTREEITEM NextItem(HWND dialog, UINT code, ZVTREEITEM from) {
    return static_cast<ZVTREEITEM>(SendMessageA(Tree(dialog), ZV_TVM_GETNEXTITEM, code, static_cast<LPARAM>(from)));
}

TreeItem *DataOf(HWND dialog, ZVTREEITEM item) {
    ZVTREEITEMINFO info{};
    info.item = item;
    if (!item || !SendMessageA(Tree(dialog), ZV_TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info)))
        return nullptr;
    return reinterpret_cast<TreeItem *>(info.data);
}

int32_t StateOf(const TreeItem *item) {
    if (!item || !item->record)
        return RS_CONFLICT_NONE;
    int32_t state = RsGetConflictState(item->record, nullptr);
    if (state < 0)
        PlClearError();
    return state < 0 ? RS_CONFLICT_NONE : state;
}

void FreeItem(ConflictDialog *d, TreeItem *item) {
    if (!item)
        return;
    if (item->record)
        RsReleaseRecord(item->record, 0);
    d->items.erase(std::remove(d->items.begin(), d->items.end(), item), d->items.end());
    delete item;
}

// The row's picture: made once per (top level, section-type bitmap) pair.
int ImageOf(HWND dialog, const TreeItem &item, bool top) {
    ConflictState &s = S();
    UINT type = 0;
    HMODULE typeModule{};
    if (item.kind == kKindRecord && item.record) {
        PSECTIONINST section = Book_GetSectionFromRecord(BookGetBookWindow(dialog), item.record);
        if (section && section->type) {
            type = section->type->newEntryBitmap;
            typeModule = section->type->hResources;
        }
        PlClearError();
    }
    auto key = std::make_pair(top, type);
    auto found = s.cache.find(key);
    if (found != s.cache.end())
        return found->second;
    HBITMAP picture = PlMakeTreeImage(g.hResources, top ? kMainBitmap : kCopyBitmap, type, kStateMask,
                                      type ? type + kMaskOffset : 0, typeModule);
    if (!picture) {
        PlClearError();
        return -1;
    }
    int index = s.add(s.images, picture, kClear);
    DeleteObject(picture);
    if (index >= 0)
        s.cache[key] = index;
    return index;
}

// Adds a row last under parent (0: top level); the tree owns item then.
ZVTREEITEM AddItem(HWND dialog, ConflictDialog *d, TreeItem *item, ZVTREEITEM parent) {
    std::string text = item->kind == kKindUnopenable ? BookLoadText(kLinkStrUnopenable)
                                                     : LinkFarEndText(dialog, LINK_KIND_ENTRY, item->record, nullptr);
    ZVTREEINSERT in{parent, text.c_str(), ImageOf(dialog, *item, parent == ZV_TREE_ROOT),
                    reinterpret_cast<uintptr_t>(item)};
    d->items.push_back(item);
    auto added =
        static_cast<ZVTREEITEM>(SendMessageA(Tree(dialog), ZV_TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    if (!added)
        FreeItem(d, item);
    return added;
}

// One main record and its conflict copies; false on a link or record error.
bool AddEntry(HWND dialog, ConflictDialog *d, MEMREC *record) {
    if (!RsAddRecordRef(record))
        return false;
    auto *top = new TreeItem;
    top->record = record;
    ZVTREEITEM parent = AddItem(dialog, d, top, ZV_TREE_ROOT);
    if (!parent)
        return PlReportError(kErrNoMemory, static_cast<uint32_t>(sizeof(TreeItem))) != 0 && false;
    MEMLINK *link = RsFirstLink(record, static_cast<int32_t>(RS_LINK_CONFLICT));
    while (link && link != RS_FAILED_LINK) {
        MEMREC *far = RsOpenLinkTarget(link, 1);
        RsReleaseLink(link);
        if (far == RS_FAILED_RECORD)
            return false;
        if (!far)
            PlClearError(); // (a copy in another book: listed, not opened)
        auto *child = new TreeItem;
        child->record = far;
        child->kind = far ? kKindRecord : kKindUnopenable;
        if (!AddItem(dialog, d, child, parent))
            return PlReportError(kErrNoMemory, static_cast<uint32_t>(sizeof(TreeItem))) != 0 && false;
        SendMessageA(Tree(dialog), ZV_TVM_EXPAND, ZV_TVE_EXPAND, static_cast<LPARAM>(parent));
        link = RsNextLink(record);
    }
    return link != RS_FAILED_LINK;
}

bool Fill(HWND dialog, ConflictDialog *d) {
    MEMREC **list = nullptr;
    MEMREC *single[2] = {nullptr, nullptr};
    if (d->entry) {
        MEMREC *main = nullptr;
        int32_t state = RsGetConflictState(d->entry, &main);
        if (state < 0)
            return false;
        single[0] = main ? main : d->entry;
        bool ok = AddEntry(dialog, d, single[0]);
        if (main)
            RsReleaseRecord(main, 0);
        return ok;
    }
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(dialog));
    if (!inst || !inst->hFile)
        return false;
    list = RsGetConflictRecords(inst->hFile, kMostConflicts);
    if (list == RS_FAILED_RECORD_ARRAY)
        return PlReportError(kErrNoMemory, kMostConflicts) != 0 && false;
    if (!list)
        return true; // no conflicts: nothing to settle
    bool ok = true;
    for (MEMREC **r = list; ok && *r; ++r) {
        if (*r == RS_FAILED_RECORD)
            continue;
        ok = AddEntry(dialog, d, *r);
        RsRemoveFromArray(list, *r); // done: it leaves the list
    }
    RsFreeRecordArray(list);
    return ok;
}

bool InitDialog(HWND dialog, ConflictDialog *d) {
    ConflictState &s = S();
    d->dialog = dialog;
    s.dialogs.Add(d);
    if (!s.images)
        s.images = s.create(kImageWidth, kImageHeight, ZV_ILC_COLOR | ZV_ILC_MASK, kImagesFirst, kImagesGrow);
    if (!s.images || !Tree(dialog))
        return false;
    SendMessageA(Tree(dialog), ZV_TVM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s.images));
    EnableWindow(GetDlgItem(dialog, kIdKeep), FALSE);
    EnableWindow(GetDlgItem(dialog, kIdDelete), FALSE);
    return Fill(dialog, d);
}

void OnSelChanged(HWND dialog, const ZVTREENOTIFY &n) {
    HWND keep = GetDlgItem(dialog, kIdKeep), remove = GetDlgItem(dialog, kIdDelete);
    if (!n.oldItem) {
        EnableWindow(keep, FALSE);
        EnableWindow(remove, FALSE);
    }
    bool wasCopy = n.oldItem && StateOf(DataOf(dialog, n.oldItem)) == RS_CONFLICT_COPY;
    bool isCopy = n.newItem && StateOf(DataOf(dialog, n.newItem)) == RS_CONFLICT_COPY;
    if (isCopy && !wasCopy) {
        EnableWindow(keep, TRUE);
        EnableWindow(remove, TRUE);
    } else if (wasCopy && !isCopy) {
        EnableWindow(keep, FALSE);
        EnableWindow(remove, FALSE);
    }
}

// Keep or delete the selected copy; its row goes once the store has done it.
void Settle(HWND dialog, ConflictDialog *d, bool keep) {
    ZVTREEITEM selected = NextItem(dialog, ZV_TVGN_CARET, 0);
    ZVTREEITEM parent = selected ? NextItem(dialog, ZV_TVGN_PARENT, selected) : 0;
    TreeItem *copy = DataOf(dialog, selected), *main = DataOf(dialog, parent);
    if (!copy || !main || !copy->record || !main->record)
        return;
    BOOL done = keep ? Conf_KeepConflict(dialog, copy->record, main->record)
                     : Conf_DeleteConflict(dialog, copy->record, main->record);
    if (!done)
        return;
    if (!keep)
        copy->record = nullptr; // released with the deleted copy
    SendMessageA(Tree(dialog), ZV_TVM_DELETEITEM, 0, static_cast<LPARAM>(selected));
    FreeItem(d, copy);
    EnableWindow(GetDlgItem(dialog, kIdKeep), FALSE);
    EnableWindow(GetDlgItem(dialog, kIdDelete), FALSE);
}

void End(HWND dialog, INT_PTR result) {
    ConflictState &s = S();
    SendMessageA(Tree(dialog), ZV_TVM_SETIMAGELIST, 0, 0);
    if (s.images && s.destroy && s.users == 1) {
        s.destroy(s.images);
        s.images = nullptr;
        s.cache.clear();
    }
    EndDialog(dialog, result);
}

INT_PTR CALLBACK RepConflictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ConflictDialog *d = S().dialogs.Of(dialog);
    if (message == WM_INITDIALOG) {
        if (!InitDialog(dialog, reinterpret_cast<ConflictDialog *>(lParam))) {
            PlShowPendingError(GetParent(dialog));
            PlClearError();
            EndDialog(dialog, -1);
        }
        return TRUE;
    }
    if (!d)
        return FALSE;
    INT_PTR result = FALSE;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic))
        return TRUE;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            break;
        switch (LOWORD(wParam)) {
        case kIdGoTo: {
            TreeItem *item = DataOf(dialog, NextItem(dialog, ZV_TVGN_CARET, 0));
            if (item)
                Conf_Activate(dialog, item->record, item->kind);
            break;
        }
        case kIdKeep:
        case kIdDelete:
            Settle(dialog, d, LOWORD(wParam) == kIdKeep);
            break;
        case kIdHelp:
            PlShowDialogHelp(dialog);
            break;
        case IDOK:
        case IDCANCEL:
            End(dialog, LOWORD(wParam));
            break;
        default:
            break;
        }
        result = TRUE;
        break;
    case WM_NOTIFY: {
        auto *n = reinterpret_cast<const ZVTREENOTIFY *>(lParam);
        if (n && n->hdr.idFrom == static_cast<UINT_PTR>(kIdTree) && n->hdr.code == ZV_TREEN_SELCHANGED)
            OnSelChanged(dialog, *n);
        break;
    }
    case WM_ENTERIDLE:
        if (HWND owner = GetParent(dialog))
            SendMessageA(owner, message, wParam, lParam);
        break;
    default:
        break;
    }
    DialogAfterMessage(dialog, GetParent(dialog), message, wParam);
    return IsWindow(dialog) ? result : FALSE;
}

// Runs the dialog for entry (null: the whole file): 2 cancelled, 1 ended
// otherwise, 0 when it did not run.
int32_t Run(HWND owner, MEMREC *entry) {
    HWND book = BookGetBookWindow(owner);
    if (!book || (entry && !RsAddRecordRef(entry)))
        return 0;
    int32_t result = 0;
    if (LoadLibrary()) {
        ConflictDialog d;
        d.entry = entry;
        INT_PTR r = DialogBoxParamA(g.hResources, kTemplate, owner, RepConflictDlgProc, reinterpret_cast<LPARAM>(&d));
        S().dialogs.Remove(&d);
        while (!d.items.empty())
            FreeItem(&d, d.items.back());
        FreeLibraryOnce();
        result = r == -1 || r == 0 ? 0 : r == IDCANCEL ? 2 : 1;
    }
    if (entry)
        RsReleaseRecord(entry, 0);
    return result;
}

} // namespace conflictdlg

int32_t ShowRepConflictDialogBox(HWND owner, MEMREC *record) { return conflictdlg::Run(owner, record); }

int32_t CALLBACK Conf_ShowRepConflictDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return conflictdlg::Run(block->hwnd, nullptr); // 2, 1 and 0 as the engine's answers
}

int32_t CALLBACK Conf_OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PumpPrepareForStateChange(window);
    BOOL ok = PumpAddEventTransientCommandEvent(window, conflictdlg::kCmdConflicts, PUMP_POS_END, nullptr,
                                                Conf_ShowRepConflictDialogBox, nullptr, BE_FILECLOSED);
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

namespace conflictdlg {

struct Reflect {
    HWND window;
    MEMREC *record;
};

} // namespace conflictdlg

BOOL CALLBACK Conf_ReflectConflictCallback(HWND window, POBJECTTREE node, void *user) {
    auto *r = static_cast<conflictdlg::Reflect *>(user);
    POBJECTDATA data = PumpObjectAttributes(node);
    auto *record = data ? reinterpret_cast<MEMREC *>(data->record) : nullptr;
    if (!record || !RsGetField(record, 0))
        return FALSE; // objects without a record identifier end the walk
    if (RsCompareIds(record, r->record) == 0) {
        POINT at{data->rect.left, data->rect.top};
        PumpRaiseObjectEvent(window, BE_REFLECTCONFLICT, 0, MAKELPARAM(at.x, at.y), &at, nullptr);
        PumpInvalidateObject(window, node);
    }
    return TRUE;
}

BOOL Conf_UpdateUIForRecord(HWND window, MEMREC *record) {
    if (!record || !RsGetField(record, 0))
        return FALSE;
    HWND book = BookGetBookWindow(window);
    conflictdlg::Reflect r{book, record};
    PumpEnumerateObjectsOfClass(book, nullptr, BOOK_CLASS_LINK, Conf_ReflectConflictCallback, &r);
    return TRUE;
}
