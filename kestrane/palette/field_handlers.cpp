// The property handlers of field boxes, check boxes, picture fields and
// buttons.
#include "kestrane/palette/field_handlers.h"

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/dbcore/join_changes.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/answers.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/font_answers.h"
#include "kestrane/palette/format_detail.h"
#include "kestrane/palette/list_answers.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/router.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/text_handlers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace field_page {

constexpr uint16_t kCalculatedTable = 0x7FFF, kAliasTable = 0x7FFD;
constexpr uint16_t kPictureType = 6, kTextType = 1;
constexpr uint32_t kFormatWordQuery = 0x24008; // message 46: the whole display-format word
constexpr uint16_t kFormatChosenBit = 0x8000;
constexpr uint16_t kFormatNumberBits = 0x7FFF;
constexpr uint16_t kOwnFormatBit = 0x4000;
constexpr uint16_t kLabelStyleMessage = 95;
constexpr uint16_t kCopyTextColourMask = 8192;
// A list kind set without a list; a list from fields whose index cannot be made.
constexpr int32_t kMsgListKindNeedsList = 33024, kMsgListRangeRefused = 32846;
constexpr uint16_t kFlagRuled = 0x0010, kFlagCounted = 0x0800, kFlagListKind = 0x0300;
constexpr uint16_t kLabelBitsMask = 0x00E0, kLabelShownBit = 0x0020;
constexpr uint32_t kFrameLabelBit = 0x0002; // message 96's bit
constexpr uint32_t kAttr96FrameLabel = 0x0002;
constexpr uint16_t kAlignBits = 0x0070, kAlignCentre = 0x0020, kAlignRight = 0x0040, kAlignLeft = 0x0010;
constexpr uint32_t kTabOrderCommand = 4505;
constexpr uint32_t kMeasureMessageFlags = 10;
constexpr uint32_t kFieldPanelStyle = 0x50210151;
constexpr int kFieldPanelInstance = 211;
// What the picture-alignment button is sent: its two position values, and
// whether the picture is fitted (not fitted, fitted).
constexpr UINT kShowPositionsMessage = 1044;
constexpr LPARAM kUnfittedShown = 30001, kFittedShown = 30002;
constexpr int32_t kPanelSetField = 20, kPanelSetComputed = 21, kPanelSetSeveral = 34;
constexpr int32_t kPanelSetPicture = 22, kPanelSetSeveralPictures = 35;
constexpr int32_t kPanelSetButton = 40, kPanelSetSeveralButtons = 37;
constexpr int32_t kPanelSetCheckBox = 23, kPanelSetSeveralCheckBoxes = 24;
constexpr int32_t kPanelSetRadio = 27, kPanelSetSeveralRadios = 28;

// ---- the selection

using selection_walk::CheckGroup;
using selection_walk::Group;
using selection_walk::Selected;
using selection_walk::Several;
using selection_walk::SeveralOrGroup;

// The selected object when one object is selected (not several, not a
// group); null otherwise.
DesignObject *One() { return SeveralOrGroup() ? nullptr : Selected(); }

uint16_t KindOf(DesignObject *o) { return o && o->proc ? uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0)) : 0; }

// ---- fields

AJoin *Join() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

FieldID FieldOf(DesignObject *o) {
    return o && o->proc ? FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) : 0;
}

bool Usable(FieldID id) {
    const auto table = uint16_t(id >> 16), field = uint16_t(id);
    AJoin *join = Join();
    return table && field && join && JoinGetTable(join, table) && JoinGetField(join, id);
}

bool Computed(FieldID id) {
    const auto table = uint16_t(id >> 16);
    return table == kCalculatedTable || table == kAliasTable;
}

bool Writable(FieldID id) {
    const ATableDescriptor *t = Join() ? JoinGetTable(Join(), TableID(id >> 16)) : nullptr;
    return t && !t->readOnly && !(t->flagByte & 0x80);
}

// ---- the shared state

HWND TableList() {
    PaletteState *s = PaletteStateBlock();
    return s ? s->hidden[2] : HWND();
}
HWND SecondTableList() {
    PaletteState *s = PaletteStateBlock();
    return s ? s->hidden[3] : HWND();
}

const PanelContainer *RootContainer() {
    const ViewData *v = View();
    return v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
}

// Whether a selected object lies in a container of its own (a repeating
// panel inside the page) rather than on the page's body or a strip.
bool SelectionInContainerArea() {
    const PanelContainer *root = RootContainer();
    bool inside = false;
    selection_walk::Backward([&](uint16_t, DesignObject *o) {
        if ((o->area.code == kAreaContainerBody || o->area.code == kAreaRowBlock) && o->area.container &&
            o->area.container != root)
            inside = true;
    });
    return inside;
}

