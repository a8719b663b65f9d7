// Team mail: the book window's session with the team-mail runtime
// (loaded by name; without it the book has no team mail), send mail (1016)
// and get mail (1017), composing a message from the selected entries, and
// the mail check that starts the mail button's film.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "book/common/common.h"
#include "book/shell/mail_private.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace mail {

constexpr uint32_t kErrNoMemory = 3, kErrNoGlobal = 4, kErrFree = 37;
constexpr uint32_t kSessionNoMemory = 120;
constexpr UINT kStrSubject = 50520, kStrErrorCaption = 50510;
constexpr UINT kMsgNoMail = 24000, kMsgUndeliverable = 24005, kMsgNotSent = 24010;
constexpr UINT kTimerMail = 25742;
constexpr uint32_t kFieldMail = 20, kFieldMail2 = 34, kFieldFirst = 7, kFieldSurname = 8;
constexpr uint32_t kSlotBuffer = 260, kFixedBuffer = 200, kErrorText = 256;
constexpr uint16_t kDescribeKind = 3;
constexpr uint32_t kAddressSection = DBID_ADDRESSBOOK;
constexpr uint32_t kSoundFromClipboard = 12;

struct Runtime {
    const char *name = "ZVTMR11.DLL";
    HMODULE module{};
    TMSTARTSESSION start = nullptr;
    TMENDSESSION end = nullptr;
    TMBEGINHANDOVER begin = nullptr;
    TMHANDOVER handOver = nullptr;
    TMGETMESSAGEHANDLE messageHandle = nullptr;
    TMGETSENDSTATUS sendStatus = nullptr;
    TMGETLASTERROR lastError = nullptr;
    TMRELEASE release = nullptr;
    TMENDHANDOVER endHandOver = nullptr;
    TMGETMAIL getMail = nullptr;
    TMISMAILWAITING waiting = nullptr;
    int32_t checkBusy = 0; // a mail check runs
    int32_t sessions = 0;  // open sessions; the module goes with the last
};
Runtime &R() {
    static Runtime r;
    return r;
}

void Unload() {
    Runtime &r = R();
    if (r.module)
        FreeLibrary(r.module);
    const char *name = r.name;
    r = Runtime{};
    r.name = name;
}

template <typename F> void Entry(F *out, const char *name) {
    *out = reinterpret_cast<F>(GetProcAddress(R().module, name));
}

// The runtime is loaded for the book windows' sessions and let go with the
// last of them, so that each start finds it (or its absence) anew.
bool Load() {
    Runtime &r = R();
    if (r.start)
        return true;
    if (r.module)
        return false; // loaded without its entries
    r.module = LoadLibraryA(r.name);
    if (!r.module)
        return false;
    Entry(&r.start, "TmStartSession");
    Entry(&r.end, "TmEndSession");
    Entry(&r.begin, "TmBeginHandOver");
    Entry(&r.handOver, "TmHandOver");
    Entry(&r.messageHandle, "TmGetMessageHandle");
    Entry(&r.sendStatus, "TmGetSendStatus");
    Entry(&r.lastError, "TmGetLastError");
    Entry(&r.release, "TmRelease");
    Entry(&r.endHandOver, "TmEndHandOver");
    Entry(&r.getMail, "TmGetMail");
    Entry(&r.waiting, "TmIsMailWaiting");
    if (!r.start || !r.end || !r.begin || !r.handOver || !r.messageHandle || !r.sendStatus || !r.lastError ||
        !r.release || !r.endHandOver || !r.getMail || !r.waiting)
        r.start = nullptr;
    if (!r.start)
        Unload();
    return r.start != nullptr;
}

uintptr_t SessionOf(HWND window) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    return inst ? inst->hMailSession : 0;
}

// The descriptor's fixed blocks are module-wide: one message is composed at
// a time.
struct Fixed {
    char *slots[3];
    char *slotBuffers[3];
    char *buffer52, *buffer56;
    TMENTRY *originator;
    char *originatorAddress, *originatorSecond;
};
Fixed &F() {
    static Fixed f;
    return f;
}

void *Zeroed(size_t size) {
    void *p = std::calloc(1, size);
    if (!p)
        PlReportError(kErrNoGlobal, static_cast<uint32_t>(size));
    return p;
}

void FreeFixed() {
    Fixed &f = F();
    for (int i = 0; i < 3; ++i) {
        std::free(f.slotBuffers[i]);
        std::free(f.slots[i]);
    }
    std::free(f.buffer52);
    std::free(f.buffer56);
    std::free(f.originatorAddress);
    std::free(f.originatorSecond);
    std::free(f.originator);
    f = Fixed{};
}

