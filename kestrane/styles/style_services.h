// What dialogs and commands do with styles: style lists in controls, new
// styles named by the user, and the document's default style saved as the
// program's settings. They work on the current view's join
// (AppState().currentJoin).
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/styles/style_arrays.h"
#include "platform/user/window.h"

// Selector bit asking for one extra "no style" entry (text 161, data -1).
constexpr int32_t kStyleListAddNone = 0x8000;

// Fills a combo box or list box ("COMBOBOX", "LISTBOX", "ZORVA_HLISTBOX_01")
// with the named styles of array 0 (selector 0) or 1 (any other), item data
// array number x 65536 + index. The entry count; -1 for another class or an
// array without styles.
int32_t FillStyleListControl(HWND control, int32_t selector);
// The same for a given array (none: only the "no style" entry when asked).
int32_t FillStyleArrayControl(HWND control, const AStyleArray *array, bool addNone);
// A copy of style named name, added to array 1 of join: 0, or the message id
// of the name check.
int32_t AddStyleCopyNamed(AJoin *join, const AStyleSheet &style, const std::string &name);
// Writes style 0 of array 1 of the current join into the settings from which
// a new document's default style is made. false when there is none.
bool SaveDefaultStyleSettings();

// The named styles that views carried from another document refer to.
// Map answers, for a style reference held in source (index in the low
// half, array number in the high half), the reference that names the same
// style in target: a style of the document's own array is taken by name
// when target's array has one of that name, else copied into it (the style
// it is based on first, so the copy is based on the copy); each source
// style is looked at once. References to the built-in array, local
// variants and no style pass unchanged; a reference to a style source
// lacks (or that target has no room for) becomes no style.
class StyleImport {
  public:
    StyleImport(AJoin *target, AJoin *source) : target_(target), source_(source) {}
    int32_t Map(int32_t ref);

  private:
    AStyleRef MapRef(AStyleRef ref, int depth);
    AJoin *target_;
    AJoin *source_;
    std::map<int32_t, AStyleRef> done_;
};
