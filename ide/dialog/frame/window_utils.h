// Window utilities of the editor's dialogs: centring a window, a formatted
// message box, the modal disabler that switches off every other top-level
// window of the editor's thread while a dialog runs, the records that
// describe list entries to the dialog library, and small arrays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/base/types.h"

namespace zsdo {

// Moves the window, keeping its size and not activating it, to the middle
// across and a third down the screen.
void centreWindow(HWND window);

// Formats into 512 bytes (longer texts are cut) and shows a message box
// without owner; its answer.
int32_t formattedMessageBox(uint32_t style, const char *caption, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
constexpr size_t kMessageBoxTextBytes = 512;

// While it lives, every top-level window of the thread that owns `window`
// is disabled; at its end each that still exists gets its old state back
// (a window disabled before stays disabled).
class ModalDisabler {
  public:
    explicit ModalDisabler(HWND window);
    ~ModalDisabler();
    ModalDisabler(const ModalDisabler &) = delete;
    ModalDisabler &operator=(const ModalDisabler &) = delete;

  private:
    struct Saved {
        HWND window;
        bool enabled;
    };
    std::vector<Saved> saved_;
};

// List-entry records for the dialog library, appended to a buffer.
constexpr size_t kNumericItemBytes = 36;
void packNumericItem(std::vector<uint8_t> *buffer, const int32_t values[9]);
// A wide text with its terminator, then five words: 2 n + 22 bytes for a
// narrow text of n bytes; a null text is one zero byte and the five words.
void packTextItem(std::vector<uint8_t> *buffer, const char *text, const int32_t values[5]);
size_t textItemBytes(const char *text);

// An array of 32-bit entries grown by n zero entries (a new one when count
// is 0); the new size in bytes, 0 (and nothing changed) when the new count
// would be negative or memory is short.
size_t growArray(int32_t **array, int32_t *count, int32_t n);
void freeArray(int32_t *array);

} // namespace zsdo
