// The deferred script events, the global functions and script dates
// (event_queue.h).
#include "kestrane/scriptobj/event_queue.h"

#include <cmath>
#include <memory>
#include <vector>

#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/app.h"
#include "kstrexpr/kstrexpr.h"
#include "zscript/engine.h"

namespace {

constexpr uint32_t kSentinelKey = 0xFFFFFFFF;
constexpr uint32_t kPriorityMask = 0xF0000000;
constexpr uint32_t kMinutesPerDay = 1440;
constexpr uint32_t kHundredthsPerMinute = 6000;
constexpr uint32_t kStringParameter = 0x806;
constexpr uint32_t kGlobalNoResult = 10;
constexpr uint32_t kHelpRunMacro = 61181;
constexpr uint32_t kHelpDial = 61182;

// One queued event with its own copy of the arguments.
struct QueuedScriptEvent {
    uint32_t key = 0;
    std::vector<ZsValue> arguments;
    std::vector<ZsValue> targets; // the targets of arguments by reference
    ZsRuntime *runtime = nullptr;
    ScriptObjectNode *object = nullptr;
    void *document = nullptr;
    int32_t event = 0;
    intptr_t extra = 0;

    ~QueuedScriptEvent() {
        for (ZsValue &v : arguments) {
            if (!(v.type & ZS_TYPE_BYREF))
                ZsValueClear(&v);
        }
        for (ZsValue &v : targets)
            ZsValueClear(&v);
    }
};

// A counted copy of a cell (texts and arrays gain a count).
ZsValue CopyCell(const ZsValue &from) {
    ZsValue v = from;
    if ((v.type & ZS_TYPE_ARRAY) && v.value.array)
        ZsArrayAddRef(v.value.array);
    else if ((v.type == ZS_TYPE_STRING || v.type == ZS_TYPE_CONSTANT_NAME) && v.value.text)
        ZsStringAddRef(v.value.text);
    return v;
}

// Element 0 is the sentinel; 1..count the heap.
struct EventQueue {
    int32_t count = 0;
    uint32_t sequence = 1;
    QueuedScriptEvent sentinel;
    QueuedScriptEvent *heap[kScriptEventQueueSize + 1] = {};

    EventQueue() {
        sentinel.key = kSentinelKey;
        heap[0] = &sentinel;
    }
    ~EventQueue() {
        while (QueuedScriptEvent *e = Pop())
            delete e;
    }

    bool Push(QueuedScriptEvent *e) {
        if (count >= kScriptEventQueueSize)
            return false;
        e->key += sequence++;
        int32_t hole = ++count;
        while (heap[hole / 2]->key <= e->key && hole > 1) {
            heap[hole] = heap[hole / 2];
            hole /= 2;
        }
        heap[hole] = e;
        return true;
    }

    QueuedScriptEvent *Pop() {
        if (count == 0)
            return nullptr;
        QueuedScriptEvent *top = heap[1];
        QueuedScriptEvent *moved = heap[count];
        heap[count--] = nullptr;
        if (count == 0)
            return top;
        int32_t hole = 1;
        while (hole <= count / 2) {
            int32_t child = 2 * hole;
            if (child + 1 <= count && heap[child + 1]->key > heap[child]->key)
                ++child;
            if (heap[child]->key <= moved->key)
                break;
            heap[hole] = heap[child];
            hole = child;
        }
        heap[hole] = moved;
        return top;
    }

    // Keeps the events keep() accepts, in their order; frees the others.
    template <class Keep> void Filter(Keep keep) {
        std::vector<QueuedScriptEvent *> kept;
        while (QueuedScriptEvent *e = Pop()) {
            if (keep(e))
                kept.push_back(e);
            else
                Drop(e);
        }
        // Popped in delivery order: pushed back with their own keys.
        for (QueuedScriptEvent *e : kept) {
            heap[++count] = e;
        }
    }

    void Clear() {
        while (QueuedScriptEvent *e = Pop())
            Drop(e);
    }

