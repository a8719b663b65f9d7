// Conversions between field boxes and check boxes or radio buttons (see
// button_conversions.h).
#include "kestrane/dialogs/button_conversions.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dialogs/check_radio_dialog.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/string_block.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kHiddenListId = 5867;
constexpr int kOutOfMemoryMessage = 3;
// Tells a group to stack its members in columns.
constexpr uint16_t kGroupMsgArrange = 76;

uint16_t KindOf(DesignObject *o) { return uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0)); }
uint32_t FieldOf(DesignObject *o) { return uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)); }

// The two styles a new button takes from the object it stands for.
struct ButtonLooks {
    bool given = false;
    ObjectDrawStyle objectStyle{};
    ObjectDrawStyle boxStyle{};
};

ButtonLooks LooksOf(DesignObject *o) {
    ButtonLooks looks;
    if (!o || !o->proc || !FieldData(o))
        return looks;
    switch (KindOf(o)) {
    case ObjField:
        looks = ButtonLooks{true, FieldLabelStyle(o), o->style};
        break;
    case ObjCheckBox:
        looks = ButtonLooks{true, o->style, DecodeStoredStyle(FieldData(o) + kCbBoxStyle)};
        break;
    default:
        break;
    }
    return looks;
}

// A new button of the current view for a row at top-left (absolute), in
// area, selected with the others; its index, 0 when none could be made.
uint16_t AddButton(const ACheckRadioRow &row, uint32_t field, bool checkBox, const ButtonLooks &looks,
                   const AreaRef &area, POINT at, int32_t *bottom) {
    SetAreaOriginFromRef(area);
    DesignObject templ{};
    SetObjectKindProc(ObjCheckBox, &templ);
    CheckBoxCreateSpec spec;
    spec.field = field;
    spec.text = row.label.c_str();
    spec.rect = RECT{at.x, at.y, at.x, at.y};
    spec.flags = uint16_t(kNewButtonLabelBits | (checkBox ? kCheckBoxFlag : 0));
    if (!SendObjectMessage(&templ, ObjMsgCreate, 1, reinterpret_cast<uintptr_t>(&spec)) || !FieldData(&templ))
        return 0;
    const auto *old = reinterpret_cast<const uint8_t *>(templ.kindData);
    if (uint8_t *block = AllocFieldObjectData(old, row.label.c_str(), row.value.c_str(), row.second.c_str()))
        templ.kindData = reinterpret_cast<uintptr_t>(block); // the old block goes back with the sub-heap
    if (looks.given) {
        templ.style = looks.objectStyle;
        EncodeStoredStyle(FieldData(&templ) + kCbBoxStyle, looks.boxStyle);
    }
    const uint16_t index = AddDesignObject(templ, kAddTabByObject, area);
    if (!index) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return 0;
    }
    *bottom = GetObjectRect(ObjectAt(index)).bottom;
    SelectDesignObject(index, kSelectAdd);
    return index;
}

// The selection made one object: the only selected one, or a new group of
// them. 0 when nothing is selected.
uint16_t OneOfSelection(uint16_t style) {
    ViewData *v = View();
    if (!v || !v->selectionCount)
        return 0;
    if (v->selectionCount == 1)
        return SingleSelectedObject();
    return GroupNewButtons(style);
}

// Deletes object index (selected alone); with undo the deleted object
// becomes the document's undo state.
void DeleteAlone(uint16_t index, bool undo) {
    if (!index || !ObjectAt(index) || !ObjectAt(index)->proc)
        return;
    SelectDesignObject(index, 0);
    HGLOBAL copy = DeleteSelectedObjects(undo ? 1 : 0);
    if (undo)
        SetUndoState(copy, 0);
}

std::string FieldDisplayName(uint32_t field) {
    DocumentData *d = Doc();
    char name[64] = {};
    if (!d || !d->join || JoinFieldDisplayName(d->join, field, name, int32_t(sizeof name), 0) < 0)
        return std::string();
    return name;
}