bool InitMailDesc(PMAILSTRUCT m) {
    FreeFixed();
    std::memset(&m->desc, 0, sizeof m->desc);
    Fixed &f = F();
    for (int i = 0; i < 3; ++i) {
        f.slots[i] = static_cast<char *>(Zeroed(sizeof(char *)));
        f.slotBuffers[i] = static_cast<char *>(Zeroed(kSlotBuffer));
        if (!f.slots[i] || !f.slotBuffers[i])
            return false;
        *reinterpret_cast<char **>(f.slots[i]) = f.slotBuffers[i];
    }
    m->desc.slot84 = reinterpret_cast<char **>(f.slots[0]);
    m->desc.slot88 = reinterpret_cast<char **>(f.slots[1]);
    m->desc.slot92 = reinterpret_cast<char **>(f.slots[2]);
    m->desc.word76 = 0;
    m->desc.word80 = 1;
    m->desc.word148 = 1;
    f.buffer52 = static_cast<char *>(Zeroed(kFixedBuffer));
    f.buffer56 = static_cast<char *>(Zeroed(kFixedBuffer));
    f.originator = static_cast<TMENTRY *>(Zeroed(sizeof(TMENTRY)));
    f.originatorAddress = static_cast<char *>(Zeroed(TM_ADDRESS_SIZE));
    f.originatorSecond = static_cast<char *>(Zeroed(TM_ADDRESS_SIZE));
    if (!f.buffer52 || !f.buffer56 || !f.originator || !f.originatorAddress || !f.originatorSecond)
        return false;
    m->desc.buffer52 = f.buffer52;
    m->desc.buffer56 = f.buffer56;
    f.originator->address = f.originatorAddress;
    f.originator->second = f.originatorSecond;
    m->desc.originator = f.originator;
    m->desc.originatorCount = 0;
    m->desc.hasOriginator = 0;
    return true;
}

// Adds one element to a list (its has-entries word, count and array) whose
// elements are elementSize bytes; the new element's place, or null.
void *Grow(uint32_t *has, uint16_t *count, void **array, size_t elementSize) {
    if (*count >= MAIL_MAX_COUNT)
        return nullptr;
    size_t n = static_cast<size_t>(*count) + 1;
    void *grown = std::realloc(*array, n * elementSize);
    if (!grown) {
        PlReportError(kErrNoMemory, static_cast<uint32_t>(n * elementSize));
        if (*count == 0)
            *has = 0;
        return nullptr;
    }
    *array = grown;
    void *place = static_cast<char *>(grown) + (n - 1) * elementSize;
    std::memset(place, 0, elementSize);
    *count = static_cast<uint16_t>(n);
    *has = 1;
    return place;
}

// Takes back the last element after its text could not be made.
void Shrink(uint32_t *has, uint16_t *count, void **array) {
    if (--*count == 0) {
        std::free(*array);
        *array = nullptr;
        *has = 0;
    }
}

void ShowBox(HWND window, UINT id, UINT flags) { PlMessageBox(window, g.hResources, g.pszAppName, id, flags, nullptr); }

void SendMessageOut(HWND window, PMAILSTRUCT m) {
    Runtime &r = R();
    uintptr_t session = SessionOf(window);
    if (PumpRaiseObjectEvent(window, BE_CANCELMODE, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return;
    if (r.begin(session, m->sendContext) != TM_OK)
        return;
    bool go = true;
    if (m->desc.hasOriginator == 0) {
        const char *user = reinterpret_cast<const char *>(m->sendContext + TM_CONTEXT_ADDRESS);
        size_t length = strnlen(user, TM_CONTEXT_SIZE - TM_CONTEXT_ADDRESS);
        // The user's address is copied only when it fits its buffer.
        if (length >= TM_ADDRESS_SIZE) {
            go = false;
        } else {
            m->desc.hasOriginator = 1;
            m->desc.originatorCount = 1;
            m->desc.reserved38 = 0;
            std::memcpy(m->desc.originator->address, user, length + 1);
        }
    }
    if (go) {
        uint16_t answer = r.handOver(session, m->sendContext, &m->desc, &m->message);
        if (answer == TM_OK) {
            uint16_t status = r.sendStatus(session, r.messageHandle(m->message));
            if (status == TM_STATUS_UNDELIVERABLE)
                ShowBox(window, kMsgUndeliverable, MB_ICONHAND);
            else if (status != 0)
                ShowBox(window, kMsgNotSent, MB_ICONHAND);
        } else if (answer != TM_ERROR_CANCELLED) {
            char why[kErrorText] = "";
            r.lastError(why, sizeof why, session);
            // The box belongs to the book window, so that it cannot fall
            // behind it.
            if (LPSTR caption = BookLoadString(g.hResources, kStrErrorCaption)) {
                MessageBoxA(BookGetBookWindow(window), why, caption, MB_ICONHAND | MB_OK);
                BookFreeString(caption);
            }
        }
    }
    r.release(session);
    r.endHandOver(session);
}

int32_t CALLBACK Mail_OnSysCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if ((block->wParam & 0xFFF0) != SC_CLOSE)
        return PUMP_CONTINUE;
    *reinterpret_cast<int32_t *>(data->word1) = 1;
    return PUMP_HANDLED;
}

int32_t CALLBACK Mail_OnClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    *reinterpret_cast<int32_t *>(data->word1) = 1;
    block->callDefault = 0;
    return PUMP_HANDLED;
}