    // An event that goes undelivered. A timer event that goes frees the
    // frame's timer to raise the next one (else no tick would again).
    static void Drop(QueuedScriptEvent *e) {
        if (e->event == kEventUserTimer)
            AppState().timerEventPending = 0;
        delete e;
    }
};

EventQueue &Queue() {
    static EventQueue queue;
    return queue;
}

ScriptGlobalHooks &GlobalHooksTable() {
    static ScriptGlobalHooks hooks;
    return hooks;
}

void Fire(QueuedScriptEvent *e) {
    if (auto raise = ScriptEngine<ZsrtRaiseEventFn>(404)) {
        int32_t state = raise(e->runtime, e->document, e->object, e->object, e->event,
                              static_cast<uint16_t>(e->arguments.size()), e->arguments.data(), e->extra, 0, 0);
        GetApplication()->SetScriptState(state);
    }
    if (e->event == kEventUserTimer)
        AppState().timerEventPending = 0;
}

const char *TextArgument(void *record) {
    auto *call = static_cast<ZsCallRecord *>(record);
    if (!call || !call->cells || call->count < 1)
        return nullptr;
    const ZsValue &v = call->cells[1];
    return v.type == ZS_TYPE_STRING && v.value.text ? ZsStringText(v.value.text) : nullptr;
}

} // namespace

ScriptGlobalHooks &GlobalFunctionHooks() { return GlobalHooksTable(); }

bool QueueScriptEvent(ZsRuntime *runtime, void *document, ScriptObjectNode *object, int32_t event, uint16_t count,
                      const ZsValue *arguments, intptr_t extra) {
    if (Queue().count >= kScriptEventQueueSize || (count && !arguments))
        return false;
    auto e = std::make_unique<QueuedScriptEvent>();
    e->key = kQueuedEventPriority & kPriorityMask;
    e->runtime = runtime;
    e->object = object;
    e->document = document;
    e->event = event;
    e->extra = extra;
    size_t byReference = 0;
    for (uint16_t i = 0; i < count; ++i)
        byReference += (arguments[i].type & ZS_TYPE_BYREF) && arguments[i].value.target ? 1 : 0;
    // The targets are in place before any argument points at them.
    e->targets.reserve(byReference);
    for (uint16_t i = 0; i < count; ++i) {
        const ZsValue &a = arguments[i];
        if ((a.type & ZS_TYPE_BYREF) && a.value.target) {
            e->targets.push_back(CopyCell(*a.value.target));
            ZsValue v = a;
            v.value.target = &e->targets.back();
            e->arguments.push_back(v);
        } else {
            e->arguments.push_back((a.type & ZS_TYPE_BYREF) ? a : CopyCell(a));
        }
    }
    if (!Queue().Push(e.get()))
        return false;
    e.release();
    return true;
}

namespace {

// Whether the engine accepts events now, its state asked first when the
// application holds them.
bool EngineAcceptsEvents(AApplication *app, ZsRuntime *runtime) {
    if (!app->EventsAccepted()) {
        if (auto poll = ScriptEngine<ZsrtPollFn>(202))
            app->SetScriptState(poll(runtime));
    }
    return app->EventsAccepted();
}

} // namespace

bool RaiseScriptEventNow(ZsRuntime *runtime, void *document, ScriptObjectNode *object, int32_t event, uint16_t count,
                         ZsValue *arguments) {
    AApplication *app = GetApplication();
    auto raise = ScriptEngine<ZsrtRaiseEventFn>(404);
    if (!runtime || !object || (count && !arguments))
        return false;
    if (!app || !raise || !EngineAcceptsEvents(app, runtime)) {
        QueueScriptEvent(runtime, document, object, event, count, arguments, 0);
        return false;
    }
    app->SetScriptState(raise(runtime, document, object, object, event, count, arguments, 0, 0, 0));
    return true;
}

void DeliverQueuedScriptEvents() {
    AApplication *app = GetApplication();
    ZsRuntime *runtime = ScriptRuntime();
    if (!runtime)
        return;
    EngineAcceptsEvents(app, runtime);
    while (ScriptRuntime() && app->EventsAccepted() && Queue().count > 0) {
        QueuedScriptEvent *e = Queue().Pop();
        if (!e)
            continue;
        // Document code turned off (or refused) after the event was queued.
        if (DocumentCodeMayRun(static_cast<AJoin *>(e->document)))
            Fire(e);
        delete e;
    }
}

