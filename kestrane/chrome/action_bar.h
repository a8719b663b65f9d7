// The action bar: the main frame's button bar across the top of its client
// area, filled per view mode, shown, hidden and remembered (setting 32710),
// with its docking menu and the named-find box (control 2013) that lists,
// runs and names the document's stored finds.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/combo_box.h"
#include "platform/base/types.h"

class AGlyphButtBar;
class FwFrameWnd;

constexpr UINT kToggleActionBarCommand = 1042;

// The combo box of stored finds: its caption is the text of its edit field.
class ANamedFindCombo : public AComboBox {
    FW_DECLARE_RUNTIME_CLASS(ANamedFindCombo)
  public:
    BOOL Create(DWORD style, const RECT &rect, FwWnd *parent, UINT id);
    void Fill();
    BOOL PreTranslateMessage(MSG *msg) override;
    void MeasureItem(MEASUREITEMSTRUCT *item) override;
    void DrawItem(DRAWITEMSTRUCT *item) override;
    void PostNcDestroy() override;
    const char *Caption() const { return caption_.c_str(); }

  private:
    std::string caption_;
};

// Makes the frame's action bar (window, contents of view mode 2, the stored
// setting); false when its window or contents fail (the frame goes on).
bool StartActionBar(FwFrameWnd *frame);
// Saves its state and forgets it (the frame closes).
void StopActionBar();
AGlyphButtBar *MainActionBar();

int CreateActionBarWindow(AGlyphButtBar *bar, FwFrameWnd *parent);
// The bitmap and layout of the view mode; 0 when either fails.
int SetActionBarMode(AGlyphButtBar *bar, uint16_t viewMode);
int32_t GetActionBarLayoutId();
int ShowActionBar(int mode);
void ToggleActionBar();
void ApplyActionBarSetting(AGlyphButtBar *bar);
void SaveActionBarDocking(AGlyphButtBar *bar);
void ShowActionBarMenu(AGlyphButtBar *bar, POINT client);
void RefreshNamedFindCombo();
// The bar's share of a notification of control 2013; true when taken.
bool NamedFindComboNotify(AGlyphButtBar *bar, UINT code);
// The last named find shown or chosen.
const char *NamedFindText();
// Forgets a name being typed into the box.
void ResetNamedFindEdits();
