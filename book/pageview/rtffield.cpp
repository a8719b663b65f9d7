// Rich-text fields on a book window: the rich-edit library's loading, the
// class of rich-text page objects (26), one control per record in the
// process-wide list, streaming a field between the record and its control,
// and painting a field into any device context.
//
// Saving goes through a temporary file, as the control streams out in
// pieces of its own size: the file gets a fresh name of its own in the
// temporary directory and is removed on every path.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "alm32b/container.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/pageview/rtfedit.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr DWORD kDefaultStyle = 0x4620A144;
constexpr LPARAM kControlLimit = 0xFFFFFF;
constexpr DWORD kDefaultFormatMask = 0xE0000007; // size, colour, face, bold, italic, underline
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr uint32_t kRtfErrCreate = 1, kErrMemory = 3, kErrReadTemp = 21, kErrCreateTemp = 22, kErrFree = 37,
                   kErrNoLibrary = 86, kErrLoadObjects = 113, kRtfErrSetup = 114, kErrSaveObjects = 116;
constexpr int kTwips = 20, kPoints = 72;
constexpr LONG kFarBottom = 0x0FFFFFFF;
constexpr uint32_t kMeasureFlag = 0x200;
constexpr uint32_t kWidthFollows = 0x100, kHeightFollows = 0x200;
constexpr WORD kNotifyMessage = WM_NOTIFY;
constexpr DWORD kFieldPasteFlags = 0x200;
constexpr DWORD kPasteMediumGlobal = 1, kPasteMediumGdi = 0x10, kMediumMetafile = 0x20;
constexpr UINT kPasteMetafilePicture = 3;
constexpr char kLinkSourceName[] = "Link Source";
constexpr uint32_t kErrMenuItem = 5, kErrLinkUpdate = 109;
constexpr UINT kStrAppName = 6, kStrUntitled = 3, kStrContainerName = 1070;
constexpr int kObjectMenuPosition = 8;
constexpr uint32_t kCmdConvert = 2019, kCmdFirstVerb = 2020;
constexpr size_t kObjectNameSize = 256, kDocumentNameSize = 260;

struct RichState {
    HMODULE library;
    CTsyTargetFormatSet *pasteFormats = nullptr; // given to every control

    bool linkUpdate = false;
    CRTFList *head = nullptr;    // the newest node
    HWND objectMenu;             // the book window showing a selected object's menu
    uint64_t objectReleases = 0; // object records let go by their menu's registrations
};
RichState &R() {
    static RichState s;
    return s;
}

struct ReadCookie {
    const uint8_t *next;
    size_t left;
};

DWORD CALLBACK ReadStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done) {
    auto *c = reinterpret_cast<ReadCookie *>(cookie);
    const size_t n = count > 0 ? std::min(static_cast<size_t>(count), c->left) : 0;
    if (n)
        std::memcpy(buffer, c->next, n);
    c->next += n;
    c->left -= n;
    *done = static_cast<LONG>(n);
    return 0;
}

DWORD CALLBACK SaveCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done) {
    HANDLE file = *reinterpret_cast<HANDLE *>(cookie);
    DWORD wrote = 0;
    if (count < 0 || !WriteFile(file, buffer, static_cast<DWORD>(count), &wrote, nullptr) ||
        wrote != static_cast<DWORD>(count)) {
        *done = 0;
        return 1;
    }
    *done = count;
    return 0;
}

int VerticalDpi(HDC dc) {
    const int d = GetDeviceCaps(dc, LOGPIXELSY);
    return d > 0 ? d : 1;
}

LONG ToTwips(LONG p, int d) { return ((p * kPoints + d / 2) / d) * kTwips; }
LONG ToPixels(LONG t, int d) { return MulDiv(t / kTwips, d, kPoints); }

void LinkNode(CRTFList *node) {
    node->prev = R().head;
    node->next = nullptr;
    if (R().head)
        R().head->next = node;
    R().head = node;
}

void UnlinkNode(CRTFList *node) {
    if (node->next)
        node->next->prev = node->prev;
    if (node->prev)
        node->prev->next = node->next;
    if (R().head == node)
        R().head = node->prev;
    node->next = node->prev = nullptr;
}

