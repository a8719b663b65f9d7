// Help in the dialog editor: the four help files (the editor's and the
// controls', each with its Z variant) in the user's language, the lists of
// files handed to the help module before every display, and the help
// requests of the commands, the tool box and the editor's dialogs. The
// help module ZVHLPO11 is loaded by name; without it help does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace zsdo {

// Writes a two-letter language code over positions 7 and 8 of the four
// names; any other code leaves them.
void setHelpLanguage(const char *code);
// Back to "en" (the names as the library starts with them).
void resetHelpFiles();
const std::string &editorHelpFile();
const std::string &editorHelpFileZ();
const std::string &controlsHelpFile();
const std::string &controlsHelpFileZ();
// The lists: editor Z, editor, controls; controls Z, controls, editor.
std::string editorHelpList();
std::string controlsHelpList();

// Contexts of the editor help.
enum : uint32_t {
    kHelpContextNoSelection = 1,
    kHelpContextToolBox = 2,
};

// 7603 and 7604: the list with the help window's title, then the contents.
void showEditorHelp(HWND window, const char *title);
void showControlsHelp(HWND window, const char *title);
// The editor help at a context after the editor list with a title (the
// tool box's help, help on an empty selection).
void showEditorHelpAt(HWND window, const char *title, uint32_t context);
// The controls list with a title before the controls help of a selection.
void setControlsHelpList(HWND window, const char *title);
// The Help button or key of an editor dialog: the editor list without a
// title, then the editor help at the dialog's context.
void showDialogHelp(HWND window, uint32_t context);

} // namespace zsdo
