// The label sheet page of the mailing-label views (template 32661): label
// width and height, margins, gaps, labels across and down, the order the
// labels are filled in and continuous forms. The page edits its record as
// the user types; ValidateLabelLayout checks that the sheet fits the
// printable page.
//
// The page window is a child of its parent dialog; the object owns the
// printer settings block of its record until a caller takes it over.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/assist/transbitmap.h"
#include "kestrane/dialogs/dialog_classes.h"

class AAssistantDialog;

// The page's record (also what a label view is made from).
struct LabelSetup {
    uint16_t viewFlags = 0;     // 0x40 labels, 0x04 filled across first, 0x80 continuous forms
    uint16_t mainTable = 0;     // set when the sheet is taken over
    uint16_t columnSetting = 0; // while editing labels across; once taken over, across − 1
    HGLOBAL printerSettings;    // a device mode block (or none)
    uint16_t across = 0;        // labels across
    uint16_t down = 0;          // labels down
    uint16_t continuous = 0;    // 1: continuous forms
    int32_t unit = 0;           // measure unit (2-5); 0 not chosen yet
    int32_t labelWidth = 0, labelHeight = 0;
    uint16_t paperCode = 0; // 256: a user-defined size
    int32_t leftMargin = 0, topMargin = 0;
    int32_t gapAcross = 0, gapDown = 0;
};

enum : uint16_t {
    kLabelFillAcross = 0x04,
    kLabelViewKind = 0x40,
    kLabelContinuous = 0x80,
};
constexpr uint16_t kLabelUserPaper = 256;
constexpr uint16_t kLabelMostAcross = 10; // a sheet holds fewer labels across
// Sent to the page like WM_COMMAND to act as if a control had notified it.
constexpr UINT kMsgLabelPageCommand = 0x422;

class ALabelDimensionsPage : public ASubDialog {
  public:
    // Clears the record and creates the page window under parent from
    // templateId (no window when the template is missing).
    ALabelDimensionsPage(HWND parent, uint16_t templateId);
    // The same as a step of the assistant dialog owner (told of every
    // command the page handled).
    ALabelDimensionsPage(AAssistantDialog *owner, uint16_t templateId);
    ~ALabelDimensionsPage() override;

    BOOL OnInitDialog() override;
    // save 1: takes the fill order from the radio buttons into the record.
    virtual int32_t Exchange(int32_t save);
    // A command of a page control (id, notification code): 1 when handled.
    int HandleCommand(int id, int code);

    // The unit typed lengths are read in (the record's, or the locale's
    // while the record has none).
    uint16_t EditUnit() const;

    // The stored labels (kept in the settings, named in combo 666): Add
    // (667) writes the sheet under the next free number, Replace (668)
    // under the number of the entry the name begins, Delete (669) removes
    // that entry's label; choosing an entry loads its sheet into the
    // page.
    void UpdateStoredLabelButtons();
    void SaveStoredLabel(int number);
    void ReplaceStoredLabel();
    void DeleteStoredLabel();
    void LoadStoredLabel();
    // The printer button (396): the page set-up on the record's printer
    // settings; a new printer relays out every document; then the sheet is
    // checked with messages.
    void PrinterSetup();
    // Paints the preview (control 337) and the sheet picture (336) where
    // they meet the update rectangle.
    void Paint(HDC dc, const RECT &update);

    LabelSetup setup;
    // Written by the mailing-label assistant: the number of fields placed
    // on the label and the new view's name.
    uint16_t placedFields = 0;
    std::string viewName;
    int32_t nextLabelNumber = 1;
    // The assistant the page is a step of: told of every command the page
    // handled (control id, notification code). None on its own.
    AAssistantDialog *owner = nullptr;

  private:
    void ReadMeasure(int id);
    void ReadCount(int id);
    void Continuous();
    void RefuseText(int id);
    // The number of the stored label the typed name begins (its entry
    // taken out of the box, the typed name into name); 0 for none.
    int TakeNamedStoredLabel(std::string *name);
    void ShowArrangement(bool acrossFirst);
    void InvalidateControl(int id);
    void DrawLabelSheetPreview(HDC dc, const RECT &update);

    HBITMAP sheetPicture_{};
    ATransBitmap arrangement_;
};

// Fills a combo box with the names of the stored labels (item data: the
// label's number with bit 16 set); 0 when there are none.
int FillStoredLabelList(HWND combo);
// The first stored-label number whose label has no width (or is gone),
// else one past the count of stored labels.
int32_t NextFreeLabelNumber();

// 1 when the record's sheet is acceptable, else 0 after a message (none
// with quiet set) and the focus on the control at fault.
int ValidateLabelLayout(ALabelDimensionsPage *page, int quiet);