// The button a value is read from: a single button, or each member of a
// button group in member order. Empty for other objects.
std::vector<DesignObject *> ValueButtons(DesignObject *o) {
    std::vector<DesignObject *> out;
    if (!o || !o->proc)
        return out;
    switch (KindOf(o)) {
    case ObjCheckBox:
        if (FieldData(o))
            out.push_back(o);
        break;
    case ObjGroup:
        if (o->flags & kButtonStyleBits)
            for (const GroupMember &m : GroupMembers(o))
                if (m.object->proc && KindOf(m.object) == ObjCheckBox && FieldData(m.object))
                    out.push_back(m.object);
        break;
    default:
        break;
    }
    return out;
}

// Puts a chain of objects that stands outside the drawing order (members
// a group took in and then could not keep) back at its end, in order.
void RelinkAtEnd(const std::vector<GroupMember> &members) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (const GroupMember &m : members) {
        m.object->flags2 &= ~uint32_t(kObj2NoHandles);
        m.object->prevObject = t->lastObject;
        m.object->nextObject = 0;
        if (DesignObject *last = ObjectAt(t->lastObject))
            last->nextObject = m.index;
        else
            t->firstObject = m.index;
        t->lastObject = m.index;
        AppendToTabOrder(m.index);
    }
}

// A new check group of style over the selected objects: made over their
// bounds in the area under its top-left corner, it takes them in as
// members and stacks them (message 76). Selected alone; its index, 0 when
// nothing is selected or the table has no free record.
uint16_t MakeButtonGroup(uint16_t style) {
    ViewData *v = View();
    RECT bounds{};
    if (!v || !CurrentObjectTable() || !GetSelectionBounds(&bounds, nullptr, 0, nullptr) || !FindFreeObjectSlot())
        return 0;
    AreaRef area{};
    HitTestViewAreas(POINT{bounds.left, bounds.top}, &area);
    SetAreaOriginFromRef(area);
    DesignObject templ{};
    SetObjectKindProc(ObjCheckGroup, &templ);
    templ.prevTab = kNotInTabOrder;
    templ.area = area;
    CreateRecord record = ProcessCreateRecord();
    record.rect = bounds;
    if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record)))
        return 0;
    const std::vector<GroupMember> members = GroupMembers(&templ);
    templ.flags = uint16_t((templ.flags & ~kButtonStyleBits) | style);
    const uint16_t index = AddDesignObject(templ, kAddNoTabByKind, area);
    if (!index) {
        RelinkAtEnd(members); // the buttons stay as they were
        return 0;
    }
    v->selectionCount = 0;
    DesignObject *g = ObjectAt(index);
    g->selected = 1;
    v->selectionCount = 1;
    SendObjectMessage(g, kGroupMsgArrange, 0, 0);
    return index;
}

} // namespace

uint16_t DesignObjectIndex(const DesignObject *object) {
    const ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !object)
        return 0;
    uint16_t steps = 0;
    for (uint16_t i = t->firstObject; i && i < t->records.size() && steps <= kMaxObjectsPerPage; ++steps) {
        if (&t->records[i] == object)
            return i;
        i = t->records[i].nextObject;
    }
    return 0;
}

namespace {

// The entries fill puts into a hidden list box, up to the first empty one.
template <typename Fill> std::vector<std::string> ValuesThroughList(Fill fill) {
    std::vector<std::string> values;
    HWND parent = CreateWindowExA(0, "STATIC", "", 0, -100, -100, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 1, 1, parent, HMENU::FromValue(kHiddenListId),
                                HINSTANCE(), nullptr);
    if (list) {
        fill(list);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
            std::string text(size_t(std::max<LRESULT>(length, 0)) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(std::strlen(text.c_str()));
            values.push_back(text);
        }
    }
    if (parent)
        DestroyWindow(parent);
    return values;
}

} // namespace

std::vector<std::string> ObjectListValues(DesignObject *object) {
    const DialogHooks &h = DialogHooksTable();
    if (!object || !h.fillObjectValues)
        return {};
    return ValuesThroughList([object, &h](HWND list) { h.fillObjectValues(object, list); });
}

