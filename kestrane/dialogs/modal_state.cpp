// The modal state and the dialog runners.
#include "kestrane/dialogs/modal_state.h"

#include <algorithm>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/kernel/file.h"
#include "platform/res/resource.h"
#include "platform/user/user.h"

namespace {

constexpr DWORD kDirectoryRoom = 260;
constexpr WORD kDialogResourceType = 5;

LPCSTR HelpContextKey() {
    ATOM atom = PropertyAtomByValue(kHelpContextAtomValue);
    return atom ? MAKEINTATOM(atom) : nullptr;
}

// Makes the active view's document current for a moment and hands its
// add-field window to the caller; the former current view is put back.
template <class F> void WithActiveViewDocument(F use) {
    const AppStateBlock &st = AppState();
    HWND active = st.activeViewWindow;
    if (!active || !IsWindow(active))
        return;
    HWND remembered = st.currentViewWindow;
    auto activate = WindowHooks().activateDocumentWindow;
    if (activate)
        activate(active);
    use(Dialogs().hooks.addFieldWindow ? Dialogs().hooks.addFieldWindow() : HWND());
    if (activate && remembered && IsWindow(remembered))
        activate(remembered);
}

// A runner's modal state, ended on every way out.
class ModalRun {
  public:
    ModalRun(uint32_t helpContext, HWND parent) { AModalState::BeginModal(&state_, helpContext, parent); }
    ~ModalRun() { AModalState::End(&state_); }
    ModalRun(const ModalRun &) = delete;
    ModalRun &operator=(const ModalRun &) = delete;

  private:
    AModalState state_;
};

uint32_t TemplateHelpContext(LPCSTR name) { return IS_INTRESOURCE(name) ? uint32_t(ULONG_PTR(name)) : 0; }

// The current directory, put back unless the file dialog succeeded.
template <class F> BOOL KeepingDirectory(F call) {
    char before[kDirectoryRoom] = {};
    DWORD length = GetCurrentDirectoryA(kDirectoryRoom, before);
    BOOL ok = call();
    if (!ok && length > 0 && length < kDirectoryRoom)
        SetCurrentDirectoryA(before);
    return ok;
}

} // namespace

DialogsState &Dialogs() {
    static DialogsState state;
    return state;
}

DialogHooks &DialogHooksTable() { return Dialogs().hooks; }

void OleSetModalState(int on) {
    if (Dialogs().hooks.oleModalState)
        Dialogs().hooks.oleModalState(on);
    if (on)
        ++Dialogs().oleModalDepth;
    else if (Dialogs().oleModalDepth > 0)
        --Dialogs().oleModalDepth;
}
int OleModalDepth() { return Dialogs().oleModalDepth; }

uint32_t MainFrameHelpContext() {
    HWND frame = AppState().mainFrame;
    LPCSTR key = HelpContextKey();
    if (!frame || !key || !IsWindow(frame))
        return 0;
    return GetPropA(frame, key).Value();
}

void AModalState::BeginModal(AModalState *state, uint32_t helpContext, HWND parent) {
    if (!state)
        return;
    Save(state, helpContext, parent);
    OleSetModalState(1);
}

void AModalState::End(AModalState *state) {
    if (!state)
        return;
    OleSetModalState(0);
    Restore(state);
}

void AModalState::Save(AModalState *state, uint32_t helpContext, HWND parent) {
    if (!state)
        return;
    const DialogHooks &h = Dialogs().hooks;
    if (h.notifyOleItemsModal)
        h.notifyOleItemsModal(1);
    state->paletteEnabled = EnablePaletteWindow(0);
    state->barSet0 = h.enableIconBars ? h.enableIconBars(0, 0) : 0;
    state->barSet1 = h.enableIconBars ? h.enableIconBars(1, 0) : 0;
    state->fieldList = ModalFieldList::kMixed;
    WithActiveViewDocument([state](HWND addField) {
        if (!addField || !IsWindow(addField))
            return;
        if (IsWindowEnabled(addField)) {
            state->fieldList = ModalFieldList::kOn;
            EnableWindow(addField, FALSE);
        } else {
            state->fieldList = ModalFieldList::kOff;
        }
    });
    HWND frame = AppState().mainFrame;
    state->mainFrameEnabled = frame && IsWindow(frame) && IsWindowEnabled(frame) ? 1 : 0;
    if (frame && frame != parent && state->mainFrameEnabled)
        EnableWindow(frame, FALSE);
    LPCSTR key = HelpContextKey();
    state->helpContextSet = false;
    state->formerHelpContext = 0;
    if (helpContext && key && frame && IsWindow(frame)) {
        state->formerHelpContext = GetPropA(frame, key).Value();
        SetPropA(frame, key, HANDLE::FromValue(helpContext));
        state->helpContextSet = true;
    }
}

void AModalState::Restore(AModalState *state) {
    if (!state)
        return;
    const DialogHooks &h = Dialogs().hooks;
    HWND frame = AppState().mainFrame;
    LPCSTR key = HelpContextKey();
    if (state->helpContextSet && key && frame && IsWindow(frame)) {
        if (state->formerHelpContext)
            SetPropA(frame, key, HANDLE::FromValue(state->formerHelpContext));
        else
            RemovePropA(frame, key);
    }
    if (frame && IsWindow(frame))
        EnableWindow(frame, state->mainFrameEnabled ? TRUE : FALSE);
    if (state->fieldList != ModalFieldList::kMixed) {
        ModalFieldList wanted = state->fieldList;
        WithActiveViewDocument([wanted](HWND addField) {
            if (addField && IsWindow(addField))
                EnableWindow(addField, wanted == ModalFieldList::kOn ? TRUE : FALSE);
        });
    }
    if (h.enableIconBars) {
        h.enableIconBars(1, state->barSet1);
        h.enableIconBars(0, state->barSet0);
    }
    EnablePaletteWindow(state->paletteEnabled);
    if (h.notifyOleItemsModal)
        h.notifyOleItemsModal(0);
}

