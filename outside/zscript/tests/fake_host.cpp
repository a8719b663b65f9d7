// The tests' host (fake_host.h).
#include "outside/zscript/tests/fake_host.h"

#include <cstdio>
#include <cstring>

namespace zstest {

namespace {

enum : int32_t {
    kIdP = 1,
    kIdS = 2,
    kIdLink = 3,
    kIdM = 10,
    kIdOut = 11,
    kIdGet = 12,
    kIdOpt = 13,
    kIdNew = 100,
    kIdDyn = 50,
    kIdOther = 51,
    kIdClick = 1,
};
constexpr uint32_t kErrNoMember = 11026;
constexpr uint32_t kErrNoName = 11007;

const ZsClassId kClassIds[3] = {
    {0, 0, 0, {0}},
    {0x1AAF0001, 0x41E9, 0x11CE, {0xAE, 0xA9, 0, 0x80, 0x5F, 0x68, 0x4C, 0x33}},
    {0x1AAF0002, 0x41E9, 0x11CE, {0xAE, 0xA9, 0, 0x80, 0x5F, 0x68, 0x4C, 0x33}},
};

const ZsPropertyEntry kTProperties[] = {
    {"P", kIdP, ZS_DT_LONG, 0},
    {"S", kIdS, ZS_DT_STRING, 0},
    {"Link", kIdLink, (1u << 16) | ZS_DT_OBJECT, 0},
};
const uint32_t kTypesM[] = {ZS_DT_NONE, 0xFFFF8209, ZS_DT_LONG | ZS_DT_BYVAL, ZS_DT_STRING | ZS_DT_BYVAL};
const uint32_t kTypesOut[] = {ZS_DT_NONE, 0xFFFF8209, ZS_DT_LONG};
const uint32_t kTypesGet[] = {ZS_DT_LONG, 0xFFFF8209};
const uint32_t kTypesOpt[] = {ZS_DT_NONE, 0xFFFF8209, ZS_DT_INTEGER | ZS_DT_BYVAL | ZS_DT_OPTIONAL};
const uint32_t kTypesNew[] = {0xFFFF8209, 0xFFFF8209, ZS_DT_STRING | ZS_DT_BYVAL | ZS_DT_OPTIONAL};
const ZsMethodEntry kTMethods[] = {
    {"M", ZS_METHOD_FLAG | kIdM, kTypesM, nullptr, 3, 0},
    {"Out", ZS_METHOD_FLAG | kIdOut, kTypesOut, nullptr, 2, 0},
    {"Get", ZS_METHOD_FLAG | kIdGet, kTypesGet, nullptr, 1, 0},
    {"Opt", ZS_METHOD_FLAG | kIdOpt, kTypesOpt, nullptr, 2, 0},
    {"NEW", ZS_METHOD_FLAG | kIdNew, kTypesNew, nullptr, 2 | (ZS_METHOD_NEW << 16), 0},
};
const ZsEventEntry kTEvents[] = {{"Click", kIdClick, nullptr, nullptr, 0}};
const ZsClassDescriptor kT = {0, "T", 1, 9, 2 | (3u << 16), kTProperties, 5, kTMethods, 1, kTEvents, 0, 0, nullptr, 0};
const uint32_t kTypesCollNew[] = {0xFFFF8209, 0xFFFF8209};
const ZsMethodEntry kCollMethods[] = {
    {"NEW", ZS_METHOD_FLAG | kIdNew, kTypesCollNew, nullptr, 1 | (ZS_METHOD_NEW << 16), 0},
};
const ZsClassDescriptor kColl = {0, "Coll", 2, 9, 1, nullptr, 1, kCollMethods, 0, nullptr, 0, 0x801, nullptr, 0};

ZsValue LongCell(int32_t v) {
    ZsValue c{};
    c.type = ZS_TYPE_LONG;
    c.value.long_value = v;
    return c;
}

void CopyCell(const ZsValue &from, ZsValue *to) {
    ZsValueClear(to);
    *to = from;
    if (to->type == ZS_TYPE_STRING)
        ZsStringAddRef(to->value.text);
}

} // namespace

std::string CellText(const ZsValue &v) {
    char buf[64];
    uint16_t t = v.type;
    if (t & ZS_TYPE_BYREF)
        return "ref:" + (v.value.target ? CellText(*v.value.target) : std::string("null"));
    if ((t & 0xFF) == ZS_TYPE_OMITTED)
        std::snprintf(buf, sizeof buf, "%u:%d", t, v.value.long_value);
    else if (t == ZS_TYPE_INTEGER || t == ZS_TYPE_BOOLEAN)
        std::snprintf(buf, sizeof buf, "%u:%d", t, v.value.integer);
    else if (t == ZS_TYPE_LONG || t == ZS_TYPE_CONSTANT)
        std::snprintf(buf, sizeof buf, "%u:%d", t, v.value.long_value);
    else if (t == ZS_TYPE_DOUBLE || t == ZS_TYPE_DATE)
        std::snprintf(buf, sizeof buf, "%u:%g", t, v.value.number);
    else if (t == ZS_TYPE_SINGLE)
        std::snprintf(buf, sizeof buf, "%u:%g", t, static_cast<double>(v.value.single));
    else if (t == ZS_TYPE_STRING)
        return "8:" + std::string(ZsStringText(v.value.text));
    else if (t == ZS_TYPE_OBJECT)
        return v.value.object ? "32:" + static_cast<FakeObject *>(v.value.object)->class_name : "32:Nothing";
    else
        std::snprintf(buf, sizeof buf, "%u", t);
    return buf;
}

FakeObject::~FakeObject() {
    for (auto &p : properties)
        ZsValueClear(&p.second);
}

FakeHost::FakeHost() = default;
FakeHost::~FakeHost() = default;

ZsHostInterface FakeHost::Interface() { return ZsHostInterface{this, &FakeHost::OnRequest, &FakeHost::OnClassCall}; }

void FakeHost::RegisterClasses() {
    ZsRegisterClass(engine, "fake.exe", kClassIds, &kT, nullptr, nullptr);
    ZsRegisterClass(engine, "fake.exe", kClassIds, &kColl, nullptr, nullptr);
}

FakeObject *FakeHost::NewObject(const std::string &class_name) {
    objects_.push_back(std::make_unique<FakeObject>());
    objects_.back()->class_name = class_name;
    return objects_.back().get();
}

int32_t FakeHost::OutstandingRefs() const {
    int32_t n = 0;
    for (const auto &o : objects_)
        n += o->refs;
    return n;
}

std::vector<std::string> FakeHost::Lines(const std::string &prefix) const {
    std::vector<std::string> out;
    for (const std::string &l : journal) {
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    }
    return out;
}

void FakeHost::Log(const std::string &line) {
    if (keep_journal)
        journal.push_back(line);
}

int32_t FakeHost::OnRequest(void *context, uint16_t request, intptr_t argument, void *record) {
    return static_cast<FakeHost *>(context)->Request(request, argument, record);
}

int16_t FakeHost::OnClassCall(void *context, const ZsClass *cls, uint16_t message, ZsValue *instance, void *record) {
    return static_cast<FakeHost *>(context)->ClassCall(cls, message, instance, record);
}

int32_t FakeHost::Request(uint16_t request, intptr_t argument, void *record) {
    switch (request) {
    case ZS_REQ_POLL:
        ++polls;
        return stop_at_poll && polls >= stop_at_poll ? ZS_POLL_STOP : 0;
    case ZS_REQ_BEEP:
        Log("beep");
        return 0;
    case ZS_REQ_DO_EVENTS:
        Log("doevents");
        return 0;
    case ZS_REQ_ERROR_TEXT: {
        auto *rec = static_cast<ZsTextRequest *>(record);
        Log("13 " + std::to_string(argument));
        auto it = texts.find(static_cast<int32_t>(argument));
        if (it != texts.end())
            rec->text = ZsStringCreate(it->second.c_str(), -1);
        return 0;
    }
    case ZS_REQ_CONTEXT:
    case ZS_REQ_CONTEXT_ALT: {
        auto *rec = static_cast<ZsContextRequest *>(record);
        Log(std::to_string(request) + " " + std::to_string(rec->index));
        auto it = context.find(rec->index);
        if (it != context.end()) {
            rec->value.type = ZS_TYPE_OBJECT;
            rec->value.value.object = it->second;
            rec->value.class_id = &kClassIds[1];
        }
        return 0;
    }
    case ZS_REQ_INPUT_BOX: {
        auto *rec = static_cast<ZsInputBoxRequest *>(record);
        Log(std::string("25 ") + ZsStringText(rec->prompt));
        rec->result = ZsStringCreate(input_answer.c_str(), -1);
        return 0;
    }
    case ZS_REQ_MESSAGE_BOX: {
        auto *rec = static_cast<ZsMessageBoxRequest *>(record);
        std::string text = ZsStringText(rec->text);
        Log("26 " + text + "|" + std::to_string(rec->style) + "|" + ZsStringText(rec->caption));
        if (on_message)
            on_message(text);
        rec->answer = message_box_answer;
        return 0;
    }
    case ZS_REQ_GLOBAL_CALL: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        std::string line = "27 " + std::to_string(argument);
        for (uint16_t i = 1; i <= rec->count; ++i)
            line += " " + CellText(rec->cells[i]);
        Log(line);
        return 0;
    }
    case ZS_REQ_CONSTANT: {
        auto *rec = static_cast<ZsConstantRequest *>(record);
        std::string name = reinterpret_cast<const char *>(argument);
        Log("34 " + name);
        auto it = constants.find(name);
        if (it != constants.end()) {
            rec->found = 1;
            rec->value->type = ZS_TYPE_CONSTANT;
            rec->value->value.long_value = it->second;
        }
        return 0;
    }
    case ZS_REQ_SEND_KEYS: {
        auto *rec = static_cast<ZsSendKeysRequest *>(record);
        Log(std::string("40 ") + ZsStringText(rec->keys) + " " + std::to_string(rec->wait));
        return 0;
    }
    case ZS_REQ_NAME: {
        std::string name = reinterpret_cast<const char *>(argument);
        auto *out = static_cast<ZsValue *>(record);
        Log("259 " + name);
        auto it = names.find(name);
        if (it == names.end()) {
            ZsRaiseError(engine, kErrNoName, nullptr);
            return 0;
        }
        out->type = ZS_TYPE_OBJECT;
        out->value.object = it->second;
        out->class_id = &kClassIds[it->second->class_name == "Coll" ? 2 : 1];
        return 0;
    }
    default:
        Log("request " + std::to_string(request));
        return 0;
    }
}

