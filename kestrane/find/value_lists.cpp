// Field value lists read from an index of the list field (value_lists.h).
#include "kestrane/find/value_lists.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "kestrane/chrome/value_list_dialog.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kstrexpr/key.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

namespace {

// The driver's answer when an index must be made again.
constexpr int32_t kIndexGone = -1021;
// Search mode of a value's lookup (kSearchKeyLookup).
constexpr int32_t kLookupMode = 19;
constexpr uint32_t kSegment = 0x10000;

AJoin *ValueListJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

bool Listable(const AFieldEntry *e) { return e && e->desc.type != kFieldMemo && e->desc.type != kJoinTypePicture; }

// The bytes part index of the key takes (flag byte and value); 0 when there
// is no such part.
uint32_t PartSpan(const KeyExpression *key, uint32_t index) {
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, direction = 0;
    if (!key || index >= exprPartCountS(key) || exprPartS(key, index, &code, &length, &type, &size, &direction) != 0 ||
        size < 0)
        return 0;
    return static_cast<uint32_t>(size) + 1;
}

// A value block of a field (flag byte, then the value) padded so that a text
// keeps its NUL whatever its source held: at least room bytes.
std::vector<uint8_t> ValueBlock(const AFieldEntry *e, uint32_t room) {
    std::vector<uint8_t> b(std::max<size_t>(room, e->valueSize + 1) + 1, 0);
    b[0] = kValueBlockEmpty;
    return b;
}

// Converts a value of one description into a value block of the field
// (flag byte and value, span bytes). false when it cannot be converted or is
// empty.
bool ConvertInto(const ValueDesc &from, const void *value, const AFieldEntry *to, uint8_t *out, uint32_t span) {
    if (!value)
        return false;
    const ValueDesc target{static_cast<int32_t>(to->desc.type),
                           to->desc.type == kFieldText ? std::min(to->desc.width, 254) : to->desc.width,
                           to->desc.decimals};
    std::vector<uint8_t> converted(std::max<size_t>(span, 256) + 16, 0);
    int32_t error = 0;
    ConvertVal(&from, 0, value, &target, &error, converted.data());
    if (error)
        return false;
    if (to->desc.type == kFieldText && converted[0] == 0)
        return false; // an empty text gives no limit
    std::memset(out, 0, span);
    std::memcpy(out + 1, converted.data(), span - 1);
    if (to->desc.type == kFieldText)
        out[span - 1] = 0;
    return true;
}

ValueDesc DescOf(const AFieldEntry *e) {
    return ValueDesc{static_cast<int32_t>(e->desc.type), e->desc.width, e->desc.decimals};
}

// The limit value of a record: the source field's value, or in find mode
// its find cell's text, as a value block of the limit field.
bool LimitFromRecord(AJoin *join, FieldID limit, FieldID source, AJoinRecord *record, uint8_t *out, uint32_t span) {
    const AFieldEntry *le = JoinGetField(join, limit), *se = JoinGetField(join, source);
    if (!le || !se || !record)
        return false;
    const DocumentData *d = Doc();
    if (d && (d->modeWord & kModeFind) && FieldTable(source) != kTableVars) {
        char text[kValueListTextRoom + 1] = {};
        GetConditionText(record, source, text, sizeof text);
        if (text[0] == 0)
            return false;
        // The typed text as a value of the source field first.
        std::vector<uint8_t> typed = ValueBlock(se, 256);
        if (!ConvertInto(ValueDesc{kFieldText, static_cast<int32_t>(std::strlen(text)), -1}, text, se, typed.data(),
                         static_cast<uint32_t>(typed.size())))
            return false;
        return ConvertInto(DescOf(se), typed.data() + 1, le, out, span);
    }
    return ConvertInto(DescOf(se), GetRecordFieldValue(source, record), le, out, span);
}

template <typename T> T *Lock(HGLOBAL h) { return static_cast<T *>(h ? GlobalLock(h) : nullptr); }

// Grows a movable block to size bytes (made when missing); false when it
// cannot.
bool Grow(HGLOBAL *h, size_t size) {
    if (!*h) {
        *h = GlobalAlloc(GHND, size);
        return *h != nullptr;
    }
    return GlobalReAlloc(*h, size, GMEM_MOVEABLE | GMEM_ZEROINIT) != nullptr;
}

// Makes the list's index (mode) when its driver handle is 0.
bool HaveIndex(AValueList *list, int32_t mode) {
    if (list->index.indexOut != 0)
        return true;
    return EnsureValueListIndex(&list->index, list->listField, list->limitField, mode) == 0 &&
           list->index.indexOut != 0;
}

// The item size and limit span of the index; false when the key does not
// fit the list's fields.
bool TakeIndexShape(AValueList *list) {
    const KeyExpression *key = list->index.key;
    const uint32_t parts = key ? exprPartCountS(key) : 0;
    const bool limited = list->limitField != kFieldNone;
    if (parts != (limited ? 2u : 1u))
        return false;
    const uint32_t item = PartSpan(key, parts - 1), limit = limited ? PartSpan(key, 0) : 0;
    if (item < 2 || item > kValueListTextRoom + 2 || (limited && limit < 2))
        return false;
    if (list->itemSize != 0 && (list->itemSize != item || list->limitSpan != limit))
        return false; // the index changed shape under the loaded items
    list->itemSize = item;
    list->limitSpan = limit;
    return true;
}

// The list's tail: the limit value and the scratch key.
bool MakeTail(AValueList *list) {
    if (list->limitValue)
        return true;
    const uint32_t limit = std::max<uint32_t>(list->limitSpan, 1);
    list->limitValue = new (std::nothrow) uint8_t[limit + list->limitSpan + list->itemSize + 8]();
    if (!list->limitValue)
        return false;
    list->limitValue[0] = kValueListNoLimit;
    list->scratch = list->limitValue + limit;
    return true;
}

// One batch from the driver into the item block: the number delivered, or
// a negative status.
int32_t ReadBatch(AValueList *list, ATableDescriptor *t) {
    const uint32_t size = list->itemSize;
    uint32_t at = list->bytesUsed;
    int32_t batch = kValueListBatch;
    const uint32_t boundary = (at / kSegment + 1) * kSegment;
    if (at + size > boundary)
        at = boundary; // no item straddles a 64 KB boundary
    else
        batch = static_cast<int32_t>(std::min<uint32_t>(kValueListBatch, (boundary - at) / size));
    if (!Grow(&list->items, static_cast<size_t>(at) + static_cast<size_t>(batch) * size) ||
        !Grow(&list->offsets, (static_cast<size_t>(list->count) + static_cast<size_t>(batch)) * 4))
        return kDbNoMemory;
    const bool limited = list->limitField != kFieldNone && !(list->limitValue[0] & kValueListNoLimit);
    const void *limit = limited ? list->limitValue : nullptr;
    void *index = reinterpret_cast<void *>(static_cast<uintptr_t>(list->index.indexOut));
    uint8_t *items = Lock<uint8_t>(list->items);
    int32_t n = batch, rc;
    if (list->delivered == 0) {
        rc = XList(t->handle, index, limit, &n, items + at);
    } else {
        std::memcpy(list->scratch, items + list->lastItem, size);
        rc = XListNext(t->handle, index, limit, list->scratch, &n, items + at);
    }
    if (rc == 0) {
        n = std::clamp(n, 0, batch);
        uint32_t *offsets = Lock<uint32_t>(list->offsets);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t offset = at + static_cast<uint32_t>(i) * size;
            if (!(items[offset] & KEY_BLANK_FLAG))
                offsets[list->count++] = offset;
        }
        GlobalUnlock(list->offsets);
        if (n > 0) {
            list->lastItem = at + static_cast<uint32_t>(n - 1) * size;
            list->bytesUsed = at + static_cast<uint32_t>(n) * size;
            list->delivered += static_cast<uint32_t>(n);
        }
        if (n < batch)
            list->complete = 1;
    }
    GlobalUnlock(list->items);
    return rc == 0 ? n : rc;
}

