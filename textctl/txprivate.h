// The formatted-text control's private interface: the per-control state
// (TXControlData), the run records, the library-wide state and the routines
// the source files share. Tests include it too.
//
// Conventions. A routine that can fail returns a 32-bit value whose high
// word is an error code and whose low word is the result (MAKELONG(result,
// error)); codes below 64 are informational. Character positions are
// 1-based; the caret and anchor count the characters before them. Every
// table lives in a movable block that is locked only for one operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kstrchtx/kstrchtx.h"
#include "outside/ic/ic.h"
#include "outside/kstrchfm/kstrchfm.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace txnative {
struct Section;
struct Piece;
} // namespace txnative
namespace txtransfer {
struct Pending;
}

namespace tx {

// ---------------------------------------------------------------- numbers

constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPoint = 20;
constexpr int kVerticalFactor = 5; // a vertical unit is 5 twips outside twips mode
constexpr int kMaxExtent = 32000;
constexpr int kMinControlSize = 3;
constexpr uint16_t kMaxText = 65534;
constexpr uint16_t kInitialLineLimit = 65535;
constexpr uint16_t kInitialStateFlags = 0x8000;
constexpr int kZoomDefault = 100;
constexpr int kMaxOffset = 960;
constexpr int kDefaultFontHeight = 240; // twips: 12 points
constexpr int kDefaultFontWeight = 400;
constexpr uint8_t kDefaultFontQuality = 2;
constexpr uint8_t kDefaultPitchFamily = 0x22;
constexpr const char *kDefaultFace = "Helv";
constexpr uint32_t kDlgCode = 0x89;
constexpr int kPictureChildId = 100;
constexpr int kLineRecordSize = 34;
constexpr int kInitialLineRecords = 2; // one line and the end record
constexpr uint16_t kMaxPoolRecords = 65535;

// Text characters with a meaning of their own.
constexpr char kTab = 9;
constexpr char kParagraphEnd = 10;
constexpr char kLineBreak = 11;
constexpr char kGroupMark = 29;
constexpr char kHyphenPoint = 30;
constexpr char kOptionalHyphen = 31;

// stateFlags bits set by editing.
// An insertion or deletion of the control's own, at a chain's seam: a
// paragraph's picture stays with the paragraph's first part.
constexpr uint16_t kStateInternal = 0x01;
constexpr uint16_t kStateDeleted = 0x04;
constexpr uint16_t kStateTypedOne = 0x10;
constexpr uint16_t kStateOverwrote = 0x20;
constexpr uint16_t kStateRunsDropped = 0x40;
constexpr uint16_t kStateFormatsChanged = 0x2C0;
constexpr uint16_t kStateRelayAll = 0x100;
constexpr uint16_t kStateRelayFormats = 0x400;
// styleFlags bits.
constexpr uint16_t kStylePendingReflow = 0x100;
constexpr uint16_t kOptionKeepSelection = 0x02;
constexpr uint16_t kOptionOvertype = 0x04;
constexpr uint16_t kOptionAutoGrow = 0x40;
constexpr uint16_t kOptionMask = 0x7F;
// editFlags bits.
constexpr uint16_t kEditReadOnly = 0x01;

// Error codes (the high word of a result).
enum TxError : uint16_t {
    kErrRunGrow = 64,
    kErrNoRuns = 65,
    kErrFontList = 66,
    kErrSplit = 67,
    kErrTypeNoText = 128,
    kErrNoText = 129,
    kErrTextGrow = 130,
    kErrTextLock = 131,
    kErrParaRefused = 132,
    kErrDeleteLock = 133,
    kErrFontLock = 320,
    kErrNoMetricsRuns = 321,
    kErrFontAlloc = 322,
    kErrModuleCheck = 323,
    kErrModuleAccept = 324,
    kErrModulePrepare = 448,
    kErrModuleFace = 449,
    kErrModuleStyle = 450,
    kErrApplyList = 451,
    kErrModuleTransform = 452,
    kErrCheckList = 453,
    kErrModuleRefused = 454,
    kErrModuleQuery = 455,
    kErrSizeSmall = 640,
    kErrSizeWide = 641,
    kErrCreateWindow = 642,
    kErrAllocRuns = 643,
    kErrAllocText = 644,
    kErrAllocParaRuns = 645,
    kErrAllocLines = 646,
    kErrAdvanceGrow = 384,
    kErrAdvanceLock = 385,
    kErrLineFormat = 386,
    kErrPoolNoData = 832,
    kErrPoolAlloc = 833,
    kErrPoolLockNew = 834,
    kErrPoolLock = 835,
    kErrPoolGrow = 836,
    kErrPoolLockGrown = 837,
    kErrPoolNoId = 838,
    kErrPoolMissing = 839,
    kErrPoolReleaseLock = 840,
    kErrParaMissing = 1154,
    kErrParaTabsMissing = 1155,
    kErrParaPicture = 1156,
    kErrParaFormatMissing = 1157,
    kErrParaGrow = 1216,
    kErrLinesGrow = 960,
    kErrLinesLock = 961,
    kErrLinesShrink = 962,
    kErrFontRef = 1024,
    kErrFontDraw = 1025,
    kErrFontLater = 1026,
    kErrStoreLine = 1027,
    kErrPaintLine = 1028,
    kErrNoStore = 1029,
    kErrNothingValid = 1030,
    kErrLockPositions = 1031,
    kErrLockLines = 1032,
    kErrLockText = 1033,
};
constexpr uint16_t kFirstError = 64;

inline uint32_t Result(uint16_t low, uint16_t error) { return static_cast<uint32_t>(MAKELONG(low, error)); }
inline uint16_t ErrorOf(uint32_t r) { return HIWORD(r); }

// ---------------------------------------------------------------- records

// A character run: a stretch of text in one character format. The native
// block writes it as 20 bytes, field by field.
struct TxCharRun {
    uint16_t font;   // index in the font table; the run holds one reference
    uint16_t start;  // first position, 1-based
    uint16_t length; // characters
    int32_t offset;  // baseline offset in twips, positive raises
    uint32_t color;  // RGB, or TX_COLOR_AUTOMATIC
    uint16_t slot;   // input-language slot, 1-based
    uint16_t hotSpot;
    uint8_t hotFlags;
};

// Whether two runs may not stand side by side (hot-spot flags not compared).
inline bool RunsAgree(const TxCharRun &a, const TxCharRun &b) {
    return a.font == b.font && a.offset == b.offset && a.color == b.color && a.hotSpot == b.hotSpot && a.slot == b.slot;
}

// A paragraph run: the format and the first and last positions (the last
// is the line feed, or the text end plus one for the last paragraph).
struct TxParaRun {
    uint16_t format;
    uint16_t first;
    uint16_t last;
};

// An input-language slot: a keyboard layout and the font typed text gets.
struct TxLayoutSlot {
    uint32_t layout;
    uint16_t font;
};
constexpr int kLayoutRecords = 50; // records 1..50 in use, record 0 mirrors record 1
constexpr int kCharsets = 256;

// The host's hyphenation callback (set by TXM_SETCALLBACK): the word (at
// most 80 characters, no markers), a count of its characters, its length,
// an output buffer of kHyphenOutSize bytes (zeroed; read back up to its
// zero) and the mode (0 break request, 1 restore request). A break request
// answers the number of the word's characters before the hyphen.
typedef LONG (*TxHyphenCallback)(LPSTR word, int count, int length, LPSTR out, int mode);
constexpr int kHyphenWordMax = 80;
constexpr int kHyphenOutSize = kHyphenWordMax + 1;

// The state of one control, in a movable local block whose handle is window
// long 0. Handles are the platform's 32-bit handles.
struct TXControlData {
    HLOCAL charRuns; // TxCharRun[charRunCount]
    uint16_t charRunCount;
    HLOCAL paraRuns; // TxParaRun[paraRunCount]
    uint16_t paraRunCount;
    HLOCAL layoutSlots;  // TxLayoutSlot[kLayoutRecords + 1]
    HLOCAL charsetFonts; // uint16_t[kCharsets]
    uint16_t layoutSlotCount;
    HGLOBAL text; // textLength characters and a zero
    uint16_t textLength;
    uint16_t textLimit;
    uint16_t lineLimit;
    HGLOBAL lines;
    uint16_t lineCount;
    uint16_t caretPara;
    uint16_t caretLine;
    uint16_t hotSpot;
    uint16_t hotSpotCount;
    uint16_t selCaret;
    uint16_t selAnchor;
    uint16_t keyboardSlot;
    uint32_t langChangeRequested;
    RECT formatRect;
    int32_t caretLineTop;
    int32_t caretHeight;
    int32_t caretX;
    int32_t caretOffset;
    int32_t anchorX;
    int32_t anchorLineTop;
    uint16_t prevSelCaret;
    uint16_t prevSelAnchor;
    int32_t netChange;
    int16_t transferEnd;
    int16_t cachedLine;
    uint16_t stateFlags;
    uint16_t styleFlags;
    uint16_t editFlags;
    uint16_t zoom;
    RECT windowRect;
    int32_t maxWidth;
    int32_t maxHeight;
    TxHyphenCallback hyphenCallback;
    uint16_t rotation;
    HWND prevControl;
    HWND nextControl;
    char separator;
    HGLOBAL pendingTransfer;
    HPALETTE palette;
    int32_t prevTextBottom;
    // Ours: the window the block belongs to, for routines that report.
    HWND window;
};

// ---------------------------------------------------------------- library state

// Answers the size of the laid-out text in logical units; line layout fills
// it in. Until then the empty text's extent: no width, one line of the first
// font.
typedef BOOL (*TxTextExtentFn)(HWND window, TXControlData *cd, HDC ref, SIZE *size);

// Everything the library keeps for the process.
struct TxLibState {
    HMODULE module;
    HMODULE runtimeModule; // ZVPLR30, held while the library is loaded
    bool attached = false;
    uint16_t errorWord = 0;
    HDC refContext;
    bool twipsMode = false;
    HGLOBAL fontPool;
    uint16_t fontCount = 0;
    HGLOBAL advances; // 128 entries, made and freed with the font table
    HGLOBAL paraPool;
    uint16_t paraCount = 0;
    HGLOBAL picturePool;
    uint16_t pictureCount = 0;
    // The picture library, loaded with the first picture window and freed
    // when the picture table is empty and no window made for it waits to
    // be registered.
    HMODULE pictureModule;
    ICCreatePictureFn pictureCreate = nullptr;
    ICLastErrorFn pictureLastError = nullptr;
    uint16_t unregisteredPictures = 0;
    UINT cfNative = 0;
    UINT cfRtf = 0;
    char decimalSeparator = ',';
    HGLOBAL clearedBlock;
    uint32_t pasteLength = 0;
    HMODULE fontModule;
    KstrchfmEntryFn fontEntry = nullptr;
    TxTextExtentFn textExtent = nullptr;
    // Drawing state shared by every control: the per-character advances of
    // the line being drawn (TxAdvanceCount entries), the cached background
    // of a transparent control and the window whose painting is skipped.
    uint32_t advanceCount = 0;
    HBITMAP cachedBackground;
    HWND cachedWindow; // the control and size whose line it holds
    SIZE cachedSize{};
    HWND skipPaint;
    int32_t goalX = -1; // the caret's goal x for vertical moves, -1 unset
    // The double-click window: open from a double click until timer 1
    // fires; a button-down inside it is a triple click.
    bool doubleClickOpen = false;
    bool tripleSeen = false;
    POINT doubleClickPoint{}; // logical units
    bool resizing = false;    // an auto-grow resize is running
    // Tests: told which lines each pass laid out, stored and drew.
    void (*lineJournal)(HWND window, int event, int line) = nullptr;
    // Tests: the allocation that fails (1 = the next one), 0 for none.
    int failAllocation = 0;
    // Tests: every control answers TXM_APPLYTRANSFER with 0 (a refusal).
    bool refuseTransfers = false;
};
TxLibState &TxState();

// ---------------------------------------------------------------- memory (txstate.cpp)

// The library's allocations, so that a test can make one of them fail.
HGLOBAL TxGlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL TxGlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags);
HLOCAL TxLocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL TxLocalReAlloc(HLOCAL h, SIZE_T bytes, UINT flags);
// A new global block (allocated with flags) holding a copy of bytes; a null
// handle when it cannot be allocated or locked.
HGLOBAL TxBlockOf(UINT flags, const std::vector<uint8_t> &bytes);
// Tests: the n-th allocation from now fails (0: none).
void TxFailAllocation(int n);

