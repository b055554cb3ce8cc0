// Arbitrary arguments through every text function, by the applicator over a
// header. Input: argument texts separated by NUL bytes, and a free text. The
// header calls each registered function with those arguments; a wrong count
// is the only exception allowed, and it carries its message.

#include "printouts/engine/TextFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const QList<QByteArray> parts = bytes.split('\0');
  QStringList args;
  for (const QByteArray& p : parts) args << QString::fromUtf8(p);
  const QString free = args.takeLast();

  const QStringList names = TTextFunctionRegistry::Instance().Names();
  for (const QString& name : names) {
    TTextFunction* f = TTextFunctionRegistry::Instance().Find(name);
    // Each function with the argument count it takes, and once as the text asks.
    QStringList taken = args.mid(0, f->MaxParamsCount());
    while (taken.size() < f->RequiredParamsCount()) taken << free;
    for (const QString& header : {QStringLiteral("x $") + name + u'(' + taken.join(u',') + QStringLiteral(") y"),
                                  QStringLiteral("$") + name + u'(' + free}) {
      QString text = header, error;
      try {
        TTextFunctionApplicator::Instance().Apply(text, error);
      } catch (const Exception& e) {
        if (e.Message().isEmpty()) std::abort();
      }
    }
    try {
      f->Call(taken);
      f->Call(f->SplitParams(free));
    } catch (const EValidationException& e) {
      if (e.Message().isEmpty()) std::abort();
    }
  }
  return 0;
}
