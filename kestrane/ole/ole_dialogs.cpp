// The OLE item dialogs and the verb menu (ole_dialogs.h).
#include "kestrane/ole/ole_dialogs.h"

#include <cstring>
#include <vector>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_object_kind.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/menu.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"

namespace {

constexpr char kOleUIModule[] = "ZVOUIO14.DLL";
// The help context the main window names while the dialog runs.
constexpr uint32_t kHelpInsertObject = 32248;
// The Insert Object dialog's file buffer (255 characters and the end).
constexpr UINT kInsertFileRoom = 256;
// A text read from a menu or the language module.
constexpr int kMenuTextMax = 256;

AOleItem *g_verbItem = nullptr;

// The help context of Paste Special; the command whose state (object
// message 39) tells whether the selected object takes OLE objects, and
// that answer.
constexpr uint32_t kHelpPasteSpecial = 32251;
constexpr uint32_t kCmdPasteSpecialState = 4212;
constexpr ObjectResult kTakesOleObjects = 2;

// The program's paste entries, in the order offered: OLE objects first,
// then the plain formats the design view pastes.
enum PasteKind { kPasteEmbedded, kPasteLink, kPasteText, kPastePlain };
struct PasteEntryDef {
    const char *registered; // a registered format's name, or null
    UINT format;            // else the standard format
    const char *name;
    const char *result;
    PasteKind kind;
};
constexpr PasteEntryDef kPasteEntries[] = {
    {"Embedded Object", 0, "Object", "Inserts the clipboard's object.", kPasteEmbedded},
    {"Link Source", 0, "Linked Object", "Inserts a link to the clipboard's object.", kPasteLink},
    {nullptr, CF_METAFILEPICT, "Picture", "Inserts the clipboard's contents as a picture.", kPastePlain},
    {nullptr, CF_DIB, "Device Independent Bitmap", "Inserts the clipboard's contents as a bitmap.", kPastePlain},
    {nullptr, CF_BITMAP, "Bitmap", "Inserts the clipboard's contents as a bitmap.", kPastePlain},
    {nullptr, CF_TEXT, "Unformatted Text", "Inserts the clipboard's contents as text.", kPasteText},
};

HWND ViewWindowOf(AOleItem *item) {
    HWND view = OleItemDocumentWindow(item);
    return view ? view : AppState().currentViewWindow;
}

// The warning of a failed insertion: exclamation icon, the program's name
// as caption, owned by the view window.
void ShowInsertWarning(HWND owner) {
    char text[kMenuTextMax] = "", caption[kMenuTextMax] = "";
    if (LoadResString(kMsgObjectNotInserted, text, sizeof text) <= 0)
        return;
    LoadResString(IDS_APPLICATION_NAME, caption, sizeof caption);
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

AOleItem *NewDocumentItem() { return Doc() ? NewOleItemOnMemory(Doc(), nullptr, HGLOBAL{}) : nullptr; }

void DeleteDocumentItem(AOleItem *item) {
    if (!item)
        return;
    if (g_verbItem == item)
        g_verbItem = nullptr;
    OleItemUnload(item);
    DestroyOleItem(item);
}

// Modes 2 and 3 take the clipboard's data when none is given; 2 and 4
// embed, 3 and 5 link.
int PrepareItem(AOleItem *item, int mode, IDataObject *data) {
    switch (mode) {
    case kOleInsertDialog:
        return InsertOleObject(item, nullptr);
    case kOleInsertFromData:
    case kOleInsertLinkFromData: {
        IDataObject *clipboard = nullptr;
        if (!data && (FAILED(OleGetClipboard(&clipboard)) || !clipboard))
            return 0;
        const int made = OleItemCreateFromData(item, data ? data : clipboard, mode == kOleInsertFromData);
        if (clipboard)
            clipboard->Release();
        return made;
    }
    case kOleInsertDropped:
    case kOleInsertDroppedLink:
        return OleItemCreateFromData(item, data, mode == kOleInsertDropped);
    default:
        return 0;
    }
}

void CloseItem(AOleItem *item) {
    if (item && item->object)
        item->object->Close(OLECLOSE_SAVEIFDIRTY);
}

void AfterInsert() {
    RedrawDocumentOleObjects(Doc());
    RepositionOleItemsInView(Doc());
}

} // namespace

int32_t OlePasteSpecialFromClipboard() {
    const OleUIFunctionTable *ui = OleUIFunctions();
    HWND owner = AppState().currentViewWindow;
    if (!ui || !ui->pasteSpecial || !View() || !owner)
        return 0;
    IDataObject *data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || !data)
        return 0;
    // What the selected object takes.
    bool objects = true, text = true;
    const uint16_t index = SingleSelectedObject();
    if (DesignObject *o = index ? ObjectAt(index) : nullptr; o && o->proc) {
        objects = SendObjectMessage(o, ObjMsgCommandState, kCmdPasteSpecialState, 0) == kTakesOleObjects;
        text = SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjPictPlus;
    }
    std::vector<OLEUIPASTEENTRYA> entries;
    std::vector<PasteKind> kinds;
    for (const PasteEntryDef &def : kPasteEntries) {
        if ((def.kind == kPasteEmbedded || def.kind == kPasteLink) && !objects)
            continue;
        if (def.kind == kPasteText && !text)
            continue;
        const UINT format = def.registered ? RegisterClipboardFormatA(def.registered) : def.format;
        OLEUIPASTEENTRYA e{};
        e.fmtetc = FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        e.lpstrFormatName = def.name;
        e.lpstrResultText = def.result;
        e.dwFlags = OLEUIPASTE_PASTEONLY;
        entries.push_back(e);
        kinds.push_back(def.kind);
    }
    CLSID excluded[kOwnServerClassCount];
    OLEUIPASTESPECIALA ps{};
    ps.cbStruct = kOleUIPasteSpecialSize;
    ps.dwFlags = PSF_SHOWHELP | PSF_SELECTPASTE;
    ps.hWndOwner = owner;
    ps.lpSrcDataObj = data;
    ps.arrPasteEntries = entries.data();
    ps.cPasteEntries = int(entries.size());
    ps.cClsidExclude = UINT(FillOwnServerClassList(excluded));
    ps.lpClsidExclude = excluded;
    AModalState state;
    AModalState::BeginModal(&state, kHelpPasteSpecial, owner);
    const UINT answer = ui->pasteSpecial(&ps);
    AModalState::End(&state);
    int32_t pasted = 0;
    if (answer == OLEUI_OK && ps.nSelectedIndex >= 0 && ps.nSelectedIndex < ps.cPasteEntries) {
        // An object (embedded or linked) is made from the clipboard's data;
        // the plain formats go to the design view's paste.
        const size_t chosen = size_t(ps.nSelectedIndex);
        if (kinds[chosen] == kPasteEmbedded || kinds[chosen] == kPasteLink) {
            pasted =
                InsertOleObject(kinds[chosen] == kPasteEmbedded ? kOleInsertFromData : kOleInsertLinkFromData, data);
        } else {
            PasteCommand(entries[chosen].fmtetc.cfFormat, 0);
            pasted = 1;
        }
    }
    data->Release();
    if (ps.hMetaPict)
        GlobalFree(ps.hMetaPict);
    return pasted;
}

