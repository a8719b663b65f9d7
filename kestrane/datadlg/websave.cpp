// Saving the current view as web pages: the save dialog and its options.
#include "kestrane/datadlg/websave.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "kestrane/datadlg/savefile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/formview/html_pages.h"
#include "kestrane/formview/html_writer.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

namespace {

// The explorer-style dialog keeps its custom part under this property.
constexpr const char *kWebHookProperty = "KestraneWebSaveHook";
// View flags that offer every type.
constexpr uint16_t kAllTypesFlags = 0x0020 | 0x0800;
constexpr int32_t kDefaultTolerance = kDefaultItemTolerance;
constexpr UINT kComboSelectionChange = 1; // CBN_SELCHANGE

struct WebSaveState {
    std::unique_ptr<WebOptions> options;
    AWebOptionsDialog *openDialog = nullptr;
    bool explorer = false;
};

WebSaveState &WebState() {
    static WebSaveState s;
    return s;
}

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

RECT WindowRect(HWND window) {
    RECT r{};
    if (window)
        GetWindowRect(window, &r);
    return r;
}

// Moves control to rect (screen coordinates), at the bottom of the
// stacking order.
void PlaceControl(HWND control, const RECT &rect) {
    if (!control)
        return;
    RECT r = rect;
    MapWindowPoints(HWND(), GetParent(control), reinterpret_cast<POINT *>(&r), 2);
    SetWindowPos(control, HWND_BOTTOM, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

// Gives control the horizontal extent left..right, keeping its vertical
// place.
void SpanControl(HWND control, int32_t left, int32_t right) {
    if (!control)
        return;
    RECT r = WindowRect(control);
    r.left = left;
    r.right = right;
    PlaceControl(control, r);
}

void PostHelp() {
    if (HWND main = AppState().mainFrame)
        PostMessageA(main, kMainHelpMessage, MAKEWPARAM(kHelpCommand, kWebSaveHelpContext), 0);
}

} // namespace

WebOptions &WebPublishingOptions() {
    WebSaveState &s = WebState();
    if (!s.options) {
        s.options = std::make_unique<WebOptions>();
        WebOptions &o = *s.options;
        o.linkIndex = ReadSettingInt(kSettingWebIndexLink, 0);
        o.border = ReadSettingInt(kSettingWebIndexLink + 1, 0);
        o.navigationTop = ReadSettingInt(kSettingWebIndexLink + 2, 0);
        o.navigationBottom = ReadSettingInt(kSettingWebIndexLink + 3, 1);
        char note[kWebNoteMax + 1] = {};
        ReadIniString(kSettingWebNote, "", note, sizeof note);
        o.note = note;
        AppState().webOptions = s.options.get();
    }
    return *s.options;
}

void ResetWebPublishingOptions() {
    WebState().options.reset();
    AppState().webOptions = nullptr;
}

std::string BuildWebFilter(const void *, int32_t *count) {
    if (count)
        *count = 0;
    const ViewData *v = ::View();
    const int types = v && (v->viewFlags & kAllTypesFlags) ? kWebTypeCount : 1;
    std::string filter;
    for (int i = 0; i < types; i++) {
        filter += LoadTextString(kWebTypeFirst + i);
        filter += '\0';
        filter += LoadTextString(kWebPatternFirst + i);
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

void EnableWebOptionControls(HWND dialog, int enable) {
    if (HWND options = GetDlgItem(dialog, kWebOptionsButton))
        EnableWindow(options, enable ? TRUE : FALSE);
    // The network button stays disabled until the network publishing is
    // there.
    if (HWND network = GetDlgItem(dialog, kWebNetworkButton))
        EnableWindow(network, FALSE);
}

int UpdateWebTypeControls(HWND combo, HWND dialog) {
    int32_t i = int32_t(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (i > 0)
        i--;
    if (i < 0)
        i = 0;
    const std::string chosen = LoadTextString(kWebTypeFirst + i).substr(0, kWebTypeTextMax);
    const std::string first = LoadTextString(kWebTypeFirst).substr(0, kWebTypeTextMax);
    const int enable = chosen == first ? 1 : 0;
    EnableWebOptionControls(dialog, enable);
    return enable;
}

void LayoutFileDialogExtras(HWND parent, HWND child, int templateId) {
    if (!parent || !child || GetDlgItem(child, 526))
        return;
    RECT p = WindowRect(parent), c = WindowRect(child);
    if (p.right - p.left >= c.right - c.left) {
        c.left = p.left;
        c.right = p.right;
        PlaceControl(child, c);
    }
    const RECT ok = WindowRect(GetDlgItem(parent, IDOK)), cancel = WindowRect(GetDlgItem(parent, IDCANCEL));
    const RECT name = WindowRect(GetDlgItem(parent, 258)), list = WindowRect(GetDlgItem(parent, 261));
    const RECT types = WindowRect(GetDlgItem(parent, 262));
    const int32_t gap = ok.left - name.right, margin = list.left - p.left, half = margin / 2;
    const int32_t w = cancel.right - cancel.left;
    for (int id : {int(kWebHelpButton), int(kWebOptionsButton), 120, 125, int(kWebNetworkButton)})
        SpanControl(GetDlgItem(child, id), ok.left, ok.right);
    for (int id : {137, 269})
        SpanControl(GetDlgItem(child, id), list.left, list.right);
    if (HWND box = GetDlgItem(child, 128)) {
        SpanControl(box, name.left, name.right);
        const RECT b = WindowRect(box);
        SpanControl(GetDlgItem(child, 121), b.left + 2, b.right - 2);
    }
    if (templateId == 32477 || templateId == 32476) {
        SpanControl(GetDlgItem(child, 221), types.left, types.right);
        if (templateId == 32477)
            SpanControl(GetDlgItem(child, 132), list.left, list.right);
    }
    if (templateId == 32475) {
        SpanControl(GetDlgItem(child, 133), list.left, name.right);
        const int32_t inner = (name.right - list.left) - 2 * margin, third = inner / 3;
        for (int k = 0; k < 3; k++)
            SpanControl(GetDlgItem(child, 130 + k), list.left + margin + k * third,
                        list.left + margin + (k + 1) * third);
    }
    if (templateId == kWebSaveExplorerTemplate) {
        const RECT help = WindowRect(GetDlgItem(child, kWebHelpButton));
        SpanControl(GetDlgItem(child, kWebOptionsButton), help.left - gap - w, help.left - gap);
        const RECT options = WindowRect(GetDlgItem(child, kWebOptionsButton));
        SpanControl(GetDlgItem(child, kWebNetworkButton), options.left - gap - w, options.left - gap);
    }
    if (templateId == 32472) {
        SpanControl(GetDlgItem(child, 235), name.right, p.right - margin);
        const RECT box = WindowRect(GetDlgItem(child, 235));
        for (int id : {195, 196})
            SpanControl(GetDlgItem(child, id), box.left + half, box.right - half);
        const int32_t col = (box.left - p.left - 3 * margin - w) / 2;
        for (int id : {236, 230, 231})
            SpanControl(GetDlgItem(child, id), p.left + margin, p.left + margin + col);
        for (int id : {232, 233})
            SpanControl(GetDlgItem(child, id), p.left + margin + col + half, p.left + margin + col + half + w);
        for (int id : {237, 234})
            SpanControl(GetDlgItem(child, id), p.left + 2 * margin + col + w, p.left + 2 * margin + 2 * col + w);
    }
}

UINT_PTR CALLBACK WebSaveHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool explorer = WebState().explorer;
    HWND outer = explorer ? GetParent(dialog) : dialog;
    switch (message) {
    case WM_DESTROY:
        if (explorer && outer && GetPropA(outer, kWebHookProperty))
            RemovePropA(outer, kWebHookProperty);
        return 0;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (!header)
            return 0;
        if (header->code == UINT(CDN_TYPECHANGE)) {
            HWND hook = explorer ? HWND::FromValue(GetPropA(outer, kWebHookProperty).Value()) : dialog;
            UpdateWebTypeControls(GetDlgItem(outer, kWebTypeList), hook ? hook : dialog);
        } else if (header->code == UINT(CDN_INITDONE) && explorer) {
            LayoutFileDialogExtras(outer, dialog, kWebSaveExplorerTemplate);
        }
        return 0;
    }
    case WM_HELP:
        PostMessageA(dialog, WM_COMMAND, kWebHelpButton, 0);
        return 1;
    case WM_INITDIALOG: {
        if (explorer)
            SetPropA(outer, kWebHookProperty, HANDLE::FromValue(dialog.Value()));
        EnableWebOptionControls(dialog, 1);
        const auto *ofn = reinterpret_cast<const OPENFILENAMEA *>(lParam);
        if (ofn && ofn->lpstrFile)
            SetDlgItemTextA(outer, kWebFileName, ofn->lpstrFile);
        return 1;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == kWebOptionsButton && code == BN_CLICKED) {
            // The publishing command's record, provided through the
            // program's state.
            auto *record = static_cast<WebOptions *>(AppState().webOptions);
            AWebOptionsDialog options(record ? record : &WebPublishingOptions(), outer);
            options.DoModal();
            return 1;
        }
        if (id == kWebNetworkButton && code == BN_CLICKED) {
            // Publishing to the network has no path here yet: the button is
            // never enabled, and a stray command gives the focus back.
            SetFocus(dialog);
            return 1;
        }
        if (id == kWebTypeList && code == kComboSelectionChange && !explorer) {
            UpdateWebTypeControls(GetDlgItem(dialog, kWebTypeList), dialog);
            return 0;
        }
        if (id == kWebHelpButton && code == BN_CLICKED) {
            PostHelp();
            return 1;
        }
        // The type list is the platform dialog's own control here: its other
        // notifications stay the dialog's.
        return id == kWebOptionsButton || id == kWebNetworkButton || id == kWebHelpButton ? 1 : 0;
    }
    default:
        return 0;
    }
}

AWebOptionsDialog::AWebOptionsDialog(WebOptions *record, HWND parentWindow)
    : ADialog(kWebOptionsTemplate, WebOptionsDialogProc, parentWindow), options(record) {
    helpId = kWebOptionsTemplate;
}

AWebOptionsDialog::~AWebOptionsDialog() {
    if (WebState().openDialog == this)
        WebState().openDialog = nullptr;
}

INT_PTR AWebOptionsDialog::DoModal() {
    AWebOptionsDialog *outer = WebState().openDialog;
    WebState().openDialog = this;
    const INT_PTR result = ADialog::DoModal();
    WebState().openDialog = outer;
    return result;
}

BOOL AWebOptionsDialog::OnInitDialog() {
    WebOptionsToControls();
    return TRUE;
}

void AWebOptionsDialog::OnOK() { WebOptionsOnOK(); }

void AWebOptionsDialog::WebOptionsToControls() {
    if (!options || !window)
        return;
    const int32_t values[] = {options->linkIndex, options->border, options->navigationTop, options->navigationBottom};
    for (int i = 0; i < 4; i++)
        CheckDlgButton(window, kWebIndexLinkBox + i, values[i] ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(window, kWebNoteEdit, EM_LIMITTEXT, kWebNoteMax + 1, 0);
    SetDlgItemTextA(window, kWebNoteEdit, options->note.c_str());
}

void AWebOptionsDialog::WebOptionsFromControls() {
    if (!options || !window)
        return;
    int32_t *fields[] = {&options->linkIndex, &options->border, &options->navigationTop, &options->navigationBottom};
    for (int i = 0; i < 4; i++)
        *fields[i] = IsDlgButtonChecked(window, kWebIndexLinkBox + i) == BST_CHECKED ? 1 : 0;
    char note[kWebNoteMax + 2] = {};
    GetDlgItemTextA(window, kWebNoteEdit, note, sizeof note);
    options->note = Trimmed(std::string(note).substr(0, kWebNoteMax + 1)).substr(0, kWebNoteMax);
}

void AWebOptionsDialog::SaveWebOptionsAsDefault() {
    WebOptionsFromControls();
    if (!options)
        return;
    const int32_t values[] = {options->linkIndex, options->border, options->navigationTop, options->navigationBottom};
    for (int i = 0; i < 4; i++)
        WriteProgramSettingInt(kSettingWebIndexLink + i, values[i]);
    WriteIniString(kSettingWebNote, options->note.c_str());
}

void AWebOptionsDialog::WebOptionsOnOK() {
    WebOptionsFromControls();
    ADialog::OnOK();
}

INT_PTR CALLBACK WebOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kWebSaveDefaultButton && HIWORD(wParam) == BN_CLICKED) {
        if (AWebOptionsDialog *open = WebState().openDialog; open && open->window == dialog)
            open->SaveWebOptionsAsDefault();
        return TRUE;
    }
    return HelpDialogProc(dialog, message, wParam, lParam);
}

int32_t RunWebSaveDialog(HWND owner, char *file, size_t size) {
    if (!file || size < 2)
        return 0;
    SetTextItemTolerance(ReadSettingInt(kSettingWebTolerance, kDefaultTolerance));
    WebPublishingOptions();
    int32_t count = 0;
    const std::string filter = BuildWebFilter(nullptr, &count);
    const std::string title = LoadTextString(kTitleWebSave);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner ? owner : AppState().mainFrame;
    ofn.hInstance = AppState().languageModule;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DWORD(size);
    ofn.lpstrDefExt = "htm";
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    WebState().explorer = UsesExplorerDialogs();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_OVERWRITEPROMPT;
    if (WebState().explorer)
        ofn.Flags |= OFN_EXPLORER;
    // The dialog starts in the data directory, which relative names use.
    char start[MAX_PATH + 1] = {};
    GetDataDirectory(start, sizeof start);
    ofn.lpstrInitialDir = start;
    ofn.lpfnHook = WebSaveHook;
    ofn.lpTemplateName = MAKEINTRESOURCEA(WebState().explorer ? kWebSaveExplorerTemplate : kWebSaveTemplate);
    const BOOL ok = RunSaveFileDialog(&ofn);
    return ok && file[0] ? 1 : 0;
}

int32_t PublishViewAsWebPages(HWND, const char *file) {
    if (!file || !*file)
        return 0;
    int32_t failed = 0;
    const int32_t n = WriteViewHtmlPages(file, WebPublishingOptions(), &failed);
    if (failed) {
        std::string folder(file);
        const size_t cut = folder.find_last_of("\\/:");
        folder = cut == std::string::npos ? std::string(".") : folder.substr(0, cut ? cut : 1);
        ShowMessageById(kMsgWebPagesNotWritten, MB_ICONEXCLAMATION, folder.c_str());
    }
    return n;
}

int32_t SaveViewAsWebPages() {
    char file[MAX_PATH + 1] = {};
    if (!RunWebSaveDialog(AppState().mainFrame, file, sizeof file))
        return 0;
    return PublishViewAsWebPages(HWND(), file);
}

void InstallWebPublishing() {
    NeighbourServices().writeViewHtmlPages = PublishViewAsWebPages;
    NeighbourServices().chooseWebPagesFile = RunWebSaveDialog;
}
