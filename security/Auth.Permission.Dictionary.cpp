// The permission dictionary's side of TPermission, apart from the dialog
// (the two name the filter choice type differently).
#include "security/Auth.Permission.h"

#include "dictionaries/DataModel.PseudoDicLibrary.h"

QList<QPair<int, QString>> TPermission::Choices(const QString& AUserType) {
  QList<QPair<int, QString>> out;
  if (auto dictionary = TPseudoDicLibrary::Instance().PermissionDictionary())
    for (const auto& [id, name] : dictionary->GetChoicesByUserType(AUserType)) out.append({id, name});
  return out;
}
