// Pending errors: the report, its record, report modes, showing and the
// error callbacks.
//
// A report is formatted at once from the code's text in the layer's string
// table and the arguments the code takes (kArgKinds below); the arguments
// are read by that table, never by the text, so a text with a stray
// conversion cannot read what the caller did not pass.
#include <cstring>
#include <string>

#include "outside/vyiso32/checked_format.h"
#include "outside/vyiso32/state.h"
#include "platform/base/error.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace vyiso {
namespace {

constexpr size_t kMaxArgs = 2;
constexpr size_t kTextSize = 1024;

// The arguments each code takes: 'u' a 32-bit number, 's' a text.
struct CodeArgs {
    uint8_t code;
    const char *kinds;
};
constexpr CodeArgs kArgKinds[] = {
    {PL_ERROR_NO_MEMORY, "u"},
    {PL_ERROR_NO_GLOBAL, "u"},
    {PL_ERROR_REGISTRY_KEY, "s"},
    {PL_ERROR_PROGRAM, "s"},
    {PL_ERROR_NO_STRING, "u"},
    {PL_ERROR_NO_ENTRY, "s"},
    {86, "s"},
    {87, "s"}, // a name another section has already
    {PL_ERROR_TOO_LONG, "u"},
    {PL_ERROR_BAD_DATE, "s"},
    {45, "u"},
    {21, "s"},  // a temporary file that could not be read: its name
    {22, "us"}, // one that could not be made: the open call's code and its name
    {53, "su"}, // a common dialog that failed: the dialog and its error
    {71, "su"}, // the OLE container's set-up: what failed and the result word
};

const char *KindsOf(uint8_t code) {
    for (const CodeArgs &c : kArgKinds)
        if (c.code == code)
            return c.kinds;
    return "";
}

void Record(uint8_t code, const char *file, const void *virtualFile, va_list args) {
    DWORD native = GetLastError(); // before anything here can change it
    FormatArg parsed[kMaxArgs];
    size_t count = 0;
    for (const char *k = KindsOf(code); *k && count < kMaxArgs; ++k, ++count) {
        if (*k == 's') {
            parsed[count].kind = FormatArg::kText;
            parsed[count].s = va_arg(args, const char *);
        } else {
            parsed[count].kind = FormatArg::kInt;
            parsed[count].i = va_arg(args, uint32_t);
        }
    }
    char text[kTextSize];
    if (LoadStringA(SelfModule(), PL_ERROR_TEXT_BASE + code, text, sizeof text) <= 0)
        snprintf(text, sizeof text, "Error %u.", static_cast<unsigned>(code));

    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    PLERRORRECORD &r = g.pending;
    memset(&r, 0, sizeof r);
    r.code = code;
    r.kind = file || virtualFile ? 2 : 0;
    r.native = static_cast<int32_t>(native);
    FormatChecked(text, parsed, count, r.message, sizeof r.message);
    if (file) {
        strncpy(r.file, file, sizeof r.file - 1);
    }
    r.virtualFile = virtualFile;
    strncpy(r.context, g.contextName.c_str(), sizeof r.context - 1);
    g.isPending = code != PL_ERROR_NONE;
}

// Takes the pending error out; false when none.
bool TakePending(PLERRORRECORD *out, int32_t *mode) {
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    if (!g.isPending)
        return false;
    *out = g.pending;
    *mode = g.modes[g.pending.code];
    g.isPending = false;
    memset(&g.pending, 0, sizeof g.pending);
    return true;
}

PLERRORCALLBACK WindowCallbackOf(HWND window) {
    for (const WindowCallback &w : G().windowCallbacks)
        if (w.window == window)
            return w.callback;
    return nullptr;
}

BOOL Show(HWND owner) {
    PLERRORRECORD r;
    int32_t mode = 0;
    if (!TakePending(&r, &mode))
        return FALSE;
    if (mode == PL_REPORT_QUIET)
        return TRUE;
    PLERRORCALLBACK cb = owner ? WindowCallbackOf(owner) : G().fatalCallback;
    if (cb && cb(owner, &r))
        return TRUE;
    std::string text = r.message;
    if (r.file[0]) {
        text += "\n\n";
        text += r.file;
    }
    MessageBoxA(owner && IsWindow(owner) ? owner : HWND{}, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    return TRUE;
}

} // namespace
} // namespace vyiso