// Error report: codes below 64, and any code while one is pending, are
// dropped; otherwise stored for GetErrorCode and TXN_ERROR sent to the parent.
void TxReportError(HWND window, uint16_t code);
// Encodes an error word as GetErrorCode answers it.
DWORD TxEncodeError(uint16_t e);

// ---------------------------------------------------------------- pools (pool.cpp)

// A pool: one block of fixed-size records (16-bit id, 16-bit count, data),
// sorted by id, with the record count kept beside the handle.
uint32_t TxPoolAdd(HGLOBAL *pool, uint16_t recordSize, uint16_t *count, const void *data, uint16_t dataSize,
                   uint16_t id);
uint32_t TxPoolRelease(HGLOBAL *pool, uint16_t recordSize, uint16_t *count, uint16_t id);
int TxPoolIndex(const uint8_t *records, uint16_t recordSize, uint16_t count, uint16_t id);
// The address of record id in a locked pool, or null.
uint8_t *TxPoolFind(uint8_t *records, uint16_t recordSize, uint16_t count, uint16_t id);
uint16_t TxPoolRefCount(HGLOBAL pool, uint16_t recordSize, uint16_t count, uint16_t id);

// ---------------------------------------------------------------- units (units.cpp)

int TxVerticalDivisor(); // 1 in twips mode, else 5
HDC TxSetZoomMapping(HDC dc, int zoom);
LONG TxLogicalToDevice(HDC dc, LONG length, int axis);
LONG TxDeviceToLogical(HDC dc, LONG length, int axis);
void TxPointsToParent(HWND window, POINT *points, int count);
void TxWindowSizeForText(HDC dc, SIZE *size);
LONG TxOnePixelX(HDC dc);
LONG TxOnePixelY(HDC dc);
RECT *TxScaleRect(RECT *r, LONG numerator, LONG denominator);
void TxRotatePoint(int angle, LONG width, LONG height, POINT *p);
void TxSwapForRotation(int angle, SIZE *size);
int TxRunAtPosition(const TxCharRun *runs, uint32_t offset, uint16_t count);
int TxParaAtPosition(const TxParaRun *runs, uint32_t offset, uint16_t count);
int TxCountLineFeeds(const char *text, int length);
DWORD TxModuleDirectory(HMODULE module, char *buffer, DWORD size);
// A file beside the module that registered the window's class: its
// directory (both separators seen) followed by name.
std::string TxBesideClassModule(HWND window, const char *name);

