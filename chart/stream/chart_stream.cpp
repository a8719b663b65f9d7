// A whole chart saved and loaded over a chart stream: the sections in their
// order, the header and trailer records, the text scale, the style pool,
// and the carriers (host stream functions, files, OLE streams).
#include "chart/stream/chart_stream.h"

#include <cstring>

#include "chart/data/data_sheet.h"
#include "chart/data/sheet_stream.h"
#include "chart/style/style_walk.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/text_scale.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "chart/store/stored_objects.h"
#include "platform/kernel/lfile.h"
#include "platform/ole/storage.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_stream.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr uint16_t kStreamVersion = 220;
constexpr uint16_t kHeaderWord = 1;
constexpr uint16_t kFlagSheet = 0x1;
constexpr uint16_t kFlagLinks = 0x2;
constexpr uint16_t kFlagTextScale = 0x4;
constexpr uint16_t kFlagSheetBitClear = 0x8;
constexpr uint32_t kFileHeaderFirstWord = 1;
constexpr uint32_t kFileHeaderBytes = 16;
constexpr uint32_t kChartHeaderBytes = 8;
// The pool is written in the newest layout: a pool of the older header-less
// layout comes back with every cell text size rescaled (320 becomes 292), so
// each save and load would shrink the chart's table texts again.
constexpr uint32_t kPoolRevision = WSM_LAYOUT_NEWEST;
// Version below which a scatter chart's data sheet holds its category labels
// as the first series.
constexpr uint32_t kScatterSheetVersion = 210;
constexpr uint32_t kSheetItemCategoryLabels = 233;
constexpr uint32_t kSheetItemSeriesNames = 120; // + series 1..30
// The data table's grid block: its second word's top bit says it is shown.
constexpr uint32_t kGridDataTable = 0, kGridSecondWord = 4;
constexpr uint16_t kGridTableShown = 0x8000;

int32_t PoolWrite(void *user, int32_t, const void *data, uint32_t size) {
    auto *stream = static_cast<ChtStream *>(user);
    if (!stream->write)
        return -1;
    return stream->write(stream->user, stream->handle, data, int32_t(size));
}

int32_t PoolRead(void *user, int32_t, void *data, uint32_t size) {
    auto *stream = static_cast<ChtStream *>(user);
    if (!stream->read)
        return -1;
    return stream->read(stream->user, stream->handle, data, int32_t(size));
}

// The pool section: the pool's subscriptions rebuilt from the styles the
// chart uses (its own places and the kept records), unused styles dropped,
// then the graphics library's writer (it appends the section end).
int32_t WriteStylePool(ChtStream *stream, ChtInstance *chart) {
    if (!chart->style_pool)
        return CHT_STREAM_SAVE_FAILED;
    WSMSClear(chart->style_pool);
    chMarkStylesUsed(CHT_STYLE_OP_MARK);
    chMarkPicturesInUse(chart);
    chSubscribeKeptStyles(chart);
    WSMSFinishResubscribe();
    return WSMSWriteByRevision(chart->style_pool, 0, &PoolWrite, stream, kPoolRevision) == 0 ? CHT_STREAM_OK
                                                                                             : CHT_STREAM_SAVE_FAILED;
}

uint32_t UpperHalf(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return uint32_t(bits >> 32);
}

