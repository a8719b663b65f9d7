// What the print engine's sources share beyond the book's interface
// (include/alm32b/print.h): error numbers, the job's lock, local-heap
// helpers, the byte images of layout and paper files (the parts of the
// readers that fuzz targets drive without a book), and the module's one
// state record.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/print.h"
#include "platform/user/dialog.h"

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

// A zero-filled movable global block; null with error 4 (the size).
HGLOBAL PrintGlobalAlloc(size_t size);
// Frees a global block (null: nothing); error 37 when the platform refuses.
void PrintGlobalFree(HGLOBAL block);
// Frees frames, their texts and their children.
// The tabbed print set-up's record (the set-up runtime's 392 bytes of
// 32-bit words) and the addresses its words index, 1-based.
// The fonts page's parameter is a font-choice record of 32-bit words (68
// bytes: its size, the book window, the printer DC, the font buffer's
// reference, flags) with a 48-byte font buffer; both live with the record.
struct SetupRecord {
    std::vector<uint8_t> bytes;
    std::vector<void *> refs;
    std::vector<uint8_t> fontChoice, fontBuffer;
};
constexpr size_t kFontChoiceSize = 68, kFontBufferSize = 48;
// The record for the print page (its parameter the address of the print
// record's pointer), the fonts page (with fontsDC, the default printer's
// DC or none) and, when paper is given, the paper page with its block;
// the other pages' slots stay zero.
KST_EXPORT void BuildSetupRecord(HWND owner, HMODULE resources, void *printRecord, const char *printTitle,
                                 PPAPERPAGE paper, const char *paperTitle, HDC fontsDC, SetupRecord *out);
// The section whose type names the layouts of the tabbed set-up: current
// when its type has a name, else the first named one after it, else the
// nearest named one before it; null when no section's type has a name.
KST_EXPORT PSECTIONINST FindNamedSection(PSECTIONINST current);
// A DC of the printer WIN.INI's [windows] "device" names (device, driver,
// port split at the commas); none when the key is empty or names no
// printer.
KST_EXPORT HDC CreateDefaultPrinterDC();
// The Term functions of the pages whose Init a set-up already ran: when
// building or running the set-up fails they are called in reverse order,
// each once.
class SetupStages {
  public:
    using Term = int32_t (*)(void *);
    void Reached(Term term, void *arg) { stages_.push_back({term, arg}); }
    void Unwind() {
        while (!stages_.empty()) {
            Stage last = stages_.back();
            stages_.pop_back();
            last.term(last.arg);
        }
    }

  private:
    struct Stage {
        Term term;
        void *arg;
    };
    std::vector<Stage> stages_;
};
// Whether the tabbed set-up is running (the print page then takes its
// tabbed form).
KST_EXPORT bool PrintSetupRunning();
// F1 while a print set-up's page was active last: after a pause of 500 ms
// shows that page's help (PrintHelp's result); 0 when no page is open.
KST_EXPORT int32_t PrintHelpForLastPage();
KST_EXPORT void PrintFreeFrames(PFRAME frames, int32_t count);

// ---- Dialogs -------------------------------------------------------------------------

// The book's frame around a print dialog's own handling: the system close
// as Cancel, the focus to a control that sent a command, help on button 99
// and the help query (the help context), the pending error shown, the
// parent repainted after OK and Cancel; handle's answer while the dialog
// lives, else 0.
INT_PTR PrintDialogFrame(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, uint32_t helpContext, DLGPROC handle);

// The sections dialog: the further section types a layout prints (up to
// eight) and the unique identifier of the book's section chosen for each.
constexpr uint32_t kPrintSectionTypes = 8;
struct PrintSectionsChoice {
    uint32_t count = 0;
    uint32_t types[kPrintSectionTypes] = {};
    uint8_t ids[kPrintSectionTypes][8] = {};
};

// Runs "PRINTSECTIONS" as a dialog owned by the print page, its lists
// filled by the book's window: 1 confirmed
// (choice changed), 2 cancelled (choice as it was), 0 failed.
KST_EXPORT int32_t ShowPrintSectionsModal(HWND printPage, HWND book, PrintSectionsChoice *choice);
INT_PTR CALLBACK PrintSectionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The sections page of the tabbed set-up: its state while it lives and the
// command that ended it (0 none yet, -1 failed, 2 cancelled). Init copies
// the print page's choice (1, or 0 when short of memory); Term hands a
// choice not cancelled back (0 failed, 2 cancelled, 1 confirmed).
struct PrintSectionsPage {
    void *state = nullptr;
    int32_t result = 0;
};
int32_t ShowPrintSectionsDialogBoxInit(PrintSectionsPage *block);
int32_t ShowPrintSectionsDialogBoxTerm(void *block);

