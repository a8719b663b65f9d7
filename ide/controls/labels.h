// ZorvaLabel: the static text of a script dialog with its five properties
// (alignment, AutoSize, BackStyle, UseMnemonic, WordWrap), its record and
// its palette answers. The window is in zc_labels.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ide/controls/control.h"

namespace zorva {

class ZorvaLabelObject : public ZorvaControlObject {
  public:
    void Setup() override;
    void MakeWindow() override;

    int16_t alignment = 0;
    int16_t auto_size = 0;
    int16_t back_style = 1;
    int16_t use_mnemonic = 1;
    int16_t word_wrap = 1;
    // The caption as the window last got it while UseMnemonic was set.
    std::unique_ptr<std::string> window_caption;
};

inline ZorvaLabelObject *AsLabel(SOMObject *o) { return o ? dynamic_cast<ZorvaLabelObject *>(o) : nullptr; }

SOMObject *NewLabelObject();
void AddLabelMethods(SOMClass *cls);

// The caption a label's window gets while UseMnemonic is set: the first "_"
// and then the first "&" become the window system's marker "~".
std::string LabelWindowCaption(const std::string &caption);
// The character a caption's mnemonic marks (its first "&", else its first
// "_"), upper-cased; 0 when there is none or the marker ends the caption.
char LabelMnemonic(const std::string &caption);

} // namespace zorva