INT_PTR RunModalDialogBoxParam(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
    ModalRun run(TemplateHelpContext(templateName), parent);
    return DialogBoxParamA(module, templateName, parent, procedure, param);
}

INT_PTR RunModalDialogBox(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC procedure) {
    ModalRun run(TemplateHelpContext(templateName), parent);
    return DialogBoxParamA(module, templateName, parent, procedure, 0);
}

INT_PTR RunModalDialogBoxIndirectParam(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure,
                                       LPARAM param) {
    ModalRun run(0, parent);
    return DialogBoxIndirectParamA(module, dialogTemplate, parent, procedure, param);
}

INT_PTR RunModalDialogBoxIndirect(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure) {
    ModalRun run(0, parent);
    return DialogBoxIndirectParamA(module, dialogTemplate, parent, procedure, 0);
}

BOOL RunPrintDialog(PRINTDLGA *record) {
    ModalRun run(0, record ? record->hwndOwner : HWND());
    return PrintDlgA(record);
}

BOOL RunChooseFontDialog(CHOOSEFONTA *record) {
    ModalRun run(0, record ? record->hwndOwner : HWND());
    return ChooseFontA(record);
}

BOOL RunSaveFileDialog(OPENFILENAMEA *record) {
    ModalRun run(0, record ? record->hwndOwner : HWND());
    return KeepingDirectory([record] { return GetSaveFileNameA(record); });
}

BOOL RunOpenFileNameDialog(OPENFILENAMEA *record) {
    ModalRun run(0, record ? record->hwndOwner : HWND());
    return KeepingDirectory([record] { return GetOpenFileNameA(record); });
}

HWND CreateDialogFromResource(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
    // The framework's current resource module is the language module.
    HMODULE resources = AppState().languageModule;
    HRSRC found = FindResourceA(resources, templateName, MAKEINTRESOURCEA(kDialogResourceType));
    if (!found)
        return HWND();
    HGLOBAL loaded = LoadResource(resources, found);
    auto *data = static_cast<LPCDLGTEMPLATEA>(loaded ? LockResource(loaded) : nullptr);
    if (!data)
        return HWND();
    return CreateDialogIndirectParamA(module, data, parent, procedure, param);
}

int32_t EnablePaletteWindow(int32_t enable) {
    HWND palette = Dialogs().hooks.paletteWindow ? Dialogs().hooks.paletteWindow() : HWND();
    if (!palette || !IsWindow(palette))
        return 1;
    int32_t former = IsWindowEnabled(palette) ? 1 : 0;
    EnableWindow(palette, enable ? TRUE : FALSE);
    return former;
}

void AlignRectUnderControl(HWND parent, RECT *rect, HWND tabBox) {
    if (!parent || !rect || !tabBox)
        return;
    RECT box{};
    GetClientRect(tabBox, &box);
    MapPointsBetweenWindows(tabBox, parent, reinterpret_cast<POINT *>(&box), 2);
    int tabHeight = int16_t(GetWindowWord(tabBox, kTabHeightWord));
    rect->left = box.left - 1;
    rect->right = box.right + 1;
    rect->top = box.top + tabHeight - 2;
    if (GetApplication()->lookFlags & kLookDirectoryListing) {
        rect->left -= 1;
        rect->right += 1;
    }
}

void AlignWindowUnderControl(HWND parent, HWND window, HWND tabBox) {
    if (!parent || !window || !tabBox)
        return;
    RECT own{};
    GetClientRect(window, &own);
    MapPointsBetweenWindows(window, parent, reinterpret_cast<POINT *>(&own), 2);
    RECT placed = own;
    AlignRectUnderControl(parent, &placed, tabBox);
    MoveWindow(window, placed.left, placed.top, placed.right - placed.left, own.bottom - placed.top, TRUE);
}

int IsDialogFreeMessageParent() {
    HWND parent = GetMessageParentWindow();
    HWND view = AppState().activeViewWindow;
    if (!parent || !view)
        return 0;
    if (parent == view)
        return 1;
    BaseDialog *object = DialogObjectOfWindow(parent);
    return object && object->IsKindOf(FW_RUNTIME_CLASS(AModelessModalDialog)) ? 0 : 1;
}

void PlacePageInFrame(HWND dialog, HWND page, int frameId) {
    constexpr int kInsetX = 10, kInsetY = 15, kMargin = 2;
    HWND frame = GetDlgItem(dialog, frameId);
    if (!frame)
        return;
    RECT f{};
    GetWindowRect(frame, &f);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT *>(&f), 2);
    const int x = f.left + kInsetX, y = f.top + kInsetY;
    RECT c{};
    GetClientRect(page, &c);
    const int width = std::min<int>(c.right - c.left, f.right - x - kMargin);
    const int height = std::min<int>(c.bottom - c.top, f.bottom - y - kMargin);
    SetWindowPos(page, HWND(), x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