const OleUIFunctionTable *OleUIFunctions() {
    static OleUIFunctionTable table{};
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (HMODULE module = LoadLibraryA(kOleUIModule)) {
            table.module = module;
            table.addVerbMenu = reinterpret_cast<OleUIAddVerbMenuFn>(GetProcAddress(module, "OleUIAddVerbMenu"));
            table.busy = reinterpret_cast<void *>(GetProcAddress(module, "OleUIBusy"));
            table.editLinks = reinterpret_cast<void *>(GetProcAddress(module, "OleUIEditLinks"));
            table.initializeRes = reinterpret_cast<void *>(GetProcAddress(module, "OleUIInitializeRes"));
            table.insertObject = reinterpret_cast<OleUIInsertObjectFn>(GetProcAddress(module, "OleUIInsertObject"));
            table.pasteSpecial = reinterpret_cast<OleUIPasteSpecialFn>(GetProcAddress(module, "OleUIPasteSpecial"));
        }
    }
    return table.module ? &table : nullptr;
}

int InsertOleObject(AOleItem *item, const char *className) {
    if (!item)
        return 0;
    if (className) {
        std::u16string wide;
        for (const char *p = className; *p; ++p)
            wide.push_back(static_cast<unsigned char>(*p));
        CLSID clsid{};
        if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid)))
            return 0;
        return OleItemCreateNew(item, clsid);
    }
    const OleUIFunctionTable *ui = OleUIFunctions();
    if (!ui || !ui->insertObject || !item->storage)
        return 0;
    HWND owner = ViewWindowOf(item);
    char file[kInsertFileRoom] = "";
    GetCurrentDirectoryA(sizeof file, file);
    CLSID excluded[kOwnServerClassCount];
    const int excludedCount = FillOwnServerClassList(excluded);
    OLEUIINSERTOBJECTA io{};
    io.cbStruct = kOleUIInsertObjectSize;
    io.dwFlags = IOF_SHOWHELP | IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT;
    io.hWndOwner = owner;
    io.iid = IID_IOleObject;
    io.oleRender = OLERENDER_DRAW;
    io.lpIOleClientSite = &item->clientSite;
    io.lpIStorage = item->storage;
    io.ppvObj = reinterpret_cast<void **>(&item->object);
    io.lpszFile = file;
    io.cchFile = sizeof file;
    io.cClsidExclude = UINT(excludedCount);
    io.lpClsidExclude = excluded;
    AModalState state;
    AModalState::BeginModal(&state, kHelpInsertObject, owner);
    const UINT answer = ui->insertObject(&io);
    AModalState::End(&state);
    if (io.dwFlags & IOF_CHECKDISPLAYASICON)
        item->siteFlags |= kSiteShownAsIcon;
    int made = 0;
    if (answer == OLEUI_OK) {
        if (io.dwFlags & IOF_SELECTCREATEFROMFILE)
            made = OleItemCreateFromFile(item, file, (io.dwFlags & IOF_CHECKLINK) ? 0 : 1);
        else
            made = item->object ? 1 : 0;
    }
    if (!made) {
        // A refused creation leaves no half-made object behind.
        if (item->object && answer != OLEUI_OK) {
            item->object->Release();
            item->object = nullptr;
        }
        if (answer != OLEUI_CANCEL)
            ShowInsertWarning(owner);
        return 0;
    }
    if (io.hMetaPict)
        GlobalFree(io.hMetaPict);
    item->siteFlags &= ~kSiteStreamDone;
    OleItemInitSite(item);
    return 1;
}

