// The members of the text, button and field classes of design objects:
// the text, its alignment and font, a button's Enabled, a picture field's
// drawing options, and a field box's binding, value and label.
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/name_lookups.h"
#include "kestrane/scriptobj/event_handlers.h"
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/window.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

enum : int32_t {
    kMemberDataTable = 121,
    kMemberDataField = 122,
    kPictAllowDrawing = 3500,
    kPictStretch = 3501,
    kPictDisplay = 3502,
    kPictPosition = 3503,
    kTextAlignment = 4000,
    kTextFont = 4001,
    kTextLineSpacing = 4002,
    kTextText = 4003,
    kTextVerticalMember = 4004,
    kButtonEnabled = 4500,
    kFieldValueText = 5000,
    kFieldExpand = 5001,
    kFieldReduce = 5002,
    kFieldLabelPosition = 5003,
    kFieldLabelAlignment = 5004,
    kFieldLabelFont = 5005,
    kFieldLabelText = 5006,
    kDropEditable = 7003,
    kCheckLabelText = 5500,
    kCheckCheckedValue = 5501,
    kCheckUncheckedValue = 5502,
    kCheckIsChecked = 5503,
    kCheckValue = 5504,
    kCheckRelief = 5505,
    kCheckSetState = 5501,
    kRadioSetState = 6001,
    kEventChange = 107,
    kDropShowArrow = 7004,
};

constexpr int32_t kTextErrorBadValue = 173;
constexpr int32_t kTextErrorNoTable = 11015;
constexpr int32_t kTextErrorNoField = 11016;
constexpr int32_t kTextErrorReadOnly = 11017;
constexpr int32_t kTextErrorNotCurrent = 11018;
constexpr int16_t kTextTrue = -1;
// Message 87's flags for a text object's or button's text.
constexpr uint32_t kTextOfObject = 0x40100;
// Labels longer than this are ignored.
constexpr size_t kLabelLimit = 255;

// Alignment: bits of the font flags and their constants.
constexpr uint16_t kAlignBits = 0x0010 | 0x0020 | 0x0040 | 0x2000;
struct AlignmentRow {
    int32_t constant;
    uint16_t bit;
};
constexpr AlignmentRow kAlignments[] = {
    {0x3F000005, 0x2000}, {0x3F000002, 0x0040}, {0x3F000003, 0x0020}, {0x3F000001, 0x0010}};

// Line spacings in per cent and their constants; any other spacing reads
// as the first. A text object reads and applies its character format
// (with the spacing) through messages 74 and 57.
struct LineSpacingRow {
    int32_t constant;
    uint16_t percent;
};
constexpr LineSpacingRow kLineSpacings[] = {{0x3F100040, 100}, {0x3F100041, 150}, {0x3F100042, 200}};

// Expand: the box grows with its value (its rows slide, its frame fits the
// value when printed). Field boxes carry the bit from their creation.
constexpr uint32_t kFieldExpandBit = kObj2FieldBound;

// Label positions: bits 5-7 of the flags word.
struct LabelPositionRow {
    int32_t constant;
    uint16_t bits;
};
constexpr LabelPositionRow kLabelPositions[] = {
    {0x3F100002, 0x20}, {0x3F100004, 0xA0}, {0x3F100006, 0xE0}, {0x3F100008, 0x60}, {0x3F10000A, 0x00}};

// A picture field's Display and Position constants.
constexpr int32_t kPictDisplayNormal = 0x3F100020;
constexpr int32_t kPictDisplayOther = 0x3F100021;
constexpr int32_t kPictPositionFirst = 0x3F100001;
constexpr uint32_t kPictPositions[] = {0, 16, 32, 64, 80, 96, 128, 144, 160};

bool IsFieldClass(uint16_t number) {
    return number == kScriptClassFieldBox || number == kScriptClassListBox || number == kScriptClassDropdownBox;
}

bool IsCheckClass(uint16_t number) { return number == kScriptClassCheckBox || number == kScriptClassRadioButton; }

// Relief constants of a check box and its looks (message 117).
constexpr int32_t kReliefFirst = 0x3F100010;
constexpr int32_t kReliefLooks = 3;

bool IsTextClass(uint16_t number) { return number == kScriptClassTextBox || number == kScriptClassButton; }

FontSpec FontOf(DesignObject *o, uint32_t selector) {
    FontSpec spec{};
    SendObjectMessage(o, ObjMsgFont, kMsgQuery | selector, reinterpret_cast<uintptr_t>(&spec));
    return spec;
}

int32_t AlignmentOf(DesignObject *o, uint32_t selector) {
    const uint16_t flags = FontOf(o, selector).fontFlags;
    for (const AlignmentRow &row : kAlignments)
        if (row.bit != 0x0010 && (flags & row.bit))
            return row.constant;
    return kAlignments[3].constant;
}

