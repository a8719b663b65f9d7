// Component instances. An instance is made before its class is necessarily
// known (pending); the first operation that needs the component side
// resolves the class, which sets the instance's component side (one object
// throughout: the side is a strategy the class provides). From then on the
// instance forwards its operations to the component library.
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_object.h"
#include "kestrane/ole/afid/afid_session.h"

class AfidComponentClass;
class AfidStreamHolder;
class AfidInstance;
class AfidDrawRequest;

// The framework rectangle of instance fields: left, bottom, right, top.
struct AfidRect {
    int32_t left, bottom, right, top;
};

// Instance states.
constexpr uint8_t AFID_STATE_NONE = 0;    // no component side
constexpr uint8_t AFID_STATE_CREATED = 1; // component side created
constexpr uint8_t AFID_STATE_ACTIVE = 2;  // activated (closed)
constexpr uint8_t AFID_STATE_OPEN = 3;

// Creation modes.
constexpr uint8_t AFID_MODE_NEW = 0;
constexpr uint8_t AFID_MODE_DATA = 2;
constexpr uint8_t AFID_MODE_CLIPBOARD = 3;

// Property ids the framework answers itself.
constexpr uint16_t AFID_PROP_UNIT_X = 21;
constexpr uint16_t AFID_PROP_UNIT_Y = 22;
constexpr uint16_t AFID_PROP_STATE_23 = 23;
constexpr uint16_t AFID_PROP_DATA_VERSION = 30;
constexpr uint16_t AFID_PROP_NAME = 61440;
constexpr uint16_t AFID_PROP_PLACEMENT = 61441;
constexpr uint16_t AFID_PROP_EXTENT = 61445;
constexpr uint16_t AFID_PROP_ORIGIN = 61447;
constexpr uint16_t AFID_PROP_TARGET_PS = 61449;
constexpr uint16_t AFID_PROP_DRAWING_PS = 61450;
constexpr uint16_t AFID_PROP_TARGET_DC = 61451;
constexpr uint16_t AFID_PROP_OWNER_WINDOW = 61452;
constexpr uint16_t AFID_PROP_WINDOW = 61453;
constexpr uint16_t AFID_PROP_DATA_FORMAT = 61455;
constexpr uint16_t AFID_PROP_PRINTING = 61464;
constexpr uint16_t AFID_PROP_DISPLAY_2 = 61465;
constexpr uint16_t AFID_PROP_CONTEXT_FORMAT = 61469;

// General-purpose requests the framework handles around the component.
constexpr int32_t AFID_GP_SET_DATA_STREAM = 43;
constexpr int32_t AFID_GP_EXTENT_RECORD = 45;

// The stream location a host passes: its stream token, the data's offset
// and length.
struct AfidStreamLocation {
    intptr_t token;
    int32_t offset;
    int32_t length;
};

// Class name, context format and the class they name, with a data block
// kept through the session's memory services.
class AfidContextData : public AfidObject {
  public:
    explicit AfidContextData(AfidSession *session) : AfidObject(session) {}
    ~AfidContextData() override;

    // Setting either looks the class up and, when found, takes the other
    // name from it.
    void SetClassName(const char *name);
    void SetContextFormat(const char *format);
    bool IsClass(const AfidComponentClass *record) const { return record && record == class_; }
    // Replaces the data by a copy of `length` bytes of `source` (none when
    // null).
    void SetData(const void *source, uint32_t length);
    // A copy of the other's data, names and class.
    void CopyFrom(const AfidContextData &other);
    // Takes a block of the session's memory (null: none).
    void Adopt(uintptr_t handle);
    // Hands the block to the caller.
    uintptr_t Detach();

    const AfidString &class_name() const { return class_name_; }
    const AfidString &context_format() const { return context_format_; }
    AfidComponentClass *component_class() const { return class_; }
    void set_class(AfidComponentClass *record) { class_ = record; }
    void *data() const { return pointer_; }
    uint32_t length() const { return length_; }
    uintptr_t handle() const { return handle_; }
    // Error 12 when empty.
    const char *RequiredClassName() const;
    const char *RequiredContextFormat() const;

  private:
    AfidString class_name_;
    AfidString context_format_;
    AfidComponentClass *class_ = nullptr;
    uintptr_t handle_ = 0;
    void *pointer_ = nullptr;
    uint32_t length_ = 0;
};

// The component side of an instance: what its class's library does.
class AfidComponentSide {
  public:
    virtual ~AfidComponentSide() = default;
    // Creates the component-side instance from the context's data; the
    // context receives the component's instance block.
    virtual void Create(AfidContextData *context) = 0;
    virtual void Activate() = 0;
    virtual void Size(int32_t *width, int32_t *height) = 0;
    virtual void Paint(const AfidRect &update, intptr_t paint_argument, intptr_t caller_value) = 0;
    // Lets the component write into `stream` (selector 1) or hand back a
    // block through `first` (selector 4).
    virtual void Duplicate(intptr_t first, int32_t selector, AfidStream *stream) = 0;
    virtual void GetProperty(AfidPropertyEntry *list) = 0;
    virtual void SetProperty(AfidPropertyEntry *list) = 0;
    virtual void Open(intptr_t argument) = 0;
    // The component's answer, never checked.
    virtual intptr_t Message(uint32_t message, uintptr_t first, intptr_t second) = 0;
    virtual void Close() = 0;
    virtual void Terminate() = 0;
    virtual void Destroy() = 0;
    virtual void Data(intptr_t first, intptr_t second) = 0;
    virtual void Undo(int32_t selector, intptr_t argument) = 0;
    virtual void PropertyDescription(int32_t selector, intptr_t argument) = 0;
    virtual void ParamProperty(int32_t selector, intptr_t list) = 0;
    virtual intptr_t GenPurpose(int32_t request, uint32_t flags, const intptr_t values[5]) = 0;
    virtual AfidComponentClass *ClassRecord() = 0;
    virtual void FullSize(AfidRect *rect) = 0;
};

