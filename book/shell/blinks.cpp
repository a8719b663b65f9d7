// Links between entries: made and broken with their undo steps, the link
// indicators refreshed, links followed by the kind of their far end, and
// another book file reopened to show an entry of it.
//
// Nothing from a book runs unasked: a linked document goes to the desktop
// opener as one argument (a target with a scheme takes the internet links'
// scheme check); a linked program (a file link with arguments) is started by
// argument vector only after the user allowed that program with those
// arguments for this book (the answer is kept in the user's settings),
// never through a shell.
#include <cstring>
#include <string>

#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/container.h"
#include "alm32b/links.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/shell/links_private.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/shell_open.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kErrLinkNoSection = 1, kErrLinkStart = 38, kErrLinkKind = 86;
constexpr uint32_t kCondition83 = 83, kCondition84 = 84;
constexpr UINT kMsgCannotOpen = 5001, kMsgRunProgram = 25120;
constexpr uint32_t kShellStarted = 32; // a desktop-opener answer above this is success
constexpr size_t kTableNameSize = 64;
constexpr size_t kIdSize = 8;
constexpr uint32_t kSectionTypeJoined = 0x510; // its first word links to another section
constexpr char kProgramsKey[] = "Linked Programs";

// What is needed to show an entry of another book once it is open.
struct ReopenRequest {
    VIRTUALFILE file{RS_VF_KIND, HGLOBAL(), 0};
    char table[kTableNameSize + 1] = "";
    uint8_t id[kIdSize] = {};
    ~ReopenRequest() { RsReleaseFileName(&file); }
};
ReopenRequest &Request() {
    static ReopenRequest request;
    return request;
}

int32_t RaiseLink(HWND window, uint32_t event, WPARAM wParam = 0, LPARAM lParam = 0) {
    return PumpRaiseObjectEvent(window, event, wParam, lParam, nullptr, nullptr);
}

bool Refreshed(HWND window, MEMREC *a, MEMREC *b) {
    return Link_UpdateUIForRecord(window, a) && Link_UpdateUIForRecord(window, b) &&
           RaiseLink(window, PE_FOCUSCHANGED) != PUMP_FAILED && RaiseLink(window, PE_SELCHANGED) != PUMP_FAILED;
}

struct Reflect {
    const void *id;
};

// The user's permission to start a program linked from this book with
// these arguments: asked once per book, program and arguments (the question
// shows both), kept in the user's settings; other arguments ask again.
bool ProgramAllowed(HWND window, const std::string &program, const std::string &arguments) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    char book[RS_PATH_SIZE] = "";
    if (!inst || !inst->hFile)
        return false;
    VIRTUALFILE named{RS_VF_KIND, HGLOBAL(), 0};
    bool ok = RsGetFileName(inst->hFile, &named) && RsGetFileNameText(&named, book, sizeof book) >= 0;
    RsReleaseFileName(&named);
    if (!ok)
        return false;
    // The program quoted as the link dialog takes it: the text shown is the
    // text kept, and a program and its arguments never run into each other.
    const std::string command = "\"" + program + "\" " + arguments;
    std::string value = std::string(book) + "|" + command;
    if (BookGetProfileInt(kProgramsKey, value.c_str(), 0, PL_STORE_USER) == 1)
        return true;
    if (PlMessageBox(window, g.hResources, g.pszAppName, kMsgRunProgram, MB_YESNO | MB_ICONQUESTION, command.c_str()) !=
        IDYES)
        return false;
    BookWriteProfileInt(window, kProgramsKey, value.c_str(), 1, PL_STORE_USER);
    return true;
}