// The answer to a get of the rest of the chain.
intptr_t PassOn(RequestContext *c) { return GetTextObjectProperty(c); }

// Asks the handler for id; the value answered.
intptr_t AskSelf(intptr_t (*handler)(RequestContext *), uint16_t id, int16_t *status = nullptr) {
    PropertyRequest r;
    r.id = id;
    RequestContext inner{&r, 0};
    handler(&inner);
    if (status)
        *status = r.status;
    return r.value;
}

// ---- the panel set of field boxes

// The display-format summary of the selected field boxes: the field types
// they share and whether they share one format.
void SummariseFormats(PaletteState *s) {
    uint16_t types = 0xFFFF;
    bool any = false, firstChosen = false;
    uint16_t first = 0, common = 0;
    int own = 1;
    selection_walk::Backward([&](uint16_t, DesignObject *o) {
        if (KindOf(o) != kKindFieldBox)
            return;
        const FieldID field = FieldOf(o);
        if (!field)
            return;
        const auto word = uint16_t(SendObjectMessage(o, ObjMsgDisplayFormat, kFormatWordQuery, 0));
        if (!word)
            return;
        const uint16_t type = Join() ? JoinGetFieldType(Join(), field) : 0xFFFF;
        types &= type == kTextType ? 0xF : type <= kPictureType ? uint16_t(1u << type) : 0;
        if (word & kFormatChosenBit)
            firstChosen = true;
        own &= firstChosen ? 1 : 0;
        const uint16_t number = word & kFormatNumberBits;
        if (!any) {
            first = common = number;
            any = true;
        } else if (number != first) {
            common = 0;
        }
    });
    if (!any) {
        own = 1;
        common = 0;
        types = 2;
    } else if (types == 0xFFFF) {
        types = 0;
    }
    s->summary.formatKind = uint16_t(types | kFormatChosenBit | (own ? kOwnFormatBit : 0));
    s->summary.formatWord = common;
}

intptr_t FieldBoxPanelSet(RequestContext *c) {
    PassOn(c);
    PaletteState *s = PaletteStateBlock();
    if (!s) {
        answer::Value(c, kNoPanelSet);
        return 0;
    }
    const FieldID field = SeveralOrGroup() ? 0 : FieldOf(Selected());
    if (!Group() && View()) {
        SummariseFormats(s);
        // The display-format state is prepared along the chain.
        AskSelf(GetFieldBoxProperty, 205);
    }
    SelectionCommonFont(&s->fieldFont, &s->fieldFontAgree, true, selection_walk::Start());
    if (SeveralOrGroup())
        answer::Value(c, kPanelSetSeveral);
    else
        answer::Value(c, Computed(field) ? kPanelSetComputed : kPanelSetField);
    return 0;
}

// ---- the field chooser

struct Chooser {
    int panel;     // index of the panel among the five
    uint32_t mask; // kinds of field offered
};

Chooser ChooserOf(uint16_t id) {
    switch (id) {
    case 2:
        return {0, 0x40040};
    case 3:
        return {2, 0x3BF};
    case 4:
        return {4, 0x40040};
    case 5:
        return {3, 0x350};
    default:
        return {1, 0x100};
    }
}

int PanelIndex(uint16_t id) { return ChooserOf(id).panel; }

intptr_t FieldChooser(RequestContext *c, PaletteState *s) {
    const uint16_t id = c->request->id;
    Chooser ch = ChooserOf(id);
    const bool extraBit4 = (Bridge().context.extra & 0x10) != 0;
    if (((id == 2 || id == 3) && SeveralOrGroup()) || (id == 4 && (Several() || (Group() && !CheckGroup()))) ||
        (id == 7 && extraBit4))
        ch.mask = 0;
    HWND panel = s->fieldPanels[ch.panel];
    s->currentFieldPanel = panel;
    HWND list = panel && IsWindow(panel) ? GetDlgItem(panel, kFieldListControl) : HWND();
    if (!list) {
        answer::NotAvailable(c);
        return 0;
    }
    // Property 5 binds the selected panel of a container, which field
    // boxes do not have: its chooser shows no field selected.
    const FieldID field = id == 5 ? 0 : FieldOf(One() ? One() : Selected());
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const int32_t table = GetSelectedItemData(TableList());
    if (table < 0) {
        EnableWindow(list, FALSE);
    } else {
        FillJoinFieldList(Join(), TableID(uint32_t(table) >> 16), panel, kFieldListControl, ch.mask);
        int32_t index = 0;
        if (s->stateFlags & 1) {
            index = uint32_t(SendMessageA(list, LB_GETITEMDATA, 0, 0)) == kNewVariableField ? 1 : 0;
        } else {
            const int32_t found = FindListItemByData(list, field);
            const AFieldEntry *entry = Usable(field) ? JoinGetField(Join(), field) : nullptr;
            if (entry && (entry->options & 0x20))
                index = 0;
            else if (found >= 0)
                index = found;
        }
        SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
        EnableWindow(list, ch.mask != 0);
    }
    answer::Value(c, GetSelectedItemData(list));
    InvalidateRect(panel, nullptr, TRUE);
    InvalidateRect(list, nullptr, TRUE);
    return 0;
}

