// The chart test host: loads the chart engine by name, binds its entries and
// answers the host callback from a table a test can change.
//
// What the host answers (everything else answers 0 and is logged in
// unexpected(), so that a test may fail on a request it did not plan for):
//   65421  the languages of `languages`, one per index; 0 past the end
//   65487  `name` ("Kestrane" by default); nothing when `answer_name` is false
//   65514  the services of `services` over streams kept in std::vector and
//          platform global memory, with an abort check that answers `abort`
//          (the lists asked for kept in `service_lists`). Stream functions:
//          1 opens `stored` for reading (0 when it is empty), 2 empties
//          `written` and opens it for writing, 3 reads, 4 appends, 5 seeks
//          in `stored`, 6 closes (counted in `stream_closes`); a write
//          through a read handle moves nothing, a write moves at most what
//          `write_room` leaves of `written`
//   65511  an "INFO" interface when `supply_info` is set, "MEM " never: a
//          stand-in palette that keeps every request in `info_requests`,
//          keeps the registration record of request 22 in `palette_client`
//          and answers `palette_id`; every other request answers
//          `info_responder`'s answer, else `info_answer`
//   65500  `storage`; 64768 `has_new_data`
//   65445  `open_format_write` (the names kept), 65433 counted
//   65446  `open_format_read` (the names kept), 65434 counted
//   65457  the block kept in `gen_purpose`, `gen_purpose_answer`
//   65432/65430 the DC of the headless device, 65431/65429 recorded,
//   65440/65438/65428 `in_place` rectangles, 65528 attribute 0xF005 `default_rect`
//   the range requests: `ranges` (range_table.h)
//   64772 `extended_colors` (colour values above 255 reported packed)
//   64774 `name_links` (the host keeps names and links of its own)
//   64770  `colour_table` (its address in the word, answer 1), nothing while
//          it is empty; 64771 the blocks handed back kept in `colours_returned`
//   65024  the property-change notice kept in `notices` (its first value
//          record and texts copied), 0
//   65516  the undo record kept in `undo_records` (Destroy() gives back to
//          LibFreeUndo each one a test left there)
//   65510  the undo context kept in `undo_begins`; 65509 the description
//          block's two texts kept in `undo_ends`
//   65515  the menu request kept in `menu_requests`; 0 unless `menu_bar` is
//          set: then the chart menu is inserted into (selector 1) and
//          removed from (selector 6) that bar, the edit commands' ids come
//          from `edit_ids` and their states are kept in `command_states`
//   65530, 65527, 65436, 65407, 65406, 65403: recorded, 0
//
// Memory. A host named "" or "Cellix" gets instances in the engine's global
// memory; every other host gets them from its own allocator (services 7, 9,
// 10, 12), which here is platform global memory too. Lock() turns LibCreate's
// handle into the instance pointer either way; Release() unlocks it and,
// after LibDestroy, frees it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/tests/host/range_table.h"
#include "platform/base/types.h"
#include "zvcher22/chart_component.h"
#include "zvcher22/chart_palette.h"
#include "zvcher22/chart_script.h"

struct WGLContext;

