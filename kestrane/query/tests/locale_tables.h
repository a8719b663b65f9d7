// The start the dialog tests of formulas and fields share: the data-access
// library with the expression library's locale block (the function
// catalogue the formula page lists), the dBASE-style driver, and the
// program's language module and shell with message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/shell/appstate.h"

namespace query_test {

class LocaleTablesTest : public structure_test::TablesTest {
  protected:
    // withPrinter: dialogs with a grid window measure with the printer's
    // reference context. withMemory: the in-memory test driver is loaded
    // beside the dBASE-style one. withWorkTables: the work-table driver too,
    // which SQL statements need for their result tables.
    void StartWithLocale(bool withPrinter, bool withMemory = false, bool withWorkTables = false) {
        if (withWorkTables) {
            ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so", "dbwtab.so"}, true));
        } else if (withMemory) {
            ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so", "dbtmem.so"}, true));
        } else {
            ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so"}, true));
        }
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(structure_test::kKindDbase);
        ASSERT_GE(driver_, 0);
        AppState().exprLocale = locale_;
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(withPrinter));
    }
    void StopWithLocale() {
        datadlg_test::StopDialogShell();
        AppState().exprLocale = nullptr;
        TablesTest::TearDown();
    }
};

} // namespace query_test
