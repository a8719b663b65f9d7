// The pages of the style dialog that edit a style's object styles and
// options. Each page object owns a page dialog placed inside the style
// dialog; LoadFrom shows a style in the page's controls, StoreInto writes
// the controls back into a style. Colour placeholders of the templates are
// covered by the palette's colour controls on first showing.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/styles/style_sheet.h"

constexpr uint16_t kStyleFirstObjectPageTemplate = 32680;
constexpr uint16_t kStyleObjectPageTemplate = 32679;
constexpr uint16_t kStyleOptionsPageTemplate = 32677;

// Controls of the object pages.
enum : int {
    kStyleFillPlaceholder = 90,
    kStyleLinePlaceholder = 91,
    kStyleLineWidthCombo = 92,
    kStyleShadowPlaceholder = 93,
    kStyleLineKindCombo = 94,
    kStyleTransparentBox = 95,
    kStyleFirstSideBox = 110, // 110-114: border sides 0-4
    kStyleSetting1Box = 165,
};
// Controls of the options page.
enum : int {
    kStyleSetting2Off = 150,
    kStyleSetting2On = 151,
    kStyleSetting4Box = 155,
    kStyleSetting3Box = 156,
};
constexpr int kStyleLineKindItems = 8;  // strings 32200-32207
constexpr int kStyleLineWidthItems = 7; // strings 395-401
constexpr int kStyleLineKindText = 32200;

// Checks a 3-state check box: on 1, off 0, mixed 2 (indeterminate).
void SetCheckFromThreeState(HWND dialog, int controlId, ThreeState state);
// The reverse: 2 mixed, 1 on, 0 off.
ThreeState ThreeStateFromCheck(HWND dialog, int controlId);

class AStylePage {
  public:
    explicit AStylePage(HWND parent);
    virtual ~AStylePage();
    AStylePage(const AStylePage &) = delete;
    AStylePage &operator=(const AStylePage &) = delete;

    virtual void StoreInto(AStyleSheet *style) = 0;
    virtual void LoadFrom(const AStyleSheet &style) = 0;

    // The page dialog's window (null when it could not be made).
    HWND Window() const { return pageDialog ? pageDialog->window : HWND(); }
    // Removes the page's palette controls (the page dialog going).
    void ReleaseControls();
    // The page object whose page dialog is window, or null.
    static AStylePage *OfWindow(HWND window);

    int32_t colorSlots[5];
    int32_t stepSlot;
    // The colour each slot was last given and the table entry it showed
    // for it: a colour the table lacks comes back as it was while the
    // user leaves the control alone.
    uint32_t shownColours[5] = {};
    int32_t shownIndices[5] = {-1, -1, -1, -1, -1};
    ASubDialog *pageDialog = nullptr;
    HWND parent;

  protected:
    // Makes the page dialog from its template with its procedure.
    void CreatePage(uint16_t templateId, DLGPROC procedure);
    // Covers placeholder with a colour control in slot index (once).
    void PlaceColourControl(int index, int placeholder);
    void ShowColour(int index, uint32_t colour);
    // The colour of slot index (entry 0 of the colour table without one).
    uint32_t ColourOf(int index) const;
};

// The second object style (for panels and containers).
class AStyleObjectPage : public AStylePage {
  public:
    explicit AStyleObjectPage(HWND parent);
    void StoreInto(AStyleSheet *style) override;
    void LoadFrom(const AStyleSheet &style) override;

    // The combos' own reactions.
    void OnLineWidthChanged();
    void OnLineKindChanged();

  protected:
    AStyleObjectPage(HWND parent, uint16_t templateId);
    virtual AObjectStyle &Edited(AStyleSheet *style) const { return style->object2; }
    virtual const AObjectStyle &Shown(const AStyleSheet &style) const { return style.object2; }
    virtual bool IsFirst() const { return false; }
};

// The first object style (for design objects), its transparency and the
// style's first setting.
class AStyleFirstObjectPage : public AStyleObjectPage {
  public:
    explicit AStyleFirstObjectPage(HWND parent);

  protected:
    AObjectStyle &Edited(AStyleSheet *style) const override { return style->object1; }
    const AObjectStyle &Shown(const AStyleSheet &style) const override { return style.object1; }
    bool IsFirst() const override { return true; }
};

// Settings 2, 3 and 4.
class AStyleOptionsPage : public AStylePage {
  public:
    explicit AStyleOptionsPage(HWND parent);
    void StoreInto(AStyleSheet *style) override;
    void LoadFrom(const AStyleSheet &style) override;
};

INT_PTR CALLBACK StyleObjectPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StyleOptionsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
