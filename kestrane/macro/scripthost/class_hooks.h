// The hooks through which the runtime's class-module service (DLIB) reaches
// the program's script classes, and the 47 class adapters.
//
// The runtime names the program's classes by the module "kestrane.exe" (any
// case): the module hook registers the running program with the token
// 0xCCCD and the class message 1034, and the class hook answers message
// 1034 with class n (1-47) by the adapter of class n, which passes its four
// values to the class's control procedure (ScriptHooks().classes) and
// returns its answer.
#pragma once

#include <cstdint>

#include "zscript/services.h"

constexpr uint32_t kScriptInProcessToken = 0xCCCD;
constexpr uint32_t kScriptClassMessage = 1034;

// Gives the DLIB service the three hooks (slots 11, 12, 13).
void InstallScriptClassHooks();

int32_t ScriptModuleHook(const char *moduleName, uint32_t value1, uint32_t value2, VKEInterface *service,
                         uint16_t value3);
void ScriptUnloadHook();
ZsClassProc GetScriptClassProcedure(uint32_t value1, uint32_t message, uint32_t value2, uint16_t classNumber);
