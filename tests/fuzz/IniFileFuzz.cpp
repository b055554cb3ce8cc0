// Arbitrary bytes as an ini file (the program's own, or one a user edited):
// every section and key reads, and a value written reads back as written,
// whatever the rest of the file holds.

#include "platform/core/IniFiles.h"
#include "platform/core/Classes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const QString file = QDir::tempPath() + QStringLiteral("/tarvo_fuzz_ini_%1.ini").arg(QCoreApplication::applicationPid());
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(AData), qint64(ASize));
  }
  TIniFile ini(file);
  TStringList sections, keys, values;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count() && i < 50; ++i) {
    const QString section = sections.Strings(i);
    ini.ReadSection(section, keys);
    ini.ReadSectionValues(section, values);
    for (int k = 0; k < keys.Count() && k < 50; ++k) {
      const QString key = keys.Strings(k);
      ini.ReadString(section, key, QString());
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0);
      ini.ReadDateTime(section, key, TDateTime());
    }
  }
  ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Klucz"), QStringLiteral("wartość"));
  if (TIniFile(file).ReadString(QStringLiteral("Fuzz"), QStringLiteral("Klucz"), QString()) != QStringLiteral("wartość"))
    std::abort();
  return 0;
}