using namespace vyiso;

int32_t PlReportError(uint32_t code, ...) {
    va_list args;
    va_start(args, code);
    Record(static_cast<uint8_t>(code & 0xff), nullptr, nullptr, args);
    va_end(args);
    return 0;
}

int32_t PlReportFileError(uint32_t code, LPCSTR file, const void *virtualFile, ...) {
    va_list args;
    va_start(args, virtualFile);
    Record(static_cast<uint8_t>(code & 0xff), file, virtualFile, args);
    va_end(args);
    return 0;
}

uint32_t PlGetPendingError(void) {
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    return g.isPending ? g.pending.code : 0;
}

BOOL PlIsErrorPending(void) { return PlGetPendingError() != 0; }

void PlClearError(void) {
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    g.isPending = false;
    memset(&g.pending, 0, sizeof g.pending);
}

int32_t PlSetReportMode(uint32_t code, int32_t mode) {
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    int32_t &slot = g.modes[code & 0xff];
    int32_t old = slot;
    slot = mode;
    return old;
}

BOOL PlGetErrorRecord(PLERRORRECORD *record) {
    if (!record)
        return FALSE;
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    *record = g.pending;
    return g.isPending;
}

int32_t PlGetErrorDetail(LPSTR buffer, uint32_t size) {
    State &g = G();
    std::string message;
    {
        std::lock_guard<std::mutex> lock(g.mu);
        message = g.isPending ? g.pending.message : "";
    }
    if (!CopyText(message.c_str(), buffer, size))
        return -1;
    return static_cast<int32_t>(message.size());
}

void PlSetErrorContext(const PLERRORCONTEXT *context) {
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    if (!context) {
        g.contextInfo = {};
        g.contextName.clear();
        return;
    }
    g.contextInfo = *context;
    g.contextName = context->name ? std::string(context->name, strnlen(context->name, PL_ERROR_FILE_SIZE - 1)) : "";
    g.contextInfo.name = nullptr; // never keep the caller's pointer
}

BOOL PlShowPendingError(HWND window) { return Show(window); }

BOOL PlShowDialogError(HWND dialog, BOOL dialogItself) {
    HWND owner = dialog;
    if (!dialogItself || !IsWindow(dialog))
        owner = dialog && IsWindow(dialog) ? GetParent(dialog) : HWND{};
    return Show(owner);
}

int32_t PlReportErrorWithContext(HMODULE module, UINT id) {
    char frame[kTextSize];
    if (LoadStringA(module, id, frame, sizeof frame) <= 0)
        return PlReportError(PL_ERROR_NO_STRING, id);
    State &g = G();
    std::lock_guard<std::mutex> lock(g.mu);
    if (!g.isPending)
        return 0;
    FormatArg arg;
    arg.kind = FormatArg::kText;
    std::string inner = g.pending.message;
    arg.s = inner.c_str();
    FormatChecked(frame, &arg, 1, g.pending.message, sizeof g.pending.message);
    return 0;
}

void PlSetFatalErrorCallback(PLERRORCALLBACK callback) { G().fatalCallback = callback; }

BOOL PlSetWindowErrorCallback(HWND window, PLERRORCALLBACK callback) {
    auto &list = G().windowCallbacks;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->window == window) {
            if (callback)
                it->callback = callback;
            else
                list.erase(it);
            return TRUE;
        }
    }
    if (callback)
        list.push_back({window, callback});
    return TRUE;
}
