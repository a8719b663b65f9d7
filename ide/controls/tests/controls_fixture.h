// The extension as the runtime loads it: copied into the test's program
// directory with its language library and loaded once per process (its SOM
// classes live as long as the process), its entries bound by name; calls of
// SOM methods by name.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/zvsomo10/zvsomo10.h"
#include "platform/som/som.h"
#include "zvscto31/zvscto31.h"

namespace controls_test {

struct Extension {
    HMODULE module = nullptr;
    ZsxEntryRecordV2 *(*entry)(ZsxEntryRecordV2 *) = nullptr;
    SOMClass *(*init_module)(int32_t, int32_t, const char *) = nullptr;
    uint8_t (*set_international)(const char *) = nullptr;
    HMODULE (*language_module)() = nullptr;
    void (*raise)(Environment *, int32_t, const char *, bool) = nullptr;
    void (*attach_view)(SOMObject *, ZCViewPeer *) = nullptr;
    SOMClass *(*new_class)(const char *name) = nullptr;
};

// Copies what the extension needs into the program directory and loads it
// (once); every test that uses it calls this first.
const Extension &LoadExtension();
// A class by name through its creation function (<name>NewClass).
SOMClass *ClassOf(const char *name);
// The script error raised in ev (0: none), and clears it. The codes 500-504
// are recorded as 5 with their own texts: they are told apart by the text
// (5 itself shares the text of 502 and reads as 502).
int32_t TakeScriptError(Environment *ev);

// An argument list: target, environment, then values.
class Args {
  public:
    Args(SOMObject *target, Environment *ev) { w_.AppendTargetAndEnvironment(target, ev); }
    template <typename T> Args &Add(TCKind kind, T value) {
        w_.Append(kind, &value);
        return *this;
    }
    const uint8_t *data() const { return w_.data(); }
    uint32_t size() const { return w_.size(); }

  private:
    SomArgWriter w_;
};

// Dispatches method on target; the result as T.
template <typename T = int32_t> T Call(SOMObject *target, const char *method, const Args &args) {
    alignas(8) uint8_t result[16] = {};
    EXPECT_TRUE(somDispatch(target, somIdFromString(method), result, args.data(), args.size())) << method;
    T v;
    std::memcpy(&v, result, sizeof v);
    return v;
}

} // namespace controls_test
