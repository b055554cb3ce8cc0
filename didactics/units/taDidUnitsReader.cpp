// The mark-reader export: the class lists of the selected classes into the
// two dBase tables of the mark reader, PROTALB (a student's line on a
// protocol) and PROTOKOL (a protocol header: a course form with its
// teacher), Polish letters in code page 852.
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <memory>
#include <vector>

#include "Components/monit/LibProgressBar.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/units/taDidUnitsOps.h"
#include "didactics/units/taDidUnitsRows.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/core/Messages.h"
#include "platform/dbf/Dbf.h"
#include "platform/ui/Dialogs.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taTools_DBF.h"
#include "shell/tools/taTools_Finance.h"

namespace unitsreader {

// A failure that ends the filling of the tables.
struct TReaderStop {
  QString Warning;  // shown before the export's error, when not empty
};

// The rows of a read (UnitOpsRows); a failed read stops the export.
std::vector<QStringList> Rows(const QString& ATable, const QString& AFields, const QString& AKey,
                              const QString& AWhere, const QString& AOrder) {
  bool ok = false;
  std::vector<QStringList> out = UnitOpsRows(ATable, AFields, AKey, AWhere, AOrder, ok);
  // After this an empty result means only that no row matched; a failed read has left through the
  // exception, so callers can test empty() without a second flag.
  if (!ok) throw TReaderStop{};
  return out;
}

QString Short(const QString& ATable, const QString& AKey, QMap<QString, QString>& ACache) {
  // The table name is part of the key since all dictionaries share one cache: code 3 of DIC_DOW is
  // kept under "DIC_DOW/3". A code without a row is cached as an empty text, so it is not looked
  // up again.
  const QString key = ATable + u'/' + AKey.trimmed();
  if (!ACache.contains(key)) {
    const auto r = Rows(ATable, QStringLiteral("CD,SHT"), QStringLiteral("CD"),
                        QStringLiteral("CD=%1").arg(AKey.trimmed().toInt()), QString());
    ACache.insert(key, r.empty() ? QString() : r.front().value(1).trimmed());
  }
  return ACache.value(key);
}

// Filled by position in one braced list below, and all members are QString, so a changed order
// here would still compile and put values into the wrong columns.
struct THeader {
  QString Semester, Course, Teacher, Offer, Finish, Volume, Cost, TeacherName;
};

}  // namespace unitsreader

using namespace unitsreader;