// The row of a constant among rows, or null with 173 for another one.
template <typename Row, size_t N> const Row *RowOfConstant(const Row (&rows)[N], int32_t constant) {
    for (const Row &row : rows)
        if (row.constant == constant)
            return &row;
    RaiseScriptError(kTextErrorBadValue);
    return nullptr;
}

// A new alignment: 173 for another constant; nothing when its bit is set
// already; else the font written with it and the object redrawn.
void SetAlignment(ADesignScriptObject *object, uint32_t selector, int32_t constant) {
    const AlignmentRow *row = RowOfConstant(kAlignments, constant);
    if (!row)
        return;
    DesignObject *o = object->Record();
    FontSpec spec = FontOf(o, selector);
    if (spec.fontFlags & row->bit)
        return;
    spec.fontFlags = uint16_t((spec.fontFlags & ~kAlignBits) | row->bit);
    SendObjectMessage(o, ObjMsgFont, kMsgSet | selector, reinterpret_cast<uintptr_t>(&spec));
    object->Redraw();
}

uint16_t LineSpacingOf(DesignObject *o) {
    TextCharFormat format;
    return SendObjectMessage(o, kTextGetCharFormat, 0, reinterpret_cast<uintptr_t>(&format)) ? format.lineSpacing : 0;
}

int32_t LineSpacingConstant(DesignObject *o) {
    const uint16_t percent = LineSpacingOf(o);
    for (const LineSpacingRow &row : kLineSpacings)
        if (row.percent == percent)
            return row.constant;
    return kLineSpacings[0].constant;
}

// A new line spacing: 173 for another constant; written (the spacing
// alone) and redrawn only when it differs from the text's.
void SetLineSpacing(ADesignScriptObject *object, int32_t constant) {
    const LineSpacingRow *row = RowOfConstant(kLineSpacings, constant);
    if (!row)
        return;
    DesignObject *o = object->Record();
    if (LineSpacingOf(o) == row->percent)
        return;
    TextCharFormat format;
    format.lineSpacing = row->percent;
    SendObjectMessage(o, kTextSetCharFormat, 0, reinterpret_cast<uintptr_t>(&format));
    object->Redraw();
}

// The whole text replaced by text through message 88 (the range runs
// past any end: the object keeps it inside its text); true when stored.
bool WriteText(DesignObject *o, const std::string &text, AJoinRecord *record) {
    FieldTextRequest request{};
    request.record = record;
    request.replaceStart = 0;
    request.replaceEnd = std::numeric_limits<int32_t>::max();
    request.replacement = text.c_str();
    return SendObjectMessage(o, ObjMsgSetText, 0, reinterpret_cast<uintptr_t>(&request)) != 0;
}

// A flag member kept by an object message (query and set, 1 or 0).
bool FlagMessage(int32_t id, uint16_t *message) {
    switch (id) {
    case kTextVerticalMember:
        *message = ObjMsgObjectOption2;
        return true;
    case kButtonEnabled:
        *message = ObjMsgEnabled;
        return true;
    case kFieldReduce:
        *message = ObjMsgAttr1000;
        return true;
    case kPictAllowDrawing:
        *message = ObjMsgOption4;
        return true;
    case kPictStretch:
        *message = ObjMsgOption3;
        return true;
    default:
        return false;
    }
}

// Which members a class has beyond Display.
bool HasMember(uint16_t number, int32_t id) {
    const bool field = IsFieldClass(number);
    const bool check = IsCheckClass(number);
    switch (id) {
    case kTextAlignment:
        return field || number == kScriptClassTextBox;
    case kTextFont:
        return field || IsTextClass(number);
    case kTextText:
        return IsTextClass(number);
    case kTextVerticalMember:
    case kTextLineSpacing:
        return number == kScriptClassTextBox;
    case kButtonEnabled:
        return number == kScriptClassButton;
    case kMemberDataTable:
    case kMemberDataField:
        return field || check || number == kScriptClassPicturePlus;
    case kFieldLabelPosition:
    case kFieldLabelAlignment:
    case kFieldLabelFont:
        return field || check;
    case kFieldValueText:
    case kFieldLabelText:
        return field;
    case kCheckLabelText:
    case kCheckCheckedValue:
    case kCheckIsChecked:
    case kCheckValue:
    case kCheckRelief:
        return check;
    case kCheckUncheckedValue:
        return number == kScriptClassCheckBox;
    case kFieldExpand:
    case kFieldReduce:
        return number == kScriptClassFieldBox;
    case kDropEditable:
    case kDropShowArrow:
        return number == kScriptClassDropdownBox;
    case kPictAllowDrawing:
    case kPictStretch:
    case kPictDisplay:
    case kPictPosition:
        return number == kScriptClassPicturePlus;
    default:
        return false;
    }
}

