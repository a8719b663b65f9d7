// A fixture for tests of the engine's parts compiled into the test program:
// the engine's modules copied into the program directory, the language
// library loaded and the shared services bound, and everything given back
// (and the module state reset) at the end.
#pragma once

#include <gtest/gtest.h>

#include "chart/host/engine.h"
#include "chart/support/unicode.h"
#include "chart/tests/host/chart_test_host.h"
#include "platform/testkit/testkit.h"

namespace charttest {

class EngineParts : public ::testing::Test {
  protected:
    void SetUp() override {
        chResetModuleState();
        ASSERT_TRUE(CopyEngineFiles(files));
        ChtModuleState &m = chModule();
        m.language_library = chLoadDLL(HMODULE(), "ZCHR22EN.DLL");
        ASSERT_TRUE(bool(m.language_library));
        if (bind_services) {
            ASSERT_EQ(chBindSharedServices(0, &chNullHostCallback), 1);
            if (init_code_pages) {
                ASSERT_EQ(UNIInitCodePages(), 1);
            }
        }
    }
    void TearDown() override {
        UNITermCodePages();
        chFreeUiLibrary();
        chFreeLanguageLibrary();
        chFreeSharedServices();
        chResetModuleState();
    }

    EngineFiles files;
    bool bind_services = true;
    bool init_code_pages = true;
};

} // namespace charttest
