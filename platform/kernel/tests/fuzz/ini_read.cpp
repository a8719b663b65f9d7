// Parses any bytes as an INI file and checks the reader's contract: every
// lookup answers, a serialised document parses back to the same text, and
// a change followed by a lookup finds the value just set.
#include "platform/kernel/ini.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using kst::ini::IniDocument;
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    IniDocument doc = IniDocument::Parse(bytes);
    for (const std::string &section : doc.SectionNames()) {
        for (const std::string &key : doc.KeyNames(section)) {
            std::string v;
            if (!doc.Get(section, key, &v))
                abort();
        }
        doc.SectionLines(section);
    }
    std::string out = doc.Serialize();
    if (IniDocument::Parse(out).Serialize() != out)
        abort();
    // The first line's text as a section, key and value.
    std::string_view first = bytes.substr(0, bytes.find('\n'));
    std::string word(first.substr(0, 16));
    if (IniDocument::ValidSection(word) && IniDocument::ValidKey(word) && IniDocument::ValidValue(word)) {
        doc.SetValue(word, word, "value");
        std::string v;
        if (!doc.Get(word, word, &v) || v != "value")
            abort();
        IniDocument again = IniDocument::Parse(doc.Serialize());
        if (!again.Get(word, word, &v) || v != "value")
            abort();
    }
    return 0;
}