// The item at an item-block offset, copied into a value block that keeps a
// text's NUL.
std::vector<uint8_t> ItemBlock(AValueList *list, const AFieldEntry *e, uint32_t position) {
    std::vector<uint8_t> b = ValueBlock(e, list->itemSize);
    if (const uint8_t *item = ValueListItem(list, position))
        std::memcpy(b.data(), item, list->itemSize);
    b[list->itemSize] = 0;
    return b;
}

int32_t Compare(AValueList *list, const AFieldEntry *e, uint32_t position, const uint8_t *value) {
    const std::vector<uint8_t> item = ItemBlock(list, e, position);
    const int32_t caseSensitive = IsFieldCaseSensitive(ValueListJoin(), list->listField, nullptr);
    return CmpValues(item.data(), value, static_cast<int32_t>(e->desc.type), caseSensitive > 0 ? 1 : 0);
}

} // namespace

AValueList *BuildDropDownValueList(FieldID valueField, FieldID listField, FieldID limitField, FieldID sourceField,
                                   AJoinRecord *record) {
    AJoin *join = ValueListJoin();
    auto *list = new (std::nothrow) AValueList;
    if (!list)
        return nullptr;
    list->valueField = valueField;
    list->listField = listField == kFieldNone || listField == 0 ? valueField : listField;
    if (limitField != 0 && limitField != kFieldNone && FieldTable(limitField) == FieldTable(list->listField) &&
        JoinGetField(join, limitField))
        list->limitField = limitField;
    // The shape of the items comes from the index; the limit value waits
    // for it. Without an index now the list has no items until one is made.
    if (HaveIndex(list, 3) && TakeIndexShape(list)) {
        if (!MakeTail(list)) {
            FreeFieldValueList(list);
            return nullptr;
        }
        if (list->limitField != kFieldNone &&
            !LimitFromRecord(join, list->limitField, sourceField, record, list->limitValue, list->limitSpan)) {
            list->limitValue[0] = kValueListNoLimit;
        }
    }
    if (list->limitField != kFieldNone && (!list->limitValue || (list->limitValue[0] & kValueListNoLimit))) {
        // No usable value: the list reads the list field's own index.
        exprDelS(list->index.key);
        list->index = JoinKeyRecord{};
        list->limitField = kFieldNone;
        list->itemSize = list->limitSpan = 0;
        delete[] list->limitValue;
        list->limitValue = list->scratch = nullptr;
        if (HaveIndex(list, 3) && TakeIndexShape(list) && !MakeTail(list)) {
            FreeFieldValueList(list);
            return nullptr;
        }
    }
    return list;
}

