// The data-sheet block: what couples a chart instance with its data sheet.
// It holds the sheet, a second sheet, the flag words in which the chart
// remembers how its data are coupled, which of its objects are shown and
// which of those states the user set (the keep marks), and the sheet's
// routines back into the chart. Also the data coupling: the analysis of the
// data layout after every change, the capture, apply and restore of shown
// states, the sheet's notifications, and cell addresses of data ranges.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtDataSheet;
struct ChtDataBlock;

typedef int32_t (*ChtSheetNotifyFn)(ChtInstance *chart, int32_t code, void *argument);

// Flag words, in their order in the block.
enum ChtBlockWord : int {
    CHT_WORD_FIRST = 0,
    CHT_WORD_FIRST_SAVED = 1,
    CHT_WORD_SECOND = 2, // bit i: keep the data labels of series i
    CHT_WORD_THIRD = 3,  // bit i: series i shows its text labels
    CHT_WORD_THIRD_SAVED = 4,
    CHT_BLOCK_WORDS = 5,
};

// Bits of the first flag word.
enum ChtBlockBit : uint32_t {
    CHT_BIT_OWN_SHEET = 0,
    CHT_BIT_SECOND_SHEET = 1,
    CHT_BIT_LAYOUT_DECIDED = 2,
    CHT_BIT_LOADING = 3,
    CHT_BIT_CUT = 7,
    CHT_BIT_KEEP_TITLE = 8,
    CHT_BIT_KEEP_NOTE = 9,
    CHT_BIT_KEEP_LEGEND = 10,
    CHT_BIT_KEEP_X_LABELS = 11,
    CHT_BIT_KEEP_X_TITLE = 12,
    CHT_BIT_KEEP_Y_TITLE = 13,
    CHT_BIT_KEEP_Y2_TITLE = 14,
    CHT_BIT_KEEP_Y_LABELS = 15,
    CHT_BIT_TITLE = 16, // 17-19: title lines 1-3
    CHT_BIT_NOTE = 20,  // 21-23: note lines 1-3
    CHT_BIT_Z_AXIS = 25,
    CHT_BIT_LEGEND = 26,
    CHT_BIT_X_LABELS = 27,
    CHT_BIT_X_TITLE = 28,
    CHT_BIT_Y_TITLE = 29,
    CHT_BIT_Y2_TITLE = 30,
    CHT_BIT_Y_LABELS = 31,
};

struct ChtDataBlock {
    ChtDataSheet *sheet;
    ChtDataSheet *second_sheet;
    uint32_t second_present; // the second sheet takes linked values too
    ChtInstance *instance;
    ChtSheetNotifyFn notify;
    void (*fit)(ChtInstance *chart, ChtDataSheet *sheet, uint32_t dc, const ChtRect32 *target);
    void (*line_breaks)(uint16_t *text);
    uint32_t paired_series; // 1 when the chart uses separate X values
    uint32_t words[CHT_BLOCK_WORDS];
    void *link_record; // the link list of the instance's sheet (the sheet owns it)
};

// Block life (the instance stores the block; null when none can be made).
ChtDataBlock *chCreateDataBlock(ChtInstance *chart);
void chFreeDataBlock(ChtDataBlock *block, ChtInstance *chart);
// The service table's use count and whether it is bound (for tests).
int32_t chSheetServicesUseCount();

// Single bits: the getters answer 0 or 1 (0 without a block).
int32_t chBlockBit(const ChtInstance *chart, int word, uint32_t bit);
void chSetBlockBit(ChtInstance *chart, int word, uint32_t bit, bool on);
// Keep-mark setters of the property handlers (bits 8-14); the instance.
ChtInstance *chKeepMark(ChtInstance *chart, uint32_t bit);

// The store callback of the data-link manager. link: the data item (32 bits
// at byte 5) and the instance (pointer at byte 9); value: the type (16 bits
// at byte 18: 3 short, 4 double, 5 text), the position (32 bits at byte
// 20) and a pointer to the value (byte 24). Always 0.
int32_t lm_stor(int32_t kind, const uint8_t *link, int32_t count, const uint8_t *value);

// Small shared routines.
int32_t chToTwips(const ChtInstance *chart, int32_t value);
// A text's rectangle (device units) in twips: left, top and bottom by the
// vertical resolution, right by the horizontal one.
ChtRect32 chTextRectTwips(const ChtInstance *chart, const ChtRect32 &rect);
// Cuts a file name at its last dot, unless the only dot is the first
// character or there is none.
void chStripExtension(char *name);
// The position of item in block k of 30 items: 0-23, else 24.
int32_t chBlockPosition(uint32_t item, uint32_t k);

// The sheet address of range item a, position b.
uint32_t chSheetItem(const ChtInstance *chart, uint32_t item, uint32_t position);
uint32_t chSheetPosition(const ChtInstance *chart, uint32_t item, uint32_t position);
uint16_t chCategoryCount(const ChtInstance *chart);

// A cell read for the range cursor over the own sheet: kind 1 (empty or
// text when text_only), 2 (a value) and the value; 0 past the categories.
int32_t chReadSheetCell(uint32_t *kind, double *value, int32_t text_only, ChtInstance *chart, uint32_t item,
                        uint32_t position);

// The coupling.
int32_t chPrepareDataCoupling(ChtInstance *chart, uint32_t window);
int32_t chReadyForParamData(ChtInstance *chart);
void chAnalyseDataLayout(ChtInstance *chart);
void chCaptureShownStates(ChtInstance *chart);
void chApplyShownStates(ChtInstance *chart);
void chRestoreShownStates(ChtInstance *chart);
// The sheet's notice that its data changed (the chart is laid out again).
constexpr int32_t CHT_SHEET_DATA_CHANGED = 1;
int32_t chSheetNotify(ChtInstance *chart, int32_t code, void *argument);
// The parse descriptor of a chart style: mask in the low 16 bits, flags above.
uint32_t chParseDescriptor(uint32_t style);
// The rectangle a chart of chart_rect's size takes in target, centred,
// and the resolutions it is drawn with (resolution: the instance's two).
void chFitRect(const ChtRect32 &chart_rect, const ChtRect32 &target, const int32_t resolution[2], ChtRect32 *fitted,
               int32_t fitted_resolution[2]);

// Pending notices of the analysis.
constexpr uint16_t CHT_NOTICE_SERIES_CUT = 1;
constexpr uint16_t CHT_NOTICE_CATEGORIES_CUT = 8;
constexpr uint32_t CHT_MAX_SERIES_SHOWN = 30;
constexpr uint32_t CHT_MAX_RADAR_CATEGORIES = 40;
