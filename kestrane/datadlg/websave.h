// Saving the current view as web pages: the save dialog (a type list,
// template and hook of its own), its options dialog, whose choices are kept
// as settings, and the publishing of the chosen file (formview/
// html_pages.h).
//
// The options record (the program's one, held here and provided to the
// dialog's hook as app-state word 256) is read from the settings when first
// used: index link 38371, border 38372, navigation at the top 38373
// (each 0 by default), at the bottom 38374 (1), the note 38375 (empty, at
// most 255 characters).
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"
#include "platform/base/types.h"

struct WebOptions;

// Templates: the classic save dialog, the explorer style's part, options.
enum : uint16_t { kWebSaveTemplate = 32199, kWebSaveExplorerTemplate = 32409, kWebOptionsTemplate = 26377 };
// Controls of the save dialog (with the platform's 1152 name and 1136 type
// list) and of the options dialog.
enum : int {
    kWebOptionsButton = 0x7B,
    kWebNetworkButton = 222,
    kWebHelpButton = 223,
    kWebTypeList = 1136,
    kWebFileName = 1152,
    kWebIndexLinkBox = 224,
    kWebBorderBox = 225,
    kWebNavigationTopBox = 226,
    kWebNavigationBottomBox = 227,
    kWebSaveDefaultButton = 228,
    kWebNoteEdit = 229,
    kWebOptionsHelpButton = 11,
};
// Strings: the types (description 38350 + i, pattern 38360 + i), settings,
// the title, the message of pages that could not be written.
enum : int32_t {
    kWebTypeFirst = 38350,
    kWebPatternFirst = 38360,
    kWebTypeCount = 3,
    kSettingWebIndexLink = 38371,
    kSettingWebNote = 38375,
    kSettingWebTolerance = 38377,
    kMsgWebPagesNotWritten = 38389,
    kTitleWebSave = 38390,
};
constexpr size_t kWebNoteMax = 255;
constexpr int32_t kWebTypeTextMax = 30;
// The main window's help request: message 1058 with command 2007 and the
// dialog's context.
constexpr UINT kMainHelpMessage = 1058;
constexpr uint16_t kHelpCommand = 2007;
constexpr uint16_t kWebSaveHelpContext = 32409;

// The options record, read from the settings at first use.
WebOptions &WebPublishingOptions();
// Forgets the record (the next use reads the settings again).
void ResetWebPublishingOptions();

// The type list (description, NUL, pattern, NUL per type, an empty pair
// last): the first type, and the other two for a view of flag 0x20 or
// 0x800. *count is set to 0.
std::string BuildWebFilter(const void *unused, int32_t *count);
// Enables the options and network buttons when the type list's selection
// (lines 0 and 1 both count as 0) names the first type: 1 when enabled.
int UpdateWebTypeControls(HWND combo, HWND dialog);
void EnableWebOptionControls(HWND dialog, int enable);
// Explorer-style dialogs: the custom part's controls (child) aligned with
// the platform dialog's (parent) for template.
void LayoutFileDialogExtras(HWND parent, HWND child, int templateId);
UINT_PTR CALLBACK WebSaveHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The options dialog over a record: 1 after OK (the record holds the
// controls' choices), 2 when cancelled (the record unchanged unless Save as
// Default was pressed, which takes the choices into it and the settings).
class AWebOptionsDialog : public ADialog {
  public:
    AWebOptionsDialog(WebOptions *options, HWND parent);
    ~AWebOptionsDialog() override;
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void WebOptionsToControls();
    void WebOptionsFromControls();
    void SaveWebOptionsAsDefault();
    void WebOptionsOnOK();

    WebOptions *options;
};
INT_PTR CALLBACK WebOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The save dialog on file (size bytes, in and out): 1 after OK. Sets the
// export's edge tolerance (setting 38377).
int32_t RunWebSaveDialog(HWND owner, char *file, size_t size);
// Publishes the current view to file with the options record; when any
// file could not be written one message names the folder. The number
// WriteViewHtmlPages answers.
int32_t PublishViewAsWebPages(HWND dialog, const char *file);
// File > Save as HTML in a form or report: the dialog, then the pages.
int32_t SaveViewAsWebPages();
// Fills the publishing and web save dialog slots of NeighbourServices().
void InstallWebPublishing();
