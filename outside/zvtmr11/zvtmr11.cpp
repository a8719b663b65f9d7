// The team-mail runtime stand-in: a session per book window, messages
// written as files into the mail folder's "outbox", new mail as files in its
// "inbox" (README.md gives the folder and the file format).
#include "zvtmr11/zvtmr11.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dirs.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/shell_open.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/time.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr int kNameTries = 100;
constexpr uint32_t kUserSize = 64;

struct State {
    uintptr_t sessions = 0; // the last session number handed out
    uint32_t messages = 0;  // the last message number
    uint32_t lastWritten = 0;
    std::string lastError;
};
State &S() {
    static State state;
    return state;
}

constexpr const char *kSettingsFile = "zvtmr11.ini";
constexpr const char *kSection = "Mail";
constexpr uint32_t kPathRoom = 260;

std::string Setting(const char *key, const std::string &fallback) {
    char buffer[kPathRoom] = {};
    GetPrivateProfileStringA(kSection, key, fallback.c_str(), buffer, sizeof buffer, kSettingsFile);
    return buffer;
}

// The mail folder: the settings' "Folder", else "mail" in the data folder.
std::string MailFolder() {
    std::string folder = Setting("Folder", KstDataDir() + "/mail");
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}
std::string Folder(const char *name) { return MailFolder() + "/" + name; }

bool EnsureFolder(const std::string &path) {
    if (CreateDirectoryA(path.c_str(), nullptr))
        return true;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint16_t Fail(const std::string &why) {
    S().lastError = why;
    return TM_ERROR_FAILED;
}

// A header value may not hold a line break: it would start a header of its
// own.
bool HeaderSafe(const char *text) { return text && !std::strpbrk(text, "\r\n"); }

std::string UserAddress() {
    char user[kUserSize] = "";
    DWORD n = GetEnvironmentVariableA("USER", user, sizeof user);
    std::string name = n > 0 && n < sizeof user ? user : "user";
    return name + "@localhost";
}

bool HasFiles(const std::string &folder) {
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((folder + "/*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool any = false;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
            any = true;
    } while (!any && FindNextFileA(find, &found));
    FindClose(find);
    return any;
}

} // namespace

uint16_t TmStartSession(uintptr_t *session, HWND, const char *) {
    if (!session)
        return TM_ERROR_FAILED;
    *session = ++S().sessions;
    return TM_OK;
}

uint16_t TmEndSession(uintptr_t *session) {
    if (session)
        *session = 0;
    return TM_OK;
}

uint16_t TmBeginHandOver(uintptr_t session, uint8_t *context) {
    if (!session || !context)
        return Fail("No mail session.");
    std::memset(context, 0, TM_CONTEXT_SIZE);
    std::string address = UserAddress();
    if (address.size() >= TM_ADDRESS_SIZE)
        return Fail("The user's address is too long.");
    std::memcpy(context + TM_CONTEXT_ADDRESS, address.c_str(), address.size() + 1);
    return TM_OK;
}

uint16_t TmHandOver(uintptr_t session, uint8_t *context, const TMMESSAGEDESC *d, uint32_t *message) {
    if (!session || !context || !d || !message)
        return Fail("No mail session.");
    *message = 0;
    const char *from = d->hasOriginator && d->originatorCount && d->originator && d->originator->address
                           ? d->originator->address
                           : reinterpret_cast<const char *>(context + TM_CONTEXT_ADDRESS);
    if (!HeaderSafe(from))
        return Fail("The sender's address holds a line break.");
    std::string text = std::string("From: ") + from + "\r\n";
    std::string to;
    for (uint16_t i = 0; d->hasRecipients && d->recipients && i < d->recipientCount; ++i) {
        const char *address = d->recipients[i].address;
        if (!address)
            continue;
        if (!HeaderSafe(address))
            return Fail("A recipient's address holds a line break.");
        to += (to.empty() ? "" : ", ") + std::string(address);
    }
    if (!to.empty())
        text += "To: " + to + "\r\n";
    text += "\r\n";
    for (uint16_t i = 0; d->hasLines && d->lines && i < d->lineCount; ++i)
        if (d->lines[i])
            text += d->lines[i];
    std::string outbox = Folder("outbox");
    if (!EnsureFolder(MailFolder()) || !EnsureFolder(outbox))
        return Fail("The outbox folder cannot be made.");
    uint32_t number = ++S().messages;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < kNameTries && file == INVALID_HANDLE_VALUE; ++tries) {
        std::string name = outbox + "/message-" + std::to_string(GetTickCount()) + "-" + std::to_string(number) + "-" +
                           std::to_string(tries) + ".eml";
        file = KstCreatePrivateFile(name.c_str(), GENERIC_WRITE, 0);
    }
    if (file == INVALID_HANDLE_VALUE)
        return Fail("The message file cannot be made.");
    DWORD put = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(file);
    if (!ok)
        return Fail("The message file cannot be written.");
    S().lastWritten = number;
    *message = number;
    return TM_OK;
}

