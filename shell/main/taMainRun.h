#pragma once
// The program's run after the initializations: the login window, then the
// main window and the message loop; and the application services the
// server link uses.

#include "foundation/link/DbAP_Hooks.h"

// The link's view of the application: event pumping, the end request and
// the main window's child windows.
class TShellApplication : public IAPApplication {
public:
  void ProcessMessages() override;
  void Terminate() override;
  bool Terminated() const override;
  void LockMDIChildren(bool ALock) override;
  void RepaintMainWindow() override;
};

// The names of the scripted run's settings (environment): the stand-in's
// login file ("login password") and the folder the window pictures go to.
inline constexpr const char* ScriptedLoginFileVariable = "TARVO_LOGIN_FILE";
inline constexpr const char* ScriptedOutputVariable = "TARVO_SCRIPTED_OUTPUT";
