// The assistant dialog (AAssistantDialog): the step list, the frame in
// which one step page shows at a time, the layout picture and the buttons
// Back, Next, Done and Cancel. Which pages exist and in which order comes
// from the kind's description resource, one variant per layout; the pages
// are rebuilt whenever the user picks another layout. On Done every page
// stores its choices and the description records become the controller's
// part list.
//
// The part list is emptied before each save exchange: a Done that a page
// refuses leaves the dialog open, and the next Done builds the parts anew
// instead of adding a second set.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistpage.h"
#include "kestrane/assist/assistres.h"
#include "kestrane/assist/picture.h"
#include "kestrane/chrome/list_box.h"
#include "kestrane/dialogs/dialog_classes.h"

struct AJoin;
class AAssistant;

class AAssistantDialog : public ASuperDialog {
  public:
    // setting1: the layout chosen, setting2: the style chosen.
    AAssistantDialog(AAssistant *controller, uint16_t templateId, DLGPROC procedure, HWND owner, AJoin *join,
                     int32_t setting1, int32_t setting2);
    ~AAssistantDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(IDCANCEL); }
    BOOL DataExchange(DialogExchange *exchange) override { return Exchange(exchange->direction); }
    // direction 1 (save): every page of the current layout stores its
    // choices and the parts are built; 0 fills the pages. 1 unless a page
    // refused.
    virtual int32_t Exchange(int32_t direction);
    virtual int32_t GetSetting1() const { return setting1; }
    virtual void SetSetting1(int32_t value) { setting1 = value; }
    virtual int32_t GetSetting2() const { return setting2; }
    virtual void SetSetting2(int32_t value) { setting2 = value; }
    // The table the field page of kind shows (1 without such a page; -1
    // when its lists cannot be read).
    virtual int32_t GetPageTable(int32_t kind);
    virtual void UpdateButtons();
    virtual void OnControlNotify(int id, int code);
    virtual void ReleaseWindows() { picture.Detach(); }
    // The chart whose fields the pages start with (the chart assistant
    // opened on an existing chart); none here.
    virtual const void *GetChartData() const { return nullptr; }
    // The field list (control 202) of the dialog wrapped for data
    // exchange, owned by the caller, who detaches it before deleting it
    // (a wrapper still attached takes the list with it); null when the
    // dialog has none. Kinds
    // whose field lists are on their pages answer the current page's
    // (CurrentPageFieldList).
    virtual std::unique_ptr<AListBox> GetFieldListControl();

    // Rebuilds the pages for the chosen layout (and style).
    void BuildPages();
    void Next();
    void Back();
    // Hides the current page and shows page index instead.
    void ShowPage(int32_t index);
    // The refresh after a step: the step list follows, the zone of the
    // current page is shown.
    void ShowCurrentPage();
    AAssistantPage *CurrentPage() const { return pages.GetAt(currentPage); }
    // The index of the used page after (step 1) or before (-1) index,
    // without wrapping; -1 when none.
    int32_t StepFrom(int32_t index, int32_t step) const;
    // The field list of the current page wrapped as GetFieldListControl
    // answers it; null without a current page or its list.
    std::unique_ptr<AListBox> CurrentPageFieldList();
    // Opens the kind's description (into desc) and style resources: a
    // missing one throws the framework's resource exception.
    void OpenResources(std::unique_ptr<AAssistantDescRes> desc, int32_t descId, int32_t descType, int32_t styleId,
                       int32_t styleType);
    // Remembers the layout and style chosen in the two settings.
    void RememberChoices(int32_t layoutSetting, int32_t styleSetting);
    // The current step number from 0 (used pages before the current one).
    int32_t CurrentStepIndex() const;
    // The name entry's text trimmed of blanks ("" without a name entry).
    std::string TypedName() const;

    AAssistant *controller;
    AJoin *join;
    std::unique_ptr<AAssistantStyleRes> style;
    std::unique_ptr<AAssistantDescRes> description;
    AAssistantPicture picture;
    int32_t setting1;
    int32_t setting2;
    int32_t currentPage = 0;
    int32_t listedPage = -1;
    AAssistantPageArray pages;
    HFONT font{};
    bool aligned = false;
    int16_t kindValue = -1;
};

INT_PTR CALLBACK AssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The assistant dialog bound to window (a page's owner), or null.
AAssistantDialog *AssistantDialogOf(HWND window);
