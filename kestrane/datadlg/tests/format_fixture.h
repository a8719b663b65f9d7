// The display-format tests' start: the language module and shell, and the
// expression library that compiles and runs the formats.
#pragma once

#include <gtest/gtest.h>

#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/tests/library_fixture.h"

namespace datadlg_test {

class FormatLibraryTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(StartLibrary({}));
    }
    void TearDown() override {
        StopLibrary();
        StopDialogShell();
    }
};

} // namespace datadlg_test