CRTFList *NodeOfControl(CTsyRichEdit *control) {
    for (CRTFList *n = R().head; n; n = n->prev)
        if (n->control == control)
            return n;
    return nullptr;
}

CRTFList *NodeOfObject(POBJECTTREE object) {
    for (CRTFList *n = R().head; n; n = n->prev)
        if (object && n->object == object)
            return n;
    return nullptr;
}

// The default character format from a stock font of the book window
// (bold above weight 500).
void SetDefaultFont(HWND window, HWND existing, CTsyRichEdit *control, int32_t font) {
    CHARFORMATA f{};
    if (!RTF_StockFontFormat(window, existing, font, 500, &f))
        return;
    f.dwMask = kDefaultFormatMask;
    SendMessageA(control->Window(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
}

// Takes a half-made control down: the node out of the list, the wrapper
// and its window.
CTsyRichEdit *TakeDown(CRTFList *node, CTsyRichEdit *control, bool linked) {
    if (linked)
        UnlinkNode(node);
    if (control) {
        control->hold = 0;
        control->Shutdown(1);
        control->DestroyControlWindow();
        delete control;
    }
    delete node;
    return nullptr;
}

int32_t CALLBACK BookClassRTF_OnObjectSize(PEVENTPARMBLOCK, POBJECTTREE node, POBJECTDATA data) {
    CRTFList *n = NodeOfObject(node);
    if (!n || !n->control)
        return PUMP_CONTINUE;
    n->control->Move(&data->rect);
    return PUMP_HANDLED;
}

// An object record of the object menu, with the interfaces it holds.
void FreeObjectRecord(REOBJECT *object) {
    if (!object)
        return;
    RTF_ReleaseObjectInterfaces(object);
    delete object;
    R().objectReleases++;
}

// The object menu of a selected object: its place at position 8 of the menu
// bar, shown while the selection is that one object. An object's verbs and
// classes come from its server, and none exists here: the place stays
// empty and greyed.

int32_t ShowObjectMenu(HWND window, CTsyRichEdit *control) {
    auto *object = new (std::nothrow) REOBJECT{};
    if (!object)
        return PlReportError(kErrMemory, static_cast<uint32_t>(sizeof(REOBJECT)));
    object->cbStruct = sizeof *object;
    if (!control->ole || FAILED(control->ole->GetObject(REO_IOB_SELECTION, object, REO_GETOBJ_ALL_INTERFACES))) {
        delete object;
        return PUMP_CONTINUE;
    }
    if (R().objectMenu != window) {
        RTF_RemoveObjectMenu(R().objectMenu);
        if (!InsertMenuA(GetMenu(window), kObjectMenuPosition, MF_BYPOSITION | MF_STRING | MF_GRAYED, 0, "")) {
            FreeObjectRecord(object);
            return PlReportError(kErrMenuItem);
        }
        R().objectMenu = window;
    }
    // No user-interface library here turns the place into the object's verb
    // item; the object's primary verb (2020) is registered for the selected
    // object all the same, with Convert, which holds the object's record
    // until the menu's registrations end.
    STATICEVENTDATA context{};
    context.word3 = reinterpret_cast<uintptr_t>(object);
    context.word4 = kCmdConvert;
    context.word5 = reinterpret_cast<uintptr_t>(control);
    const uint64_t released = R().objectReleases;
    if (!PumpAddEventTransientCommandEvent(window, kCmdConvert, PUMP_POS_END, &context, RTF_OnObjectConvert,
                                           RTF_OnReleaseReference, BE_ENDRTFNOTIFY)) {
        // A registration made halfway has let the record go already.
        if (R().objectReleases == released)
            FreeObjectRecord(object);
        return PUMP_FAILED;
    }
    context.word4 = kCmdFirstVerb;
    if (!PumpAddEventTransientCommandEvent(window, kCmdFirstVerb, PUMP_POS_END, &context, RTF_OnObjectVerb, nullptr,
                                           BE_ENDRTFNOTIFY))
        return PUMP_FAILED;
    DrawMenuBar(window);
    return PUMP_CONTINUE;
}

int32_t CALLBACK BookClassRTF_OnControlNotify(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *control = reinterpret_cast<CTsyRichEdit *>(data->word5);
    if (block->event != kNotifyMessage || !control || !control->notify || GetFocus() != control->Window())
        return PUMP_CONTINUE;
    const auto *header = reinterpret_cast<const NMHDR *>(block->lParam);
    if (!header || header->code != EN_SELCHANGE)
        return PUMP_CONTINUE;
    // Ends the registrations of the last object menu.
    PumpRaiseObjectEvent(block->hwnd, BE_ENDRTFNOTIFY, 0, 0, nullptr, nullptr);
    const WORD type = reinterpret_cast<const SELCHANGE *>(header)->seltyp;
    if (type == SEL_OBJECT)
        return ShowObjectMenu(block->hwnd, control);
    if (type == SEL_EMPTY || (type & (SEL_TEXT | SEL_MULTICHAR | SEL_MULTIOBJECT)))
        RTF_RemoveObjectMenu(block->hwnd);
    return PUMP_CONTINUE;
}

int32_t CALLBACK BookClassRTF_OnObjectCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    HWND window = block->hwnd;
    PCONTAINERCREATE e = ContainerElement(data);
    auto *record = reinterpret_cast<MEMREC *>(data->record);
    if (!e || !record)
        return PUMP_CONTINUE;
    const COLORREF white = kWhite;
    CTsyRichEdit *control = RTF_ObjectCreate(window, HWND(), 0, &data->rect, data->id, record,
                                             static_cast<uint32_t>(e->field), e->font, node, &white);
    if (!control)
        return PUMP_CONTINUE;
    if (!PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTSIZED, BookClassRTF_OnObjectSize))
        return PUMP_FAILED;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(control);
    if (!PumpAddEventTransientControlNotifyEvent(window, data->id, PUMP_POS_END, &context, BookClassRTF_OnControlNotify,
                                                 nullptr, BE_ENDRTFOBJECT))
        return PUMP_FAILED;
    SendMessageA(control->Window(), EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    return PUMP_CONTINUE;
}

int32_t CALLBACK BookClassRTF_OnObjectDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    CRTFList *n = NodeOfObject(node);
    if (!n)
        return PUMP_CONTINUE;
    if (n->object == node)
        n->object = nullptr;
    RTF_ObjectDestroy(n->control, reinterpret_cast<MEMREC *>(data->record));
    PumpRaiseObjectEvent(block->hwnd, BE_ENDRTFOBJECT, 0, 0, nullptr, nullptr);
    PumpRaiseObjectEvent(block->hwnd, BE_ENDRTFNOTIFY, 0, 0, nullptr, nullptr);
    PlClearError();
    return PUMP_CONTINUE;
}

