// The help module's stand-in: records the last request.
#include "outside/zvhlpo11/zvhlpo11.h"

#include <string>

namespace {

struct HelpState {
    uint32_t command = 0;
    uint32_t data = 0;
    uint32_t requests = 0;
    uint32_t window = 0;
    std::string file;
    std::string list, title;
};

HelpState &State() {
    static HelpState state;
    return state;
}

} // namespace

KST_API int32_t WinHelpX(uint32_t window, const char *file, uint32_t command, uint32_t data) {
    HelpState &s = State();
    s.window = window;
    s.file = file ? file : "";
    s.command = command;
    s.data = data;
    ++s.requests;
    return 1;
}

KST_API uint32_t HelpLastCommand() { return State().command; }
KST_API uint32_t HelpLastData() { return State().data; }
KST_API uint32_t HelpRequestCount() { return State().requests; }
KST_API const char *HelpLastFile() { return State().file.c_str(); }

KST_API int32_t WinHelpXText(uint32_t window, const char *file, uint32_t command, const char *text) {
    HelpState &s = State();
    s.window = window;
    s.command = command;
    s.data = 0;
    ++s.requests;
    if (command == HELPX_SETLIST) {
        s.list = file ? file : "";
        s.title = text ? text : "";
    }
    return 1;
}

KST_API uint32_t HelpLastWindow() { return State().window; }
KST_API const char *HelpLastList() { return State().list.c_str(); }
KST_API const char *HelpLastTitle() { return State().title.c_str(); }