// A file link: the stored path opened by the desktop opener (a target with
// an unusual scheme only after the question internet links ask), or, with
// arguments, the program started with them once the user allowed it.
int32_t ActivateFile(HWND window, MEMREC *record) {
    const char *path = static_cast<const char *>(RsGetField(record, RS_FILELINK_PATH));
    if (!path)
        return 0;
    const char *arguments = static_cast<const char *>(RsGetField(record, RS_FILELINK_ARGUMENTS));
    if (arguments && *arguments) {
        if (!ProgramAllowed(window, path, arguments))
            return 0;
        if (PlStartProgram(window, path, SW_SHOWNORMAL, arguments))
            return 2;
        PlClearError();
        PlReportError(kErrLinkStart, path, static_cast<uint32_t>(GetLastError()));
        return 0;
    }
    if (!ShellTargetAllowed(window, path))
        return 0;
    uint32_t result = ShellExecuteA(window, "open", path, nullptr, nullptr, SW_SHOWNORMAL).Value();
    if (result > kShellStarted)
        return 2;
    PlReportError(kErrLinkStart, path, result);
    return 0;
}

int32_t ShowCannotOpen(HWND window) {
    PlMessageBox(window, g.hResources, g.pszAppName, kMsgCannotOpen, MB_ICONINFORMATION, nullptr);
    return 2;
}

// The section holding a record: by its table handle, or else the section
// whose table is the same table of the same book (a far record of a link
// comes through a handle of its own).
PSECTIONINST SectionOfEntry(HWND book, MEMREC *record) {
    if (PSECTIONINST s = Book_GetSectionFromRecord(book, record))
        return s;
    PBOOKINST inst = BookGetInstance(book);
    MEMTABLE *table = RsGetRecordTable(record);
    char name[kTableNameSize + 1], other[kTableNameSize + 1];
    if (!inst || !table || RsGetTableName(table, name, sizeof name) < 0)
        return nullptr;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        MEMTABLE *t = s->mainTable;
        if (!s->fDivider && t && t != RS_FAILED_TABLE && RsGetTableFile(t) == RsGetTableFile(table) &&
            RsGetTableName(t, other, sizeof other) >= 0 && lstrcmpiA(name, other) == 0)
            return s;
    }
    PlClearError();
    return nullptr;
}

struct Shown {
    MEMREC *record;
    POBJECTTREE found;
};

// The focusable page object showing the record (another handle of it).
BOOL CALLBACK FindShown(HWND, POBJECTTREE node, void *user) {
    auto *shown = static_cast<Shown *>(user);
    POBJECTDATA d = PumpObjectAttributes(node);
    auto *record = d && (d->flags & OBJ_FOCUSABLE) ? reinterpret_cast<MEMREC *>(d->record) : nullptr;
    if (record && RsIsRecordStored(record) && RsCompareIds(record, shown->record) == 0) {
        shown->found = node;
        return FALSE;
    }
    return TRUE;
}

// Turns to the entry (event 5452) and gives it the focus.
bool ShowAndFocus(HWND book, MEMREC *record) {
    SHOWENTRYREQUEST show{SectionOfEntry(book, record), reinterpret_cast<uintptr_t>(record), 0};
    if (!show.section || RaiseLink(book, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&show)) == PUMP_FAILED)
        return false;
    Shown shown{record, nullptr};
    PumpEnumerateObjectsOfClass(book, nullptr, BOOK_CLASS_CONTAINER, FindShown, &shown);
    if (shown.found)
        Book_FocusObject(book, shown.found);
    return true;
}

int32_t ActivateEntry(HWND window, HWND book, MEMREC *record) {
    if (SectionOfEntry(book, record))
        return ShowAndFocus(book, record) ? 2 : 0;
    PBOOKINST inst = BookGetInstance(book);
    if (inst && RsGetTableFile(RsGetRecordTable(record)) == inst->hFile) {
        PlReportError(kErrLinkNoSection);
        return 0;
    }
    if (window != book)
        EndDialog(window, 2);
    return Link_QueueReOpen(book, record) ? 2 : 0;
}

} // namespace

