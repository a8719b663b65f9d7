#include "kestrane/services/team_mail.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/status_bar.h"
#include "kestrane/datadlg/saveas.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/document_info.h"
#include "kestrane/services/net_files.h"
#include "kestrane/services/routing_record.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvtmr11/zvtmr11.h"

namespace {

constexpr uint32_t kHighRequested = 0x4000;
constexpr uint32_t kHighSecondChoice = 0x8000;
constexpr uint32_t kHighRouted = 0x8004;
constexpr uint32_t kHighPassOnKeep = 0x4005, kHighPassOn = 0x4001;
constexpr uint32_t kFormatDefault = 5;
constexpr uint32_t kFormatMask = 0x3FFF;
constexpr int32_t kFormatBase = 714;
constexpr int32_t kFormatStrings[] = {713, 712, 711, 710};
constexpr size_t kErrorRoom = 80;
constexpr size_t kPathRoom = 344;

struct MailState {
    HMODULE module{};
    bool failed = false;
    MAILREGISTERPROC reg = nullptr;
    MAILUNREGISTERPROC unreg = nullptr;
    MAILCHECKPROC check = nullptr;
    MAILREADPROC read = nullptr;
    MAILSENDPROC send = nullptr;
    MAILVERSIONPROC version = nullptr;
    MAILLOGINPROC login = nullptr;
    MAILLOGOUTPROC logout = nullptr;
    MAILSENDDLGPROC sendDlg = nullptr;
    MAILSENDDLGFREEPROC sendDlgFree = nullptr;
    MAILSETDATEPROC setDate = nullptr;
    MAILERRORTEXTPROC errorText = nullptr;
    bool bound = false;
    PMAILHANDLE handle = nullptr;
    std::vector<uint8_t> loginBlock; // empty until logged in
    uint16_t lastError = 0;
    UINT_PTR timer = 0;
    uint32_t waiting = 0;
    uint16_t busy = 0;
    uint16_t ticks = 0;
};
MailState &S() {
    static MailState state;
    return state;
}

HWND MainWindow() { return AppState().mainFrame; }

void Raise(int32_t event) {
    if (TeamMailHooks().raiseEvent)
        TeamMailHooks().raiseEvent(event);
}

void ShowRuntimeError() {
    char text[kErrorRoom] = {};
    if (S().errorText)
        S().errorText(text, kErrorRoom - 1, S().handle);
    ShowMessageById(kMsgMailRuntimeError, MB_OK | MB_ICONSTOP, text);
}

void CALLBACK MailTimerProc(HWND, UINT, UINT_PTR, DWORD) { CheckMail(IDM_MAIL_CHECK); }

// Removes the directory and the files in it.
void RemoveDirectoryWithFiles(const std::string &dir) {
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != ".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((dir + "\\" + name).c_str());
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(dir.c_str());
}

// The "MAIL" directory of one mailing, removed with what is in it however
// the mailing ends.
struct MailDirectory {
    std::string path;
    ~MailDirectory() {
        if (!path.empty())
            RemoveDirectoryWithFiles(path);
    }
};

// The name (else the mail address) of an entry.
std::string EntryName(const RoutingEntry &e) {
    if (e.name && !e.name->empty())
        return *e.name;
    return e.address.value_or("");
}

DocumentInfo *EnsureDocumentInfo(AJoin *join) {
    JoinDocumentPart *part = JoinDocument(join);
    if (!part)
        return nullptr;
    if (!part->documentInfo)
        part->documentInfo = CreateDocumentInfo();
    return JoinDocumentInfo(join);
}

bool HasCompleteOriginator(const RoutingRecord &r) {
    const RoutingList &o = r.originators;
    return o.present && o.count && !o.entries.empty() && o.entries[0].address && o.entries[0].name && o.entries[0].date;
}

bool HasCompleteAttachments(const RoutingRecord &r) {
    return r.attachPresent && r.attachCount && r.attachPaths.present && r.attachTexts.present &&
           r.attachNames.present && !r.attachPaths.items.empty() && !r.attachTexts.items.empty() &&
           !r.attachNames.items.empty();
}

void SetAttachments(RoutingRecord *r, const std::string &path, const std::string &text, const std::string &name) {
    r->attachPresent = 1;
    r->attachCount = 1;
    r->attachPaths = RoutingTextArray{true, {path}};
    r->attachTexts = RoutingTextArray{true, {text}};
    r->attachNames = RoutingTextArray{true, {name}};
}

void ClearAttachments(RoutingRecord *r) {
    r->attachPresent = 0;
    r->attachCount = 0;
    r->attachPaths = RoutingTextArray{};
    r->attachTexts = RoutingTextArray{};
    r->attachNames = RoutingTextArray{};
}

std::string UntitledName() { return LoadTextString(kTextUntitledName) + LoadTextString(kTextDocumentExtension); }

INT_PTR CALLBACK MailOptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class MailOptionsDialog : public AModalDialog {
  public:
    explicit MailOptionsDialog(uint32_t o) : AModalDialog(kMailOptionsTemplate, MailOptionsProc, HWND()), options(o) {
        helpContext = kMailOptionsTemplate;
    }
    BOOL OnInitDialog() override {
        AModalDialog::OnInitDialog();
        CheckDlgButton(window, kMailAttachBox, (options & kMailAttach) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, kMailFormatBox, (options & kMailAttach) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, kMailViewBox, (options & kMailViewInMessage) ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(window, kMailFirstChoice, kMailSecondChoice,
                         (options & 0x80000000u) ? kMailSecondChoice : kMailFirstChoice);
        if (options & kMailNoView)
            EnableWindow(GetDlgItem(window, kMailViewBox), FALSE);
        Fill();
        const uint32_t format = (options >> 16) & kFormatMask;
        HWND formats = GetDlgItem(window, kMailFormats);
        for (LRESULT i = 0, n = SendMessageA(formats, CB_GETCOUNT, 0, 0); i < n; ++i)
            if (uint32_t(SendMessageA(formats, CB_GETITEMDATA, WPARAM(i), 0)) == kFormatBase - format)
                SendMessageA(formats, CB_SETCURSEL, WPARAM(i), 0);
        EnableControls();
        return TRUE;
    }
    bool Checked(int id) const { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
    // The formats a choice can take.
    void Fill() {
        HWND formats = GetDlgItem(window, kMailFormats);
        const LRESULT at = SendMessageA(formats, CB_GETCURSEL, 0, 0);
        const LRESULT kept = at >= 0 ? SendMessageA(formats, CB_GETITEMDATA, WPARAM(at), 0) : -1;
        SendMessageA(formats, CB_RESETCONTENT, 0, 0);
        const bool second = Checked(kMailSecondChoice), attach = Checked(kMailAttachBox);
        for (int32_t id : kFormatStrings) {
            if (options & kMailNarrowFormats) {
                if (!second && id != 713 && id != 710)
                    continue;
            } else if ((id == 711 || id == 712) && !(second && attach)) {
                continue;
            }
            const std::string text = LoadTextString(id);
            const LRESULT i = SendMessageA(formats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(formats, CB_SETITEMDATA, WPARAM(i), LPARAM(id));
            if (id == kept)
                SendMessageA(formats, CB_SETCURSEL, WPARAM(i), 0);
        }
    }
    void EnableControls() {
        const bool attach = Checked(kMailAttachBox);
        for (int id : {kMailFirstChoice, kMailSecondChoice, kMailFormatBox})
            EnableWindow(GetDlgItem(window, id), attach);
        const bool formats = attach && Checked(kMailFormatBox);
        EnableWindow(GetDlgItem(window, kMailFormats), formats);
        if (formats)
            Fill();
    }
    void OnOK() override {
        uint32_t low = (options & kMailNarrowFormats) | kMailSettled;
        if (Checked(kMailAttachBox))
            low |= kMailAttach;
        if (Checked(kMailViewBox) && !(options & kMailNoView))
            low |= kMailViewInMessage;
        uint32_t high = 0;
        if (Checked(kMailAttachBox)) {
            high = kHighRequested;
            if (Checked(kMailSecondChoice))
                high |= kHighSecondChoice;
            HWND formats = GetDlgItem(window, kMailFormats);
            const LRESULT at = SendMessageA(formats, CB_GETCURSEL, 0, 0);
            if (Checked(kMailFormatBox) && at >= 0)
                high |= uint32_t(kFormatBase - SendMessageA(formats, CB_GETITEMDATA, WPARAM(at), 0)) & kFormatMask;
            else
                high |= kFormatDefault;
        }
        options = (high << 16) | low;
        EndDialog(1);
    }

    uint32_t options;
};

MailOptionsDialog *g_options = nullptr;

INT_PTR CALLBACK MailOptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_options && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kMailAttachBox:
        case kMailFormatBox:
            g_options->EnableControls();
            return TRUE;
        case kMailFirstChoice:
        case kMailSecondChoice:
            CheckRadioButton(window, kMailFirstChoice, kMailSecondChoice, LOWORD(wParam));
            g_options->Fill();
            return TRUE;
        default:
            break;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

// Logs in once per run of the program: 0 when logged in, else the
// runtime's answer (a cancel shows nothing).
uint16_t EnsureLogin() {
    MailState &s = S();
    if (!s.loginBlock.empty())
        return 0;
    std::vector<uint8_t> block(MAIL_LOGIN_SIZE, 0);
    const uint16_t result = s.login(s.handle, block.data());
    if (result != 0) {
        if (result != kMailCancelled)
            ShowRuntimeError();
        return result;
    }
    block[MAIL_LOGIN_SIZE - 1] = 0;
    s.loginBlock = std::move(block);
    return 0;
}

std::string LoginUser() {
    const std::vector<uint8_t> &b = S().loginBlock;
    const char *user = reinterpret_cast<const char *>(b.data() + MAIL_LOGIN_USER);
    return std::string(user, strnlen(user, MAIL_LOGIN_SIZE - MAIL_LOGIN_USER));
}

// The next recipient's name when the document's record passes on (empty
// when it does not).
std::string NextRecipientName(const RoutingRecord &r) {
    const uint32_t c = uint32_t(r.recipients.current) + 1, n = r.recipients.count;
    if (!(r.oneAfterAnother || (r.returnToOriginator && c == n)) || c - 1 >= n)
        return std::string();
    if (c == n)
        return r.originators.entries.empty() ? std::string() : EntryName(r.originators.entries[0]);
    return c < r.recipients.entries.size() ? EntryName(r.recipients.entries[c]) : std::string();
}

} // namespace

TeamMailHookTable &TeamMailHooks() {
    static TeamMailHookTable hooks;
    return hooks;
}

int32_t LoadMailLibrary() {
    MailState &s = S();
    if (s.failed)
        return 0;
    if (s.module)
        return s.lastError == 0 && s.bound ? 1 : 0;
    HMODULE module = LoadHelperDll(kMailModuleIndex);
    if (!module) {
        s.failed = true;
        return 0;
    }
    s.module = module;
    auto bind = [module](const char *name) { return GetProcAddress(module, name); };
    s.reg = reinterpret_cast<MAILREGISTERPROC>(bind("mailRegister"));
    s.unreg = reinterpret_cast<MAILUNREGISTERPROC>(bind("mailUnregister"));
    s.check = reinterpret_cast<MAILCHECKPROC>(bind("mailCheck"));
    s.read = reinterpret_cast<MAILREADPROC>(bind("mailRead"));
    s.send = reinterpret_cast<MAILSENDPROC>(bind("mailSend"));
    s.version = reinterpret_cast<MAILVERSIONPROC>(bind("mailVersion"));
    s.login = reinterpret_cast<MAILLOGINPROC>(bind("mailLogin"));
    s.logout = reinterpret_cast<MAILLOGOUTPROC>(bind("mailLogout"));
    s.sendDlg = reinterpret_cast<MAILSENDDLGPROC>(bind("mailSendDlg"));
    s.sendDlgFree = reinterpret_cast<MAILSENDDLGFREEPROC>(bind("mailSendDlgFree"));
    s.setDate = reinterpret_cast<MAILSETDATEPROC>(bind("mailSetDate"));
    s.errorText = reinterpret_cast<MAILERRORTEXTPROC>(bind("mailErrorText"));
    if (!s.reg || !s.unreg || !s.check || !s.read || !s.send || !s.version || !s.login || !s.logout || !s.sendDlg ||
        !s.sendDlgFree || !s.setDate || !s.errorText) {
        ShowMessageById(kMsgMailEntryMissing, MB_OK | MB_ICONSTOP);
        return 0;
    }
    s.bound = true;
    s.lastError = s.reg(&s.handle, MainWindow(), LanguageCode());
    if (s.lastError != 0 || !s.handle)
        return 0;
    RestartMailTimer();
    return 1;
}

int32_t RestartMailTimer() {
    MailState &s = S();
    if (MainWindow() && s.bound && s.busy == 0)
        s.timer = SetTimer(MainWindow(), kMailTimerId, kMailTimerPeriod, MailTimerProc);
    return int32_t(s.waiting);
}

int32_t CheckMail(uint32_t code) {
    MailState &s = S();
    if (s.busy)
        return 0;
    ++s.busy;
    struct Leave {
        ~Leave() { --S().busy; }
    } leave;
    if (code == IDM_MAIL_CHECK) {
        ++s.ticks;
        if (s.ticks % kMailCheckEvery == 0 && MainWindow() && IsWindowEnabled(MainWindow())) {
            if (!LoadMailLibrary())
                return 0;
            const uint32_t n = s.check(s.handle);
            const bool arrived = s.waiting == 0 && n != 0;
            s.waiting = n;
            UpdateStatusPane(13);
            if (arrived)
                Raise(kEventMailArrived);
        }
        return int32_t(s.waiting);
    }
    if (!LoadMailLibrary())
        return 0;
    const int32_t r = s.read(s.handle);
    s.waiting = 0;
    UpdateStatusPane(13);
    Raise(kEventMailRead);
    return r;
}

void UnloadMailLibrary() {
    MailState &s = S();
    ++s.busy; // for good: nothing polls after the shut-down
    if (s.timer && MainWindow())
        KillTimer(MainWindow(), kMailTimerId);
    s.timer = 0;
    if (s.bound) {
        if (!s.loginBlock.empty())
            s.logout(s.handle);
        s.loginBlock.clear();
        if (s.handle && s.lastError == 0)
            s.unreg(&s.handle);
        s.handle = nullptr;
    }
    if (s.module)
        FreeLibrary(s.module);
    const uint16_t busy = s.busy;
    s = MailState{};
    s.busy = busy;
    s.failed = true;
    s.lastError = uint16_t(kMailShutDown);
}

uint32_t RunMailOptionsDialog(uint32_t options) {
    if (g_options)
        return options;
    MailOptionsDialog dialog(options);
    g_options = &dialog;
    const INT_PTR result = dialog.DoModal();
    g_options = nullptr;
    return result == 1 ? dialog.options : options;
}

int32_t MailCurrentView(uint32_t *options, RoutingRecord *record, int32_t recordOnly, int32_t command) {
    DocumentData *d = Doc();
    const HWND viewWindow = d ? d->window : HWND();
    struct Reactivate {
        HWND window;
        ~Reactivate() {
            if (window && IsWindow(window))
                ActivateDocumentWindow(window);
        }
    } reactivate{viewWindow};
    AJoin *join = d ? d->join : nullptr;
    uint32_t o = options ? *options : 0;
    MailState &s = S();
    if (!LoadMailLibrary()) {
        if (s.lastError && s.lastError != kMailShutDown && s.bound)
            ShowRuntimeError();
        return 0;
    }
    if (!s.handle->canTakeView) {
        o |= kMailNoView;
        o &= ~kMailViewInMessage;
    }
    DocumentInfo *info = join ? EnsureDocumentInfo(join) : nullptr;
    RoutingRecord L;
    bool passingOn = false;
    if (!record && info && command != IDM_MAIL_ROUTE) {
        const std::string next = NextRecipientName(info->Routing);
        if (!next.empty()) {
            int answer = IDYES;
            if (command != IDM_MAIL_PASS_ON)
                answer = ShowMessageById(kAskMailPassOn, MB_YESNOCANCEL | MB_ICONQUESTION, next.c_str());
            if (answer == IDCANCEL)
                return 0;
            if (answer == IDYES) {
                passingOn = true;
                const uint32_t saved = info->SavedMailOptions;
                const uint32_t savedHigh = saved >> 16;
                o = (saved & kMailViewInMessage) | kMailAttach | kMailSettled;
                o |= ((savedHigh & 5) == 5 ? kHighPassOnKeep : kHighPassOn) << 16;
                CopyRoutingRecord(&L, &info->Routing);
                L.passedOn = 1;
                ++L.recipients.current;
                if (L.recipients.current < L.recipients.count && L.recipients.current <= L.recipients.entries.size()) {
                    RoutingEntry &previous = L.recipients.entries[L.recipients.current - 1u];
                    if (!previous.date)
                        previous.date = std::string();
                }
                s.setDate(&L);
            }
        }
    }
    if (!((o & kMailSettled) && !recordOnly) || command == IDM_MAIL_ROUTE) {
        o &= ~kMailSettled;
        if (!d) {
            o = 0;
        } else {
            o = RunMailOptionsDialog(o);
            if (!(o & kMailSettled))
                return 0;
        }
        o &= ~kMailSettled;
    }
    if (record)
        CopyRoutingRecord(&L, record);
    if (const uint16_t login = EnsureLogin(); login != 0)
        return recordOnly ? 0 : login;
    ADocumentFile *doc = join ? FindOpenDocument(join) : nullptr;
    const std::string docName = doc && !NetFileName(doc->path).empty() ? NetFileName(doc->path) : UntitledName();
    if (!passingOn && !(o & kMailSettled)) {
        if (!HasCompleteOriginator(L) || ((o & kMailAttach) && !HasCompleteAttachments(L))) {
            const std::string user = LoginUser();
            RoutingEntry me;
            me.present = 1;
            me.name = user;
            me.address = user;
            me.date = std::string();
            L.originators = RoutingList{1, 1, 0, {me}};
            s.setDate(&L);
            L.mailValues[kRoutingMailValueNewMessage] = 1;
            if (o & kMailAttach)
                SetAttachments(&L, docName, docName, docName);
        }
        if (command == IDM_MAIL_ROUTE) {
            L.passedOn = 1;
            L.mailValues[kRoutingMailValueRouted] = 1;
            ++L.recipients.current;
        }
        if (o & kMailViewInMessage)
            L.viewInMessage = 1;
        RoutingRecord *result = nullptr;
        const uint16_t answer = s.sendDlg(s.handle, s.loginBlock.data(), &L, &result);
        if (answer != 0) {
            if (answer != kMailCancelled)
                ShowRuntimeError();
            return recordOnly ? 0 : answer;
        }
        if (result) {
            s.setDate(result);
            CopyRoutingRecord(&L, result);
        }
        if (s.sendDlgFree(s.handle) != 0) {
            ShowRuntimeError();
            return recordOnly ? 0 : MAIL_FAILED;
        }
        if (L.oneAfterAnother || L.returnToOriginator)
            o = (o & 0xFFFF) | kMailAttach | (kHighRouted << 16);
    }
    if (recordOnly) {
        if (options)
            *options = o | kMailSettled;
        if (command == IDM_MAIL_ROUTE && L.recipients.current > 0)
            --L.recipients.current;
        if (record)
            CopyRoutingRecord(record, &L);
        return 1;
    }
    MailDirectory directory;
    if ((o & kMailAttach) && doc && info) {
        char dir[kPathRoom] = {};
        if (!KstCreateTempDirectory("MAIL", dir, sizeof dir)) {
            ShowMessageById(kMailLowMemory, MB_OK | MB_ICONSTOP);
            return kMailLowMemory;
        }
        directory.path = dir;
        std::string name = docName;
        if (passingOn && !L.attachNames.items.empty() && L.attachNames.items[0])
            if (const std::string kept = NetFileName(*L.attachNames.items[0]); !kept.empty())
                name = kept;
        char target[kPathRoom] = {};
        std::snprintf(target, sizeof target, "%s\\%s", dir, name.c_str());
        RoutingRecord before;
        CopyRoutingRecord(&before, &info->Routing);
        const uint32_t beforeRoutingText = info->RoutingPosition;
        const uint32_t savedOptions = info->SavedMailOptions;
        const bool routes = L.oneAfterAnother || L.returnToOriginator;
        if (routes) {
            CopyRoutingRecord(&info->Routing, &L);
            info->RoutingPosition = L.recipients.current;
            info->SavedMailOptions = o;
        } else {
            FreeRoutingRecordContents(&info->Routing);
        }
        // A copy: the open document keeps its name and tables whatever the
        // options word asks.
        const int32_t saved = SaveDocumentAs(doc, target, nullptr, uint16_t((o >> 16) | kSaveAsKeepOpenName), 0);
        CopyRoutingRecord(&info->Routing, &before);
        info->RoutingPosition = int32_t(beforeRoutingText);
        info->SavedMailOptions = savedOptions;
        if (saved != 1)
            return 0;
        // Only the fresh copy goes with the message.
        SetAttachments(&L, target, NetFileName(target), NetFileName(target));
    } else {
        ClearAttachments(&L);
    }
    for (RoutingText &line : L.textList.items)
        if (line && line->size() > kRoutingCopyListTextMax)
            line->resize(kRoutingCopyListTextMax);
    const RoutingText keptText = L.sendText;
    L.sendText = LoadTextString(kTextMailSending);
    WaitCursorOn();
    const uint16_t sent = s.send(s.handle, &L);
    WaitCursorOff();
    L.sendText = keptText;
    Raise(kEventMailSent);
    if (sent != 0) {
        ShowRuntimeError();
        return sent;
    }
    return 0;
}

uint32_t WaitingMailCount() { return S().waiting; }
uint16_t MailTickCount() { return S().ticks; }

void RegisterMailCommands() {
    // A program started again in this process (tests start one each) begins
    // with no mail state.
    S() = MailState{};
    RegisterCommand(IDM_MAIL_SEND,
                    CommandEntry{[](UINT, LPARAM) { MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_SEND); },
                                 [](UINT) { return Doc() != nullptr && !S().failed; }, nullptr});
    RegisterCommand(IDM_MAIL_PASS_ON,
                    CommandEntry{[](UINT, LPARAM) { MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_PASS_ON); },
                                 [](UINT) { return Doc() && !S().failed && HasNextRoutingRecipient(Doc()->join); },
                                 nullptr});
    RegisterCommand(IDM_MAIL_ROUTE,
                    CommandEntry{[](UINT, LPARAM) { MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_ROUTE); },
                                 [](UINT) { return Doc() && !S().failed && CanRouteDocument(Doc()->join); }, nullptr});
    RegisterCommand(IDM_MAIL_READ, CommandEntry{[](UINT, LPARAM) { CheckMail(IDM_MAIL_READ); },
                                                [](UINT) { return !S().failed; }, nullptr});
    RegisterCommand(IDM_MAIL_CHECK, CommandEntry{[](UINT, LPARAM) { CheckMail(IDM_MAIL_CHECK); },
                                                 [](UINT) { return !S().failed; }, nullptr});
}