int32_t RunMailDialog(HWND window, bool fromClipboard) {
    auto *m = static_cast<PMAILSTRUCT>(std::calloc(1, sizeof(MAILSTRUCT)));
    if (!m)
        return PlReportError(kErrNoMemory, static_cast<uint32_t>(sizeof(MAILSTRUCT)));
    if (fromClipboard) {
        m->desc.withClipboard = 1;
        Bookmgr_PlaySound(window, kSoundFromClipboard, FALSE);
    }
    Mail_CalcOurCrewnoteDialogStart(window, m);
    ShowCrewnoteDialogBox(window, m);
    std::free(m);
    return 1;
}

} // namespace mail

using namespace mail;

BOOL SendMailStart(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    char language[4] = "";
    if (!PlGetLanguageCode(language, sizeof language))
        return FALSE;
    if (!Load())
        return TRUE; // no runtime: the book goes on without team mail
    uint16_t answer = R().start(&inst->hMailSession, window, language);
    if (answer != TM_OK) {
        inst->hMailSession = 0;
        if (R().sessions == 0)
            Unload();
        return answer == TM_ERROR_NOMEMORY ? PlReportError(kErrNoGlobal, kSessionNoMemory) : TRUE;
    }
    ++R().sessions;
    constexpr uint8_t kTransient = 1;
    return PumpAddEventTransientCommandEvent(window, BOOK_CMD_SENDMAIL, kTransient, nullptr, ShowSendMailDialogBox,
                                             nullptr, BE_ENDSENDMAIL) &&
           PumpAddEventTransientCommandEvent(window, BOOK_CMD_GETMAIL, kTransient, nullptr, SM_OnMenuGetMail, nullptr,
                                             BE_ENDSENDMAIL) &&
           PumpAddTransientEventEvent(window, WM_TIMER, kTransient, nullptr, Mail_SetMailIconState, nullptr,
                                      BE_ENDSENDMAIL) &&
           PumpAddTransientEventEvent(window, WM_ACTIVATE, kTransient, nullptr, Mail_wmActivateHandler, nullptr,
                                      BE_ENDSENDMAIL) &&
           PumpAddTransientEventEvent(window, BE_MAILICONSTATE, kTransient, nullptr, Mail_SetMailIconState, nullptr,
                                      BE_ENDSENDMAIL) &&
           PumpAddTransientEventEvent(window, WM_ACTIVATE, kTransient, nullptr, Mail_InvalidateMailButton, nullptr,
                                      BE_ENDSENDMAIL);
}

BOOL SendMailStop(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hMailSession)
        return TRUE;
    PumpRaiseObjectEvent(window, BE_ENDSENDMAIL, 0, 0, nullptr, nullptr);
    if (R().end)
        R().end(&inst->hMailSession);
    inst->hMailSession = 0;
    if (--R().sessions <= 0)
        Unload();
    return TRUE;
}

int32_t CALLBACK ShowSendMailDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return RunMailDialog(block->hwnd, false) ? PUMP_CONTINUE : PUMP_FAILED;
}

BOOL MailForDrop(HWND window, BOOL fromClipboard) {
    if (!SessionOf(window))
        return FALSE;
    return RunMailDialog(window, fromClipboard != 0) != 0;
}

int32_t CALLBACK SM_OnMenuGetMail(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!R().getMail || R().getMail(SessionOf(window)) == 0)
        PlMessageBox(window, g.hResources, g.pszAppName, kMsgNoMail, 0, nullptr);
    return PUMP_CONTINUE;
}