BOOL Link_SplitFileText(LPCSTR text, uint32_t size, LPSTR path, LPSTR arguments) {
    if (!text || !path || !arguments || size == 0)
        return PlReportError(kErrLinkKind, "file link");
    size_t n = strnlen(text, size);
    if (n == size || n >= RS_PATH_SIZE) // no end within the bounds, or too long
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(RS_PATH_SIZE));
    const char *p = text;
    while (*p == ' ')
        ++p;
    path[0] = arguments[0] = '\0';
    if (*p == '"') {
        const char *close = std::strchr(p + 1, '"');
        if (!close)
            return PlReportError(kErrLinkKind, "file link");
        std::memcpy(path, p + 1, static_cast<size_t>(close - p - 1));
        path[close - p - 1] = '\0';
        const char *rest = close + 1;
        while (*rest == ' ')
            ++rest;
        std::strcpy(arguments, rest);
    } else {
        std::strcpy(path, p); // a path alone, blanks and all
    }
    size_t end = std::strlen(path);
    while (end > 0 && path[end - 1] == ' ')
        path[--end] = '\0';
    return path[0] ? TRUE : PlReportError(kErrLinkKind, "file link");
}

BOOL Link_MakeLink(HWND window, MEMREC *a, MEMREC *b) {
    if (!Undo_AddNewLink(window, a, b, RS_LINK_ENTRY))
        return FALSE;
    int32_t mode84 = PlSetReportMode(kCondition84, PL_REPORT_QUIET);
    int32_t mode83 = PlSetReportMode(kCondition83, PL_REPORT_QUIET);
    bool ok = RsLinkRecords(a, b, RS_LINK_ENTRY, 1) && Refreshed(window, a, b);
    PlSetReportMode(kCondition84, mode84);
    PlSetReportMode(kCondition83, mode83);
    return ok;
}

BOOL Link_BreakLink(HWND window, MEMREC *a, MEMREC *b) {
    return Undo_AddDeletedLink(window, a, b, RS_LINK_ENTRY) && RsUnlinkRecords(a, b, RS_LINK_ENTRY) &&
           Refreshed(window, a, b);
}

bool LinkBreakFarEnd(HWND window, MEMREC *source, uint32_t kind, MEMREC *far, MEMLINK *link) {
    if (RaiseLink(window, BE_FLUSHUNDO) == PUMP_FAILED)
        return false;
    if (kind == LINK_KIND_ATTACHMENT)
        return Undo_AddRemovedAttachment(window, source, link) && RsRemoveLink(link) &&
               Link_UpdateUIForRecord(window, source);
    return far && Link_BreakLink(window, source, far);
}

BOOL Link_UpdateUIForRecord(HWND window, MEMREC *record) {
    const void *id = record ? RsGetField(record, 0) : nullptr;
    if (!id)
        return FALSE;
    Reflect reflect{id};
    return PumpEnumerateObjectsOfClass(window, nullptr, BOOK_CLASS_LINK, Link_ReflectLinkCallback, &reflect);
}

BOOL CALLBACK Link_ReflectLinkCallback(HWND window, POBJECTTREE node, void *user) {
    POBJECTDATA d = PumpObjectAttributes(node);
    auto *record = d ? reinterpret_cast<MEMREC *>(d->record) : nullptr;
    const void *id = record ? RsGetField(record, 0) : nullptr;
    if (!id)
        return FALSE;
    if (std::memcmp(id, static_cast<Reflect *>(user)->id, kIdSize) != 0)
        return TRUE;
    // The indicator keeps its size: drawing it again shows its new state
    // at once; the rebuild of its section follows.
    PumpInvalidateObject(window, node);
    auto *section = reinterpret_cast<PSECTIONINST>(ContainerSection(d));
    if (!section)
        return TRUE;
    PostMessageA(window, BE_CONTENTSCHANGED, 0, reinterpret_cast<LPARAM>(section));
    if (section->dwSectionType == kSectionTypeJoined && section->typeData)
        PostMessageA(window, BE_CONTENTSCHANGED, 0, *static_cast<LPARAM *>(section->typeData));
    return TRUE;
}

