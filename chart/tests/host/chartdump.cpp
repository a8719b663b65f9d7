// chartdump: renders the sample chart through LibPaint into a bitmap of a
// given size and resolution and writes it as a PNG.
//
//   chartdump [--width W] [--height H] [--dpi D] OUT.png
//
// It runs from the build's program directory (build/<config>/bin), where
// the engine ("ZVCHER22.DLL") and its modules are found by name; e.g.
//   build/check/bin/chartdump --width 500 --height 375 --dpi 96 sample.png
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/tests/host/chart_test_host.h"
#include "platform/testkit/screenshot.h"

namespace {

constexpr int kDefaultWidth = 500, kDefaultHeight = 375, kDefaultDpi = 96;
constexpr int kLimit = 8192;

int Usage() {
    std::fprintf(stderr, "usage: chartdump [--width W] [--height H] [--dpi D] OUT.png\n");
    return 2;
}

bool Number(const char *text, int *out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 1 || v > kLimit)
        return false;
    *out = int(v);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    int width = kDefaultWidth, height = kDefaultHeight, dpi = kDefaultDpi;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int *target = arg == "--width" ? &width : arg == "--height" ? &height : arg == "--dpi" ? &dpi : nullptr;
        if (target) {
            if (i + 1 >= argc || !Number(argv[++i], target))
                return Usage();
        } else if (out.empty() && !arg.empty() && arg[0] != '-') {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty())
        return Usage();

    charttest::ChartTestHost host;
    if (!host.Load()) {
        std::fprintf(stderr, "chartdump: the chart engine cannot be loaded\n");
        return 1;
    }
    uintptr_t handle = 0;
    ChtInstance *chart = charttest::CreateSampleChart(host, &handle);
    if (!chart) {
        std::fprintf(stderr, "chartdump: the sample chart cannot be made\n");
        return 1;
    }
    charttest::HeadlessDevice device(width, height);
    device.geometry.resolution_x = device.geometry.resolution_y = uint16_t(dpi);
    const int32_t painted = host.lib().LibPaint(chart, &device.device, &device.geometry, 1);
    const bool written = painted == 0 && testkit::Screenshot(device.dc, out);
    host.Destroy(handle, chart);
    if (!written) {
        std::fprintf(stderr, "chartdump: painting answered %d, %s not written\n", int(painted), out.c_str());
        return 1;
    }
    return 0;
}
