#pragma once
// The Qt application object of the program: RunQtApplication makes it from
// the command line (Qt takes its own options, such as "-platform", out of
// argc/argv), runs ABody and destroys it again; the body's result is the
// return value.
//
// Before the application object exists it makes the program's font set the
// current one (the fontconfig file built into the program, platform/ui/
// fonts.conf; FONTCONFIG_FILE, when set, names another) and switches Qt's
// scaling to the screen's resolution off: windows are laid out in pixels at
// 96 dpi, the same on every screen.

#include <functional>

int RunQtApplication(int& argc, char** argv, const std::function<int()>& ABody);

// The program's font set as the current fontconfig configuration, unless
// FONTCONFIG_FILE names a file; true when the built-in set was loaded. Must
// run before the first font is looked up.
bool UseProgramFonts();