// The design size as the text-scale record gives it back: its upper half
// from the body, its lower half the record's own first four bytes (type and
// length), so the value lies a little above the size saved.
double TextScaleRead(const uint8_t *record) {
    const uint64_t bits = uint64_t(chGet32(record + 4)) << 32 | chGet32(record);
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

int32_t WriteEmpty(ChtStream *stream, uint16_t type) {
    uint8_t record[4];
    return chWriteRecord(stream, type, record, 0);
}

bool SheetInUse(ChtInstance *chart, int32_t style_file) {
    return !style_file && chart->data_sheet && (chart->sheet_flags & CHT_SHEET_OWN_DATA);
}

// Step 2 of a save: whether the host has a colour table, and its 128 bytes
// the colour-table record carries.
bool TakeHostColours(ChtInstance *chart, uint8_t colours[128]) {
    constexpr uint32_t kTableOffset = 1544;
    uint8_t *table = nullptr;
    if (!chCallHost(chart, CHT_HOST_COLOR_BLOCK, reinterpret_cast<intptr_t>(&table), 0) || !table)
        return false;
    std::memcpy(colours, table + kTableOffset, 128);
    chCallHost(chart, CHT_HOST_RELEASE_COLORS, reinterpret_cast<intptr_t>(table), 0);
    return true;
}

int32_t SaveSections(ChtStream *stream, ChtInstance *chart, int32_t style_file) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_SAVE_FAILED;
    const bool sheet = SheetInUse(chart, style_file);
    uint8_t colours[128] = {};
    const bool host_colours = TakeHostColours(chart, colours);
    uint8_t record[4 + kFileHeaderBytes] = {};
    if (style_file) {
        chPut32(record + 4, kFileHeaderFirstWord);
        if (chWriteRecord(stream, CHT_REC_FILE_HEADER, record, kFileHeaderBytes) != 0)
            return CHT_STREAM_SAVE_FAILED;
    }
    const bool links = !style_file && chChartHasLinks(chart);
    uint16_t flags = kFlagTextScale;
    if (sheet)
        flags |= kFlagSheet;
    if (links)
        flags |= kFlagLinks;
    if (chart->data_sheet && !style_file && chSheetQuery(chart->data_sheet, CHT_SQ_BIT0) == 0)
        flags |= kFlagSheetBitClear;
    std::memset(record, 0, sizeof record);
    chPut16(record + 4, kStreamVersion);
    chPut16(record + 6, kHeaderWord);
    chPut16(record + 8, flags);
    chPut16(record + 10, chRadarAxisCount(chart, style_file));
    if (chWriteRecord(stream, CHT_REC_CHART_HEADER, record, kChartHeaderBytes) != 0)
        return CHT_STREAM_SAVE_FAILED;
    if (WriteStylePool(stream, chart) != CHT_STREAM_OK)
        return CHT_STREAM_SAVE_FAILED;
    if (!style_file && chWriteCompatSection(stream, chart) != 0)
        return CHT_STREAM_SAVE_FAILED;
    // The text scale: the upper half of the design step's size, then four
    // zero bytes (the reader takes the lower half from the record's header).
    double design = 0;
    chDesignTextSize(chart, &design);
    uint8_t scale[4 + CHT_BODY_TEXT_SCALE] = {};
    chPut32(scale + 4, UpperHalf(design));
    if (chWriteRecord(stream, CHT_REC_TEXT_SCALE, scale, CHT_BODY_TEXT_SCALE) != 0)
        return CHT_STREAM_SAVE_FAILED;
    if (chWriteObjectSection(stream, chart, style_file, host_colours ? colours : nullptr) != 0)
        return CHT_STREAM_SAVE_FAILED;
    if (sheet && chCellStoreSave(stream, chart->data_sheet->series, chart->data_sheet->extras,
                                 chart->data_sheet->flags) != CHT_SECTION_OK)
        return CHT_STREAM_SAVE_FAILED;
    if (links && chWriteLinkSection(stream, chart) != 0)
        return CHT_STREAM_SAVE_FAILED;
    if (WriteEmpty(stream, CHT_REC_CHART_END) != 0)
        return CHT_STREAM_SAVE_FAILED;
    if (style_file && WriteEmpty(stream, CHT_REC_FILE_END) != 0)
        return CHT_STREAM_SAVE_FAILED;
    return CHT_STREAM_OK;
}

// A new, empty style pool for the load, bound where the chart's drawing
// looks for it.
int32_t ReplaceStylePool(ChtInstance *chart) {
    ChtModuleState &m = chModule();
    if (chart->style_pool && !(chart->instance_flags & CHT_IFLAG_POOL_NOT_OWNED))
        WSMSTerm(chart->style_pool);
    if (m.engine.style_pool == chart->style_pool)
        m.engine.style_pool = nullptr;
    chart->style_pool = nullptr;
    chart->instance_flags &= uint16_t(~CHT_IFLAG_POOL_NOT_OWNED);
    WSMStylePool *pool = nullptr;
    if (WSMSInit(&pool) != 0 || !pool)
        return CHT_STREAM_NO_FUNCTIONS;
    chart->style_pool = pool;
    m.engine.style_pool = pool;
    if (chart->drawing_context)
        WGLSSetStyleMgr(chart->drawing_context, pool);
    return CHT_STREAM_OK;
}

