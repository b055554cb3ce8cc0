#include "platform/ui/AppHost.h"

#include <QApplication>
#include <QByteArray>
#include <fontconfig/fontconfig.h>

namespace {

// platform/ui/fonts.conf, as the build read it.
const char* const ProgramFontsConf =
#include "platform/ui/FontsConf.inc"
    ;

}  // namespace

bool UseProgramFonts() {
  if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) return false;
  // Only the built-in file: the system's configuration would add its own
  // faces and substitutions (Tahoma, for one, would become DejaVu Sans).
  FcConfig* config = FcConfigCreate();
  if (!config) return false;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(ProgramFontsConf), FcTrue) ||
      !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
    FcConfigDestroy(config);
    return false;
  }
  // The current configuration holds its own reference.
  FcConfigDestroy(config);
  return true;
}

int RunQtApplication(int& argc, char** argv, const std::function<int()>& ABody) {
  UseProgramFonts();
  // Qt reads the switch while the application object is made; programs the
  // program starts do not inherit it.
  const bool scalingSet = qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING");
  const QByteArray scaling = qgetenv("QT_ENABLE_HIGHDPI_SCALING");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  if (scalingSet)
    qputenv("QT_ENABLE_HIGHDPI_SCALING", scaling);
  else
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
  return ABody();
}