int32_t QueuedScriptEventCount() { return Queue().count; }

void ClearScriptEventQueue() { Queue().Clear(); }

void DropQueuedScriptEvents(void *document) {
    Queue().Filter([document](const QueuedScriptEvent *e) { return e->document != document; });
}

bool RaiseUserTimer(UINT) {
    ScriptObjectNode *view = CurrentViewScriptObject();
    ZsRuntime *runtime = ScriptRuntime();
    if (!runtime || !view)
        return false;
    const int32_t before = Queue().count;
    RaiseScriptEvent(runtime, static_cast<AJoin *>(AppState().currentJoin), view->GetNativeObject(), nullptr,
                     kEventUserTimer, 0, nullptr, 0, 0);
    return Queue().count > before;
}

int16_t RegisterScriptGlobalFunctions(ZsInstance *interpreter) {
    struct Row {
        const char *name;
        int32_t id;
        const char *parameter;
        uint32_t help;
    };
    static const Row kRows[] = {{"RunKestraneMacro", kGlobalRunMacro, "MACRONAME", kHelpRunMacro},
                                {"KestraneDial", kGlobalDial, "PHONENUMBER", kHelpDial}};
    static const uint32_t kTypes[] = {kGlobalNoResult, kStringParameter};
    auto registerFunction = ZsSlot<ZsiRegisterFunctionFn>(&interpreter->ops, ZSI_REGISTER_FUNCTION);
    for (const Row &row : kRows) {
        const char *const names[] = {row.parameter};
        if (int16_t status = registerFunction(interpreter, 0, row.name, 0, 0, row.id, 0, 1, kTypes, ScriptClassIds(),
                                              names, nullptr, row.help, 0))
            return status;
    }
    return 0;
}

void RunScriptGlobalFunction(intptr_t id, void *record) {
    const ScriptGlobalHooks &h = GlobalHooksTable();
    if (id == kGlobalRunMacro) {
        const char *name = TextArgument(record);
        if (void *join = AppState().currentJoin; join && name && h.runMacroByName)
            h.runMacroByName(join, name);
    } else if (id == kGlobalDial) {
        const char *number = TextArgument(record);
        if (h.dial)
            h.dial(AppState().mainFrame, number ? number : "");
    }
}

int32_t MinutesToScriptDate(uint32_t minutes, ZsValue *out) {
    if (!out)
        return 1;
    uint32_t year = 0, month = 0, day = 0, hours = 0, mins = 0, seconds = 0, hundredths = 0;
    convDate(minutes / kMinutesPerDay, &year, &month, &day);
    convTime((minutes % kMinutesPerDay) * kHundredthsPerMinute, &hours, &mins, &seconds, &hundredths);
    *out = ZsValue{};
    out->type = ZS_TYPE_DATE;
    ZsInstance *in = ScriptInterpreter();
    if (!in || !in->api)
        return 1;
    ZsxDateTerms date{int16_t(year), int16_t(month), int16_t(day)};
    ZsxTimeTerms time{int16_t(hours), int16_t(mins), int16_t(seconds)};
    ZsValue datePart{}, timePart{};
    in->api->DateSerial(in, &date, &datePart);
    in->api->TimeSerial(in, &time, &timePart);
    out->value.number = datePart.value.number + timePart.value.number;
    out->type = ZS_TYPE_DATE;
    return 1;
}

bool ScriptDateToMinutes(double date, uint32_t *minutes) {
    // The engine's dates run from the year 100 to 9999.
    constexpr double kFirstDate = -657434, kLastDate = 2958466;
    if (!minutes || !std::isfinite(date) || date < kFirstDate || date >= kLastDate)
        return false;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ZsDateToParts(date, &year, &month, &day, &hour, &minute, &second);
    const uint64_t dayNumber = toDate(uint32_t(year), uint32_t(month), uint32_t(day));
    const uint64_t stamp = dayNumber * kMinutesPerDay + uint64_t(hour) * 60 + uint64_t(minute);
    if (dayNumber == EXPR_BLANK_DATE || stamp > UINT32_MAX)
        return false;
    *minutes = uint32_t(stamp);
    return true;
}
