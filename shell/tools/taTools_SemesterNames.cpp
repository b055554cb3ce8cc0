// The semester names of the shared tools, from the semester dictionary.
#include "dictionaries/DataModel.DicLibrary.h"
#include "shell/tools/taTools.h"

// The names of DIC_SEM, read once by the dictionaries' library; an unknown
// code and an entry without a name give "???".
void InstallSemesterNames() {
  SetSemesterNameHook([](int ACode, QString& AName) {
    const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"));
    if (!dic || !dic->ContainsKey(ACode)) return false;
    AName = dic->GetByID(ACode)->Name;
    return !AName.isEmpty();
  });
}