// ---------------------------------------------------------------- font records (fonttable.cpp)

// The 61-byte font record, decoded. Faces are always terminated.
struct TxFontRecord {
    LOGFONTA lf;
    BYTE effect;
};
void TxEncodeFontRecord(const TxFontRecord &r, uint8_t out[TX_FONTRECORD_SIZE]);
TxFontRecord TxDecodeFontRecord(const uint8_t in[TX_FONTRECORD_SIZE]);
TxFontRecord TxDefaultFontRecord(BYTE charset);

// Font table: register a record (or add a reference to index), release.
uint32_t TxRegisterFont(const TxFontRecord *record, uint16_t index, HDC measure);
void TxReleaseFont(uint16_t index);
HFONT TxDeviceFont(uint16_t index, int kind); // kind 1 display, 2 outline
bool TxFontRecordOf(uint16_t index, TxFontRecord *out);
bool TxFontWidths(uint16_t index, int32_t widths[256]);
bool TxFontMetricsOf(uint16_t index, TEXTMETRICA *tm);
uint16_t TxFontRefCount(uint16_t index);
// Measures every entry's widths and metrics again on a context (a new
// reference device); its device fonts stay.
void TxRemeasureFonts(HDC measure);
HFONT TxCreateDeviceFont(const TxFontRecord &r, int kind);
constexpr int kFontDisplay = 1;
constexpr int kFontOutline = 2;

// ---------------------------------------------------------------- keyboard layouts (layouts.cpp)

BYTE TxCharsetOfLayout(uint32_t layout);
bool TxLayoutTableInit(TXControlData *cd, uint32_t layout, uint16_t font);
uint32_t TxLayoutIndex(TXControlData *cd, uint32_t layout);
uint32_t TxLayoutRecord(TXControlData *cd, uint16_t index, uint16_t *font);
uint32_t TxLayoutForCharset(TXControlData *cd, BYTE charset);
uint16_t TxLayoutForFont(TXControlData *cd, const TxFontRecord *record, uint16_t font, uint16_t index);
void TxLayoutTableFree(TXControlData *cd);

// ---------------------------------------------------------------- runs (runs.cpp, textstore.cpp)

// Copies of a control's run tables, and writing them back (the block is
// resized; a failed growth leaves the control as it was and answers false).
std::vector<TxCharRun> TxReadRuns(const TXControlData *cd);
bool TxWriteRuns(TXControlData *cd, const std::vector<TxCharRun> &runs);
std::vector<TxParaRun> TxReadParaRuns(const TXControlData *cd);
bool TxWriteParaRuns(TXControlData *cd, const std::vector<TxParaRun> &runs);
std::string TxReadText(const TXControlData *cd);

