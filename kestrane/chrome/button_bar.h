// AGlyphButtBar: the program's own button bar (the action bar of the main
// frame): bitmap buttons, separators and embedded controls in a row, filled
// from a layout resource (type 10) and one image strip whose cells also
// carry the buttons' labels (button_bar_layout.cpp). It tracks presses,
// sends commands to its frame, keeps its buttons' looks in step with the
// commands' states, and drives the hover prompts (hover_prompts.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/fw/frame.h"

class BubbleHelpBinding;

// A button record: the command (the window id of a control slot), kind and
// state flags, and the glyph index of a button or the width of a separator
// or control slot.
struct GlyphButton {
    int32_t command;
    uint32_t flags;
    int32_t sizeOrImage;
};

enum : uint32_t {
    kGlyphSeparator = 0x01,
    kGlyphToggle = 0x02, // the state is tracked (checked, indeterminate)
    kGlyphControl = 0x04,
    kGlyphChecked = 0x100,
    kGlyphIndeterminate = 0x200,
    kGlyphDisabled = 0x400,
    kGlyphPressed = 0x800,
};

// Bar style bits beside the window style's.
enum : uint32_t {
    kBarHorizontal = 0x3,
    kBarBubblePrompts = 0x100,
    kBarStatusPrompts = 0x200,
};

constexpr int32_t kNoLayout = -666;
constexpr UINT kBarPromptTimer = 0xE000;
constexpr int kNamedFindControl = 2013;

// The rectangle of the button of a view mode (0 browse, 1 design, 2 new
// record, 3 find, 4 all records), and the bar that holds it.
struct ModeButtonRequest {
    int mode;
    RECT rect;
    HWND bar;
};

class AGlyphButtBar : public FwControlBar {
    FW_DECLARE_RUNTIME_CLASS(AGlyphButtBar)
  public:
    AGlyphButtBar();
    ~AGlyphButtBar() override;
    AGlyphButtBar(const AGlyphButtBar &) = delete;
    AGlyphButtBar &operator=(const AGlyphButtBar &) = delete;

    // ---- buttons
    int ButtonCount() const { return count_; }
    GlyphButton GetButtonInfo(int index) const;
    bool IsSeparator(int index) const;
    void SetButtonFlags(int index, uint32_t flags);
    void InvalidateButton(int index);
    // Asks the frame for the button's command state.
    void UpdateButtonState(int index);
    // The item's rectangle (client coordinates); its width (horizontal) or
    // height (vertical).
    int GetItemRect(int index, RECT *rect) const;
    // The button under the client point; -1 for none, a separator or a
    // control slot.
    int HitTest(POINT point) const;
    int HitTestOriented(POINT point) const;
    bool IsOutsideButtons(POINT point) const;
    SIZE CalcFixedSize() const;
    bool IsVisible() const;
    bool IsFloating() const { return false; }
    DWORD GetDockFlags() const { return style; }
    int32_t CommandAtPoint(POINT client) const;
    int GetModeButtonRect(ModeButtonRequest *request) const;
    bool AllocButtons(int count);
    // Stores a record as it stands (bars built in code rather than from a
    // layout).
    void SetButton(int index, const GlyphButton &button);

    // ---- contents (button_bar_layout.cpp)
    int LoadGlyphBitmap(int32_t id);
    int LoadLayout(int32_t id);
    int RebuildLayout(int32_t id);

    // ---- presses
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    void CancelPress();
    void OnTimer(UINT id);

    // ---- framework
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;
    LRESULT OnLayoutRequest(FwLayoutRecord *record) override;
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(FwFrameWnd *target, BOOL disableIfNoHandler) override;

    // The hover prompts' hook: a window of the bar's own (none here).
    virtual void *CreatePromptWindow() { return nullptr; }

    uint32_t style = 3;
    int32_t currentLayout = 0;
    int32_t currentBitmap = 0;
    FwWnd *combo = nullptr; // the embedded control of the last control slot
    int32_t borderLeft = 6, borderRight = 6, borderTop = 3, borderBottom = 3;
    int32_t separatorGap = 6;
    int32_t buttonWidth = 24, buttonHeight = 22;
    int32_t imageWidth = 16, imageHeight = 15;
    int32_t overlapX = 1, overlapY = 1;
    int32_t pressed = -1;
    HBITMAP strip;
    HFONT labelFont;
    HFONT controlFont;
    std::unique_ptr<BubbleHelpBinding> bubble;

  private:
    friend class GlyphBarLayoutBuilder;
    void CalcInsideRect(RECT *rect) const;
    bool Horizontal() const { return (style & kBarHorizontal) != 0; }
    int ItemExtent(int index) const;
    int HitAlong(POINT point, bool vertical) const;
    void DrawBorder(HDC dc, const RECT &r) const;
    void DrawButton(HDC dc, int x, int y, int image, uint32_t flags);
    void Repaint(int index);

    int count_ = 0;
    std::unique_ptr<GlyphButton[]> buttons_;
    COLORREF frameColour_, highlightColour_, shadowColour_, faceColour_;
    HDC stripDC_;
    HDC maskDC_;
    HBITMAP mask_;
};

// The command a bar's press sends: 4435 goes as 4401 (one command, two
// buttons).
int32_t BarCommandOf(int32_t id);