namespace charttest {

// The module files a test copies into its program directory.
struct EngineFiles {
    bool shared_services = true; // zvsso31.so
    bool conversion = true;      // zvscmo10.so
    bool ui_library = true;      // zvuir21.so
    bool intl = true;            // zvsiso11.so
    bool language = true;        // zchr22en.res
    bool second_language = true; // zchn22en.res
    bool backgrounds = true;     // zvbkgr.res, the graphics library's patterns
    bool edit_control = true;    // zvedr31.so, the in-place edit's control
    bool sheet_reader = false;   // zvclrr22.so, the spreadsheet-file reader
    bool import_filter = false;  // zvxl5o01.so, the tests' import filter
};

// Copies the engine and the chosen modules into the test's program
// directory. The optional outside readers it leaves out lose every
// reference the process still holds on them: the chart binds them at every
// call and never frees them, so an earlier test's module would answer.
bool CopyEngineFiles(const EngineFiles &files = EngineFiles());

// The engine's entries, bound by name.
struct ChartEntries {
    LibCreateFn LibCreate = nullptr;
    LibDestroyFn LibDestroy = nullptr;
    LibActivateFn LibActivate = nullptr;
    LibSizeFn LibSize = nullptr;
    LibPaintFn LibPaint = nullptr;
    LibDuplicateFn LibDuplicate = nullptr;
    LibOpenFn LibOpen = nullptr;
    LibTerminateFn LibTerminate = nullptr;
    LibPropertyFn LibProperty = nullptr;
    LibPropertySetFn LibPropertySet = nullptr;
    LibMessageFn LibMessage = nullptr;
    LibCloseFn LibClose = nullptr;
    LibFullSizeFn LibFullSize = nullptr;
    LibGenPurposeFn LibGenPurpose = nullptr;
    LibClassGenPurposeFn LibClassGenPurpose = nullptr;
    LibDataFn LibData = nullptr;
    LibUndoFn LibUndo = nullptr;
    LibFreeUndoFn LibFreeUndo = nullptr;
    LibPropertyTypeFn LibPropertyType = nullptr;
    LibPropertyOptionsFn LibPropertyOptions = nullptr;
    LibParamPropertyFn LibParamProperty = nullptr;
    LibParamPropertySetFn LibParamPropertySet = nullptr;
    int required_bound = 0;
    int optional_bound = 0;
};

// A host colour table (16 x 16 colours from byte 8, the host-palette
// slots' list from byte 1546) whose colours are all `colour` (0x00BBGGRR);
// every slot shows the first colour.
std::vector<uint8_t> OneColourHostTable(uint32_t colour);
// The colour (0x00BBGGRR) the drawing colour table now gives colour number
// `index` (by default the palette colour the tests probe).
constexpr uint16_t kProbedColour = 5;
uint32_t DrawnColour(WGLContext *context, uint16_t index = kProbedColour);

// A headless device: a memory DC with a bitmap, and the device and geometry
// records over it: the DC as output and reference DC, a 28-byte
// description; the object, visible and window rectangles all the bitmap,
// its size as extent and ten times its 96 pixels per inch as resolutions.
struct HeadlessDevice {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    ChtDeviceInfo device = {};
    ChtGeometry geometry = {};
    HeadlessDevice(int width = 400, int height = 300);
    ~HeadlessDevice();
    HeadlessDevice(const HeadlessDevice &) = delete;
    HeadlessDevice &operator=(const HeadlessDevice &) = delete;
};

class ChartTestHost {
  public:
    ChartTestHost();
    ~ChartTestHost();

    // Loads "ZVCHER22.DLL" and binds the entries; false when it cannot.
    bool Load();
    void Unload();
    HMODULE module() const { return module_; }
    const ChartEntries &lib() const { return lib_; }

    // LibCreate with this host; the handle, 0 on failure.
    uintptr_t Create();
    ChtInstance *Lock(uintptr_t handle);
    // Unlocks the handle, and frees it when the engine is done with it.
    void Release(uintptr_t handle, bool free_it);
    // Create + Lock; null on failure.
    ChtInstance *CreateLocked(uintptr_t *handle);
    // LibDestroy and Release.
    void Destroy(uintptr_t handle, ChtInstance *instance);

    // The callback table.
    std::vector<std::string> languages = {"EN"};
    std::string name = "Kestrane";
    bool answer_name = true;
    std::set<uint32_t> services = {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13};
    bool supply_info = false;
    intptr_t storage = 1;
    intptr_t has_new_data = 0;
    bool abort = false;
    intptr_t extended_colors = 0;
    intptr_t name_links = 0;
    int abort_on_poll = 0; // the abort check answers stop from this poll on (0: never)
    int polls = 0;         // the abort check's calls
    ChtRect32 default_rect = {0, 0, 0, 0};
    bool answer_default_rect = false;
    HDC device_dc{};
    // The host's data ranges (range_table.h).
    RangeTable ranges;