// A field's value in the current record, read or written with the
// object's view current: 11018 when it cannot be made current or has no
// current record.
void FieldValue(ADesignScriptObject *object, const ZsValue *value, ZsValue *result) {
    DesignObject *o = object->Record();
    if (value && SendObjectMessage(o, ObjMsgOption1, kMsgQuery, 0)) {
        RaiseScriptError(kTextErrorReadOnly);
        return;
    }
    const std::string text = value ? ScriptCellText(value) : std::string();
    bool reached = false;
    object->OnOwnView([object, value, result, &text, &reached] {
        AJoinRecord *record = CurrentRecord();
        DesignObject *o = object->Record();
        if (!record || !o)
            return;
        reached = true;
        if (!value)
            SetScriptText(result, ObjectTextOf(o, kTextFromEditor, record).c_str());
        else if (StoreFieldText(o, record, text))
            object->Redraw();
    });
    if (!reached)
        RaiseScriptError(kTextErrorNotCurrent);
}

void GetMember(ADesignScriptObject *object, int32_t id, ZsValue *result) {
    DesignObject *o = object->Record();
    uint16_t message = 0;
    if (FlagMessage(id, &message)) {
        int32_t on = 0;
        const ObjectResult answer = SendObjectMessage(o, message, kMsgQuery, reinterpret_cast<uintptr_t>(&on));
        SetScriptInteger(result, answer || on ? kTextTrue : 0);
        return;
    }
    switch (id) {
    case kTextAlignment:
        SetScriptConstant(result, AlignmentOf(o, 0));
        return;
    case kFieldLabelAlignment:
        SetScriptConstant(result, AlignmentOf(o, kDesignLabelSelector));
        return;
    case kTextLineSpacing:
        SetScriptConstant(result, LineSpacingConstant(o));
        return;
    case kTextFont:
    case kFieldLabelFont:
        NewStyleValue(kScriptClassFont, object, id == kTextFont ? kDesignOwnerText : kDesignOwnerLabel)
            ->StoreReference(result);
        return;
    case kTextText:
        SetScriptText(result, ObjectTextOf(o, kTextOfObject, nullptr).c_str());
        return;
    case kFieldValueText:
        FieldValue(object, nullptr, result);
        return;
    case kMemberDataTable:
        SetScriptText(result, ViewTableName(object->View(),
                                            FieldTable(FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0))))
                                  .c_str());
        return;
    case kMemberDataField:
        SetScriptText(
            result, ViewFieldName(object->View(), FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0))).c_str());
        return;
    case kFieldLabelText: {
        const char *label = FieldBoxLabel(o);
        SetScriptText(result, label ? label : "");
        return;
    }
    case kFieldLabelPosition: {
        const uint16_t bits = o->flags & (kFieldLabelShown | kFieldLabelPlace);
        int32_t constant = kLabelPositions[4].constant;
        for (const LabelPositionRow &row : kLabelPositions)
            if ((bits & kFieldLabelShown) && row.bits == bits)
                constant = row.constant;
        SetScriptConstant(result, constant);
        return;
    }
    case kDropEditable:
        SetScriptInteger(result, (o->flags & kFieldListKind) == kFieldListCombo ? kTextTrue : 0);
        return;
    case kDropShowArrow:
        SetScriptInteger(result, (o->flags2 & kField2DropDown) ? kTextTrue : 0);
        return;
    case kFieldExpand:
        SetScriptInteger(result, (o->flags2 & kFieldExpandBit) ? kTextTrue : 0);
        return;
    case kPictDisplay:
        SetScriptConstant(result,
                          SendObjectMessage(o, ObjMsgOption2, kMsgQuery, 0) ? kPictDisplayOther : kPictDisplayNormal);
        return;
    case kPictPosition: {
        const auto current = uint32_t(SendObjectMessage(o, ObjMsgPicture, kMsgQuery, 0));
        int32_t constant = 0;
        for (size_t i = 0; i < std::size(kPictPositions); ++i)
            if (kPictPositions[i] == current)
                constant = kPictPositionFirst + int32_t(i);
        SetScriptConstant(result, constant);
        return;
    }
    default:
        return;
    }
}