// Streams of a scatter chart before version 210 kept the category labels as
// the first series: every series moves down by one, its name with it.
void RearrangeOldScatterSheet(ChtDataSheet *sheet) {
    chSheetClearSeriesCells(sheet, kSheetItemCategoryLabels);
    const int32_t series = chSheetQuery(sheet, CHT_SQ_SERIES);
    const int32_t points = chSheetQuery(sheet, CHT_SQ_POINTS);
    char text[CHT_SHEET_MAX_TEXT + 1];
    for (int32_t n = 1; n <= series; ++n) {
        const uint32_t to = n == 1 ? kSheetItemCategoryLabels : uint32_t(n - 1);
        for (int32_t i = 1; i <= points; ++i) {
            chSheetGetCellText(sheet, uint32_t(n), uint32_t(i), text, sizeof text, 1);
            chSheetSetCellText(sheet, to, uint32_t(i), text, 1);
        }
        if (n > 1) {
            chSheetGetCellText(sheet, kSheetItemSeriesNames + uint32_t(n), 0, text, sizeof text, 1);
            chSheetSetCellText(sheet, kSheetItemSeriesNames + uint32_t(n) - 1, 0, text, 1);
        }
        chSheetClearSeriesCells(sheet, uint32_t(n));
        chSheetSetCellText(sheet, kSheetItemSeriesNames + uint32_t(n), 0, "", 1);
    }
}

int32_t LoadSections(ChtStream *stream, ChtInstance *chart, int32_t style_file, uint8_t *buffer) {
    uint16_t length = 0, type = 0;
    if (style_file) {
        if (chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type) != 0 || type != CHT_REC_FILE_HEADER)
            return CHT_STREAM_LOAD_FAILED;
    } else {
        // The sheet, its links and the pictures are replaced by the stream's.
        chClearLinks(chart);
        chReleasePictures(chart, true);
        if (chart->data_sheet)
            chSheetDiscard(chart->data_sheet);
        chart->data_sheet = nullptr;
        if (chSheetCreate(&chart->data_sheet) != 1)
            return CHT_STREAM_NO_MEMORY;
    }
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_NO_MEMORY;
    if (const int32_t pool = ReplaceStylePool(chart); pool != CHT_STREAM_OK)
        return pool;
    // The items' own styles were the old pool's; the stream brings its own
    // (a style file brings none and leaves them).
    if (!style_file) {
        chart->labels_a.count = 0;
        chart->labels_b.count = 0;
    }
    if (chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type) != 0)
        return CHT_STREAM_LOAD_FAILED;
    bool header = false;
    uint16_t flags = 0;
    if (type == CHT_REC_CHART_HEADER && length >= kChartHeaderBytes) {
        header = true;
        stored->version = chGet16(buffer + 4);
        flags = chGet16(buffer + 8);
        if (!style_file)
            chSheetSetFlag(chart->data_sheet, CHT_SQ_BIT0, (flags & kFlagSheetBitClear) ? 0 : 1);
        const uint16_t radar_axes = chGet16(buffer + 10);
        stored->radar_axis_count = uint8_t(radar_axes > CHT_COMPAT_RADAR_AXES ? CHT_COMPAT_RADAR_AXES : radar_axes);
    } else if (!style_file && !chUnreadRecord(stream, length)) {
        return CHT_STREAM_LOAD_FAILED;
    }
    if (WSMSRead(chart->style_pool, 0, &PoolRead, stream) != 0)
        return CHT_STREAM_LOAD_FAILED;
    if (!style_file && chReadCompatSection(stream, chart, buffer) != 0)
        return CHT_STREAM_LOAD_FAILED;
    if (flags & kFlagTextScale) {
        if (chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type) != 0 || type != CHT_REC_TEXT_SCALE ||
            length < 4)
            return CHT_STREAM_LOAD_FAILED;
        chSetDesignTextScale(chart, TextScaleRead(buffer));
    }
    if (chReadObjectSection(stream, chart, style_file) != 0)
        return CHT_STREAM_LOAD_FAILED;
    // The data table's block now says whether the table is shown (its own
    // record, or the settings' option that puts it under the chart): the
    // layout's bit follows it.
    if (chGet16(stored->grids[kGridDataTable] + kGridSecondWord) & kGridTableShown)
        chart->table_flags |= CHT_TABLE_UNDER_PLOT;
    else
        chart->table_flags &= uint8_t(~CHT_TABLE_UNDER_PLOT);
    if (flags & kFlagSheet) {
        uint16_t sheet_flags = 0;
        if (chCellStoreLoad(stream, chart->data_sheet->series, chart->data_sheet->extras, &sheet_flags) !=
            CHT_SECTION_OK)
            return CHT_STREAM_LOAD_FAILED;
        chart->data_sheet->flags = sheet_flags;
        chart->data_sheet->stale = 1;
        if (stored->version < kScatterSheetVersion && chart->kind == CHT_KIND_SCATTER)
            RearrangeOldScatterSheet(chart->data_sheet);
    }
    if ((flags & kFlagLinks) && chReadLinkSection(stream, chart) != 0)
        return CHT_STREAM_LOAD_FAILED;
    if (header) {
        if (chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type) != 0)
            return CHT_STREAM_LOAD_FAILED;
        if (style_file && chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type) != 0)
            return CHT_STREAM_LOAD_FAILED;
    }
    return CHT_STREAM_OK;
}

} // namespace

