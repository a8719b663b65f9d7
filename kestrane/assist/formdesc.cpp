// The form description resource, read through bounded offsets.
#include "kestrane/assist/formdesc.h"

#include <cstring>

#include "kestrane/shell/containers.h"

namespace {

constexpr size_t kRectOffset = 30, kNeedsLinkOffset = 46, kFlagsOffset = 50;
constexpr size_t kPartValueOffset = 20;

uint32_t Get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

void AFormDescriptionRes::Open(int32_t id, int32_t type) {
    Find(id, type);
    Reset();
}

const uint8_t *AFormDescriptionRes::Head() const {
    if (!Data() || offset_ > Size() || Size() - offset_ < kTemplateHead)
        ThrowBoundaryException();
    return Data() + offset_;
}

bool AFormDescriptionRes::AtEnd() const { return !Data() || offset_ >= Size() || Data()[offset_] == 0; }

uint16_t AFormDescriptionRes::Flags() const { return Get16(Head() + kFlagsOffset); }

std::string AFormDescriptionRes::Name() const {
    const char *p = reinterpret_cast<const char *>(Head());
    return std::string(p, strnlen(p, kTemplateNameSize));
}

RECT AFormDescriptionRes::Rect() const {
    const uint8_t *p = Head() + kRectOffset;
    return RECT{int32_t(Get32(p)), int32_t(Get32(p + 4)), int32_t(Get32(p + 8)), int32_t(Get32(p + 12))};
}

bool AFormDescriptionRes::IsUsable(int32_t linkCount) const {
    return Get32(Head() + kNeedsLinkOffset) == 0 || linkCount > 0;
}

bool AFormDescriptionRes::Part(int n, TemplatePart *out) const {
    Head();
    size_t at = offset_ + kTemplateHead;
    for (int i = 0;; ++i) {
        if (Size() - at < sizeof(uint16_t))
            ThrowBoundaryException();
        const uint16_t code = Get16(Data() + at);
        if (code == 0)
            return false;
        if (Size() - at < kPartRecordSize)
            ThrowBoundaryException();
        if (i == n) {
            if (out)
                *out =
                    TemplatePart{code, Data() + at + sizeof(uint16_t), int16_t(Get16(Data() + at + kPartValueOffset))};
            return true;
        }
        at += kPartRecordSize;
    }
}

void AFormDescriptionRes::Advance(int n) {
    for (int k = 0; k < n; ++k) {
        Head();
        size_t at = offset_ + kTemplateHead;
        while (true) {
            if (Size() - at < sizeof(uint16_t))
                ThrowBoundaryException();
            if (Get16(Data() + at) == 0)
                break;
            if (Size() - at < kPartRecordSize)
                ThrowBoundaryException();
            at += kPartRecordSize;
        }
        offset_ = at + sizeof(uint16_t);
    }
}