void SetMember(ADesignScriptObject *object, int32_t id, const ZsValue *value) {
    DesignObject *o = object->Record();
    uint16_t message = 0;
    if (FlagMessage(id, &message)) {
        SendObjectMessage(o, message, kMsgSet, ScriptCellNumber(value) ? 1 : 0);
        // The picture's drawing options show at its next drawing.
        if (id != kPictAllowDrawing && id != kPictStretch)
            object->Redraw();
        return;
    }
    switch (id) {
    case kTextAlignment:
        SetAlignment(object, 0, ScriptCellNumber(value));
        return;
    case kFieldLabelAlignment:
        SetAlignment(object, kDesignLabelSelector, ScriptCellNumber(value));
        return;
    case kTextLineSpacing:
        SetLineSpacing(object, ScriptCellNumber(value));
        return;
    case kTextFont:
    case kFieldLabelFont:
        // Nothing given changes nothing.
        if (value && (value->type & 0xFF) == ZS_TYPE_OBJECT && value->value.object)
            AssignStyleValueFromCell(value, kScriptClassFont, object,
                                     id == kTextFont ? kDesignOwnerText : kDesignOwnerLabel);
        return;
    case kTextText: {
        const std::string text = ScriptCellText(value);
        const std::string old = ObjectTextOf(o, kTextOfObject, nullptr);
        if (old != text && WriteText(o, text, nullptr))
            object->Redraw();
        return;
    }
    case kFieldValueText:
        FieldValue(object, value, nullptr);
        return;
    case kMemberDataTable: {
        const std::string name = ScriptCellText(value);
        const TableID table = ViewTableNumberByName(object->View(), name);
        if (!table) {
            RaiseScriptError(kTextErrorNoTable);
            return;
        }
        SendObjectMessage(o, ObjMsgFieldRef, kMsgSet, uint32_t(table) << 16 | 1);
        object->Redraw();
        return;
    }
    case kMemberDataField: {
        const std::string name = ScriptCellText(value);
        const FieldID bound = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
        const FieldID field = ViewFieldIdByName(object->View(), name, FieldTable(bound));
        if (!field) {
            RaiseScriptError(kTextErrorNoField);
            return;
        }
        SendObjectMessage(o, ObjMsgFieldRef, kMsgSet, field);
        object->Redraw();
        return;
    }
    case kFieldLabelText: {
        const std::string text = ScriptCellText(value);
        if (text.size() > kLabelLimit)
            return;
        SendObjectMessage(o, ObjMsgLabelText, kMsgSet, reinterpret_cast<uintptr_t>(text.c_str()));
        object->Redraw();
        return;
    }
    case kFieldLabelPosition: {
        const int32_t constant = ScriptCellNumber(value);
        for (const LabelPositionRow &row : kLabelPositions) {
            if (row.constant != constant)
                continue;
            object->Redraw();
            SendObjectMessage(o, ObjMsgLabelBits, 0xE02000, row.bits);
            object->Redraw();
            return;
        }
        RaiseScriptError(kTextErrorBadValue);
        return;
    }
    case kDropEditable: {
        // An editable drop-down takes typing; the other offers its list only.
        const auto flags = uint16_t((o->flags & ~kFieldListKind) |
                                    (ScriptCellNumber(value) ? kFieldListCombo : kFieldListCombo | kFieldListBox));
        if (flags != o->flags) {
            o->flags = flags;
            object->Redraw();
        }
        return;
    }
    case kDropShowArrow: {
        const uint32_t flags2 = ScriptCellNumber(value) ? o->flags2 | kField2DropDown : o->flags2 & ~kField2DropDown;
        if (flags2 != o->flags2) {
            o->flags2 = flags2;
            object->Redraw();
        }
        return;
    }
    case kFieldExpand:
        o->flags2 = ScriptCellNumber(value) ? o->flags2 | kFieldExpandBit : o->flags2 & ~kFieldExpandBit;
        object->Redraw();
        return;
    case kPictDisplay: {
        const int32_t constant = ScriptCellNumber(value);
        if (constant != kPictDisplayNormal && constant != kPictDisplayOther) {
            RaiseScriptError(kTextErrorBadValue);
            return;
        }
        SendObjectMessage(o, ObjMsgOption2, kMsgSet, constant == kPictDisplayOther ? 1 : 0);
        return;
    }
    case kPictPosition: {
        const int32_t n = ScriptCellNumber(value) - kPictPositionFirst;
        if (n < 0 || size_t(n) >= std::size(kPictPositions)) {
            RaiseScriptError(kTextErrorBadValue);
            return;
        }
        if (uint32_t(SendObjectMessage(o, ObjMsgPicture, kMsgQuery, 0)) != kPictPositions[n]) {
            SendObjectMessage(o, ObjMsgPicture, kMsgSet, kPictPositions[n]);
            object->Redraw();
        }
        return;
    }
    default:
        return;
    }
}

// A check box's texts: the label, the checked and unchecked values,
// each under 256 characters (longer ones are ignored); the kind data is
// rebuilt with the new one.
void SetCheckBoxText(ADesignScriptObject *object, int32_t id, const std::string &text) {
    DesignObject *o = object->Record();
    if (text.size() > kLabelLimit || !o->kindData)
        return;
    if (id == kCheckLabelText) {
        SendObjectMessage(o, ObjMsgLabelText, kMsgSet, reinterpret_cast<uintptr_t>(text.c_str()));
        object->Redraw();
        return;
    }
    const std::string label = CheckBoxText(o, kCbLabelOffset);
    const std::string on = id == kCheckCheckedValue ? text : std::string(CheckBoxText(o, kCbOnTextOffset));
    const std::string off = id == kCheckUncheckedValue ? text : std::string(CheckBoxText(o, kCbOffTextOffset));
    // The old block goes back with the join's sub-heap.
    if (uint8_t *block = AllocFieldObjectData(reinterpret_cast<const uint8_t *>(o->kindData), label.c_str(), on.c_str(),
                                              off.c_str()))
        o->kindData = reinterpret_cast<uintptr_t>(block);
}

