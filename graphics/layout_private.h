// What the layout files share: the device switch positions are computed
// under, and starting a run.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_layout.h"

// The context option set while a metafile's layout measures on its window
// slot.
#define WGP_LAYOUT_DEVICE_OPTION 0x1u

namespace zgl {

// While alive: a print preview's record is switched to its printer slot, a
// metafile's to its window slot (with the option above); the mapping is
// marked for setup both ways.
class LayoutDeviceSwitch {
  public:
    explicit LayoutDeviceSwitch(WGLContext *c);
    ~LayoutDeviceSwitch();
    LayoutDeviceSwitch(const LayoutDeviceSwitch &) = delete;
    LayoutDeviceSwitch &operator=(const LayoutDeviceSwitch &) = delete;

  private:
    WGLContext *context;
    int32_t previous = 0;
    bool switched = false;
    uint32_t options = 0;
    bool options_set = false;
};

// Whether the context draws on a print preview that has its printer.
bool LayoutIsPreview(const WGLContext *c);
// Starts a run keeping the current one's style (an empty current run is
// reused); false when the runs cannot grow.
bool StartRun(WGLLayout *l, uint16_t flags);

} // namespace zgl