int32_t CALLBACK RTF_OnUpdateOleLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    for (CRTFList *n = R().head; n; n = n->prev)
        if (n->control && n->control->UpdateObjects(block->hwnd, g.pszAppName) < 0)
            return PlReportError(kErrLinkUpdate);
    R().linkUpdate = false;
    return PUMP_CONTINUE;
}

int32_t CALLBACK RTF_OnFileChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    // Every window's controls: each is named by the book window it is on.
    for (CRTFList *n = R().head; n; n = n->prev) {
        HWND on = n->control ? GetParent(n->control->Window()) : HWND();
        RTF_SetHostNames(on ? on : block->hwnd, n->object, n->control);
    }
    return PUMP_CONTINUE;
}

} // namespace

bool RTF_StockFontFormat(HWND window, HWND screen, int32_t font, LONG boldAbove, CHARFORMATA *f) {
    HGDIOBJ object = BookGetStockObject(window, static_cast<uint32_t>(font));
    const TEXTMETRICA *tm = BookGetTextMetrics(window, static_cast<uint32_t>(font));
    LOGFONTA lf{};
    if (!object || !tm || !GetObjectA(object, sizeof lf, &lf))
        return false;
    HDC dc = GetDC(screen);
    const int d = VerticalDpi(dc);
    ReleaseDC(screen, dc);
    *f = CHARFORMATA{};
    f->cbSize = sizeof *f;
    std::strncpy(f->szFaceName, lf.lfFaceName, sizeof f->szFaceName - 1);
    f->bCharSet = lf.lfCharSet;
    f->bPitchAndFamily = lf.lfPitchAndFamily;
    f->yHeight = ((tm->tmHeight - tm->tmInternalLeading) * kPoints + d / 2) / d * kTwips;
    f->dwEffects = (lf.lfWeight > boldAbove ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                   (lf.lfUnderline ? CFE_UNDERLINE : 0);
    return true;
}

// ---- the list ----

CRTFList *FindRTFNode(CRTFList *list, HWND control) {
    for (CRTFList *n = list; n; n = n->prev)
        if (n->control && n->control->Window() == control)
            return n;
    return nullptr;
}
CRTFList *FindRTFNode(HWND control) { return FindRTFNode(R().head, control); }
CRTFList *FindRTFNode(CRTFList *list, MEMREC *record) {
    for (CRTFList *n = list; n; n = n->prev)
        if (record && n->record == record)
            return n;
    return nullptr;
}

BOOL RTF_ObjectMenuShown(HWND window) { return window && R().objectMenu == window ? TRUE : FALSE; }

void RTF_RemoveObjectMenu(HWND window) {
    if (!RTF_ObjectMenuShown(window))
        return;
    R().objectMenu = HWND();
    if (!IsWindow(window))
        return;
    DeleteMenu(GetMenu(window), kObjectMenuPosition, MF_BYPOSITION);
    DrawMenuBar(window);
}

BOOL CALLBACK RTF_OnReleaseReference(HWND, PSTATICEVENTDATA data) {
    if (data) {
        FreeObjectRecord(reinterpret_cast<REOBJECT *>(data->word3));
        data->word3 = 0;
    }
    return TRUE;
}

BOOL RTF_SetHostNames(HWND window, POBJECTTREE object, CTsyRichEdit *control) {
    char app[kObjectNameSize] = "";
    if (LoadStringA(g.hResources, kStrAppName, app, sizeof app) <= 0)
        return FALSE;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return TRUE;
    std::string document;
    if (inst->fUntitled) {
        document = RtfLoadText(kStrUntitled);
    } else {
        char path[RS_PATH_SIZE] = "";
        VIRTUALFILE named{RS_VF_KIND, HGLOBAL(), 0};
        const bool ok = RsGetFileName(inst->hFile, &named) && RsGetFileNameText(&named, path, sizeof path) >= 0;
        RsReleaseFileName(&named);
        if (!ok)
            return FALSE;
        document.assign(path, strnlen(path, kDocumentNameSize));
    }
    char name[kObjectNameSize] = "";
    if (object && PumpPerformObjectEvent(window, BE_RTFHOSTNAMES, sizeof name, reinterpret_cast<LPARAM>(name), object,
                                         nullptr) == PUMP_FAILED)
        return FALSE;
    name[sizeof name - 1] = 0;
    std::string container = document;
    if (name[0]) {
        const std::string form = RtfLoadText(kStrContainerName);
        std::vector<char> text(form.size() + std::strlen(name) + document.size() + 1);
        std::snprintf(text.data(), text.size(), form.c_str(), name, document.c_str());
        container = text.data();
    }
    if (control) {
        if (control->ole)
            control->ole->SetHostNames(app, container.c_str());
        if (CTsyDocumentSite *site = control->DocumentSite())
            site->SetContainerName(container);
    }
    return TRUE;
}

BOOL RTF_IsAvailable() { return R().library ? TRUE : FALSE; }

void RTF_StreamInValue(HWND control, const void *value, size_t size) {
    ReadCookie cookie{static_cast<const uint8_t *>(value), size};
    EDITSTREAM s{reinterpret_cast<DWORD_PTR>(&cookie), 0, ReadStreamCallback};
    const bool rtf = size >= 5 && std::memcmp(value, "{\\rtf", 5) == 0;
    SendMessageA(control, EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&s));
}

