// The style dialog.
#include "kestrane/palette/style_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/memory.h"
#include "platform/fw/exception.h"
#include "platform/user/controls/controls.h"
#include "platform/user/deferpos.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr UINT kQuestionStyle = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
constexpr UINT kPagePlace = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE; // 0x15
constexpr AStyleRef kBuiltInStop{112, kBuiltInArray};
constexpr uint32_t kRedrawObject = 0x100;

std::vector<AStyleDlg *> &RunningStyleDialogs() {
    static std::vector<AStyleDlg *> running;
    return running;
}

AStyleDlg *StyleDialogOf(HWND window) {
    for (AStyleDlg *d : RunningStyleDialogs())
        if (d->window == window)
            return d;
    return nullptr;
}

AStyleRef SelectedRef(HWND combo) {
    const int32_t data = GetSelectedItemData(combo);
    return data < 0 ? AStyleRef{} : StyleRefFromLong(data);
}

void SelectRef(HWND combo, AStyleRef ref) {
    const int32_t at = FindListItemByData(combo, uint32_t(StyleRefToLong(ref)));
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at >= 0 ? at : -1), 0);
}

[[noreturn]] void Refuse() { throw FwUserException(); }

bool SameElement(const AStyleSheet *a, const AStyleSheet *b) {
    return (!a && !b) || (a && b && *a == *b && a->name == b->name && a->description == b->description);
}

} // namespace

void CopyStyleElements(const AStyleArray &from, AStyleArray *to) {
    to->RemoveAllStyles();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const AStyleSheet *s = from.StyleAt(i);
        to->SetSlot(i, s ? std::make_unique<AStyleSheet>(*s) : nullptr);
    }
}

AStyleDlg::AStyleDlg(AStyleArray *document, AJoin *j, AStyleRef ref, HWND parentWindow, uint16_t templateId)
    : ASuperDialog(templateId, StyleDlgProc, parentWindow), join(j), editedRef(ref), documentArray(document) {
    workingArray.number = document->number;
    workingArray.name = document->name;
    CopyStyleElements(*document, &workingArray);
    if (const AStyleSheet *s = workingArray.StyleAt(editedRef.index))
        working = *s;
    RunningStyleDialogs().push_back(this);
}

AStyleDlg::~AStyleDlg() {
    for (auto &page : pages)
        page.reset();
    auto &running = RunningStyleDialogs();
    for (auto it = running.begin(); it != running.end(); ++it)
        if (*it == this) {
            running.erase(it);
            break;
        }
}

BOOL AStyleDlg::OnInitDialog() {
    HWND list = GetDlgItem(window, kStylePageList);
    for (int i = 0; i < kStylePageCount; ++i)
        AddListEntry(list, LoadTextString(kStylePageText + i).c_str(), uint32_t(i));
    AlignWindowUnderControl(window, GetDlgItem(window, kStylePageFrame), list);
    if (HWND names = GetDlgItem(window, kStyleNameCombo)) {
        FillStyleArrayControl(names, &workingArray, false);
        if (!editedRef.IsNone())
            SelectRef(names, editedRef);
        SetWindowTextA(names, working.name.c_str());
    }
    nameText = working.name;
    ShowStyle(working);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowPage();
    return TRUE;
}

void AStyleDlg::FillBaseCombo(const AStyleSheet &style) {
    HWND bases = GetDlgItem(window, kStyleBaseCombo);
    if (!bases)
        return;
    FillStyleArrayControl(bases, &workingArray, true);
    const int32_t own = FindListItemByData(bases, uint32_t(StyleRefToLong(editedRef)));
    if (own >= 0)
        SendMessageA(bases, CB_DELETESTRING, WPARAM(own), 0);
    SelectRef(bases, style.basedOn.IsNone() ? AStyleRef{} : style.basedOn);
}

void AStyleDlg::ShowStyle(const AStyleSheet &style) {
    FillBaseCombo(style);
    for (auto &page : pages)
        if (page)
            page->LoadFrom(style);
    if (GetDlgItem(window, kStyleDescription))
        SetDlgItemTextA(window, kStyleDescription, style.description.c_str());
}

