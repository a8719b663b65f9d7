// The spin bitmap button: an owner-drawn push button of two halves split by
// its diagonal (upper left and lower right), each with a bitmap of the
// language module. Pressing a half shows it pressed; holding the button
// repeats its command to the parent at 300 ms, then 50 ms sooner each time
// down to every 50 ms; the owner asks which half was pressed last.
#pragma once

#include "platform/fw/wnd.h"

// The button's window style: a visible owner-drawn child.
constexpr DWORD kSpinButtonStyle = 0x5000000B;
// The repeat timer's id, first interval, step and shortest interval.
constexpr UINT_PTR kSpinTimerId = 1;
constexpr UINT kSpinFirstInterval = 300;
constexpr UINT kSpinIntervalStep = 50;

class SpinBitmapButton : public FwWnd {
  public:
    SpinBitmapButton() = default;
    ~SpinBitmapButton() override;

    // Stores the three ids and loads their bitmaps (first or second may be
    // 0 for none). False when the normal or the second bitmap fails, or the
    // first one did; the failures are printed to the standard output.
    bool LoadSpinButtonImages(int normal, int first, int second);
    // The image id of the half pressed last (0 before the first press).
    int PressedPart() const { return pressed_; }
    // The image id shown pressed now (the normal id when none).
    int ShownPart() const { return shown_; }
    UINT Interval() const { return interval_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(DRAWITEMSTRUCT *item) override;

  private:
    void Paint(HDC dc);
    void ReleaseImages();

    int normalId_ = 0, firstId_ = 0, secondId_ = 0;
    int pressed_ = 0;
    int shown_ = 0;
    HBITMAP normal_{}, first_{}, second_{};
    UINT_PTR timer_ = 0;
    UINT interval_ = kSpinFirstInterval;
};

// A new button over rect of parent with control id id; null when the window
// or the normal bitmap cannot be made.
SpinBitmapButton *CreateSpinButton(HWND parent, const RECT &rect, int id, int normal, int first, int second);
// A new button object on the existing control id of dialog; null on failure.
SpinBitmapButton *AttachSpinButton(int id, HWND dialog, int normal, int first, int second);
// The image id of the half pressed last; 0 for null.
int GetSpinButtonPart(const SpinBitmapButton *button);
// Destroys the window and the object; 0 (also for null).
int DestroySpinButton(SpinBitmapButton *button);
