// The label fields page of the mailing-label assistant (template 32662):
// the label type (a built-in label stock or a stored label), the address
// layout, and the fields the user places into the layout's slots. Choosing
// a label type loads its measurements into the label sheet page.
//
// The built-in label stock (resource 26997, type 857): 68-byte records, a
// 48-byte zero-terminated name, then signed 16-bit values: unit (0: a
// record without measurements), width, height, across, down, continuous
// forms, top margin, left margin, gap across, gap down. A record whose name
// is empty ends the table; a record that runs past the resource's end, or
// whose name does not end inside it, ends it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/assist/captions.h"
#include "kestrane/assist/mailres.h"
#include "kestrane/assist/transbitmap.h"
#include "kestrane/dialogs/dialog_classes.h"

class AMailAssistantDialog;

constexpr size_t kLabelStockRecordSize = 68, kLabelStockNameSize = 48;

// One built-in label record.
struct LabelStock {
    std::string name;
    int16_t unit = 0;
    int16_t width = 0, height = 0;
    uint16_t across = 0, down = 0, continuous = 0;
    int16_t topMargin = 0, leftMargin = 0, gapAcross = 0, gapDown = 0;
};
// The records of a label stock table, read inside its bytes.
std::vector<LabelStock> ReadLabelStock(const uint8_t *data, size_t size);

class ALabelFieldsPage : public ASubDialog {
  public:
    // Loads the address layouts and creates the page window under the
    // owner dialog's window.
    ALabelFieldsPage(AMailAssistantDialog *owner, uint16_t templateId);
    ~ALabelFieldsPage() override;

    BOOL OnInitDialog() override;
    // Nothing to store: the slots are read from the layouts.
    int32_t Exchange(int32_t) { return 1; }
    // A command of a page control (id, notification): 1 when handled.
    int HandleCommand(int id, int code);

    // The slot button of id (210-250), null when there is none.
    AButtonText *GetControl(int id);
    // Refills the label types and selects the entry that begins with the
    // text chosen before (the first entry when none does), without loading
    // its measurements.
    void RefreshLabelTypes();
    void FillLabelTypes();
    void LabelTypeChanged();
    void PlaceFields();
    void RemoveField();
    void LayoutChanged();
    void TableChanged();
    void UpdatePlaceButton();
    void SlotSelected(int id);
    void SlotDeselected();
    // The id of the selected slot button, 0 for none.
    int SelectedSlotId();

    AMailAssistantRes layouts;
    AMailAssistantDialog *owner;
    int32_t shownLayout = -2;
    std::vector<LabelStock> stock;
    bool stockLoaded = false;

  private:
    void BuildSlots();
    HWND Control(int id) const { return window ? GetDlgItem(window, id) : HWND(); }
    // The entry of the chosen layout whose slot index is slot; -1 when none.
    int32_t EntryOfSlot(int32_t slot);
    void ChosenLayout();

    std::unique_ptr<AButtonText> slots_[kAddressSlotCount];
    ATransBitmap arrow_;
};
