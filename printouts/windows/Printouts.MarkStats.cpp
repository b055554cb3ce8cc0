// The mark statistics builder and the mark statistics and frame details
// kinds of the didactics printout window.

#include "printouts/windows/Printouts.MarkStats.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.FrameDetails.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taTools_Vector.h"

namespace {

// Both mark statistics kinds publish into this one group and empty it first, so it holds the
// result of the latest successful build.
const QString kMarkStat = QStringLiteral("VARGRP_MARKSTAT");

// An empty list gives an empty text, which would make "in ()" in a condition; the callers check
// for emptiness before they use it there.
QString Joined(const QList<int>& AValues) {
  QStringList t;
  for (int v : AValues) t << QString::number(v);
  return t.join(u',');
}

// The read with its progress caption.
std::unique_ptr<TDbTable> ReadWithCaption(const QString& ACaption, const QString& ATable, const QString& AFields,
                                          const QString& AWhere, const QString& AOrder, const QString& AGroup) {
  // The loader's caption is shared state: it is changed for this one read and put back afterwards,
  // also when the read returns null.
  const QString kept = DbTableLoaderCaption();
  DbTableLoaderCaption() = ACaption;
  auto t = SELECTToTable(QString(), ATable, AFields, AWhere, AOrder, tmSimple, 0, AGroup);
  DbTableLoaderCaption() = kept;
  return t;
}

// A negative column, as for a field the table does not have, reads as an empty text, so callers
// can pass the result of FieldIndexOf unchecked. The row must exist.
QString Cell(const TDbTable& ATable, int ARow, int ACol) {
  return ACol < 0 ? QString() : ATable.GetRecord_SL(ARow)->value(ACol).trimmed();
}

// Accepts a decimal comma as well as a point, "4,5" giving 4.5; a text that is no number gives 0.
double Number(const QString& AText) { return QString(AText).replace(u',', u'.').toDouble(); }

// A number as the table keeps it: whole numbers without decimals.
QString NumberText(double AValue) {
  // 5.0 becomes "5" and 4.5 stays "4.5", so equal marks compare equal as texts. The 1e15 limit
  // keeps the cast to qint64 within range.
  if (std::floor(AValue) == AValue && std::fabs(AValue) < 1e15) return QString::number(qint64(AValue));
  return QString::number(AValue, 'g', 15);
}

// A comma list of whole numbers from a template's parameter; false for
// anything else.
bool IntegerList(const QString& AText, QString& AList) {
  // The accepted text goes into an SQL "in (...)" list, hence the strict check of each item. "1,
  // 2" gives "1,2"; an empty text or a trailing comma yields an empty item and so false, with
  // AList left unchanged.
  static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
  QStringList items;
  for (const QString& i : AText.split(u',')) {
    const QString t = i.trimmed();
    if (!integer.match(t).hasMatch()) return false;
    items << t;
  }
  AList = items.join(u',');
  return !items.isEmpty();
}

}  // namespace

// ------------------------------------------------------------------ builder

QString TMarkStats::CourseGrouping(const QStringList& AFields) {
  QStringList g;
  for (const QString& f : AFields) {
    // A plain name belongs to the courses table (o), a name with a dot is kept as given. The mark
    // kind is the exception, since it is a column of the joined marks table: "UNV", "MARK_NO"
    // gives "o.UNV,r.MARK_NO".
    QString c = f.contains(u'.') ? f : QStringLiteral("o.") + f;
    if (c.compare(QLatin1String("o.MARK_NO"), Qt::CaseInsensitive) == 0) c = QStringLiteral("r.MARK_NO");
    g << c;
  }
  return g.join(u',');
}

QString TMarkStats::DissertationGrouping(const QStringList& AFields) {
  // A dissertation has neither a course form nor a MARK_NO, so both are grouped by r.MARK_TYPE.
  // When both are asked for, MARK_NO adds nothing, which keeps the column from appearing twice:
  // "UNV", "FRM_CD", "MARK_NO" gives "s.UNV,r.MARK_TYPE".
  const bool form = AFields.contains(QStringLiteral("FRM_CD"), Qt::CaseInsensitive);
  QStringList g;
  for (const QString& f : AFields) {
    if (f.compare(QLatin1String("MARK_NO"), Qt::CaseInsensitive) == 0) {
      if (!form) g << QStringLiteral("r.MARK_TYPE");
      continue;
    }
    g << (f.compare(QLatin1String("FRM_CD"), Qt::CaseInsensitive) == 0 ? QStringLiteral("r.MARK_TYPE")
                                                                        : QStringLiteral("s.") + f);
  }
  return g.join(u',');
}

