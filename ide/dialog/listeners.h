// The editor's listeners on the dialog and control objects: the base
// listeners of design-time dialogs and controls (names validated, property
// changes, clicks), the dialog listener through which a DialogItem hears a
// script's Show, and the run listener that hands the events of a running
// dialog's objects to the IDE by name.
#pragma once

#include <cstdint>
#include <string>

#include "ide/dialog/editor.h"

namespace zsdo {

class DesignDialog;
class DesignControl;

// Property numbers of the palette.
constexpr int32_t kPropertyName = 20000;
constexpr int32_t kPropertyTop = 20012;
// The text the editor shows for a refused name.
constexpr uint32_t kTextBadName = 9109;
// A name is shorter than this.
constexpr size_t kNameLimit = 40;

// A base listener for a design-time dialog (control null) or control.
SOMObject *newBaseListener(DesignItem *item, DesignDialog *dialog, DesignControl *control);
// The dialog listener of a DialogItem (registered on its dialog object).
SOMObject *newDialogListener(DialogItem *item);

// 0 when the name may replace the item's own (letters, digits and the
// characters not listed; shorter than 40; no other item of its scope bears
// it), else the text to show (9109).
uint32_t checkItemName(DesignItem *item, const std::u16string &name);
// The name change a dialog or control object asks for: taken (1), or
// refused (0) with its old name set back on the object.
int32_t validateNameChange(DesignItem *item, SOMObject *object, const char *name);

// Registers the run listener on the objects of a running dialog, and takes
// it away again.
void attachRunListeners(DesignDialog *dialog);
void detachRunListeners(DesignDialog *dialog);

} // namespace zsdo
