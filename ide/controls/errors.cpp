// Script error reporting (see errors.h). Errors come back as codes: no
// signal handler is installed and nothing jumps; readers of outside bytes
// check their bounds instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "ide/controls/errors.h"
#include "ide/controls/module.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace {

constexpr char kUnknown[] = "Unknown exception";
constexpr char kAssertionTitle[] = "ZSX Assertion Failure";
constexpr size_t kAssertionBytes = 512;
constexpr int32_t kStoredAsInvalid = 5;

struct TableRow {
    int32_t code;
    int32_t string_id;
};
// Codes whose text is a string of the language library; the record's code
// becomes 5 for all but the last three.
constexpr TableRow kNormalised[] = {{5, 13102},   {173, 13105}, {190, 13101}, {500, 13100},
                                    {501, 13101}, {502, 13102}, {503, 13103}, {504, 13104}};
constexpr TableRow kKept[] = {{12501, 13105}, {12517, 13109}, {12519, 13106}};

char g_assertion[kAssertionBytes];

// The text of a code and the code the record keeps; throws when the string
// cannot be had.
std::string Lookup(int32_t *code) {
    IResourceLibrary *own = zorva::LanguageLibrary();
    for (const TableRow &r : kNormalised) {
        if (r.code == *code) {
            if (!own)
                throw IAccessError("no language library");
            std::string text = own->loadString(static_cast<uint32_t>(r.string_id)).str();
            *code = kStoredAsInvalid;
            return text;
        }
    }
    for (const TableRow &r : kKept) {
        if (r.code == *code) {
            if (!own)
                throw IAccessError("no language library");
            return own->loadString(static_cast<uint32_t>(r.string_id)).str();
        }
    }
    IResourceLibrary *library = own;
    if (*code < ZORVA_STR_FIRST || *code > ZORVA_STR_LAST) {
        // The host application's strings; a program that is no ZVOCO30
        // application has none, and the language library carries the codes
        // this library raises.
        if (IResourceLibrary *user = IApplication::current().userResourceLibrary())
            library = user;
    }
    if (!library)
        throw IAccessError("no resource library");
    return library->loadString(static_cast<uint32_t>(*code)).str();
}

} // namespace

KST_API void raiseScriptError(Environment *ev, int32_t code, const char *text, bool informational) {
    if (!ev)
        return;
    auto *info = static_cast<ZSXErrorInfo *>(ZSSOMCalloc(1, sizeof(ZSXErrorInfo)));
    if (!info)
        return;
    info->code = code;
    info->isError = informational ? 0 : 1;
    std::string message;
    if (text) {
        message = text;
    } else {
        try {
            int32_t stored = code;
            message = Lookup(&stored);
            info->code = stored;
        } catch (...) {
            message = kUnknown;
        }
    }
    somSetException(ev, USER_EXCEPTION, message.c_str(), info);
}

KST_API void showScriptError(Environment *ev, const char *title, HWND owner) {
    if (!ev)
        return;
    HWND box_owner = owner && IsWindow(owner) ? owner : IDesktop::handle();
    auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
    uint32_t style = MB_OK | (info ? (info->isError ? MB_ICONERROR : MB_ICONINFORMATION) : MB_ICONWARNING);
    ZCWindowDisabler disabler(box_owner, nullptr);
    std::string text = somExceptionId(ev);
    if (text.empty()) {
        try {
            IResourceLibrary *user = IApplication::current().userResourceLibrary();
            if (!user)
                throw IAccessError("no user resource library");
            text = user->loadString(static_cast<uint32_t>(info ? info->code : 0)).str();
        } catch (const IException &) {
            try {
                if (IResourceLibrary *own = zorva::LanguageLibrary())
                    text = own->loadString(ZORVA_STR_NO_MESSAGE).str();
            } catch (const IException &) {
            }
        }
    }
    IMessageBox box(box_owner == IDesktop::handle() ? nullptr : box_owner);
    if (title)
        box.setTitle(title);
    box.show(text.c_str(), style);
}

KST_API int32_t reportAssertion(const char *expression, const char *file, uint32_t line) {
    std::snprintf(g_assertion, sizeof g_assertion, "Assert (%s): line %u in %s", expression ? expression : "", line,
                  file ? file : "");
    int32_t answer = MessageBoxA(nullptr, g_assertion, kAssertionTitle, MB_ABORTRETRYIGNORE | MB_ICONERROR);
    if (answer == IDABORT)
        std::abort();
    return answer;
}

KST_API const char *ZorvaLastAssertion(void) { return g_assertion; }