// Rewrites each dissertation row of D in the column layout of C, then either adds its count to the
// C row with the same key or appends it as a new row. C is changed in place, D is only read. C
// must have the MARK_ID, MARK_COUNT, SEM and DISSERTATION columns, because a row is written at
// their indexes without a check.
void TMarkStats::Merge(TDbTable& C, TDbTable& D, const QStringList& AFields, bool ASeparate,
                       const std::function<int(double)>& AConvert) {
  const int dType = D.FieldIndexOf(QStringLiteral("DATA_TYPE"));
  const int dMark = D.FieldIndexOf(QStringLiteral("MARK_ID"));
  const int dCount = D.FieldIndexOf(QStringLiteral("MARK_COUNT"));
  const int dSem = D.FieldIndexOf(QStringLiteral("SEM"));
  // Present whenever MARK_NO is among the fields, because DissertationGrouping then selects
  // r.MARK_TYPE.
  const int dMarkType = D.FieldIndexOf(QStringLiteral("MARK_TYPE"));
  const int cMark = C.FieldIndexOf(QStringLiteral("MARK_ID"));
  const int cCount = C.FieldIndexOf(QStringLiteral("MARK_COUNT"));
  const int cSem = C.FieldIndexOf(QStringLiteral("SEM"));
  const int cDiss = C.FieldIndexOf(QStringLiteral("DISSERTATION"));
  const int width = C.FieldCount();
  // The grouping fields but the form, then the semester and the mark: the
  // key a dissertation row merges by; the first course row of each key.
  struct TField {
    QString Name;
    int Course, Diss;
  };
  std::vector<TField> fields;
  for (const QString& f : AFields) {
    // The alias is cut off and the name put in upper case, so "o.UNV" and "unv" both look up UNV
    // in the two tables.
    const QString name = f.section(u'.', -1).toUpper();
    fields.push_back({name, C.FieldIndexOf(name), D.FieldIndexOf(name)});
  }
  // Works on a row in C's layout. With UNV 1, FAC 3, any form, semester 20 and mark "5.0" the key
  // is "1|3|20|5": numbers are normalised so that spaces or decimals do not split a group, and the
  // separator keeps 1,13 apart from 11,3.
  const auto keyOf = [&](const QStringList& ARow) {
    QString k;
    for (const TField& f : fields)
      if (f.Name != u"FRM_CD") k += QString::number(ARow.value(f.Course).trimmed().toInt()) + u'|';
    return k + QString::number(ARow.value(cSem).trimmed().toInt()) + u'|' +
           NumberText(Number(ARow.value(cMark).trimmed()));
  };
  // One pass over the course rows, so a dissertation row finds its row
  // without a scan.
  QHash<QString, int> first;
  if (!ASeparate) {
    for (int r = 0; r < C.Count(); ++r) {
      const QString k = keyOf(*C.GetRecord_SL(r));
      // Course rows that differ only in their form share a key. The first of them holds it and
      // will receive the dissertation count. Row numbers stay valid because rows are only ever
      // appended to C.
      if (!first.contains(k)) first.insert(k, r);
    }
  }
  for (int r = 0; r < D.Count(); ++r) {
    QString mark = Cell(D, r, dMark);
    // Only marks whose DATA_TYPE is 4 go through the converter, which gives a mark ID; the others
    // are just normalised, so that they compare with the course marks.
    if (AConvert && Cell(D, r, dType).toInt() == 4) mark = QString::number(AConvert(Number(mark)));
    else mark = NumberText(Number(mark));
    QStringList row;
    for (int i = 0; i < width; ++i) row << QString();
    row[cMark] = mark;
    row[cCount] = Cell(D, r, dCount);
    row[cSem] = Cell(D, r, dSem);
    row[cDiss] = QStringLiteral("1");
    for (const TField& f : fields) {
      if (f.Course < 0) continue;
      // The form is always 0 here, and the mark kind column carries the dissertation's mark type
      // instead. Fields that C lacks were skipped above.
      if (f.Name == u"FRM_CD") row[f.Course] = QStringLiteral("0");
      else if (f.Name == u"MARK_NO") row[f.Course] = QString::number(Cell(D, r, dMarkType).toInt());
      else row[f.Course] = QString::number(Cell(D, r, f.Diss).toInt());
    }
    // The key is taken from the finished row, not from D, so the course and dissertation sides
    // pass through the same indexes and the same conversions.
    const QString k = keyOf(row);
    if (!ASeparate) {
      if (const auto it = first.constFind(k); it != first.constEnd()) {
        QStringList& target = *C.GetRecord_SL(*it);
        // A course row counting 12 that meets a dissertation row counting 3 ends at 15. It keeps
        // its own DISSERTATION value, so merged counts can no longer be told apart; ASeparate
        // avoids that.
        target[cCount] = QString::number(target.value(cCount).trimmed().toInt() + row[cCount].toInt());
        continue;
      }
    }
    C.AddRec(row.join(APTokens::Field) + APTokens::Field);
    // The new row takes part in the merge as well: two dissertation rows with the same key, say of
    // two mark types or with marks converted to one ID, end as one row with both counts.
    if (!ASeparate) first.insert(k, C.Count() - 1);
  }
}