uint16_t TxReplaceText(TXControlData *cd, int n, const char *source, bool overwrite);
uint16_t TxInsertRun(TXControlData *cd, uint16_t font, uint16_t start, uint16_t length, int32_t offset, uint32_t color,
                     uint16_t hotSpot, uint8_t hotFlags, uint16_t slot);
void TxRemoveRuns(std::vector<TxCharRun> &runs, size_t i, size_t j);
// Merges every pair of agreeing neighbours (the dropped run's font reference
// is released) and renumbers the starts from 1.
void TxMergeRuns(std::vector<TxCharRun> &runs);
uint16_t TxDropEmptyRuns(TXControlData *cd, uint16_t a, uint16_t b);
uint16_t TxApplyCharFormat(TXControlData *cd, const TxFontRecord *records, int count, int32_t offset, uint32_t color,
                           uint16_t hotSpot, HDC measure);
uint16_t TxSetTypingFormat(TXControlData *cd, const TxFontRecord *record, int32_t offset, uint32_t color,
                           uint16_t hotSpot, uint8_t hotFlags, uint16_t slot, HDC measure);
uint32_t TxInsertChar(TXControlData *cd, char ch);
bool TxCaretInFirstWord(const TXControlData *cd);
// The distinct fonts of the selection's runs, in order of first appearance.
std::vector<uint16_t> TxSelectionFonts(const TXControlData *cd);

// ---------------------------------------------------------------- paragraph formats (paraformat.cpp)

constexpr int kParaFormatSize = 66;
constexpr int kParaRecordSize = 4 + kParaFormatSize;
void TxDefaultParagraphFormat(uint8_t out[kParaFormatSize]);
uint32_t TxRegisterParaFormat(const uint8_t format[kParaFormatSize], uint16_t id);
void TxReleaseParaFormat(uint16_t id);
bool TxParagraphFormatData(uint16_t id, uint8_t out[kParaFormatSize]);
uint16_t TxParaRefCount(uint16_t id);
// The paragraph exchange record of queries, the dialog and the set
// operation; 41 bytes when it crosses to the font module.
constexpr int kParaExchangeSize = 41;
struct TxParaExchange {
    uint16_t alignment;  // 0..3; 0x8000 differs (query) or keep (set)
    int32_t measures[5]; // left, right, first-line indent, space before, after; 0x8000 keep
    uint16_t spacing;    // 0 differs or keep
    uint8_t mask;        // query: bit i+1 when measure i differs
    RECT bounds;         // set: the rectangle the measures must fit
};
TxParaExchange TxDecodeParaExchange(const uint8_t in[kParaExchangeSize]);
void TxEncodeParaExchange(const TxParaExchange &x, uint8_t out[kParaExchangeSize]);
// Change kinds (value: alignment 1..4, 42 tab bytes, a TxParaExchange, a
// picture id) and query kinds.
constexpr int kParaKindQueryAlignment = 1, kParaKindAlignment = 2, kParaKindQueryTabs = 3, kParaKindTabs = 4,
              kParaKindQueryExchange = 5, kParaKindExchange = 6, kParaKindQuerySpacing = 7, kParaKindPicture = 8;
uint32_t TxApplyParagraphFormat(TXControlData *cd, int kind, const void *value, uint32_t number);
uint32_t TxQueryParagraphFormat(const std::vector<TXControlData *> &controls, int kind, HDC ref, void *out);
SIZE TxParagraphMargins(const TXControlData *cd);
uint32_t TxParaRunsOnInsert(std::vector<TxParaRun> &runs, int p, const TXControlData *cd, const char *text, int n);
// Paragraphs f..l (0-based) merge into f; d characters were deleted. The
// pictures of the paragraph ends deleted go; f shows l's picture (unless
// internal: then f keeps its own and l's goes).
void TxParaRunsOnDelete(std::vector<TxParaRun> &runs, int f, int l, int d, bool internal);

// ---------------------------------------------------------------- control (control.cpp)

bool TxReferenceContext();
void TxDeleteReferenceContext();
HDC TxMakeDeviceContext(int kind);
uint32_t TxInitControl(HWND window, TXControlData *cd, const CREATESTRUCTA *cs, HDC dc, HDC ref);
void TxReleaseControl(TXControlData *cd);
HLOCAL TxDataHandle(HWND window);
// Runs f on the locked state of a control (another of a chain, say); false
// when it has none.
template <class F> bool TxWithData(HWND w, F f) {
    HLOCAL h = w ? TxDataHandle(w) : HLOCAL();
    auto *cd = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
    if (!cd)
        return false;
    f(cd);
    LocalUnlock(h);
    return true;
}

// ---------------------------------------------------------------- chains (chain.cpp)

HWND TxChainQuery(HWND window, TXControlData *cd, int query, HWND other);
// TXM_LINKNEXT: 2 linked, 1 unlinked; errors 1601, 1602 in the high word.
uint32_t TxLinkNext(HWND window, TXControlData *cd, HWND next);
// TXM_CHAINCLEARSEL from the neighbour that sent it: 1.
LRESULT TxOnChainClearSel(HWND window, TXControlData *cd, HWND sender);
// The control where the paragraph holding the selection's start begins (or
// the one holding its end ends), across seams whose separator goes on.
HWND TxChainParagraphStart(HWND window, TXControlData *cd);
HWND TxChainParagraphEnd(HWND window, TXControlData *cd);
// A control whose content the host set: its previous control's text goes
// on in it.
void TxMarkContinuation(HWND window, TXControlData *cd);

