// The value-list members of the list classes (ListBox and DropdownBox):
// Count, CurrentSelection and the methods that replace a field box's list.
//
// The members read the box's values through a temporary list: a hidden
// list box filled with the box's own values or its list field's values,
// the empty entry that ends a filled list left out. A list written back
// becomes the box's own (a counted block), with no list field.
#include <cstddef>
#include <string>
#include <vector>

#include "kestrane/chrome/value_list_field_box.h"
#include "kestrane/chrome/value_list_fill.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/name_lookups.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/shell/appstate.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zscript/value.h"
#include "zvsqry01/join.h"

namespace {

enum : int32_t {
    kListCount = 6501,
    kListCurrentSelection = 6503,
    kListSetList = 5001,
    kListSetFieldList = 5002,
    kListAddListItem = 5003,
    kListRemoveListItem = 5004,
};

constexpr int32_t kListErrorNoField = 11016;
constexpr int16_t kListTrue = -1;
// The control id of the temporary list.
constexpr int kTemporaryListId = 555;
// The text CurrentSelection -1 stores: nothing listed is chosen.
constexpr const char *kNoChoiceText = " ";

bool IsListClass(uint16_t number) { return number == kScriptClassListBox || number == kScriptClassDropdownBox; }

// A hidden list box under a hidden parent, gone with the object.
class TemporaryList {
  public:
    TemporaryList() {
        parent_ = CreateWindowExA(0, "STATIC", "", 0, -100, -100, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
        if (parent_)
            list_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, -100, -100, 1, 1, parent_,
                                    HMENU::FromValue(uint32_t(kTemporaryListId)), HINSTANCE(), nullptr);
    }
    ~TemporaryList() {
        if (parent_)
            DestroyWindow(parent_);
    }
    TemporaryList(const TemporaryList &) = delete;
    TemporaryList &operator=(const TemporaryList &) = delete;
    HWND List() const { return list_; }

  private:
    HWND parent_{};
    HWND list_{};
};

// The box's values in order, read with its view current when it can be
// made current (a list field's values are the current document's).
std::vector<std::string> ListValues(ADesignScriptObject *object) {
    std::vector<std::string> values;
    auto read = [object, &values] {
        TemporaryList temporary;
        HWND list = temporary.List();
        DesignObject *o = object->Record();
        if (!list || !o)
            return;
        FillListFromObjectValues(o, list);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
            std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(std::char_traits<char>::length(text.c_str()));
            values.push_back(text);
        }
    };
    bool reached = false;
    object->OnOwnView([&read, &reached] {
        reached = true;
        read();
    });
    if (!reached)
        read();
    return values;
}

// Before a box's list changes, the controls that show the old one go (the
// open edit ends, a list box kept on the view is made again at the next
// drawing): they read the box's block, which is about to be freed.
void DropListControls(DesignObject *o) {
    EndFieldEditIfOpen(o);
    DestroyFieldListBox(o);
}

// The box's list becomes definition; a ListBox (number) keeps its list
// kind, another box without one becomes a drop-down. The record being
// edited is stored and the box redrawn.
void StoreListDefinition(ADesignScriptObject *object, uint16_t number, ValueListRecord *definition) {
    DesignObject *o = object->Record();
    if (!o)
        return;
    const bool listBox = number == kScriptClassListBox;
    DropListControls(o);
    StoreFieldBoxValueList(o, definition);
    if (listBox)
        o->flags = uint16_t((o->flags & ~kFieldListKind) | kFieldListBox);
    CommitCurrentRecord(0, 0);
    object->Redraw();
}

