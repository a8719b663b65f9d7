// The field chooser's key builder (see field_chooser.h).
#include "kestrane/chrome/field_chooser.h"

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/kstrexpr.h"

namespace {

constexpr UINT kBoxHand = 0x10;
constexpr int32_t kNameRoom = 80;

bool Sortable(AJoin *join, FieldID field) {
    if (FieldChooserServices().isFieldSortable)
        return FieldChooserServices().isFieldSortable(join, field);
    const uint16_t type = JoinGetFieldType(join, field);
    return type != kJoinTypeUnknown && type != kFieldMemo && type != kFieldMemo2 && type != kJoinTypePicture;
}

} // namespace

FieldChooserHooks &FieldChooserServices() {
    static FieldChooserHooks hooks{};
    return hooks;
}

KeyExpression **CurrentChoiceSlot(FieldChoiceRecord *record) {
    if (!record || !record->slots)
        return nullptr;
    const uint32_t slot = record->kind == kChoiceKeyPerTable && record->table > 0 ? record->table - 1u : 0;
    return slot < record->slotCount ? &record->slots[slot] : nullptr;
}

KeyExpression *CollectChosenFields(const FieldID *fields, int32_t count, const int32_t *directions, KeyExpression *key,
                                   FieldChoiceRecord *record) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    const bool given = key != nullptr;
    if (!key && exprCreateS(&key) != 0)
        return nullptr;
    int32_t added = 0;
    for (int32_t i = 0; fields && i < count; ++i) {
        const FieldID field = fields[i];
        if (exprUsesFldS(key, field))
            continue; // a field stands in a key once
        if (!Sortable(join, field)) {
            char name[kNameRoom] = {};
            JoinFieldDisplayName(join, field, name, sizeof name, 0);
            ShowMessageById(kFieldNotSortableMessage, kBoxHand, name);
            continue;
        }
        CompiledExpressionRecord *part = JoinCompileFieldExpression(join, field, 0);
        if (!part)
            continue;
        const int32_t direction = directions ? (directions[i] ? 1 : 0) : 1;
        if (exprAddS(part->code, int32_t(part->codeLength), part->resultType, part->resultSize, direction, &key) == 0)
            ++added;
        FreeCompiledExpression(part);
    }
    if (KeyExpression **slot = CurrentChoiceSlot(record)) {
        if (*slot && *slot != key)
            exprDelS(*slot);
        *slot = nullptr;
        if (exprPartCountS(key) == 0) {
            exprDelS(key);
            return nullptr;
        }
        *slot = key;
        return key;
    }
    if (!given && added == 0) {
        exprDelS(key);
        return nullptr;
    }
    return key;
}
