// The label layout dialog of a mailing-label view (template 32598): it
// shows the label sheet page for the view, filled from the view's label
// geometry, and on OK writes the page's values back into the view and its
// page set-up. Cancel changes nothing.
#pragma once

#include <cstdint>

#include "kestrane/assist/labelpage.h"
#include "kestrane/dialogs/dialog_classes.h"

struct ViewData;

// Bits of the change word the dialog reports when it applies the page.
enum : uint32_t {
    kLabelChangedTable = 0x01,
    kLabelChangedColumns = 0x20,
    kLabelChangedOrder = 0x40,
    kLabelChangedSetup = 0x400,
};

class ALabelLayoutDialog : public ASuperDialog {
  public:
    ALabelLayoutDialog(ViewData *view, HWND parent);
    ~ALabelLayoutDialog() override;

    BOOL OnInitDialog() override;
    // OK: collects the page and checks it; false keeps the dialog open.
    bool Validate();
    // Writes the collected page into the view; the change word.
    uint32_t Apply();

    ALabelDimensionsPage *labelPage = nullptr; // own
    ViewData *view;                            // not own
};

// Runs the dialog on view and applies it on OK: 1 when applied, else 0.
int32_t RunLabelLayoutDialog(ViewData *view);
