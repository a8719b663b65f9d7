// Help in the dialog editor (help.h).
#include "ide/dialog/frame/help.h"

#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/kernel/module.h"

namespace zsdo {

namespace {

struct HelpNames {
    std::string editor = "zdmo31en.hlp";
    std::string editorZ = "zdmZ31en.hlp";
    std::string controls = "zdco31en.hlp";
    std::string controlsZ = "zdcZ31en.hlp";
};

HelpNames &Names() {
    static HelpNames names;
    return names;
}

// Positions 7 and 8 (from 1) hold the language.
constexpr size_t kLanguageAt = 6;

struct HelpEntries {
    WinHelpXFn help = nullptr;
    WinHelpXTextFn text = nullptr;
};

const HelpEntries &Entries() {
    static const HelpEntries entries = [] {
        HelpEntries e;
        HMODULE module = LoadLibraryA("ZVHLPO11.DLL");
        if (module) {
            e.help = reinterpret_cast<WinHelpXFn>(GetProcAddress(module, "WinHelpX"));
            e.text = reinterpret_cast<WinHelpXTextFn>(GetProcAddress(module, "WinHelpXText"));
        }
        return e;
    }();
    return entries;
}

void Help(HWND window, const std::string &file, uint32_t command, uint32_t data) {
    if (Entries().help)
        Entries().help(window.Value(), file.c_str(), command, data);
}

void SetList(HWND window, const std::string &list, const char *title) {
    if (Entries().text)
        Entries().text(window.Value(), list.c_str(), HELPX_SETLIST, title ? title : "");
}

} // namespace

void setHelpLanguage(const char *code) {
    if (!code || std::string(code).size() != 2)
        return;
    for (std::string *name : {&Names().editor, &Names().editorZ, &Names().controls, &Names().controlsZ})
        name->replace(kLanguageAt, 2, code);
}

void resetHelpFiles() { Names() = HelpNames{}; }

const std::string &editorHelpFile() { return Names().editor; }
const std::string &editorHelpFileZ() { return Names().editorZ; }
const std::string &controlsHelpFile() { return Names().controls; }
const std::string &controlsHelpFileZ() { return Names().controlsZ; }

std::string editorHelpList() { return Names().editorZ + " " + Names().editor + " " + Names().controls; }
std::string controlsHelpList() { return Names().controlsZ + " " + Names().controls + " " + Names().editor; }

void showEditorHelp(HWND window, const char *title) {
    SetList(window, editorHelpList(), title);
    Help(window, editorHelpFile(), HELPX_CONTENTS, 0);
}

void showControlsHelp(HWND window, const char *title) {
    SetList(window, controlsHelpList(), title);
    Help(window, controlsHelpFile(), HELPX_CONTENTS, 0);
}

void showEditorHelpAt(HWND window, const char *title, uint32_t context) {
    SetList(window, editorHelpList(), title);
    Help(window, editorHelpFile(), HELPX_CONTEXT, context);
}

void setControlsHelpList(HWND window, const char *title) { SetList(window, controlsHelpList(), title); }

void showDialogHelp(HWND window, uint32_t context) {
    SetList(window, editorHelpList(), "");
    Help(window, editorHelpFile(), HELPX_CONTEXT, context);
}

} // namespace zsdo
