// The pages of the style dialog that edit a style's object styles and
// options. Each page object owns a page dialog placed inside the style
// dialog; LoadFrom shows a style in the page's controls, StoreInto writes
// the controls back into a style. Colour placeholders of the templates are
// covered by the palette's colour controls on first showing.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/combo_box.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/styles/style_sheet.h"

constexpr uint16_t kStyleFirstObjectPageTemplate = 32680;
constexpr uint16_t kStyleObjectPageTemplate = 32679;
constexpr uint16_t kStyleOptionsPageTemplate = 32677;
constexpr uint16_t kStyleFirstFontPageTemplate = 32678;
constexpr uint16_t kStyleSecondFontPageTemplate = 32676;
// The font pages' part codes: the first font (page 0) and the second
// with the label placement (page 2).
constexpr int32_t kStyleFirstFontPart = 720;
constexpr int32_t kStyleSecondFontPart = 722;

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
// Controls of the font pages (1136-1138, 1040 and 1041 are the font
// chooser's own).
enum : int {
    kStyleLabelPlaceCombo = 83,
    kStyleTextColourPlaceholder = 84,
    kStyleText2ColourPlaceholder = 85,
    kStyleFirstJustifyButton = 125, // 125-127
    kStyleJustifyPlaceholder = 128,
    kStyleReliefCombo = 135,
    kStyleFontFlag2Box = 40,
    kStyleStrikeOutBox = 1040,
    kStyleUnderlineBox = 1041,
    kStyleFaceCombo = 1136,
    kStyleFontStyleCombo = 1137,
    kStyleSizeCombo = 1138,
};
constexpr int kStyleLabelPlaceText = 9198; // 9198-9203
constexpr int kStyleLabelPlaceItems = 6;
constexpr int kStyleFontStyleText = 10500; // regular, italic, bold, bold italic
constexpr int kStyleReliefText = 32377;    // 32377-32380
constexpr int kStyleReliefItems = 4;
// The options page's pictures: cursors 29993 (by the fourth setting),
// 29994 (by the third) and 29995 (by the second) of the language module, or
// the nearest system cursors when it has none.
constexpr int kStyleOptionsCursorFirst = 29993;
constexpr int kStyleOptionsCursorCount = 3;
// The cursors the options page draws (loaded at each of its initialisations
// into shared slots): index 0 for 29993, 1 for 29994, 2 for 29995.
HCURSOR StyleOptionsCursor(int index);
constexpr int kStyleLineKindItems = 8;  // strings 32200-32207
constexpr int kStyleLineWidthItems = 7; // strings 395-401
constexpr int kStyleLineKindText = 32200;

// Checks a 3-state check box: on 1, off 0, mixed 2 (indeterminate).
void SetCheckFromThreeState(HWND dialog, int controlId, ThreeState state);
// The reverse: 2 mixed, 1 on, 0 off.
ThreeState ThreeStateFromCheck(HWND dialog, int controlId);
// A control's whole text (never cut to a buffer), and a text with the
// blanks at both ends trimmed.
std::string StyleControlText(HWND control);
std::string TrimmedStyleText(const std::string &text);
// A trimmed style name longer than names are kept is refused with a
// message: true when refused.
bool RefuseLongStyleName(const std::string &name);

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
    // Makes the page dialog from its template with its procedure (dialog:
    // the page dialog object to use, a plain sub-dialog when null).
    void CreatePage(uint16_t templateId, DLGPROC procedure, ASubDialog *dialog = nullptr);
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

// The text of a font-style combo (strings 10500-10503) read and changed
// one attribute at a time; plain comparisons of the combo's text.
bool FontStyleTextIsBold(HWND combo);
bool FontStyleTextIsItalic(HWND combo);
void SetFontStyleTextWeight(HWND combo, uint16_t weight);
void SetFontStyleTextItalic(HWND combo, bool italic);

// An owner-drawn combo box whose items carry a string id (their item data)
// and show a picture of it: the relief samples (32377-32380) draw the
// string's text flat, sunken, raised or plain; the line kinds (32200-32207)
// a sample of the line before their text.
class APictureComboBox : public AComboBox {
  public:
    int AddItem(int32_t stringId);
    // The framework hands the combo its own owner-draw messages; the
    // selection field shows the selected entry's picture.
    void MeasureItem(MEASUREITEMSTRUCT *item) override;
    void DrawItem(DRAWITEMSTRUCT *item) override;
    static void MeasurePictureItem(MEASUREITEMSTRUCT *item);
    static void DrawPictureItem(const DRAWITEMSTRUCT *item);
};

// An item of a line-width list: its text (string 395 + index) and a sample
// line of the table's width.
void MeasureLineWidthItem(MEASUREITEMSTRUCT *item);
void DrawLineWidthItem(const DRAWITEMSTRUCT *item);

// The object pages' page dialog: its line-kind list is a picture combo.
class AStyleObjectPageDlg : public ASubDialog {
  public:
    AStyleObjectPageDlg(uint16_t templateId, HWND parent);

    APictureComboBox lineKinds;
};

// The font pages' page dialog: a font-chooser page with the relief combo
// and, on the second page, the label placements.
class AStyleFontPageDlg : public ANMFontDialog {
  public:
    explicit AStyleFontPageDlg(HWND parent);
    BOOL OnInitDialog() override;

    APictureComboBox reliefCombo;
};

// The first font and its text colour (part 720), or the second font, its
// text colour and the label placement (part 722).
class AStyleFontPage : public AStylePage {
  public:
    AStyleFontPage(HWND parent, int32_t partCode);
    void StoreInto(AStyleSheet *style) override;
    void LoadFrom(const AStyleSheet &style) override;

    int32_t partCode;

  private:
    // A text colour the style leaves open shows colour 0 and stays open
    // while the user leaves its control alone.
    bool colourOpen[2] = {false, false};
    // The face shown: a face the typeface table cannot name (shown empty)
    // is kept while its box is left as it was.
    int32_t shownFace = -1;
    std::string shownFaceText;
    bool ColourTouched(int index) const;
    AFont &Edited(AStyleSheet *style) const { return partCode == kStyleSecondFontPart ? style->font2 : style->font1; }
    const AFont &Shown(const AStyleSheet &style) const {
        return partCode == kStyleSecondFontPart ? style.font2 : style.font1;
    }
    void PlaceStepControl();
};

INT_PTR CALLBACK StyleFontPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StyleObjectPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StyleOptionsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
