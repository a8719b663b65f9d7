// The C++ object behind every dialog object, control and event source of
// the library: the base object's fields (name, description, modes, event
// bracketing, view) and one listener list per event source. A class's SOM
// method table says which of these its instances offer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ide/controls/units.h"
#include "outside/zvoco30/zvoco30.h"
#include "zvscto31/zvscto31.h"

namespace zorva {

// A listener list with the re-entrance flags of every event source.
struct EventSource {
    ISequence<SOMObject *> listeners;
    bool firing = false;
    bool removal_pending = false;

    // Registration; false while firing.
    bool Add(SOMObject *listener);
    // Unregisters the first registration: at once, or (while firing) by the
    // listener's removal mark; false when not registered.
    bool Remove(SOMObject *listener);
    // Dispatches method on every listener in order, each with the listener
    // and ev, then what values appends. want_answer: each listener answers
    // a boolean (true to start), a false answer stops the walk and is the
    // result. After the walk, marked listeners are taken out (and their
    // marks cleared, so that a later registration elsewhere survives).
    bool Notify(Environment *ev, somId method, const std::function<void(ArgumentList &)> &values, bool want_answer);
};

class ZorvaObject : public SOMObject {
  public:
    ZorvaObject();
    ~ZorvaObject() override;

    // The base object (all of it in base_object.cpp).
    IString name{""};
    IString upper_name{""};
    std::unique_ptr<IString> description;
    std::string description_text; // what _get_Description last returned
    int32_t event_count = 0;
    int32_t mode = ZORVA_MODE_RUN;
    void *script_instance = nullptr;
    bool enable_events_announced = false;
    bool destroy_view_requested = false;
    bool events_enabled = true;
    bool view_exists = false;
    std::unique_ptr<ZCViewPeer> peer;
    EventSource base;

    // The event sources.
    EventSource click, focus, keyboard, mouse, edit;
    EventSource button;    // a button's own click listeners
    EventSource pick;      // a list's Pick listeners
    EventSource drop_down; // a combo box's DropDown and pick listeners
    EventSource spin;      // a spin button's SpinUp and SpinDown listeners
    EventSource slider;    // a slider's Change and Scroll listeners

    // Deletes the window object (the peer) now.
    void DeleteView();
};

// enableRender's bookkeeping, the same for controls and dialogs: the nesting
// count of "render off" (never below 0); a render asked for while off waits
// and runs once the count is back to 0; request marks one as asked for.
// The answer: whether rendering was on before the call.
template <typename T> bool EnableRenderOf(T *self, bool enable, bool request) {
    const int32_t before = self->render_off;
    if (enable)
        self->render_off = before > 0 ? before - 1 : 0;
    else
        ++self->render_off;
    if (before != 0 && self->render_pending && self->render_off == 0)
        self->Render();
    if (request)
        self->render_pending = true;
    return before == 0;
}

// The object behind a SOM object, or null when it is none of the library's.
inline ZorvaObject *AsZorva(SOMObject *o) { return o ? dynamic_cast<ZorvaObject *>(o) : nullptr; }

SOMObject *NewZorvaObject();

} // namespace zorva
