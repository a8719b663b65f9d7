#include "platform/fw/object.h"

#include "platform/fw/string.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Head of the registered records. Registrations run during static
// initialisation of each library, one thread at a time, but a library loaded
// later may register while another thread looks a name up.
struct ClassList {
    std::mutex lock;
    const FwRuntimeClass *head = nullptr;
};

ClassList &Classes() {
    static ClassList list;
    return list;
}

} // namespace

FwRuntimeClass FwObject::classFwObject = {"FwObject", static_cast<int32_t>(sizeof(FwObject)), 0xFFFF, nullptr, nullptr,
                                          nullptr};
static FwClassRegistration fw_registration_FwObject(&FwObject::classFwObject);

bool FwRuntimeClass::IsDerivedFrom(const FwRuntimeClass *other) const {
    for (const FwRuntimeClass *c = this; c; c = c->base) {
        if (c == other)
            return true;
    }
    return false;
}

FwObject *FwRuntimeClass::CreateObject() const { return create ? create() : nullptr; }

const FwRuntimeClass *FwRuntimeClass::FromName(const char *name) {
    if (!name)
        return nullptr;
    ClassList &list = Classes();
    std::lock_guard<std::mutex> guard(list.lock);
    for (const FwRuntimeClass *c = list.head; c; c = c->next) {
        if (std::strcmp(c->className, name) == 0)
            return c;
    }
    return nullptr;
}

FwClassRegistration::FwClassRegistration(FwRuntimeClass *record) {
    ClassList &list = Classes();
    std::lock_guard<std::mutex> guard(list.lock);
    record->next = list.head;
    list.head = record;
}

FwObject::~FwObject() = default;

const FwRuntimeClass *FwObject::GetRuntimeClass() const { return &classFwObject; }

bool FwObject::IsKindOf(const FwRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

bool FwObject::IsStorable() const { return GetRuntimeClass()->schema != 0xFFFF; }

void FwObject::CheckValid() const {}

void FwObject::DescribeTo(FwString &out) const {
    char line[96];
    std::snprintf(line, sizeof line, "%.60s at %p", GetRuntimeClass()->className, static_cast<const void *>(this));
    out += line;
}
