// The module state and the current-chart stack.
//
// Every entry that takes an instance pushes it and pops it on every path.
// A push of the chart already on top only counts; another chart takes a new
// slot and is activated (its pointers loaded into the engine state). Six
// distinct charts may be nested; a seventh push is refused and changes
// nothing, so a runaway nesting can never write past the stack.
#include <cstring>
#include <new>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "platform/base/check.h"

namespace {

ChtModuleState g_module;

void InitModuleState(ChtModuleState &m) {
    m.~ChtModuleState();
    new (&m) ChtModuleState();
    m.stack.top = -1;
    std::memcpy(m.host_language, "XX", 3);
    m.own_palette.references = 0;
    m.draw.connect_missing_points = 1;
}

struct ModuleStateInit {
    ModuleStateInit() { InitModuleState(g_module); }
} g_module_init;

} // namespace

ChtModuleState &chModule() { return g_module; }

ChtDrawState &chDrawState() { return g_module.draw; }

void chSetConnectMissingPoints(int32_t on) { g_module.draw.connect_missing_points = on ? 1 : 0; }

bool chConnectsMissingPoints(const ChtInstance *chart) {
    return chart && (chart->option_word & CHT_OPTION_CONNECT_MISSING) && g_module.draw.connect_missing_points;
}

ChtUpperHooks &chUpperHooks() { return g_module.upper_hooks; }

void chResetModuleState() { InitModuleState(g_module); }

ChtInstance *chCurrentChart(void) { return g_module.engine.current_chart; }

void chActivateChart(void) {
    ChtEngineState &e = g_module.engine;
    e.active_chart = e.current_chart;
    ChtInstance *chart = e.active_chart;
    if (!chart)
        return;
    e.series_table = chart->series.data;
    e.layout_scratch = chart->layout_scratch;
    e.scratch_word = chart->scratch_word;
    e.drawing_context = chart->drawing_context;
    e.style_pool = chart->style_pool;
    e.element_list = &chart->element_list;
}

int32_t chPushChart(ChtInstance *chart) {
    ChtChartStack &s = g_module.stack;
    KST_ASSERT(s.top >= -1 && s.top < CHT_STACK_SLOTS);
    const bool same_on_top = s.top >= 0 && s.charts[s.top] == chart;
    if (!same_on_top && s.top + 1 >= CHT_STACK_SLOTS)
        return CHT_ERR_STACK_FULL;
    g_module.engine.current_chart = chart;
    if (same_on_top) {
        s.counts[s.top] += 1;
        return CHT_OK;
    }
    s.top += 1;
    s.charts[s.top] = chart;
    s.counts[s.top] = 1;
    chActivateChart();
    return CHT_OK;
}

void chPopChart(const ChtInstance *expected) {
    ChtChartStack &s = g_module.stack;
    // Every pop matches a push of its caller's: a pop of the empty stack or
    // of another chart than the caller pushed is a fault of the caller (a
    // release build still leaves the empty stack alone).
    KST_ASSERT(s.top >= 0);
    if (s.top < 0)
        return;
    KST_ASSERT(s.counts[s.top] > 0);
    KST_ASSERT(!expected || s.charts[s.top] == expected);
    s.counts[s.top] -= 1;
    if (s.counts[s.top] > 0)
        return;
    s.charts[s.top] = nullptr;
    s.top -= 1;
    ChtEngineState &e = g_module.engine;
    if (s.top < 0) {
        e.current_chart = nullptr;
        return;
    }
    if (e.current_chart != s.charts[s.top]) {
        e.current_chart = s.charts[s.top];
        chActivateChart();
    }
}