namespace {

constexpr UINT kPageHide = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW; // 0x97
constexpr UINT kPageShow = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW; // 0x57

HDWP DeferredOrThrow(HDWP batch) {
    if (!batch)
        throw FwMemoryException();
    return batch;
}

// Hides one page and shows the other in one deferred step; when that runs
// out of resources, one after the other.
void SwapPages(HWND shown, HWND next) {
    try {
        HDWP batch = DeferredOrThrow(BeginDeferWindowPos(2));
        if (shown)
            batch = DeferredOrThrow(DeferWindowPos(batch, shown, HWND(), 0, 0, 0, 0, kPageHide));
        if (next)
            batch = DeferredOrThrow(DeferWindowPos(batch, next, HWND(), 0, 0, 0, 0, kPageShow));
        if (!EndDeferWindowPos(batch))
            throw FwMemoryException();
    } catch (const FwMemoryException &) {
        if (shown)
            ShowWindow(shown, SW_HIDE);
        if (next)
            ShowWindow(next, SW_SHOW);
    }
}

} // namespace

void AStyleDlg::ShowPage() {
    const int32_t n = GetSelectedItemData(GetDlgItem(window, kStylePageList));
    if (n == currentPage)
        return;
    if (n < 0 || n >= kStylePageCount) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        return;
    }
    if (!pages[n]) {
        if (n == 0)
            pages[n] = std::make_unique<AStyleFontPage>(window, kStyleFirstFontPart);
        else if (n == 2)
            pages[n] = std::make_unique<AStyleFontPage>(window, kStyleSecondFontPart);
        else if (n == 1)
            pages[n] = std::make_unique<AStyleFirstObjectPage>(window);
        else if (n == 3)
            pages[n] = std::make_unique<AStyleOptionsPage>(window);
        else if (n == 4)
            pages[n] = std::make_unique<AStyleObjectPage>(window);
        if (pages[n]) {
            pages[n]->LoadFrom(working);
            RECT r{};
            HWND frame = GetDlgItem(window, kStylePageFrame);
            GetClientRect(frame, &r);
            MapWindowPoints(frame, window, reinterpret_cast<POINT *>(&r), 2);
            SetWindowPos(pages[n]->Window(), HWND(), r.left + 4, r.top + 4, 0, 0, kPagePlace);
        }
    }
    SwapPages(currentPage >= 0 && pages[currentPage] ? pages[currentPage]->Window() : HWND(),
              pages[n] ? pages[n]->Window() : HWND());
    currentPage = n;
    SetFocus(GetDlgItem(window, kStylePageList));
}

void AStyleDlg::SelectEdited() {
    if (HWND names = GetDlgItem(window, kStyleNameCombo)) {
        SelectRef(names, editedRef);
        SetWindowTextA(names, working.name.c_str());
    }
    nameText = working.name;
}