// ---- the label's font

intptr_t LabelFont(RequestContext *c, const PaletteState *s, uint16_t id) {
    const FontSpec &f = s->fieldFont;
    if (id == kPropLabelAlign) {
        if ((s->fieldFontAgree.fontFlags & kAlignBits) != kAlignBits)
            answer::Mixed(c);
        else
            answer::Value(c, (f.fontFlags & kAlignRight) ? 2 : (f.fontFlags & kAlignCentre) ? 1 : 0);
        return 0;
    }
    const FontMember member = id == kPropLabelPlain       ? FontMember::Plain
                              : id == kPropLabelFace      ? FontMember::Face
                              : id == kPropLabelSize      ? FontMember::Size
                              : id == kPropLabelBold      ? FontMember::Bold
                              : id == kPropLabelItalic    ? FontMember::Italic
                              : id == kPropLabelUnderline ? FontMember::Underline
                              : id == kPropLabelStrikeOut ? FontMember::StrikeOut
                                                          : FontMember::TextFlags;
    AnswerFontMember(c, f, s->fieldFontAgree, member);
    return 0;
}

intptr_t LabelPlace(RequestContext *c, const SelectionSummary &m) {
    if (SelectionInContainerArea()) {
        answer::Mixed(c);
        c->status = kRequestNotAvailable;
        return 0;
    }
    if ((m.attr42Mask & kLabelBitsMask) != kLabelBitsMask) {
        answer::Mixed(c);
        return 0;
    }
    const uint16_t bits = m.attr42 & kLabelBitsMask;
    if (!(bits & 0x20))
        answer::Value(c, 35);
    else if ((bits & 0xC0) == 0xC0)
        answer::Value(c, 34);
    else if (bits & 0x40)
        answer::Value(c, 32);
    else if (bits & 0x80)
        answer::Value(c, 33);
    else
        answer::Value(c, 31);
    return 0;
}

intptr_t ListKind(RequestContext *c) {
    DesignObject *o = One();
    const FieldID field = FieldOf(o);
    if (!o || !Usable(field) || JoinGetFieldType(Join(), field) == kPictureType) {
        answer::NotAvailable(c);
        return 0;
    }
    switch (GetFieldObjectListKind(o) & kFlagListKind) {
    case 0:
        answer::Value(c, 0x78);
        break;
    case 0x100:
        answer::Value(c, 0x7A);
        break;
    case 0x300:
        answer::Value(c, 0x79);
        break;
    default:
        answer::Value(c, 0x7B);
        break;
    }
    return 0;
}

intptr_t Counted(RequestContext *c, const PaletteState *s) {
    answer::Bit(c, s->commonFlagWord, s->commonFlagMask, kFlagCounted);
    c->status = kRequestAnswered;
    if (Several()) {
        bool refused = false;
        selection_walk::Forward([&](uint16_t index, DesignObject *o) {
            if (refused)
                return;
            const FieldID f = FieldOf(o);
            if (Usable(f) && Writable(f) && !Computed(f))
                return;
            if (!IsLayoutStripObject(index))
                refused = true;
        });
        if (refused)
            answer::NotAvailable(c);
    } else if (DesignObject *o = One()) {
        const FieldID f = FieldOf(o);
        if (!Usable(f) || !Writable(f) || Computed(f)) {
            answer::Value(c, 1);
            c->status = kRequestNotAvailable;
        }
    }
    return 0;
}

intptr_t SelectedOf(RequestContext *c, HWND list) {
    answer::Value(c, GetSelectedItemData(list));
    return 0;
}

