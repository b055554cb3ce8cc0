// Arbitrary variables and a text through the store's reference expansion.
// Input: lines; "NAME=value" a single text, "*NAME=a|b" a list, "#NAME=n|c|s"
// a dictionary (names, codes, shortcuts split at "/"); the last line is the
// text. TranslateAll must return, its text never beyond the store's bound.

#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TQuiet : public IMessages {
public:
  TModalResult Show(TMsgKind, const QString&, const QString&) override { return mrOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const bool quiet = [] {
    SetMessages(std::make_shared<TQuiet>());
    return true;
  }();
  (void)quiet;
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  QStringList lines = input.split(u'\n');
  QString text = lines.takeLast();

  TVariableCUBE store;
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 1) continue;
    const QString name = line.left(eq), value = line.mid(eq + 1);
    if (name.startsWith(u'*')) {
      store.AddVariableDBList(name.mid(1), QString(value).replace(u'|', u'\n'));
    } else if (name.startsWith(u'#')) {
      const QStringList parts = value.split(u'/');
      store.AddVariableDictionary(name.mid(1), parts.value(0), parts.value(2), parts.value(1));
    } else {
      store.AddVariableString(name, value);
    }
  }
  const qsizetype start = text.size();
  store.TranslateAll(text);
  if (text.size() > std::max(start, TVariableCUBE::MaxTranslatedLength)) std::abort();
  // Every reference read once more, directly.
  for (const QString& line : lines) store.Translate(line.left(line.indexOf(u'=')));
  return 0;
}