void AStyleDlg::CollectStyle(AStyleSheet *out) {
    // The name as typed: choosing an entry of 1047 shows that entry's name
    // before the choice is handled.
    const std::string name = TrimmedStyleText(
        GetDlgItem(window, kStyleNameCombo) ? nameText : StyleControlText(GetDlgItem(window, kStyleDefaultName)));
    if (RefuseLongStyleName(name))
        Refuse();
    if (name.empty()) {
        // An empty name would read as an emptied element: refused.
        DbErrorRecord record;
        record.code = record.messageId = -9829;
        ReportDbError(&record);
        Refuse();
    }
    switch (workingArray.ValidateNewStyleName(name)) {
    case IDS_STYLE_NAME_IN_USE:
        if (workingArray.FindStyleByName(name) != editedRef.index) {
            ShowMessageById(IDS_STYLE_NAME_IN_USE, MB_ICONEXCLAMATION, name.c_str());
            Refuse();
        }
        break;
    case IDS_STYLE_NAME_COLON:
        ShowMessageById(IDS_STYLE_NAME_COLON, MB_ICONEXCLAMATION);
        Refuse();
    default:
        break;
    }
    // The base chain, walked no further than the array is long.
    HWND bases = GetDlgItem(window, kStyleBaseCombo);
    const AStyleRef base = SelectedRef(bases);
    AStyleRef b = base;
    for (int32_t steps = 0; !b.IsNone() && steps <= workingArray.Count(); ++steps) {
        if (b == kBuiltInStop || b.array != workingArray.number)
            break;
        if (b == editedRef) {
            const std::string baseName = StyleControlText(bases);
            ShowMessageById(kStyleBaseCycleMessage, MB_ICONEXCLAMATION, baseName.c_str());
            SelectRef(bases, working.basedOn);
            Refuse();
        }
        const AStyleSheet *s = workingArray.StyleAt(b.index);
        b = s ? s->basedOn : AStyleRef{};
    }
    AStyleSheet collected = working;
    collected.basedOn = base;
    collected.name = name;
    if (GetDlgItem(window, kStyleDescription))
        collected.description = StyleControlText(GetDlgItem(window, kStyleDescription));
    for (auto &page : pages)
        if (page)
            page->StoreInto(&collected);
    *out = collected;
}

void AStyleDlg::OnStyleChosen() {
    const AStyleRef r = SelectedRef(GetDlgItem(window, kStyleNameCombo));
    if (r != editedRef)
        SwitchStyle(r);
}

void AStyleDlg::SwitchStyle(AStyleRef r) {
    try {
        CollectStyle(&working);
        workingArray.SetSlot(editedRef.index, std::make_unique<AStyleSheet>(working));
    } catch (const FwUserException &) {
        SelectEdited();
        return;
    }
    if (!r.IsNone() && workingArray.StyleAt(r.index)) {
        working = *workingArray.StyleAt(r.index);
        editedRef = r;
    }
    ShowStyle(working);
    SelectEdited();
    HWND names = GetDlgItem(window, kStyleNameCombo);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(kStyleNameCombo, CBN_EDITCHANGE), LPARAM(names.Value()));
}

void AStyleDlg::OnBaseStyleChanged() {
    HWND bases = GetDlgItem(window, kStyleBaseCombo);
    const AStyleRef b = SelectedRef(bases);
    if (b.IsNone() || SendMessageA(bases, CB_GETDROPPEDSTATE, 0, 0)) {
        working.basedOn = b;
        return;
    }
    AStyleSheet scratch;
    CollectStyle(&scratch);
    scratch.basedOn = working.basedOn;
    const AStyleSheet *base = workingArray.StyleAt(b.index);
    if (base && (scratch == working || ShowMessageById(kStyleTakeBaseQuestion, kQuestionStyle) == IDYES)) {
        // The base's settings; the style keeps its own name.
        const std::string name = working.name;
        working = *base;
        working.name = name;
        working.basedOn = b;
        ShowStyle(working);
        return;
    }
    SelectRef(bases, working.basedOn);
}