// IsChecked and Value, read with the object's view current; false and ""
// when it cannot be made current or has no current record.
void GetCheckBoxState(ADesignScriptObject *object, int32_t id, ZsValue *result) {
    bool checked = false;
    std::string value;
    object->OnOwnView([object, &checked, &value] {
        AJoinRecord *record = CurrentRecord();
        if (DesignObject *o = object->Record(); o && record) {
            checked = CheckBoxIsChecked(o, record);
            value = CheckBoxValue(o, record);
        }
    });
    if (id == kCheckIsChecked)
        SetScriptInteger(result, checked ? kTextTrue : 0);
    else
        SetScriptText(result, value.c_str());
}

// SetState: the checked (value nonzero) or unchecked text stored into the
// field of the current record, Change raised when the state changes. True,
// or false with 11018 without a current view or when the object's view
// cannot be made current or has no current record. The focus field's edit
// ends first, so that its end cannot store its text over the state; a
// field that keeps its edit makes the call answer false and store nothing.
int16_t SetCheckBoxState(ADesignScriptObject *object, bool checked) {
    if (!Doc() || !View()) {
        RaiseScriptError(kTextErrorNotCurrent);
        return 0;
    }
    if (!ShowFocusField())
        return 0;
    bool reached = false;
    object->OnOwnView([object, checked, &reached] {
        AJoinRecord *record = CurrentRecord();
        DesignObject *o = object->Record();
        if (!record || !o)
            return;
        reached = true;
        int32_t status = 0;
        const auto field = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
        if (!PrepareFieldChange(record, field, nullptr, nullptr, &status))
            return;
        if (CheckBoxIsChecked(o, record) != checked) {
            auto *join = static_cast<AJoin *>(AppState().currentJoin);
            if (ZsRuntime *runtime = ScriptRuntime(); runtime && ObjectHasEventHandler(join, o, kEventChange))
                RaiseScriptEvent(runtime, join, o, nullptr, kEventChange, 0, nullptr, 0, 0);
        }
        StoreCheckBoxState(o, record, checked);
        object->Redraw();
    });
    if (!reached) {
        RaiseScriptError(kTextErrorNotCurrent);
        return 0;
    }
    return kTextTrue;
}

void GetCheckMember(ADesignScriptObject *object, int32_t id, ZsValue *result) {
    DesignObject *o = object->Record();
    switch (id) {
    case kCheckLabelText:
        SetScriptText(result, CheckBoxText(o, kCbLabelOffset));
        return;
    case kCheckCheckedValue:
        SetScriptText(result, CheckBoxText(o, kCbOnTextOffset));
        return;
    case kCheckUncheckedValue:
        SetScriptText(result, CheckBoxText(o, kCbOffTextOffset));
        return;
    case kCheckIsChecked:
    case kCheckValue:
        GetCheckBoxState(object, id, result);
        return;
    case kCheckRelief: {
        int32_t look = 0;
        SendObjectMessage(o, ObjMsgLook, kMsgQuery, reinterpret_cast<uintptr_t>(&look));
        SetScriptConstant(result, kReliefFirst + (look == 1 || look == 2 ? look : 0));
        return;
    }
    default:
        return;
    }
}

void SetCheckMember(ADesignScriptObject *object, int32_t id, const ZsValue *value) {
    switch (id) {
    case kCheckLabelText:
    case kCheckCheckedValue:
    case kCheckUncheckedValue:
        SetCheckBoxText(object, id, ScriptCellText(value));
        return;
    case kCheckRelief: {
        const int32_t look = ScriptCellNumber(value) - kReliefFirst;
        if (look < 0 || look >= kReliefLooks) {
            RaiseScriptError(kTextErrorBadValue);
            return;
        }
        SendObjectMessage(object->Record(), ObjMsgLook, kMsgSet, uintptr_t(look));
        object->Redraw();
        return;
    }
    default:
        // IsChecked is read-only; a Value written is not carried out.
        return;
    }
}

} // namespace

bool StoreFieldText(DesignObject *o, AJoinRecord *record, const std::string &text) {
    if (ObjectTextOf(o, kTextFromEditor, record) == text || !WriteText(o, text, record))
        return false;
    // An open edit of the field shows the value, so that its end stores
    // this value and not the text typed before.
    if (DocumentData *d = Doc(); d && d->focusEditWindow && d->focusObject && ObjectAt(d->focusObject) == o)
        SetWindowTextA(d->focusEditWindow, text.c_str());
    return true;
}