// Reads the course marks grouped by the chosen fields, then the dissertation marks, and merges the
// second table into the first. Returns null when either read fails, so no partial result gets out.
// P.destination is dereferenced straight away and must be set.
std::unique_ptr<TDbTable> TMarkStats::GetContext(const TMarkStatsParams& P) {
  const TStudentDestination& dest = *P.destination;
  // A picked student replaces the whole study vector, but the semester limits still apply. Those
  // are tied to alias o, which in both queries is the table that has SEM, while AAlias names the
  // one with the student's columns. The SEMNO limit is used for courses only.
  const auto studentCondition = [&](const QString& AAlias, bool ASemnos) {
    QString c = P.key.IsEmpty()
                    ? dest.vector.GetWhere(AAlias)
                    : QStringLiteral("%1.UNV=%2 and %1.ALBUM=%3 and %1.DEGNO=%4")
                          .arg(AAlias)
                          .arg(P.key.University)
                          .arg(P.key.Album)
                          .arg(P.key.Degno);
    if (!dest.semesters().isEmpty()) c += QStringLiteral(" and o.SEM in (") + Joined(dest.semesters()) + u')';
    if (ASemnos && !dest.semnos().isEmpty()) c += QStringLiteral(" and o.SEMNO in (") + Joined(dest.semnos()) + u')';
    return c;
  };
  // Without a grouping the text stands alone, so no stray comma opens a column, order or group
  // list.
  const auto withGroup = [](const QString& AGroup, const QString& AText) {
    return AGroup.isEmpty() ? AText : AGroup + QStringLiteral(", ") + AText;
  };
  const QString g = CourseGrouping(P.fields);
  const QString f = DBCharFalse();
  // An empty list of mark kinds counts no course mark.
  const QString kinds = P.markTypes.isEmpty() ? QStringLiteral("-1") : Joined(P.markTypes);
  // The mark joined is the one equal to the course's LAST_EGZ. Despite the left join, a course
  // with no such mark drops out, because its empty r.MARK_NO fails the "in" condition. The same
  // grouping text goes into the columns, the order and the GROUP BY; the three must change
  // together.
  auto courses = ReadWithCaption(
      QStringLiteral("Odczyt ocen z przedmiotów..."),
      QStringLiteral("D_COURSES o left join D_CRSMRK r on (o.ID=r.CRS_ID and o.LAST_EGZ=r.MARK and r.DEL = '%1' and "
                     "o.DEL = '%1')")
          .arg(f),
      // Keyed by the semester: an alias cannot lead the column list.
      QStringLiteral("o.SEM|") + withGroup(g, QStringLiteral("r.MARK as MARK_ID, count(r.MARK) as MARK_COUNT, o.SEM, "
                                                               "0 as DISSERTATION")),
      studentCondition(QStringLiteral("o"), true) + QStringLiteral(" and r.MARK_NO in (") + kinds + u')',
      QStringLiteral("o.SEM, ") + withGroup(g, QStringLiteral("MARK_ID")),
      withGroup(g, QStringLiteral("r.MARK, o.SEM")));
  if (!courses) return nullptr;
  // Without dissertation mark types there is nothing to merge, and the query below would be left
  // with an empty "in ()" list.
  if (P.dissMarkTypes.isEmpty()) return courses;
  const QString gd = DissertationGrouping(P.fields);
  const QString types = Joined(P.dissMarkTypes);
  // DATA_TYPE is selected and grouped by because Merge decides on it whether a mark is converted.
  // A dissertation type without a matching configuration row has none, and its marks are taken
  // over as numbers.
  auto theses = ReadWithCaption(
      QStringLiteral("Odczyt ocen z dyplomowań..."),
      QStringLiteral("E_DISSERTATION_MARK r left join E_DISSERTATION o on (r.DISSERTATION_ID=o.ID) left join "
                     "E_STUDENTS s on (o.STUD_ID=s.ID) left join E_DISSERTATION_CONF c on "
                     "(o.DISSERTATION_TYPE=c.DISSERTATION_TYPE and c.FIELD_TYPE=4 and c.FIELD_CD in (%1))")
          .arg(types),
      QStringLiteral("r.MARK_ID|c.DATA_TYPE, count(r.MARK_ID) as MARK_COUNT, o.SEM") +
          (gd.isEmpty() ? QString() : QStringLiteral(", ") + gd),
      studentCondition(QStringLiteral("s"), false) + QStringLiteral(" and r.MARK_TYPE in (") + types + u')',
      QStringLiteral("o.SEM, ") + withGroup(gd, QStringLiteral("r.MARK_ID")),
      withGroup(gd, QStringLiteral("r.MARK_ID, c.DATA_TYPE, o.SEM")));
  if (!theses) return nullptr;
  const auto marks = TPseudoDicLibrary::Instance().MarkDictionary();
  // Turns a mark's value into the ID of its dictionary entry; a value with no entry, or a missing
  // dictionary, gives 0.
  Merge(*courses, *theses, P.fields, P.separateDissMarks, [&marks](double AValue) {
    const TMarkEntry* e = marks ? marks->GetByFloatShort(float(AValue)) : nullptr;
    return e ? e->ID : 0;
  });
  return courses;
}

