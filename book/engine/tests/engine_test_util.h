// The engine's test host: an engine on a plain headless window whose own
// procedure journals what reaches it, and the engine's trace lines kept as a
// journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "platform/user/user.h"

namespace enginetest {

// A message that reached the host window's own procedure.
struct HostMessage {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
std::vector<HostMessage> &HostLog();
// Trace lines of the engine since the fixture started.
std::vector<std::string> &TraceLog();
// The lines that start with prefix.
std::vector<std::string> TraceLines(const std::string &prefix);
// The host procedure answers this for every message it does not leave to
// DefWindowProcA.
constexpr LRESULT kHostAnswer = 4242;
constexpr int kHostWidth = 200;
constexpr int kHostHeight = 120;

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Creation flags of the engine (before SetUp runs).
    uint32_t flags_ = PUMP_CREATE_SELECT_STACK;
    HWND window_{};
};

// Object data for a plain object of a class and id at a rectangle.
OBJECTDATA Data(uint32_t cls, uint32_t id, RECT rect, uint32_t flags = 0);

} // namespace enginetest