void AStyleDlg::OnOK() {
    WaitCursorOn();
    try {
        CollectStyle(&working);
        workingArray.SetSlot(editedRef.index, std::make_unique<AStyleSheet>(working));
    } catch (const FwUserException &) {
        SelectEdited();
        WaitCursorOff();
        return;
    }
    const int32_t count = std::max(documentArray->Count(), workingArray.Count());
    bool changed = documentArray->Count() != workingArray.Count();
    for (int32_t i = count - 1; i >= 0; --i)
        changed = !SameElement(documentArray->StyleAt(i), workingArray.StyleAt(i)) || changed;
    if (changed) {
        if (join)
            join->changed = 1;
        GetApplication()->RequestCommandStateUpdate();
    }
    // Built-in styles based on a changed Default style follow it.
    const AStyleSheet *oldDefault = documentArray->StyleAt(0), *newDefault = workingArray.StyleAt(0);
    AStyleArray *builtIn = join ? GetStyleArray(kBuiltInArray, join, false) : nullptr;
    std::vector<std::unique_ptr<AStyleSheet>> rebased(builtIn ? size_t(builtIn->Count()) : 0);
    if (builtIn && oldDefault && newDefault && !SameElement(oldDefault, newDefault)) {
        for (int32_t k = 0; k < builtIn->Count(); ++k) {
            const AStyleSheet *s = builtIn->StyleAt(k);
            if (s && s->basedOn == AStyleRef{0, kDocumentArray}) {
                auto next = std::make_unique<AStyleSheet>(AStyleSheet::Inherit(*oldDefault, *newDefault, *s));
                next->name = s->name;
                next->description = s->description;
                next->basedOn = s->basedOn;
                rebased[size_t(k)] = std::move(next);
            }
        }
    }
    if (changed) {
        RestyleObjects(rebased);
        RestyleContainers(rebased);
    }
    for (size_t k = 0; k < rebased.size(); ++k)
        if (rebased[k])
            builtIn->SetSlot(int32_t(k), std::move(rebased[k]));
    CopyStyleElements(workingArray, documentArray);
    EndDialog(StyleRefToLong(editedRef));
    WaitCursorOff();
}

void AStyleDlg::RestyleObjects(const std::vector<std::unique_ptr<AStyleSheet>> &rebased) {
    // Every design object whose style changed takes it again and is
    // redrawn; the old styles are still the document's meanwhile.
    struct Walk {
        AStyleDlg *dialog;
        const std::vector<std::unique_ptr<AStyleSheet>> *rebased;
    } walk{this, &rebased};
    ForEachViewObject(
        [](DesignObject *o, void *context) {
            const auto *w = static_cast<const Walk *>(context);
            const int32_t value = int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0));
            if (value == kNoStyle)
                return;
            const AStyleRef ref = StyleRefFromLong(value);
            const AStyleSheet *next = nullptr;
            if (ref.array == kDocumentArray && ref.index >= 0) {
                const AStyleSheet *now = w->dialog->documentArray->StyleAt(ref.index);
                const AStyleSheet *edited = w->dialog->workingArray.StyleAt(ref.index);
                if (edited && !SameElement(now, edited))
                    next = edited;
            } else if (ref.array == kBuiltInArray && ref.index >= 0 && size_t(ref.index) < w->rebased->size()) {
                next = (*w->rebased)[size_t(ref.index)].get();
            }
            if (!next)
                return;
            AStyleSheet style = *next;
            SendObjectMessage(o, ObjMsgApplyStyle, uint32_t(value), reinterpret_cast<uintptr_t>(&style));
            SendObjectMessage(o, ObjMsgInvalidate, kRedrawObject, 0);
        },
        &walk);
}

namespace {

constexpr int kContainerDepthMax = 64;

// The new and the previous version of a changed style, by reference.
struct StyleVersions {
    const AStyleArray *document, *working, *builtIn;
    const std::vector<std::unique_ptr<AStyleSheet>> *rebased;

    // The new version of ref when it changed, else null; *old the previous.
    const AStyleSheet *Changed(int32_t value, const AStyleSheet **old) const {
        if (value == kNoStyle)
            return nullptr;
        const AStyleRef ref = StyleRefFromLong(value);
        if (ref.index < 0)
            return nullptr;
        if (ref.array == kDocumentArray) {
            *old = document->StyleAt(ref.index);
            const AStyleSheet *next = working->StyleAt(ref.index);
            return next && !SameElement(*old, next) ? next : nullptr;
        }
        if (ref.array == kBuiltInArray && size_t(ref.index) < rebased->size() && (*rebased)[size_t(ref.index)]) {
            *old = builtIn ? builtIn->StyleAt(ref.index) : nullptr;
            return (*rebased)[size_t(ref.index)].get();
        }
        return nullptr;
    }
};

// A container, its children (to a bounded depth) and its panels take
// their changed styles; whether any did.
bool RestyleContainerTree(PanelContainer *c, const StyleVersions &v, int depth) {
    if (!c || depth > kContainerDepthMax)
        return false;
    bool any = false;
    const AStyleSheet *old = nullptr;
    if (const AStyleSheet *next = v.Changed(c->styleRef, &old)) {
        ApplyStyleVersionToContainer(*next, old, c);
        any = true;
    }
    for (uint16_t i = 0; i < c->childCount && i < kContainerChildMax; ++i)
        any = RestyleContainerTree(c->children[i], v, depth + 1) || any;
    for (uint16_t i = 0; i < c->panelCount && i < kContainerPanelMax; ++i)
        if (const AStyleSheet *next = v.Changed(c->panels[i].styleRef, &old)) {
            ApplyStyleVersionToPanel(*next, old, &c->panels[i]);
            any = true;
        }
    return any;
}

} // namespace

