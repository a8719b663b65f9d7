// The team-mail runtime stand-in: a session per book window, messages
// written as files into the mail folder's "outbox", new mail as files in its
// "inbox" (README.md gives the folder and the file format).
#include "zvtmr11/zvtmr11.h"

#include <cstring>
#include <string>

#include "platform/kernel/dirs.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/shell_open.h"
#include "platform/kernel/time.h"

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

std::string MailFolder() { return KstDataDir() + "/mail"; }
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
