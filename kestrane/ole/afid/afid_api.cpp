// The component API's functions: each runs its operation under a guard and
// answers its failure value when a component error was raised.
#include "kestrane/ole/afid/afid_api.h"

#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance_data.h"
#include "kestrane/ole/afid/afid_paint.h"
#include "kestrane/ole/afid/afid_stream.h"

namespace {

// A size every host can use when an instance cannot say its own.
constexpr int32_t kFallbackSize = 4320;

// The 65514 probe of session creation: the memory services the host may
// give (any answer means a host is there).
constexpr uint32_t kProbeServiceIds[] = {7, 9, 0};

template <typename T, typename Operation> T Guarded(T failure, Operation &&operation) {
    T result = failure;
    if (!AfidGuarded([&] { result = operation(); }))
        return failure;
    return result;
}

// The same for an operation on an object a caller passes: a null one is
// error 12, not a crash.
template <typename T, typename Object, typename Operation>
T GuardedOn(Object *object, T failure, Operation &&operation) {
    if (!object) {
        AfidNoteError(AFID_ERR_GENERAL);
        return failure;
    }
    return Guarded<T>(failure, operation);
}

} // namespace

// ---- Sessions ---------------------------------------------------------------------------

AfidSession *AFIDRealCreateSession(AfidHostCallback callback, const char *prefix, uint32_t flags) {
    AfidContextAddRef();
    AfidServiceFn reply[2] = {};
    if (!callback || !callback(nullptr, nullptr, AM_GETSERVICES, reinterpret_cast<intptr_t>(kProbeServiceIds),
                               reinterpret_cast<intptr_t>(reply))) {
        AfidContextRelease();
        return nullptr;
    }
    AfidSession *session = nullptr;
    if (!AfidGuarded([&] { session = new AfidSession(callback, prefix, flags); })) {
        AfidContextRelease();
        return nullptr;
    }
    return session;
}

AfidHostCallback AFIDSetSessionCallback(AfidSession *session, AfidHostCallback callback) {
    return session ? session->SetCallback(callback) : nullptr;
}

int32_t AFIDDestroySession(AfidSession *session) {
    delete session;
    AfidContextRelease();
    return 1;
}

int32_t AFIDSessionPropertySet(AfidSession *session, AfidPropertyEntry *list) {
    if (session)
        AfidGuarded([&] { session->SetProperties(list); });
    return 1;
}

int32_t AFIDSetSessionLongProperty(AfidSession *session, uint16_t id, intptr_t value) {
    AfidPropertyEntry list[2] = {{id, 0, 0, 0, value}, {}};
    AFIDSessionPropertySet(session, list);
    return list[0].answer;
}

int32_t AFIDFreeMemory(AfidSession *, void *block) {
    AfidHeapFree(block);
    return 1;
}

int32_t AFIDIsClipAvailable(AfidSession *session, char *format_name) {
    return GuardedOn<int32_t>(session, 0, [&] {
        for (AfidComponentClass *c = session->NextClass(nullptr); c; c = session->NextClass(c))
            if (c->FindClipboardFormat(nullptr, format_name))
                return 1;
        return 0;
    });
}

int32_t AFIDIsClipFormat(AfidSession *session, const char *format_name) {
    return GuardedOn<int32_t>(session, 0, [&] {
        for (AfidComponentClass *c = session->NextClass(nullptr); c; c = session->NextClass(c))
            if (c->ReadsClipboardFormat(format_name))
                return 1;
        return 0;
    });
}

AfidComponentClass *AFIDGetClassWithName(AfidSession *session, const char *name) {
    return GuardedOn<AfidComponentClass *>(session, nullptr, [&] { return session->ClassWithName(name); });
}

// ---- Classes ------------------------------------------------------------------------------

