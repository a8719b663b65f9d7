// The chart host: the program's one component session with the chart
// engine ("Zorva Chart" of "ZVCHER22.DLL"), one component instance per
// chart, and the answers to the engine's requests (host identity, files,
// device, data ranges and cursors, invalidation, dialogs and errors).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/ole/afid/afid_api.h"
#include "kestrane/ole/chart/chart_ranges.h"
#include "platform/base/types.h"

// The host's side of one chart.
struct ChartHostRecord {
    // The chart's data (rows and columns with their headers); may be null.
    std::shared_ptr<ChartGridSource> data;
    AfidInstance *instance = nullptr;
    bool activated = false;
    bool open = false;
    ChartRanges ranges;
    // The engine's saved state kept while no instance exists, so that a
    // save writes it back unchanged and a reload may activate it.
    std::vector<uint8_t> stored;
    bool recompute_pending = false;
    // The view window whose part the chart draws in.
    HWND view;
};

// What the chart host needs of the program (filled by the wiring; every
// slot may stay empty).
struct ChartHostHooks {
    // A message box: kind 1 an error, 2 a warning; the text of string `id`
    // with `argument` (may be null) in it.
    void (*showMessage)(int kind, uint32_t id, const char *argument) = nullptr;
    // A resource string (the new chart's title, the placeholder text).
    std::string (*loadString)(uint32_t id) = nullptr;
    // A command-state refresh of the main window.
    void (*refreshCommands)() = nullptr;
    // The chart assistant: edits (or, for a new chart, makes) a chart's
    // data; false when cancelled. Empty: the chart tool and its commands
    // are unavailable.
    bool (*editChartWithAssistant)(ChartHostRecord *record, bool creating) = nullptr;
    // The chart data of a crosstab's selection.
    std::shared_ptr<ChartGridSource> (*buildChartDataFromSelection)() = nullptr;
    // The properties palette shown for an object opened for editing.
    void (*showProperties)(void *object) = nullptr;
    // The host's private services by four-letter id (the ids end with 0;
    // a service per id written to out, a place left alone when there is
    // none). Empty: the framework's default answer. (The program leaves it
    // empty: the palette's connection object is not laid out as the
    // engine's "INFO" interface, a table of {function, adjustment} entries,
    // so the engine keeps its own palette link.)
    void (*getPrivateServices)(const uint32_t *ids, void **out) = nullptr;
    // The program's main window (the help viewer's owner).
    HWND (*mainWindow)() = nullptr;
};
ChartHostHooks &GetChartHostHooks();

// Messages of the chart host.
constexpr uint32_t kChartMsgLoadLibrary = 38001;
constexpr uint32_t kChartMsgSession = 38004;
constexpr uint32_t kChartMsgActivate = 38005;
constexpr uint32_t kChartMsgTooMany = 38006;
constexpr uint32_t kChartMsgSave = 38007;
constexpr uint32_t kChartMsgCreate = 38009;
constexpr uint32_t kChartMsgPlaceholder = 38010;
constexpr uint32_t kChartMsgTooManyColumns = 38014;
constexpr uint32_t kChartStringNewTitle = 35600;
constexpr uint32_t kChartStringLanguage = 38015; // the host language letters

constexpr int kChartInstanceSlots = 20;
constexpr char kChartHostName[] = "Kestrane";
constexpr char kChartClassName[] = "Zorva Chart";
constexpr char kChartLibraryName[] = "ZVCHER22.DLL";
constexpr char kChartDataFormat[] = "Kestrane Chart";
constexpr char kChartContextFormat[] = "Zorva Chart";
constexpr char kChartToolsIni[] = "zvstools.ini";
constexpr char kChartRegistryCache[] = "kestrane.tbl";
constexpr intptr_t kChartHostVersion = 768;

// Engine properties the host sets.
constexpr uint16_t kChartPropSelect = 0xAE01;
constexpr uint16_t kChartPropSelectedElement = 0xAE02;
constexpr uint16_t kChartPropTitleKind = 0xA205;
constexpr uint16_t kChartPropTitleShown = 0xA801;
constexpr uint16_t kChartPropText = 0x4900;
constexpr uint16_t kChartPropLegend = 0x4804; // visible: the selected object shown
constexpr uint16_t kChartPropVisible = 0x4804;
constexpr uint16_t kChartPropType = 0xA00E;
constexpr int32_t kChartTypeScatterXY = 27;

// ---- Session ----
// Starts the session once (1), or shows 38004 (0). Writes the engine's
// class into the settings directory's tools INI when it is missing there.
bool StartChartSession();
void EndChartSession();
AfidSession *ChartSession();

// ---- Instances ----
// A new chart of `chart_type` for the record's data: created, activated and
// given its title; false after the failure was shown.
bool NewChartInstance(ChartHostRecord *record, int32_t chart_type);
// Takes a slot (20 at most: 38006) and activates; on failure the instance
// is destroyed and 38005 shown.
bool ActivateChartInstance(AfidInstance *instance, ChartHostRecord *record);
// Destroys the record's instance (the record keeps its data).
void DestroyChartInstance(ChartHostRecord *record);
ChartHostRecord *ChartRecordOfInstance(AfidInstance *instance);
int ChartInstanceCount();
// Sends the device properties: the drawing and target DCs, the chart's
// rectangle in the DC's logical units, ten inches in them and the window.
void SetChartDeviceProperties(ChartHostRecord *record, HDC dc, const RECT &rect, bool printing);
// Paints the chart (three phases) into `dc` in `rect` (logical units);
// false when there is no activated instance.
bool PaintChart(ChartHostRecord *record, HDC dc, const RECT &rect, bool printing);
// The record's data changed: the engine reads it again.
void NotifyChartDataChanged(ChartHostRecord *record);
int32_t ChartTypeOf(ChartHostRecord *record);
// A text property of the instance.
void SetChartTextProperty(AfidInstance *instance, uint16_t id, const std::string &text);
// Whether the engine registered an icon-bar hook; a command given to it
// (its 16-bit answer).
bool ChartIconBarHookSet();
intptr_t CallChartIconBarHook(ChartHostRecord *record, uint32_t command);

// ---- State ----
// The engine's state as bytes (the kept stored state without an activated
// instance); false when it could not be saved (38007 shown).
bool SaveChartState(ChartHostRecord *record, std::vector<uint8_t> *out);
// A chart from saved state: activated, or the bytes kept as the record's
// stored state.
bool LoadChartState(ChartHostRecord *record, const std::vector<uint8_t> &bytes);

// ---- Requests ----
// The chart's help (the engine's request 65403): the help file the
// engine's class names, with ">STEPS", opened at the topic of the chart's
// state; nothing when the engine names no file.
void ShowChartHelp(AfidInstance *instance);
intptr_t ChartHostRequest(AfidSession *session, AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second);

// A new empty file of the platform temporary directory whose name starts
// with `prefix`, created exclusively; empty when none can be made.
std::string NewChartTempFileName(const char *prefix);