void Mail_CalcOurCrewnoteDialogStart(HWND window, PMAILSTRUCT m) {
    m->includeText = 0;
    m->addresses = 0;
    HWND book = BookGetBookWindow(window);
    for (PSELECTDATA s = PumpQueryObjectSelectFirst(book, nullptr); s && s->record;
         s = PumpQueryObjectSelectNext(book, nullptr)) {
        m->includeText = 1;
        PSECTIONINST section = Book_GetSectionFromRecord(book, s->record);
        if (section && section->dwSectionType == kAddressSection)
            m->addresses = 1;
    }
    m->addressOnly = 0;
}

BOOL Mail_AddStringToDataBlock(PTMMESSAGEDESC d, LPCSTR text) {
    void *array = d->lines;
    auto *place = static_cast<char **>(Grow(&d->hasLines, &d->lineCount, &array, sizeof(char *)));
    d->lines = static_cast<char **>(array);
    if (!place)
        return FALSE;
    size_t length = std::strlen(text);
    auto *line = static_cast<char *>(std::malloc(length + 3));
    if (!line) {
        PlReportError(kErrNoMemory, static_cast<uint32_t>(length + 3));
        Shrink(&d->hasLines, &d->lineCount, &array);
        d->lines = static_cast<char **>(array);
        return FALSE;
    }
    std::memcpy(line, text, length);
    std::memcpy(line + length, "\r\n", 3);
    *place = line;
    return TRUE;
}

BOOL Mail_AddAddressStringToRecipientBlock(PTMMESSAGEDESC d, LPCSTR text) {
    void *array = d->recipients;
    auto *place = static_cast<TMENTRY *>(Grow(&d->hasRecipients, &d->recipientCount, &array, sizeof(TMENTRY)));
    d->recipients = static_cast<TMENTRY *>(array);
    if (!place)
        return FALSE;
    size_t length = std::strlen(text);
    auto *address = static_cast<char *>(std::malloc(length + 1));
    if (!address) {
        PlReportError(kErrNoMemory, static_cast<uint32_t>(length + 1));
        Shrink(&d->hasRecipients, &d->recipientCount, &array);
        d->recipients = static_cast<TMENTRY *>(array);
        return FALSE;
    }
    std::memcpy(address, text, length + 1);
    place->address = address;
    return TRUE;
}

int32_t Mail_AddAddressToRecipients(HWND, PMAILSTRUCT m) {
    const uint32_t fields[] = {kFieldMail, kFieldMail2, kFieldFirst, kFieldSurname};
    // A field the entry's table lacks cannot be read; a field without a
    // value is empty (the record store gives no value then).
    const char *texts[4] = {};
    MEMTABLE *table = RsGetRecordTable(m->record);
    for (int i = 0; i < 4; ++i) {
        if (!table || RsGetFieldType(table, fields[i]) < 0)
            return 0;
        texts[i] = static_cast<const char *>(RsGetField(m->record, fields[i]));
        if (!texts[i])
            texts[i] = "";
    }
    std::string address;
    if (*texts[0])
        address = texts[0];
    else if (*texts[1])
        address = texts[1];
    else if (*texts[2])
        address = std::string(texts[2]) + " " + texts[3];
    else if (*texts[3])
        address = texts[3];
    else
        return 1;
    // Built in a buffer of MAIL_ADDRESS_SIZE: a longer address is refused.
    if (address.size() >= MAIL_ADDRESS_SIZE)
        return 1;
    return Mail_AddAddressStringToRecipientBlock(&m->desc, address.c_str()) ? 2 : 0;
}

void Mail_cleanUpFromSendMail(HWND, PMAILSTRUCT m) {
    for (uint16_t i = 0; m->desc.lines && i < m->desc.lineCount; ++i)
        std::free(m->desc.lines[i]);
    std::free(m->desc.lines);
    for (uint16_t i = 0; m->desc.recipients && i < m->desc.recipientCount; ++i)
        std::free(m->desc.recipients[i].address);
    std::free(m->desc.recipients);
    m->desc.lines = nullptr;
    m->desc.recipients = nullptr;
    m->desc.lineCount = m->desc.recipientCount = 0;
    m->desc.hasLines = m->desc.hasRecipients = 0;
    FreeFixed();
}