int32_t AFIDClassName(AfidComponentClass *record, char *buffer) {
    return GuardedOn<int32_t>(record, 0, [&] {
        if (!record || !buffer)
            AfidRaise(AFID_ERR_GENERAL);
        std::memcpy(buffer, record->name.c_str(), std::strlen(record->name.c_str()) + 1);
        return 1;
    });
}

int32_t AFIDHasCapability(AfidComponentClass *record, uint32_t mask) {
    return record && record->HasCapability(mask) ? 1 : 0;
}

int32_t AFIDClassGenPurpose(AfidComponentClass *record, int32_t request, intptr_t, intptr_t v1, intptr_t v2,
                            intptr_t v3, intptr_t v4, intptr_t v5, intptr_t *result) {
    intptr_t answer = 0;
    const bool ran = AfidGuarded([&] {
        if (!record)
            AfidRaise(AFID_ERR_GENERAL);
        const intptr_t values[5] = {v1, v2, v3, v4, v5};
        answer = record->ClassGenPurpose(request, values);
    });
    if (result)
        *result = ran ? answer : 0;
    return ran ? 1 : 0;
}

// ---- Creating instances -------------------------------------------------------------------

AfidInstance *AFIDCreateNew(AfidSession *session, AfidComponentClass *record) {
    return GuardedOn<AfidInstance *>(session, nullptr, [&] { return AfidInstance::CreateNew(session, record); });
}

AfidInstance *AFIDCreateFromStream(AfidSession *session, intptr_t token) {
    return GuardedOn<AfidInstance *>(session, nullptr, [&] { return AfidCreateFromStream(session, token); });
}

AfidInstance *AFIDCreateFromClipboard(AfidSession *session, const char *format_name) {
    return GuardedOn<AfidInstance *>(session, nullptr,
                                     [&] { return AfidInstance::CreateFromClipboard(session, format_name); });
}

AfidInstance *AFIDCreateEmbeddedFromComponents(AfidSession *session, AfidStreamLocation *location,
                                               const char *data_format, const void *context, uint32_t context_length,
                                               const char *context_format, const int32_t *extent_record, intptr_t) {
    return GuardedOn<AfidInstance *>(session, nullptr, [&] {
        if (!location)
            AfidRaise(AFID_ERR_GENERAL);
        return AfidCreateEmbedded(session, *location, data_format, context, context_length, context_format,
                                  extent_record);
    });
}

AfidInstance *AFIDCreateLinkedFromComponents(AfidSession *session, const char *file_name, const char *data_format,
                                             intptr_t, intptr_t, const void *context, uint32_t context_length,
                                             const char *context_format, const int32_t *extent_record, intptr_t) {
    return GuardedOn<AfidInstance *>(session, nullptr, [&] {
        return AfidCreateLinked(session, file_name, data_format, context, context_length, context_format,
                                extent_record);
    });
}

AfidInstance *AFIDClone(int32_t *error, AfidInstance *instance) {
    if (error)
        *error = 0;
    AfidInstance *copy = nullptr;
    if (!AfidGuarded([&] {
            if (!instance)
                AfidRaise(AFID_ERR_GENERAL);
            copy = instance->Clone();
        })) {
        if (error)
            *error = AfidCurrentError();
        return nullptr;
    }
    return copy;
}

int32_t AFIDDestroyInstance(AfidInstance *instance) {
    return Guarded<int32_t>(0, [&] {
        delete instance;
        return 1;
    });
}

// ---- Instance life -------------------------------------------------------------------------

int32_t AFIDActivate(AfidInstance *instance) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->EnsureActivated();
        return 1;
    });
}

int32_t AFIDOpen(AfidInstance *instance, intptr_t first, intptr_t) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->Open(first);
        return 1;
    });
}

int32_t AFIDClose(AfidInstance *instance) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->Close();
        return 1;
    });
}

int32_t AFIDTerminate(AfidInstance *instance) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->Terminate(true);
        return 1;
    });
}