class AfidInstance : public AfidListNode {
  public:
    // A new instance of `record` (mode 0), appended to the session's list.
    static AfidInstance *CreateNew(AfidSession *session, AfidComponentClass *record);
    // From data (mode 2): a copy of `context`, an optional 16-byte extent
    // record, and the holder of the data stream (owned from now on).
    static AfidInstance *CreateFromData(AfidSession *session, const AfidContextData &context,
                                        const int32_t *extent_record, AfidStreamHolder *holder);
    // From the clipboard (mode 3): the class is the first that finds one of
    // its clipboard read formats (or `format_name`) on the clipboard.
    static AfidInstance *CreateFromClipboard(AfidSession *session, const char *format_name);
    // Shuts the component side down, frees what the instance holds and
    // leaves the session's list.
    ~AfidInstance() override;

    // ---- Life ----
    bool pending() const { return side_ == nullptr; }
    // Set once, by the class that resolves the instance.
    void AttachSide(AfidComponentSide *side) { side_ = side; }
    // The component side, resolving a pending instance first.
    AfidComponentSide &Real();
    void EnsureActivated();
    void Open(intptr_t argument);
    void Close();
    void Terminate(bool keep);
    intptr_t Message(uint32_t message, uintptr_t first, intptr_t second);
    void Data(intptr_t first, intptr_t second);
    void Undo(int32_t selector, intptr_t argument);
    void PropertyDescription(int32_t selector, intptr_t argument);
    intptr_t GenPurpose(int32_t request, uint32_t flags, const intptr_t values[5]);
    AfidComponentClass *ClassRecord();
    AfidComponentClass *ProbableClass();
    void Size(int32_t *width, int32_t *height);

    // ---- Properties ----
    // Answer evaluation over a query list (set = 0/1) or a set list
    // (parameterised); the combined answer type.
    int32_t QueryProperties(AfidPropertyEntry *list, bool set);
    int32_t SetParamProperties(AfidParamEntry *list, bool set);
    // The framework's own answer for one entry (answer type 1: not here).
    void Property(AfidPropertyEntry *entry, bool set);
    // The entries the framework left go to the component (activating it).
    void DefaultProperties(AfidPropertyEntry *list, bool set);
    // Property 23's answer (0 when unanswered) and the data version.
    int32_t Property23();
    int32_t DataVersion();

    // ---- Data (afid_instance_data.cpp) ----
    bool KeptDataCurrent();
    // The kept stream's format while it is current, else the class's.
    const char *DataFormatName();
    void SetDataStream(AfidStream *stream, int32_t version);
    // Saves the data into `destination`; returns the data version.
    int32_t SaveData(AfidStream *destination, int32_t *copied);
    AfidStream *SaveDataToTemporary(int32_t *version);
    void KeepSavedData();
    void RemoveHostDependency();
    // The current context into `out`.
    void CurrentContext(AfidContextData *out);
    void ExtentRecord(int32_t record[4]);
    void SaveWhole(intptr_t token);
    AfidInstance *Clone();
    void SetDataStreamFromLocation(const AfidStreamLocation *location, int32_t version);

    // ---- Fields ----
    AfidString name;
    AfidComponentClass *component_class = nullptr;
    AfidContextData live;
    AfidContextData creation;
    int32_t saved_version = 1;
    AfidStreamHolder *data_holder = nullptr;
    AfidStream *output_stream = nullptr; // where the component writes while saving
    bool creating = false;
    bool created_once = false;
    AfidRect placement = {};
    int32_t extent_width = 0, extent_height = 0;
    int32_t origin_x = 0, origin_y = 0;
    int32_t display_1 = 0;
    int32_t unit_x = 0, unit_y = 0;
    uint32_t target_ps = 0, drawing_ps = 0, target_dc = 0, owner_window = 0, window = 0;
    int32_t display_2 = 0;
    int32_t printing = 0;
    void *host_block = nullptr;
    uint8_t state = AFID_STATE_NONE;
    uint8_t mode = AFID_MODE_NEW;
    AfidString clipboard_format;
    int32_t real_error = 0;
    int32_t activation_error = 0;
    int32_t *extent_record = nullptr; // 4 words when given at creation
    int32_t kept_23 = 1, kept_30 = 1;
    int32_t natural_width = -1, natural_height = -1;
    int32_t sizing_23 = 1;
    AfidString sizing_device;
    // The object that answers drawing requests while a paint runs.
    AfidDrawRequest *draw_request = nullptr;

  private:
    AfidInstance(AfidSession *session, uint8_t mode);
    void Resolve();
    void Describe();
    void ShutDown();
    AfidComponentSide *side_ = nullptr;
};

// The instance request entry handed to components (the host value is the
// instance).
intptr_t AfidHostEntry(uintptr_t host, uint16_t code, intptr_t first, intptr_t second);
// The combined answer type of a list (start 2; higher priority wins).
int32_t AfidCombineAnswers(const AfidPropertyEntry *list);