void Mail_ComposeFromSelection(HWND window, PMAILSTRUCT m) {
    bool send = false;
    LPSTR subject = nullptr;
    if (InitMailDesc(m) && (subject = BookLoadString(g.hResources, kStrSubject)) != nullptr) {
        m->desc.subject = "";
        uint32_t remembered = 0;
        bool stop = false;
        // The entries are taken first: the events below may walk the
        // selection themselves.
        std::vector<MEMREC *> entries;
        for (PSELECTDATA s = PumpQueryObjectSelectFirst(window, nullptr); s && s->record;
             s = PumpQueryObjectSelectNext(window, nullptr))
            entries.push_back(s->record);
        for (MEMREC *record : entries) {
            m->section = Book_GetSectionFromRecord(window, record);
            m->record = record;
            uint32_t type = m->section ? m->section->dwSectionType : 0;
            if (m->addresses && type == kAddressSection)
                Mail_AddAddressToRecipients(window, m);
            if (!m->includeText)
                continue;
            DESCRIBEREQUEST d{};
            d.section = m->section;
            d.record = m->record;
            d.kind = kDescribeKind;
            d.renderParameter = 1;
            if (PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d), nullptr,
                                     nullptr) == PUMP_FAILED) {
                stop = true;
                break;
            }
            if (!d.data)
                continue;
            m->description = static_cast<char *>(GlobalLock(d.data));
            if (m->description && !(m->addressOnly && type == kAddressSection)) {
                if (type != remembered) {
                    remembered = type;
                    if (m->section && m->section->type && m->section->type->name)
                        Mail_AddStringToDataBlock(&m->desc, m->section->type->name);
                }
                Mail_AddStringToDataBlock(&m->desc, m->description);
            }
            GlobalUnlock(d.data);
            m->description = nullptr;
            if (GlobalFree(d.data))
                PlReportError(kErrFree);
        }
        send = !stop;
    }
    if (send)
        SendMessageOut(window, m);
    if (subject)
        BookFreeString(subject);
    Mail_cleanUpFromSendMail(window, m);
}

int32_t CALLBACK Mail_SetMailIconState(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    Runtime &r = R();
    if (r.checkBusy)
        return PUMP_CONTINUE;
    if (block->event == WM_TIMER && block->wParam != kTimerMail)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hMailSession || IsIconic(BookGetBookWindow(window)) || !r.waiting)
        return PUMP_CONTINUE;
    r.checkBusy = 1;
    int32_t closeRequested = 0;
    STATICEVENTDATA context{};
    context.word1 = reinterpret_cast<uintptr_t>(&closeRequested);
    PPUMPHANDLER sys = PumpAddEventEvent(window, WM_SYSCOMMAND, PUMP_POS_FRONT, &context, Mail_OnSysCommand, nullptr);
    PPUMPHANDLER close =
        sys ? PumpAddEventEvent(window, WM_CLOSE, PUMP_POS_FRONT, &context, Mail_OnClose, nullptr) : nullptr;
    if (!sys || !close) {
        if (sys)
            PumpRemoveEventEvent(window, WM_SYSCOMMAND, sys);
        r.checkBusy = 0;
        return PUMP_FAILED;
    }
    bool waiting = r.waiting(inst->hMailSession) != 0;
    PumpRemoveEventEvent(window, WM_SYSCOMMAND, sys);
    PumpRemoveEventEvent(window, WM_CLOSE, close);
    r.checkBusy = 0;
    if (closeRequested)
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    POBJECTTREE button = PumpGetObjectFromID(window, BOOK_OBJ_MAILBUTTON);
    if (!button)
        return PUMP_CONTINUE;
    POBJECTDATA data = PumpObjectAttributes(button);
    if (!data)
        return PUMP_FAILED;
    if (waiting && !inst->fMailWaiting) {
        data->flags = (data->flags & ~FMF_FILMDONE) | FMF_CHECKED;
        inst->fMailWaiting = 1;
    } else if (!waiting && inst->fMailWaiting) {
        data->flags &= ~FMF_CHECKED;
        inst->fMailWaiting = 0;
        PumpInvalidateObject(window, button);
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Mail_wmActivateHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    block->callDefault = 1;
    return PostMessageA(block->hwnd, BE_MAILICONSTATE, block->wParam, block->lParam) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Mail_InvalidateMailButton(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    POBJECTTREE button = PumpGetObjectFromID(block->hwnd, BOOK_OBJ_MAILBUTTON);
    if (!button)
        return PUMP_CONTINUE;
    POBJECTDATA data = PumpObjectAttributes(button);
    if (!data)
        return PUMP_FAILED;
    if (data->flags & FMF_PRESSED) {
        data->flags &= ~FMF_PRESSED;
        PumpInvalidateObject(block->hwnd, button);
    }
    return PUMP_CONTINUE;
}
