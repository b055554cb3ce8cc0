#pragma once
// The program's settings for a window's benchmark: made when none are
// there, and freed at the end only when made here.

#include "shell/settings/taSettings.h"

inline bool& BenchOwnsSettings() {
  static bool own = false;
  return own;
}
inline void EnsureBenchSettings() {
  if (TASettings()) return;
  CreateTASettings();
  BenchOwnsSettings() = true;
}
inline void FreeBenchSettings() {
  if (BenchOwnsSettings()) FreeTASettings();
  BenchOwnsSettings() = false;
}
