// Named styles from the selection: a new style made from a design object
// (template 32414), and the object's own named style redefined from it
// (template 32418), re-applied to every object of every view that uses it
// or a style based on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/styles/style_arrays.h"

struct AJoin;
struct DesignObject;
struct PanelContainer;

constexpr uint16_t kNewStyleTemplate = 32414;
constexpr uint16_t kRedefineStyleTemplate = 32418;

// Controls of both dialogs.
enum : int {
    kSelectionStyleName = 1046,
    kSelectionStyleDescription = 110,
    kSelectionStyleSample = 111,
};
// Codes of a missing name, description or both.
constexpr int32_t kStyleNameMissing = -9829, kStyleDescriptionMissing = -9828, kStyleTextsMissing = -9827;

class AStyleFromSelectionDlg : public AModalDialog {
  public:
    // The source is the object, or without one the container.
    AStyleFromSelectionDlg(AJoin *join, DesignObject *object, PanelContainer *container, uint16_t templateId,
                           HWND parent);
    ~AStyleFromSelectionDlg() override;
    BOOL OnInitDialog() override;
    void OnCancel() override { EndDialog(2); }

    // The sample shows the first font's face in that font, justified as
    // the font is.
    void ShowSample();
    // The trimmed name and description; a missing one is reported and the
    // answer is false.
    bool ReadTexts();

    AJoin *join;
    DesignObject *object;
    PanelContainer *container;
    std::unique_ptr<AStyleSheet> newStyle;
    AStyleRef currentRef;
    const AStyleSheet *currentStyle = nullptr;
    std::string nameText, descriptionText;
    HFONT sampleFont = HFONT(); // from the font cache, released with the dialog

  protected:
    // The source's style reference, and the parts of newStyle the source
    // left open taken from style.
    AStyleRef SourceRef() const;
    void CompleteFrom(const AStyleSheet &style);
};

class ANewStyleDlg : public AStyleFromSelectionDlg {
  public:
    ANewStyleDlg(AJoin *join, DesignObject *object, PanelContainer *container, HWND parent = HWND());
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class ARedefineStyleDlg : public AStyleFromSelectionDlg {
  public:
    ARedefineStyleDlg(AJoin *join, DesignObject *object, PanelContainer *container, HWND parent = HWND());
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Every object of every view whose style is currentRef or based on it
    // takes its style again.
    void ReapplyStyleToObjects();
};

// Whether an object's style may be redefined from it: a named style of
// the document's own array, not its Default style.
bool CanRedefineStyleOf(AJoin *join, DesignObject *object);
bool CanRedefineStyleOf(AJoin *join, PanelContainer *container);
// The entry points: the dialog's result (1 OK, 2 Cancel; 0 when it could
// not run).
INT_PTR NewStyleFromObject(AJoin *join, DesignObject *object);
INT_PTR RedefineStyleFromObject(AJoin *join, DesignObject *object);
INT_PTR NewStyleFromContainer(AJoin *join, PanelContainer *container);
INT_PTR RedefineStyleFromContainer(AJoin *join, PanelContainer *container);
INT_PTR CALLBACK StyleFromSelectionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