uint32_t Link_ClassifyLink(MEMLINK *link, MEMREC **far) {
    *far = nullptr;
    if (RsGetLinkType(link) == RS_LINK_ATTACHMENT)
        return LINK_KIND_ATTACHMENT;
    MEMREC *r = RsOpenLinkTarget(link, 1);
    if (!r || r == RS_FAILED_RECORD) {
        uint32_t reason = PlGetPendingError();
        PlClearError();
        return reason == RS_ERROR_DAMAGED ? LINK_KIND_LATER : LINK_KIND_UNOPENABLE;
    }
    *far = r;
    return RsIsFileLink(r) ? LINK_KIND_FILE : RsIsInternetLink(r) ? LINK_KIND_INTERNET : LINK_KIND_ENTRY;
}

int32_t Link_Activate(HWND window, MEMREC *record, MEMLINK *link, uint32_t kind) {
    HWND book = BookGetBookWindow(window);
    switch (kind) {
    case LINK_KIND_FILE:
        return record ? ActivateFile(window, record) : 0;
    case LINK_KIND_LATER:
        if (!record) {
            MEMREC *opened = RsOpenLinkTarget(link, 0);
            if (!opened || opened == RS_FAILED_RECORD) {
                PlClearError();
                return ShowCannotOpen(window);
            }
            int32_t r = ActivateEntry(window, book, opened);
            RsReleaseRecord(opened, 0);
            return r;
        }
        return ActivateEntry(window, book, record);
    case LINK_KIND_ENTRY:
        return record ? ActivateEntry(window, book, record) : 0;
    case LINK_KIND_INTERNET: {
        const char *address = record ? static_cast<const char *>(RsGetField(record, RS_NETLINK_ADDRESS)) : nullptr;
        if (!address)
            return 0;
        Book_OnCallInternet(address);
        return 2;
    }
    case LINK_KIND_ATTACHMENT: {
        char path[RS_PATH_SIZE];
        if (!RsGetAttachment(nullptr, link, RS_EXTRACT_TEMPORARY, path))
            return 0;
        if (ShellExecuteA(window, "open", path, nullptr, nullptr, SW_SHOWNORMAL).Value() > kShellStarted)
            return 2;
        return ShowCannotOpen(window);
    }
    case LINK_KIND_UNOPENABLE:
        return ShowCannotOpen(window);
    default:
        PlReportError(kErrLinkKind, "link");
        return 0;
    }
}

BOOL Link_QueueReOpen(HWND window, MEMREC *record) {
    const void *id = record ? RsGetField(record, 0) : nullptr;
    if (!id)
        return FALSE;
    ReopenRequest &request = Request();
    std::memcpy(request.id, id, kIdSize);
    MEMTABLE *table = RsGetRecordTable(record);
    if (RsGetTableName(table, request.table, sizeof request.table) < 0)
        return FALSE;
    RsReleaseFileName(&request.file);
    if (!RsGetFileName(RsGetTableFile(table), &request.file))
        return FALSE;
    return PostMessageA(window, BE_LINKREOPEN, 0, 0);
}

int32_t CALLBACK Link_InternalReOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    ReopenRequest &request = Request();
    STATICEVENTDATA open{};
    open.word3 = reinterpret_cast<uintptr_t>(&request.file);
    EVENTPARMBLOCK opening = *block;
    int32_t opened = Book_OnFileOpen(&opening, &open);
    if (opened == 0 || opened == PUMP_HANDLED)
        return opened;
    PBOOKINST inst = BookGetInstance(window);
    MEMTABLE *table = inst && inst->hFile ? RsOpenTable(inst->hFile, request.table) : nullptr;
    if (!table || table == RS_FAILED_TABLE)
        return 0;
    int32_t result = 0;
    MEMREC *record = RsFindRecord(table, 0, request.id, kIdSize);
    if (record && record != RS_FAILED_RECORD) {
        if (ShowAndFocus(window, record))
            result = 1;
        RsReleaseRecord(record, 0);
    }
    RsCloseTable(table, 0);
    return result;
}
