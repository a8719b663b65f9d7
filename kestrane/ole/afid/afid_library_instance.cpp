// The component side of instances whose class is implemented by a library:
// every operation forwards to the matching "Lib" entry with the instance's
// window, device and drawing records, and passes the result code through
// the result check.
#include <cstddef>
#include <cstdlib>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_library.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_stream.h"

// The framework's property entries are the engine's records.
static_assert(sizeof(AfidPropertyEntry) == sizeof(ChtPropertyRecord));
static_assert(offsetof(AfidPropertyEntry, answer) == offsetof(ChtPropertyRecord, state));
static_assert(offsetof(AfidPropertyEntry, value) == offsetof(ChtPropertyRecord, value));
static_assert(sizeof(AfidParamEntry) == sizeof(ChtParamPropertyRecord));
static_assert(offsetof(AfidParamEntry, parameter) == offsetof(ChtParamPropertyRecord, parameter));

namespace {

// Record-flag bits of a general-purpose request: which records go with it.
constexpr uint32_t kGpWindowRecord = 0x20;
constexpr uint32_t kGpDrawingRecord = 0x40;
constexpr uint32_t kGpDeviceRecord = 0x80;

// Activation kind by creation mode (0 new, 1 and 2 from data, 3 clipboard).
int32_t ActivationKind(uint8_t mode) {
    static constexpr int32_t kKinds[] = {4, 1, 1, 2, 6};
    return mode < sizeof kKinds / sizeof kKinds[0] ? kKinds[mode] : 4;
}

class AfidLibraryInstance : public AfidComponentSide {
  public:
    AfidLibraryInstance(AfidInstance *instance, AfidComponentClass *record) : instance_(instance), class_(record) {}