HWND RTF_ControlWindow(CTsyRichEdit *control) { return control ? control->Window() : HWND(); }

CTsyRichEdit *RTF_ControlOfObject(POBJECTTREE object) {
    CRTFList *n = NodeOfObject(object);
    return n ? n->control : nullptr;
}

BOOL RTF_CanUndo(HWND control) {
    CRTFList *n = FindRTFNode(control);
    return n && n->control ? n->control->CanUndo() : FALSE;
}

// ---- registration ----

namespace {

// The formats a field's control takes from the clipboard (text, pictures,
// bitmaps; names and result texts from the language module) and the link
// format, once for the process.
bool MakePasteFormats() {
    auto *set = new CTsyTargetFormatSet(BookTsyControl());
    const struct {
        UINT format;
        DWORD medium;
        UINT name, result;
    } rows[] = {
        {CF_TEXT, kPasteMediumGlobal, 1054, 1055},
        {kPasteMetafilePicture, kMediumMetafile, 1058, 1059},
        {CF_BITMAP, kPasteMediumGdi, 1062, 1063},
    };
    int32_t r = set->Setup();
    for (const auto &row : rows) {
        if (r < 0)
            break;
        TsyPasteEntry e;
        e.format = row.format;
        e.medium = row.medium;
        e.name = RtfLoadText(row.name);
        e.result = RtfLoadText(row.result);
        e.flags = kFieldPasteFlags;
        r = set->Add(e);
    }
    if (r >= 0)
        r = set->AddLinkFormat(RegisterClipboardFormatA(kLinkSourceName));
    if (r < 0) {
        PlReportError(kRtfErrSetup);
        set->Shutdown(1);
        delete set;
        return false;
    }
    R().pasteFormats = set;
    return true;
}

} // namespace