intptr_t GetFieldBoxPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    if (r->id == kPanelSetProperty)
        return FieldBoxPanelSet(context);
    PaletteState *s = PaletteStateBlock();
    if (!s) {
        answer::NotAvailable(context);
        return 0;
    }
    const SelectionSummary &m = s->summary;
    switch (r->id) {
    case kPropTable:
        if (SeveralOrGroup()) {
            answer::NotAvailable(context);
            return 0;
        }
        return SelectedOf(context, TableList());
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return FieldChooser(context, s);
    case kPropNewField:
        if (SeveralOrGroup())
            answer::NotAvailable(context);
        return 0;
    case kPropFrameLabel:
        if (!(m.attr96Mask & kAttr96FrameLabel))
            answer::Mixed(context);
        else
            answer::Value(context, (m.attr96 & kAttr96FrameLabel) ? 0 : 1);
        return 0;
    case kPropLabelPlace:
        return LabelPlace(context, m);
    case kPropLabelPlain:
    case kPropLabelFace:
    case kPropLabelSize:
    case kPropLabelBold:
    case kPropLabelItalic:
    case kPropLabelUnderline:
    case kPropLabelStrikeOut:
    case kPropLabelAlign:
    case kPropLabelTextFlags:
        return LabelFont(context, s, r->id);
    case kPropLabelColour: {
        if (!m.secondAgree.textColour) {
            answer::Mixed(context);
            return 0;
        }
        const int32_t index = GetNearestPaletteColorIndex(m.second.textColour);
        if (index == kNoColourIndex)
            answer::Mixed(context);
        else
            answer::Value(context, index);
        return 0;
    }
    case kPropListKind:
        return ListKind(context);
    case kPropRuled:
        answer::Bit(context, s->commonFlagWord, s->commonFlagMask, kFlagRuled);
        return 0;
    case kPropLabelShown:
        answer::Bit(context, m.attr42, m.attr42Mask, 0x20);
        return 0;
    case kPropCounted:
        return Counted(context, s);
    case kPropMacroFirst:
    case kPropMacroFirst + 1:
    case kPropMacroLast: {
        const FieldID f = FieldOf(One());
        if (One() && Usable(f) && Computed(f)) {
            answer::NotAvailable(context);
            return 0;
        }
        return PassOn(context);
    }
    case kPropValueList: {
        DesignObject *o = One();
        if (!o) {
            answer::NotAvailable(context);
            return 0;
        }
        context->status = kRequestAnswered;
        if (!(GetFieldObjectListKind(o) & kFlagListKind)) {
            answer::NotAvailable(context);
            if (KindOf(o) == kKindPictureField)
                context->status = kRequestNotAvailable;
        }
        return 0;
    }
    case kPropSecondTable:
    case kPropJoinTable: {
        const PanelContainer *root = RootContainer();
        if (SeveralOrGroup() || !root || root->extraWord == 0) {
            answer::NotAvailable(context);
            return 0;
        }
        SelectedOf(context, r->id == kPropSecondTable ? SecondTableList() : TableList());
        if (r->id == kPropJoinTable && Join() && JoinGetTableCount(Join()) < 2)
            context->status = kRequestNotAvailable;
        return 0;
    }
    case kPropForgetSelection:
        PassOn(context);
        answer::Value(context, 2);
        return 0;
    default:
        return PassOn(context);
    }
}

intptr_t GetCheckBoxPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    const bool single = !SeveralOrGroup();
    const bool group = CheckGroup();
    PaletteState *s = PaletteStateBlock();
    switch (r->id) {
    case kPropTable:
        if (single || group)
            return SelectedOf(context, TableList());
        answer::NotAvailable(context);
        return 0;
    case kPropNewField:
        if (!single && !group)
            answer::NotAvailable(context);
        return 0;
    case kPropCheckedText:
    case kPropUncheckedText: {
        DesignObject *o = One();
        const bool checkBox = s && (s->commonFlagMask & 1) && (s->commonFlagWord & 1);
        if (!o || (r->id == kPropUncheckedText && !checkBox)) {
            r->status = kRequestNotAvailable;
            return 0;
        }
        answer::Text(context, CheckBoxText(o, r->id == kPropCheckedText ? kCbOnTextOffset : kCbOffTextOffset));
        return 0;
    }
    case kPropListKind:
        if (s && (group || single) && (s->commonFlagMask & 1))
            answer::Value(context, 124 + (s->commonFlagWord & 1));
        else
            answer::NotAvailable(context);
        return 0;
    case kPropValueList:
        if (single || group)
            r->status = kRequestAnswered;
        else
            answer::NotAvailable(context);
        return 0;
    case kPropTabOrder: {
        DocumentData *d = Doc();
        if (!d || !(d->modeWord & kModeDesign)) {
            answer::NotAvailable(context);
            return 0;
        }
        if (Several())
            return GetFieldBoxProperty(context);
        if (Group() && !group)
            return 0;
        RefreshTabOrderMarks();
        int value = -2;
        if (group) {
            const DesignObject *g = Selected();
            for (uint16_t i = g ? uint16_t(g->kindData & 0xFFFF) : 0, guard = 0; i && guard < 0xFFFF; ++guard) {
                const DesignObject *o = ObjectAt(i);
                if (!o)
                    break;
                const int in = IsInTabOrder(i) ? 1 : 0;
                value = value == -2 ? in : value == in ? value : -1;
                i = o->nextObject;
            }
            if (value == -2)
                value = 0;
        } else {
            value = IsInTabOrder(Bridge().context.object) ? 1 : 0;
        }
        if (value == -1) {
            answer::Mixed(context);
            TakeTabOrderSnapshot(0);
        } else {
            answer::Value(context, value);
        }
        return 0;
    }
    case kPropLook:
    case kPropLookAgain: {
        auto lookOf = [](DesignObject *o) {
            uint32_t look = 0;
            SendObjectMessage(o, ObjMsgLook, kMsgQuery, reinterpret_cast<uintptr_t>(&look));
            return look;
        };
        if (DesignObject *o = One()) {
            const uint32_t look = lookOf(o);
            if (look > 2)
                answer::Mixed(context);
            else
                answer::Value(context, look);
            return 0;
        }
        int64_t common = -1;
        bool mixed = false;
        selection_walk::Forward([&](uint16_t, DesignObject *o) {
            if (mixed)
                return;
            const uint32_t look = lookOf(o);
            if (common < 0)
                common = look;
            else if (look > 2 || look != common)
                mixed = true;
        });
        if (mixed || common < 0 || common > 2)
            answer::Mixed(context);
        else
            answer::Value(context, intptr_t(common));
        return 0;
    }
    case kPanelSetProperty: {
        GetFieldBoxProperty(context);
        s = PaletteStateBlock();
        if (!s)
            answer::Value(context, kNoPanelSet);
        else if (s->commonFlagWord & 1)
            answer::Value(context, Several() ? kPanelSetSeveralCheckBoxes : kPanelSetCheckBox);
        else
            answer::Value(context, Several() ? kPanelSetSeveralRadios : kPanelSetRadio);
        return 0;
    }
    default:
        return GetFieldBoxProperty(context);
    }
}