void SetDesignObjectText(DesignObject *record, const std::string &text) {
    const std::string old = ObjectTextOf(record, kTextOfObject, nullptr);
    if (old != text)
        WriteText(record, text, nullptr);
}

bool HandleDesignKindMember(ADesignScriptObject *object, uint16_t message, void *record) {
    if (!record || !object->Record())
        return false;
    if (HandleDesignListMember(object, message, record))
        return true;
    const uint16_t number = object->GetClassNumber();
    if (message == ZS_MSG_METHOD && IsCheckClass(number)) {
        auto *call = static_cast<ZsCallRecord *>(record);
        const uint32_t method = call->method & ~ZS_METHOD_FLAG;
        if (method != uint32_t(number == kScriptClassCheckBox ? kCheckSetState : kRadioSetState))
            return false;
        SetScriptInteger(ScriptResultCell(call),
                         SetCheckBoxState(object, ScriptCellNumber(ScriptArgument(call, 1)) != 0));
        return true;
    }
    if (message != ZS_MSG_PROP_GET && message != ZS_MSG_PROP_SET)
        return false;
    auto *property = static_cast<ZsPropertyRecord *>(record);
    if (!HasMember(number, property->member_id))
        return false;
    if (IsCheckClass(number) && property->member_id >= kCheckLabelText && property->member_id <= kCheckRelief) {
        if (message == ZS_MSG_PROP_GET)
            GetCheckMember(object, property->member_id, property->value);
        else
            SetCheckMember(object, property->member_id, property->value);
        return true;
    }
    if (message == ZS_MSG_PROP_GET)
        GetMember(object, property->member_id, property->value);
    else
        SetMember(object, property->member_id, property->value);
    return true;
}

