// The script IDE of a document: a top-level frame ("ScrFrameWindow") owned
// by the main frame, in whose child window 62 the scripting runtime draws
// its editor pane. The program owns the frame: its placement (kept in the
// settings), title, menu bar and their states, its commands, its dialogs,
// printing, and the runtime's requests about the IDE.
//
// One frame per document: its user data is the document's join, the
// runtime's key (the "module").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/messages.h"
#include "zscript/editor.h"

// Frame window words (12 bytes).
constexpr int kFrameBarWindowWord = 0;    // the icon-bar manager window
constexpr int kFrameBarNumberWord = 4;    // the bar's number in it
constexpr int kFrameDocumentWord = 8;     // the document window
constexpr UINT kFrameTitleMessage = 1036; // WM_USER + 12: set the title
constexpr int kFrameChildId = ZSRT_PANE_CHILD_ID;
// The frame's printer choice: its device-mode and device-names blocks.
constexpr char kDevModeProperty[] = "KSRHDEVMODE";
constexpr char kDevNamesProperty[] = "KSRHDEVNAME";
// The runtime's state bits of a module (329), as the menus read them.
constexpr uint32_t kFlagDebugger = 0x2000000;

// Fills the script host's hooks (the frame's procedure, the requests) and
// registers the main frame's command 1279. Before the script host starts.
void InstallScriptIde();

// Request 33: creates the frame of module; out gets its child 62 (null on
// failure).
void CreateScriptFrame(void *module, HWND *out);
LRESULT CALLBACK ScriptFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// Runs an IDE command; 1 (0 where the command failed or did nothing).
int32_t ScriptFrameCommand(HWND frame, UINT command);
bool IsScriptCommandEnabled(UINT command, void *module, uint32_t flags);
bool IsScriptCommandChecked(HWND frame, UINT command, void *module, uint32_t flags);
bool IsScriptPopupEnabled(HMENU popup, void *module, uint32_t flags);
// The top-level IDE frame of module, else null.
HWND FindScriptFrame(void *module);
// The document window (a child of the main frame's client) of module.
HWND FindDocumentWindowOfModule(void *module);
// The frame's icon bar: its manager window and bar number (words 0 and 4);
// false when the frame has none.
bool ScriptFrameBar(HWND frame, HWND *manager, int32_t *bar);
// Request 32: the bar file of kind (ZSRT_BAR_DEBUGGER: "SCRDEB.SMI", else
// "SCRIPT.SMI") shown in the frame's bar; the frame is laid out again.
void LoadScriptBar(HWND frame, uint32_t kind);
// 1287: hides a shown bar, shows a hidden one; the frame is laid out again.
void ToggleScriptBar(HWND frame);
bool IsScriptBarShown(HWND frame);
// The bar manager lays all script bars out in one area whenever a bar
// shows, goes or is laid out: every frame puts its own bar back on its
// side (a size message posted to each).
void PlaceScriptBars();
// The frame's module (its user data).
void *ScriptFrameModule(HWND frame);
// The runtime's state bits of module (0 without a runtime).
uint32_t ScriptModuleFlags(void *module);
// The document's name as titles and menu items show it, and the suffix
// (string 9983 after a name of more than 20 characters, else empty).
std::string ScriptDocumentName(void *module);
std::string ScriptNameSuffix(const std::string &name);
// The text of string id formatted with the document's name and suffix.
std::string FormatWithDocumentName(int32_t id, void *module);
// Sets the menu state of popup index of the frame's menu bar.
void UpdateScriptMenuPopup(HWND frame, HMENU popup, int index);
// The IDE's context menu (request 39) at the cursor.
void ShowScriptContextMenu(void *module);

// The runtime's requests the IDE serves (the script host's hook).
int32_t ScriptIdeRequest(ZsRuntime *runtime, void *module, uint32_t request, intptr_t argument, void *record);
// Request 57: a name's file-name part, or without a name the title of the
// module's document window up to its first ":"; at most 258 characters.
void ScriptFileNamePart(void *module, const char *name, char *out);
// The application's script position word (request 59).
int32_t ScriptPositionWord();
// Help for a file and context id (command 1997, request 38).
void OpenScriptHelp(const char *file, int32_t context);

// ---- Dialogs ----------------------------------------------------------------------

// Find options word from the find dialog's controls.
uint32_t ReadFindOptions(HWND dialog);
// 1310: find (and replace) in the module's editor.
INT_PTR RunFindDialog(HWND frame);
// Replaces the selection when it is the find text, then finds again; 1
// when something was replaced or found.
int32_t ReplaceOnce(void *module, const std::string &find, const std::string &replace, uint32_t options);
// Replaces every match in the module shown; the count replaced.
int32_t ReplaceAll(void *module, const std::string &find, const std::string &replace, uint32_t options);
// 1286.
INT_PTR RunEditorOptionsDialog(HWND frame);
// The eight settings of section 8196 into options: 1 when all are there
// (a stored 0 counts as there), else 0.
int32_t ReadEditorOptions(ZsrtEditorOptions *options);
int32_t WriteEditorOptions(const ZsrtEditorOptions *options);
// 1323, 1324: the name and the Globals box; 1 on OK.
INT_PTR RunNewProcedureDialog(HWND frame, int32_t templateId, std::string *name, bool *globals);
// Request 21: the two texts in dialog 26384; its result.
INT_PTR RunMessageDialog(const char *text1, const char *text2);
// The file dialogs of 1281-1283: the chosen name ("" when cancelled); the
// export option (0 or 2) for 1282.
std::string ChooseImportFile(HWND frame);
std::string ChooseExportFile(HWND frame, int32_t *option);
std::string ChooseCompiledExportFile(HWND frame);
// 1283: the Globals object's compiled code into a file; 1, or 0 after
// message 55538.
int32_t ExportCompiledScript(void *module, const char *fileName);

// ---- Printing ----------------------------------------------------------------------

// 1284, request 52: the print dialog, then the runtime's text for the range
// chosen, laid out on the printer. The dialog's result.
int32_t PrintScriptText(HWND window, void *module);
int32_t PrintSetupScript(HWND window);
UINT_PTR CALLBACK PrintScriptHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Prints the parts in order: lines end at CR LF, a part may end mid-line.
void PrintTextLines(HDC printer, const std::vector<std::string> &parts);
int32_t DrawTextBlock(HDC dc, HFONT font, const char *text, int32_t length, int32_t left, int32_t topMargin, int32_t y,
                      int32_t pageWidth, int32_t pageHeight);
