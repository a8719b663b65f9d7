// The list box a field of list kind 0x0200 keeps on the view (see
// fieldboxedit.h).
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kValueArea = 0x02;              // message 5's rectangle flag of the value area
constexpr uint16_t kListBoxRepeatingArea = 0x0010; // area codes 16 and 17: a container body

// On a limited list box: the number of the record whose limit value made
// its values.
constexpr const char *kLimitRecordProperty = "KeptRecord";

bool Limited(const DesignObject *o) {
    const FieldID limit = FieldDataWord(o, kFbListFieldIds + 8);
    return limit != kNoField && limit != 0;
}

bool FindView(const DocumentData *d) { return (d->modeWord & kModeFind) && !(d->modeWord & kModeDesign); }

// Whether the object keeps a list box in the current view and mode: a list
// kind 0x0200 field in browse or find mode of a view that shows one record
// (not a report, labels, a grid or a list layout, and not in a repeating
// row, where one window cannot stand for every row).
bool KeepsListBoxHere(DesignObject *o) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v || !d->window || !o || !o->proc || !FieldData(o))
        return false;
    if ((GetFieldObjectListKind(o) & kFieldListKind) != kFieldListBox)
        return false;
    const bool browse = (d->modeWord & (kModeDesign | kModeRecordsShown | kModePreview)) == kModeRecordsShown;
    if (!browse && !FindView(d))
        return false;
    if ((d->modeWord & kModeListLayout) || (v->viewFlags & (kViewKindReport | kViewKindColumns | kViewGridKinds)))
        return false;
    const PanelContainer *c = o->area.container;
    const bool repeating = (o->area.code & kListBoxRepeatingArea) && c && c->parent &&
                           (c->layout & (kLayoutRepeating | kLayoutRepeatingPanel));
    return !repeating;
}

bool ChoosesSeveral(HWND box) {
    HWND list = GetListControlOfWindow(box);
    const FieldListState *s = list ? LockListState(list) : nullptr;
    if (!s)
        return false;
    const bool several = (s->listFlags & kListMultiple) != 0;
    ReleaseListState(list);
    return several;
}

void DestroyBox(HWND box) {
    RemovePropA(box, kLimitRecordProperty);
    DestroyFieldControlWindow(box);
}

HWND MakeListBox(DesignObject *o, AJoinRecord *record, bool find) {
    DocumentData *d = Doc();
    const uint32_t field = FieldDataWord(o, kFbFieldId);
    FieldListState templ{};
    templ.fieldId = field;
    for (uint32_t i = 0; i < 4; ++i)
        templ.listFieldIds[i] = FieldDataWord(o, kFbListFieldIds + 4 * i);
    // The cursor reads its limit value from the record while it is made.
    templ.source = record;
    if (templ.listFieldIds[0] == kNoField)
        templ.fixedList = HGLOBAL::FromValue(FieldDataWord(o, kFbValueList));
    if (!find && record)
        std::snprintf(templ.currentText, sizeof templ.currentText, "%s", FieldValueText(o, record).c_str());
    const RECT area = FieldBoxClientRect(o, kValueArea);
    HFONT font = CreateFontFromSpec(o->style.font, 0);
    HWND box = CreateFieldListControl(kListControlListBox | (find ? kListMultipleStyle : 0), area, d->window,
                                      kFieldListControlId, HINSTANCE(), &templ, font);
    if (!box) {
        if (font)
            ReleaseCachedFont(font);
        return HWND();
    }
    // 32-bit properties: the field's ID and the object's index, never an
    // address.
    SetPropA(box, kIsFieldObjectProperty, HANDLE::FromValue(field));
    SetPropA(box, kObjectProperty, HANDLE::FromValue(ObjectIndexOf(o)));
    if (Limited(o))
        SetPropA(box, kLimitRecordProperty, HANDLE::FromValue(uint32_t(GetShownRecordNumber())));
    SetFieldPrefixWord(o, kPrefixListBoxWindow, box.Value());
    ShowWindow(box, SW_SHOW);
    return box;
}

} // namespace

HWND FieldListBoxWindow(const DesignObject *o) {
    if (!o || !FieldData(o))
        return HWND();
    HWND box = HWND::FromValue(FieldPrefixWord(o, kPrefixListBoxWindow));
    // The word outlives a window destroyed with its view: only a live list
    // box of this field counts.
    if (!box || !IsWindow(box) || GetDlgCtrlID(box) != kFieldListControlId ||
        GetPropA(box, kIsFieldObjectProperty).Value() != FieldDataWord(o, kFbFieldId))
        return HWND();
    return box;
}

