// The layout picture of an assistant dialog (control 200): the zone of each
// step of the chosen layout, outlined where the current step lies.
//
// The picture takes over the control's window procedure while it is
// attached (unhandled messages go on to the control's own). It also
// forwards: a click on a shown zone reaches the dialog as WM_COMMAND with
// id 200 and the zone's tag (a page kind) as the notification code. There
// are no sample bitmaps here: the zones are drawn over the control's own
// client area, which stands for the sample.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/messages.h"

class AAssistantPicture {
  public:
    AAssistantPicture() = default;
    ~AAssistantPicture() { Detach(); }
    AAssistantPicture(const AAssistantPicture &) = delete;
    AAssistantPicture &operator=(const AAssistantPicture &) = delete;

    // Attaches to control (a child of the dialog); false without one.
    bool Attach(HWND control);
    void Detach();
    HWND Window() const { return control_; }

    // The area the zones are scaled to: the control's client rectangle.
    RECT SampleRect() const;
    // A zone in sample coordinates, drawn as a rounded blue outline while
    // shown, tagged with a page kind.
    void AddZone(const RECT &rect, int32_t tag, bool shown);
    void DeleteZones();
    // Shows the zone of tag and hides the others (each redrawn).
    void ShowZoneOf(int32_t tag);
    // The tag of the shown zone at point (client coordinates); -1 when none.
    int32_t HitTest(POINT point) const;

    struct Zone {
        RECT rect;
        int32_t tag;
        bool shown;
    };
    const std::vector<Zone> &Zones() const { return zones_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND control_{};
    WNDPROC previous_ = nullptr;
    std::vector<Zone> zones_;
};
