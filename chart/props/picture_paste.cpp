// Pictures pasted and deleted (picture_paste.h).
#include "chart/props/picture_paste.h"

#include <cstring>

#include "chart/core/error_report.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "platform/gdi/gdi.h"
#include "platform/user/clipboard.h"

namespace {

// Where the series' and the plot's records hold their picture settings.
constexpr uint32_t kSeriesLayout = 13, kSeriesUnits = 14, kSeriesPicture = 22, kPlotPicture = 6;
// The stored layout byte of stacked copies keeping the picture's proportions.
constexpr uint8_t kLayoutStacked = 4;
// Bitmap header fields (the picture store's bitmap form).
constexpr uint32_t kWidth = 4, kHeight = 8, kLineBytes = 12, kPlanes = 16, kBitsPixel = 18;
constexpr uint8_t kSecondAxis = 0x01;

// The picture number field of the target; null without the stored records.
uint8_t *NumberField(ChtInstance *chart, const ChtSeriesRecord *series) {
    ChtStoredObjects *stored = chart ? chart->stored_objects : nullptr;
    if (!stored)
        return nullptr;
    if (!series)
        return stored->plot + kPlotPicture;
    return series->number < CHT_SERIES_COUNT ? stored->series[series->number] + kSeriesPicture : nullptr;
}

// The clipboard's bitmap as a chart-heap block in the store's bitmap form
// (header, then the bits); null with *result 333 when there is no memory,
// null with *result 0 when there is no bitmap.
uint8_t *TakeClipboardBitmap(HWND window, uint32_t *bytes, int32_t *result) {
    *result = 0;
    if (!OpenClipboard(window))
        return nullptr;
    uint8_t *block = nullptr;
    HBITMAP bitmap = HBITMAP::FromValue(GetClipboardData(CF_BITMAP).Value());
    BITMAP bm = {};
    if (bitmap && GetObjectA(bitmap, sizeof bm, &bm) && bm.bmHeight > 0 && bm.bmWidthBytes > 0) {
        const uint64_t size = uint64_t(bm.bmHeight) * uint64_t(bm.bmWidthBytes) * bm.bmPlanes;
        if (size + CHT_PICTURE_BITMAP_HEADER <= UINT32_MAX)
            block = static_cast<uint8_t *>(chMEM_ALLOC(uint32_t(size) + CHT_PICTURE_BITMAP_HEADER));
        if (!block) {
            *result = CHT_ERR_NO_MEMORY;
        } else {
            chPut32(block + kWidth, uint32_t(bm.bmWidth));
            chPut32(block + kHeight, uint32_t(bm.bmHeight));
            chPut32(block + kLineBytes, uint32_t(bm.bmWidthBytes));
            block[kPlanes] = uint8_t(bm.bmPlanes);
            block[kPlanes + 1] = uint8_t(bm.bmPlanes >> 8);
            block[kBitsPixel] = uint8_t(bm.bmBitsPixel);
            block[kBitsPixel + 1] = uint8_t(bm.bmBitsPixel >> 8);
            GetBitmapBits(bitmap, LONG(size), block + CHT_PICTURE_BITMAP_HEADER);
            *bytes = uint32_t(size) + CHT_PICTURE_BITMAP_HEADER;
        }
    }
    CloseClipboard();
    return block;
}

// A free slot's number (it exists, holds no bytes and is not in use), else
// the store's slot count. Slot 0 is never named: an empty store gets it
// first, so that the first picture is number 1.
int32_t FreeSlot(ChtPictureStore *store, uint32_t *number) {
    if (store->slots.count == 0 && !chArrayAppend(&store->slots))
        return CHT_ERR_NO_MEMORY;
    for (uint32_t i = 1; i < store->slots.count; ++i) {
        const auto *slot = static_cast<const ChtPictureSlot *>(chArrayAt(&store->slots, i));
        if (slot && !slot->data && !slot->in_use) {
            *number = i;
            return 0;
        }
    }
    *number = store->slots.count;
    return 0;
}

} // namespace

int32_t chPastePicture(ChtInstance *chart, ChtSeriesRecord *series) {
    uint8_t *field = NumberField(chart, series);
    if (!field)
        return 0;
    const HWND window = HWND(chHostWindow(chart));
    uint32_t bytes = 0;
    int32_t result = 0;
    uint8_t *block = TakeClipboardBitmap(window, &bytes, &result);
    if (!block) {
        chReportError(chart, CHT_REPORT_NO_PICTURE);
        return result;
    }
    if (chGet32(field) != 0)
        chDeletePicture(chart, series);
    ChtPictureStore *store = chPictureStore(chart, true);
    uint32_t number = 0;
    if (!store || FreeSlot(store, &number) != 0) {
        chMEM_FREE(block);
        return CHT_ERR_NO_MEMORY;
    }
    const ChtPictureSlot filled = {number, block, 0, 0, CHT_PICTURE_BITMAP, bytes};
    auto *slot = static_cast<ChtPictureSlot *>(number == store->slots.count ? chArrayAppend(&store->slots)
                                                                            : chArrayAt(&store->slots, number));
    if (!slot) {
        chMEM_FREE(block);
        return CHT_ERR_NO_MEMORY;
    }
    *slot = filled;
    if (series) {
        uint8_t *body = chart->stored_objects->series[series->number];
        const int axis = (series->attrs[0] & kSecondAxis) ? 2 : 1;
        body[kSeriesLayout] = kLayoutStacked;
        chPutReal(body + kSeriesUnits, chart->axes[axis].scale.major_step);
    }
    chPut32(field, number);
    return 0;
}

int32_t chDeletePicture(ChtInstance *chart, ChtSeriesRecord *series) {
    uint8_t *field = NumberField(chart, series);
    if (!field)
        return 0;
    const uint32_t number = chGet32(field);
    chPut32(field, 0);
    if (number == 0)
        return 0;
    ChtPictureStore *store = chPictureStore(chart, false);
    if (!store || number >= store->slots.count)
        return 1;
    auto *slot = static_cast<ChtPictureSlot *>(chArrayAt(&store->slots, number));
    if (slot) {
        if (slot->data)
            chMEM_FREE(slot->data);
        slot->data = nullptr;
        slot->in_use = 0;
    }
    return 0;
}

uint32_t chPictureNumberOf(ChtInstance *chart, const ChtSeriesRecord *series) {
    const uint8_t *field = NumberField(chart, series);
    return field ? chGet32(field) : 0;
}

bool chPictureTarget(ChtInstance *chart, uint32_t designator, ChtSeriesRecord **series) {
    *series = nullptr;
    const uint32_t type = chDesignatorType(designator);
    if (type == ChtObjPlot)
        return true;
    if (type != ChtObjSeries)
        return false;
    ChtSeriesRecord *s = chSeriesAt(chart, int32_t(chDesignatorIndex(designator)));
    if (!s || chSeriesPlotKind(chart, s) != CHT_PLOT_BAR)
        return false;
    *series = s;
    return true;
}
