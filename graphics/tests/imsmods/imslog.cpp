// The shared log and switches of the test picture-import modules.
#include "imslog.h"

KST_EXPORT std::vector<std::string> &ImsTestLog() {
    static std::vector<std::string> log;
    return log;
}

KST_EXPORT ImsTestControl &ImsTestSwitches() {
    static ImsTestControl control;
    return control;
}