// The open print page's further section types and chosen sections, and its
// book; false when no print page is open. Take gives it a choice.
bool PrintPageSections(PrintSectionsChoice *out, HWND *book);
void PrintPageTakeSections(const PrintSectionsChoice &in);

// The status dialog's progress bar (message WM_USER + 1 sets the percentage,
// window word 0 holds it).
constexpr char kProgressClass[] = "AlmPrintProgress";
// The status dialog's progress: message and control.
constexpr UINT kProgressMessage = 0x401;
constexpr int kProgressControl = 102;
KST_EXPORT bool RegisterProgressBar();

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
    // Finishes the current page (its static frames first unless first)
    // and begins the next; unset, the tasks cannot turn a page.
    bool (*turnPage)(PDISPATCHERINFO dispatcher, bool first) = nullptr;
};

// Frees the chosen printer's DEVNAMES and DEVMODE blocks (error 37 when a
// free fails) and clears them: no printer chosen.
void PrintFreeSelection(PPRINTERDATA printer);

// The job's copies go to the printer when it makes more copies at once
// than asked for (most: its DC_COPIES answer, -1 unknown): the device
// mode's copies take them and the options print one. True when given.
KST_EXPORT bool GiveCopiesToPrinter(PPRINTINFO info, DEVMODEA *mode, int most);

// ---- The dispatcher (dispatch.cpp) ------------------------------------------------------

// The dispatcher's operations are exported for the print job's tests.

// What the dispatcher asks of the run that drives the tasks' print code.
struct TaskHooks {
    void *context = nullptr;
    // Lets task index run: its first turn or a resumption; false when it
    // cannot run.
    bool (*resume)(void *context, PDISPATCHERINFO dispatcher, int32_t index) = nullptr;
    // Finishes the current page (drawing its static frames first unless
    // first) and begins the next one; false on failure.
    bool (*turnPage)(void *context, PDISPATCHERINFO dispatcher, bool first) = nullptr;
};

// A frame's rectangle inside its parent's (percentages in hundredths).
KST_EXPORT RECT FrameRect(const RECT &parent, const FRAME &frame);
// Clears the used marks of every frame of the layout, depth first.
KST_EXPORT void ClearFrameMarks(PREPORT report);
// Looks for the next frame of the current task on the page; when claim,
// takes it (rcFrame, pFrame, the border, the clipping) or reports error 1.
KST_EXPORT bool ClaimFrame(PDISPATCHERINFO dispatcher, bool claim);
// The task states' operations; see the dispatcher's source.
KST_EXPORT bool StartTask(PDISPATCHERINFO dispatcher, int32_t index, const TaskHooks &hooks);
KST_EXPORT bool ContinueTask(PDISPATCHERINFO dispatcher, int32_t index, bool own, const TaskHooks &hooks);
KST_EXPORT void CancelAllTasks(PDISPATCHERINFO dispatcher);
KST_EXPORT bool AllTasksOk(PDISPATCHERINFO dispatcher);
// Records a task's outcome: its handler's answer 1 or 2 is done, else failed.
KST_EXPORT void EndTask(PDISPATCHERINFO dispatcher, int32_t index, int32_t answer);
// Picks the task to run next after the current one and lets it run: 1, or
// 0 when none can run (1 at once without a task table).
KST_EXPORT int32_t ScheduleNextTask(PDISPATCHERINFO dispatcher, const TaskHooks &hooks);
// The running task asks for another frame on its page: true when it got
// one and may draw on, false when it must give way.
KST_EXPORT bool ContinueOwnTask(PDISPATCHERINFO dispatcher, const TaskHooks &hooks);
// Makes the clipping area of the page DC the rectangle; false with error 6.
bool ClipTo(PPRINTDEF print, const RECT &rect);

// ---- Sheets and pages (sheets.cpp) ---------------------------------------------------

// The page count and sheet of a job's output.
struct OutputShape {
    int32_t pages = 0; // pages recorded
    int32_t cells = 1; // pages per sheet side
    int32_t copies = 1;
    bool driverDuplex = false; // the driver prints both sides itself
    bool twoSided = false;
    bool alternate = false; // two-sided: consecutive pages front and back of one cell
};

