#include "kestrane/shell/values.h"

#include "kestrane/shell/exceptions.h"

ThreeState ThreeState::FromStored(uint16_t word) {
    ThreeState t;
    switch (word & 3) {
    case 0:
        t.state_ = kOff;
        break;
    case 3:
        t.state_ = kMixed;
        break;
    default:
        t.state_ = kOn;
        break;
    }
    return t;
}

AXJustify AXJustify::FromFlags(uint32_t flags) {
    switch (flags & 0x2070) {
    case 0x20:
        return AXJustify(1);
    case 0x40:
        return AXJustify(2);
    case 0x2000:
        return AXJustify(3);
    default:
        return AXJustify(0);
    }
}

uint32_t AChecksum::Get() {
    if (stale_ && owner_)
        owner_->ComputeChecksum(*this);
    if (stale_)
        ThrowBoundaryException();
    return value_;
}