// Transfers between the controls of a chain (transfer.cpp, flow.cpp).
// A block of the characters [lo, hi) with their formats, append (when not
// 0) added as the last character, and separator as its section's; null on
// failure.
HGLOBAL TxBuildTransferBlock(TXControlData *cd, uint16_t lo, uint16_t hi, char append, char separator);
// Inserts a transfer block at offset at; 0, 1600 (not a transfer block),
// 1427 (too long) or the insertion's error, the control then unchanged.
uint16_t TxInsertTransferBlock(HWND window, TXControlData *cd, HGLOBAL block, uint16_t at);
LRESULT TxOnApplyTransfer(HWND window, TXControlData *cd, WPARAM record);
// Records posted to a control that goes are freed with their blocks.
void TxDropPostedTransfers(HWND window);
LRESULT TxOnDeleteRange(HWND window, TXControlData *cd, LPARAM range);
// The pending block: a control of a chain parks what it cannot hold (0 or
// 1794); a received one joins a waiting one (0, or 1607 with the older
// block kept); it is inserted at the caret when it arrives.
bool TxParksRest(const TXControlData *cd);
uint16_t TxPark(TXControlData *cd, const txtransfer::Pending &rest);
uint16_t TxTakePending(TXControlData *cd, HGLOBAL received);
uint32_t TxInsertPending(HWND window, TXControlData *cd);
// The update driver's overflow (the text from offset from on, keptLines
// lines kept) and underflow.
void TxFlowOverflow(HWND window, TXControlData *cd, uint16_t from, uint16_t keptLines, bool caretMoves, int mode);
void TxFlowUnderflow(HWND window, TXControlData *cd);
constexpr int kChainFirst = 1, kChainLast = 2, kChainNext = 3, kChainPrev = 4, kChainSelFirst = 5, kChainSelLast = 6,
              kChainTextEnd = 7, kChainIsBefore = 8, kChainIsAfter = 9, kChainCount = 10;

// ---------------------------------------------------------------- handlers

