// Component sessions: the host's connection to the framework (its callback,
// memory and stream services), the registered classes and the live
// instances; the host requests the framework sends or answers.
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_object.h"
#include "kestrane/ole/afid/afid_stream.h"

class AfidInstance;
class AfidComponentClass;

// The host callback: session (null while a session is being created),
// instance or null, request code (16 bits), two request values; 0 means not
// answered.
typedef intptr_t (*AfidHostCallback)(AfidSession *session, AfidInstance *instance, uint32_t code, intptr_t first,
                                     intptr_t second);

// Request codes the framework sends or handles itself.
constexpr uint32_t AM_GETSERVICES = 65514;
constexpr uint32_t AM_REPORT_ERROR_GET_REAL_INST = 65470;
constexpr uint32_t AM_REPORT_ERROR_ACTIVATE = 65469;
constexpr uint32_t AM_GET_CREATE_DATA = 65423;
constexpr uint32_t AM_GET_TBL_FILE_SPEC = 65480;
constexpr uint32_t AM_GET_TOOLS_INI_FILE_SPEC = 65481;
constexpr uint32_t AM_GET_SHARED_DIR = 65399; // the shared components directory
constexpr uint32_t AM_GET_APP_DIR = 65398;    // the application directory

// Session creation flags: bit 0 loads the class registry.
constexpr uint32_t AFID_SESSION_LOAD_REGISTRY = 1;

// Session property ids (AFIDSessionPropertySet).
constexpr uint16_t AFID_SESSION_PROP_BLOCK_SIZE = 2;
constexpr uint16_t AFID_SESSION_PROP_STREAMS = 4;

// Service ids of the service table (AM_GETSERVICES).
constexpr uint32_t AFID_SVC_OPEN_CURRENT = 1;
constexpr uint32_t AFID_SVC_OPEN_PENDING = 2;
constexpr uint32_t AFID_SVC_READ = 3;
constexpr uint32_t AFID_SVC_WRITE = 4;
constexpr uint32_t AFID_SVC_SEEK = 5;
constexpr uint32_t AFID_SVC_CLOSE = 6;
constexpr uint32_t AFID_SVC_ALLOCATE = 7;
constexpr uint32_t AFID_SVC_FREE = 12;
constexpr uint32_t AFID_SVC_FILE_NAME = 15;

// The 12-byte property entry of property lists (the engine's record).
struct AfidPropertyEntry {
    uint16_t id;
    uint16_t size;
    uint16_t answer; // 2 answered, 1 not known
    uint16_t reserved;
    intptr_t value;
};
// A parameterised entry: the property entry, then the sub-request and a
// packed index.
struct AfidParamEntry {
    uint16_t id;
    uint16_t size;
    uint16_t answer;
    uint16_t reserved;
    intptr_t value;
    int32_t parameter;
    int32_t parameter2;
};
constexpr uint16_t AFID_ANSWERED = 2;
constexpr uint16_t AFID_NOT_KNOWN = 1;

class AfidSession : public AfidObject {
  public:
    // Runs the service probe for memory services and, with
    // AFID_SESSION_LOAD_REGISTRY, loads the class registry (raises when that
    // fails).
    AfidSession(AfidHostCallback callback, const char *prefix, uint32_t flags);
    // Deletes the instances (the most recently used first), then the class
    // records in the order they were added.
    ~AfidSession() override;

    // Passes a request to the host unchanged.
    intptr_t HostRequest(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second);
    // A request of a component: answered here or passed to the host.
    intptr_t InstanceRequest(AfidInstance *instance, uint32_t code, intptr_t first, intptr_t second);
    // Sets session properties (ids 2 and 4); every entry's answer type says
    // whether it was known.
    void SetProperties(AfidPropertyEntry *list);

    AfidHostCallback callback() const { return callback_; }
    AfidHostCallback SetCallback(AfidHostCallback callback);
    const AfidHostStreamCallbacks &stream_callbacks() const { return streams_; }
    const AfidMemoryServices &memory() const { return memory_; }
    uint32_t block_size() const { return block_size_; }
    bool accepting() const { return accepting_; }

    // Context-data blocks through the session's memory services (error 3
    // when a service answers 0).
    uintptr_t AllocateData(uint32_t size);
    void *LockData(uintptr_t handle);

    // ---- Classes ----
    AfidListNode *class_list() { return &classes_; }
    AfidListNode *instance_list() { return &instances_; }
    void AddClass(AfidComponentClass *record);
    // In the order the classes were added; null starts, null ends.
    AfidComponentClass *NextClass(AfidComponentClass *cursor);
    AfidComponentClass *ClassWithName(const char *name);
    AfidComponentClass *ClassWithContextFormat(const char *format);
    // Raises error 15 when no class reads the format.
    AfidComponentClass *ClassForDataFormat(const char *data_format, const char *preferred_context, int32_t mode);
    // Deletes every class record.
    void ClearClasses();
    void AddInstance(AfidInstance *instance);

  private:
    // Fills the framework's services over a reply array.
    void FillServices(const uint32_t *ids, AfidServiceFn *reply);

    AfidListNode classes_;
    AfidListNode instances_;
    AfidHostCallback callback_;
    AfidHostStreamCallbacks streams_ = {};
    uint32_t block_size_ = 0;
    bool accepting_ = true;
    AfidMemoryServices memory_ = {};
};

// The framework's stream services (ids 1-6 and 15) for the service table.
AfidServiceFn AfidStreamService(uint32_t id);