namespace design_text_rows {

using namespace member_rows;

const ZsPropertyEntry kTextBoxProperties[] = {
    {"Alignment", kTextAlignment, ZS_DT_LONG, Flags(0, 0)},
    {"Background", 117, Object(kScriptClassBackground), Flags(0, 0)},
    {"Border", 118, Object(kScriptClassBorder), Flags(0, 0)},
    {"Font", kTextFont, Object(kScriptClassFont), Flags(0, 0)},
    {"LineSpacing", kTextLineSpacing, ZS_DT_LONG, Flags(0, 0)},
    {"MacroClick", 124, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", 120, ZS_DT_STRING, Flags(0, 0)},
    {"ShadowColor", 119, Object(kScriptClassColor), Flags(0, 0)},
    {"Text", kTextText, ZS_DT_STRING, Flags(0, 0)},
    {"Vertical", kTextVerticalMember, ZS_DT_INTEGER, Flags(0, 0)},
};
const ZsPropertyEntry kButtonProperties[] = {
    {"Enabled", kButtonEnabled, ZS_DT_INTEGER, Flags(0, 0)},
    {"Font", kTextFont, Object(kScriptClassFont), Flags(0, 0)},
    {"MacroClick", 124, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", 120, ZS_DT_STRING, Flags(0, 0)},
    {"ShadowColor", 119, Object(kScriptClassColor), Flags(0, 0)},
    {"Text", kTextText, ZS_DT_STRING, Flags(0, 0)},
};
// The field classes' rows: FieldBox Expand, Reduce and the common ones,
// ListBox the common ones, DropdownBox the common ones, Editable and
// ShowArrow (the last two).
constexpr size_t kFieldBoxOwnRows = 2;
const ZsPropertyEntry kFieldBoxProperties[] = {
    {"Expand", kFieldExpand, ZS_DT_INTEGER, Flags(0, 0)},
    {"Reduce", kFieldReduce, ZS_DT_INTEGER, Flags(0, 0)},
    {"Alignment", kTextAlignment, ZS_DT_LONG, Flags(0, 0)},
    {"Background", 117, Object(kScriptClassBackground), Flags(0, 0)},
    {"Border", 118, Object(kScriptClassBorder), Flags(0, 0)},
    {"DataField", kMemberDataField, ZS_DT_STRING, Flags(0, 0)},
    {"DataTable", kMemberDataTable, ZS_DT_STRING, Flags(0, 0)},
    {"Font", kTextFont, Object(kScriptClassFont), Flags(0, 0)},
    {"LabelAlignment", kFieldLabelAlignment, ZS_DT_LONG, Flags(0, 0)},
    {"LabelFont", kFieldLabelFont, Object(kScriptClassFont), Flags(0, 0)},
    {"LabelPosition", kFieldLabelPosition, ZS_DT_LONG, Flags(0, 0)},
    {"LabelText", kFieldLabelText, ZS_DT_STRING, Flags(0, 0)},
    {"MacroDataChange", 125, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", 120, ZS_DT_STRING, Flags(0, 0)},
    {"ReadOnly", 0x7B, ZS_DT_INTEGER, Flags(0, 0)},
    {"ShadowColor", 119, Object(kScriptClassColor), Flags(0, 0)},
    {"Text", kFieldValueText, ZS_DT_STRING, Flags(0, 0)},
    {"Editable", kDropEditable, ZS_DT_INTEGER, Flags(0, 0)},
    {"ShowArrow", kDropShowArrow, ZS_DT_INTEGER, Flags(0, 0)},
};
// ListBox's own rows after the common ones.
const ZsPropertyEntry kListBoxProperties[] = {
    {"Count", 6501, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"CurrentSelection", 6503, ZS_DT_INTEGER, Flags(0, 0)},
};
// The list classes' methods: ListBox takes the first five (AddListItem,
// RemoveListItem, its NEW, SetList and SetFieldList), DropdownBox the last
// three (SetList, SetFieldList and its NEW).
const uint32_t kSetListTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | ZS_DT_ARRAY};
const char *const kSetListNames[] = {"StringArray"};
const uint32_t kSetFieldListTypes[] = {ZS_DT_INTEGER,
                                       kSelf,
                                       ZS_DT_STRING | kVal,
                                       ZS_DT_STRING | kVal | kOpt,
                                       ZS_DT_STRING | kVal | kOpt,
                                       ZS_DT_STRING | kVal | kOpt};
const char *const kSetFieldListNames[] = {"FieldData", "FieldDesc", "FieldFilterFrom", "FieldFilterTo"};
const uint32_t kAddListItemTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal, ZS_DT_INTEGER | kVal | kOpt};
const char *const kAddListItemNames[] = {"Item", "Index"};
const uint32_t kRemoveListItemTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_VARIANT | kVal};
const char *const kRemoveListItemNames[] = {"Item"};
const char *const kNewListNames[] = {"Panel", "PageNum"};
const uint32_t kNewListBoxTypes[] = {Object(kScriptClassListBox), kSelf, ZS_DT_VARIANT | kVal,
                                     ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kNewDropdownBoxTypes[] = {Object(kScriptClassDropdownBox), kSelf, ZS_DT_VARIANT | kVal,
                                         ZS_DT_INTEGER | kVal | kOpt};
const ZsMethodEntry kListMethods[] = {
    {"AddListItem", Method(5003), kAddListItemTypes, kAddListItemNames, Counts(3), 0},
    {"RemoveListItem", Method(5004), kRemoveListItemTypes, kRemoveListItemNames, Counts(2), 0},
    {"NEW", Method(6500), kNewListBoxTypes, kNewListNames, Counts(3, ZS_METHOD_NEW), 0},
    {"SetList", Method(5001), kSetListTypes, kSetListNames, Counts(2), 0},
    {"SetFieldList", Method(5002), kSetFieldListTypes, kSetFieldListNames, Counts(5), 0},
    {"NEW", Method(7000), kNewDropdownBoxTypes, kNewListNames, Counts(3, ZS_METHOD_NEW), 0},
};
const ZsPropertyEntry kPicturePlusProperties[] = {
    {"AllowDrawing", kPictAllowDrawing, ZS_DT_INTEGER, Flags(0, 0)},
    {"Background", 117, Object(kScriptClassBackground), Flags(0, 0)},
    {"Border", 118, Object(kScriptClassBorder), Flags(0, 0)},
    {"DataField", kMemberDataField, ZS_DT_STRING, Flags(0, 0)},
    {"DataTable", kMemberDataTable, ZS_DT_STRING, Flags(0, 0)},
    {"Display", kPictDisplay, ZS_DT_LONG, Flags(0, 0)},
    {"MacroDataChange", 125, ZS_DT_STRING, Flags(0, 0)},
    {"NamedStyle", 120, ZS_DT_STRING, Flags(0, 0)},
    {"Position", kPictPosition, ZS_DT_LONG, Flags(0, 0)},
    {"ReadOnly", 0x7B, ZS_DT_INTEGER, Flags(0, 0)},
    {"ShadowColor", 119, Object(kScriptClassColor), Flags(0, 0)},
    {"Stretch", kPictStretch, ZS_DT_INTEGER, Flags(0, 0)},
};

// The check box classes' rows: RadioButton takes the first twelve (its
// clicked value, IsClicked, a Value written without effect and the common
// ones), CheckBox the common ones and the four after them.
const ZsPropertyEntry kCheckProperties[] = {
    {"ClickedValue", kCheckCheckedValue, ZS_DT_STRING, Flags(0, 0)},
    {"IsClicked", kCheckIsChecked, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"Value", kCheckValue, ZS_DT_STRING, Flags(0, 0)},
    {"DataField", kMemberDataField, ZS_DT_STRING, Flags(0, 0)},
    {"DataTable", kMemberDataTable, ZS_DT_STRING, Flags(0, 0)},
    {"LabelAlignment", kFieldLabelAlignment, ZS_DT_LONG, Flags(0, 0)},
    {"LabelFont", kFieldLabelFont, Object(kScriptClassFont), Flags(0, 0)},
    {"LabelPosition", kFieldLabelPosition, ZS_DT_LONG, Flags(0, 0)},
    {"LabelText", kCheckLabelText, ZS_DT_STRING, Flags(0, 0)},
    {"MacroDataChange", 125, ZS_DT_STRING, Flags(0, 0)},
    {"ReadOnly", 0x7B, ZS_DT_INTEGER, Flags(0, 0)},
    {"Relief", kCheckRelief, ZS_DT_LONG, Flags(0, 0)},
    {"CheckedValue", kCheckCheckedValue, ZS_DT_STRING, Flags(0, 0)},
    {"UncheckedValue", kCheckUncheckedValue, ZS_DT_STRING, Flags(0, 0)},
    {"IsChecked", kCheckIsChecked, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"Value", kCheckValue, ZS_DT_STRING, Flags(kReadOnly, 0)},
};
constexpr size_t kRadioRows = 12;
constexpr size_t kCheckFirstRow = 3;
const char *const kNewCheckNames[] = {"Panel", "PageNum"};
const uint32_t kNewCheckBoxTypes[] = {Object(kScriptClassCheckBox), kSelf, ZS_DT_VARIANT | kVal,
                                      ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kNewRadioButtonTypes[] = {Object(kScriptClassRadioButton), kSelf, ZS_DT_VARIANT | kVal,
                                         ZS_DT_INTEGER | kVal | kOpt};
const uint32_t kSetStateTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal};
const char *const kSetStateNames[] = {"Value"};
const ZsMethodEntry kCheckBoxMethods[] = {
    {"NEW", Method(5500), kNewCheckBoxTypes, kNewCheckNames, Counts(3, ZS_METHOD_NEW), 0},
    {"SetState", Method(kCheckSetState), kSetStateTypes, kSetStateNames, Counts(2), 0}};
const ZsMethodEntry kRadioButtonMethods[] = {
    {"NEW", Method(6000), kNewRadioButtonTypes, kNewCheckNames, Counts(3, ZS_METHOD_NEW), 0},
    {"SetState", Method(kRadioSetState), kSetStateTypes, kSetStateNames, Counts(2), 0}};

} // namespace design_text_rows

void FillDesignTextClassMembers(ZsClassDescriptor *descriptors) {
    using namespace design_text_rows;
    member_rows::SetProperties(descriptors[kScriptClassTextBox - 1], kTextBoxProperties);
    member_rows::SetProperties(descriptors[kScriptClassButton - 1], kButtonProperties);
    member_rows::SetProperties(descriptors[kScriptClassPicturePlus - 1], kPicturePlusProperties);
    ZsClassDescriptor &radio = descriptors[kScriptClassRadioButton - 1];
    radio.kind_and_properties = (radio.kind_and_properties & 0xFFFF) | uint32_t(kRadioRows) << 16;
    radio.properties = kCheckProperties;
    ZsClassDescriptor &check = descriptors[kScriptClassCheckBox - 1];
    check.kind_and_properties =
        (check.kind_and_properties & 0xFFFF) | uint32_t(std::size(kCheckProperties) - kCheckFirstRow) << 16;
    check.properties = kCheckProperties + kCheckFirstRow;
    member_rows::SetMethods(descriptors[kScriptClassCheckBox - 1], kCheckBoxMethods);
    member_rows::SetMethods(descriptors[kScriptClassRadioButton - 1], kRadioButtonMethods);
    // Each field class takes its run of the field rows; ListBox the common
    // ones followed by its own.
    constexpr size_t kCommonFieldRows = std::size(kFieldBoxProperties) - kFieldBoxOwnRows - 2;
    const ZsPropertyEntry *common = kFieldBoxProperties + kFieldBoxOwnRows;
    static ZsPropertyEntry listBoxRows[kCommonFieldRows + std::size(kListBoxProperties)];
    std::copy(common, common + kCommonFieldRows, listBoxRows);
    std::copy(std::begin(kListBoxProperties), std::end(kListBoxProperties), listBoxRows + kCommonFieldRows);
    struct Run {
        uint16_t number;
        const ZsPropertyEntry *rows;
        size_t count, firstMethod, methods;
    };
    for (const Run &run : {Run{kScriptClassFieldBox, kFieldBoxProperties, kCommonFieldRows + kFieldBoxOwnRows, 0, 0},
                           Run{kScriptClassListBox, listBoxRows, std::size(listBoxRows), 0, 5},
                           Run{kScriptClassDropdownBox, common, kCommonFieldRows + 2, 3, 3}}) {
        ZsClassDescriptor &d = descriptors[run.number - 1];
        d.kind_and_properties = (d.kind_and_properties & 0xFFFF) | uint32_t(run.count) << 16;
        d.properties = run.rows;
        if (run.methods) {
            d.method_count = uint32_t(run.methods);
            d.methods = kListMethods + run.firstMethod;
        }
    }
}