void DestroyFieldListBox(DesignObject *o) {
    if (HWND box = FieldListBoxWindow(o)) {
        if (FieldBoxEditWindow(o) == box)
            SetFieldPrefixWord(o, kPrefixEditWindow, 0);
        DestroyBox(box);
    }
    if (FieldData(o))
        SetFieldPrefixWord(o, kPrefixListBoxWindow, 0);
}

void ShowValueInListBox(HWND box, const std::string &text) {
    HWND list = GetListControlOfWindow(box);
    FieldListState *s = list ? LockListState(list) : nullptr;
    if (!s)
        return;
    const bool skip = (s->listFlags & kListMultiple) || text == s->currentText;
    ReleaseListState(list);
    if (skip)
        return;
    if (text.empty() || FindListValue(list, text.c_str(), false, true) < 0) {
        // Nothing listed is chosen; the text stays the list's own, so that a
        // value outside the list is not taken for a choice.
        SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
        if ((s = LockListState(list)) != nullptr) {
            std::snprintf(s->currentText, sizeof s->currentText, "%s", text.c_str());
            ReleaseListState(list);
        }
    }
}

bool PaintFieldListBox(DesignObject *o, AJoinRecord *record) {
    if (!KeepsListBoxHere(o))
        return false;
    const bool find = FindView(Doc());
    HWND box = FieldListBoxWindow(o);
    // A limited list's values depend on the record: another record shown
    // (unless the field is being edited) makes them again.
    const bool otherRecord = box && !find && Limited(o) && FieldBoxEditWindow(o) != box &&
                             GetPropA(box, kLimitRecordProperty).Value() != uint32_t(GetShownRecordNumber());
    if (box && (ChoosesSeveral(box) != find || otherRecord)) {
        DestroyFieldListBox(o);
        box = HWND();
    }
    if (!box)
        box = MakeListBox(o, record, find);
    if (!box)
        return false;
    RECT area = FieldBoxClientRect(o, kValueArea);
    RECT now{};
    GetWindowRect(box, &now);
    MapWindowPoints(HWND(), GetParent(box), reinterpret_cast<POINT *>(&now), 2);
    if (!EqualRect(&area, &now))
        MoveWindow(box, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    if (!IsWindowVisible(box))
        ShowWindow(box, SW_SHOW);
    // While the field has the focus the list shows the user's choice.
    if (!find && record && FieldBoxEditWindow(o) != box)
        ShowValueInListBox(box, FieldValueText(o, record));
    return true;
}

void DropStrayFieldListBoxes(HWND view) {
    std::vector<HWND> stray;
    for (HWND child = view ? GetWindow(view, GW_CHILD) : HWND(); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) != kFieldListControlId || !GetListControlOfWindow(child))
            continue;
        DesignObject *o = ObjectAt(uint16_t(GetPropA(child, kObjectProperty).Value()));
        const DocumentData *d = Doc();
        if (o && FieldListBoxWindow(o) == child && KeepsListBoxHere(o) && d && ChoosesSeveral(child) == FindView(d))
            continue;
        stray.push_back(child);
    }
    for (HWND box : stray) {
        DesignObject *o = ObjectAt(uint16_t(GetPropA(box, kObjectProperty).Value()));
        if (o && FieldListBoxWindow(o) == box)
            DestroyFieldListBox(o);
        else
            DestroyBox(box);
    }
}

void RaiseFieldListEvent(HWND list, HWND control, int32_t event, int32_t a, int32_t b, int32_t c) {
    const FormViewHooks &h = FormViewServices();
    const DocumentData *d = Doc();
    const auto index = uint16_t(GetPropA(control, kObjectProperty).Value());
    if (!d || !index || !h.objectHandlesScriptEvent || !h.raiseObjectScriptEvent ||
        !h.objectHandlesScriptEvent(index, event))
        return;
    if (event >= kListEventClick && event <= kListEventMouseMove) {
        // The mouse is not heard in find mode; its point is the view's.
        if (d->modeWord & kModeFind)
            return;
        POINT p{a, b};
        MapWindowPoints(list, d->window, &p, 1);
        if (HDC dc = AppState().viewDC)
            DPtoLP(dc, &p, 1);
        a = p.x;
        b = p.y;
    }
    h.raiseObjectScriptEvent(index, event, a, b, c);
}
