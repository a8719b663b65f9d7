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

uint32_t Slot(const DesignObject *box, uint32_t i) { return FieldDataWord(box, kFbListFieldIds + 4 * i); }
void SetSlot(DesignObject *box, uint32_t i, uint32_t field) { SetFieldDataWord(box, kFbListFieldIds + 4 * i, field); }
HGLOBAL BoxList(const DesignObject *box) { return HGLOBAL::FromValue(FieldDataWord(box, kFbValueList)); }

void DropBoxList(DesignObject *box, HGLOBAL keep) {
    HGLOBAL old = BoxList(box);
    if (old && old != keep)
        GlobalFree(old);
    SetFieldDataWord(box, kFbValueList, 0);
}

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

void ReadFieldBoxValueList(const DesignObject *box, ValueListRecord *record) {
    if (!record)
        return;
    *record = ValueListRecord{};
    if (!FieldData(box))
        return;
    record->field = FieldDataWord(box, kFbFieldId);
    if (Set(Slot(box, kSlotValue))) {
        record->kind = kValueListFromField;
        record->valueField = Slot(box, kSlotValue);
        record->displayField = Set(Slot(box, kSlotShown)) ? Slot(box, kSlotShown) : kValueListNoField;
        if (Set(Slot(box, kSlotLimit)) && Set(Slot(box, kSlotLimitSource))) {
            record->lookupSource = Slot(box, kSlotLimit);
            record->lookupTarget = Slot(box, kSlotLimitSource);
        }
    } else if (HGLOBAL own = BoxList(box)) {
        record->kind = kValueListFixed;
        record->block = CopyBlock(own);
    }
}

void StoreFieldBoxValueList(DesignObject *box, ValueListRecord *record) {
    if (!record || !FieldData(box))
        return;
    switch (record->kind) {
    case kValueListFixed:
        if (!record->block)
            return;
        DropBoxList(box, record->block);
        SetFieldDataWord(box, kFbValueList, record->block.Value());
        record->block = HGLOBAL();
        for (uint32_t i = 0; i < 4; ++i)
            SetSlot(box, i, kNoField);
        break;
    case kValueListFromField:
        DropBoxList(box, HGLOBAL());
        SetSlot(box, kSlotValue, record->valueField);
        SetSlot(box, kSlotShown, Set(record->displayField) ? record->displayField : kNoField);
        {
            const bool pair = Set(record->lookupSource) && Set(record->lookupTarget);
            SetSlot(box, kSlotLimit, pair ? record->lookupSource : kNoField);
            SetSlot(box, kSlotLimitSource, pair ? record->lookupTarget : kNoField);
        }
        break;
    default:
        DropBoxList(box, HGLOBAL());
        for (uint32_t i = 0; i < 4; ++i)
            SetSlot(box, i, kNoField);
        box->flags &= uint16_t(~kFieldListKind);
        return;
    }
    if (!(box->flags & kFieldListKind))
        box->flags |= kFieldListCombo;
}

int RunFieldBoxValueListDialog(DesignObject *box) {
    ValueListRecord record;
    ReadFieldBoxValueList(box, &record);
    record.hideCheck = 1;
    const int done = RunValueListDialog(&record);
    if (done)
        StoreFieldBoxValueList(box, &record);
    if (record.block)
        GlobalFree(record.block);
    return done;
}

void FillListFromObjectValues(DesignObject *object, HWND list) {
    if (!object || !list || !FieldData(object))
        return;
    HWND parent = CreateWindowExA(0, "STATIC", "", 0, -100, -100, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND hidden = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, -100, -100, 1, 1, parent,
                                  HMENU::FromValue(kHiddenValuesId), HINSTANCE(), nullptr);
    uint32_t ids[4] = {kNoField, kNoField, kNoField, kNoField};
    if (HGLOBAL own = hidden ? BoxList(object) : HGLOBAL())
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