int32_t chSaveChart(ChtStream *stream, ChtInstance *chart, int32_t style_file) {
    if (!stream || !chart)
        return CHT_STREAM_SAVE_FAILED;
    ChtChartScope scope(chart);
    return SaveSections(stream, chart, style_file);
}

int32_t chLoadChart(ChtStream *stream, ChtInstance *chart, int32_t style_file) {
    if (!stream || !chart)
        return CHT_STREAM_LOAD_FAILED;
    auto *buffer = static_cast<uint8_t *>(chMEM_ALLOC(CHT_RECORD_BUFFER_BYTES));
    if (!buffer)
        return CHT_STREAM_NO_BUFFER;
    ChtChartScope scope(chart);
    const int32_t result = LoadSections(stream, chart, style_file, buffer);
    chMEM_FREE(buffer);
    return result;
}

// ---- Host stream functions ---------------------------------------------------------

namespace {

constexpr uint32_t kLoadServices[] = {CHT_SVC_OPEN_READ, CHT_SVC_READ, CHT_SVC_CLOSE, CHT_SVC_SEEK, 0};

// The host's functions for the time of one save or load; the stream's user
// value points here, the host value travels beside them.
struct HostStream {
    ChtHostServiceFn fns[4];
    uintptr_t host;
};

int32_t HostRead(intptr_t user, intptr_t handle, void *buffer, int32_t count) {
    auto *h = reinterpret_cast<HostStream *>(user);
    return reinterpret_cast<ChtSvcReadFn>(h->fns[1])(h->host, handle, buffer, count);
}

int32_t HostWrite(intptr_t user, intptr_t handle, const void *buffer, int32_t count) {
    auto *h = reinterpret_cast<HostStream *>(user);
    return reinterpret_cast<ChtSvcWriteFn>(h->fns[1])(h->host, handle, buffer, count);
}

int32_t HostSeek(intptr_t user, intptr_t handle, int32_t offset, int32_t origin) {
    auto *h = reinterpret_cast<HostStream *>(user);
    if (!h->fns[3])
        return -1;
    return reinterpret_cast<ChtSvcSeekFn>(h->fns[3])(h->host, handle, offset, origin);
}

} // namespace

int32_t chSaveToHost(ChtInstance *chart) {
    if (!chart)
        return CHT_STREAM_SAVE_FAILED;
    const uint32_t numbers[] = {chart->host_storage ? uint32_t(CHT_SVC_OPEN_WRITE) : uint32_t(CHT_SVC_OPEN_READ),
                                CHT_SVC_WRITE, CHT_SVC_CLOSE, 0};
    HostStream h = {};
    h.host = chart->host_value;
    if (!chRequestServices(chart, numbers, h.fns) || !h.fns[0] || !h.fns[1] || !h.fns[2])
        return CHT_STREAM_NO_FUNCTIONS;
    const intptr_t handle = reinterpret_cast<ChtSvcOpenFn>(h.fns[0])(h.host);
    if (handle <= 0)
        return CHT_STREAM_CANNOT_CREATE;
    ChtStream stream = {nullptr, &HostWrite, nullptr, reinterpret_cast<intptr_t>(&h), handle};
    const int32_t result = chSaveChart(&stream, chart, 0);
    reinterpret_cast<ChtSvcCloseFn>(h.fns[2])(h.host, handle);
    return result;
}

int32_t chLoadFromHost(ChtInstance *chart) {
    if (!chart)
        return CHT_STREAM_LOAD_FAILED;
    HostStream h = {};
    h.host = chart->host_value;
    if (!chRequestServices(chart, kLoadServices, h.fns) || !h.fns[0] || !h.fns[1] || !h.fns[2])
        return CHT_STREAM_NO_FUNCTIONS;
    const intptr_t handle = reinterpret_cast<ChtSvcOpenFn>(h.fns[0])(h.host);
    if (handle <= 0)
        return CHT_STREAM_CANNOT_OPEN;
    ChtStream stream = {&HostRead, nullptr, &HostSeek, reinterpret_cast<intptr_t>(&h), handle};
    const int32_t result = chLoadChart(&stream, chart, 0);
    reinterpret_cast<ChtSvcCloseFn>(h.fns[2])(h.host, handle);
    return result;
}