LRESULT TxOnDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
LRESULT TxOnParagraphMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
// The laid-out text's size in logical units (the hook, or the empty text's).
BOOL TxTextExtent(HWND window, TXControlData *cd, HDC ref, SIZE *size);
LRESULT TxOnCharFormatMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
// The common baseline offset (0x7FFF / -0x7FFF all raised / lowered by
// different amounts, -0x8000 mixed) and colour (TX_COLOR_UNCHANGED mixed) of
// the chain's selection.
void TxCommonCharFormat(HWND window, TXControlData *cd, int32_t *offset, uint32_t *color);
// Queries, the text and small setters (query.cpp).
LRESULT TxOnQuery(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
void TxOnInputLangChange(HWND window, TXControlData *cd, uint32_t layout);
// Font module (fontmodule.cpp).
LONG TxFontModule(UINT command, LPARAM arg1, LPARAM arg2);
uint16_t TxAcceptFontRecord(HDC ref, TxFontRecord *record);
uint16_t TxCheckSelectionFonts(TXControlData *cd);
uint16_t TxApplyModuleFormat(TXControlData *cd, int32_t offset, uint32_t color, bool extent, uint16_t slot, HDC ref,
                             SIZE *extentOut);

// ---------------------------------------------------------------- library (attach.cpp)

BOOL TxLibraryInitTerm(HMODULE module, int flag);
bool TxLibraryAttach();
bool TxLibraryDetach();

// ---------------------------------------------------------------- line layout (linelayout.cpp)

// The stores of a control, copied for one pass.
struct TxStores {
    std::string text;
    std::vector<TxCharRun> runs;
    std::vector<TxParaRun> paras;
};
bool TxReadStores(const TXControlData *cd, TxStores *st);

// One laid-out line. Offsets are 0-based; the line is [first, end) and
// holds its break character (line feed, line break, or the tab or spaces
// the line broke at); [visFirst, visEnd) is the shown part.
struct TxLine {
    uint16_t para = 1; // 1-based paragraph run
    uint16_t first = 0, end = 0;
    uint16_t visFirst = 0, visEnd = 0;
    int32_t xStart = 0;    // after alignment
    int32_t available = 0; // format width less indents
    int32_t width = 0;     // width used (trailing blanks left out)
    int32_t ascent = 0, descent = 0, leading = 0;
    int32_t top = 0, baseline = 0, height = 0; // vertical units
    uint16_t flags = 0;                        // kLineHasTab and the number of spaces
    uint16_t clip = 0;                         // alignment bits over the hidden count
    uint16_t firstRun = 1, lastRun = 1;
    uint16_t picture = 0;
    int32_t overhang = 0; // of a clipped word
    bool ended = false;   // ends in a line feed or line break
};
constexpr uint16_t kLineHasTab = 0x8000;
constexpr uint16_t kHiddenMask = 0x3FFF;
constexpr uint16_t kAlignMask = 0xC000;
constexpr uint16_t kAlignLeft = 0, kAlignRight = 0x4000, kAlignCentre = 0x8000, kAlignJustify = 0xC000;
constexpr int kMaxHidden = 4095;
constexpr int kTabStops = 14;

// Lays out the line starting at s: the low word 1 on success, 0 on failure;
// the high word the overhang of a clipped word.
// A low word of kLayoutTextChanged: the hyphenation callback changed the
// text; the stores must be read again and the line laid out anew.
constexpr uint16_t kLayoutTextChanged = 2;
uint32_t TxLayoutLine(TXControlData *cd, const TxStores &st, HDC ref, uint16_t s, TxLine *line);
// Typing with a hyphenation callback: in the word around the caret every
// hyphen point goes and each respelled group is restored through the
// callback's restore request; caret and anchor follow.
void TxCleanHyphenWord(TXControlData *cd);
// Fills the shared advance array for the shown part of a laid-out line;
// 0 or an error (384, 385, 386).
uint16_t TxLineAdvances(TXControlData *cd, const TxStores &st, HDC ref, const TxLine &line,
                        std::vector<int32_t> *advances);
// The extent of the whole text laid out at the control's width with no
// bottom (logical units: widest line, total height); false when a line
// cannot be laid out.
bool TxFullTextExtent(TXControlData *cd, HDC ref, SIZE *size);
// The text's last paragraph goes on in the next control of the chain (its
// picture is shown there); the text's first paragraph began in the previous
// control (its first line is no paragraph's first line).
bool TxParagraphGoesOn(const TXControlData *cd);
bool TxContinuesParagraph(const TXControlData *cd);
// The format width less the indents of a line starting at s.
int32_t TxAvailableWidth(const TXControlData *cd, const TxStores &st, uint16_t s);
// Hidden characters at the start and end of a line.
void TxHiddenSplit(const TxStores &st, const TxLine &line, int *atStart, int *atEnd);
// The x of caret position p on a line (p within the shown part).
int32_t TxXOfPosition(const TxLine &line, const std::vector<int32_t> &advances, uint16_t p);
// The caret position on a line nearest x.
uint16_t TxPositionAtX(const TxLine &line, const std::vector<int32_t> &advances, int32_t x);
// The largest caret position a line holds.
uint16_t TxLineLastPosition(const TxStores &st, const TxLine &line);

// ---------------------------------------------------------------- line table (linetable.cpp)

// The end record's states.
constexpr uint16_t kEndText = 1, kEndBottom = 2, kEndNext = 3;
// The line table, decoded: lineCount lines and the end record.
struct TxLineTable {
    std::vector<TxLine> lines;
    TxLine endRecord;
};
bool TxReadLineTable(const TXControlData *cd, const TxStores &st, TxLineTable *t);
uint16_t TxWriteLineTable(TXControlData *cd, const TxLineTable &t);
void TxEncodeLine(const TxLine &line, uint8_t out[kLineRecordSize]);
TxLine TxDecodeLine(const uint8_t in[kLineRecordSize]);

// ---------------------------------------------------------------- update driver (update.cpp)

constexpr int kModeCaret = 0, kModeChanged = 1, kModePaint = 2, kModeHidden = 3, kModeTransfer = 5;
// Line journal events.
constexpr int kJournalLaidOut = 1, kJournalStored = 2, kJournalDrawn = 3;
// stateFlags bits of the driver and of caret motion.
constexpr uint16_t kStateColourPrint = 0x02;
constexpr uint16_t kStateMarkErased = 0x08;
constexpr uint16_t kStateReportCaret = 0x80;
constexpr uint16_t kStateLineBack = 0x200;
constexpr uint16_t kStateAnchorToEnd = 0x800;
constexpr uint16_t kStateWordSelection = 0x1000;
constexpr uint16_t kStateGoalExtend = 0x2000;
constexpr uint16_t kStateGoalPlace = 0x4000;
constexpr uint16_t kStatePointPlace = 0x8000;
// styleFlags bits.
constexpr uint16_t kOptionOpaque = 0x01;
constexpr uint16_t kOptionSystemFrame = 0x08;
constexpr uint16_t kOptionMarks = 0x10;
constexpr uint16_t kOptionShowSelection = 0x20;
constexpr uint16_t kStyleHyphenate = 0x200;
constexpr uint16_t kStyleContinues = 0x400;
constexpr uint16_t kStyleOwnResize = 0x800;
// A zoom change is moving the window: WM_SIZE and WM_MOVE leave the
// rectangles alone. (A styleFlags bit: stateFlags 0x1000 marks a word
// selection.)
constexpr uint16_t kStyleZooming = 0x1000;
constexpr uint16_t kStyleOverflowShown = 0x2000;
constexpr uint16_t kStyleLineSelection = 0x4000;
constexpr uint16_t kStyleWordSelection = 0x8000;

uint32_t TxUpdate(HWND window, HDC target, HDC metrics, HDC ref, RECT *rect, TXControlData *cd, int mode);
// Lays the control out again from caretLine and draws what changed (mode 1
// when visible, else 3), with the window's own contexts.
uint32_t TxRelayout(HWND window, TXControlData *cd, int mode = -1);
LRESULT TxOnPaint(HWND window, TXControlData *cd);
LRESULT TxDrawToDC(HWND window, TXControlData *cd, HDC dc, const LONG *record);
LRESULT TxOnChainReflow(HWND window, TXControlData *cd, WPARAM stop);
// Caret and anchor points from the stored lines that hold them (after
// they were set directly); the reported selection follows.
void TxCaretPointsFromLines(TXControlData *cd);
// Motions 32 and 33 over the stored lines: the widest line and the bottom.
int32_t TxWidestLine(const TXControlData *cd);
int32_t TxTextBottom(const TXControlData *cd);

// ---------------------------------------------------------------- painting (paint.cpp, caret.cpp)

struct TxPaintLine {
    const TxLine *line;
    const std::vector<int32_t> *advances;
};
bool TxPaintLineBuffered(HWND window, HDC target, HDC metrics, HDC memory, const TxStores &st, const TxLine &line,
                         const std::vector<int32_t> &advances, TXControlData *cd, int32_t xFrom);
void TxDrawLineText(HDC dc, HDC metrics, const TxStores &st, const TxLine &line, const std::vector<int32_t> &advances,
                    TXControlData *cd, int32_t xFrom, int targetKind, int32_t yShift);
BOOL TxTextOutEffect(HDC dc, int x, int y, UINT options, const RECT *clip, const char *text, int count,
                     const INT *positions, int effect);
BOOL TxTextExtentEffect(HDC dc, const char *text, int count, SIZE *size, int effect);
constexpr int kMarkSeamLeft = 1, kMarkSeamRight = 2, kMarkOverflow = 3, kMarkHyphen = 4;
void TxDrawMark(HWND window, HDC dc, TXControlData *cd, int32_t x, int32_t y, int32_t height, int type, int effect);
HBRUSH TxBackgroundBrush(HWND window, HDC dc, TXControlData *cd);
void TxEraseBelowText(HWND window, HDC dc, TXControlData *cd, const RECT &r);
int TxInvalidate(HWND window, TXControlData *cd);
// The display copy of a line's characters.
std::string TxDisplayText(const TxStores &st, const TxLine &line, const TXControlData *cd, bool screen);

void TxInvertSpan(HDC dc, TXControlData *cd, const TxLineTable &t, int32_t x1, int32_t top1, int32_t x2, int32_t top2);
void TxInvertLineSelection(HDC dc, TXControlData *cd, const TxStores &st, const TxLine &line,
                           const std::vector<int32_t> &advances);
void TxPlaceCaret(HWND window, HDC dc, int mode, TXControlData *cd);
void TxReportCaretOutside(HWND window, TXControlData *cd, HDC dc);
void TxNotify(HWND window, WORD code, bool post = false);

// ---------------------------------------------------------------- caret motion (motion.cpp)

uint32_t TxMoveCaret(HWND window, TXControlData *cd, const POINT *point, int code);

// ---------------------------------------------------------------- input (input.cpp)

LRESULT TxOnInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
// Moves the caret into the previous or next control of the chain for a
// motion that met this control's edge; 1 handled, 2 moved here first.
uint32_t TxMoveIntoNeighbour(HWND window, TXControlData *cd, int code, LPARAM keyData);
// A Shift-click in a chained control extends the focused control's
// selection across the controls between.
void TxShiftClickAcrossChain(HWND window, TXControlData *cd, HWND focus);
constexpr UINT kTimerDoubleClick = 1;
constexpr UINT kDoubleClickMs = 250;
constexpr WPARAM kSyntheticClick = 0x8000; // a click the chain sends: bit 15 of wParam
constexpr uint16_t kStyleClearInChain = 0x80;

// ---------------------------------------------------------------- hot spots (hotspot.cpp)

// Flags of a hot spot's runs.
constexpr uint8_t kHotProtectWhole = 0x01; // may not be deleted as a whole
constexpr uint8_t kHotProtectText = 0x02;  // its text may not change
// The 1-based range of a hot spot; false for id 0 or an id no run carries.
bool TxHotSpotRange(const std::vector<TxCharRun> &runs, uint16_t id, uint16_t *first, uint16_t *last);
bool TxHotSpotExists(const TXControlData *cd, uint16_t id);
// Lists every hot spot's id once; false (a refusal) when deleting the
// positions first..last (1-based; first > last deletes nothing) would touch
// a hot spot protected against change, or take one protected as a whole.
bool TxProtectedRangeTest(const TXControlData *cd, uint16_t first, uint16_t last, std::vector<uint16_t> *ids);
// Reports each listed hot spot that no run carries any more.
void TxReportDeletedHotSpots(HWND window, TXControlData *cd, const std::vector<uint16_t> &ids);
// The id and flags (high word) of the run holding the caret; 0 when the
// caret ends that run, unless before is asked.
uint32_t TxHotSpotAtCaret(const TXControlData *cd, bool before);
// The id of the hot spot under a point in device units, 0 for none.
uint16_t TxHotSpotAtPoint(HWND window, TXControlData *cd, POINT device);
// The smallest id no control of the chain uses.
uint16_t TxNextHotSpotId(HWND window, TXControlData *cd);
// Replaces the selection by text (CRs dropped); the text takes the format of
// the first replaced character. 2 when changed; 0 after a refusal (beep).
uint32_t TxReplaceSelection(HWND window, TXControlData *cd, const char *text, bool protect);
LRESULT TxOnHotSpotMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);

