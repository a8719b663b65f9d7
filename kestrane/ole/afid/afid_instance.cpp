// Instances: construction, context data, resolution of a pending instance,
// activation and the other state changes, the framework's own properties
// and the property answer evaluation.
#include "kestrane/ole/afid/afid_instance.h"

#include <cstdlib>
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_registry.h"
#include "kestrane/ole/afid/afid_stream.h"

namespace {

// Answer-type priorities (types 0-9); types above 9 rank lowest.
constexpr int32_t kAnswerPriority[] = {100, 90, 30, 50, 40, 70, 80, 60, 65, 65};
constexpr int32_t kUnknownTypePriority = -1;

int32_t AnswerPriority(uint16_t type) {
    return type < sizeof kAnswerPriority / sizeof kAnswerPriority[0] ? kAnswerPriority[type] : kUnknownTypePriority;
}

// General-purpose requests run before others, and their record flags.
constexpr uint32_t kGpFirstFlags = 0x81;
constexpr uint32_t kGpActivate = 0x01;
constexpr int32_t kGpOpenOnly = 6;
// Host-rendered format flags cleared from the answers of requests 2 and 3.
constexpr intptr_t kHostRenderedMask = 126;

// Copies a text into a property's buffer (its size hint bounds it when set).
void CopyText(const AfidPropertyEntry *entry, const char *text) {
    auto *buffer = reinterpret_cast<char *>(entry->value);
    if (!buffer)
        AfidRaise(AFID_ERR_GENERAL);
    size_t length = std::strlen(text);
    if (entry->size && length >= entry->size)
        length = entry->size - 1u;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

} // namespace

int32_t AfidCombineAnswers(const AfidPropertyEntry *list) {
    int32_t combined = AFID_ANSWERED;
    for (const AfidPropertyEntry *e = list; e && e->id; ++e)
        if (AnswerPriority(e->answer) > AnswerPriority(uint16_t(combined)))
            combined = e->answer;
    return combined;
}

// ---- Context data ---------------------------------------------------------------------

AfidContextData::~AfidContextData() {
    if (handle_) {
        session_->memory().unlock(0, handle_, 0);
        session_->memory().free(0, handle_);
    }
}

void AfidContextData::SetClassName(const char *name) {
    class_name_.Assign(name);
    class_ = session_->ClassWithName(name);
    if (class_)
        context_format_.Assign(class_->context_format);
}

void AfidContextData::SetContextFormat(const char *format) {
    context_format_.Assign(format);
    class_ = session_->ClassWithContextFormat(format);
    if (class_)
        class_name_.Assign(class_->name);
}

void AfidContextData::SetData(const void *source, uint32_t length) {
    if (handle_) {
        session_->memory().unlock(0, handle_, 0);
        session_->memory().free(0, handle_);
    }
    handle_ = 0;
    pointer_ = nullptr;
    length_ = 0;
    if (!source || !length)
        return;
    const uintptr_t handle = session_->AllocateData(length);
    if (!AfidGuarded([&] { pointer_ = session_->LockData(handle); })) {
        session_->memory().free(0, handle);
        pointer_ = nullptr;
        AfidReraise();
    }
    handle_ = handle;
    length_ = length;
    std::memcpy(pointer_, source, length);
}

void AfidContextData::CopyFrom(const AfidContextData &other) {
    SetData(other.pointer_, other.length_);
    class_name_.Assign(other.class_name_);
    context_format_.Assign(other.context_format_);
    class_ = other.class_;
}

void AfidContextData::Adopt(uintptr_t handle) {
    SetData(nullptr, 0);
    if (!handle)
        return;
    handle_ = handle;
    length_ = session_->memory().size(0, handle);
    if (length_ && !AfidGuarded([&] { pointer_ = session_->LockData(handle); })) {
        handle_ = 0;
        length_ = 0;
        pointer_ = nullptr;
        AfidReraise();
    }
}

uintptr_t AfidContextData::Detach() {
    const uintptr_t handle = handle_;
    if (handle)
        session_->memory().unlock(0, handle, 1);
    handle_ = 0;
    pointer_ = nullptr;
    length_ = 0;
    return handle;
}

const char *AfidContextData::RequiredClassName() const {
    if (class_name_.empty())
        AfidRaise(AFID_ERR_GENERAL);
    return class_name_.c_str();
}

const char *AfidContextData::RequiredContextFormat() const {
    if (context_format_.empty())
        AfidRaise(AFID_ERR_GENERAL);
    return context_format_.c_str();
}

// ---- Construction ---------------------------------------------------------------------

AfidInstance::AfidInstance(AfidSession *session, uint8_t creation_mode)
    : AfidListNode(session), live(session), creation(session), mode(creation_mode) {
    if (session->block_size()) {
        host_block = AfidHeapAlloc(session->block_size());
        std::memset(host_block, 0, session->block_size());
    }
}

AfidInstance *AfidInstance::CreateNew(AfidSession *session, AfidComponentClass *record) {
    AfidInstance *instance = new AfidInstance(session, AFID_MODE_NEW);
    instance->component_class = record;
    session->AddInstance(instance);
    return instance;
}

AfidInstance *AfidInstance::CreateFromData(AfidSession *session, const AfidContextData &context, const int32_t *extent,
                                           AfidStreamHolder *holder) {
    AfidOwnedObjectGuard<AfidStreamHolder> held(holder);
    AfidOwnedObjectGuard<AfidInstance> instance(new AfidInstance(session, AFID_MODE_DATA));
    instance->creation.CopyFrom(context);
    if (extent)
        instance->extent_record = static_cast<int32_t *>(AfidHeapCopy(extent, 4 * sizeof(int32_t)));
    instance->data_holder = held.Release();
    session->AddInstance(instance.get());
    return instance.Release();
}

AfidInstance *AfidInstance::CreateFromClipboard(AfidSession *session, const char *format_name) {
    AfidOwnedObjectGuard<AfidInstance> instance(new AfidInstance(session, AFID_MODE_CLIPBOARD));
    instance->clipboard_format.Assign(format_name);
    session->AddInstance(instance.get());
    return instance.Release();
}

AfidInstance::~AfidInstance() {
    ShutDown();
    delete side_;
    AfidHeapFree(host_block);
    delete data_holder;
    delete output_stream;
    AfidHeapFree(extent_record);
}

// ---- Resolution and activation ---------------------------------------------------------------

AfidComponentSide &AfidInstance::Real() {
    if (side_) {
        if (session_->accepting())
            AppendTo(session_->instance_list());
        return *side_;
    }
    Resolve();
    return *side_;
}

void AfidInstance::Resolve() {
    if (!real_error) {
        const bool resolved = AfidGuarded([&] {
            AfidComponentClass *record = nullptr;
            if (mode == AFID_MODE_NEW) {
                if (!component_class || !component_class->HasCapability(AFID_CAP_CREATE_NEW))
                    AfidRaise(AFID_ERR_GENERAL);
                record = component_class;
            } else if (mode == AFID_MODE_DATA) {
                const char *preferred = creation.context_format().empty() ? nullptr : creation.context_format().get();
                record = session_->ClassForDataFormat(data_holder ? data_holder->FormatName() : "", preferred, 1);
                component_class = record;
            } else {
                const char *wanted = clipboard_format.empty() ? nullptr : clipboard_format.get();
                for (AfidComponentClass *c = session_->NextClass(nullptr); c && !record; c = session_->NextClass(c))
                    if (c->FindClipboardFormat(wanted, nullptr))
                        record = c;
                if (!record)
                    AfidRaise(AFID_ERR_NO_CLASS);
                component_class = record;
            }
            record->CreateInstanceSide(this);
            if (!AfidGuarded([&] { Describe(); })) {
                delete side_;
                side_ = nullptr;
                AfidReraise();
            }
        });
        if (resolved) {
            if (session_->accepting())
                AppendTo(session_->instance_list());
            return;
        }
        real_error = AfidCurrentError();
    }
    if (real_error != AFID_ERR_REPORTED && session_->HostRequest(this, AM_REPORT_ERROR_GET_REAL_INST, real_error, 0))
        real_error = AFID_ERR_REPORTED;
    AfidRaise(real_error);
}

void AfidInstance::Describe() {
    AfidContextData context(session_);
    context.CopyFrom(creation);
    // The creation data of another class is not handed on.
    if (!context.IsClass(component_class))
        context.SetData(nullptr, 0);
    side_->Create(&context);
    live.SetClassName(component_class->name.c_str());
    live.set_class(component_class);
    live.Adopt(context.Detach());
    state = AFID_STATE_CREATED;
}

void AfidInstance::EnsureActivated() {
    if (state >= AFID_STATE_ACTIVE)
        return;
    if (creating)
        AfidRaise(AFID_ERR_REENTERED);
    if (!activation_error) {
        const bool activated = AfidGuarded([&] {
            creating = true;
            Real().Activate();
            state = AFID_STATE_ACTIVE;
            created_once = true;
            creating = false;
            natural_width = natural_height = -1;
        });
        if (activated)
            return;
        creating = false;
        activation_error = AfidCurrentError();
    }
    if (activation_error != AFID_ERR_REPORTED &&
        session_->HostRequest(this, AM_REPORT_ERROR_ACTIVATE, activation_error, 0))
        activation_error = AFID_ERR_REPORTED;
    AfidRaise(activation_error);
}

void AfidInstance::Open(intptr_t argument) {
    EnsureActivated();
    Real().Open(argument);
    state = AFID_STATE_OPEN;
}

void AfidInstance::Close() {
    if (state != AFID_STATE_OPEN)
        return;
    Real().Close();
    state = AFID_STATE_ACTIVE;
}

void AfidInstance::Terminate(bool keep) {
    if (state == AFID_STATE_OPEN)
        Close();
    if (state != AFID_STATE_ACTIVE)
        return;
    if (keep)
        KeepSavedData();
    kept_23 = Property23();
    kept_30 = DataVersion();
    AfidGuarded([&] { Real().Terminate(); });
    state = AFID_STATE_CREATED;
}

void AfidInstance::ShutDown() {
    // Every step moves the state down even when the component fails it.
    if (state == AFID_STATE_OPEN) {
        AfidGuarded([&] { Close(); });
        state = AFID_STATE_ACTIVE;
    }
    if (state == AFID_STATE_ACTIVE)
        AfidGuarded([&] { Terminate(false); });
    state = state > AFID_STATE_CREATED ? AFID_STATE_CREATED : state;
    if (state == AFID_STATE_CREATED && side_)
        AfidGuarded([&] { side_->Destroy(); });
    state = AFID_STATE_NONE;
}

intptr_t AfidInstance::Message(uint32_t message, uintptr_t first, intptr_t second) {
    if (state != AFID_STATE_OPEN)
        return 0;
    return Real().Message(message, first, second);
}

void AfidInstance::Data(intptr_t first, intptr_t second) {
    EnsureActivated();
    Real().Data(first, second);
}

void AfidInstance::Undo(int32_t selector, intptr_t argument) {
    EnsureActivated();
    Real().Undo(selector, argument);
}

void AfidInstance::PropertyDescription(int32_t selector, intptr_t argument) {
    EnsureActivated();
    Real().PropertyDescription(selector, argument);
}

AfidComponentClass *AfidInstance::ClassRecord() {
    EnsureActivated();
    return Real().ClassRecord();
}

AfidComponentClass *AfidInstance::ProbableClass() {
    if (component_class)
        return component_class;
    if (creation.component_class())
        return creation.component_class();
    if (!data_holder)
        AfidRaise(AFID_ERR_GENERAL);
    return session_->ClassForDataFormat(data_holder->FormatName(), nullptr, 1);
}

void AfidInstance::Size(int32_t *width, int32_t *height) {
    EnsureActivated();
    Real().Size(width, height);
}

intptr_t AfidInstance::GenPurpose(int32_t request, uint32_t flags, const intptr_t values[5]) {
    const intptr_t zeros[5] = {};
    if (request == 2 || request == 3) {
        const intptr_t first[5] = {values[0], 0, 0, 0, 0};
        if (!GenPurpose(1, kGpFirstFlags, first))
            AfidRaise(AFID_ERR_GENERAL);
    } else if (request == 10 || request == 32) {
        if (!GenPurpose(request - 1, kGpFirstFlags, zeros))
            AfidRaise(AFID_ERR_GENERAL);
    } else if (request == kGpOpenOnly && state != AFID_STATE_OPEN) {
        return 1;
    } else if (request == AFID_GP_SET_DATA_STREAM) {
        SetDataStreamFromLocation(reinterpret_cast<const AfidStreamLocation *>(values[0]), int32_t(values[1]));
        return 0;
    } else if (request == AFID_GP_EXTENT_RECORD) {
        if (values[0])
            ExtentRecord(reinterpret_cast<int32_t *>(values[0]));
        return 0;
    }
    if (flags & kGpActivate)
        EnsureActivated();
    const intptr_t result = Real().GenPurpose(request, flags, values);
    if (request == 2 || request == 3)
        return result & ~kHostRenderedMask;
    if (request == 4)
        return result ? 1 : 0;
    return result;
}

// ---- Properties ---------------------------------------------------------------------------

void AfidInstance::Property(AfidPropertyEntry *entry, bool set) {
    entry->answer = AFID_ANSWERED;
    void *value = reinterpret_cast<void *>(entry->value);
    uint32_t *words[] = {&target_ps, &drawing_ps, &target_dc, &owner_window, &window};
    switch (entry->id) {
    case AFID_PROP_UNIT_X:
    case AFID_PROP_UNIT_Y: {
        int32_t &unit = entry->id == AFID_PROP_UNIT_X ? unit_x : unit_y;
        if (set)
            unit = int32_t(entry->value);
        else
            entry->value = unit;
        return;
    }
    case AFID_PROP_STATE_23:
    case AFID_PROP_DATA_VERSION:
        if (set || state >= AFID_STATE_ACTIVE)
            entry->answer = AFID_NOT_KNOWN;
        else
            entry->value = entry->id == AFID_PROP_STATE_23 ? kept_23 : kept_30;
        return;
    case AFID_PROP_NAME:
        if (set)
            name.Assign(static_cast<const char *>(value));
        else
            CopyText(entry, name.c_str());
        return;
    case AFID_PROP_PLACEMENT:
        if (!value)
            AfidRaise(AFID_ERR_GENERAL);
        if (set)
            std::memcpy(&placement, value, sizeof placement);
        else
            std::memcpy(value, &placement, sizeof placement);
        return;
    case AFID_PROP_EXTENT: {
        if (!value)
            AfidRaise(AFID_ERR_GENERAL);
        AfidRect rect;
        if (set) {
            std::memcpy(&rect, value, sizeof rect);
            extent_width = std::abs(rect.right - rect.left);
            extent_height = std::abs(rect.top - rect.bottom);
        } else {
            rect = {0, extent_height, extent_width, 0};
            std::memcpy(value, &rect, sizeof rect);
        }
        return;
    }
    case AFID_PROP_ORIGIN: {
        if (!value)
            AfidRaise(AFID_ERR_GENERAL);
        int32_t point[2] = {origin_x, origin_y};
        if (set) {
            std::memcpy(point, value, sizeof point);
            origin_x = point[0];
            origin_y = point[1];
        } else {
            std::memcpy(value, point, sizeof point);
        }
        return;
    }
    case AFID_PROP_TARGET_PS:
    case AFID_PROP_DRAWING_PS:
    case AFID_PROP_TARGET_DC:
    case AFID_PROP_OWNER_WINDOW:
    case AFID_PROP_WINDOW: {
        uint32_t *word = words[entry->id - AFID_PROP_TARGET_PS];
        if (set)
            *word = uint32_t(entry->value);
        else
            entry->value = *word;
        return;
    }
    case AFID_PROP_DATA_FORMAT:
        if (set)
            entry->answer = AFID_NOT_KNOWN;
        else
            CopyText(entry, DataFormatName());
        return;
    case AFID_PROP_PRINTING:
    case AFID_PROP_DISPLAY_2: {
        int32_t &word = entry->id == AFID_PROP_PRINTING ? printing : display_2;
        if (set)
            word = int32_t(entry->value);
        else
            entry->value = word;
        return;
    }
    case AFID_PROP_CONTEXT_FORMAT: {
        if (set) {
            entry->answer = AFID_NOT_KNOWN;
            return;
        }
        AfidContextData context(session_);
        CurrentContext(&context);
        CopyText(entry, context.RequiredContextFormat());
        return;
    }
    default:
        // Left for the component: asking makes the component side.
        Real();
        entry->answer = AFID_NOT_KNOWN;
        return;
    }
}

void AfidInstance::DefaultProperties(AfidPropertyEntry *list, bool set) {
    EnsureActivated();
    if (set)
        Real().SetProperty(list);
    else
        Real().GetProperty(list);
}

int32_t AfidInstance::QueryProperties(AfidPropertyEntry *list, bool set) {
    if (!list)
        return 0;
    bool any = false;
    for (AfidPropertyEntry *e = list; e->id; ++e)
        e->answer = AFID_NOT_KNOWN;
    for (AfidPropertyEntry *e = list; e->id; ++e) {
        Property(e, set);
        any = any || e->answer != AFID_NOT_KNOWN;
    }
    if (!any && list->id) {
        DefaultProperties(list, set);
    } else {
        for (AfidPropertyEntry *e = list; e->id; ++e) {
            if (e->answer != AFID_NOT_KNOWN)
                continue;
            AfidPropertyEntry one[2] = {*e, {}};
            DefaultProperties(one, set);
            *e = one[0];
        }
    }
    return AfidCombineAnswers(list);
}

int32_t AfidInstance::SetParamProperties(AfidParamEntry *list, bool set) {
    if (!list)
        return 0;
    for (AfidParamEntry *e = list; e->id; ++e)
        e->answer = AFID_NOT_KNOWN;
    EnsureActivated();
    Real().ParamProperty(set ? 1 : 2, reinterpret_cast<intptr_t>(list));
    int32_t combined = AFID_ANSWERED;
    for (const AfidParamEntry *e = list; e->id; ++e)
        if (AnswerPriority(e->answer) > AnswerPriority(uint16_t(combined)))
            combined = e->answer;
    return combined;
}

int32_t AfidInstance::Property23() {
    AfidPropertyEntry one[2] = {{AFID_PROP_STATE_23, 0, 0, 0, 0}, {}};
    QueryProperties(one, false);
    return one[0].answer == AFID_ANSWERED ? int32_t(one[0].value) : 0;
}

int32_t AfidInstance::DataVersion() {
    AfidPropertyEntry one[2] = {{AFID_PROP_DATA_VERSION, 0, 0, 0, 0}, {}};
    QueryProperties(one, false);
    if (one[0].answer == AFID_ANSWERED)
        return int32_t(one[0].value);
    return Property23();
}

intptr_t AfidHostEntry(uintptr_t host, uint16_t code, intptr_t first, intptr_t second) {
    auto *instance = reinterpret_cast<AfidInstance *>(host);
    intptr_t answer = 0;
    if (instance)
        AfidGuarded([&] { answer = instance->session()->InstanceRequest(instance, code, first, second); });
    return answer;
}
