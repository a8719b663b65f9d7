// The button kinds of a script dialog: ZorvaButton (the click event of its
// listeners, the caption's mnemonic for the button window, the record frame
// of every button), ZorvaCommandButton (Default and Cancel) and the two
// state-bearing kinds, ZorvaOptionButton and ZorvaCheckBox (Value and
// Alignment). The windows are in zc_buttons.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ide/controls/control.h"

namespace zorva {

class ZorvaButtonObject : public ZorvaControlObject {
  public:
    void Setup() override;
    void MakeWindow() override;

    int16_t cancel = 0;
    int16_t default_button = 0;
    int16_t value = 0;
    int16_t alignment = 0;
    std::unique_ptr<std::string> caption_copy; // the text last given to the window
};

inline ZorvaButtonObject *AsButton(SOMObject *o) { return o ? dynamic_cast<ZorvaButtonObject *>(o) : nullptr; }

SOMObject *NewButtonObject();
void AddButtonMethods(SOMClass *cls);
void AddCommandButtonMethods(SOMClass *cls);
void AddOptionButtonMethods(SOMClass *cls);
void AddCheckBoxMethods(SOMClass *cls);

// What each stock kind has of its own: its class icon, its palette panel
// and its help context (none of these for a class outside the table).
struct StockKind {
    const char *class_name;
    int32_t icon;
    int32_t panel;
    int32_t help_context;
    // The module its metaclass names in trace lines; null for none.
    const char *trace_module = nullptr;
};
// The stock kind of cls or of the nearest class it derives from; null when
// none.
const StockKind *StockKindOf(const SOMClass *cls);
// While SOM tracing is on, the line a stock kind's metaclass writes on
// entering method (its module, the source line, the metaclass and method).
void TraceMetaclass(const SOMClass *cls, const char *method, int line);

} // namespace zorva