// ------------------------------------------------------------------ pages

namespace {

// Finds a control by the name its page gave it. The result is null when the name is not there or
// belongs to another kind of control, so a renamed control silently loses its effect in callers
// that test for null.
TLigComboBox* ComboOf(TfrmMonitDid& W, const char* AName) {
  return dynamic_cast<TLigComboBox*>(W.FindComponent(QString::fromLatin1(AName)));
}
TLigFilter* FilterOf(TfrmMonitDid& W, const char* AName) {
  return dynamic_cast<TLigFilter*>(W.FindComponent(QString::fromLatin1(AName)));
}
TLigCheckBox* CheckOf(TfrmMonitDid& W, const char* AName) {
  return dynamic_cast<TLigCheckBox*>(W.FindComponent(QString::fromLatin1(AName)));
}

// Adds to the caption already there, so a second call on one window would append the text again.
void PageCaption(TfrmMonitDid& W, int AWidth, int AHeight) {
  W.SetCaption(W.Caption() + QStringLiteral(": ") + W.ParamText(QStringLiteral("CAPTION")));
  W.SetClientWidth(AWidth);
  W.SetClientHeight(AHeight);
}

TLigPanel* NewPanel(TfrmMonitDid& W, const char* AName) {
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QString::fromLatin1(AName));
  p->SetParent(&W);
  return p;
}

// "Tryb testowy": one student from the student pick list; the edit shows
// the student, the hidden one beside it keeps the key.
void AddStudentPick(TfrmMonitDid& W, TLigPanel* APanel, const char* AName, int ATop) {
  // The part names are built from AName: "pfStudents" gives "pfStudentsBox", "pfStudentsKey" and
  // so on. PickedStudent looks up the "Key" one, so that suffix must match there.
  auto* box = PlaceControl<TLigGroupBox>(&W, APanel, (QByteArray(AName) + "Box").constData(), 10, ATop, 470, 52);
  box->SetCaption(QStringLiteral("Tryb testowy"));
  PlaceControl<TLigLabel>(&W, box, (QByteArray(AName) + "Label").constData(), 10, 22, 120, 16)
      ->SetCaption(QStringLiteral("Wybierz studenta:"));
  auto* edit = PlaceControl<TLigEdit>(&W, box, AName, 130, 20, 250, 21);
  edit->SetEnabled(false);
  auto* key = PlaceControl<TLigEdit>(&W, box, (QByteArray(AName) + "Key").constData(), 130, 20, 10, 21);
  key->SetVisible(false);
  auto* pick = PlaceControl<TLigBitBtn>(&W, box, (QByteArray(AName) + "Pick").constData(), 386, 18, 36, 24);
  pick->SetCaption(QStringLiteral("..."));
  pick->OnClick = [&W, edit, key](TObject*) {
    TDidPickedRows rows;
    // Closing the pick list without a choice keeps the student picked earlier.
    if (!TOOL_DidPickList(&W, dpkDidStudent, false, rows) || rows.isEmpty()) return;
    edit->SetText(rows.first().Name);
    key->SetText(rows.first().Code);
  };
  auto* clear = PlaceControl<TLigBitBtn>(&W, box, (QByteArray(AName) + "Clear").constData(), 426, 18, 36, 24);
  clear->SetCaption(QStringLiteral("X"));
  // Both edits are emptied together: the key alone decides what the builders read, the visible
  // text is only for the user.
  clear->OnClick = [edit, key](TObject*) {
    edit->SetText(QString());
    key->SetText(QString());
  };
}

// Reads back what AddStudentPick stored. Without the key edit the key stays as constructed;
// callers ask IsEmpty() to choose between one student and the page's wider selection.
TStudentKey PickedStudent(TfrmMonitDid& W, const char* AName) {
  TStudentKey k;
  if (auto* key = dynamic_cast<TLigEdit*>(W.FindComponent(QString::fromLatin1(AName) + QStringLiteral("Key"))))
    k.Parse(key->Text());
  return k;
}

// The university, faculty and major of the mark statistics page.
struct TMarksStatCombos {
  TLigVectorCombo Unv, Fac, Mjr;
  // Returns pointers to this object's own members, so the object must outlive their use.
  TVectorCombos Combos() { return TVectorCombos{&Unv, &Fac, &Mjr}; }
};

}  // namespace

