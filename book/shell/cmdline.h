// Reading the book's command line: the one switch BookInstanceStart knows,
// the tail after it, the "/L" language and the name the start-up command
// opens. Pure functions over a zero-ended text (the fuzz target's input).
#pragma once

#include <cstddef>
#include <cstdint>

enum class BookSwitch { None, AddIn, Administrator, NoSplash, Print, Restart };

struct BookCommandLine {
    BookSwitch kind = BookSwitch::None;
    int32_t restart = 0;   // "-restart:" process number
    size_t tailOffset = 0; // where the tail begins
    bool refused = false;  // "-restart:" with a token longer than its buffer
};

// Reads the switch at the start of line (only a line beginning with '-').
BookCommandLine BookReadCommandLine(const char *line);

// The two letters after the first "/L" (else "/l"), upper-cased, into
// out[3]; false when the line has neither.
bool BookCommandLineLanguage(const char *line, char out[3]);

// The name the start-up command opens from the tail: the tail up to one
// character before a later "/L" (or "/l"), at most size - 1 characters. An
// empty tail or one beginning with "/L" gives "" and true ("use the
// defaults").
bool BookStartupName(const char *tail, char *out, size_t size);