int32_t EnsureValueListIndex(JoinKeyRecord *index, FieldID listField, FieldID limitField, int32_t mode) {
    AJoin *join = ValueListJoin();
    AFieldEntry *e = JoinGetField(join, listField);
    if (!index || !Listable(e))
        return -1;
    const TableID table = FieldTable(listField);
    if (limitField == kFieldNone || limitField == 0) {
        JoinKeyRecord record{};
        int32_t rc = JoinCreateIndex(join, table, &record, listField, mode, 0);
        if (rc != 0 && mode == 3)
            rc = JoinCreateIndex(join, table, &record, listField, 1, 0);
        if (rc != 0 || record.indexOut == 0)
            return rc != 0 ? rc : kDbNotAvailable;
        *index = record; // the key stays the field entry's
        if ((e = JoinGetField(join, listField)) != nullptr)
            e->options |= kFieldOptIndexed;
        return 0;
    }
    if (!Listable(JoinGetField(join, limitField)))
        return -1;
    const FieldID fields[2] = {limitField, listField};
    const int32_t rc = CreateIndexOnFields(join, table, index, fields, 2, "");
    return rc == 0 && index->indexOut == 0 ? kDbNotAvailable : rc;
}

int32_t BuildFieldValueList(FieldID valueField, FieldID listField, FieldID limitField) {
    const FieldID list = listField == kFieldNone || listField == 0 ? valueField : listField;
    const bool limited = limitField != 0 && limitField != kFieldNone && FieldTable(limitField) == FieldTable(list);
    JoinKeyRecord index{};
    const int32_t rc = EnsureValueListIndex(&index, list, limited ? limitField : kFieldNone, 1);
    if (limited)
        exprDelS(index.key);
    return rc == 0 ? 1 : 0;
}

int32_t LoadValueListItems(AValueList *list, uint32_t start, uint32_t wanted) {
    if (!list)
        return 0;
    const uint64_t goal = static_cast<uint64_t>(start) + wanted;
    auto loaded = [&] {
        return static_cast<int32_t>(std::min<uint64_t>(wanted, list->count > start ? list->count - start : 0));
    };
    if (list->complete || goal <= list->count)
        return loaded();
    ATableDescriptor *t = JoinGetTable(ValueListJoin(), FieldTable(list->listField));
    if (!t || !t->handle || !HaveIndex(list, 3) || !TakeIndexShape(list) || !MakeTail(list))
        return loaded();
    WaitCursorOn();
    bool remade = false;
    while (!list->complete && goal > list->count) {
        int32_t n = ReadBatch(list, t);
        if (n == kIndexGone && !remade) {
            remade = true;
            if (list->limitField != kFieldNone)
                exprDelS(list->index.key);
            list->index = JoinKeyRecord{};
            if (EnsureValueListIndex(&list->index, list->listField, list->limitField, 3) == 0 && TakeIndexShape(list))
                continue;
        }
        if (n < 0)
            break;
    }
    WaitCursorOff();
    return loaded();
}

