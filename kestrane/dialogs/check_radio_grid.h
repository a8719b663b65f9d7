// The value grid of the check-box and radio-button definition dialog: one
// row per button, with the value it stores, for check boxes the value it
// stores when cleared, and the label shown beside it. The grid is a grid
// window; these functions build, fill and read it through its messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/user.h"

// Values taken from a field's value list at most, and the room of a cell.
constexpr int32_t kCheckRadioMaxValues = 128;
constexpr uint16_t kCheckRadioCellRoom = 256;
// Messages of an OK with no row that holds text.
constexpr uint32_t kCheckRadioNoCheckValues = 33027;
constexpr uint32_t kCheckRadioNoRadioValues = 33028;

struct ACheckRadioGrid {
    HWND grid{};
    // Column numbers in the grid, -1 when absent.
    int16_t valueColumn = -1;
    int16_t secondColumn = -1;
    int16_t labelColumn = -1;
    uint16_t visibleRows = 0;
    uint16_t rowHeight = 0;
};

// A heading and a width in pixels for each of the value, second value and
// label columns.
struct ACheckRadioColumn {
    std::string heading;
    int32_t width = 0;
};

// One row: its three texts (second empty for radio buttons) and the button
// it stands for (its index in the view's table, 0 none).
struct ACheckRadioRow {
    std::string value;
    std::string second;
    std::string label;
    uint16_t object = 0;
};

// The columns in grid order: value, second value (check boxes only),
// label, each limited to a cell's room; then one row, the current one.
void AddCheckRadioColumns(ACheckRadioGrid &g, bool checkBoxes, const ACheckRadioColumn columns[3]);

// Puts values (at most 128) into the value and label columns, each in a
// newly appended row, so that the rows already there stay as they are.
// Answers the number put.
int32_t AppendCheckRadioValues(ACheckRadioGrid &g, const std::vector<std::string> &values);

// Empties the grid to one empty row and puts values (at most 128) into rows
// 0, 1, ... Answers the number put.
int32_t RefillCheckRadioValues(ACheckRadioGrid &g, const std::vector<std::string> &values);

// Puts rows into the grid from row 0 on (appending rows as needed), each
// row's button kept with its value cell.
void PutCheckRadioRows(ACheckRadioGrid &g, const std::vector<ACheckRadioRow> &rows);

// Rows appended until the grid holds its visible rows, and one more when the
// current row is the last and holds text; the current cell is kept.
void KeepBlankCheckRadioRow(ACheckRadioGrid &g);

// Whether the row's value, label or second value cell holds text.
bool CheckRadioRowHasText(const ACheckRadioGrid &g, int32_t row);

// The rows that hold text, in grid order.
std::vector<ACheckRadioRow> ReadCheckRadioRows(const ACheckRadioGrid &g);

// The message of an OK when no row holds text.
inline uint32_t CheckRadioEmptyMessage(bool checkBoxes) {
    return checkBoxes ? kCheckRadioNoCheckValues : kCheckRadioNoRadioValues;
}

// Dialog controls the grid is built from: the hidden list box whose place it
// takes and the hidden statics that give each column's heading and width.
constexpr int32_t kCheckRadioListId = 666;
constexpr int32_t kCheckRadioFirstColumnStatic = 700;

// Builds the grid over list 666 of dialog (hidden and disabled), its columns
// from statics 700-702 (hidden and disabled; 701 only for check boxes) and
// one row, shows it and notes its visible rows. False when the dialog has
// no list 666 or the grid cannot be made.
bool CreateCheckRadioGrid(HWND dialog, ACheckRadioGrid &g, bool checkBoxes);