BOOL RTF_InstallHandlers(HWND window) {
    // The class comes first, library or not: without it the fields' objects
    // would be neither measured nor shown, and they show their plain text.
    if (!PumpDeriveClass(window, BOOK_CLASS_CONTAINED, BOOK_CLASS_RICHTEXT))
        return FALSE;
    if (!R().library) {
        R().library = LoadLibraryA(PGRICHED_MODULE_NAME);
        if (!R().library) {
            // The window runs without rich-text controls, and says nothing.
            PlReportError(kErrNoLibrary, "");
            PlClearError();
            return TRUE;
        }
    }
    if (!PumpAddObjectClassEvent(window, BOOK_CLASS_RICHTEXT, PUMP_POS_END, PE_OBJECTCREATED,
                                 BookClassRTF_OnObjectCreate) ||
        !PumpAddObjectClassEvent(window, BOOK_CLASS_RICHTEXT, PUMP_POS_END, PE_OBJECTPURGE,
                                 BookClassRTF_OnObjectDestroy) ||
        !PumpAddEventEvent(window, WM_INITMENU, PUMP_POS_END, nullptr, RTF_OnWM_INITMENU, nullptr) ||
        !PumpAddEventEvent(window, BE_UPDATEOLELINKS, PUMP_POS_END, nullptr, RTF_OnUpdateOleLinks, nullptr) ||
        !PumpAddEventEvent(window, BE_FILECHANGE, PUMP_POS_END, nullptr, RTF_OnFileChange, nullptr))
        return FALSE;
    return R().pasteFormats || MakePasteFormats();
}

BOOL RTF_UnInstallHandlers(HWND window) {
    if (R().objectMenu == window)
        R().objectMenu = HWND();
    // Controls still listed are left alone, and with them the library
    // their windows run in and the paste formats they were given; the last
    // window without controls lets them go.
    if (R().head)
        return TRUE;
    if (R().pasteFormats) {
        R().pasteFormats->Shutdown(1);
        delete R().pasteFormats;
        R().pasteFormats = nullptr;
    }
    if (R().library) {
        FreeLibrary(R().library);
        R().library = HMODULE();
    }
    return TRUE;
}

// ---- controls ----

