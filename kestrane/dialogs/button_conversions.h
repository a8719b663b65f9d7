// Turning design objects of the current view from one presentation of a
// field into another: a field box into check boxes or radio buttons, the
// value rows of the check-box and radio-button definition into button
// objects, and a check box or button group back into a field box.
//
// Objects are named by their index in the current view's table: adding an
// object may move the table's records, so no address is kept across one.
//
// Buttons made from values are laid out from the top-left corner of the
// object they replace, one below the other, each at the size a new button
// takes for its label. A field box and a button keep two styles in swapped
// places: the box's label style is the button's object style and the box's
// object style the style of the button's box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/dialogs/check_radio_grid.h"
#include "kestrane/objects/object.h"

struct ACheckRadioDefinition;

// The button style of a group's flags (bits 1-2): check boxes or radio
// buttons.
constexpr uint16_t kButtonStyleBits = 0x0006;
constexpr uint16_t kButtonStyleCheck = 2;
constexpr uint16_t kButtonStyleRadio = 6;
// The flags of a new button: label shown, on the right of the box.
constexpr uint16_t kNewButtonLabelBits = 0x00E0;
// The label of a button made before it has a row's texts.
constexpr const char *kNewButtonLabel = "xxxxxxxx";

// The index of object in the current view's drawing chain (walked from its
// head); 0 when it is not there.
uint16_t DesignObjectIndex(const DesignObject *object);

// The values object's field offers (its own list, else its list field's
// values), through a hidden list box. Empty when none.
std::vector<std::string> ObjectListValues(DesignObject *object);
// The distinct values of field (without the list's empty last entry).
std::vector<std::string> FieldListValues(uint32_t field);

// A counted value block (16-bit count, 16-bit stride = longest + 1, the
// values padded with NULs) of a single button's on-text, or of the on-texts
// of a button group's members in member order, in reuse when given
// (reallocated), else a new movable block. Null for other kinds, a group
// without a button style or buttons, or when no memory can be had.
HGLOBAL CollectButtonValues(DesignObject *object, HGLOBAL reuse);

// Groups the selected buttons into a new check group of style (through the
// dialog hooks' group maker when one is set): made over their bounds, it
// takes them in, stacks them in columns and is selected alone. Its index,
// 0 when nothing is selected or no group can be made (the buttons stay).
uint16_t GroupNewButtons(uint16_t style);

// Member taken out of closed button group (both indexes of the current
// view): the group's chain closes over the gap, the member goes to the head
// of the drawing order, unselected and with its handles. A member that is
// not in the group changes nothing. Answers the group's index in the
// drawing order (0 when it is not there).
uint16_t DetachGroupMember(uint16_t group, uint16_t member);

// Object index turned into buttons of style (kButtonStyleCheck or
// kButtonStyleRadio): a field box becomes one button per value its field
// offers (none: 0, the box stays), grouped when there are several, and is
// deleted with an undo copy (unless no button could be made); a single
// button or button group takes the style. The resulting object's index,
// selected; 0 when nothing changed, or when several buttons could not be
// grouped (they stay selected).
uint16_t ConvertToButtonObjects(uint16_t index, uint16_t style);

// The rows with text of the definition made buttons: a row that carries a
// button rebuilds that button's texts (and takes it out of the group
// converted, when it is a member), any other row makes a new button
// with the looks of the definition's object (while it is in the view and
// not a group) below the one before. The buttons are left selected; one
// gives its index, several their new group's; 0 when no row has text or
// no group is made.
uint16_t ApplyButtonRows(ACheckRadioDefinition &d, uint16_t converted);

// A check box (or button group) replaced by a field box in its place (a
// group's: its last member's), bound to its field, labelled with the
// field's name and holding its value(s) as its value list; the old object
// (a group with its members) is deleted. The new box's
// index, selected; a field box gives itself, other kinds 0.
uint16_t ConvertButtonsToField(uint16_t index);