// The values as the box's own list (an empty text ends a stored list, so
// none is kept): false when no block could be had.
bool StoreListValues(ADesignScriptObject *object, uint16_t number, const std::vector<std::string> &values) {
    TemporaryList temporary;
    HWND list = temporary.List();
    if (!list)
        return false;
    for (const std::string &value : values)
        if (!value.empty())
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.c_str()));
    ValueListRecord definition;
    definition.kind = kValueListFixed;
    definition.block = StringBlockFromListBox(HGLOBAL(), list);
    if (!definition.block)
        return false;
    StoreListDefinition(object, number, &definition);
    if (definition.block)
        GlobalFree(definition.block);
    return true;
}

// CurrentSelection: the place of the current record's value in the list,
// -1 when it is not listed (or there is no current record).
int16_t CurrentSelection(ADesignScriptObject *object) {
    const std::vector<std::string> values = ListValues(object);
    int16_t at = -1;
    object->OnOwnView([object, &values, &at] {
        AJoinRecord *record = CurrentRecord();
        DesignObject *o = object->Record();
        if (!record || !o)
            return;
        const std::string text = ObjectTextOf(o, kTextFromEditor, record);
        for (size_t i = 0; i < values.size() && at < 0; ++i)
            if (values[i] == text)
                at = int16_t(i);
    });
    return at;
}

// CurrentSelection written: entry index stored into the current record's
// field (-1: a single blank); an index below -1 or past the entries does
// nothing.
void SetCurrentSelection(ADesignScriptObject *object, int32_t index) {
    const std::vector<std::string> values = ListValues(object);
    if (index < -1 || index >= int32_t(values.size()))
        return;
    const std::string text = index < 0 ? std::string(kNoChoiceText) : values[size_t(index)];
    object->OnOwnView([object, &text] {
        AJoinRecord *record = CurrentRecord();
        DesignObject *o = object->Record();
        if (record && o && StoreFieldText(o, record, text))
            object->Redraw();
    });
}

// SetList: the texts of a one-dimensional array (the empty ones left out);
// false for anything else.
bool SetList(ADesignScriptObject *object, const ZsValue *given) {
    const ZsArray *array = given && (given->type & ZS_TYPE_ARRAY) ? given->value.array : nullptr;
    if (!array || ZsArrayDims(array) != 1)
        return false;
    std::vector<std::string> values;
    for (int32_t i = ZsArrayLowerBound(array, 0); i <= ZsArrayUpperBound(array, 0); ++i) {
        ZsValue element{};
        if (ZsArrayGet(array, &i, &element) != 0)
            continue;
        if ((element.type & 0xFF) != ZS_TYPE_NULL)
            values.push_back(ScriptCellText(&element));
        ZsValueClear(&element);
    }
    return StoreListValues(object, object->GetClassNumber(), values);
}

// SetFieldList: the values of field FieldData, shown as FieldDesc and
// limited by FieldFilterFrom and FieldFilterTo (the last three optional;
// empty ones are none). A name no field of the document has: 11016.
bool SetFieldList(ADesignScriptObject *object, const ZsCallRecord *call) {
    auto *join = static_cast<AJoin *>(object->GetJoin());
    FieldID fields[4] = {kNoField, kNoField, kNoField, kNoField};
    for (int n = 0; n < 4; ++n) {
        const std::string name = ScriptArgumentGiven(call, n + 1) ? ScriptCellText(ScriptArgument(call, n + 1)) : "";
        if (name.empty() && n > 0)
            continue;
        const FieldID field = JoinFieldIdByName(join, name, 0);
        if (!field) {
            RaiseScriptError(kListErrorNoField);
            return false;
        }
        fields[n] = field;
    }
    ValueListRecord definition;
    definition.kind = kValueListFromField;
    definition.valueField = fields[0];
    definition.displayField = fields[1];
    definition.lookupSource = fields[2];
    definition.lookupTarget = fields[3];
    // Stored, the list is read from an index of its fields, made now when
    // missing.
    StoreListDefinition(object, object->GetClassNumber(), &definition);
    return true;
}