intptr_t AFIDMessage(AfidInstance *instance, const uint32_t *message_record) {
    return GuardedOn<intptr_t>(instance, 0, [&] {
        if (!message_record)
            AfidRaise(AFID_ERR_GENERAL);
        // The record's last three words: the message and its parameters.
        return instance->Message(message_record[1], message_record[2], intptr_t(int32_t(message_record[3])));
    });
}

int32_t AFIDPaint(AfidInstance *instance, const AfidRect *update, intptr_t paint_kind, intptr_t request_value) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        // The placeholder stands in for a component that cannot paint.
        AfidDrawRequestRelay relay{uint32_t(request_value)};
        AfidPaintInstance(instance, update ? *update : instance->placement, int32_t(paint_kind), &relay, false);
        return 1;
    });
}

int32_t AFIDSize(AfidInstance *instance, int32_t *width, int32_t *height) {
    int32_t w = kFallbackSize, h = kFallbackSize;
    const bool ran = AfidGuarded([&] {
        if (!instance)
            AfidRaise(AFID_ERR_GENERAL);
        AfidNaturalSize(instance, &w, &h);
    });
    if (!ran)
        w = h = kFallbackSize;
    if (width)
        *width = w;
    if (height)
        *height = h;
    return ran ? 1 : 0;
}

int32_t AFIDSetScaling(AfidInstance *instance, int32_t width, int32_t height) {
    AfidRect rect = {0, 0, width, height};
    return AFIDSetInstanceLongProperty(instance, AFID_PROP_EXTENT, reinterpret_cast<intptr_t>(&rect));
}

int32_t *AFIDSetPoint(int32_t *point, int32_t x, int32_t y) {
    if (!point)
        return nullptr;
    point[0] = x;
    point[1] = y;
    return point;
}

int32_t AFIDGetPoint(const int32_t *point, int32_t *x, int32_t *y) {
    if (!point)
        return 0;
    if (x)
        *x = point[0];
    if (y)
        *y = point[1];
    return point[1];
}

// ---- Properties ----------------------------------------------------------------------------

int32_t AFIDInstanceProperty(AfidInstance *instance, AfidPropertyEntry *list) {
    return GuardedOn<int32_t>(instance, 0, [&] { return instance->QueryProperties(list, false); });
}

int32_t AFIDInstancePropertySet(AfidInstance *instance, AfidPropertyEntry *list) {
    return GuardedOn<int32_t>(instance, 0, [&] { return instance->QueryProperties(list, true); });
}

intptr_t AFIDGetInstanceLongProperty(AfidInstance *instance, uint16_t id) {
    AfidPropertyEntry list[2] = {{id, 0, 0, 0, 0}, {}};
    if (!AFIDInstanceProperty(instance, list) || list[0].answer != AFID_ANSWERED)
        return -1;
    return list[0].value;
}

int32_t AFIDGetInstancePointerProperty(AfidInstance *instance, uint16_t id, void *pointer) {
    AfidPropertyEntry list[2] = {{id, 0, 0, 0, reinterpret_cast<intptr_t>(pointer)}, {}};
    return AFIDInstanceProperty(instance, list);
}

int32_t AFIDSetInstanceLongProperty(AfidInstance *instance, uint16_t id, intptr_t value) {
    AfidPropertyEntry list[2] = {{id, 0, 0, 0, value}, {}};
    return AFIDInstancePropertySet(instance, list);
}

int32_t AFIDInstanceParamProperty(AfidInstance *instance, AfidParamEntry *list) {
    return GuardedOn<int32_t>(instance, 0, [&] { return instance->SetParamProperties(list, false); });
}

int32_t AFIDInstanceParamPropertySet(AfidInstance *instance, AfidParamEntry *list) {
    return GuardedOn<int32_t>(instance, 0, [&] { return instance->SetParamProperties(list, true); });
}

int32_t AfidQuickpaneProperty(AfidInstance *instance, uint8_t selector, intptr_t argument) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->PropertyDescription(selector, argument);
        return 1;
    });
}