uint32_t TmGetMessageHandle(uint32_t message) { return message; }

uint16_t TmGetSendStatus(uintptr_t session, uint32_t message) {
    return session && message && message == S().lastWritten ? 0 : TM_STATUS_UNDELIVERABLE;
}

uint16_t TmGetLastError(char *buffer, uint32_t size, uintptr_t) {
    if (!buffer || size == 0)
        return TM_ERROR_FAILED;
    const std::string &e = S().lastError;
    size_t n = e.size() < size - 1 ? e.size() : size - 1;
    std::memcpy(buffer, e.data(), n);
    buffer[n] = '\0';
    return TM_OK;
}

uint16_t TmRelease(uintptr_t) { return TM_OK; }
uint16_t TmEndHandOver(uintptr_t) { return TM_OK; }

uint16_t TmGetMail(uintptr_t session) {
    std::string inbox = Folder("inbox");
    if (!session || !HasFiles(inbox))
        return 0;
    constexpr uint32_t kOpened = 32; // the opener answers above this when it started
    return ShellExecuteA(HWND(), "open", inbox.c_str(), nullptr, nullptr, 1).Value() > kOpened ? 1 : 0;
}

uint16_t TmIsMailWaiting(uintptr_t session) { return session && HasFiles(Folder("inbox")) ? 1 : 0; }

// ---- The program's entries --------------------------------------------------

