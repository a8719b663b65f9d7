// A data window's request and state without the dialog, for the tests of
// the grid and its pages: a sheet of its own, the cursor on (2, 2), cells
// of 70 x 17 pixels with row numbers 62 and row labels 84 wide.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_state.h"
#include "chart/tests/engine_fixture.h"

namespace charttest {

class DataWindowState : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        ASSERT_EQ(chSheetCreate(&request.sheet), 1);
        state = std::make_unique<ChtDataWindowState>();
        state->request = &request;
        request.state = state.get();
        state->cursor_column = 2;
        state->cursor_row = 2;
        state->row_height = 17;
        state->column_width = 70;
        state->row_number_width = 62;
        state->row_label_width = 84;
    }
    void TearDown() override {
        dw_release_state_slot(state.get());
        chSheetRelease(request.sheet);
        EngineParts::TearDown();
    }
    void Orient(bool series_in_columns) { chSheetSetFlag(request.sheet, CHT_SQ_BIT0, series_in_columns ? 1 : 0); }

    ChtDataRequest request{};
    std::unique_ptr<ChtDataWindowState> state;
};

} // namespace charttest
