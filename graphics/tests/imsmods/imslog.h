// The test picture-import modules' shared log and switches: one library
// that the test program and every test module link, so all of them see one
// log, in call order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/api.h"

struct ImsTestControl {
    bool fail_filter_setup = false;
    bool fail_translator_setup = false;
    int32_t import_result = 0;                  // what the filter's ImportFile answers
    int32_t frame[6] = {0, 0, 0, 1440, 720, 0}; // the frame the filter writes back
    bool placeable = true;                      // the translator writes a placeable header
    bool bad_checksum = false;                  // ... with a checksum that does not match
};

KST_EXPORT std::vector<std::string> &ImsTestLog();
KST_EXPORT ImsTestControl &ImsTestSwitches();

// Values larger than 32 bits, so that a block that cut them would show it.
constexpr uint64_t kImsTestDialog = 0x0000123400000001ull;
constexpr uint64_t kImsTestFilterSetup = 0x00000F1100000002ull;
constexpr uint64_t kImsTestTranslatorSetup = 0x00000E7700000003ull;
constexpr int32_t kImsTestFilterVersion = 7;
