// Arbitrary text as the server's configuration reply and as its versions
// list ("00"), both read at every login: each is read whole or in part,
// never with a crash or a throw, and a versions list sorts.

#include "shell/settings/taSettings.h"
#include "shell/settings/taVersions.h"
#include "tests/fuzz/QuietMessages.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  InstallQuietMessages();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  {
    TTASettings settings;
    settings.LoadConfig(text);
  }
  TTAVersions versions;
  versions.Load(text);
  versions.Sort();
  return 0;
}