// One recorded page replayed: its index (page number - 1), the page
// counter handed to the replay and its first-pass flag.
struct SpoolPage {
    int32_t index;
    int32_t counter;
    bool firstPass;
};

// One printer page (an empty one has no pages), or, with restart, the point
// where the document ends and starts again for the back sides.
struct SpoolSide {
    bool restart = false;
    std::vector<SpoolPage> pages;
};

// The number of sheet sides the pages fill.
KST_EXPORT int32_t SheetSides(const OutputShape &shape);
// The printer pages in the order they are sent, every copy included; false
// with error 1 for a sheet of no cells.
KST_EXPORT bool PlanOutput(const OutputShape &shape, std::vector<SpoolSide> *sides);

// Where a page lies on its sheet side, in device units.
struct SheetGeometry {
    int32_t columns = 1, rows = 1;
    int32_t cellWidth = 0, cellHeight = 0;
    RECT margins{};     // inside each cell: left, top, right, bottom
    RECT printable{};   // the printable rectangle
    RECT unprintable{}; // the paper's unprintable border on each side
    RECT device{};      // 0, 0 and the device's extent
    bool acrossFirst = false;
    bool twoSided = false;
    bool alternate = false;
};

// Whether page (1, 2, ...) is a back page whose left and right margins
// are exchanged.
KST_EXPORT bool MirroredPage(int32_t page, int32_t cells, bool twoSided, bool alternate);
// The cell (0 to columns x rows - 1) page takes on its side.
KST_EXPORT int32_t CellIndex(const SheetGeometry &sheet, int32_t page);
// The page's rectangle: its cell inside the margins (exchanged on a
// mirrored page), bounded by the unprintable border.
KST_EXPORT RECT CellRect(const SheetGeometry &sheet, int32_t page);
// The thin (1/100 inch) and thick (1/40 inch) line widths in device units
// for a resolution and the printer's scaling factor.
KST_EXPORT void LineWidths(int32_t logPixels, int32_t scale, int32_t *thin, int32_t *thick);
// The percentage shown while the recorded pages are replayed: counter is
// the page's place in its pass (0 first), serial the pages recorded,
// byHand whether the sheets are turned by hand (then firstPass tells the
// pass); never above 95 nor below last, the value sent before.
KST_EXPORT int32_t SpoolProgress(int32_t counter, int32_t serial, int32_t copies, bool byHand, bool firstPass,
                                 int32_t last);

// ---- Page spool files (spoolfiles.cpp) ---------------------------------------------

// The spool file name of a page's unique number (MAX_PATH bytes); false
// when it cannot be built.
KST_EXPORT bool SpoolFileName(int32_t number, char *name);
// Records page nPages into a new spool file of its own (created with a
// fresh name, readable by its owner only): its number into pSpoolNumbers,
// its metafile DC into the print definition's hdcDraw. False with error 3
// (no room for the number) or 6.
KST_EXPORT bool BeginPageMetafile(PDISPATCHERINFO dispatcher);
// Deletes the spool file of every recorded page.
KST_EXPORT void DeleteSpoolFiles(PDISPATCHERINFO dispatcher);

// ---- The print job's pages (jobpages.cpp) ---------------------------------------------

// The printer's metrics into the dispatcher and the paper's unprintable
// border from the printer.
void JobDeviceMetrics(PDISPATCHERINFO dispatcher);
// While on, the tasks' page turns finish and begin the job's pages.
void JobUsePages(HWND window, bool on);
// Finishes the current page (its static frames first unless first) and
// begins the next.
bool JobTurnPage(HWND window, PDISPATCHERINFO dispatcher, bool first);
// Draws the layout's static frames onto the current page.
bool JobStaticFrames(HWND window, PDISPATCHERINFO dispatcher);
// After the tasks: the last page's static frames, its finish and its file
// closed (a layout without tasks gets one page).
bool JobEndPages(HWND window, PDISPATCHERINFO dispatcher);
// Closes a page still being recorded (a job that failed).
KST_EXPORT void JobClosePage(PDISPATCHERINFO dispatcher);
// Plays the recorded pages onto the printer; restart ends and starts the
// document again for the back sides. True also when cancelled.
KST_EXPORT bool JobOutput(PDISPATCHERINFO dispatcher, bool (*restart)(PDISPATCHERINFO));
// Asks the user to turn the sheets over (message 7002); false with error 41.
KST_EXPORT bool JobAskToTurnSheets(PDISPATCHERINFO dispatcher);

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
KST_EXPORT void EncodePaperFile(const PAPER &paper, uint8_t *bytes);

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
    // The running jobs (printer document started), and whether a job runs.
    PABORTNODE jobs = nullptr;
    bool busy = false;
    // The owner of the device-mode calls while a job makes its printer DC.
    HWND printerOwner;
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
// Exported for the tests, which stand in for the print job.
KST_EXPORT PrintState &P();

