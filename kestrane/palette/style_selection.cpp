// Named styles from the selection.
#include "kestrane/palette/style_selection.h"

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/palette/style_pages.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/winmgr/app_services.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr LONG kJustifyBits = 3; // SS_LEFT 0, SS_CENTER 1, SS_RIGHT 2
constexpr AStyleRef kBuiltInLast{112, kBuiltInArray};

std::string SelectionText(HWND dialog, int id) { return TrimmedStyleText(StyleControlText(GetDlgItem(dialog, id))); }

AStyleRef ObjectStyleRef(DesignObject *o) {
    return StyleRefFromLong(int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0)));
}

const AStyleSheet *StyleOf(AJoin *join, AStyleRef ref) {
    const AStyleArrayArray *arrays = JoinStyleArrays(join, false);
    return arrays && !ref.IsNone() ? arrays->StyleAt(ref) : nullptr;
}

void InvalidateAllWindows() { InvalidateRect(HWND(), nullptr, TRUE); }

} // namespace

AStyleFromSelectionDlg::AStyleFromSelectionDlg(AJoin *j, DesignObject *o, PanelContainer *c, uint16_t templateId,
                                               HWND parentWindow)
    : AModalDialog(templateId, StyleFromSelectionProc, parentWindow), join(j), object(o), container(c) {}

AStyleRef AStyleFromSelectionDlg::SourceRef() const {
    if (object)
        return ObjectStyleRef(object);
    return container ? StyleRefFromLong(container->styleRef) : AStyleRef{};
}

void AStyleFromSelectionDlg::CompleteFrom(const AStyleSheet &style) {
    if (object) {
        CompleteStyleFrom(newStyle.get(), style, object);
    } else {
        // A container decides only its second object style.
        newStyle->AssignFormat(style);
    }
}

AStyleFromSelectionDlg::~AStyleFromSelectionDlg() {
    if (!sampleFont)
        return;
    if (window && IsWindow(window))
        SendDlgItemMessageA(window, kSelectionStyleSample, WM_SETFONT, 0, FALSE);
    ReleaseCachedFont(sampleFont);
}

BOOL AStyleFromSelectionDlg::OnInitDialog() {
    newStyle = std::make_unique<AStyleSheet>(object      ? StyleFromObject(object)
                                             : container ? StyleFromContainer(*container)
                                                         : AStyleSheet());
    ShowSample();
    return TRUE;
}

void AStyleFromSelectionDlg::ShowSample() {
    HWND sample = GetDlgItem(window, kSelectionStyleSample);
    if (!sample || !newStyle)
        return;
    const int32_t justify = newStyle->font1.justify.code;
    const LONG bits = justify == 1 || justify == 3 ? 1 : justify == 2 ? 2 : 0;
    SetWindowLongA(sample, GWL_STYLE, (GetWindowLongA(sample, GWL_STYLE) & ~kJustifyBits) | bits);
    FontSpec spec{-1, kNoTypeface, 0};
    newStyle->font1.FillFontRecord(&spec);
    HFONT previous = sampleFont;
    sampleFont = CreateFontFromSpec(spec, 0);
    SendMessageA(sample, WM_SETFONT, WPARAM(sampleFont.Value()), TRUE);
    if (previous)
        ReleaseCachedFont(previous);
    const char *face = GetFaceName(newStyle->font1.typeface);
    SetWindowTextA(sample, face ? face : "");
}

bool AStyleFromSelectionDlg::ReadTexts() {
    nameText = SelectionText(window, kSelectionStyleName);
    descriptionText = SelectionText(window, kSelectionStyleDescription);
    int32_t code = 0;
    if (nameText.empty() && descriptionText.empty())
        code = kStyleTextsMissing;
    else if (nameText.empty())
        code = kStyleNameMissing;
    else if (descriptionText.empty())
        code = kStyleDescriptionMissing;
    if (!code)
        return true;
    DbErrorRecord record;
    record.code = record.messageId = code;
    ReportDbError(&record);
    return false;
}

ANewStyleDlg::ANewStyleDlg(AJoin *j, DesignObject *o, PanelContainer *c, HWND parentWindow)
    : AStyleFromSelectionDlg(j, o, c, kNewStyleTemplate, parentWindow) {}

BOOL ANewStyleDlg::OnInitDialog() {
    AStyleFromSelectionDlg::OnInitDialog();
    currentRef = SourceRef();
    if (currentRef.index != -1 && currentRef.array != -1) {
        currentStyle = StyleOf(join, currentRef);
        if (currentStyle)
            CompleteFrom(*currentStyle);
    }
    ShowSample();
    return TRUE;
}