void FillMonitSemesterCombo(TLigComboBox* ACombo) {
  ACombo->SetDropDownCount(12);
  QStringList ids, names, shorts;
  DictionaryColumns(QStringLiteral("DIC_SEM"), ids, names, shorts);
  // The dictionary's entry with ID 0 is left out, so each item stands for a semester with a number
  // of its own.
  for (int i = 0; i < ids.size(); ++i)
    if (ids[i].trimmed().toInt() != 0) ACombo->AddItem(names.value(i), ids[i].trimmed());
  // The current semester from the settings is preselected; without settings nothing is selected
  // here.
  if (TASettings()) ACombo->SelectItemByKey(TASettings()->CurSem.trimmed());
}

void PrepareMarksStatsPage(TfrmMonitDid& W) {
  PageCaption(W, 500, 380);
  TLigPanel* p = NewPanel(W, "pMarksStat");
  // PrepareMarksStats finds the combos by these names.
  const struct {
    const char* Name;
    const char* Caption;
    int Top;
  } rows[] = {{"cbSems", "Semestr akademicki :", 20},
              {"cbUnv", "Uczelnia :", 50},
              {"cbFac", "Wydział :", 80},
              {"cbMjr", "Kierunek :", 110}};
  for (const auto& r : rows) {
    PlaceControl<TLigLabel>(&W, p, (QByteArray(r.Name) + "Label").constData(), 10, r.Top + 3, 140, 16)
        ->SetCaption(QString::fromUtf8(r.Caption));
    PlaceControl<TLigComboBox>(&W, p, r.Name, 150, r.Top, 330, 22)->NotNull = true;
  }
  FillMonitSemesterCombo(ComboOf(W, "cbSems"));
  TLigComboBox *unv = ComboOf(W, "cbUnv"), *fac = ComboOf(W, "cbFac"), *mjr = ComboOf(W, "cbMjr");
  // Only the majors get a zero entry: the builder always filters by university and faculty, but by
  // major only when the key is above 0. Without the dictionary the three combos stay empty.
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    TOOL_FillCombo(unv, majors->UnvIDs(WithoutZero, AllEntries, 0), majors->UnvNames(WithoutZero, AllEntries, 0), 0);
    TOOL_FillCombo(fac, majors->FacIDs(WithoutZero, AllEntries, 0), majors->FacNames(WithoutZero, AllEntries, 0), 0);
    TOOL_FillCombo(mjr, majors->MjrIDs(WithZero, AllEntries, 0), majors->MjrNames(WithZero, AllEntries, 0), 0);
  }
  // The keys must last from one change to the next and outlive this function, so each handler
  // holds a share of them; the combo wrappers are made anew on every call.
  auto keys = std::make_shared<TVectorKeys>();
  const auto cascade = [unv, fac, mjr, keys](TObject*) {
    TMarksStatCombos c{TLigVectorCombo(unv), TLigVectorCombo(fac), TLigVectorCombo(mjr)};
    TOOL_EwdVectorCombosChange(c.Combos(), *keys, false, false);
  };
  for (TLigComboBox* c : {unv, fac, mjr}) c->OnChange = cascade;
  // Run once by hand, as the combos were filled before their handlers were attached.
  cascade(nullptr);
  AddStudentPick(W, p, "pfStudents", 150);
  W.ShowPage(p);
}

