// GUID text and the editor's profile: the settings are text under the
// application "Dialog Editor" and a key; lists of control-type GUIDs are
// stored as their texts run together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zscript/value.h"

namespace zsdo {

// "{%8.8X-%4.4X-%4.4X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X}", 38
// characters with the closing brace.
std::string guidText(const ZsClassId &guid);
// The GUIDs of a list text; malformed entries are skipped.
std::vector<ZsClassId> parseGuidList(const std::string &text);
bool sameGuid(const ZsClassId &a, const ZsClassId &b);
bool isNilGuid(const ZsClassId &g);

// The profile: the class library's user profile object, opened for each
// call. The profile file of the editor (in the settings directory).
constexpr char kEditorProfileFile[] = "Dialog Editor.ini";
constexpr char kEditorApplication[] = "Dialog Editor";

// 1; the value, or the default when the profile cannot deliver it.
int32_t readText(const char *application, const char *key, const std::string &fallback, std::string *text);
// 1; a failure is shown in the class library's message box.
int32_t writeText(const char *application, const char *key, const std::string &text);
int32_t readInteger(const char *application, const char *key, int32_t fallback);
int16_t writeInteger(const char *application, const char *key, int32_t value);
// Fills list from the stored text; whether it holds a GUID.
bool readGuidList(const char *application, const char *key, std::vector<ZsClassId> *list);
void writeGuidList(const char *application, const char *key, const std::vector<ZsClassId> &list);

} // namespace zsdo
