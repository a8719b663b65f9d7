// KESTRANE's language resource module: strings and data by id.
//
// The module is the resource module "KESTRANE" + the program language code
// ("KESTRANEEN.DLL" for "EN"), loaded at start-up and kept in AppState()
// .languageModule (word 212). Until one is loaded, or when an id is missing,
// the calls below give their documented "missing" results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/fw/object.h"

// Language codes. The program code ("EN") names the language modules; the
// language code ("ENU") names registry values; the code text is passed to
// companion programs with "/l". Each is a text of free length.
void SetLanguageCodes(const char *programCode, const char *languageCode, const char *codeText);
const char *ProgramLanguageCode();
const char *LanguageCode();
const char *LanguageCodeText();

// Loads the language module of the program language code, keeps it in the
// state block and makes it the framework's resource module. Null (state
// unchanged) when it is missing.
HMODULE LoadLanguageModule();
void FreeLanguageModule();

// Loads text id (a negative id is taken as its low 16 bits) into buffer,
// cut to size - 1. The length; 0 and an empty buffer when the text is
// missing, after the internal-error message.
int LoadResString(int32_t id, char *buffer, int size);
// The same for callers that name the language module.
int LoadLanguageString(int32_t id, char *buffer, int size);
// The same without the internal-error message (settings keys, fallbacks).
int LoadTextQuiet(int32_t id, char *buffer, size_t size);
std::string LoadTextString(int32_t id); // "" when missing
// Loads the text and replaces each occurrence of the character named by
// text 101 with the list separator. The length, 0 on failure.
int LoadStringWithListSeparator(int32_t id, char *buffer, int size);

// Resource data of the language module (type 10 unless given).
class ARCData : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(ARCData)
  public:
    ARCData() = default;
    // Finds (id, type); nothing found leaves the object empty (no exception).
    ARCData(int32_t id, int32_t type);
    ~ARCData() override;
    ARCData(const ARCData &) = delete;
    ARCData &operator=(const ARCData &) = delete;

    // Release what is held, find the resource and load it; throw the
    // framework's resource exception when it is absent.
    void Find(int32_t id, int32_t type = 10);
    void Find(const char *name, int32_t type = 10);
    // Loads and locks the found resource (throws when nothing is found).
    void Load();
    void Release();

    bool Found() const { return found_ != nullptr; }
    bool IsLoaded() const { return data_ != nullptr; }
    const uint8_t *Data() const { return data_; }
    size_t Size() const { return size_; }
    // The current read position (starts at Data()).
    const uint8_t *Position() const { return position_; }
    // Sets the read position; a position outside the data throws
    // ABoundaryException.
    void SetPosition(const uint8_t *position);

  protected:
    HRSRC found_ = nullptr;
    const uint8_t *data_ = nullptr;
    const uint8_t *position_ = nullptr;
    size_t size_ = 0;
};

// Assistant description resources: word n is the signed 16-bit value n of a
// table at offset 30 of the data.
class AAssistantRes : public ARCData {
    FW_DECLARE_RUNTIME_CLASS(AAssistantRes)
  public:
    AAssistantRes() = default;
    AAssistantRes(int32_t id, int32_t type) : ARCData(id, type) {}
    // Throws ABoundaryException when word n lies outside the data.
    int16_t Word(int n) const;
};
