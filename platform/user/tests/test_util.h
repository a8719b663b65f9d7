// Helpers of the window-system tests: a class whose procedure records the
// messages it gets.
#pragma once

#include <string>
#include <vector>

#include "platform/user/user.h"

namespace usertest {

struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

std::vector<Rec> &Log();
// Messages of these numbers are recorded (all when empty).
std::vector<UINT> &Watch();
std::string Name(UINT msg);
// The recorded messages as "name" or "name@tag" strings (tag from Tag()).
std::vector<std::string> Names(bool with_window = false);
void Tag(HWND h, const std::string &tag);

LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// Registers the recording class "Rec" (and "RecDbl" with CS_DBLCLKS) once;
// background COLOR_WINDOW.
void RegisterClasses();
HWND MakeTop(const char *title = "Top", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 20, int y = 20,
             int w = 300, int h = 200);
HWND MakeChild(HWND parent, int id, int x, int y, int w, int h, const char *cls = "Rec", DWORD style = WS_VISIBLE);

} // namespace usertest