// ---- The set-up pages (picture.cpp, poptions.cpp, layoutdlg.cpp, styledlg.cpp) --------

// The print dialogs' picture control: PRINT_PICTURE_SET gives it a bitmap
// (wParam; the one it held is answered), PRINT_PICTURE_GET answers the one
// it holds.
constexpr char kPrintPictureClass[] = "AlmPrintPicture";
constexpr UINT kPrintPictureSet = 1025, kPrintPictureGet = 1026;
bool RegisterPrintPicture();
// Gives control id a bitmap, deleting the one it held.
void GivePicture(HWND dialog, int id, HBITMAP bitmap);
// Takes the bitmap control id holds back (it holds none then) and deletes it.
void DeletePicture(HWND dialog, int id);

// The options slot the print page hands the options page: the print
// options, the name of the chosen paper, the chosen layout's flags.
constexpr size_t kOptionsPaperSize = 84;
struct PrintOptionsSlot {
    PRINTINFO *info = nullptr;
    char paper[kOptionsPaperSize] = "";
    uint32_t layoutFlags = 0;
};
// The options page of the tabbed set-up: the command's parameter block
// (its lParam the options slot), the handler context and the page's state.
struct POptionsBlock {
    PEVENTPARMBLOCK block = nullptr;
    PSTATICEVENTDATA context = nullptr;
    void *state = nullptr;
};
KST_EXPORT int32_t ShowPOptionsDialogBoxInit(POptionsBlock *block);
KST_EXPORT int32_t ShowPOptionsDialogBoxTerm(void *block);
// The options dialog of event 6046 (wParam the print page, lParam the slot).
KST_EXPORT int32_t CALLBACK ShowPOptionsDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
INT_PTR CALLBACK POptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The tabbed set-up's frame: its shared buttons routed to the pages.
KST_EXPORT INT_PTR CALLBACK AlmFoliantoDlgProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

// The print page open now (null when none), and the page active last.
KST_EXPORT HWND PrintPageWindow();
void MarkLastActivePage(HWND page);
// The print page's section, layout and paper selections as texts.
struct PrintPageChoice {
    std::string section, layout, paper;
    PSECTIONINST sectionInst = nullptr;
    bool operator==(const PrintPageChoice &o) const {
        return section == o.section && layout == o.layout && paper == o.paper && sectionInst == o.sectionInst;
    }
};
KST_EXPORT bool ReadPrintPageChoice(HWND printPage, PrintPageChoice *out);

// The layout page of the tabbed set-up: the command's parameter block, the
// handler context, the report the set-up loaded for the pages (the page
// reloads its contents), the page's state and its end code.
struct LayoutPageBlock {
    PEVENTPARMBLOCK block = nullptr;
    PSTATICEVENTDATA context = nullptr;
    PREPORT report = nullptr;
    void *state = nullptr;
};
KST_EXPORT int32_t ShowLayoutDialogBoxInit(LayoutPageBlock *block);
KST_EXPORT int32_t ShowLayoutDialogBoxTerm(void *block);
// The layout page open now in the tabbed set-up (null when none).
KST_EXPORT HWND LayoutPageWindow();
// The style page of the tabbed set-up: the report shared with the layout
// page, the printer, the layout's name and the page's state.
struct StylePageBlock {
    PREPORT report = nullptr;
    PPRINTERDATA printer = nullptr;
    char *layoutName = nullptr;
    void *state = nullptr;
};
KST_EXPORT int32_t ShowStyleDialogBoxInit(StylePageBlock *block);
KST_EXPORT int32_t ShowStyleDialogBoxTerm(void *block);
// The style page open now in the tabbed set-up (null when none); the
// layout page's Apply asks it to load the report again.
KST_EXPORT HWND StylePageWindow();
void StylePageReload();
// The print page's printer set-up button, which the frame's Printer
// button stands for.
constexpr int kPrintPrinterSetup = 604;
