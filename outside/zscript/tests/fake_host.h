// A host for the interpreter's tests, the fuzz target and zscript-run: it
// answers every request and class message from tables the test sets, and
// writes a journal of what it was asked.
//
// Classes it registers (RegisterClasses): T (number 1) with the properties
// P (Long, id 1), S (String, id 2) and Link (a T, id 3), the methods M (Long, String; id 10),
// Out (a Long by reference, which it sets to 42; id 11), Get (answers 7; id
// 12) and Opt (an optional Integer; id 13), a New row, and the event Click;
// Coll (number 2), a collection of the Longs 1, 2, 3. Members T's tables do
// not list resolve through message 270: "DYN" is id 50, names that begin
// with "NOPE" and "LAST NAME" raise 11026, every other name is id 51.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zscript/engine.h"

namespace zstest {

struct FakeObject {
    std::string class_name;
    int32_t refs = 0;
    bool made_by_new = false;
    std::map<int32_t, ZsValue> properties;
    int32_t position = 0; // Coll's enumeration
    ~FakeObject();
};

class FakeHost {
  public:
    FakeHost();
    ~FakeHost();

    // The engine the host answers for (ZsRaiseError goes to it).
    ZsEngine *engine = nullptr;
    ZsHostInterface Interface();
    void RegisterClasses();

    // What the host answers.
    int32_t stop_at_poll = 0;                  // answer stop to this poll (0: never)
    std::map<int32_t, std::string> texts;      // request 13
    std::map<std::string, int32_t> constants;  // request 34, upper-cased names
    std::map<std::string, FakeObject *> names; // request 259, upper-cased names
    std::map<int32_t, FakeObject *> context;   // requests 14/16
    int16_t message_box_answer = 1;
    std::string input_answer;
    std::function<void(const std::string &)> on_message; // message box texts

    // What it was asked, one line each; polls are only counted.
    std::vector<std::string> journal;
    int32_t polls = 0;
    bool keep_journal = true;

    // A new object of a class; the host owns it.
    FakeObject *NewObject(const std::string &class_name);
    // The sum of every object's references (0 when balanced).
    int32_t OutstandingRefs() const;
    // The journal lines that start with prefix.
    std::vector<std::string> Lines(const std::string &prefix) const;

  private:
    static int32_t OnRequest(void *context, uint16_t request, intptr_t argument, void *record);
    static int16_t OnClassCall(void *context, const ZsClass *cls, uint16_t message, ZsValue *instance, void *record);
    int32_t Request(uint16_t request, intptr_t argument, void *record);
    int16_t ClassCall(const ZsClass *cls, uint16_t message, ZsValue *instance, void *record);
    void Log(const std::string &line);

    std::vector<std::unique_ptr<FakeObject>> objects_;
};

// A cell as text: "type:value".
std::string CellText(const ZsValue &v);

} // namespace zstest