CTsyRichEdit *RTF_ObjectCreate(HWND window, HWND existing, DWORD style, const RECT *rect, UINT id, MEMREC *record,
                               uint32_t field, int32_t font, POBJECTTREE object, const COLORREF *colour) {
    if (!R().library)
        return nullptr;
    if (CRTFList *same = FindRTFNode(R().head, record)) {
        same->control->hold++;
        return same->control;
    }
    auto *node = new CRTFList();
    auto *control = new CTsyRichEdit();
    node->control = control;
    HWND made;
    if (!existing) {
        made = control->Create(window, rect, id, style ? style : kDefaultStyle, g.hInstance);
        if (!made) {
            PlReportError(kRtfErrCreate, "");
            return TakeDown(node, control, false);
        }
    }
    if (control->Setup(Tessaly_FrameWindow(), Tessaly_ContainerMenu(), R().pasteFormats, existing) < 0) {
        PlReportError(kRtfErrSetup);
        return TakeDown(node, control, false);
    }
    HWND w = control->Window();
    SendMessageA(w, EM_EXLIMITTEXT, 0, kControlLimit);
    control->SetWordWrap(1);
    if (font)
        SetDefaultFont(window, existing, control, font);
    PARAFORMAT p{};
    p.cbSize = sizeof p;
    p.dwMask = PFM_TABSTOPS;
    SendMessageA(w, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    // Only a stored record has a storage of its own; a new one's control
    // keeps its objects inside its RTF.
    if (record && RsIsRecordStored(record))
        if (IStorage *storage = RsGetRecordStorage(record, TRUE))
            control->SetRootStorage(storage);
    SendMessageA(w, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(colour ? *colour : kWhite));
    RTF_SetHostNames(window, object, control);
    if (record) {
        if (!RTF_LoadFromDatabase(window, control, record, field, TRUE))
            return TakeDown(node, control, false);
        node->record = record;
        RsAddRecordRef(record);
    }
    SendMessageA(w, EM_SETMODIFY, 0, 0);
    node->object = object;
    LinkNode(node);
    return control;
}

BOOL RTF_ObjectDestroy(CTsyRichEdit *control, MEMREC *record) {
    if (!control)
        return TRUE;
    CRTFList *node = NodeOfControl(control);
    if (--control->hold > 0)
        return TRUE;
    control->ShutdownActiveObjects();
    MEMREC *held = node && node->record ? node->record : record;
    if (held) {
        // A storage that took a new object list goes into the book with
        // its changes; one only read (a note looked at) changes nothing.
        if (control->GetRootStorage())
            RsCloseRecordStorage(held, control->StorageChanged() ? TRUE : FALSE);
        if (node && node->record)
            RsReleaseRecord(node->record, 0);
    }
    PlClearError();
    if (node)
        UnlinkNode(node);
    control->DestroyControlWindow();
    delete control;
    delete node;
    return TRUE;
}

BOOL RTF_LoadFromDatabase(HWND window, CTsyRichEdit *control, MEMREC *record, uint32_t field, BOOL postLinkUpdate) {
    const auto *value = static_cast<const uint8_t *>(RsGetField(record, field));
    if (!control || !value)
        return FALSE;
    if (value[0]) {
        const int32_t size = RsGetFieldSize(record, field);
        // The value ends at its first zero byte, as a text does.
        RTF_StreamInValue(control->Window(), value,
                          strnlen(reinterpret_cast<const char *>(value), static_cast<size_t>(size > 0 ? size : 0)));
    } else {
        SetWindowTextA(control->Window(), "");
    }
    if (control->LoadStoredObjects() < 0) {
        PlReportError(kErrLoadObjects);
        PlShowPendingError(window);
    }
    if (postLinkUpdate && !R().linkUpdate) {
        R().linkUpdate = true;
        PostMessageA(window, BE_UPDATEOLELINKS, 0, 0);
    }
    return TRUE;
}

namespace {

// The control's RTF through a temporary file of its own; the bytes, or
// false with the reason pending. The file is gone when this returns.
bool StreamOutThroughFile(CTsyRichEdit *control, std::vector<char> *bytes) {
    char dir[MAX_PATH] = "", name[MAX_PATH] = "";
    if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "RTF", 0, name))
        return PlReportError(kErrCreateTemp, GetLastError(), name) && false;
    HANDLE file =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, HANDLE());
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        DeleteFileA(name);
        return PlReportError(kErrCreateTemp, code, name) && false;
    }
    bool ok = true;
    EDITSTREAM s{reinterpret_cast<DWORD_PTR>(&file), 0, SaveCallback};
    const bool objects = control->GetRootStorage() != nullptr;
    SendMessageA(control->Window(), EM_STREAMOUT, objects ? SF_RTFNOOBJS : SF_RTF, reinterpret_cast<LPARAM>(&s));
    if (s.dwError)
        ok = PlReportError(kErrReadTemp, name) && false;
    if (ok && objects && control->SaveStoredObjects() < 0)
        ok = PlReportError(kErrSaveObjects) && false;
    if (ok) {
        const DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        bytes->assign(size, '\0');
        DWORD got = 0;
        if (size == INVALID_SET_FILE_POINTER || (size && !ReadFile(file, bytes->data(), size, &got, nullptr)) ||
            got != size)
            ok = PlReportError(kErrReadTemp, name) && false;
    }
    CloseHandle(file);
    DeleteFileA(name);
    return ok;
}

} // namespace