int16_t FakeHost::ClassCall(const ZsClass *cls, uint16_t message, ZsValue *instance, void *record) {
    auto *obj = static_cast<FakeObject *>(instance->value.object);
    std::string who = obj ? obj->class_name : std::string(cls->name);
    switch (message) {
    case ZS_MSG_CREATE: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        std::string line = "257 " + who;
        for (uint16_t i = 1; i <= rec->count; ++i)
            line += " " + CellText(rec->cells[i]);
        Log(line);
        FakeObject *made = NewObject(cls->name);
        made->made_by_new = true;
        instance->value.object = made;
        instance->class_id = cls->class_id;
        instance->type = ZS_TYPE_OBJECT;
        return 0;
    }
    case ZS_MSG_ADD_REF:
        ++obj->refs;
        Log("261 " + who);
        return 0;
    case ZS_MSG_DROP_REF:
        --obj->refs;
        Log("262 " + who);
        return 0;
    case ZS_MSG_DELETE:
        Log("258 " + who);
        return 0;
    case ZS_MSG_PROP_GET: {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        Log("263 " + who + " " + std::to_string(rec->member_id));
        auto it = obj->properties.find(rec->member_id);
        if (it != obj->properties.end())
            CopyCell(it->second, rec->value);
        else
            *rec->value = LongCell(0);
        return 0;
    }
    case ZS_MSG_PROP_SET: {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        Log("264 " + who + " " + std::to_string(rec->member_id) + " " + CellText(*rec->value));
        CopyCell(*rec->value, &obj->properties[rec->member_id]);
        return 0;
    }
    case ZS_MSG_METHOD: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        char word[16];
        std::snprintf(word, sizeof word, "%08X", rec->method);
        std::string line = "265 " + who + " " + word;
        for (uint16_t i = 1; i <= rec->count; ++i)
            line += " " + CellText(rec->cells[i]);
        Log(line);
        uint32_t id = rec->method & 0xFFFF;
        if (id == kIdOut && rec->count >= 1 && (rec->cells[1].type & ZS_TYPE_BYREF)) {
            ZsValue *target = rec->cells[1].value.target;
            ZsValueClear(target);
            *target = LongCell(42);
        } else if (id == kIdGet) {
            rec->cells[0] = LongCell(7);
        }
        return 0;
    }
    case ZS_MSG_RESOLVE: {
        auto *rec = static_cast<ZsMemberRecord *>(record);
        Log(std::string("270 ") + who + " " + rec->name);
        std::string name = rec->name;
        if (name.compare(0, 4, "NOPE") == 0 || name == "LAST NAME") {
            ZsRaiseError(engine, kErrNoMember, nullptr);
        } else {
            rec->class_ids = kClassIds;
            rec->one = 1;
            rec->member_id = name == "DYN" ? kIdDyn : kIdOther;
            rec->type = ZS_DT_LONG;
        }
        return 0;
    }
    case ZS_MSG_ENUM_START:
    case ZS_MSG_ENUM_NEXT: {
        auto *rec = static_cast<ZsEnumRecord *>(record);
        Log(std::to_string(message) + " " + who);
        if (message == ZS_MSG_ENUM_START)
            obj->position = 0;
        if (obj->position < 3) {
            rec->value = LongCell(++obj->position);
            rec->found = 1;
        }
        return 0;
    }
    case ZS_MSG_ENUM_END:
        Log("274 " + who);
        return 0;
    default:
        Log("message " + std::to_string(message));
        return 0;
    }
}

} // namespace zstest