// ---- Requests ------------------------------------------------------------------------------

int32_t AFIDInstanceGenPurpose(AfidInstance *instance, int32_t request, uint32_t flags, intptr_t v1, intptr_t v2,
                               intptr_t v3, intptr_t v4, intptr_t v5, intptr_t *result) {
    intptr_t answer = 0;
    const bool ran = AfidGuarded([&] {
        if (!instance)
            AfidRaise(AFID_ERR_GENERAL);
        const intptr_t values[5] = {v1, v2, v3, v4, v5};
        answer = instance->GenPurpose(request, flags, values);
    });
    if (result)
        *result = ran ? answer : 0;
    return ran ? 1 : 0;
}

int32_t AfidData(AfidInstance *instance, intptr_t first, intptr_t second) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->Data(first, second);
        return 1;
    });
}

namespace {

int32_t UndoWith(AfidInstance *instance, int32_t selector, intptr_t argument) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->Undo(selector, argument);
        return 1;
    });
}

} // namespace

int32_t AFIDUndo(AfidInstance *instance, intptr_t argument) { return UndoWith(instance, 0, argument); }
int32_t AFIDFreeUndo(AfidInstance *instance, intptr_t argument) { return UndoWith(instance, 1, argument); }

AfidComponentClass *AFIDInstanceGetClass(AfidInstance *instance) {
    return GuardedOn<AfidComponentClass *>(instance, nullptr, [&] { return instance->ClassRecord(); });
}

AfidComponentClass *AFIDInstanceGetProbableClass(AfidInstance *instance) {
    return GuardedOn<AfidComponentClass *>(instance, nullptr, [&] { return instance->ProbableClass(); });
}

void *AFIDExtraLock(AfidInstance *instance) { return instance ? instance->host_block : nullptr; }
int32_t AFIDExtraUnlock(AfidInstance *) { return 1; }

// ---- Data ----------------------------------------------------------------------------------

intptr_t AFIDGetDataChangedState(AfidInstance *instance) {
    return GuardedOn<intptr_t>(instance, -1, [&] { return intptr_t(instance->DataVersion()); });
}

int32_t AFIDSaveToStream(AfidInstance *instance, intptr_t token) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->SaveWhole(token);
        return 1;
    });
}

int32_t AFIDSaveDataToStream(int32_t *error, AfidInstance *instance, AfidStreamLocation *location, intptr_t,
                             int32_t *copied) {
    if (error)
        *error = 0;
    const bool ran = AfidGuarded([&] {
        if (!location || !instance)
            AfidRaise(AFID_ERR_GENERAL);
        AfidOwnedObjectGuard<AfidStream> stream(AfidLocationStream(instance->session(), *location, true));
        instance->SaveData(stream.get(), copied);
        location->length = static_cast<AfidSubStream *>(stream.get())->length();
        AfidDeleteStream(stream.Release());
    });
    if (!ran && error)
        *error = AfidCurrentError();
    return ran ? 1 : 0;
}

int32_t AFIDRemoveDependencyOnHost(AfidInstance *instance) {
    return GuardedOn<int32_t>(instance, 0, [&] {
        instance->RemoveHostDependency();
        return 1;
    });
}

int32_t AFIDRemoveDepOnHostDataStream(AfidInstance *instance) { return AFIDRemoveDependencyOnHost(instance); }

int32_t AFIDGetContext(AfidInstance *instance, void **block, uint32_t *length) {
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    return GuardedOn<int32_t>(instance, 0, [&] {
        AfidContextData context(instance->session());
        instance->CurrentContext(&context);
        if (context.data() && context.length()) {
            void *copy = AfidHeapCopy(context.data(), context.length());
            if (block)
                *block = copy;
            else
                AfidHeapFree(copy);
            if (length)
                *length = context.length();
        }
        return 1;
    });
}