const uint8_t *ValueListItem(AValueList *list, uint32_t position) {
    if (!list || position >= list->count || !list->items || !list->offsets)
        return nullptr;
    const uint32_t *offsets = Lock<uint32_t>(list->offsets);
    const uint32_t offset = offsets[position];
    GlobalUnlock(list->offsets);
    if (static_cast<uint64_t>(offset) + list->itemSize > GlobalSize(list->items))
        return nullptr;
    const uint8_t *item = Lock<uint8_t>(list->items) + offset;
    GlobalUnlock(list->items); // a list block stays put while nothing grows it
    return item;
}

uint32_t SearchValueListItems(AValueList *list, uint32_t low, uint32_t high, const uint8_t *value) {
    const AFieldEntry *e = list ? JoinGetField(ValueListJoin(), list->listField) : nullptr;
    if (!e || list->count == 0)
        return low;
    high = std::min(high, list->count - 1);
    uint32_t lo = low, hi = high + 1; // the answer lies in [lo, hi]
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (Compare(list, e, mid, value) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

uint32_t LocateValueListItem(AValueList *list, const uint8_t *value) {
    const AFieldEntry *e = list ? JoinGetField(ValueListJoin(), list->listField) : nullptr;
    if (!e)
        return 0;
    uint32_t from = 0;
    for (;;) {
        if (list->count > 0 && Compare(list, e, list->count - 1, value) >= 0)
            return SearchValueListItems(list, from, list->count - 1, value);
        if (list->complete)
            return list->count;
        const uint32_t before = list->count;
        from = before;
        LoadValueListItems(list, before, kValueListBatch);
        if (list->count == before)
            return list->count;
    }
}

HGLOBAL GetValueListItems(AValueList *list, FieldID valueField, FieldID listField, FieldID limitField, int32_t *count,
                          bool forward, const char *text, int32_t startIndex, int32_t *position) {
    (void)limitField; // the list keeps the limit it was built with
    const int32_t asked = count ? *count : 0;
    if (count)
        *count = 0;
    AJoin *join = ValueListJoin();
    if (listField == 0 || listField == kFieldNone)
        listField = valueField;
    const AFieldEntry *le = JoinGetField(join, listField);
    const ATableDescriptor *t = JoinGetTable(join, FieldTable(listField));
    if (!list || !count || asked <= 0 || !t || !t->handle || !JoinGetField(join, valueField) || !Listable(le))
        return nullptr;
    if (!HaveIndex(list, 3) || !TakeIndexShape(list) || !MakeTail(list))
        return nullptr;
    // Room for every text asked with its NUL, and the closing NUL.
    constexpr uint64_t kPerText = kValueListTextRoom + 1;
    const uint64_t room = static_cast<uint64_t>(asked) * kPerText + 1;
    if (room > std::numeric_limits<uint32_t>::max())
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(room));
    if (!block)
        return nullptr;
    int64_t e = 0;
    std::vector<uint8_t> parsed = ValueBlock(le, 256);
    if (text && ParseFieldValue(parsed.data(), text, le, nullptr) == 0) {
        e = LocateValueListItem(list, parsed.data());
    } else if (startIndex >= 0) {
        const auto n = static_cast<uint32_t>(startIndex);
        while (list->count <= n && !list->complete) {
            const uint32_t before = list->count;
            LoadValueListItems(list, before, kValueListBatch);
            if (list->count == before && !list->complete)
                break;
        }
        e = std::min(n, list->count);
    } else if (!forward) {
        while (!list->complete) {
            const uint32_t before = list->count;
            LoadValueListItems(list, before, kValueListBatch);
            if (list->count == before && !list->complete)
                break;
        }
        e = static_cast<int64_t>(list->count) - 1;
    }
    if (forward && !list->complete)
        LoadValueListItems(list, static_cast<uint32_t>(e), std::max<uint32_t>(static_cast<uint32_t>(asked), 100));
    char *out = Lock<char>(block);
    size_t used = 0;
    int32_t produced = 0;
    while (produced < asked && e >= 0 && e < static_cast<int64_t>(list->count)) {
        const std::vector<uint8_t> item = ItemBlock(list, le, static_cast<uint32_t>(e));
        char textOut[kPerText] = {};
        FormatFieldValue(textOut, sizeof textOut, (item[0] & KEY_BLANK_FLAG) ? nullptr : item.data() + 1, le, 0);
        const size_t n = std::strlen(textOut) + 1;
        std::memcpy(out + used, textOut, n);
        used += n;
        ++produced;
        e += forward ? 1 : -1;
    }
    out[used] = 0;
    GlobalUnlock(block);
    if (position)
        *position = static_cast<int32_t>(e);
    if (produced == 0) {
        GlobalFree(block);
        return nullptr;
    }
    *count = produced;
    return block;
}

int32_t LookupValueListValue(AValueList *list, const char *shown, char *textOut) {
    if (textOut)
        textOut[0] = 0;
    AJoin *join = ValueListJoin();
    if (!list || !shown || !textOut)
        return 0;
    const AFieldEntry *ve = JoinGetField(join, list->valueField), *le = JoinGetField(join, list->listField);
    if (!ve || !le || FieldTable(list->valueField) != FieldTable(list->listField) || !Listable(ve))
        return 0;
    ATableDescriptor *t = JoinGetTable(join, FieldTable(list->listField));
    if (!t || !t->handle || !HaveIndex(list, 3) || !TakeIndexShape(list) || !MakeTail(list))
        return 0;
    std::vector<uint8_t> parsed = ValueBlock(le, list->itemSize);
    if (const int32_t message = ParseFieldValue(parsed.data(), shown, le, nullptr); message != 0)
        return message;
    // The key: the limit value (with a limit field), then the shown value.
    const bool limited = list->limitField != kFieldNone && !(list->limitValue[0] & kValueListNoLimit);
    uint32_t at = 0;
    if (limited) {
        std::memcpy(list->scratch, list->limitValue, list->limitSpan);
        at = list->limitSpan;
    }
    std::memcpy(list->scratch + at, parsed.data(), list->itemSize);
    if (le->desc.type == kFieldText)
        list->scratch[at + list->itemSize - 1] = 0;
    std::vector<uint8_t> buffer(t->recordSize + 64, 0);
    int32_t found = 1;
    void *index = reinterpret_cast<void *>(static_cast<uintptr_t>(list->index.indexOut));
    const int32_t rc = XSearch(t->handle, index, list->scratch, kLookupMode, &found, t->recordSize, buffer.data());
    if (rc != 0 || found < 1)
        return 0;
    const void *value = DataBuffGetValuePtr(&ve->desc, buffer.data());
    FormatFieldValue(textOut, kValueListTextRoom + 1, value, ve, 0);
    return 0;
}

int32_t GetValueListState(AValueList *list, uint32_t *count) {
    if (count)
        *count = list ? list->count : 0;
    return list ? list->complete : 0;
}

void FreeFieldValueList(AValueList *list) {
    if (!list)
        return;
    if (list->items)
        GlobalFree(list->items);
    if (list->offsets)
        GlobalFree(list->offsets);
    if (list->limitField != kFieldNone)
        exprDelS(list->index.key); // a limit's index key is the list's own
    delete[] list->limitValue;
    delete list;
}

void InstallValueListCursor() {
    FieldListServices &h = FieldListHooks();
    // The four IDs: the field whose value is stored, the field shown (none:
    // the first), the limit field and the source of the limit value; the
    // source is the composite record.
    h.buildCursor = [](const uint32_t ids[4], void *source) -> void * {
        return BuildDropDownValueList(ids[0], ids[1], ids[2], ids[3], static_cast<AJoinRecord *>(source));
    };
    h.fetch = [](void *cursor, const uint32_t ids[4], int32_t *count, bool forward, const char *start,
                 int32_t *position) {
        return GetValueListItems(static_cast<AValueList *>(cursor), ids[0], ids[1], ids[2], count, forward, start, -1,
                                 position);
    };
    h.count = [](void *cursor, uint32_t *count) { return GetValueListState(static_cast<AValueList *>(cursor), count); };
    h.freeCursor = [](void *cursor) { FreeFieldValueList(static_cast<AValueList *>(cursor)); };
    h.convert = [](void *cursor, const char *text, char *out) {
        auto *list = static_cast<AValueList *>(cursor);
        char value[kValueListTextRoom + 1] = "";
        if (list && list->valueField != list->listField) {
            LookupValueListValue(list, text, value);
        } else {
            std::strncpy(value, text ? text : "", kValueListTextRoom);
        }
        std::memcpy(out, value, std::strlen(value) + 1);
    };
    // A typed value of a fixed list must read as the field's type; memo
    // fields take any text.
    ValueListDialogServices().checkValue = [](uint32_t field, const char *text) -> int32_t {
        const AFieldEntry *e = JoinGetField(ValueListJoin(), field);
        if (!e || e->desc.type == kFieldMemo)
            return 0;
        try {
            std::vector<uint8_t> parsed = ValueBlock(e, kValueListTextRoom + 1);
            return ParseFieldValue(parsed.data(), text ? text : "", e, nullptr);
        } catch (const std::bad_alloc &) {
            return kDbNoMemory; // no room to read the value into
        }
    };
}