// ---- Files ---------------------------------------------------------------------------

namespace {

int32_t FileRead(intptr_t, intptr_t handle, void *buffer, int32_t count) {
    if (count < 0)
        return -1;
    return int32_t(_lread(HFILE(handle), buffer, UINT(count)));
}

int32_t FileWrite(intptr_t, intptr_t handle, const void *buffer, int32_t count) {
    if (count < 0)
        return -1;
    const UINT done = _lwrite(HFILE(handle), static_cast<LPCSTR>(buffer), UINT(count));
    return done == UINT(HFILE_ERROR) ? -1 : int32_t(done);
}

} // namespace

int32_t chSaveToFile(ChtInstance *chart, const char *path, int32_t style_file) {
    if (!chart || !path)
        return CHT_STREAM_CANNOT_OPEN;
    OFSTRUCT of = {};
    const HFILE file = OpenFile(path, &of, OF_CREATE | OF_WRITE);
    if (file == HFILE_ERROR)
        return CHT_STREAM_CANNOT_OPEN;
    ChtStream stream = {nullptr, &FileWrite, nullptr, 0, intptr_t(file)};
    const int32_t result = chSaveChart(&stream, chart, style_file);
    _lclose(file);
    return result;
}

int32_t chLoadFromFile(ChtInstance *chart, const char *path, int32_t style_file) {
    if (!chart || !path)
        return CHT_STREAM_CANNOT_OPEN;
    OFSTRUCT of = {};
    const HFILE file = OpenFile(path, &of, OF_READ);
    if (file == HFILE_ERROR)
        return CHT_STREAM_CANNOT_OPEN;
    ChtStream stream = {&FileRead, nullptr, nullptr, 0, intptr_t(file)};
    const int32_t result = chLoadChart(&stream, chart, style_file);
    _lclose(file);
    return result;
}

int32_t chSave(ChtInstance *chart, int32_t style_file) {
    if (!chart)
        return CHT_STREAM_SAVE_FAILED;
    return style_file ? chSaveToFile(chart, chart->style_settings.file_path, 1) : chSaveToHost(chart);
}

int32_t chLoad(ChtInstance *chart, int32_t style_file) {
    if (!chart)
        return CHT_STREAM_LOAD_FAILED;
    return style_file ? chLoadFromFile(chart, chart->style_settings.file_path, 1) : chLoadFromHost(chart);
}

// ---- OLE streams -----------------------------------------------------------------------

namespace {

int32_t OleRead(intptr_t user, intptr_t, void *buffer, int32_t count) {
    ULONG done = 0;
    if (count < 0 || FAILED(reinterpret_cast<IStream *>(user)->Read(buffer, ULONG(count), &done)))
        return -1;
    return int32_t(done);
}

int32_t OleWrite(intptr_t user, intptr_t, const void *buffer, int32_t count) {
    ULONG done = 0;
    if (count < 0 || FAILED(reinterpret_cast<IStream *>(user)->Write(buffer, ULONG(count), &done)))
        return -1;
    return int32_t(done);
}

int32_t OleSeek(intptr_t user, intptr_t, int32_t offset, int32_t origin) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER position;
    position.QuadPart = 0;
    if (FAILED(reinterpret_cast<IStream *>(user)->Seek(move, DWORD(origin), &position)))
        return -1;
    return int32_t(uint32_t(position.QuadPart));
}

} // namespace

int32_t chSaveToStream(ChtInstance *chart, IStream *object) {
    if (!chart || !object)
        return CHT_STREAM_SAVE_FAILED;
    ChtStream stream = {nullptr, &OleWrite, &OleSeek, reinterpret_cast<intptr_t>(object), 0};
    return chSaveChart(&stream, chart, 0);
}

int32_t chLoadFromStream(ChtInstance *chart, IStream *object) {
    if (!chart || !object)
        return CHT_STREAM_LOAD_FAILED;
    ChtStream stream = {&OleRead, nullptr, &OleSeek, reinterpret_cast<intptr_t>(object), 0};
    return chLoadChart(&stream, chart, 0);
}

// The host interface's record stream (seam_model.h).
int32_t chReadChart(ChtInstance *chart, ChtStream *stream) { return chLoadChart(stream, chart, 0); }
int32_t chWriteChart(ChtInstance *chart, ChtStream *stream) { return chSaveChart(stream, chart, 0); }
