// What the print engine's sources share beyond the book's interface
// (include/alm32b/print.h): error numbers, the job's lock, local-heap
// helpers, the byte images of layout and paper files (the parts of the
// readers that fuzz targets drive without a book), and the module's one
// state record.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/print.h"

// ---- Error numbers of the portability layer's report -------------------------------

constexpr uint32_t kErrFailed = 1;       // an operation failed; a corrupt layout
constexpr uint32_t kErrLocal = 3;        // local memory (the size)
constexpr uint32_t kErrGlobal = 4;       // global memory (the size)
constexpr uint32_t kErrThread = 5;       // a dialog, thread or help call failed
constexpr uint32_t kErrDevice = 6;       // a device call failed
constexpr uint32_t kErrOpen = 18;        // a file cannot be opened or created (the path)
constexpr uint32_t kErrCreate = 21;      // a paper file cannot be created or closed (the path)
constexpr uint32_t kErrSeek = 23;        // seeking failed (the path)
constexpr uint32_t kErrRead = 24;        // reading failed or was short (the path)
constexpr uint32_t kErrWrite = 25;       // writing was short (the path)
constexpr uint32_t kErrFree = 37;        // a global block was not freed
constexpr uint32_t kErrString = 41;      // a string of the language module is missing (its id)
constexpr uint32_t kErrSetupDialog = 53; // the printer set-up dialog failed (its code)
constexpr uint32_t kErrList = 69;        // a list node in the wrong state

// The help file's string and the help contexts of the print dialogs.
constexpr uint32_t kHelpFileString = 21;
constexpr uint32_t kHelpPrinterSetup = 1200;
constexpr uint32_t kHelpPaperDialog = 610;

// ---- Local heap ----------------------------------------------------------------------

// A zero-filled block of the local heap; null with error 3 (the size).
void *PrintAlloc(size_t size);
// Grows a block of count elements of size bytes by one zero-filled element;
// null (the block unchanged) with error 3.
void *PrintGrow(void *block, size_t count, size_t size);
inline void PrintFree(void *block) { std::free(block); }

// ---- The job -------------------------------------------------------------------------

// The dispatcher of a print definition, null when there is none.
inline PDISPATCHERINFO Dispatcher(PPRINTDEF print) { return print ? print->pDispatcher : nullptr; }

// Holds the job's lock while it exists (the threaded run, bThreaded).
class JobLock {
  public:
    explicit JobLock(PDISPATCHERINFO dispatcher);
    ~JobLock();
    JobLock(const JobLock &) = delete;
    JobLock &operator=(const JobLock &) = delete;

  private:
    PDISPATCHERINFO dispatcher_;
};

// What the job's handlers (6032, 6053, 6037) call of the dispatcher and of
// the status dialog: giving way until the task may draw again (1: go on,
// 0: the task's print code must stop) and the abort procedure. The print
// job fills them for its run; unset, a task cannot give way and stops.
struct PrintJobCalls {
    BOOL (*yield)(HWND window, PPRINTDEF print) = nullptr;
    BOOL (*abortProc)(HDC printer, int32_t code) = nullptr;
};

// Frees the chosen printer's DEVNAMES and DEVMODE blocks (error 37 when a
// free fails) and clears them: no printer chosen.
void PrintFreeSelection(PPRINTERDATA printer);

// ---- Layout images (reportimage.cpp) -------------------------------------------------

// Called for every frame read, with the frame and whether a print
// definition takes part; the answer 0 fails the reading. RepParseReport's
// raises event 6049 on the book window.
typedef BOOL (*FRAMEEVENTPROC)(void *context, PFRAME frame, PREPORT report, PPRINTDEF print);

// Frames nest at most this deep in a file; deeper is a corrupt layout.
constexpr int kMaxFrameDepth = 32;

// Reads a file image into the report (see RepParseReport); on failure the
// task identifiers are freed again and the rest stays attached to the
// report for RepUnloadReport.
BOOL ReadLayoutImage(const uint8_t *image, size_t size, PREPORT report, PPRINTDEF print, FRAMEEVENTPROC frameEvent,
                     void *context);
// The bytes the writer emits for the report; false when a frame's text is
// too long for a record (its length is 16 bits).
bool WriteLayoutImage(const REPORT &report, std::vector<uint8_t> *out);

// ---- Paper images (paperimage.cpp) ---------------------------------------------------

// Decodes a current (44-byte) or older (1050-byte) paper file; columns and
// rows come out at least 1. The older form's metric flag is found among the
// built-in sizes (sizes: the built-in widths and heights with their flags,
// up to the first missing one; us: the U.S. measurement system).
struct BuiltinSize {
    int32_t width, height, metric;
};
void DecodePaperFile(const uint8_t *bytes, PPAPER paper);
void DecodeOldPaperFile(const uint8_t *bytes, const std::vector<BuiltinSize> &sizes, bool us, PPAPER paper);
void EncodePaperFile(const PAPER &paper, uint8_t *bytes);

// ---- Shared by the tools, elements and static frames ----------------------------------

// The element (kind, object, sub key) of the print definition's layout into
// *out; false (out untouched) when there is none.
bool FindElement(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey, ELEMENT *out);
// Text extent and metrics on the printer DC with a font selected for the
// measurement; false with error 1 when the font cannot be selected.
bool MeasureText(PPRINTDEF print, HFONT font, LPCSTR text, int32_t count, SIZE *size);
bool FontMetrics(PPRINTDEF print, HFONT font, TEXTMETRICA *metrics);
// Whether the job prints in colour (no print options: colour).
bool ColourJob(PPRINTDEF print);
// Unlinks and frees the pattern-brush node of a brush being deleted (the
// element cache's brushes when the cache is emptied).
void PrintForgetPatternBrush(PDISPATCHERINFO dispatcher, HBRUSH brush);
// Fills a rectangle with an element's brush on the page DC; false on failure.
bool FillWithElement(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey, const RECT &rect);
// Draws one line of text in an element's font and colours (DrawText flags
// format) on the page DC.
bool DrawElementLine(PPRINTDEF print, uint32_t element, uint32_t object, int32_t subKey, LPCSTR text, RECT rect,
                     UINT format);

// ---- The module's state ----------------------------------------------------------------

struct PaperInstance;

struct PrintState {
    PrintJobCalls job;
    // The paper dialog (paperdlg.cpp): its open instances, and the page of
    // the tabbed print set-up (one at a time).
    PaperInstance *paperInstances = nullptr;
    bool paperTabbed = false;
    HWND paperPage;      // the page window
    HWND paperPrintPage; // the set-up's print page, remembered at activation
    bool paperFirstActivation = false;
    bool paperPageShown = false;
    int32_t paperEndCode = 0; // of the last OK or Cancel
    // The layout page lists papers too: it refreshes its list when set.
    bool layoutPaperListStale = false;
};
PrintState &P();
