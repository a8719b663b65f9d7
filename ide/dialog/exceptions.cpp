// Exception and assertion reports (exceptions.h).
#include "ide/dialog/exceptions.h"

#include <cstdlib>
#include <string>

#include "outside/zvoco30/zvoco30.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

namespace zsdo {

namespace {
// The box's answers: stop ends the process, retry asks for a rethrow.
constexpr int32_t kAnswerStop = IDABORT;
} // namespace

int32_t raiseEditorException(Environment *ev, int32_t code, const char *name, bool informational) {
    if (!ev)
        return 0;
    auto *info = static_cast<ZSXErrorInfo *>(ZSSOMCalloc(1, sizeof(ZSXErrorInfo)));
    if (info) {
        info->code = code;
        info->isError = informational ? 0 : 1;
    }
    std::string text;
    if (name) {
        text = name;
    } else {
        try {
            IResourceLibrary *library = IApplication::current().userResourceLibrary();
            if (!library)
                throw IAccessError("no user resource library");
            text = library->loadString(static_cast<uint32_t>(code)).str();
        } catch (...) {
            text = kUnknownException;
        }
    }
    somSetException(ev, USER_EXCEPTION, text.c_str(), info);
    return 0;
}

std::string assertionText(const char *expression, const char *file, uint32_t line) {
    std::string text = "Assert (";
    text += expression ? expression : "";
    text += "): line " + std::to_string(line) + " in ";
    text += file ? file : "";
    if (text.size() > kAssertionBytes - 1)
        text.resize(kAssertionBytes - 1);
    return text;
}

int32_t reportAssertion(const char *expression, const char *file, uint32_t line) {
    IMessageBox box(nullptr);
    box.setTitle(kAssertionTitle);
    const int32_t answer = box.show(assertionText(expression, file, line).c_str(), MB_ABORTRETRYIGNORE | MB_ICONERROR);
    if (answer == kAnswerStop)
        std::abort();
    return answer;
}

} // namespace zsdo
