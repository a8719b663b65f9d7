#include "chart/data/trace_line.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/environment.h"

CTessalyIOHelper *CTessalyIOHelper::First() {
    static CTessalyDebugTrace first;
    return &first;
}

CTessalyIOHelper *CTessalyIOHelper::Second() {
    static CTessalyDebugTrace second;
    return &second;
}

void CTessalyIOHelper::Advance(int n) {
    const long at = long(cursor_ - text_) + n;
    if (at < 0 || at >= kBufferChars) {
        cursor_ = at < 0 ? text_ : text_ + kBufferChars - 1;
        *cursor_ = 0;
        First()->Print("CTessalyIOHelper::Advance(int) past end of buffer");
        return;
    }
    cursor_ = text_ + at;
}

void CTessalyIOHelper::Advance() {
    const size_t at = strnlen(text_, kBufferChars);
    if (at >= size_t(kBufferChars)) {
        cursor_ = text_ + kBufferChars - 1;
        *cursor_ = 0;
        First()->Print("CTessalyIOHelper::Advance() past end of buffer");
        return;
    }
    cursor_ = text_ + at;
}

void CTessalyIOHelper::Reset(int n) {
    if (n < 0)
        n = 0;
    if (n > kBufferChars - 1)
        n = kBufferChars - 1;
    cursor_ = text_;
    std::memset(text_, ' ', size_t(n));
    text_[n] = 0;
}

void CTessalyIOHelper::PrintV(int n, const char *format, va_list args) {
    Reset(n);
    // The text goes after the n blanks.
    char *at = text_ + std::strlen(text_);
    std::vsnprintf(at, size_t(kBufferChars - (at - text_)), format, args);
    Write();
}

void CTessalyIOHelper::Print(const char *format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(0, format, args);
    va_end(args);
}

void CTessalyIOHelper::Print(int n, const char *format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(n, format, args);
    va_end(args);
}

void CTessalyDebugTrace::Write() {
    OutputDebugStringA(Start());
    OutputDebugStringA("\n");
}