std::vector<std::string> FieldListValues(uint32_t field) {
    const DialogHooks &h = DialogHooksTable();
    if (!field || !h.fillFieldValues)
        return {};
    std::vector<std::string> values = ValuesThroughList([field, &h](HWND list) { h.fillFieldValues(field, list); });
    while (!values.empty() && values.back().empty())
        values.pop_back();
    return values;
}

HGLOBAL CollectButtonValues(DesignObject *object, HGLOBAL reuse) {
    const std::vector<DesignObject *> buttons = ValueButtons(object);
    if (buttons.empty())
        return HGLOBAL();
    std::vector<std::string> values;
    for (DesignObject *b : buttons)
        values.push_back(CheckBoxText(b, kCbOnTextOffset));
    return PackStringBlock(reuse, values);
}

uint16_t DetachGroupMember(uint16_t group, uint16_t member) {
    DesignObject *g = ObjectAt(group);
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!g || !g->proc || !t || KindOf(g) != ObjGroup || !(g->flags & kGroupClosed))
        return DesignObjectIndex(g);
    const std::vector<GroupMember> members = GroupMembers(g);
    size_t k = 0;
    while (k < members.size() && members[k].index != member)
        ++k;
    if (k == members.size())
        return DesignObjectIndex(g);
    const uint16_t before = k ? members[k - 1].index : 0;
    const uint16_t after = k + 1 < members.size() ? members[k + 1].index : 0;
    if (before)
        ObjectAt(before)->nextObject = after;
    if (after)
        ObjectAt(after)->prevObject = before;
    const uint16_t first = k ? members.front().index : after;
    const uint16_t last = after ? members.back().index : before;
    g->kindData = first && last ? uintptr_t(first) | uintptr_t(last) << 16 : 0;
    DesignObject *m = members[k].object;
    m->flags2 &= ~uint32_t(kObj2NoHandles);
    m->selected = 0;
    m->prevObject = 0;
    m->nextObject = t->firstObject;
    if (DesignObject *head = ObjectAt(t->firstObject))
        head->prevObject = member;
    else
        t->lastObject = member;
    t->firstObject = member;
    return DesignObjectIndex(g);
}

uint16_t GroupNewButtons(uint16_t style) {
    ViewData *v = View();
    const DialogHooks &h = DialogHooksTable();
    if (!v || !v->selectionCount)
        return 0;
    return h.groupSelectedButtons ? h.groupSelectedButtons(style) : MakeButtonGroup(style);
}

uint16_t ConvertToButtonObjects(uint16_t index, uint16_t style) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc || (style != kButtonStyleCheck && style != kButtonStyleRadio))
        return 0;
    const uint32_t checkBoxes = style == kButtonStyleCheck ? 1 : 0;
    switch (KindOf(o)) {
    case ObjGroup:
        if (!(o->flags & kButtonStyleBits) || (o->flags & kButtonStyleBits) == style)
            return 0;
        SendObjectMessage(o, ObjMsgFlags, kMsgClear, 1);
        SendObjectMessage(o, ObjMsgFlags, kMsgSet, checkBoxes);
        o->flags = uint16_t((o->flags & ~kButtonStyleBits) | style);
        return index;
    case ObjCheckBox:
        DeselectAllObjects();
        SelectDesignObject(index, 0);
        o = ObjectAt(index);
        SendObjectMessage(o, ObjMsgFlags, kMsgClear, 1);
        SendObjectMessage(o, ObjMsgFlags, kMsgSet, checkBoxes);
        return index;
    case ObjField:
        break;
    default:
        return 0;
    }
    const std::vector<std::string> values = ObjectListValues(o);
    if (values.empty())
        return 0;
    const ButtonLooks looks = LooksOf(o);
    const uint32_t field = FieldOf(o);
    const AreaRef area = o->area;
    SetAreaOriginFromRef(area);
    const RECT from = GetObjectRect(o);
    DeselectAllObjects();
    POINT at{from.left, from.top};
    int made = 0;
    for (const std::string &value : values) {
        int32_t bottom = at.y;
        if (AddButton(ACheckRadioRow{value, std::string(), value, 0}, field, checkBoxes != 0, looks, area, at,
                      &bottom)) {
            at.y = bottom;
            ++made;
        }
    }
    if (!made)
        return 0; // no room for a button: the box stays
    const uint16_t result = OneOfSelection(style);
    DeleteAlone(index, true);
    DeselectAllObjects();
    if (result)
        SelectDesignObject(result, 0);
    return result;
}

