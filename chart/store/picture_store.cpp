// The picture store and its records (picture_store.h).
#include "chart/store/picture_store.h"

#include <algorithm>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "platform/base/check.h"

namespace {

// Where the plot's and a series' records hold their picture numbers.
constexpr uint32_t kPlotPicture = 6;
constexpr uint32_t kSeriesPicture = 22;

// Header record fields.
constexpr uint32_t kHeaderSize = 12, kHeaderKind = 16, kHeaderNumber = 20;
// Data record fields.
constexpr uint32_t kDataFlag = 2, kDataBytes = 3;

constexpr uint32_t kSlotGrowth = 4;

void FreeBytes(ChtPictureSlot *slot) {
    if (slot->data)
        chMEM_FREE(slot->data);
    slot->data = nullptr;
}

// The header: the slot is taken (or appended, with empty slots before it)
// and given a zero-filled block of the picture's size, which becomes the
// data target.
int32_t ReadHeader(ChtPictureStore *store, const uint8_t *body, uint32_t length) {
    store->has_target = 0;
    // Fields a short body lacks read as 0.
    uint8_t h[CHT_PICTURE_HEADER_BODY] = {};
    std::memcpy(h, body, std::min(length, CHT_PICTURE_HEADER_BODY));
    const uint32_t n = chGet32(h + kHeaderNumber);
    const uint32_t count = store->slots.count;
    auto *slot = static_cast<ChtPictureSlot *>(chArrayAt(&store->slots, n));
    if (!slot)
        return CHT_ERR_NO_MEMORY;
    if (n >= count) // the slots appended up to n are empty
        std::memset(store->slots.data + size_t(count) * sizeof(ChtPictureSlot), 0,
                    (size_t(n) - count + 1) * sizeof(ChtPictureSlot));
    else
        FreeBytes(slot);
    *slot = {};
    slot->number = n;
    slot->kind = h[kHeaderKind];
    slot->size = chGet32(h + kHeaderSize);
    slot->data = static_cast<uint8_t *>(chMEM_ALLOC(std::max(slot->size, 1u)));
    // The slot is the target even without its bytes: its data is refused.
    store->current = n;
    store->filled = 0;
    store->has_target = 1;
    if (!slot->data) {
        slot->size = 0;
        return CHT_ERR_NO_MEMORY;
    }
    return 0;
}

// A chunk: copied behind the bytes before it. A chunk reaching beyond the
// picture's size (a damaged stream) gives only the bytes that fit.
int32_t ReadData(ChtPictureStore *store, const uint8_t *body, uint32_t length) {
    if (!store->has_target)
        return 0;
    auto *slot = store->current < store->slots.count
                     ? static_cast<ChtPictureSlot *>(chArrayAt(&store->slots, store->current))
                     : nullptr;
    if (!slot || !slot->data)
        return CHT_ERR_NO_MEMORY;
    // The bytes filled never pass the picture's block.
    KST_ASSERT(store->filled <= slot->size);
    const uint32_t chunk = length > CHT_PICTURE_DATA_OVERHEAD ? length - CHT_PICTURE_DATA_OVERHEAD : 0;
    const uint32_t take = std::min(chunk, slot->size - store->filled);
    if (take)
        std::memcpy(slot->data + store->filled, body + kDataBytes, take);
    store->filled += take;
    if (length > kDataFlag && body[kDataFlag])
        store->has_target = 0;
    return 0;
}

} // namespace

ChtPictureStore *chPictureStore(ChtInstance *chart, bool create) {
    if (!chart)
        return nullptr;
    if (chart->picture_store || !create)
        return chart->picture_store;
    auto *store = static_cast<ChtPictureStore *>(chMEM_ALLOC(sizeof(ChtPictureStore)));
    if (!store)
        return nullptr;
    if (chArrayInit(&store->slots, sizeof(ChtPictureSlot), -1, kSlotGrowth, kSlotGrowth) != 0) {
        chMEM_FREE(store);
        return nullptr;
    }
    chart->picture_store = store;
    return store;
}

ChtPictureSlot *chPictureSlot(ChtInstance *chart, uint32_t number) {
    ChtPictureStore *store = chPictureStore(chart, false);
    if (!store || number == 0 || number >= store->slots.count)
        return nullptr;
    return static_cast<ChtPictureSlot *>(chArrayAt(&store->slots, number));
}