int BuildOleItemVerbMenu(HWND, HMENU menu, UINT position, uint16_t objectIndex) {
    g_verbItem = nullptr;
    if (!View() || !objectIndex)
        return 0;
    DesignObject *o = ObjectAt(objectIndex);
    if (!o || !o->proc)
        return 0;
    AOleItem *item = OleItemOfObject(o);
    if (!item || !item->object)
        return 0;
    const OleUIFunctionTable *ui = OleUIFunctions();
    HMENU popup{};
    if (ui && ui->addVerbMenu &&
        ui->addVerbMenu(item->object, nullptr, menu, position, kCmdOleVerbFirst, kCmdOleVerbMenuLast, FALSE, 0,
                        &popup) &&
        SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjOleCtl) {
        const bool made = !popup;
        bool ok = true;
        if (made) {
            popup = CreatePopupMenu();
            char text[kMenuTextMax] = "";
            ok = popup && GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION) >= 0 &&
                 AppendMenuA(popup, MF_STRING, kCmdOleVerbFirst, text);
        }
        char open[kMenuTextMax] = "";
        LoadResString(kStrControlOpenVerb, open, sizeof open);
        ok = ok && AppendMenuA(popup, MF_SEPARATOR, 0, nullptr) &&
             AppendMenuA(popup, MF_STRING, kCmdOleControlOpen, open);
        if (made && ok) {
            char title[kMenuTextMax] = "";
            LoadResString(kStrControlVerbPopup, title, sizeof title);
            ok = ModifyMenuA(menu, position, MF_BYPOSITION | MF_POPUP, UINT_PTR(popup.Value()), title);
        }
        if (made && !ok && popup)
            DestroyMenu(popup);
    }
    g_verbItem = item;
    return 1;
}

int AppendSelectedObjectVerbEntries(HMENU popup) {
    const uint16_t index = SingleSelectedObject();
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!popup || !o || !o->proc || !OleItemOfObject(o))
        return 0;
    const ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
    if (kind != ObjOleObj && kind != ObjOleCtl)
        return 0;
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    // The place the verb entries take.
    AppendMenuA(popup, MF_STRING, kCmdOleVerbFirst, "");
    const int position = GetMenuItemCount(popup) - 1;
    if (BuildOleItemVerbMenu(AppState().currentViewWindow, popup, UINT(position), index) && CurrentVerbItem())
        return 1;
    DeleteMenu(popup, UINT(position), MF_BYPOSITION);
    DeleteMenu(popup, UINT(position - 1), MF_BYPOSITION);
    return 0;
}

AOleItem *CurrentVerbItem() { return g_verbItem; }
void ClearCurrentVerbItem() { g_verbItem = nullptr; }
void ForgetVerbItem(AOleItem *item) {
    if (g_verbItem == item)
        g_verbItem = nullptr;
}

HRESULT DoOleItemVerb(AOleItem *item, LONG verb) {
    if (!item)
        item = g_verbItem;
    return item ? OleItemDoVerb(item, verb) : E_FAIL;
}

void InstallDesignOleCommands() {
    DesignOleHooks &h = DesignOleServices();
    h.newItem = NewDocumentItem;
    h.deleteItem = DeleteDocumentItem;
    h.prepareItem = PrepareItem;
    h.closeItem = CloseItem;
    h.attachItem = OleItemAttachToObject;
    h.afterInsert = AfterInsert;
    h.runVerb = [](int32_t verb) { DoOleItemVerb(nullptr, verb); };
    h.pasteSpecial = [] { OlePasteSpecialFromClipboard(); };
}
