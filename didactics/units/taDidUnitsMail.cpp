// The mail menu of the units list: the students or the teachers of the
// selected classes, each once, handed to the messaging's mail manager; the
// addresses corrected there are written back to their records.
#include <QSet>
#include <memory>

#include "didactics/units/taDidUnitStudents.h"
#include "didactics/units/taDidUnitsFilter.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taDidUnitsOps.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/Students.Shared.h"
#include "platform/ui/Menus.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// The teachers' records take the corrected addresses of the mail manager.
class TTeacherMsgHandler : public IMessageHandling {
public:
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override {
    return UPDATE_1(QStringLiteral("E_TEACHERS"), AAddressField, AAddress, QStringLiteral("ID=%1").arg(AID));
  }
  void MessagesGenerator() override {}
  void MessagePreparation(TObject*) override {}
};

// The selected classes' codes as an IN condition on AField; a condition
// that holds for no row when none is selected.
QString UnitCodesCondition(TFrameUnitsList* AFrame, const QString& AField) {
  const std::unique_ptr<TUnitCodeDataList> units = AFrame->ExtractSelectedUnitCodesData();
  QStringList codes;
  for (int i = 0; units && i < units->GetCount(); ++i) codes << units->GetItem(i).UnitCode;
  QString in;
  TOOL_MakeInCondition(AField, codes, QStringLiteral("'"), in);
  return in;
}

// The recipients read under the caption, each key (the first column) once;
// an empty table when the read fails.
std::unique_ptr<TDbTable> ReadRecipients(const QString& ATable, const QString& AFields, const QString& AKey,
                                         const QString& AWhere, const QString& AOrder) {
  auto rows = std::make_unique<TDbTable>(ATable, AFields, AKey, AWhere, AOrder);
  rows->SetTableMode(tmSimple);
  if (!rows->ReadFromTable(QStringLiteral("Odczyt wpisów na zajęcia"))) {
    rows->ClearRows();
    return rows;
  }
  QSet<QString> seen;
  for (int i = 0; i < rows->Count();) {
    const QString id = rows->GetCellView_SL(i, 0).trimmed().toString();
    if (id.isEmpty() || seen.contains(id)) {
      rows->Delete(i);
      continue;
    }
    seen.insert(id);
    ++i;
  }
  return rows;
}

}  // namespace

bool TFrameUnitsList::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  return UPDATE_1(QStringLiteral("E_STUDENTS"), AAddressField, AAddress, QStringLiteral("ID=%1").arg(AID));
}

void MailUnitStudents(TFrameUnitsList* AFrame) {
  if (!UnitMailManagerHook) return;
  const QString in = UnitCodesCondition(AFrame, QStringLiteral("C.UTS_CD"));
  if (in.isEmpty()) return;
  auto rows = ReadRecipients(
      QStringLiteral("D_COURSES C left join E_STUDENTS S on (S.UNV=C.UNV and S.ALBUM=C.ALBUM and S.DEGNO=C.DEGNO)"),
      QStringLiteral("S.ID, %1 as WHO, S.NAME,S.FORENAME,S.EMAIL,S.EMAIL1,S.ALBUM").arg(WhoStudent),
      QStringLiteral("S.ID"),
      QStringLiteral("C.SEM='%1' and %2 and C.DEL='%3'").arg(AFrame->Semester()).arg(in, Bool2Char(false)),
      QStringLiteral("S.NAME,S.FORENAME,S.ID"));
  UnitMailManagerHook(AFrame, *rows, QStringLiteral("NAME, FORENAME, ALBUM"), QStringLiteral("EMAIL"), 0,
                      QStringLiteral("ID"));
}

void MailUnitTeachers(TFrameUnitsList* AFrame) {
  if (!UnitMailManagerHook) return;
  static TTeacherMsgHandler handler;
  QString in = UnitCodesCondition(AFrame, QStringLiteral("UT.UTS_CD"));
  if (in.isEmpty()) in = QStringLiteral("1=0");
  auto rows = ReadRecipients(QStringLiteral("(D_UTSTCH UT left join E_TEACHERS T on T.CODE=UT.TCH_CD)"),
                             QStringLiteral("T.ID, %1 as WHO, T.NAME,T.FORENAME,T.EMAIL,T.CODE").arg(WhoTeacher),
                             QStringLiteral("T.ID"), QStringLiteral("UT.SEM='%1' and %2").arg(AFrame->Semester()).arg(in),
                             QString());
  UnitMailManagerHook(&handler, *rows, QStringLiteral("NAME, FORENAME, CODE"), QStringLiteral("EMAIL"), 0,
                      QStringLiteral("ID"));
}

void InstallUnitsListMail(TFrameUnitsList* AFrame) {
  InstallUnitActions(AFrame, AFrame->pmMail,
                     {{QStringLiteral("Wyślij e-maila do studentów z zaznaczonych zajęć"), &MailUnitStudents},
                      {QStringLiteral("Wyślij e-maila do prowadzących z zaznaczonych zajęć"), &MailUnitTeachers}},
                     bool(UnitMailManagerHook));
}