int32_t chWritePictureData(ChtStream *stream, const uint8_t *data, uint32_t size) {
    if (!data || size == 0)
        return 0;
    uint8_t record[4 + CHT_PICTURE_CHUNK + CHT_PICTURE_DATA_OVERHEAD];
    uint8_t *body = record + 4;
    for (uint32_t at = 0; at < size;) {
        const uint32_t left = size - at;
        const uint32_t chunk = std::min(left, CHT_PICTURE_CHUNK);
        chPut16(body, CHT_PICTURE_DATA_MARKER);
        body[kDataFlag] = left <= CHT_PICTURE_CHUNK ? 1 : 0;
        std::memcpy(body + kDataBytes, data + at, chunk);
        std::memset(body + kDataBytes + chunk, 0, 4);
        if (const int32_t rc =
                chWriteRecord(stream, CHT_REC_PICTURE_DATA, record, uint16_t(chunk + CHT_PICTURE_DATA_OVERHEAD)))
            return rc;
        at += chunk;
    }
    return 0;
}

int32_t chWritePictures(ChtInstance *chart, ChtStream *stream) {
    ChtPictureStore *store = chPictureStore(chart, false);
    if (!store || store->slots.count <= 1)
        return 0;
    uint8_t record[4 + CHT_PICTURE_HEADER_BODY];
    uint8_t *body = record + 4;
    for (uint32_t n = 1; n < store->slots.count; ++n) {
        const auto *slot = static_cast<const ChtPictureSlot *>(chArrayAt(&store->slots, n));
        if (!slot || !slot->in_use)
            continue;
        const uint32_t size = slot->data ? slot->size : 0;
        std::memset(body, 0, CHT_PICTURE_HEADER_BODY);
        chPut16(body, CHT_PICTURE_HEADER_MARKER);
        chPut32(body + kHeaderSize, size);
        body[kHeaderKind] = slot->kind;
        chPut32(body + kHeaderNumber, n);
        if (const int32_t rc = chWriteRecord(stream, CHT_REC_PICTURE, record, uint16_t(CHT_PICTURE_HEADER_BODY)))
            return rc;
        if (const int32_t rc = chWritePictureData(stream, slot->data, size))
            return rc;
    }
    return 0;
}

int32_t chReadPictureRecord(ChtInstance *chart, const uint8_t *body, uint32_t length) {
    if (length < 2)
        return 0;
    const uint16_t marker = chGet16(body);
    if (marker != CHT_PICTURE_HEADER_MARKER && marker != CHT_PICTURE_DATA_MARKER)
        return 0;
    ChtPictureStore *store = chPictureStore(chart, marker == CHT_PICTURE_HEADER_MARKER);
    if (!store)
        return marker == CHT_PICTURE_HEADER_MARKER ? CHT_ERR_NO_MEMORY : 0;
    return marker == CHT_PICTURE_HEADER_MARKER ? ReadHeader(store, body, length) : ReadData(store, body, length);
}

void chForgetPictureTarget(ChtInstance *chart) {
    if (ChtPictureStore *store = chPictureStore(chart, false))
        store->has_target = 0;
}

int32_t chReleasePictures(ChtInstance *chart, bool all) {
    ChtPictureStore *store = chPictureStore(chart, false);
    if (!store)
        return 0;
    for (uint32_t n = 1; n < store->slots.count; ++n) {
        auto *slot = static_cast<ChtPictureSlot *>(chArrayAt(&store->slots, n));
        if (slot && slot->data && (all || !slot->in_use))
            FreeBytes(slot);
    }
    if (all) {
        // Slot 0 holds bytes only when a stream named picture 0.
        if (store->slots.count)
            FreeBytes(static_cast<ChtPictureSlot *>(chArrayAt(&store->slots, 0)));
        chArrayFree(&store->slots);
        chMEM_FREE(store);
        chart->picture_store = nullptr;
    }
    return 0;
}

void chMarkPictureInUse(ChtInstance *chart, uint32_t number) {
    if (ChtPictureSlot *slot = chPictureSlot(chart, number))
        slot->in_use = 1;
}

uint32_t chPlotPictureNumber(ChtInstance *chart) {
    return chart && chart->stored_objects ? chGet32(chart->stored_objects->plot + kPlotPicture) : 0;
}

uint32_t chSeriesPictureNumber(ChtInstance *chart, uint32_t series) {
    if (!chart || !chart->stored_objects || series >= CHT_SERIES_COUNT)
        return 0;
    return chGet32(chart->stored_objects->series[series] + kSeriesPicture);
}

void chMarkPicturesInUse(ChtInstance *chart) {
    if (!chPictureStore(chart, false))
        return;
    chMarkPictureInUse(chart, chPlotPictureNumber(chart));
    for (uint32_t s = 0; s < CHT_SERIES_COUNT; ++s)
        chMarkPictureInUse(chart, chSeriesPictureNumber(chart, s));
}
