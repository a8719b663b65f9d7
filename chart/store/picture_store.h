// The chart's pictures: held once per chart in a store of numbered slots
// and named by number (0: none) from the plot and the bar series that show
// them. They travel in the object section as a header record (9230) per
// picture followed by its bytes in data records (9232) of at most 2045
// bytes each.
//
// Picture kinds: a metafile (a 16-byte metafile-picture header, then the
// metafile's bits), a bitmap (a 24-byte bitmap header: type, width, height,
// bytes per scan line, 32-bit each; planes and bits per pixel, 16-bit each;
// a bits pointer with no meaning, then planes x bytes per line x height
// bytes of pixel bits) and an enhanced metafile (its bytes).
#pragma once

#include <cstdint>

#include "chart/core/containers.h"
#include "zvcher22/chart_component.h"

struct ChtInstance;

constexpr uint8_t CHT_PICTURE_METAFILE = 5;
constexpr uint8_t CHT_PICTURE_BITMAP = 6;
constexpr uint8_t CHT_PICTURE_ENHANCED = 8;

constexpr uint16_t CHT_PICTURE_HEADER_MARKER = 0x242C;
constexpr uint16_t CHT_PICTURE_DATA_MARKER = 0x242E;
constexpr uint32_t CHT_PICTURE_HEADER_BODY = 28;
constexpr uint32_t CHT_PICTURE_CHUNK = 2045;
// A data record's body: marker, last-chunk flag, the chunk, four zero bytes.
constexpr uint32_t CHT_PICTURE_DATA_OVERHEAD = 7;
constexpr uint32_t CHT_PICTURE_METAFILE_HEADER = 16;
constexpr uint32_t CHT_PICTURE_BITMAP_HEADER = 24;

// One slot. The picture bytes are a chart-heap block (null: empty).
struct ChtPictureSlot {
    uint32_t number;
    uint8_t *data;
    uint32_t reserved;
    uint8_t in_use; // set by the marking before a save; only pictures in use are saved
    uint8_t kind;
    uint32_t size;
};

struct ChtPictureStore {
    ChtArray slots; // of ChtPictureSlot; slot 0 is never named
    // The reader's data target: the slot the last header filled and where
    // the next data bytes go (pending while has_target is set).
    uint32_t current;
    uint32_t filled;
    uint8_t has_target;
};

// The chart's store, made on first need when create is set; null when
// there is none (or no memory for it).
ChtPictureStore *chPictureStore(ChtInstance *chart, bool create);
// Slot n of the chart's store; null for 0, a number beyond the store or no
// store.
ChtPictureSlot *chPictureSlot(ChtInstance *chart, uint32_t number);

// Writes every picture of the chart that is in use (a header, then its
// bytes); 0 or the first record write error.
int32_t chWritePictures(ChtInstance *chart, ChtStream *stream);
// Writes bytes as data records (nothing for none); 0 or the write error.
int32_t chWritePictureData(ChtStream *stream, const uint8_t *data, uint32_t size);
// Takes one 9230 or 9232 record body of the object section; 0 or 333 (no
// memory, or data for a slot whose bytes could not be made).
int32_t chReadPictureRecord(ChtInstance *chart, const uint8_t *body, uint32_t length);
// Forgets a data target left by an earlier read (a new object section
// starts: its data records need a header of their own).
void chForgetPictureTarget(ChtInstance *chart);
// Frees the bytes of the slots not in use, or with all of every slot and
// then the store itself.
int32_t chReleasePictures(ChtInstance *chart, bool all);

// Marks picture n in use (nothing for 0 or a number beyond the store).
void chMarkPictureInUse(ChtInstance *chart, uint32_t number);
// Marks the pictures the plot and the series name: the walk before a save.
void chMarkPicturesInUse(ChtInstance *chart);
// The picture numbers the plot's and a series' records hold (0: none).
uint32_t chPlotPictureNumber(ChtInstance *chart);
uint32_t chSeriesPictureNumber(ChtInstance *chart, uint32_t series);