intptr_t GetPictureFieldPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    PaletteState *s = PaletteStateBlock();
    const uint16_t flags = s ? s->commonFlagWord : 0, mask = s ? s->commonFlagMask : 0;
    switch (r->id) {
    case kPropPictureAlignment:
        // No value: the alignment button shows the selection's positions
        // and whether the picture is fitted, for one object only.
        if (HWND button = PictureAlignButton()) {
            if (One()) {
                SendMessageA(button, kShowPositionsMessage, WPARAM((flags >> 4) & 3), LPARAM((flags >> 6) & 3));
                if (mask & 1)
                    SendMessageA(button, WM_COMMAND, 1, (flags & 0x4) ? kFittedShown : kUnfittedShown);
            }
            EnableWindow(button, One() ? TRUE : FALSE);
            InvalidateRect(button, nullptr, TRUE);
        }
        return 0;
    case kPropPictureFit:
        if (!One())
            answer::NotAvailable(context);
        else if (!(mask & 1))
            answer::Mixed(context);
        else
            answer::Value(context, (flags & 0x4) ? 82 : 83);
        return 0;
    case kPropPictureBit3:
        if (!One())
            answer::NotAvailable(context);
        else
            answer::Bit(context, flags, mask, 0x8);
        return 0;
    case kPropPictureBit0:
        if (!One() || (flags & kFlagCounted)) {
            answer::NotAvailable(context);
            return 0;
        }
        answer::Bit(context, flags, mask, 0x1);
        context->status = kRequestAnswered;
        return 0;
    case kPanelSetProperty:
        GetFieldBoxProperty(context);
        if (!PaletteStateBlock())
            answer::Value(context, kNoPanelSet);
        else
            answer::Value(context, Several() ? kPanelSetSeveralPictures : kPanelSetPicture);
        return 0;
    default:
        return GetFieldBoxProperty(context);
    }
}

intptr_t GetButtonPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    switch (r->id) {
    case kPropMacroFirst:
    case kPropMacroFirst + 1:
    case kPropMacroLast:
        return PassOn(context);
    case kPropButtonLabel: {
        DesignObject *o = One();
        if (!o)
            return GetFieldBoxProperty(context);
        const char *label = reinterpret_cast<const char *>(o->kindData);
        answer::Text(context, label ? label : "");
        return 0;
    }
    case kPanelSetProperty:
        GetFieldBoxProperty(context);
        if (!PaletteStateBlock())
            answer::Value(context, kNoPanelSet);
        else
            answer::Value(context, SeveralOrGroup() ? kPanelSetSeveralButtons : kPanelSetButton);
        return 0;
    default:
        return GetFieldBoxProperty(context);
    }
}

} // namespace field_page

// ---- set

