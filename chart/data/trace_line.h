// The trace-line class: a 256-character text buffer with a cursor, whose
// instantiated form writes the text and a line feed to the debugger
// output. A cursor moved past the buffer is held at its end and the fault
// written as a trace line.
#pragma once

#include <cstdarg>
#include <cstdint>

class CTessalyIOHelper {
  public:
    static constexpr int kBufferChars = 256;

    CTessalyIOHelper() { Reset(0); }
    virtual ~CTessalyIOHelper() = default;

    // The two trace objects, made on first use: the first writes the trace
    // messages.
    static CTessalyIOHelper *First();
    static CTessalyIOHelper *Second();

    virtual void Write() = 0;
    char *Cursor() { return cursor_; }
    char *Start() { return text_; }
    int RoomLeft() const { return 255 - int(cursor_ - text_); }
    // Moves the cursor n characters on.
    void Advance(int n);
    // Moves the cursor to the NUL that ends the text.
    void Advance();
    // The cursor to the start, n blanks and a NUL after them.
    void Reset(int n);
    // Reset(0) or Reset(n), the formatted text at the cursor, then Write.
    void Print(const char *format, ...);
    void Print(int n, const char *format, ...);

  private:
    void PrintV(int n, const char *format, va_list args);

    char text_[kBufferChars];
    char *cursor_ = text_;
};

// The form that is instantiated: writes to the debugger output.
class CTessalyDebugTrace : public CTessalyIOHelper {
  public:
    void Write() override;
};
