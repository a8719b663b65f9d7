// chartdump: renders the sample chart through LibPaint into a bitmap of a
// given size and resolution and writes it as a PNG; lists the records of a
// chart stream; writes the sample chart's saved stream; or paints every
// chart style over the sample data into one contact sheet.
//
//   chartdump [--width W] [--height H] [--dpi D] OUT.png
//   chartdump --records STREAM    (type, length and the known fields of each record)
//   chartdump --save OUT.bin      (the sample chart saved through the host's stream)
//   chartdump --sheet OUT.png     (the 45 styles in a labelled grid of 9 x 5)
//
// It runs from the build's program directory (build/<config>/bin), where
// the engine ("ZVCHER22.DLL") and its modules are found by name; e.g.
//   build/check/bin/chartdump --width 500 --height 375 --dpi 96 sample.png
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fstream>
#include <iterator>
#include <vector>

#include "chart/store/record_dump.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/contact_sheet.h"
#include "platform/testkit/screenshot.h"

namespace {

constexpr int kDefaultWidth = 500, kDefaultHeight = 375, kDefaultDpi = 96;
constexpr int kLimit = 8192;

int Usage() {
    std::fprintf(stderr, "usage: chartdump [--width W] [--height H] [--dpi D] OUT.png\n"
                         "       chartdump --records STREAM\n"
                         "       chartdump --save OUT.bin\n"
                         "       chartdump --sheet OUT.png\n");
    return 2;
}

int ListRecords(const char *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "chartdump: %s cannot be read\n", path);
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string listing;
    const uint32_t records = chDumpRecords(bytes.data(), bytes.size(), &listing);
    std::fputs(listing.c_str(), stdout);
    std::printf("%u records, %zu bytes\n", records, bytes.size());
    return 0;
}

// The engine loaded and the sample chart made in it; null (and a message)
// when either fails.
ChtInstance *StartSample(charttest::ChartTestHost &host, uintptr_t *handle) {
    if (!host.Load()) {
        std::fprintf(stderr, "chartdump: the chart engine cannot be loaded\n");
        return nullptr;
    }
    ChtInstance *chart = charttest::CreateSampleChart(host, handle);
    if (!chart)
        std::fprintf(stderr, "chartdump: the sample chart cannot be made\n");
    return chart;
}

int SaveSample(const char *path) {
    charttest::ChartTestHost host;
    uintptr_t handle = 0;
    ChtInstance *chart = StartSample(host, &handle);
    if (!chart)
        return 1;
    intptr_t out = 0;
    const int32_t saved = host.lib().LibDuplicate(chart, &out, 2);
    host.Destroy(handle, chart);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(host.written.data()), std::streamsize(host.written.size()));
    if (saved != 0 || !file) {
        std::fprintf(stderr, "chartdump: saving answered %d, %s not written\n", int(saved), path);
        return 1;
    }
    return 0;
}

int WriteSheet(const char *path) {
    charttest::ChartTestHost host;
    if (!host.Load()) {
        std::fprintf(stderr, "chartdump: the chart engine cannot be loaded\n");
        return 1;
    }
    charttest::HeadlessDevice sheet(charttest::kSheetWidth, charttest::kSheetHeight);
    std::string failures;
    const bool painted = charttest::PaintContactSheet(host, sheet.dc, &failures);
    std::fputs(failures.c_str(), stderr);
    if (!testkit::Screenshot(sheet.dc, path)) {
        std::fprintf(stderr, "chartdump: %s not written\n", path);
        return 1;
    }
    return painted ? 0 : 1;
}

// A picture goes only to a file named for it (OUT.png): a chart file or
// any other file named by mistake is never written over.
bool NamesPng(const std::string &name) {
    if (name.size() < 5)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char &c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png";
}

int NotPng(const std::string &name) {
    std::fprintf(stderr, "chartdump: %s is not a .png name; nothing was written (the picture goes only to OUT.png)\n",
                 name.c_str());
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
    if (argc == 3 && std::strcmp(argv[1], "--records") == 0)
        return ListRecords(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0)
        return SaveSample(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--sheet") == 0)
        return NamesPng(argv[2]) ? WriteSheet(argv[2]) : NotPng(argv[2]);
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
    if (!NamesPng(out))
        return NotPng(out);

    charttest::ChartTestHost host;
    uintptr_t handle = 0;
    ChtInstance *chart = StartSample(host, &handle);
    if (!chart)
        return 1;
    charttest::HeadlessDevice device(width, height);
    device.geometry.resolution_x = device.geometry.resolution_y = uint16_t(10 * dpi);
    const int32_t painted = host.lib().LibPaint(chart, &device.device, &device.geometry, 1);
    const bool written = painted == 0 && testkit::Screenshot(device.dc, out);
    host.Destroy(handle, chart);
    if (!written) {
        std::fprintf(stderr, "chartdump: painting answered %d, %s not written\n", int(painted), out.c_str());
        return 1;
    }
    return 0;
}