    void Create(AfidContextData *context) override {
        AfidComponentLibrary *lib = class_->Library();
        const uintptr_t handle = lib->LibCreate(reinterpret_cast<uintptr_t>(context->data()),
                                                reinterpret_cast<uintptr_t>(instance_), &AfidHostEntry);
        if (!handle)
            AfidRaise(AFID_ERR_GENERAL);
        context->Adopt(handle);
        context->SetClassName(class_->name.c_str());
    }
    void Activate() override { AfidCheckResult(lib()->LibActivate(handle(), ActivationKind(instance_->mode))); }
    void Size(int32_t *width, int32_t *height) override {
        ChtRect32 rect = {};
        int32_t extra[2] = {};
        AfidCheckResult(lib()->LibSize(handle(), instance_->target_dc, &rect, extra));
        *width = std::abs(rect.right - rect.left);
        *height = std::abs(rect.top - rect.bottom);
    }
    void FullSize(AfidRect *rect) override {
        if (!lib()->LibFullSize)
            AfidCheckResult(CHT_LIB_NO_INSTANCE_DESTROY);
        AfidCheckResult(lib()->LibFullSize());
        (void)rect;
    }
    void Paint(const AfidRect &update, intptr_t paint_argument, intptr_t caller_value) override {
        ChtDeviceInfo device = Device();
        ChtGeometry geometry = Geometry(&update);
        (void)caller_value;
        AfidCheckResult(lib()->LibPaint(handle(), &device, &geometry, int32_t(paint_argument)));
    }
    void Duplicate(intptr_t first, int32_t selector, AfidStream *stream) override {
        if (stream && stream->format().empty())
            stream->format().Assign(class_->data_formats);
        delete instance_->output_stream;
        instance_->output_stream = stream;
        int32_t result = 0;
        const bool ran =
            AfidGuarded([&] { result = lib()->LibDuplicate(handle(), reinterpret_cast<intptr_t *>(first), selector); });
        // The caller keeps the stream.
        instance_->output_stream = nullptr;
        if (!ran)
            AfidReraise();
        AfidCheckResult(result);
    }
    void GetProperty(AfidPropertyEntry *list) override {
        AfidCheckResult(lib()->LibProperty(handle(), reinterpret_cast<ChtPropertyRecord *>(list)));
    }
    void SetProperty(AfidPropertyEntry *list) override {
        AfidCheckResult(lib()->LibPropertySet(handle(), reinterpret_cast<ChtPropertyRecord *>(list)));
    }
    void Open(intptr_t argument) override {
        if (instance_->state == AFID_STATE_OPEN)
            return;
        const uint32_t windows[2] = {instance_->owner_window, instance_->window};
        ChtDeviceInfo device = Device();
        ChtGeometry geometry = Geometry(nullptr);
        instance_->state = AFID_STATE_OPEN;
        const int32_t result = lib()->LibOpen(handle(), windows, &device, &geometry, int32_t(argument));
        if (result)
            instance_->state = AFID_STATE_ACTIVE;
        AfidCheckResult(result);
    }
    intptr_t Message(uint32_t message, uintptr_t first, intptr_t second) override {
        const ChtMessageRecord record = {instance_->window, message, first, second};
        ChtDeviceInfo device = Device();
        ChtGeometry geometry = Geometry(nullptr);
        return lib()->LibMessage(handle(), &record, &device, &geometry);
    }
    void Close() override {
        const uint32_t windows[4] = {instance_->owner_window, instance_->window, 0, 0};
        ChtDeviceInfo device = Device();
        AfidCheckResult(lib()->LibClose(handle(), windows, &device, 0));
    }
    void Terminate() override { AfidCheckResult(lib()->LibTerminate(handle())); }
    void Destroy() override { AfidCheckResult(lib()->LibDestroy(handle())); }
    void Data(intptr_t first, intptr_t second) override {
        if (!lib()->LibData)
            AfidCheckResult(CHT_LIB_NO_INSTANCE_DESTROY);
        AfidCheckResult(lib()->LibData(handle(), reinterpret_cast<const void *>(second), int32_t(first)));
    }
    void Undo(int32_t selector, intptr_t argument) override {
        AfidComponentLibrary *l = lib();
        int32_t result = CHT_LIB_NO_INSTANCE_DESTROY;
        void *undo = reinterpret_cast<void *>(argument);
        if (class_->HasCapability(AFID_CAP_UNDO)) {
            if (selector == 0 && l->LibUndo)
                result = l->LibUndo(handle(), undo);
            else if (selector == 1 && l->LibFreeUndo)
                result = l->LibFreeUndo(handle(), undo);
        }
        AfidCheckResult(result);
    }
    void PropertyDescription(int32_t selector, intptr_t argument) override {
        AfidComponentLibrary *l = lib();
        int32_t result = CHT_LIB_NO_INSTANCE_DESTROY;
        if (selector == 0 && l->LibPropertyType)
            result = l->LibPropertyType(handle(), reinterpret_cast<ChtPropertyRecord *>(argument));
        else if (selector == 1 && l->LibPropertyOptions)
            result = l->LibPropertyOptions(handle(), reinterpret_cast<void *>(argument));
        AfidCheckResult(result);
    }
    void ParamProperty(int32_t selector, intptr_t list) override {
        AfidComponentLibrary *l = lib();
        int32_t result = CHT_LIB_NO_INSTANCE_DESTROY;
        auto *records = reinterpret_cast<ChtParamPropertyRecord *>(list);
        if (selector == 1 && l->LibParamPropertySet)
            result = l->LibParamPropertySet(handle(), records);
        else if (selector == 2 && l->LibParamProperty)
            result = l->LibParamProperty(handle(), records);
        AfidCheckResult(result);
    }
    intptr_t GenPurpose(int32_t request, uint32_t flags, const intptr_t values[5]) override {
        intptr_t result = 0;
        if (!lib()->LibGenPurpose)
            AfidCheckResult(CHT_LIB_UNKNOWN_REQUEST);
        uint32_t windows[4] = {instance_->owner_window, instance_->window, 0, 0};
        ChtDeviceInfo device = Device();
        ChtGeometry geometry = Geometry(nullptr);
        AfidCheckResult(lib()->LibGenPurpose(handle(), (flags & kGpWindowRecord) ? windows : nullptr,
                                             (flags & kGpDeviceRecord) ? &device : nullptr,
                                             (flags & kGpDrawingRecord) ? &geometry : nullptr, request, values[0],
                                             values[1], values[2], values[3], values[4], &result));
        return result;
    }
    AfidComponentClass *ClassRecord() override { return class_; }

  private:
    AfidComponentLibrary *lib() { return class_->Library(); }
    // The component-side instance: the live context's block.
    ChtInstance *handle() const { return static_cast<ChtInstance *>(instance_->live.data()); }

    // The drawing presentation space is the output DC, the target DC the
    // reference DC.
    ChtDeviceInfo Device() const {
        ChtDeviceInfo device = {};
        device.output_dc = instance_->drawing_ps;
        device.reference_dc = instance_->target_dc;
        return device;
    }
    // Placement as the object and window rectangles, the update rectangle
    // (the placement unless painting) as the visible one, the signed extent
    // and the unit sizes as resolutions.
    ChtGeometry Geometry(const AfidRect *update) const {
        const AfidRect &p = instance_->placement;
        const AfidRect &u = update ? *update : p;
        ChtGeometry g = {};
        g.object = {p.left, p.top, p.right, p.bottom};
        g.visible = {u.left, u.top, u.right, u.bottom};
        g.window = g.object;
        g.extent_x = p.left >= p.right ? -instance_->extent_width : instance_->extent_width;
        g.extent_y = p.bottom >= p.top ? -instance_->extent_height : instance_->extent_height;
        g.resolution_x = uint16_t(instance_->unit_x);
        g.resolution_y = uint16_t(instance_->unit_y);
        return g;
    }

    AfidInstance *instance_;
    AfidComponentClass *class_;
};

} // namespace

void AfidComponentClass::CreateInstanceSide(AfidInstance *instance) {
    instance->AttachSide(new AfidLibraryInstance(instance, this));
}
