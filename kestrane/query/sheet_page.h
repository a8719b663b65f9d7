// The page base of the assistants' sheets (ASheetPage), and the chooser
// page that moves items between an available list and a chosen list
// (AListChooserPage).
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"

class APageListSheet;
class AQueryItem;

// Controls of the chooser pages.
enum : int {
    kChooserAvailable = 1000, // list box, several selected at once
    kChooserChosen = 1001,    // list box, or the icon list
    kChooserAdd = 508,
    kChooserRemove = 509,
    kChooserRemoveAll = 527,
};

class ASheetPage : public ASubDialog {
    FW_DECLARE_RUNTIME_CLASS(ASheetPage)
  public:
    // Creates the page's window from templateId of the language module as a
    // child of the owner sheet's window (templateId 0: the subclass makes it)
    // and loads the title and the label format.
    ASheetPage(uint16_t templateId, DLGPROC procedure, APageListSheet *owner, int32_t titleId, int32_t labelFormatId);

    BOOL OnInitDialog() override { return 1; }
    // The page list's entry text.
    virtual std::string PageTitle() { return title; }
    // The title above the page: the label format with the page's 1-based
    // position in its sheet.
    virtual std::string PageLabel();
    virtual bool IsComplete() = 0;
    // The page's output of kind: a text block (FreeText) or an item, as
    // the concrete page defines its kinds; null when there is none.
    virtual void *GetText(int32_t kind) = 0;
    virtual void FreeText(void *text) = 0;
    virtual int32_t SetFromSavedForm(const AQueryItem *) { return 0; }

    APageListSheet *owner;
    std::string title, labelFormat, label;
};

class AListChooserPage : public ASheetPage {
    FW_DECLARE_RUNTIME_CLASS(AListChooserPage)
  public:
    using ASheetPage::ASheetPage;
    BOOL OnInitDialog() override;

    virtual bool AcceptAdd(const std::string &, LPARAM) { return true; }
    virtual void AfterAdd() {}
    virtual bool AcceptRemove(const std::string &, LPARAM) { return true; }
    virtual void AfterRemove() {}

    virtual void UpdateChooserButtons();
    virtual void AddSelected();
    virtual void RemoveSelected();
    void RemoveAll();

    // Set: an item leaves its source list when it moves; clear: adding
    // copies it, removing only deletes it from the chosen list.
    int32_t moveFlag = 0;

  protected:
    // One chosen item leaves the chosen list (re-added to the available
    // list with the move flag); false when the page refuses it.
    bool RemoveChosen(int index, int *lastAdded);
};

// The chooser page's procedure: commands of the two lists and three
// buttons, the rest to the sub-dialog procedure.
INT_PTR CALLBACK ListChooserDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