uint16_t ApplyButtonRows(ACheckRadioDefinition &d, uint16_t converted) {
    DeselectAllObjects();
    // The looks of new buttons: the dialog's object while it is still in the
    // view and not a group, else a new button's own.
    DesignObject *own = ObjectAt(d.object);
    ButtonLooks looks;
    if (own && own->proc && DesignObjectIndex(own) && KindOf(own) != ObjGroup)
        looks = LooksOf(own);
    POINT at{d.objectRect.left, d.objectRect.top};
    for (const ACheckRadioRow &row : d.rows) {
        DesignObject *button = row.object ? ObjectAt(row.object) : nullptr;
        if (button && button->proc && KindOf(button) == ObjCheckBox) {
            const auto *old = reinterpret_cast<const uint8_t *>(button->kindData);
            if (uint8_t *block = AllocFieldObjectData(old, row.label.c_str(), row.value.c_str(), row.second.c_str()))
                button->kindData = reinterpret_cast<uintptr_t>(block);
            else
                HandleEmergencyMessages(kOutOfMemoryMessage);
            // Out of the group and behind the buttons before it, so that
            // the new group keeps the rows' order.
            if (DesignObject *g = ObjectAt(converted); g && g->proc && KindOf(g) == ObjGroup) {
                DetachGroupMember(converted, row.object);
                BringObjectToFront(row.object);
            }
            SetAreaOriginFromRef(button->area);
            at.y = GetObjectRect(button).bottom;
            SelectDesignObject(row.object, kSelectAdd);
            continue;
        }
        int32_t bottom = at.y;
        if (AddButton(row, d.field, d.checkBoxes, looks, d.area, at, &bottom))
            at.y = bottom;
    }
    return OneOfSelection(d.checkBoxes ? kButtonStyleCheck : kButtonStyleRadio);
}

uint16_t ConvertButtonsToField(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    if (!o || !o->proc)
        return 0;
    if (KindOf(o) == ObjField)
        return index;
    // A group's box takes its last member's place and looks.
    const std::vector<DesignObject *> buttons = ValueButtons(o);
    if (buttons.empty())
        return 0;
    DesignObject *from = buttons.back();
    HGLOBAL values = CollectButtonValues(o, HGLOBAL());
    const AreaRef area = from->area;
    SetAreaOriginFromRef(area);
    const ButtonLooks looks = LooksOf(from);
    const uint32_t field = FieldOf(from);
    const std::string name = FieldDisplayName(field);
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.text = name.c_str();
    spec.rect = GetObjectRect(from);
    spec.flags = uint16_t(kFieldLabelShown | kFieldLabelLeft);
    if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)) || !FieldData(&templ)) {
        if (values)
            GlobalFree(values);
        return 0;
    }
    templ.style = looks.boxStyle;
    SetFieldLabelStyle(&templ, looks.objectStyle);
    SetFieldDataWord(&templ, kFbValueList, values.Value());
    // Widened when the label needs more room than the button had.
    RECT fitted = spec.rect;
    FitFieldBox(&templ, 1, &fitted);
    if (fitted.right > spec.rect.right)
        SetObjectRect(&templ, RECT{spec.rect.left, spec.rect.top, fitted.right, spec.rect.bottom});
    // The box first: when the page has no room the button stays.
    const uint16_t box = AddDesignObject(templ, kAddTabByObject, area);
    if (!box) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return 0;
    }
    DeleteAlone(index, false);
    DeselectAllObjects();
    SelectDesignObject(box, 0);
    return box;
}