namespace field_page {

// A fresh summary after a change: through the router for several objects,
// else through the field-box handler.
void RebuildFieldSummary() {
    PropertyRequest r;
    r.id = kPanelSetProperty;
    RequestContext inner{&r, 0};
    if (Several())
        HandleObjectSelectionRequest(&inner);
    else
        GetFieldBoxProperty(&inner);
}

// The label's flag bits under mask made value on every selected object.
void SetLabelFlags(uint16_t mask, uint16_t value) {
    ApplyFontToSelection(FontSpec{-1, kNoTypeface, value}, mask, true);
}

// Objects lower than their measured text grow to hold it.
void FitHeights() {
    selection_walk::ChangeEach([](DesignObject *o) {
        RECT need{0, 0, 0, 0};
        if (!SendObjectMessage(o, ObjMsgMinimumSize, kMeasureMessageFlags, reinterpret_cast<uintptr_t>(&need)))
            return;
        RECT r = GetObjectRect(o);
        const int32_t height = need.bottom - need.top;
        if (r.bottom - r.top < height) {
            r.bottom = r.top + height;
            SetObjectRect(o, r);
        }
    });
}

// A field panel the palette hands over: its field list placed and the panel
// subclassed.
intptr_t TakeFieldPanel(PaletteState *s, uint16_t id, HWND panel) {
    if (!panel || !IsWindow(panel))
        return kSetUnchanged;
    s->fieldPanels[PanelIndex(id)] = panel;
    HWND list = GetDlgItem(panel, kFieldListControl);
    if (!list) {
        RECT client{};
        GetClientRect(panel, &client);
        list = CreateWindowExA(0, "LISTBOX", "", kFieldPanelStyle, 3, 3, client.right - 6, client.bottom - 6, panel,
                               HMENU::FromValue(uint32_t(kFieldListControl)),
                               HINSTANCE::FromValue(uint32_t(kFieldPanelInstance)), nullptr);
    }
    if (s->font) {
        SendMessageA(panel, WM_SETFONT, WPARAM(s->font.Value()), 0);
        if (list)
            SendMessageA(list, WM_SETFONT, WPARAM(s->font.Value()), 0);
    }
    if (!s->fieldPanelProc)
        s->fieldPanelProc = FieldPanelWindowProc;
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(panel, GWLP_WNDPROC));
    if (current != s->fieldPanelProc) {
        s->savedFieldPanelProc = current;
        SetWindowLongPtrA(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->fieldPanelProc));
    }
    return kSetUnchanged;
}

// The value-list editor on one field box. A list taken from fields is read
// through an index of them, made now when missing: when it cannot be made
// (a memo or picture field) the list is kept and the user told. True when
// the editor was accepted.
bool EditValueList(DesignObject *o) {
    const int changed = FormViewServices().editFieldValueList ? FormViewServices().editFieldValueList(o) : 0;
    if (changed < 0)
        ShowMessageById(kMsgListRangeRefused, MB_ICONINFORMATION);
    return changed != 0;
}

// The list kind of one field box; a kind without a list opens the value
// list editor until the box has a list (from the second round on, the user
// is told first that the kind needs one), and a cancelled editor leaves the
// box without a kind.
intptr_t SetListKind(intptr_t value) {
    DesignObject *o = One();
    if (!o)
        return kSetUnchanged;
    if (value == 124 || value == 125) {
        if (FormViewServices().editButtonValues)
            FormViewServices().editButtonValues(o, value == 125 ? 1 : 2);
        if (HWND w = AppState().activeViewWindow)
            InvalidateRect(w, nullptr, TRUE);
        return kSetUnchanged;
    }
    const uint16_t kind = value == 122 ? 0x100 : value == 121 ? 0x300 : value == 123 ? 0x200 : 0;
    if (kind && !(GetFieldObjectListKind(o) & kFlagListKind)) {
        const uint16_t before = o->flags;
        bool listed = false;
        for (int round = 0; !listed; ++round) {
            if (round > 0)
                ShowMessageById(kMsgListKindNeedsList, MB_ICONINFORMATION);
            o->flags = uint16_t((o->flags & ~kFlagListKind) | kind);
            const bool done = EditValueList(o);
            // Whether the box has a list now, read before its flags are put back.
            listed = done && (GetFieldObjectListKind(o) & kFlagListKind) != 0;
            o->flags = before;
            if (!done)
                break;
        }
        if (!listed) {
            SetSelectionFlags(0, kFlagListKind, selection_walk::Start());
            return kSetChanged;
        }
    }
    SetSelectionFlags(kind, kFlagListKind, selection_walk::Start());
    return kSetChanged;
}