void ANewStyleDlg::OnOK() {
    AStyleArray *styles = GetStyleArray(kDocumentArray, join, true);
    if (!styles || !ReadTexts() || RefuseLongStyleName(nameText))
        return;
    const int32_t problem = styles->ValidateNewStyleName(nameText);
    if (problem == IDS_STYLE_NAME_IN_USE || problem == IDS_STYLE_NAME_COLON) {
        ShowMessageById(problem, MB_ICONEXCLAMATION, nameText.c_str());
        return;
    }
    newStyle->name = nameText;
    newStyle->description = descriptionText;
    const int32_t index = styles->AddStyle(*newStyle);
    if (index < 0)
        return;
    (object ? object->styleRef : container->styleRef) = MakeStyleRef(index, kDocumentArray);
    join->changed = 1;
    InvalidateAllWindows();
    EndDialog(1);
}

ARedefineStyleDlg::ARedefineStyleDlg(AJoin *j, DesignObject *o, PanelContainer *c, HWND parentWindow)
    : AStyleFromSelectionDlg(j, o, c, kRedefineStyleTemplate, parentWindow) {}

BOOL ARedefineStyleDlg::OnInitDialog() {
    AStyleFromSelectionDlg::OnInitDialog();
    currentRef = SourceRef();
    currentStyle = StyleOf(join, currentRef);
    if (currentStyle)
        CompleteFrom(*currentStyle);
    if (currentStyle && currentRef != AStyleRef{0, kBuiltInArray}) {
        SetDlgItemTextA(window, kSelectionStyleName, currentStyle->name.c_str());
        SendDlgItemMessageA(window, kSelectionStyleName, EM_SETREADONLY, TRUE, 0);
        SetDlgItemTextA(window, kSelectionStyleDescription, currentStyle->description.c_str());
    }
    ShowSample();
    return TRUE;
}

void ARedefineStyleDlg::OnOK() {
    AStyleArray *styles = GetStyleArray(kDocumentArray, join, true);
    if (!styles || !currentStyle || !ReadTexts())
        return;
    newStyle->name = nameText;
    newStyle->description = descriptionText;
    newStyle->basedOn = currentStyle->basedOn;
    styles->SetSlot(currentRef.index, std::make_unique<AStyleSheet>(*newStyle));
    currentStyle = nullptr; // replaced
    join->changed = 1;
    ReapplyStyleToObjects();
    InvalidateAllWindows();
    EndDialog(1);
}

void ARedefineStyleDlg::ReapplyStyleToObjects() {
    struct Walk {
        int32_t ref;
        const AStyleArrayArray *arrays;
    } walk{StyleRefToLong(currentRef), JoinStyleArrays(join, false)};
    ForEachViewObject(
        [](DesignObject *o, void *context) {
            const auto *w = static_cast<const Walk *>(context);
            const int32_t d = int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0));
            if (d == kNoStyle)
                return;
            if (d == w->ref || IsStyleBasedOn(StyleRefFromLong(w->ref), StyleRefFromLong(d), w->arrays))
                SendObjectMessage(o, ObjMsgStyleRef, kMsgSet, uint32_t(d));
        },
        &walk);
}

namespace {

// Only a named style of the document's own array: writing the new version
// at the index of another array's style would replace an unrelated style.
bool IsRedefinable(AJoin *join, AStyleRef ref) {
    return join && !ref.IsNone() && ref.array == kDocumentArray && ref.index != 0 && ref != kBuiltInLast &&
           StyleOf(join, ref) != nullptr;
}

} // namespace

bool CanRedefineStyleOf(AJoin *join, DesignObject *object) {
    return object && IsRedefinable(join, ObjectStyleRef(object));
}

bool CanRedefineStyleOf(AJoin *join, PanelContainer *container) {
    return container && IsRedefinable(join, StyleRefFromLong(container->styleRef));
}

namespace {

template <class Dialog> INT_PTR RunFromSelection(AJoin *join, DesignObject *object, PanelContainer *container) {
    Dialog dialog(join, object, container);
    return dialog.DoModal();
}

} // namespace

INT_PTR NewStyleFromObject(AJoin *join, DesignObject *object) {
    return join && object ? RunFromSelection<ANewStyleDlg>(join, object, nullptr) : 0;
}

INT_PTR RedefineStyleFromObject(AJoin *join, DesignObject *object) {
    return CanRedefineStyleOf(join, object) ? RunFromSelection<ARedefineStyleDlg>(join, object, nullptr) : 0;
}

INT_PTR NewStyleFromContainer(AJoin *join, PanelContainer *container) {
    return join && container ? RunFromSelection<ANewStyleDlg>(join, nullptr, container) : 0;
}

INT_PTR RedefineStyleFromContainer(AJoin *join, PanelContainer *container) {
    return CanRedefineStyleOf(join, container) ? RunFromSelection<ARedefineStyleDlg>(join, nullptr, container) : 0;
}

INT_PTR CALLBACK StyleFromSelectionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog helper neither refonts nor subclasses the sample.
    const ADialogHelperMessages &helper = GetDialogHelperMessages();
    if ((message == helper.setFont || message == helper.subclassWindow) && lParam &&
        HWND::FromValue(uint32_t(wParam)) == GetDlgItem(window, kSelectionStyleSample)) {
        auto *first = reinterpret_cast<uint16_t *>(lParam);
        *first = 0;
        return *first;
    }
    return HelpDialogProc(window, message, wParam, lParam);
}