// Writes both template files first, then reads the classes, appends the student lines and, only if
// that succeeded, the headers collected on the way. The classes come through a function so that
// they are read inside the scope with the data rights off and after both tables are prepared.
bool ExportUnitsToReader(const std::function<std::unique_ptr<TUnitList>()>& AReadUnits, int ASemester,
                         const QString& AAlbFile, const QString& AProtFile) {
  if (!TOOL_SaveResourceToFile(QStringLiteral("PROTALB"), AAlbFile) ||
      !TOOL_SaveResourceToFile(QStringLiteral("PROTOKOL"), AProtFile))
    return false;
  // The data rights stay off until the end of the export, whatever ends it.
  TBypassDataRightsScope noRights;
  TDbf alb, prot;
  if (!TOOL_PrepareDBF(&alb, AAlbFile) || !TOOL_PrepareDBF(&prot, AProtFile)) return false;
  ShowWaitWindow(QStringLiteral("Przygotowywanie danych..."));
  const std::unique_ptr<TUnitList> read = AReadUnits();
  HideWaitWindow();
  if (!read) {
    MsgWarning(QStringLiteral("Błąd podczas przygotowywania danych do eksportu!"));
    return false;
  }
  // An empty list counts as success: nothing is appended and no closing message appears.
  if (read->IsEmpty()) return true;
  const TUnitList& AUnits = *read;
  QMap<QString, QString> dics;
  std::vector<THeader> headers;
  QMap<QString, int> headerOf;
  bool ok = true;
  try {
    ProgressStart(QStringLiteral("Eksport danych..."), true, double(AUnits.Count()));
    for (int u = 0; u < AUnits.Count() && !ProgressAborted(); ++u) {
      const TUnit& unit = AUnits.Item(u);
      const QString finish = unit.Closing > 2 ? QStringLiteral("E") : QStringLiteral("Z");
      // The values are taken by their place in this field list, so 3 is OFR_CD and 15 is DOW; a
      // field inserted in the middle would shift all later ones. The semester is ASemester, not
      // that of the unit. The inner join leaves out an entry whose class has no D_UTSDAY row with
      // IDX below 2 in that semester.
      const auto entries = Rows(
          QStringLiteral("D_COURSES C inner join D_UTSDAY UD on (UD.UTS_CD=C.UTS_CD and UD.IDX<2)"),
          QStringLiteral("C.ID,UD.ID,C.SEM,C.OFR_CD,C.FRM_CD,C.TCH_CD,C.UNV,C.ALBUM,C.DEGNO,C.COST,C.HR,C.UTS_CD,"
                         "UD.OBJ_CD,UD.PLC_CD,UD.PARITY,UD.DOW,UD.TMFROM,UD.TMTO"),
          QStringLiteral("C.ID,UD.ID"),
          QStringLiteral("C.DEL='%1' and C.SEM='%2' and UD.SEM='%2' and C.UTS_CD=%3")
              .arg(Bool2Char(false))
              .arg(ASemester)
              .arg(QuotedStr(unit.Code)),
          QStringLiteral("C.OFR_CD, C.TCH_CD, C.FRM_CD, C.ALBUM, C.DEGNO, C.ID, UD.ID"));
      for (const QStringList& e : entries) {
        // The entry's own study record (the university of the entry).
        const auto student = Rows(QStringLiteral("E_STUDENTS"), QStringLiteral("ID,NAME,FORENAME,SEMNO,FAC,SSYS,STYP"),
                                  QStringLiteral("ID"),
                                  QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3")
                                      .arg(e.value(6).trimmed().toInt())
                                      .arg(e.value(7).trimmed().toInt())
                                      .arg(e.value(8).trimmed().toInt()),
                                  QString());
        // An entry without a study record ends the whole export; this stop carries no text, so
        // only the general error at the end is shown.
        if (student.empty()) throw TReaderStop{};
        const QStringList& s = student.front();
        const QString course = e.value(3).trimmed(), teacher = e.value(5).trimmed();
        const QString form = Short(QStringLiteral("DIC_CRSFRM"), e.value(4), dics);
        // For example, the short names Pn and P, the times 8:15 and 10:00, OBJ_CD B4 and PLC_CD 12
        // give "PnP, 8:15-10:00, B4/12".
        const QString meeting = Short(QStringLiteral("DIC_DOW"), e.value(15), dics) +
                                Short(QStringLiteral("DIC_UTSPERIOD"), e.value(14), dics) + QStringLiteral(", ") +
                                e.value(16).trimmed() + u'-' + e.value(17).trimmed() + QStringLiteral(", ") +
                                e.value(12).trimmed() + u'/' + e.value(13).trimmed();
        // Drops the first two characters and keeps at most the next three: 20251 becomes 251.
        const QString semester = e.value(2).trimmed().mid(2, 3);
        // One header stands for one course form with one teacher. Finish, hours and cost are not
        // in the key, so the header has them from the first entry met.
        const QString key = course + form + QStringLiteral("##") + teacher;
        if (!headerOf.contains(key)) {
          const auto offer = Rows(QStringLiteral("D_OFFER"), QStringLiteral("CODE,NAME"), QStringLiteral("CODE"),
                                  QStringLiteral("CODE=%1").arg(QuotedStr(course)), QString());
          // A missing course stops the export with its own warning, while a missing teacher below
          // is tolerated and gives a blank name.
          if (offer.empty())
            throw TReaderStop{QStringLiteral("Nie udało się odczytać nazwy kursu dla kodu: ") + course};
          const auto t = Rows(QStringLiteral("E_TEACHERS"), QStringLiteral("ID,NAME,FORENAME,DEGREE"), QStringLiteral("ID"),
                              QStringLiteral("CODE=%1").arg(QuotedStr(teacher)), QString());
          const QString name = t.empty() ? QStringLiteral(" ")
                                         : PolishToCP852Chars(TOOL_GetDegreeName(t.front().value(3).trimmed()) + u' ' +
                                                              t.front().value(1).trimmed() + u' ' +
                                                              t.front().value(2).trimmed());
          const QString hours = e.value(10).trimmed();
          headerOf.insert(key, int(headers.size()));
          // The cost repeats the hours when the entry's COST flag is true and is 0 otherwise: 30
          // hours without the flag give volume 30 and cost 0.
          headers.push_back({semester, course + form, teacher, PolishToCP852Chars(offer.front().value(1).left(120)),
                             finish, hours, UnitOpsIsTrue(e.value(9)) ? hours : QStringLiteral("0"), name});
        }
        // The row stays open until Post. The dictionary read for STUDIA can still fail in between,
        // and the Cancel in the handlers then drops the half-filled row.
        alb.Append();
        alb.SetField(QStringLiteral("P_SEMESTR"), semester);
        alb.SetField(QStringLiteral("O_CODE"), course + form);
        alb.SetField(QStringLiteral("T_CODE"), teacher);
        alb.SetField(QStringLiteral("NR_ALB"), e.value(7).trimmed());
        alb.SetField(QStringLiteral("FAKULTET"), e.value(8).trimmed());
        alb.SetField(QStringLiteral("NAZWISKO"), PolishToCP852Chars(s.value(1).trimmed()));
        alb.SetField(QStringLiteral("IMIE_1"), PolishToCP852Chars(s.value(2).trimmed()));
        alb.SetField(QStringLiteral("O_FINISH"), finish);
        alb.SetField(QStringLiteral("NR_ZAJ"), e.value(11));
        alb.SetField(QStringLiteral("TERMIN"), PolishToCP852Chars(meeting));
        alb.SetField(QStringLiteral("SEMESTR"), s.value(3).trimmed());
        alb.SetField(QStringLiteral("STUDIA"), Short(QStringLiteral("DIC_SSYS"), s.value(5), dics).toUpper());
        alb.SetField(QStringLiteral("DYPLOM"), s.value(6).trimmed());
        alb.SetField(QStringLiteral("NR_WYDZ"), s.value(4).trimmed());
        alb.Post();
      }
      ProgressStep();
    }
    ProgressFinish();
  } catch (const TReaderStop& AStop) {
    // The exception skipped the ProgressFinish after the loop, so the progress is ended here,
    // before any message.
    ProgressFinish();
    alb.Cancel();
    if (!AStop.Warning.isEmpty()) MsgWarning(AStop.Warning);
    ok = false;
  } catch (const Exception&) {
    ProgressFinish();
    alb.Cancel();
    ok = false;
  }
  // The headers gathered so far, also after an abort.
  if (ok) {
    try {
      ProgressStart(QStringLiteral("Eksport nagłówków protokołów..."), false, double(headers.size()));
      // No abort is checked here, so each collected header is written. P_SEMESTR, O_CODE and
      // T_CODE hold the same strings as in the student lines, which ties a line to its header.
      for (const THeader& h : headers) {
        prot.Append();
        prot.SetField(QStringLiteral("P_SEMESTR"), h.Semester);
        prot.SetField(QStringLiteral("O_CODE"), h.Course);
        prot.SetField(QStringLiteral("T_CODE"), h.Teacher);
        prot.SetField(QStringLiteral("OFFER"), h.Offer);
        prot.SetField(QStringLiteral("O_FINISH"), h.Finish);
        prot.SetField(QStringLiteral("O_VOLUME"), h.Volume);
        prot.SetField(QStringLiteral("O_COST"), h.Cost);
        prot.SetField(QStringLiteral("TEACHER"), h.TeacherName);
        prot.Post();
        ProgressStep();
      }
      ProgressFinish();
    } catch (const Exception&) {
      ProgressFinish();
      prot.Cancel();
      ok = false;
    }
  }
  // Both tables are closed before the closing message, on success and failure alike. After a
  // failure the files are not removed here.
  alb.Close();
  prot.Close();
  if (!ok) {
    MsgError(QStringLiteral("Błąd podczas eksportu danych do czytnika."));
    return false;
  }
  MsgInfo(QStringLiteral("Zakończono pomyślnie eksport danych do czytnika."));
  return true;
}

void ExportToMarkReader(TFrameUnitsList* AFrame) {
  TSaveDialog dialog(nullptr);
  dialog.Title = QStringLiteral("Zapis do pliku DBF");
  dialog.DefaultExt = QStringLiteral("DBF");
  dialog.Filter = QStringLiteral("Pliki DBF|*.DBF|Wszystkie pliki (*.*)|*.*");
  dialog.FileName = ProgramFolder + QStringLiteral("PROTALB.DBF");
  if (!dialog.Execute()) return;
  // The second table gets a fixed name in the folder of the chosen file, whatever that file is
  // called: D:/eksport/LISTA.DBF leads to D:/eksport/PROTOKOL.DBF.
  const QString prot = QFileInfo(dialog.FileName).absolutePath() + QStringLiteral("/PROTOKOL.DBF");
  ExportUnitsToReader([AFrame] { return AFrame->ReadSelectedUnits(); }, AFrame->Semester(), dialog.FileName, prot);
}
