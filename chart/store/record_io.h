// Record framing of the chart stream and the little-endian field access the
// section readers and writers share.
#pragma once

#include <cstdint>
#include <cstring>

#include "zvcher22/chart_component.h"

// Record types of the chart stream.
constexpr uint16_t CHT_REC_STYLE = 27;
constexpr uint16_t CHT_REC_COMPAT_SETTINGS = 17;
constexpr uint16_t CHT_REC_COMPAT_TEXT = 18;
constexpr uint16_t CHT_REC_COMPAT_FORMAT = 4030;
constexpr uint16_t CHT_REC_FILE_END = 8014;
constexpr uint16_t CHT_REC_FILE_HEADER = 8270;
constexpr uint16_t CHT_REC_PICTURE = 9230;
constexpr uint16_t CHT_REC_PICTURE_DATA = 9232;
constexpr uint16_t CHT_REC_CHART = 10000;
constexpr uint16_t CHT_REC_TEXT_SCALE = 10010;
constexpr uint16_t CHT_REC_TEXT = 10100;
constexpr uint16_t CHT_REC_LEGEND = 10110;
constexpr uint16_t CHT_REC_SERIES_NAME = 10112;
constexpr uint16_t CHT_REC_PLOT = 10120;
constexpr uint16_t CHT_REC_AXIS = 10200;
constexpr uint16_t CHT_REC_AXIS_STYLE = 10202;
constexpr uint16_t CHT_REC_SERIES = 10210;
constexpr uint16_t CHT_REC_SERIES_OPTIONS = 10212;
constexpr uint16_t CHT_REC_SERIES_STYLE = 10214;
constexpr uint16_t CHT_REC_SERIES_LABELS = 10220;
constexpr uint16_t CHT_REC_PIE_SET = 10300;
constexpr uint16_t CHT_REC_PIE_SLICE_LABEL = 10302;
constexpr uint16_t CHT_REC_PIE_TEXT = 10306;
constexpr uint16_t CHT_REC_PIE_OPTION = 10308;
constexpr uint16_t CHT_REC_3D = 10310;
constexpr uint16_t CHT_REC_PIE_SET_LABELS = 10320;
constexpr uint16_t CHT_REC_PIE_SLICE_OPTION = 10322;
constexpr uint16_t CHT_REC_RADAR = 10326;
constexpr uint16_t CHT_REC_HOST_ATTRIBUTES = 10330;
constexpr uint16_t CHT_REC_FRAME_RECT = 10500;
constexpr uint16_t CHT_REC_CATEGORY_LABELS = 10600;
constexpr uint16_t CHT_REC_LABEL_SKIP = 10666;
constexpr uint16_t CHT_REC_REGRESSION = 10700;
constexpr uint16_t CHT_REC_GRID = 10800;
constexpr uint16_t CHT_REC_COLOR_TABLE = 10900;
constexpr uint16_t CHT_REC_STACKED_TOTALS = 10910;
constexpr uint16_t CHT_REC_CHART_END = 10996;
constexpr uint16_t CHT_REC_CHART_HEADER = 10997;
constexpr uint16_t CHT_REC_SECTION_END = 10998;
// Older type numbers read as the records they became.
constexpr uint16_t CHT_REC_GRID_OLD = 12330;
constexpr uint16_t CHT_REC_REGRESSION_OLD = 52265;

// Results of the save and load routines (the records' framing and the whole
// chart's sections, chart/stream).
constexpr int32_t CHT_STREAM_OK = 0;
constexpr int32_t CHT_STREAM_SHORT = 1;         // a record moved fewer bytes than asked
constexpr int32_t CHT_STREAM_NO_BUFFER = 3;     // no memory for the load's record buffer
constexpr int32_t CHT_STREAM_LOAD_FAILED = 5;   // unreadable, wrong or refused record
constexpr int32_t CHT_STREAM_SAVE_FAILED = 6;   // a record could not be written
constexpr int32_t CHT_STREAM_CANNOT_OPEN = 8;   // host open for reading, or the file, failed
constexpr int32_t CHT_STREAM_CANNOT_CREATE = 9; // host open for writing failed
constexpr int32_t CHT_STREAM_NO_FUNCTIONS = 12; // no stream functions, or no new style pool
constexpr int32_t CHT_STREAM_NO_MEMORY = 333;   // inside a section

// The longest body a record may have: the reader's buffer holds 4098 bytes
// with the header.
constexpr uint32_t CHT_RECORD_BUFFER_BYTES = 4098;
constexpr uint32_t CHT_RECORD_MAX_BODY = CHT_RECORD_BUFFER_BYTES - 4;

// Writes type and length into buffer[0..3] and the whole record (length + 4
// bytes) in one write. 0, or 1 when fewer bytes were written.
int32_t chWriteRecord(ChtStream *stream, uint16_t type, uint8_t *buffer, uint16_t length);
// Reads the 4-byte header into buffer, then the body behind it. 0; 1 when
// the stream ended early; 5 when the body would not fit the buffer
// (capacity bytes with the header), before any body byte is read.
int32_t chReadRecord(ChtStream *stream, uint8_t *buffer, uint32_t capacity, uint16_t *length, uint16_t *type);
// Moves the stream back over a record of that body length; false when the
// stream cannot seek.
bool chUnreadRecord(ChtStream *stream, uint16_t length);

// Little-endian access to record bodies.
inline uint16_t chGet16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t chGet32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline double chGetReal(const uint8_t *p) {
    const uint64_t bits = uint64_t(chGet32(p)) | uint64_t(chGet32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void chPut16(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void chPut32(uint8_t *p, uint32_t v) {
    chPut16(p, v);
    chPut16(p + 2, v >> 16);
}
inline void chPutReal(uint8_t *p, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    chPut32(p, uint32_t(bits));
    chPut32(p + 4, uint32_t(bits >> 32));
}
