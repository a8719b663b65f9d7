// A field box's own value list and the definition dialog (see
// value_list_field_box.h).
#include "kestrane/chrome/value_list_field_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/value_list_fill.h"
#include "kestrane/formview/fieldbox.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kSlotValue = 0, kSlotShown = 1, kSlotLimit = 2, kSlotLimitSource = 3;

HGLOBAL CopyBlock(HGLOBAL block) {
    const size_t size = GlobalSize(block);
    const void *from = size ? GlobalLock(block) : nullptr;
    if (!from)
        return HGLOBAL();
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void *to = copy ? GlobalLock(copy) : nullptr) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(block);
    return copy;
}

bool Set(uint32_t field) { return field != 0 && field != kValueListNoField; }

constexpr int kHiddenValuesId = 5867;
constexpr int32_t kTooManyValuesMessage = 32756;

} // namespace

void ReadFieldBoxValueList(DesignObject *box, ValueListRecord *record) {
    if (!record)
        return;
    *record = ValueListRecord{};
    if (!FieldData(box))
        return;
    record->field = FieldDataWord(box, kFbFieldId);
    uint32_t ids[4];
    HGLOBAL own;
    GetFieldObjectValueList(box, ids, &own);
    if (Set(ids[kSlotValue])) {
        record->kind = kValueListFromField;
        record->valueField = ids[kSlotValue];
        record->displayField = Set(ids[kSlotShown]) ? ids[kSlotShown] : kValueListNoField;
        if (Set(ids[kSlotLimit]) && Set(ids[kSlotLimitSource])) {
            record->lookupSource = ids[kSlotLimit];
            record->lookupTarget = ids[kSlotLimitSource];
        }
    } else if (own) {
        record->kind = kValueListFixed;
        record->block = CopyBlock(own);
    }
}

int32_t StoreFieldBoxValueList(DesignObject *box, ValueListRecord *record) {
    if (!record || !FieldData(box))
        return 0;
    int32_t made = 1;
    switch (record->kind) {
    case kValueListFixed:
        if (!record->block)
            return 0;
        made = SetFieldObjectValueList(box, nullptr, record->block);
        record->block = HGLOBAL();
        break;
    case kValueListFromField: {
        // The limit takes both its field and its source, or neither.
        const bool pair = Set(record->lookupSource) && Set(record->lookupTarget);
        const uint32_t ids[4] = {record->valueField, Set(record->displayField) ? record->displayField : kNoField,
                                 pair ? record->lookupSource : kNoField, pair ? record->lookupTarget : kNoField};
        made = SetFieldObjectValueList(box, ids, HGLOBAL());
        break;
    }
    default:
        SetFieldObjectValueList(box, nullptr, HGLOBAL());
        box->flags &= uint16_t(~kFieldListKind);
        return 1;
    }
    if (!(box->flags & kFieldListKind))
        box->flags |= kFieldListCombo;
    return made;
}

int RunFieldBoxValueListDialog(DesignObject *box) {
    ValueListRecord record;
    ReadFieldBoxValueList(box, &record);
    record.hideCheck = 1;
    const int done = RunValueListDialog(&record);
    int changed = 0;
    if (done)
        changed = StoreFieldBoxValueList(box, &record) ? 1 : -1;
    if (record.block)
        GlobalFree(record.block);
    return changed;
}

void FillListFromObjectValues(DesignObject *object, HWND list) {
    if (!object || !list || !FieldData(object))
        return;
    HWND parent = CreateWindowExA(0, "STATIC", "", 0, -100, -100, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND hidden = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, -100, -100, 1, 1, parent,
                                  HMENU::FromValue(kHiddenValuesId), HINSTANCE(), nullptr);
    uint32_t ids[4] = {kNoField, kNoField, kNoField, kNoField};
    HGLOBAL own;
    GetFieldObjectValueList(object, nullptr, &own);
    if (own && hidden)
        FillListFromStringBlock(hidden, own);
    else if (hidden &&
             SendObjectMessage(object, ObjMsgListFields, kMsgQuery | kListFieldsWithAll,
                               reinterpret_cast<uintptr_t>(ids)) &&
             Set(ids[0]))
        FillListFromFieldValues(hidden, ids[0], kTooManyValuesMessage);
    // Every entry in order, the empty one that ends the list left out.
    const LRESULT n = hidden ? SendMessageA(hidden, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT length = SendMessageA(hidden, LB_GETTEXTLEN, WPARAM(i), 0);
        if (length <= 0 && i == n - 1)
            break;
        std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(hidden, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (parent)
        DestroyWindow(parent);
}