// The table chosen for the bound field: the field panel shows that table's
// fields, and a choice there rebinds the object.
intptr_t SetBoundTable(PaletteState *s, intptr_t value) {
    if (Several())
        return kSetUnchanged;
    if (Group() && !CheckGroup())
        return kSetUnchanged;
    HWND panel = s->currentFieldPanel;
    HWND list = panel && IsWindow(panel) ? GetDlgItem(panel, kFieldListControl) : HWND();
    HWND tables = TableList();
    if (!list || !tables)
        return kSetUnchanged;
    const auto before = int32_t(SendMessageA(tables, LB_GETCURSEL, 0, 0));
    const int32_t index = FindListItemByData(tables, uint32_t(value));
    SendMessageA(tables, LB_SETCURSEL, WPARAM(index >= 0 ? index : -1), 0);
    if (index != before) {
        uint16_t chooser = 0;
        switch (Group() ? uint16_t(kKindCheckBox) : KindOf(Selected())) {
        case kKindFieldBox:
            chooser = 2;
            break;
        case kKindCheckBox:
            chooser = 4;
            break;
        case kKindPictureField:
            chooser = 3;
            break;
        case kKindTableObject:
            chooser = 7;
            break;
        default:
            SendMessageA(tables, LB_SETCURSEL, WPARAM(before), 0);
            return kSetUnchanged;
        }
        PropertyRequest r;
        r.id = chooser;
        r.status = kRequestNotAvailable;
        RequestContext inner{&r, 0};
        s->stateFlags |= 1;
        DispatchPropertyGet(&inner);
        s->stateFlags &= ~1u;
    }
    if (SendMessageA(list, LB_GETCURSEL, 0, 0) < 0)
        SendMessageA(tables, LB_SETCURSEL, WPARAM(before), 0);
    else
        PostMessageA(panel, WM_COMMAND, WPARAM(1u << 16 | kFieldListControl), LPARAM(list.Value()));
    return kSetUnchanged;
}

// A field made (or changed) in the field-definition dialog for the one
// selected object, or a check-box or radio group, binds it through the
// current field panel. A dialog cancelled without a field changes nothing.
intptr_t DefineNewField(PaletteState *s) {
    constexpr uint16_t kModeBrowseBit = 0x2;
    DesignObject *o = One();
    if (!o && CheckGroup())
        o = Selected();
    if (!o || !FieldHandlerServices().defineField)
        return kSetUnchanged;
    const FieldID old = FieldOf(o);
    TableID table = TableID(old >> 16);
    if (!table) {
        const int32_t listed = GetSelectedItemData(TableList());
        table = TableID(listed > 0 ? uint32_t(listed) >> 16 : 1);
    }
    const FieldID field = FieldHandlerServices().defineField(old, table);
    const AFieldEntry *entry = field >> 16 && Join() ? JoinGetField(Join(), field) : nullptr;
    if (!entry)
        return kSetUnchanged;
    const bool picture = JoinGetFieldType(Join(), field) == kPictureType;
    HWND panel = s->currentFieldPanel;
    if (picture != (KindOf(o) == kKindPictureField) || !panel || !IsWindow(panel))
        return kSetUnchanged;
    SendMessageA(panel, WM_COMMAND, WPARAM(kFieldPanelBindCommand), LPARAM(field));
    const DocumentData *d = Doc();
    HWND view = AppState().activeViewWindow;
    if (view && d && (d->modeWord & kModeBrowseBit) && CheckCalcFieldReference(Join(), field, nullptr) == 0)
        InvalidateRect(view, nullptr, TRUE);
    GetApplication()->RequestPaletteRefresh();
    return kSetDrawn;
}

