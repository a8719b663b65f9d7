// The resource compiler: a resource script in, a compiled resource image out.
//
// Script syntax (code-page-1252 text; bytes above 127 pass through inside
// string literals unchanged):
//
//   // line comment          /* block comment */
//   #include "ids.h"         (searched beside the including file, then in the -I directories)
//   #define NAME value       (object-like macros; function-like ones are refused)
//   #undef NAME   #ifdef NAME   #ifndef NAME   #if expr   #elif expr   #else   #endif
//   #pragma once             (other pragmas are ignored)   #error text
//   RC_INVOKED is predefined as 1. In an included C or C++ file (.h, .hh,
//   .hpp, .hxx, .c, .cpp) only the directives count, so a header of ids may
//   be shared with the code that uses them.
//
//   LANGUAGE primary, sub    the language of the resources that follow (default 0, neutral)
//
//   STRINGTABLE [options]
//   BEGIN                    (or "{")
//       id, "text"           (comma optional; adjacent literals are joined)
//   END                      (or "}")
//
//   id RCDATA [options] { item, item, ... }
//   id 500 [options] { ... }        a numbered custom type (1..65535, not 6)
//   id MYTYPE [options] { ... }     a named custom type
//
//   id:    a numeric expression (1..65535) or a name (an identifier that is no
//          macro, or a quoted string); names are stored in upper case.
//   item:  "text" (the bytes, no terminating NUL: write "\0" for one),
//          a number (16 bits; 32 bits when any number in it has the L suffix),
//          or BYTE expr / WORD expr / DWORD expr for an explicit width.
//   expr:  decimal, 0x hex and 0-octal numbers (suffixes U and L), macros,
//          ( ) and the C operators + - * / % << >> & ^ | ~ ! .
//   strings: C escapes \n \t \r \a \b \f \v \\ \" \' \? \0 \ooo \xHH, and ""
//          for a quote.
//   options: LANGUAGE primary, sub; the classic memory flags (PRELOAD,
//          LOADONCALL, FIXED, MOVEABLE, DISCARDABLE, PURE, IMPURE, SHARED,
//          NONSHARED) are accepted and ignored.
//
//   id ACCELERATORS [options]
//   BEGIN
//       "a", 101                       a character (case matters)
//       "^S", 102                      control-S (as a character)
//       VK_F5, 103, VIRTKEY, SHIFT     a key code, with ALT, SHIFT, CONTROL, NOINVERT
//   END
//
//   id MENU [options]
//   BEGIN
//       POPUP "&File" [, GRAYED ...]
//       BEGIN
//           MENUITEM "&Open\tCtrl+O", IDM_OPEN [, CHECKED] [, GRAYED] [, INACTIVE]
//           MENUITEM SEPARATOR                  (also MENUBREAK, MENUBARBREAK, HELP)
//       END
//       MENUITEM "&Help", IDM_HELP
//   END
//
//   id DIALOG [options] x, y, width, height          (dialog units)
//   id DIALOGEX [options] x, y, width, height [, help id]
//   [STYLE style] [EXSTYLE style] [CAPTION "text"] [FONT points, "face" (DIALOGEX: [, weight, italic, charset])]
//   [MENU name] [CLASS name] [LANGUAGE primary, sub] [CHARACTERISTICS n] [VERSION n]
//   BEGIN
//       CONTROL "text", id, class, style, x, y, width, height [, exstyle [, help id]]
//       LTEXT / CTEXT / RTEXT / PUSHBUTTON / DEFPUSHBUTTON / CHECKBOX / AUTOCHECKBOX / RADIOBUTTON /
//       AUTORADIOBUTTON / STATE3 / AUTO3STATE / GROUPBOX  "text", id, x, y, width, height [, style [, exstyle [, help id]]]
//       EDITTEXT / LISTBOX / COMBOBOX / SCROLLBAR  id, x, y, width, height [, style [, exstyle [, help id]]]
//       ICON name-or-number, id, x, y [, width, height [, style [, exstyle]]]
//   END
//   A style is expressions joined by '|'; "NOT expr" clears bits from the
//   ones before (a control's defaults come first). The default dialog style
//   is WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION and FONT
//   DS_SETFONT. Every control is WS_CHILD | WS_VISIBLE plus its kind's
//   defaults. The standard class names of CONTROL ("Button", "Edit",
//   "Static", "ListBox", "ScrollBar", "ComboBox") are stored as their
//   ordinals 0x80..0x85. The compiled data is the dialog template layout the
//   dialog manager reads (platform/user/dialog_template.h).
//
//   id BITMAP [options] "picture.bmp"   (found beside the script, then in the -I
//          directories; stored without the BMP file's 14-byte header)
//   id CURSOR [options] "pointer.cur"   (found as BITMAP files are; the first
//          image of the file is stored as its hot spot and bitmap, see
//          platform/res/resformat.h)
//
// ICON, MENUEX and the other standard kinds are recognised and
// refused for now; each will be one more entry type of the compiled image
// (platform/res/resformat.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Options {
    std::vector<std::string> include_dirs;
};

struct Result {
    bool ok = false;
    std::vector<uint8_t> image;      // the compiled image when ok
    std::string error;               // "file:line: error: message" when not ok
    std::vector<std::string> inputs; // every file read, the script first
};

// Compiles the script file at `path`.
Result CompileFile(const std::string &path, const Options &options);

// Compiles script text; `name` is the file name used in messages and the
// directory of `name` is where #include looks first.
Result CompileText(const std::string &text, const std::string &name, const Options &options);

// C++ source that makes a code module carry `image` as its resources.
std::string EmbedAsCpp(const std::vector<uint8_t> &image);

} // namespace rc