BOOL RTF_SaveToDatabase(CTsyRichEdit *control, MEMREC *record, uint32_t field, BOOL writeRecord) {
    if (!control || !record)
        return FALSE;
    control->ShutdownActiveObjects();
    if (!SendMessageA(control->Window(), EM_GETMODIFY, 0, 0))
        return TRUE;
    std::vector<char> bytes;
    if (!StreamOutThroughFile(control, &bytes))
        return FALSE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
    char *at = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!at) {
        if (block)
            GlobalFree(block);
        return PlReportError(rtferr::kGlobal, static_cast<uint32_t>(bytes.size() + 1));
    }
    std::memcpy(at, bytes.data(), bytes.size());
    // Stored with its ending zero, as every text field is.
    const bool stored = RsSetField(record, field, at, static_cast<int32_t>(bytes.size() + 1)) &&
                        (!writeRecord || RsWriteRecord(record));
    GlobalUnlock(block);
    if (GlobalFree(block))
        PlReportError(kErrFree);
    if (!stored)
        return FALSE;
    if (control->GetRootStorage())
        control->DeleteUnusedStorages();
    SendMessageA(control->Window(), EM_SETMODIFY, 0, 0);
    return TRUE;
}

// ---- painting ----

BOOL CALLBACK BookClassRTF_OnPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data) {
    CRTFList *n = NodeOfObject(node);
    if (!n || !n->control)
        return Book_OnFieldRichTextPlainPaint(window, dc, node, data);
    PCONTAINERCREATE e = ContainerElement(data);
    SAVEDDC saved{};
    ContainerSetupDCEx(dc, e, &saved, node, data);
    const int d = VerticalDpi(dc);
    RECT r = data->rect;
    InflateRect(&r, -1, -1);
    RECT t{ToTwips(r.left, d), ToTwips(r.top, d), ToTwips(r.right, d), ToTwips(r.bottom, d)};
    HWND w = n->control->Window();
    const LRESULT length = GetWindowTextLengthA(w);
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dc;
    fr.rc = fr.rcPage = t;
    fr.chrg = CHARRANGE{0, -1};
    if (data->flags & kMeasureFlag) {
        fr.rc.bottom = fr.rcPage.bottom = kFarBottom;
        SendMessageA(w, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
        const LONG bottom = ToPixels(fr.rc.bottom, d) + 1;
        POBJECTTREE parent = PumpGetObjectParent(window, node);
        POBJECTDATA pd = parent ? PumpObjectAttributes(parent) : nullptr;
        const uint32_t flags = e ? e->size : 0;
        if (flags & kWidthFollows)
            data->rect.right = std::max(data->rect.right, pd ? pd->rect.right : data->rect.right);
        if (flags & kHeightFollows)
            data->rect.bottom = std::max(bottom, pd ? pd->rect.bottom : bottom);
        else
            data->rect.bottom = std::max(data->rect.bottom, bottom);
    } else {
        LRESULT next = SendMessageA(w, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
        while (next > 0 && next < length && fr.rc.bottom != t.bottom && fr.rc.bottom < t.bottom) {
            const LONG top = fr.rc.bottom;
            fr.rc = t;
            fr.rc.top = top;
            fr.chrg = CHARRANGE{static_cast<LONG>(next), -1};
            const LRESULT again = SendMessageA(w, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
            if (again <= next)
                break;
            next = again;
        }
    }
    SendMessageA(w, EM_FORMATRANGE, 0, 0);
    ContainerResetDCEx(dc, e, &saved, node, data);
    return TRUE;
}
