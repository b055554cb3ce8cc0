/*
 * Checks a typed place in steps: split the text, find the building, find the room, then ask for
 * the user's right to view it. The first step that fails shows its warning, empties the edit and
 * ends the check.
 */
#include "didactics/units/taUnitPlaceCheck.h"

#include "Components/edits/LigEdit.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/SysUtils.h"
#include "middletier/Gateway.RequestParams.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"

bool CheckPlaceEntry(TLigEdit* AEdit) {
  if (!AEdit) return true;
  const QString text = AEdit->Text().trimmed();
  if (text.isEmpty()) return true;
  const int slash = text.indexOf(u'/');
  const QString building = (slash < 0 ? text : text.left(slash)).trimmed();
  // Only the first "/" splits: "A/12/3" gives building "A" and room "12/3", while "A" alone gives
  // an empty room.
  const QString room = slash < 0 ? QString() : text.mid(slash + 1).trimmed();
  const auto fail = [AEdit](const QString& AWarning) {
    MsgWarning(AWarning);
    AEdit->SetText(QString());
    return false;
  };
  const QString format = QStringLiteral("||Wpisz miejsce zajęć w formacie: MIEJSCE/SALA");
  if (building.isEmpty()) return fail(QStringLiteral("<b>UWAGA:</b> Pusty kod budynku.") + format);
  const QString where = QStringLiteral("OBJ_CD=%1 and CODE=%2").arg(QuotedStr(building), QuotedStr(room));
  {
    // The place itself is looked up whatever the user's data rights.
    TNoDataRightsScope unlimited;
    // The building is looked up before an empty room is reported, so an unknown code is named
    // first.
    if (!QUICK_Select(QStringLiteral("ID"), QStringLiteral("D_OBJECTS"),
                      QStringLiteral("CODE=%1").arg(QuotedStr(building))) ||
        QUICK_RowCount <= 0)
      return fail(QStringLiteral("<b>UWAGA:</b> Brak budynku o podanym kodzie: <b>%1</b>.").arg(building));
    if (room.isEmpty()) return fail(QStringLiteral("<b>UWAGA:</b> Pusty kod sali.") + format);
    if (!QUICK_Select(QStringLiteral("ID"), QStringLiteral("D_PLACES"), where) || QUICK_RowCount <= 0)
      return fail(QStringLiteral("<b>UWAGA:</b> Brak sali: <b>%1</b> w budynku: <b>%2</b>").arg(room, building));
  }
  // This runs after the unlimited scope has ended and uses the same condition as the room's
  // lookup.
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotView, QStringLiteral("D_PLACES"), where, false))
    return fail(QStringLiteral("<b>UWAGA:</b> Brak uprawnień do podanej sali!"));
  return true;
}