// Reads exams, passes and dissertations one after another and stacks them in the exam table, which
// is then published. Unlike TMarkStats::Merge it adds no counts together. Incomplete parameters, a
// malformed list or a failed read return false before the variable group is touched.
bool PrepareMarksStats(TfrmMonitDid& W) {
  TMarksStatParams P;
  W.ReadMarksStatParams(P);
  if (!P.IsComplete()) return false;
  QString exams, passes;
  if (!IntegerList(P.ExamsID, exams) || !IntegerList(P.PassMarksID, passes)) {
    MsgError(QStringLiteral("(TfrmMonitDid.PrepareMarksStats) Parametry EXAMS_ID i PASSMARKS_ID muszą być listami "
                            "liczb całkowitych rozdzielonych przecinkami."));
    return false;
  }
  const int sem = ComboOf(W, "cbSems") ? ComboOf(W, "cbSems")->SelectedKey().trimmed().toInt() : 0;
  const TStudentKey student = PickedStudent(W, "pfStudents");
  // A is the alias of the table with the student's columns: o for courses, s for dissertations.
  // The semester always comes from o. A picked student takes the place of university, faculty and
  // major.
  const auto condition = [&](const QString& A) {
    if (!student.IsEmpty())
      return QStringLiteral("o.SEM = %1 and %2.UNV=%3 and %2.ALBUM=%4 and %2.DEGNO=%5")
          .arg(sem)
          .arg(A)
          .arg(student.University)
          .arg(student.Album)
          .arg(student.Degno);
    QString c = QStringLiteral("o.SEM = %1 and %2.UNV=%3 and %2.FAC=%4")
                    .arg(sem)
                    .arg(A)
                    .arg(ComboOf(W, "cbUnv")->SelectedKey().trimmed().toInt())
                    .arg(ComboOf(W, "cbFac")->SelectedKey().trimmed().toInt());
    // The major's zero entry stands for all majors of the faculty.
    if (TLigComboBox* mjr = ComboOf(W, "cbMjr"); mjr && mjr->ItemIndex() >= 0 && mjr->SelectedKey().trimmed().toInt() > 0)
      c += QStringLiteral(" and %1.MJR=%2").arg(A).arg(mjr->SelectedKey().trimmed().toInt());
    return c;
  };
  const QString f = DBCharFalse();
  // Counts the marks equal to the course column ALast, which tells an exam read (LAST_EGZ) from a
  // pass read (LAST_ZAL). Both reads return the same columns, so the pass rows can be copied by
  // name.
  const auto marks = [&](const char* ALast, const QString& AKinds, const QString& ACaption) {
    return ReadWithCaption(
        ACaption,
        QStringLiteral("D_COURSES o left join D_CRSMRK r on (o.ID=r.CRS_ID and o.%1=r.MARK and r.DEL = '%2' and o.DEL "
                       "= '%2')")
            .arg(QLatin1String(ALast), f),
        QStringLiteral("r.MARK_NO|o.UNV, o.FAC, o.MJR, o.FRM_CD, r.MARK as MARK_ID, count(r.MARK) as MARK_COUNT, "
                       "o.SEM, 0 as DISSERTATION"),
        condition(QStringLiteral("o")) + QStringLiteral(" and r.MARK_NO in (") + AKinds + u')',
        QStringLiteral("o.SEM, o.UNV, o.FAC, o.MJR, r.MARK_NO, o.FRM_CD, MARK_ID"),
        QStringLiteral("o.UNV, o.FAC, o.MJR, o.FRM_CD, r.MARK_NO, r.MARK, o.SEM"));
  };
  auto table = marks("LAST_EGZ", exams, QStringLiteral("Odczyt egzaminów..."));
  if (!table) return false;
  auto passRows = marks("LAST_ZAL", passes, QStringLiteral("Odczyt zaliczeń..."));
  if (!passRows) return false;
  auto theses = ReadWithCaption(
      QStringLiteral("Odczyt dyplomowań..."),
      QStringLiteral("E_DISSERTATION_MARK r left join E_DISSERTATION o on (r.DISSERTATION_ID=o.ID) left join "
                     "E_STUDENTS s on (o.STUD_ID=s.ID) left join E_DISSERTATION_CONF c on "
                     "(o.DISSERTATION_TYPE=c.DISSERTATION_TYPE and c.FIELD_TYPE=4 and c.FIELD_CD = %1)")
          .arg(P.DissMarkType),
      QStringLiteral("r.MARK_ID|c.DATA_TYPE, count(r.MARK_ID) as MARK_COUNT, o.SEM, s.UNV, s.FAC, s.MJR"),
      condition(QStringLiteral("s")) + QStringLiteral(" and r.MARK_TYPE = %1").arg(P.DissMarkType),
      QStringLiteral("o.SEM, s.UNV, s.FAC, s.MJR, r.MARK_ID"),
      QStringLiteral("r.MARK_ID, c.DATA_TYPE, o.SEM, s.UNV, s.FAC, s.MJR"));
  if (!theses) return false;
  // The pass rows after the exam rows, in the exam table's columns.
  const auto append = [&table](const TDbTable& AFrom, int ARow, const std::function<QString(const QString&)>& AValue) {
    QStringList row;
    for (int i = 0; i < table->FieldCount(); ++i) row << AValue(table->GetFieldName(i).section(u'.', -1));
    table->AddRec(row.join(APTokens::Field) + APTokens::Field);
    (void)AFrom;
    (void)ARow;
  };
  for (int r = 0; r < passRows->Count(); ++r)
    append(*passRows, r, [&](const QString& AName) { return Cell(*passRows, r, passRows->FieldIndexOf(AName)); });
  const auto dict = TPseudoDicLibrary::Instance().MarkDictionary();
  for (int r = 0; r < theses->Count(); ++r) {
    const auto value = [&](const char* AName) { return Cell(*theses, r, theses->FieldIndexOf(QString::fromLatin1(AName))); };
    QString mark = NumberText(Number(value("MARK_ID")));
    // Conversion needs both the template's parameter and DATA_TYPE 4; a value the dictionary does
    // not know becomes 0, otherwise the mark stays a plain number.
    if (P.DissMarkConvert && value("DATA_TYPE").toInt() == 4) {
      const TMarkEntry* e = dict ? dict->GetByFloatShort(float(Number(value("MARK_ID")))) : nullptr;
      mark = QString::number(e ? e->ID : 0);
    }
    append(*theses, r, [&](const QString& AName) -> QString {
      if (AName == u"MARK_NO") return QString::number(P.DissMarkno);
      if (AName == u"MARK_ID") return mark;
      if (AName == u"DISSERTATION") return QStringLiteral("1");
      // No form: printed as every empty value of a read.
      if (AName == u"FRM_CD") return QStringLiteral("NULL");
      // What is left, the university, faculty, major, semester and count, is read under the same
      // name from the dissertation table. A column added to the exam read needs a source here too,
      // or it comes out empty.
      return value(AName.toLatin1().constData());
    });
  }
  // Emptied only now, after all three reads have succeeded, so that no list of an earlier run
  // remains beside the new ones.
  VariableCUBE().RemoveVariablesInGroup(kMarkStat);
  AddDBListsFromDBTable(table.get(), QString(), kMarkStat, QStringLiteral("---"), QString());
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(VariableCUBE().SerializeToString(kMarkStat).split(u'\n'), QStringLiteral("mrksstat.csv"));
  return true;
}