// ---------------------------------------------------------------- pictures (picture.cpp)

// A picture record: 26 bytes in the picture table and in native blocks
// (window 4, frame options 2, 8 zero, width 4, height 4, 4 zero).
constexpr int kPictureRecordSize = 26;
constexpr uint16_t kMaxPictures = 0x3FFF; // paragraph formats hold 14-bit ids
constexpr int32_t kMaxPictureTwips = 32767;
// Frame options.
constexpr uint16_t kPictureFramed = 0x01, kPictureRight = 0x04, kPictureCentred = 0x08;
constexpr uint16_t kErrPictureWindow = 512, kErrPictureSize = 513, kErrPictureTable = 514;
struct TxPicture {
    HWND window;
    uint16_t frame = 0;
    int32_t width = 0, height = 0; // twips
};
void TxEncodePicture(const TxPicture &p, uint8_t out[kPictureRecordSize]);
TxPicture TxDecodePicture(const uint8_t in[kPictureRecordSize]);
// A hidden picture window of the library over rect (device units), or null
// (the library missing or its entry failing). Until it is registered or
// discarded it keeps the library loaded.
HWND TxCreatePictureWindow(HWND control, const RECT &rect);
void TxDiscardPictureWindow(HWND picture);
// Registers a made window's record: the id low, or an error high (the
// window is then still the caller's to discard).
uint32_t TxRegisterPicture(const TxPicture &p);
// Drops one reference; the last destroys the window and removes the entry.
void TxReleasePicture(uint16_t id);
bool TxPictureData(uint16_t id, TxPicture *out);
bool TxSetPictureData(uint16_t id, const TxPicture &p);
// The id of a window's entry (0 none), its record in *out.
uint16_t TxPictureOfWindow(HWND window, TxPicture *out);
// The frame message a record's options make (0x10 or 0x20).
WPARAM TxPictureFrameMessage(uint16_t frame);
// The picture id in a paragraph format, and a registered copy of a format
// with another picture id (0 on failure; the caller holds its reference).
uint16_t TxParagraphPicture(uint16_t format);
uint16_t TxFormatWithPicture(uint16_t format, uint16_t picture);
// A picture's height in vertical units and its left edge in the format
// rectangle (left, right-aligned or centred).
int32_t TxPictureHeight(uint16_t id);
int32_t TxPictureLeft(const TXControlData *cd, const TxPicture &p);
// Every picture window of the control is told the zoom; 0 or 514.
uint16_t TxZoomPictures(HWND control, int zoom);
// Draws a picture with its top at top into dc, clipped to area (logical).
void TxPrintPicture(HDC dc, const TXControlData *cd, uint16_t id, int32_t top, const RECT &area);
// The picture window of a laid-out line moved to its place and shown.
void TxPlacePictureWindow(HWND window, HDC dc, TXControlData *cd, const TxLine &line, int mode);
// Picture windows of the control over the line hidden before it is drawn.
void TxHidePictureWindows(HWND window, HDC dc, const TXControlData *cd, const TxLine &line);
// Picture windows of the control whose line is not among the lines hidden.
void TxHideUnplacedPictures(HWND window, const std::vector<TxLine> &lines);
// Caret and anchor before the end of the paragraph that shows a picture.
bool TxCaretToPicture(TXControlData *cd, uint16_t id);
// WM_COMMAND from a picture window, TXM_INSERTPICTURE, TXM_RESIZEPICTURE.
LRESULT TxOnPictureMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);