    // Streams: the chart stored for reading, what a write produced.
    std::vector<uint8_t> stored;
    std::vector<uint8_t> written;
    size_t write_room = SIZE_MAX; // the most bytes `written` takes
    int stream_closes = 0;
    // 65445 (data of a named format opened for writing): the answer and the
    // format names asked for; 65433 (that writing ended) is counted.
    intptr_t open_format_write = 1;
    std::vector<std::string> write_formats;
    // 65446 (data of a named format opened for reading): the answer and the
    // format names asked for; 65434 (that reading ended) is counted.
    intptr_t open_format_read = 0;
    std::vector<std::string> read_formats;
    // 64770: the host's colour table (none while empty); 64771: the blocks
    // handed back.
    std::vector<uint8_t> colour_table;
    std::vector<intptr_t> colours_returned;
    // 65457: the requests the engine left to the host, and the answer.
    std::vector<ChtGenPurposeBlock> gen_purpose;
    intptr_t gen_purpose_answer = 0;
    // 65024: the property-change notices, each with its first value record,
    // that record's text (when it is one) and the owner's class name.
    struct Notice {
        ChtScriptNotice record;
        ChtScriptValue value;
        std::string text;
        std::string class_name;
    };
    std::vector<Notice> notices;

    // Undo: the records handed over (oldest first), the undo context of
    // each group's begin, the two texts of each group's end.
    std::vector<void *> undo_records;
    std::vector<intptr_t> undo_begins;
    std::vector<std::pair<std::string, std::string>> undo_ends;

    // What the host saw.
    std::vector<uint16_t> codes;                      // every request, in order
    std::function<void(uint16_t)> on_request;         // called first with each
    std::map<uint16_t, int> counts;                   // requests by code
    std::vector<uint16_t> unexpected;                 // codes the table does not know
    std::vector<std::pair<intptr_t, intptr_t>> hooks; // 65436 arguments
    std::vector<ChtRect32> invalidated;               // 65530 rectangles
    std::vector<std::vector<uint32_t>> service_lists; // 65514 lists asked for
    int count(uint16_t code) const;

    // 65515: a host with a menu bar (none: every menu request answers 0),
    // its edit commands' ids by kind (cut 2, copy 3, paste 4, clear 32),
    // the last state (2 available, 3 not) of each id, and every request as
    // {selector, kind, value}.
    HMENU menu_bar{};
    std::map<uint16_t, uint16_t> edit_ids = {{2, 0x7102}, {3, 0x7103}, {4, 0x7104}, {32, 0x7120}};
    std::map<uint32_t, intptr_t> command_states;
    struct MenuRequestSeen {
        intptr_t selector;
        uint16_t kind;
        uint32_t value;
        std::string title;
    };
    std::vector<MenuRequestSeen> menu_requests;
    int menu_requests_of(intptr_t selector, uint16_t kind) const;

    // The host's "INFO" interface: its request entry's calls; the stand-in
    // palette's registration and answers.
    std::vector<std::pair<int32_t, intptr_t>> info_requests;
    ChtPaletteClient palette_client = {};
    intptr_t palette_id = 7;
    intptr_t info_answer = 0;
    // When set, answers every request but the registration in place of
    // `info_answer`.
    std::function<intptr_t(int32_t, intptr_t)> info_responder;

  private:
    static intptr_t Callback(uintptr_t host, uint16_t code, intptr_t a, intptr_t b);
    intptr_t Answer(uint16_t code, intptr_t a, intptr_t b);
    void FillServices(const uint32_t *numbers, ChtHostServiceFn *out);
    intptr_t MenuRequest(intptr_t selector, intptr_t record);

    HMODULE module_{};
    ChartEntries lib_;
    std::set<uintptr_t> host_blocks_;
    ChtInterface info_ = {};
};

// The sample chart the default instance shows: a new chart of the host's
// own data with the values 20, 10, 15, 12 / 30, 25, 27, 29 / 25, 15, 21, 17
// (four series over three categories), the series names "North", "South",
// "East", "West" and the categories "1st Qtr" to "3rd Qtr" (the language
// library's strings 13000-13006), stored through property 51. Null when it
// cannot be made.
ChtInstance *CreateSampleChart(ChartTestHost &host, uintptr_t *handle);

// A chart of the host's own data made the same way: `series` series of
// `categories` values each (the values category by category, one per
// series), the series names, then the category names (at most 16 names in
// all). Without names the chart has no names and any size; with no series
// it has no data.
ChtInstance *CreateDataChart(ChartTestHost &host, uintptr_t *handle, int series, int categories,
                             const char *const *names, const double *values);

// The clustered bar chart of three series ("Alpha", "Beta", "Gamma") over
// four categories ("Q1" to "Q4"), its title on top and its legend on the
// right.
ChtInstance *CreateClusteredBarChart(ChartTestHost &host, uintptr_t *handle);

} // namespace charttest