namespace {

// These codes are used directly as field names in the grouping. Their order must match the
// captions in PrepareMarkStats2Page, which are paired with them by index.
const char* const kGroupingKeys[] = {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "SSYS", "STYP", "FRM_CD", "MARK_NO"};

// Enables the filters to suit the radio button and the check box. This is more than looks:
// PrepareMarkStats2 asks whether a filter is enabled, not which button is checked.
void UpdateMarkStats2Page(TfrmMonitDid& W) {
  auto* chosen = dynamic_cast<TLigRadioButton*>(W.FindComponent(QStringLiteral("rbChoosen")));
  if (TLigFilter* exams = FilterOf(W, "lfExams")) exams->SetEnabled(chosen && chosen->Checked());
  const bool diss = CheckOf(W, "cbDissertationMarks") && CheckOf(W, "cbDissertationMarks")->Checked();
  if (TLigFilter* d = FilterOf(W, "lfDissertationMarks")) d->SetEnabled(diss);
  if (TLigCheckBox* s = CheckOf(W, "cbSeparate")) s->SetEnabled(diss);
}

// A missing filter or an empty selection gives an empty list; a key that is no number counts as 0.
QList<int> FilterKeys(TLigFilter* AFilter) {
  QList<int> keys;
  if (!AFilter) return keys;
  const auto list = AFilter->SelectedItemsKeys();
  for (int i = 0; i < list->Count(); ++i) keys << (*list)[i].trimmed().toInt();
  return keys;
}

}  // namespace

void PrepareMarkStats2Page(TfrmMonitDid& W) {
  PageCaption(W, 600, 500);
  TLigPanel* p = NewPanel(W, "pMarkStats2");
  auto* exams = PlaceControl<TLigRadioButton>(&W, p, "rbExams", 10, 12, 150, 20);
  exams->SetCaption(QStringLiteral("Tylko Egzaminy"));
  auto* chosen = PlaceControl<TLigRadioButton>(&W, p, "rbChoosen", 10, 36, 100, 20);
  chosen->SetCaption(QStringLiteral("Wybrane"));
  exams->SetChecked(true);
  auto* lfExams = PlaceControl<TLigFilter>(&W, p, "lfExams", 120, 36, 460, 22);
  TOOL_FillFilterFromDictionary(lfExams, QStringLiteral("DIC_MRKNO"), QString(), false, false);
  auto* diss = PlaceControl<TLigCheckBox>(&W, p, "cbDissertationMarks", 10, 70, 160, 20);
  diss->SetCaption(QStringLiteral("Oceny z dyplomowań"));
  diss->SetChecked(true);
  auto* lfDiss = PlaceControl<TLigFilter>(&W, p, "lfDissertationMarks", 180, 70, 400, 22);
  TOOL_FillFilterFromDictionary(lfDiss, QStringLiteral("DIC_DISSERTATION_MARK_TYPE"), QString(), false, false);
  auto* separate = PlaceControl<TLigCheckBox>(&W, p, "cbSeparate", 30, 96, 250, 20);
  separate->SetCaption(QStringLiteral("Oddziel od ocen z kursów"));
  auto* grouping = PlaceControl<TLigFilter>(&W, p, "lfGrouping", 150, 128, 430, 22);
  grouping->SetCaption(QStringLiteral("Zakres grupowania"));
  static const char* const names[] = {"Uczelnia",   "Wydział", "Kierunek",       "Specjalność",    "Specjalizacja",
                                      "Filia",      "System studiów", "Typ studiów", "Forma egzaminu", "Typ oceny"};
  QStringList codes, texts;
  // Pairs code and caption by index, so the 10 must change together with both arrays.
  for (int i = 0; i < 10; ++i) {
    codes << QString::fromLatin1(kGroupingKeys[i]);
    texts << QString::fromUtf8(names[i]);
  }
  TOOL_InitFilterItems(grouping, codes.join(u'\n'), texts.join(u'\n'), texts.join(u'\n'), QString(), false, false);
  grouping->ChooseKeys(QStringLiteral("UNV,FAC,MJR"));
  auto* vector = Make<TframeStudentVector>(&W);
  // The builder fetches the study vector through this name.
  vector->SetName(QStringLiteral("frameStudentVector"));
  vector->SetParent(p);
  vector->SetBounds(10, 160, 580, 150);
  vector->DoCreate();
  if (TASettings()) vector->ocbSem->ChooseKeys(TASettings()->CurSem.trimmed());
  AddStudentPick(W, p, "pfGetStudent", 330);
  for (TLigRadioButton* r : {exams, chosen}) r->OnClick = [&W](TObject*) { UpdateMarkStats2Page(W); };
  diss->OnClick = [&W](TObject*) { UpdateMarkStats2Page(W); };
  // Sets the starting state, as the handlers were attached after the boxes were checked: the exam
  // filter is disabled, the dissertation controls are enabled.
  UpdateMarkStats2Page(W);
  W.ShowPage(p);
}

