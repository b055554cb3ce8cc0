#pragma once
// The Qt application object of the program: RunQtApplication makes it from
// the command line (Qt takes its own options, such as "-platform", out of
// argc/argv), runs ABody and destroys it again; the body's result is the
// return value.

#include <functional>

int RunQtApplication(int& argc, char** argv, const std::function<int()>& ABody);
