// The foundation's operations the whole engine shares: the
// current-chart stack, chart start-up and tear-down, host requests, shared
// services and the chart heap, library loading and registry paths,
// graphics configuration, strings of the language library.
#pragma once

#include <cstdint>

#include "chart/core/module_state.h"
#include "platform/base/check.h"

// Results of the engine's own routines.
constexpr int32_t CHT_OK = 0;
constexpr int32_t CHT_ERR_NO_MEMORY = 333;
constexpr int32_t CHT_ERR_STOPPED = 777;
// A push refused because six distinct charts are already nested.
constexpr int32_t CHT_ERR_STACK_FULL = 2;

// ---- Current-chart stack (chart_stack.cpp) -------------------------------------
// 0, or CHT_ERR_STACK_FULL for a seventh distinct chart (nothing changes).
int32_t chPushChart(ChtInstance *chart);
// Pops what the caller pushed: never an empty stack, and (when the caller
// names it) its chart is the one on top.
void chPopChart(const ChtInstance *expected = nullptr);
void chActivateChart(void);
ChtInstance *chCurrentChart(void);

// Pushes on construction, pops on destruction when the push succeeded.
class ChtChartScope {
  public:
    explicit ChtChartScope(ChtInstance *chart) : chart_(chart), pushed_(chPushChart(chart) == CHT_OK) {}
    ~ChtChartScope() {
        if (pushed_)
            chPopChart(chart_);
    }
    bool pushed() const { return pushed_; }
    ChtChartScope(const ChtChartScope &) = delete;
    ChtChartScope &operator=(const ChtChartScope &) = delete;

  private:
    ChtInstance *chart_;
    bool pushed_;
};

// ---- Host requests (host_call.cpp) ---------------------------------------------
intptr_t chCallHost(ChtInstance *chart, uint16_t code, intptr_t a, intptr_t b);
// Asks the host for the listed services (zero-ended); true only when every
// entry came back nonzero. out has one slot per number.
bool chRequestServices(ChtInstance *chart, const uint32_t *numbers, ChtHostServiceFn *out);
// The host's name (request 65487) into a 64-byte buffer; false on no answer.
bool chHostName(ChtInstance *chart, char name[64]);
constexpr int CHT_HOST_NAME_BYTES = 64;
void chAcquireHostDC(ChtInstance *chart);
void chReleaseHostDC(ChtInstance *chart);
// The host window: the instance's, else asked from the host once (attribute
// 0xF00D) and kept; 0 when there is none.
uint32_t chHostWindow(ChtInstance *chart);
// Asks the host to repaint the chart; with relayout the chart is laid out
// again first (needs-layout set).
void chInvalidate(ChtInstance *chart, int32_t reserved);
void chInvalidateAndRelayout(ChtInstance *chart, int32_t reserved);
// A host value of the null host: the callback that answers 0 to everything.
intptr_t chNullHostCallback(uintptr_t host, uint16_t code, intptr_t a, intptr_t b);
void chInitInstanceFields(ChtInstance *chart, uintptr_t host_value);
void chSetHostKind(ChtInstance *chart);
// Notices held back: a nonzero flag raises the engine's suspension count
// (0 returned); 0 lowers it, never below 0, and returns the new count.
int32_t chSuspendNotifications(int32_t flag);
// The suspension count.
int32_t chNotificationsSuspended(void);

// ---- Shared services and the chart heap (services.cpp, globalmem.cpp) -----------
int32_t chBindSharedServices(uintptr_t host, ChtHostCallback callback);
void *chLoadSharedServices(void);
int32_t chHeapErrorReport(uint32_t heap, const void *block, int32_t error);
intptr_t chPaletteServiceEntry(int32_t request, intptr_t target);
void chFreeSharedServices(void);
// The chart heap: blocks from the "MEM " interface (zero-filled).
void *chMEM_ALLOC(uint32_t bytes);
void chMEM_FREE(void *block);
void *chMemRealloc(void *block, uint32_t bytes);
uint32_t chMemSize(const void *block);
constexpr uint32_t CHT_HEAP_FLAGS = 1024;
// The heap error report's limits.
constexpr uint32_t CHT_HEAP_REPORTS_SHOWN = 4;
constexpr const char *kChtChartDebugKey = "Software\\Zorva\\Components\\Chart";

// The engine's own global memory: locked, moveable, zero-filled blocks.
void *chGlobalAlloc(uint32_t bytes);
void chGlobalFree(void *block);
void *chGlobalRealloc(void *block, uint32_t bytes);
uint32_t chGlobalSize(const void *block);
int32_t chSetShareableAllocations(int32_t on);

// ---- Library loading, registry paths, assertion hooks (library.cpp) ------------
constexpr int CHT_PATH_BYTES = 528;
constexpr int CHT_NAME_LIMIT = 525;
constexpr int CHT_REGISTRY_VALUE_BYTES = 525;
HMODULE chLoadDLL(HMODULE module, const char *name);
int32_t chReadRegistryString(HKEY root, const char *key, const char *value, char *buffer, uint32_t size);
void chModuleDirectory(HMODULE module, char *buffer, uint32_t size);
intptr_t chUiRequest(int32_t code, intptr_t argument);
void chFreeUiLibrary(void);
int32_t chFreeLanguageLibrary(void);
// Loads the language library in the host's language order; true when loaded.
bool chLoadLanguageLibrary(ChtInstance *chart);

// ---- Language strings and messages (strings.cpp) -------------------------------
int32_t chLoadResString(uint32_t id, char *buffer, int32_t size);
// A message box of two language strings (text and caption), no owner.
void chMessageBoxStrings(uint32_t text_id, uint32_t caption_id, uint32_t style);

// String numbers of the language library.
constexpr uint32_t CHT_STR_DEFAULT_TITLE = 101;
constexpr uint32_t CHT_STR_DEFAULT_AXIS1 = 105;
constexpr uint32_t CHT_STR_DEFAULT_AXIS2 = 106;
constexpr uint32_t CHT_STR_CAPTION = 188;
constexpr uint32_t CHT_STR_NATIVE_FORMAT = 287;
constexpr uint32_t CHT_STR_PICTURE_FORMAT = 288;
constexpr uint32_t CHT_STR_STYLE_EXTENSION = 355; // the style files' extension

// Where the chart's style files are found: the registry key and its values.
constexpr const char *CHT_STYLE_KEY = "Software\\Zorva\\Components\\Chart\\2.2";
constexpr const char *CHT_STYLE_DIRECTORY_VALUE = "Style Directory";
constexpr const char *CHT_DEFAULT_STYLE_VALUE = "Default Style";
constexpr uint32_t CHT_STR_NO_SERVICES = 374;
constexpr uint32_t CHT_STR_DEFAULT_FACE = 379;
constexpr uint32_t CHT_STR_NO_UI_LIBRARY = 405;
constexpr uint32_t CHT_STR_SAMPLE_SERIES = 13000;   // 13000..13003
constexpr uint32_t CHT_STR_SAMPLE_CATEGORY = 13004; // 13004..13006
constexpr uint16_t CHT_DIALOG_CHART_TYPE = 4096;

// The engine's own texts, carried by the engine module.
constexpr uint32_t CHT_OWN_STR_FALLBACK_TEXT = 1;
constexpr uint32_t CHT_OWN_STR_ERROR_CAPTION = 2;
