// The page base of the assistants' sheets (ASheetPage), and the two chooser
// pages that move items between an available list and a chosen list: with
// two list boxes (AListChooserPage) or with an icon list as the chosen list
// (AIconChooserPage).
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"

class AIconCtrl;
class APageListSheet;
class AQueryItem;

// Controls of the chooser pages.
enum : int {
    kPageChooserAvailable = 1000, // list box, several selected at once
    kPageChooserChosen = 1001,    // list box, or the icon list
    kPageChooserAdd = 508,
    kPageChooserRemove = 509,
    kPageChooserRemoveAll = 527,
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

    // Asked for each item that moves; the page may rewrite the item's text
    // and data word; false keeps the item where it is.
    virtual bool AcceptAdd(std::string &, LPARAM &) { return true; }
    virtual void AfterAdd() {}
    virtual bool AcceptRemove(std::string &, LPARAM &) { return true; }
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
    // list with the move flag, *lastAdded its index there); false when the
    // page refuses it.
    virtual bool RemoveChosen(int index, int *lastAdded);
    virtual int ChosenCount();
    // Appends to the available list; the entry's index.
    int AddAvailable(const std::string &text, LPARAM data);
};

class AIconChooserPage : public AListChooserPage {
    FW_DECLARE_RUNTIME_CLASS(AIconChooserPage)
  public:
    AIconChooserPage(uint16_t templateId, DLGPROC procedure, APageListSheet *owner, int32_t titleId,
                     int32_t labelFormatId);
    ~AIconChooserPage() override;
    // Binds the icon list to control 1001 (the constructor does it when it
    // made the window; a page that makes its own window calls it after).
    void AttachChosenList();
    void UpdateChooserButtons() override;
    void AddSelected() override;
    // A selected item the page refuses is deselected.
    void RemoveSelected() override;
    // The available list's selection ends when the icon list's changes,
    // and the other way round; quiet while the page itself changes them.
    void OnAvailableSelectionChanged();
    void OnChosenItemChanged();

    AIconCtrl *icons = nullptr;

  protected:
    bool RemoveChosen(int index, int *lastAdded) override;
    int ChosenCount() override;

  private:
    bool quiet_ = false;
};

// The chooser pages' procedures: commands and notifications of the two
// lists and three buttons, the rest to the sub-dialog procedure.
INT_PTR CALLBACK ListChooserDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IconChooserDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