namespace {

// Controls of the runtime's dialogs.
enum : uint16_t {
    kMailTo = 101,
    kMailSubject = 102,
    kMailOneAfterAnother = 103,
    kMailReturn = 104,
    kMailName = 105,
    kMailList = 106,
    kClassButton = 0x80,
    kClassEdit = 0x81,
    kClassStatic = 0x82,
    kClassList = 0x83,
};
constexpr uint32_t kMailVersion = 0x0101;
constexpr size_t kTextRoom = 512;
constexpr size_t kLineLength = 76;

struct MailState {
    RoutingRecord *dialogResult = nullptr; // what the send dialog returned
    std::string user;                      // the logged-in user's name
};
MailState &M() {
    static MailState state;
    return state;
}

std::vector<std::string> InboxFiles() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((Folder("inbox") + "/*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// A dialog template in memory: items one under the other.
struct Item {
    uint16_t ordinal;
    std::string text;
    uint16_t id;
    uint32_t style;
    int height;
};
std::vector<uint8_t> TemplateBytes(const char *title, const std::vector<Item> &items) {
    std::vector<uint8_t> t;
    auto u16 = [&t](uint16_t v) {
        t.push_back(uint8_t(v));
        t.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    };
    auto text = [&](const std::string &s) {
        for (char c : s)
            u16(uint8_t(c));
        u16(0);
    };
    constexpr int kWidth = 220, kGap = 3;
    int height = kGap;
    for (const Item &item : items)
        height += item.height + kGap;
    u32(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    u32(0);
    u16(uint16_t(items.size()));
    for (int v : {0, 0, kWidth, height})
        u16(uint16_t(v));
    u16(0);
    u16(0);
    text(title);
    int y = kGap;
    for (const Item &item : items) {
        while (t.size() % 4)
            t.push_back(0);
        u32(WS_CHILD | WS_VISIBLE | item.style);
        u32(0);
        for (int v : {4, y, kWidth - 8, item.height})
            u16(uint16_t(v));
        y += item.height + kGap;
        u16(item.id);
        u16(0xFFFF);
        u16(item.ordinal);
        text(item.text);
        u16(0);
    }
    return t;
}

// What the send, login and read dialogs show and give back.
struct Exchange {
    std::string to, subject, name;
    bool oneAfterAnother = false, returnToOriginator = false;
    std::vector<std::string> list;
    uint16_t focus = 0;
};
Exchange *g_exchange = nullptr;

std::string ItemText(HWND dialog, int id) {
    char buffer[kTextRoom] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

INT_PTR CALLBACK MailDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    Exchange *x = g_exchange;
    switch (message) {
    case WM_INITDIALOG:
        if (!x)
            return TRUE;
        SetDlgItemTextA(dialog, kMailTo, x->to.c_str());
        SetDlgItemTextA(dialog, kMailSubject, x->subject.c_str());
        SetDlgItemTextA(dialog, kMailName, x->name.c_str());
        CheckDlgButton(dialog, kMailOneAfterAnother, x->oneAfterAnother ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kMailReturn, x->returnToOriginator ? BST_CHECKED : BST_UNCHECKED);
        for (const std::string &name : x->list)
            SendDlgItemMessageA(dialog, kMailList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (x->focus) {
            SetFocus(GetDlgItem(dialog, x->focus));
            return FALSE;
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && x) {
            x->to = ItemText(dialog, kMailTo);
            x->subject = ItemText(dialog, kMailSubject);
            x->name = ItemText(dialog, kMailName);
            x->oneAfterAnother = IsDlgButtonChecked(dialog, kMailOneAfterAnother) == BST_CHECKED;
            x->returnToOriginator = IsDlgButtonChecked(dialog, kMailReturn) == BST_CHECKED;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

bool RunDialog(HWND owner, const char *title, const std::vector<Item> &items, Exchange *x) {
    if (g_exchange)
        return false;
    const std::vector<uint8_t> bytes = TemplateBytes(title, items);
    g_exchange = x;
    const bool ok = DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner,
                                            MailDialogProc, 0) == IDOK;
    g_exchange = nullptr;
    return ok;
}

HWND Owner(PMAILHANDLE) { return GetActiveWindow(); }

std::string Trim(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The addresses of a "To" text, separated by commas or semicolons.
std::vector<std::string> SplitAddresses(const std::string &text) {
    std::vector<std::string> out;
    std::string part;
    for (char c : text + ",") {
        if (c == ',' || c == ';') {
            part = Trim(part);
            if (!part.empty())
                out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

std::string Base64(const std::string &data) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < data.size(); i += 3) {
        const uint32_t a = uint8_t(data[i]);
        const uint32_t b = i + 1 < data.size() ? uint8_t(data[i + 1]) : 0;
        const uint32_t c = i + 2 < data.size() ? uint8_t(data[i + 2]) : 0;
        const uint32_t v = (a << 16) | (b << 8) | c;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < data.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kDigits[v & 63] : '=';
        column += 4;
        if (column >= kLineLength) {
            out += "\r\n";
            column = 0;
        }
    }
    if (column)
        out += "\r\n";
    return out;
}

bool ReadWholeFile(const std::string &path, std::string *data) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD got = 0;
    bool ok = true;
    data->clear();
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        data->append(buffer, got);
    CloseHandle(file);
    return ok;
}

// The file-name part of a name, with nothing that could end the header's
// quoted text; empty for "." and "..".
std::string SafeFileName(const std::string &name) {
    const size_t slash = name.find_last_of("/\\");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string out;
    for (char c : last)
        if (c != '"' && c != '\r' && c != '\n')
            out += c;
    return out == "." || out == ".." ? std::string() : out;
}

const std::string *Text(const RoutingText &t) { return t && !t->empty() ? &*t : nullptr; }

std::string EntryAddress(const RoutingEntry &e) {
    if (const std::string *a = Text(e.address))
        return *a;
    if (const std::string *n = Text(e.name))
        return *n;
    return std::string();
}

bool WriteMessage(const std::string &text) {
    std::string outbox = Folder("outbox");
    if (!EnsureFolder(MailFolder()) || !EnsureFolder(outbox)) {
        Fail("The outbox folder cannot be made.");
        return false;
    }
    uint32_t number = ++S().messages;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < kNameTries && file == INVALID_HANDLE_VALUE; ++tries) {
        std::string name = outbox + "/message-" + std::to_string(GetTickCount()) + "-" + std::to_string(number) + "-" +
                           std::to_string(tries) + ".eml";
        file = KstCreatePrivateFile(name.c_str(), GENERIC_WRITE, 0);
    }
    if (file == INVALID_HANDLE_VALUE) {
        Fail("The message file cannot be made.");
        return false;
    }
    DWORD put = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(file);
    if (!ok) {
        Fail("The message file cannot be written.");
        return false;
    }
    return true;
}

} // namespace

uint16_t mailRegister(PMAILHANDLE *handle, HWND, const char *) {
    if (!handle)
        return Fail("No handle.");
    *handle = new MAILHANDLE{};
    (*handle)->session = uint32_t(++S().sessions);
    return MAIL_OK;
}

uint16_t mailUnregister(PMAILHANDLE *handle) {
    if (handle) {
        delete *handle;
        *handle = nullptr;
    }
    mailSendDlgFree(nullptr);
    return MAIL_OK;
}

uint32_t mailCheck(PMAILHANDLE handle) { return handle ? uint32_t(InboxFiles().size()) : 0; }

int32_t mailRead(PMAILHANDLE handle) {
    if (!handle)
        return 0;
    Exchange x;
    x.list = InboxFiles();
    RunDialog(Owner(handle), "Mail Waiting",
              {{kClassList, "", kMailList, WS_BORDER | WS_VSCROLL | WS_TABSTOP, 80},
               {kClassButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 14}},
              &x);
    return int32_t(x.list.size());
}

uint16_t mailSend(PMAILHANDLE handle, const RoutingRecord *r) {
    if (!handle || !r)
        return Fail("No mail handle.");
    // From the logged-in user (who passes a routed document on), else the
    // record's originator.
    std::string from = M().user;
    if (from.empty() && !r->originators.entries.empty())
        from = EntryAddress(r->originators.entries[0]);
    if (from.empty())
        from = UserAddress();
    // A routed message goes to the recipient who holds the document next,
    // after the last one back to the originator; others to every recipient.
    std::string to;
    if (r->oneAfterAnother || r->returnToOriginator) {
        const RoutingList &list = r->recipients;
        if (list.current < list.count && list.current < list.entries.size())
            to = EntryAddress(list.entries[list.current]);
        else if (r->returnToOriginator && !r->originators.entries.empty())
            to = EntryAddress(r->originators.entries[0]);
    } else {
        for (const RoutingEntry &e : r->recipients.entries) {
            const std::string a = EntryAddress(e);
            if (!a.empty())
                to += (to.empty() ? "" : ", ") + a;
        }
    }
    const std::string subject = r->storedText.value_or("");
    if (!HeaderSafe(from.c_str()) || !HeaderSafe(to.c_str()) || !HeaderSafe(subject.c_str()))
        return Fail("A header value holds a line break.");
    if (to.empty())
        return Fail("The message has no recipient.");
    const std::string boundary = "=_kestrane_" + std::to_string(GetTickCount()) + "_" + std::to_string(S().messages);
    std::string m = "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject +
                    "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m +=
        "--" + boundary + "\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    if (const std::string *t = Text(r->sendText))
        m += *t + "\r\n";
    for (const RoutingText &line : r->textList.items)
        if (line)
            m += *line + "\r\n";
    if (r->attachPresent) {
        const size_t n = r->attachPaths.items.size();
        for (size_t i = 0; i < n && i < r->attachCount; ++i) {
            const std::string *path = Text(r->attachPaths.items[i]);
            if (!path)
                continue;
            std::string name;
            if (i < r->attachNames.items.size() && Text(r->attachNames.items[i]))
                name = SafeFileName(*r->attachNames.items[i]);
            if (name.empty())
                name = SafeFileName(*path);
            std::string data;
            if (name.empty() || !ReadWholeFile(*path, &data))
                return Fail("An attached file cannot be read.");
            m += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name +
                 "\"\r\nContent-Disposition: attachment; filename=\"" + name +
                 "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64(data);
        }
    }
    m += "--" + boundary + "--\r\n";
    return WriteMessage(m) ? MAIL_OK : MAIL_FAILED;
}

uint32_t mailVersion() { return kMailVersion; }

uint16_t mailLogin(PMAILHANDLE handle, uint8_t *login) {
    if (!handle || !login)
        return Fail("No mail handle.");
    std::string user = Setting("User", "");
    if (user.empty())
        user = UserAddress();
    if (Setting("Prompt", "0") == "1") {
        Exchange x;
        x.name = user;
        x.focus = kMailName;
        if (!RunDialog(Owner(handle), "Mail Login",
                       {{kClassStatic, "&Name:", 0xFFFF, SS_LEFT, 9},
                        {kClassEdit, "", kMailName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 12},
                        {kClassButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 14},
                        {kClassButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 14}},
                       &x))
            return MAIL_CANCELLED;
        user = Trim(x.name);
    }
    if (user.empty() || user.size() >= MAIL_LOGIN_USER_SIZE || !HeaderSafe(user.c_str()))
        return Fail("The user name cannot be used.");
    std::memset(login, 0, MAIL_LOGIN_SIZE);
    std::memcpy(login + MAIL_LOGIN_USER, user.c_str(), user.size() + 1);
    M().user = user;
    return MAIL_OK;
}

uint16_t mailLogout(PMAILHANDLE) {
    M().user.clear();
    return MAIL_OK;
}

uint16_t mailSendDlg(PMAILHANDLE handle, const uint8_t *login, const RoutingRecord *record, RoutingRecord **result) {
    if (!handle || !login || !record || !result)
        return Fail("No mail handle.");
    *result = nullptr;
    Exchange x;
    for (const RoutingEntry &e : record->recipients.entries) {
        const std::string a = EntryAddress(e);
        if (!a.empty())
            x.to += (x.to.empty() ? "" : ", ") + a;
    }
    x.subject = record->storedText.value_or("");
    x.oneAfterAnother = record->oneAfterAnother != 0;
    x.returnToOriginator = record->returnToOriginator != 0;
    x.focus = kMailTo;
    if (!RunDialog(Owner(handle), "Send Mail",
                   {{kClassStatic, "&To (addresses separated by commas):", 0xFFFF, SS_LEFT, 9},
                    {kClassEdit, "", kMailTo, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 12},
                    {kClassStatic, "&Subject:", 0xFFFF, SS_LEFT, 9},
                    {kClassEdit, "", kMailSubject, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 12},
                    {kClassButton, "Route to the recipients &one after another", kMailOneAfterAnother,
                     BS_AUTOCHECKBOX | WS_TABSTOP, 10},
                    {kClassButton, "&Return to the sender at the end", kMailReturn, BS_AUTOCHECKBOX | WS_TABSTOP, 10},
                    {kClassButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 14},
                    {kClassButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 14}},
                   &x))
        return MAIL_CANCELLED;
    const std::vector<std::string> addresses = SplitAddresses(x.to);
    if (addresses.empty())
        return Fail("The message has no recipient.");
    for (const std::string &a : addresses)
        if (!HeaderSafe(a.c_str()))
            return Fail("A recipient's address holds a line break.");
    mailSendDlgFree(handle);
    auto *r = new RoutingRecord(*record);
    r->recipients.entries.clear();
    for (const std::string &a : addresses) {
        RoutingEntry e;
        e.present = 1;
        e.name = a;
        e.address = a;
        e.date = std::string();
        r->recipients.entries.push_back(e);
    }
    r->recipients.present = 1;
    r->recipients.count = uint16_t(addresses.size());
    if (r->recipients.current > r->recipients.count)
        r->recipients.current = 0;
    r->storedText = x.subject;
    r->oneAfterAnother = x.oneAfterAnother ? 1 : 0;
    r->returnToOriginator = x.returnToOriginator ? 1 : 0;
    M().dialogResult = r;
    *result = r;
    return MAIL_OK;
}

uint16_t mailSendDlgFree(PMAILHANDLE) {
    delete M().dialogResult;
    M().dialogResult = nullptr;
    return MAIL_OK;
}

void mailSetDate(RoutingRecord *record) {
    if (!record)
        return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[kRoutingDateBuffer] = {};
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute);
    for (RoutingList *list : {&record->recipients, &record->originators, &record->secondRecipients})
        for (RoutingEntry &e : list->entries)
            if (e.date && e.date->empty())
                e.date = std::string(text);
}

uint16_t mailErrorText(char *buffer, uint32_t size, PMAILHANDLE handle) {
    return TmGetLastError(buffer, size, uintptr_t(handle ? handle->session : 0));
}