// Collects the page's choices into the parameters, lets TMarkStats::GetContext read and merge, and
// publishes the table with its grouping. A failed read or an empty result returns false and leaves
// the variables of an earlier run in place.
bool PrepareMarkStats2(TfrmMonitDid& W) {
  TMarkStatsParams P;
  TLigFilter* exams = FilterOf(W, "lfExams");
  // With the filter enabled its choice counts, even an empty one, for which GetContext then counts
  // no course marks. Otherwise all exam kinds of the dictionary are taken.
  if (exams && exams->Enabled()) {
    P.markTypes = FilterKeys(exams);
  } else if (const auto markno = TPseudoDicLibrary::Instance().MarknoDictionary()) {
    for (int id : markno->GetExamIDList()) P.markTypes << id;
  }
  if (TLigFilter* d = FilterOf(W, "lfDissertationMarks"); d && d->Enabled()) P.dissMarkTypes = FilterKeys(d);
  P.key = PickedStudent(W, "pfGetStudent");
  if (auto* vector = dynamic_cast<TframeStudentVector*>(W.FindComponent(QStringLiteral("frameStudentVector"))))
    P.destination = vector->GetDestination();
  if (TLigFilter* g = FilterOf(W, "lfGrouping")) {
    const auto keys = g->SelectedItemsKeys();
    // Walks the fixed key list rather than the selection, so the fields come in one order however
    // the user picked them.
    for (const char* k : kGroupingKeys)
      if (keys->IndexOf(QString::fromLatin1(k)) >= 0) P.fields << QString::fromLatin1(k);
  }
  // Read even while the box is disabled; it matters only in the merge, which GetContext skips when
  // there are no dissertation mark types.
  P.separateDissMarks = CheckOf(W, "cbSeparate") && CheckOf(W, "cbSeparate")->Checked();
  auto table = TMarkStats::GetContext(P);
  if (!table) return false;
  if (table->Count() == 0) {
    MsgWarning(QStringLiteral("Brak ocen dla wybranego zakresu"));
    return false;
  }
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kMarkStat);
  AddDBListsFromDBTable(table.get(), QString(), kMarkStat, QStringLiteral("---"), QString());
  // Tells the template which columns the rows are grouped by: the page's default choice gives
  // "UNV,FAC,MJR" and a count of 3.
  store.AddVariableString(QStringLiteral("AGGREGATE_FIELDS"), P.fields.join(u','), kMarkStat);
  store.AddVariableString(QStringLiteral("AGGREGATE_FIELDS_COUNT"), QString::number(P.fields.size()), kMarkStat);
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(kMarkStat).split(u'\n'), QStringLiteral("mrksstat.csv"));
  return true;
}

// Ties each kind's page to the builder that reads it. The two share nothing but the window and the
// names of its controls, so they must be registered as a matching pair.
void InstallStatPrintoutKinds() {
  const auto dialog = [](TMonitDidType AType, void (*APage)(TfrmMonitDid&), bool (*ABuild)(TfrmMonitDid&)) {
    TMonitDidKind k;
    k.Dialog = true;
    k.PreparePage = APage;
    k.Build = ABuild;
    RegisterMonitDidKind(AType, k);
  };
  dialog(mdtMarksStats, PrepareMarksStatsPage, PrepareMarksStats);
  dialog(mdtMarksStats2, PrepareMarkStats2Page, PrepareMarkStats2);
  dialog(mdtFrameDetails, PrepareFrameDetailsPage, PrepareFrameDetails);
}