intptr_t SetFieldBoxPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return kSetUnchanged;
    const intptr_t value = r->value;
    bool rebuild = false, fit = false;
    intptr_t result = kSetDrawn;
    switch (r->id) {
    case kPropTable:
        if (Several()) {
            r->status = kRequestNotAvailable;
            return kSetUnchanged;
        }
        return SetBoundTable(s, value);
    case kPropValueList: {
        DesignObject *o = One();
        if (!o)
            return kSetUnchanged;
        const bool done = EditValueList(o);
        r->value = done ? 1 : 0;
        if (!done)
            return kSetUnchanged;
        rebuild = true;
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        TakeFieldPanel(s, r->id, HWND::FromValue(uint32_t(uintptr_t(value))));
        r->value = 1;
        return kSetUnchanged;
    case kPropNewField:
        return DefineNewField(s);
    case kPropFrameLabel:
        SetSelectionProperty96(value == 0 ? kFrameLabelBit : 0, kFrameLabelBit, selection_walk::Start());
        rebuild = true;
        break;
    case kPropLabelPlace: {
        const uint16_t bits = value == 31 ? 0x20 : value == 32 ? 0x60 : value == 33 ? 0xA0 : value == 34 ? 0xE0 : 0;
        SetSelectionFlags42(bits, kLabelBitsMask, selection_walk::Start());
        rebuild = true;
        break;
    }
    case kPropLabelPlain:
        SetLabelFlags(kFontWeightMask | kFontItalic | kFontUnderline | kFontStrikeOut, FontWeight(kFontNormalWeight));
        rebuild = true;
        break;
    case kPropLabelFace: {
        ApplyFontToSelection(FontSpec{-1, uint16_t(uint32_t(value) >> 16), 0}, 0, true);
        rebuild = fit = true;
        break;
    }
    case kPropLabelSize: {
        if (value < 1)
            return kSetUnchanged;
        ApplyFontToSelection(FontSpec{int32_t(value * 20), kNoTypeface, 0}, 0, true);
        rebuild = fit = true;
        break;
    }
    case kPropLabelBold:
        SetLabelFlags(kFontWeightMask, FontWeight(value ? kFontBoldWeight : kFontNormalWeight));
        rebuild = true;
        break;
    case kPropLabelItalic:
    case kPropLabelUnderline:
    case kPropLabelStrikeOut: {
        const uint16_t bit = r->id == kPropLabelItalic      ? kFontItalic
                             : r->id == kPropLabelUnderline ? kFontUnderline
                                                            : kFontStrikeOut;
        SetLabelFlags(bit, value ? bit : 0);
        rebuild = true;
        break;
    }
    case kPropLabelAlign:
        SetLabelFlags(kAlignBits, value == 1 ? kAlignCentre : value == 2 ? kAlignRight : kAlignLeft);
        rebuild = true;
        break;
    case kPropLabelTextFlags:
        SetLabelFlags(kFontRaised | kFontSunken, value == 2   ? uint16_t(kFontSunken)
                                                 : value == 1 ? uint16_t(kFontRaised)
                                                              : uint16_t(0));
        rebuild = true;
        break;
    case kPropLabelColour: {
        if (value == kNoColourIndex)
            return kSetDrawn;
        ObjectDrawStyle style{};
        style.textColour = s->summary.second.textColour = GetPaletteColorRgb(int32_t(value));
        s->summary.secondAgree.textColour = 0xFF;
        selection_walk::ChangeEach([&](DesignObject *o) {
            SendObjectMessage(o, kLabelStyleMessage, kMsgSet | uint32_t(kCopyTextColourMask) << 16,
                              reinterpret_cast<uintptr_t>(&style));
        });
        break;
    }
    case kPropListKind:
        result = SetListKind(value);
        if (result == kSetUnchanged)
            return result;
        rebuild = true;
        break;
    case kPropRuled:
        SetSelectionFlags41(value ? kFlagRuled : 0, kFlagRuled, selection_walk::Start());
        break;
    case kPropLabelShown:
        SetSelectionFlags42(value ? kLabelShownBit : 0, kLabelShownBit, selection_walk::Start());
        rebuild = true;
        break;
    case kPropCounted:
        // Message 72: a field box keeps its field's usage count with the flag.
        SetSelectionProperty72(value ? 1 : 0, selection_walk::Start());
        rebuild = true;
        break;
    case kPropFormatDetail:
        RunFormatDetailDialog();
        return kSetUnchanged;
    case kPropTextFace:
    case kPropTextSize:
        result = SetTextObjectProperty(context);
        fit = true;
        break;
    default:
        return SetTextObjectProperty(context);
    }
    if (fit)
        FitHeights();
    if (rebuild)
        RebuildFieldSummary();
    GetApplication()->RequestPaletteRefresh();
    return result;
}

} // namespace field_page

FieldHandlerHooks &FieldHandlerServices() {
    static FieldHandlerHooks hooks;
    return hooks;
}

void InstallFieldHandlers() {
    // The hidden format dialog's OK and apply reach the selection.
    FormatDialogHooks &format = DisplayFormatDialogHooks();
    if (!format.applyToSelection)
        format.applyToSelection = [](HWND) { ApplyPaletteFormatToSelection(0); };
    PaletteHandlerTable &h = PaletteHandlers();
    h.family[kFamilyFieldBox] = {GetFieldBoxProperty, SetFieldBoxProperty, ListFieldBoxProperty};
    h.family[kFamilyCheckBox] = {GetCheckBoxProperty, SetFieldBoxProperty, ListCheckBoxProperty};
    h.family[kFamilyPictureField] = {GetPictureFieldProperty, SetFieldBoxProperty, ListPictureFieldProperty};
    h.family[kFamilyButton] = {GetButtonProperty, SetFieldBoxProperty, ListButtonProperty};
}

intptr_t GetFieldBoxProperty(RequestContext *context) { return field_page::GetFieldBoxPropertyImpl(context); }
intptr_t GetCheckBoxProperty(RequestContext *context) { return field_page::GetCheckBoxPropertyImpl(context); }
intptr_t GetPictureFieldProperty(RequestContext *context) { return field_page::GetPictureFieldPropertyImpl(context); }
intptr_t GetButtonProperty(RequestContext *context) { return field_page::GetButtonPropertyImpl(context); }
intptr_t SetFieldBoxProperty(RequestContext *context) { return field_page::SetFieldBoxPropertyImpl(context); }
