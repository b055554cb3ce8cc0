#pragma once
// The stored Python scripts (G_SCRIPTS) as the runner reads them, over the
// program's server link: a script's row and body by its ID, and the first
// base script of a subtype.

#include "platform/python/Python.h"

#include <memory>

class TLinkScriptStore : public IScriptStore {
public:
  bool ReadScript(int AID, TStoredScript& ARow) override;
  bool ReadBaseScript(int ASubType, TStoredScript& ARow) override;
};

// A runner reading its scripts through the link.
std::shared_ptr<IScriptStore> MakeLinkScriptStore();
