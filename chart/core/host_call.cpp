// Requests to the host: the callback, the services request, the device
// context exchange, the host window, the repaint asked for, and the
// script notices held back.
#include <cstring>

#include "chart/core/engine.h"

namespace {

// The host attribute of the host window (request 65528).
constexpr uint32_t kAttrHostWindow = 0xF00D;

// The engine's suspension count of the script notices (one chart operation
// at a time).
int32_t g_suspended = 0;

} // namespace

intptr_t chCallHost(ChtInstance *chart, uint16_t code, intptr_t a, intptr_t b) {
    if (!chart || !chart->host_callback)
        return 0;
    return chart->host_callback(chart->host_value, code, a, b);
}

bool chRequestServices(ChtInstance *chart, const uint32_t *numbers, ChtHostServiceFn *out) {
    size_t n = 0;
    while (numbers[n])
        ++n;
    for (size_t i = 0; i < n; ++i)
        out[i] = nullptr;
    chCallHost(chart, CHT_HOST_SERVICES, reinterpret_cast<intptr_t>(numbers), reinterpret_cast<intptr_t>(out));
    for (size_t i = 0; i < n; ++i)
        if (!out[i])
            return false;
    return true;
}

bool chHostName(ChtInstance *chart, char name[CHT_HOST_NAME_BYTES]) {
    std::memset(name, 0, CHT_HOST_NAME_BYTES);
    const bool answered = chCallHost(chart, CHT_HOST_NAME, reinterpret_cast<intptr_t>(name), 0) != 0;
    name[CHT_HOST_NAME_BYTES - 1] = 0;
    return answered;
}

void chAcquireHostDC(ChtInstance *chart) {
    intptr_t dc = 0, second = 0;
    chart->host_dc[0] = chart->host_dc[1] = 0;
    if (chCallHost(chart, CHT_HOST_GET_DC, reinterpret_cast<intptr_t>(&dc), 0)) {
        chart->host_dc[0] = dc;
        chart->host_dc[1] = dc;
    }
    chart->second_host_handle = 0;
    if (chCallHost(chart, CHT_HOST_SECOND_HANDLE, reinterpret_cast<intptr_t>(&second), 0))
        chart->second_host_handle = second;
}

void chReleaseHostDC(ChtInstance *chart) {
    chCallHost(chart, CHT_HOST_RELEASE_DC, reinterpret_cast<intptr_t>(&chart->host_dc[1]), 0);
    chCallHost(chart, CHT_HOST_END_DC, reinterpret_cast<intptr_t>(&chart->host_dc[0]), 0);
}

void chSetHostKind(ChtInstance *chart) {
    char name[CHT_HOST_NAME_BYTES];
    if (!chHostName(chart, name)) {
        chart->host_kind = CHT_HOST_KIND_NONE;
        return;
    }
    if (std::strcmp(name, "Scrivane") == 0)
        chart->host_kind = CHT_HOST_KIND_SCRIVANE;
    else if (std::strcmp(name, "Kestrane") == 0)
        chart->host_kind = CHT_HOST_KIND_KESTRANE;
    else if (name[0] == 0 || std::strcmp(name, "Cellix") == 0)
        chart->host_kind = CHT_HOST_KIND_NONE;
    else
        chart->host_kind = CHT_HOST_KIND_OTHER; // "Folianto" and any other name
}

void chInitInstanceFields(ChtInstance *chart, uintptr_t host_value) {
    chart->open_mode = 0;
    chart->activation_words[1] = 1;
    chart->second_window = 0;
    chart->extent[0] = chart->extent[1] = 0;
    for (uint32_t &flag : chart->change_flags)
        flag = 1;
    chart->host_value = host_value;
    chart->palette_registration = -1;
    chart->host_window_class[0] = 0;
    for (int32_t &scale : chart->metric_scale)
        scale = 1;
    chart->change_counter = 1;
    // The edit commands are the edit messages' numbers until a host that
    // shows the chart's menus gives its own.
    for (int i = 0; i < 4; ++i)
        chart->edit_commands[i] = uint16_t(768 + i);
    chart->final_word = CHT_FINAL_WORD;
}

intptr_t chNullHostCallback(uintptr_t, uint16_t, intptr_t, intptr_t) { return 0; }

uint32_t chHostWindow(ChtInstance *chart) {
    if (!chart)
        return 0;
    if (chart->host_window)
        return chart->host_window;
    struct Attribute {
        uint32_t id;
        uint32_t size;
        intptr_t value;
    };
    uint32_t window = 0;
    Attribute a = {kAttrHostWindow, sizeof window, reinterpret_cast<intptr_t>(&window)};
    if (chCallHost(chart, CHT_HOST_ATTRIBUTE, reinterpret_cast<intptr_t>(&a), 0) && window)
        chart->host_window = window;
    return chart->host_window;
}

void chInvalidate(ChtInstance *chart, int32_t) {
    if (!chart || chart->creating_ranges)
        return;
    ChtRect32 r = chart->chart_rect;
    if (chart->in_place && chart->opened && chart->open_mode == 0) {
        ChtRect32 object = {};
        if (chCallHost(chart, CHT_HOST_OBJECT_RECT, reinterpret_cast<intptr_t>(&object), 0))
            r = object;
    } else {
        // A quarter more to the right and downwards, for what the layout may
        // move out of the old rectangle.
        r.right += (r.right - r.left) / 4;
        r.bottom += (r.bottom - r.top) / 4;
    }
    chCallHost(chart, CHT_HOST_INVALIDATE, 0, reinterpret_cast<intptr_t>(&r));
}

void chInvalidateAndRelayout(ChtInstance *chart, int32_t reserved) {
    if (!chart)
        return;
    chart->needs_layout = 1;
    chInvalidate(chart, reserved);
}

int32_t chSuspendNotifications(int32_t flag) {
    if (flag) {
        ++g_suspended;
        return 0;
    }
    if (g_suspended > 0)
        --g_suspended;
    return g_suspended;
}

int32_t chNotificationsSuspended(void) { return g_suspended; }
