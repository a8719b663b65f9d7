// An optional library for the loader's tests: two entries found by ordinal.
#include <cstdint>

#include "platform/kernel/module.h"

extern "C" {
int32_t TestAdd(int32_t a, int32_t b) { return a + b; }
int32_t TestAnswer() { return 42; }
}

KST_MODULE_ORDINALS({64, "TestAdd", (void *)&TestAdd}, {22, nullptr, (void *)&TestAnswer});
