// The document information dialog (template 32401): shows and edits the
// current document's information (its four texts, dates and save count),
// lists its tables, views, macros, variable fields (selected: marked for
// the groupware exchange) and routing recipients, and prints the same
// information as a sheet. File > Document Information runs it.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/dialog_classes.h"
#include "zvsqry01/join.h"

constexpr uint16_t kDocumentInfoTemplate = 32401;

// Controls of template 32401.
enum : int {
    kInfoName = 10,
    kInfoAuthor = 23,
    kInfoSecondText = 20,
    kInfoSubject = 4,
    kInfoCategories = 5,
    kInfoCreatedDate = 15,
    kInfoCreatedTime = 16,
    kInfoRevisionDate = 17,
    kInfoRevisionTime = 18,
    kInfoEditCount = 19,
    kInfoTables = 29,
    kInfoViews = 30,
    kInfoMacros = 31,
    kInfoTableCount = 32,
    kInfoViewCount = 33,
    kInfoMacroCount = 34,
    kInfoVariableFields = 35,
    kInfoRecipients = 36,
    kInfoRoutingLabel = 38,
    kInfoPrint = 40,
};

// The sheet: its unit is 1/90 inch; columns, rows and the page's last row
// are in that unit.
constexpr int kInfoSheetUnitsPerInch = 90;
constexpr int kInfoSheetRowHeight = 18;
constexpr int kInfoSheetFirstRowTop = 50;
constexpr int kInfoSheetPageBottom = 799;
constexpr int kInfoSheetBlockGap = 36;
// Options of the document printer: the dialog prints itself.
constexpr uint16_t kInfoPrintOptions = 0x24;
// The printer asks the dialog for its pages with this message (wParam: DC).
constexpr UINT kInfoRenderSheet = 1224;
constexpr int kInfoSubjectLimit = 255;
constexpr size_t kInfoStoredTextMax = 300;
constexpr size_t kInfoFieldNameShown = 50;

class DocumentInfoDialog : public AModalDialog {
  public:
    DocumentInfoDialog(AJoin *join, HWND parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Print (control 40): the document printer sends kInfoRenderSheet.
    void Print();
    // Draws the information sheet on dc, beginning and ending its pages.
    void RenderSheet(HDC dc);

    AJoin *join;
    uint32_t changed = 0; // set when the selection of list 35 changes
};

// Runs the dialog for join; the dialog's result word.
INT_PTR RunDocumentInfoDialog(AJoin *join);
// Every carriage return and line feed pair (and a lone line break) becomes
// one blank.
void ReplaceLineBreaksWithBlanks(std::string *text);
// File > Document Information (enabled while a document is current).
void RegisterDocumentInfoCommand();