// AddListItem: Item inserted at Index (0 to the last entry's), else
// appended; an empty Item is not stored.
bool AddListItem(ADesignScriptObject *object, const ZsCallRecord *call) {
    const std::string item = ScriptCellText(ScriptArgument(call, 1));
    if (item.empty())
        return false;
    std::vector<std::string> values = ListValues(object);
    const ZsValue *index = ScriptArgumentGiven(call, 2) ? ScriptArgument(call, 2) : nullptr;
    const int32_t at = index ? ScriptCellNumber(index) : -1;
    if (at >= 0 && at < int32_t(values.size()))
        values.insert(values.begin() + at, item);
    else
        values.push_back(item);
    return StoreListValues(object, object->GetClassNumber(), values);
}

// RemoveListItem: a number removes the entry at that place, a text the
// first entry equal to it; false (the list as it was) when none goes.
bool RemoveListItem(ADesignScriptObject *object, const ZsCallRecord *call) {
    const ZsValue *item = ScriptArgument(call, 1);
    if (!item)
        return false;
    std::vector<std::string> values = ListValues(object);
    const uint16_t type = item->type & 0xFF;
    size_t at = values.size();
    if (type == ZS_TYPE_STRING) {
        const std::string text = ScriptCellText(item);
        for (size_t i = 0; i < values.size() && at == values.size(); ++i)
            if (values[i] == text)
                at = i;
    } else if (const int32_t n = ScriptCellNumber(item); n >= 0) {
        at = size_t(n);
    }
    if (at >= values.size())
        return false;
    values.erase(values.begin() + std::ptrdiff_t(at));
    return StoreListValues(object, object->GetClassNumber(), values);
}

bool CallListMethod(ADesignScriptObject *object, ZsCallRecord *call) {
    const uint16_t number = object->GetClassNumber();
    const auto method = int32_t(call->method & ~ZS_METHOD_FLAG);
    bool done = false;
    switch (method) {
    case kListSetList:
        SetScriptInteger(ScriptResultCell(call), 0);
        done = SetList(object, ScriptArgument(call, 1));
        break;
    case kListSetFieldList:
        SetScriptInteger(ScriptResultCell(call), 0);
        done = SetFieldList(object, call);
        break;
    case kListAddListItem:
    case kListRemoveListItem:
        if (number != kScriptClassListBox)
            return false;
        SetScriptInteger(ScriptResultCell(call), 0);
        done = method == kListAddListItem ? AddListItem(object, call) : RemoveListItem(object, call);
        break;
    default:
        return false;
    }
    SetScriptInteger(ScriptResultCell(call), done ? kListTrue : 0);
    return true;
}

} // namespace

bool HandleDesignListMember(ADesignScriptObject *object, uint16_t message, void *record) {
    const uint16_t number = object->GetClassNumber();
    if (!record || !object->Record() || !IsListClass(number))
        return false;
    if (message == ZS_MSG_METHOD)
        return CallListMethod(object, static_cast<ZsCallRecord *>(record));
    if (message != ZS_MSG_PROP_GET && message != ZS_MSG_PROP_SET)
        return false;
    auto *property = static_cast<ZsPropertyRecord *>(record);
    if (number != kScriptClassListBox ||
        (property->member_id != kListCount && property->member_id != kListCurrentSelection))
        return false;
    if (message == ZS_MSG_PROP_GET) {
        SetScriptInteger(property->value, property->member_id == kListCount ? int16_t(ListValues(object).size())
                                                                            : CurrentSelection(object));
    } else if (property->member_id == kListCurrentSelection) {
        SetCurrentSelection(object, ScriptCellNumber(property->value));
    }
    return true;
}

void SetNewListValues(ADesignScriptObject *object, uint16_t number) {
    // A new drop-down takes typed values too.
    if (DesignObject *o = object->Record(); o && number == kScriptClassDropdownBox)
        o->flags = uint16_t((o->flags & ~kFieldListKind) | kFieldListCombo);
    StoreListValues(object, number, {"0"});
}