void AStyleDlg::RestyleContainers(const std::vector<std::unique_ptr<AStyleSheet>> &rebased) {
    if (!join)
        return;
    const StyleVersions versions{documentArray, &workingArray, GetStyleArray(kBuiltInArray, join, false), &rebased};
    bool any = false;
    const int32_t count = JoinGetViewCount(join);
    for (int32_t k = 1; k <= count; ++k) {
        const HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, k)));
        auto *view = handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr;
        if (!view)
            continue;
        for (uint16_t code = 1; code <= 4; ++code)
            any = RestyleContainerTree(StripContainer(view, code), versions, 0) || any;
        any = RestyleContainerTree(static_cast<PanelContainer *>(view->rootContainer), versions, 0) || any;
        GlobalUnlock(handle);
    }
    if (any && AppState().currentViewWindow)
        InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
}

ADefaultStyleDlg::ADefaultStyleDlg(AStyleArray *document, AJoin *j, HWND parentWindow, uint16_t templateId)
    : AStyleDlg(document, j, AStyleRef{0, kDocumentArray}, parentWindow, templateId) {}

BOOL ADefaultStyleDlg::OnInitDialog() {
    AStyleDlg::OnInitDialog();
    SetDlgItemTextA(window, kStyleDefaultName, working.name.c_str());
    return TRUE;
}

INT_PTR CALLBACK StyleDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AStyleDlg *d = message == WM_COMMAND || message == kFramePaletteMessage ? StyleDialogOf(window) : nullptr;
    if (d) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kStylePageList && code == LBN_SELCHANGE) {
            d->ShowPage();
            return 1;
        }
        if (id == kStyleBaseCombo && code == CBN_SELCHANGE) {
            try {
                d->OnBaseStyleChanged();
                return 1;
            } catch (const FwUserException &) {
            }
        } else if (id == kStyleNameCombo) {
            HWND names = GetDlgItem(window, kStyleNameCombo);
            if (code == CBN_SELCHANGE && !SendMessageA(names, CB_GETDROPPEDSTATE, 0, 0)) {
                d->OnStyleChosen();
                return 1;
            }
            if (code == CBN_EDITCHANGE) {
                d->nameText = StyleControlText(names);
                return 1;
            }
            if (code == CBN_SELENDOK) {
                d->OnStyleChosen();
                return 1;
            }
        }
    }
    return DefaultDialogProc(window, message, wParam, lParam);
}

int32_t RunStyleDialog(AStyleArray *array, AJoin *join, AStyleRef ref, HWND parent, uint16_t templateId) {
    if (!array || ref.IsNone() || !array->StyleAt(ref.index))
        return kNoStyle;
    AStyleDlg dialog(array, join, ref, parent, templateId);
    const INT_PTR result = dialog.DoModal();
    return result < 0 ? kNoStyle : int32_t(result);
}

int32_t EditDefaultStyle(AJoin *join) {
    AStyleArray *array = join ? GetStyleArray(kDocumentArray, join, true) : nullptr;
    if (!array || !array->StyleAt(0))
        return kNoStyle;
    ADefaultStyleDlg dialog(array, join, GetMessageParentWindow(), kDefaultStyleDialogTemplate);
    const INT_PTR result = dialog.DoModal();
    return result < 0 ? kNoStyle : int32_t(result);
}
