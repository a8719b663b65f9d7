// The style dialog (template 32693; the Default style's: 32608): one named
// style of a document's array 1 edited on pages, with its name, base and
// description. Every edit lives in a private copy of the array until OK,
// which writes the copy back into the document; Cancel leaves the document
// as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/palette/style_pages.h"
#include "kestrane/styles/style_arrays.h"

struct AJoin;

constexpr uint16_t kDefaultStyleDialogTemplate = 32608;
constexpr int kStylePageCount = 5;

// Controls of the style dialog.
enum : int {
    kStylePageList = 46,
    kStylePageFrame = 47,
    kStyleDefaultName = 48,
    kStyleBaseCombo = 1045,
    kStyleDescription = 1046,
    kStyleNameCombo = 1047,
};
constexpr int kStylePageText = 720; // 720-724: the pages' names
constexpr int kStyleNoBaseText = 161;
constexpr int32_t kStyleBaseCycleMessage = 33396;
constexpr int32_t kStyleTakeBaseQuestion = 33398;

// A deep copy of an array's elements (empty ones kept empty).
void CopyStyleElements(const AStyleArray &from, AStyleArray *to);

class AStyleDlg : public ASuperDialog {
  public:
    AStyleDlg(AStyleArray *documentArray, AJoin *join, AStyleRef ref, HWND parent, uint16_t templateId);
    ~AStyleDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(-1); }

    void ShowPage();
    void ShowStyle(const AStyleSheet &style);
    // Checks the name and the base, then stores the dialog into out;
    // a refusal is reported and thrown as the framework's user exception.
    void CollectStyle(AStyleSheet *out);
    void OnStyleChosen();
    void SwitchStyle(AStyleRef ref);
    void OnBaseStyleChanged();
    // The page object shown at index (null until first shown).
    AStylePage *Page(int index) const { return pages[index].get(); }

    AJoin *join;
    AStyleSheet working;
    AStyleRef editedRef;
    AStyleArray workingArray;
    AStyleArray *documentArray;
    int32_t currentPage = -1;
    std::string nameText; // the name as last typed or shown
    std::unique_ptr<AStylePage> pages[kStylePageCount];

  protected:
    // Design objects of every view using a changed style take it again
    // (array 1 from the private copy, array 0 from the rebased built-in
    // styles) before the copy is written back.
    void RestyleObjects(const std::vector<std::unique_ptr<AStyleSheet>> &rebased);
    // The same for the containers and panels of every view.
    void RestyleContainers(const std::vector<std::unique_ptr<AStyleSheet>> &rebased);
    void FillBaseCombo(const AStyleSheet &style);
    void SelectEdited();
};

class ADefaultStyleDlg : public AStyleDlg {
  public:
    ADefaultStyleDlg(AStyleArray *documentArray, AJoin *join, HWND parent, uint16_t templateId);
    BOOL OnInitDialog() override;
};

// Runs the style dialog on style ref of array: the reference it ended on
// (32 bits) after OK, -1 after Cancel. The Styles dialog's style editor.
int32_t RunStyleDialog(AStyleArray *array, AJoin *join, AStyleRef ref, HWND parent, uint16_t templateId);
// Edits the document's Default style (index 0 of array 1).
int32_t EditDefaultStyle(AJoin *join);
INT_PTR CALLBACK StyleDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