// ---------------------------------------------------------------- native blocks (native.cpp)

// The format section of the characters [a, b) (0-based); 0 or 706-718.
uint16_t TxWriteFormatSection(TXControlData *cd, uint16_t a, uint16_t b, bool paragraphs, bool separator,
                              txnative::Section *out);
// Applies a section to the n characters just inserted at offset c; 0 or
// 1, 64, 712-717 (checked before anything changes).
uint16_t TxApplyFormatSection(HWND window, TXControlData *cd, const txnative::Section &s, uint16_t c, uint16_t n,
                              bool accept, HDC ref);
// The saved stream of the whole text; low word 1, or the error.
uint32_t TxSaveStream(TXControlData *cd, std::vector<uint8_t> *out);
// Loads a stream at the selection; low word 1 and the bytes used, or the
// error. With an extent request the needed window size goes there, and a
// window too small for the text takes nothing back: the informational 10.
uint32_t TxLoadStream(HWND window, TXControlData *cd, const uint8_t *data, size_t size, size_t *used,
                      SIZE *extent = nullptr);
LRESULT TxOnNativeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
// The window size (device units at the control's zoom, borders included)
// the whole text needs; true when the control's window is smaller.
bool TxTextNeedsLargerWindow(HWND window, TXControlData *cd, SIZE *needed);

// ---------------------------------------------------------------- clipboard (clipboard.cpp)

// Calls entry 1 (import) or 2 (export) of a filter library; 0, or 1728
// (no library), 1729 (no entry) or the filter's status | 0x740 in the high
// word. The cell receives the filter's block (import, or second == -1).
uint32_t TxRunFilter(const std::string &library, uint32_t first, LPARAM second, bool import, uint32_t *cell);
// A "TX Format" block of one piece: the characters [lo, hi) and their
// formats; null with the error set on failure.
HGLOBAL TxBuildNativeBlock(TXControlData *cd, uint16_t lo, uint16_t hi, uint16_t *error);
// Inserts a "TX Format" block at the selection, read within its size.
uint32_t TxInsertNativeBlock(HWND window, TXControlData *cd, HGLOBAL block, bool *otherVersion);
// Inserts pieces (and plain text) at the selection as a paste does: what a
// control of a chain cannot hold under the default limit is parked for the
// next control; elsewhere a paste too long is refused with a beep.
uint32_t TxInsertPieces(HWND window, TXControlData *cd, const std::vector<txnative::Piece> &pieces);
uint32_t TxInsertPlainText(HWND window, TXControlData *cd, const char *text, size_t size);
// A control's separator appended to a piece, formatted as the character
// before it (a line feed ends the last paragraph and starts an empty one).
void TxAppendSeparator(char separator, txnative::Piece *p);
LRESULT TxOnClipboardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);

// ---------------------------------------------------------------- printing (print.cpp)

// TXM_PRINT: the height drawn in millimetres low, 1 high.
LRESULT TxPrint(HWND window, TXControlData *cd, HDC dc, const LONG *page);

// ---------------------------------------------------------------- a new reference device (device.cpp)

// TXM_DEVICECHANGED: the text formatted again for the reference device
// (size, when given, receives the window size it now needs); 1, or 0 with
// the error reported.
uint32_t TxOnDeviceChanged(HWND window, TXControlData *cd, SIZE *size);
// TXM_CLIPBOARDDEVICECHANGED: the clipboard's native block with its font
// records bound to the reference device; 1, or the error (1283-1287).
uint32_t TxRebindClipboard(HWND window);
// Remakes the reference context, then one of the two above.
LRESULT TxOnDeviceMessage(HWND window, UINT message, LPARAM lParam, TXControlData *cd);

// ---------------------------------------------------------------- default rows (defmessages.cpp)

LRESULT TxOnFocus(HWND window, TXControlData *cd, bool gained);
LRESULT TxOnSetText(HWND window, TXControlData *cd, const char *text);
LRESULT TxOnSetSel(HWND window, TXControlData *cd, LPARAM lParam);
// TXM_SETTEXTHANDLE: the block becomes the text store; refused blocks stay
// the caller's.
LRESULT TxOnSetTextHandle(HWND window, TXControlData *cd, HGLOBAL block);
// Inverts the highlight between caret and anchor from their stored places.
void TxInvertSelection(HWND window, TXControlData *cd);
// Options, zoom, rotation, read-only, line limit, editable range, extent,
// caret and line queries (defoptions.cpp); 0 for rows not built.
LRESULT TxOnDefaultRow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd);
// Motion 30: the caret into the shown part of its line.
void TxClampCaretIntoLine(HWND window, TXControlData *cd);

} // namespace tx
