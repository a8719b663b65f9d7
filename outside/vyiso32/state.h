// The layer's process-wide state, in one record.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vyiso32/vyiso32.h"

namespace vyiso {

// Report modes are kept per code byte.
constexpr size_t kCodeCount = 256;

struct WindowCallback {
    HWND window;
    PLERRORCALLBACK callback;
};

struct State {
    std::mutex mu; // the pending error and report modes (reports may come from any thread)
    PLERRORRECORD pending{};
    bool isPending = false;
    int32_t modes[kCodeCount] = {};
    PLERRORCONTEXT contextInfo{};
    std::string contextName;
    PLERRORCALLBACK fatalCallback = nullptr;
    std::vector<WindowCallback> windowCallbacks;

    int32_t waitDepth = 0;
    HCURSOR waitPrevious{};

    bool intlLoaded = false;
    PLINTLSETTINGS intl{};

    PLHELPREQUEST lastHelp{};

    uint32_t randomSeed = 1; // PlRandom's generator
};

State &G();

// The layer's own module (its string table and dialog templates).
HMODULE SelfModule();

// The locale, read on first use and after PlReloadSettings.
const PLINTLSETTINGS &Intl();

// Copies text into buffer of size; false (nothing written past size) when it
// does not fit.
bool CopyText(const char *text, char *buffer, uint32_t size);

} // namespace vyiso
