// The general plan of classes of a unit list: every class with its course,
// teachers, meetings and limits, optionally the course's texts and the
// participation of students by faculty, and its export to an HTML file.

#include "printouts/windows/Printouts.PlanOfClasses.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <map>
#include <set>

#include "Components/controls/LigControls.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ClassRegister.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "printouts/windows/taReportsMonitEnr.h"

namespace {

// The store group of the variables this printout adds. PrepareOgPlanZaj empties the group before
// filling it, so a variable added under another name would outlive the run and could show up in
// the next one.
const QString kGroup = QStringLiteral("VARGRP_PLAN_OG");

// A variable that is not in the store reads as an empty text. Callers that turn it into a number
// therefore get 0, as ReadParticipation does with SEM.
QString StoreValue(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  return v ? v->sValue() : QString();
}

// Gives nullptr both when no component has the name and when it has another type, so callers test
// the result before use. The names are those given in PrepareOgPlanZajPage; a name changed on one
// side only makes the option fall back without a message.
template <class T>
T* Control(const TfrmMonitDid& W, const char* AName) {
  return dynamic_cast<T*>(W.FindComponent(QString::fromLatin1(AName)));
}

// ADefault counts only when the page has no such check box. The export options pass true, which
// matches the state the page starts them in.
bool IsChecked(const TfrmMonitDid& W, const char* AName, bool ADefault = false) {
  const auto* c = Control<TLigCheckBox>(W, AName);
  return c ? c->Checked() : ADefault;
}

QString Escaped(const QString& AText) { return AText.toHtmlEscaped(); }

// The text of blanks, 6 a column, with each item inserted at the column's
// place (6, 12, ...), trailing blanks cut and line breaks made blanks.
QString ColumnsText(const QStringList& AItems, int AColumns) {
  QString text(6 * AColumns, u' ');
  // Items are inserted, not written over the blanks, and each insertion pushes the rest right. For
  // "12" and "3" in two columns, "12" goes in at index 5 and "3" at index 11, giving 5 blanks,
  // "12", 4 blanks, "3". Columns line up only while an item has at most six characters, since the
  // next index must not fall inside it.
  for (int k = 1; k <= AItems.size(); ++k) text.insert(std::min<qsizetype>(6 * k - 1, text.size()), AItems[k - 1]);
  while (text.endsWith(u' ')) text.chop(1);
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
  return text;
}

// The items go in unescaped, which suits the numbers passed here; other text would have to be
// escaped by the caller.
QString HtmlCells(const QStringList& AItems) {
  QString out;
  for (const QString& i : AItems) out += QStringLiteral("<td>") + i + QStringLiteral("</td>");
  return out;
}

// The participation of the units' students by faculty.
struct TParticipation {
  // Header and Totals are single lines, while Rows and RowsHtml hold one entry a unit in the order
  // of the unit list, so index i belongs to unit i. The HTML variants hold bare cells without a
  // row around them.
  QString Header, HeaderHtml, Totals, TotalsHtml;
  QStringList Rows, RowsHtml;
};

// Reads the counts with one grouped query, spreads them over an array indexed by faculty position,
// and formats each unit's row twice, as text columns and as HTML cells. Without the majors
// dictionary only the zero entry and "SUMA" remain.
TParticipation ReadParticipation(const TUnitList& AUnits) {
  TParticipation out;
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  QStringList facs, shorts;
  if (majors) {
    facs = majors->FacIDs(WithZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Empty parts are kept here, unlike in the IDs, because a faculty may have an empty shortcut
    // and dropping it would move the later ones to the wrong faculty.
    shorts = majors->FacSimpleShortcuts(WithZero, AllEntries).split(QStringLiteral("\r\n"));
  }
  // Position 0 is the zero entry; "SUMA" closes the columns.
  if (facs.isEmpty() || facs[0].trimmed().toInt() != 0) {
    facs.prepend(QStringLiteral("0"));
    shorts.prepend(QString());
  }
  while (shorts.size() < facs.size()) shorts << QString();
  // Together with the padding above, this leaves exactly one shortcut for each faculty ID.
  shorts = shorts.mid(0, facs.size());
  // Both the size of facs and the index of the sum: with IDs 0, 1 and 2 it is 3, index 0 is the
  // zero entry, 1 and 2 are the faculties and 3 is "SUMA". Arrays indexed this way need columns +
  // 1 elements.
  const int columns = int(facs.size());  // the faculties and "SUMA"
  QStringList header = shorts.mid(1);
  header << QStringLiteral("SUMA");
  // Six blanks can stand before "SUMA" only when the shortcut before it is empty; the heading then
  // moves left into that unused column.
  out.Header = ColumnsText(header, columns).replace(QStringLiteral("      SUMA"), QStringLiteral("SUMA"));
  for (const QString& s : header)
    if (!s.trimmed().isEmpty()) out.HeaderHtml += QStringLiteral("<td>") + s + QStringLiteral("</td>");
  // Maps a faculty ID to its position; emplace keeps the first position if an ID comes twice.
  std::map<int, int> column;
  for (int i = 0; i < facs.size(); ++i) column.emplace(facs[i].trimmed().toInt(), i);
  // The counts of the units' entries by course, form and faculty.
  std::unique_ptr<TDbTable> counts;
  {
    const QString kept = DbTableLoaderCaption();
    // The caption is shared by all table reads, so the guard puts the old one back however the
    // block is left.
    auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
    DbTableLoaderCaption() = QStringLiteral("Odczyt udziału studentów...");
    const QString codes = AUnits.Fields(TUnitList::Code, QStringLiteral(", "), QStringLiteral("'"));
    // The count covers all the listed units together, grouped by course, form and faculty, not by
    // unit. Units of the same course and form therefore get the same figures. An empty code list
    // becomes '' because IN () is not valid SQL.
    counts = SELECTToTable(QStringLiteral("ID00260022"), QStringLiteral("D_COURSES"),
                           QStringLiteral("OFR_CD,FRM_CD,FAC|OFR_CD,FRM_CD,FAC,COUNT(*)"),
                           QStringLiteral("SEM=%1 and UTS_CD in (%2) and DEL='%3'")
                               .arg(QString::number(StoreValue("SEM").trimmed().toInt()),
                                    codes.isEmpty() ? QStringLiteral("''") : codes, DBCharFalse()),
                           QStringLiteral("OFR_CD,FRM_CD,FAC"), tmSimple, 0, QStringLiteral("OFR_CD,FRM_CD,FAC"),
                           QString(), false, drmNormal, 400);
  }
  // The key is course and form, each followed by "{#}", as in "AB1{#}2{#}". It must be built the
  // same way here and in the loop over the units, or the lookup finds nothing and the row shows
  // zeros.
  std::map<QString, std::vector<std::pair<int, int>>> byCourse;
  if (counts)
    for (int r = 0; r < counts->Count(); ++r) {
      const QStringList& row = *counts->GetRecord_SL(r);
      byCourse[row.value(0).trimmed() + QStringLiteral("{#}") + row.value(1).trimmed() + QStringLiteral("{#}")]
          .emplace_back(row.value(2).trimmed().toInt(), row.value(3).trimmed().toInt());
    }
  std::vector<int> totals(size_t(columns + 1), 0);
  QString previous;
  for (int i = 0; i < AUnits.Count(); ++i) {
    const TUnit& u = AUnits.Item(i);
    const QString key = u.OfferCode.trimmed() + QStringLiteral("{#}") + QString::number(u.FormCode) + QStringLiteral("{#}");
    std::vector<int> cells(size_t(columns + 1), 0);
    // A course without entries keeps its zeros, and a faculty the dictionary does not know is left
    // out of the sum too.
    if (const auto it = byCourse.find(key); it != byCourse.end())
      for (const auto& [fac, n] : it->second)
        if (const auto c = column.find(fac); c != column.end()) cells[size_t(c->second)] = n;
    int sum = 0;
    // The sum starts at the zero entry although that column is not printed. Cells 2, 5, 7 give a
    // sum of 14 and the printed row 5, 7, 14, so a row can add up to more than its visible
    // faculties.
    for (int c = 0; c < columns; ++c) sum += cells[size_t(c)];
    cells[size_t(columns)] = sum;
    // Units of one course and form that follow each other count once.
    if (key != previous) {
      for (int c = 0; c <= columns; ++c) totals[size_t(c)] += cells[size_t(c)];
    }
    previous = key;
    QStringList items;
    for (int c = 1; c <= columns; ++c) items << QString::number(cells[size_t(c)]);
    out.Rows << ColumnsText(items, columns);
    out.RowsHtml << HtmlCells(items);
  }
  QStringList items;
  for (int c = 1; c <= columns; ++c) items << QString::number(totals[size_t(c)]);
  out.Totals = ColumnsText(items, columns);
  out.TotalsHtml = HtmlCells(items);
  return out;
}

// Line breaks inside an item become "{@}", so an item of several lines stays one entry and the
// list keeps its match with the units. Empty lines are dropped: "a", an empty line and "b" give
// "a{@}b".
void PutList(const QString& AName, const QStringList& AItems) {
  TStringList l;
  for (const QString& i : AItems) l.Add(i.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QStringLiteral("{@}")));
  VariableCUBE().AddVariableDBList(AName, l, kGroup, false);
}

// Four lists that run parallel to the units: entry i belongs to unit i, so each unit must add one
// entry to all four, an empty one if need be.
struct TCourseTexts {
  QStringList Names, Rem, Descr, Apx;
};

// Each part is escaped before the parts are joined, so that the "<br>" between them stays a tag.
QString Lines(const QString& AText) {
  QStringList parts = AText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (QString& p : parts) p = Escaped(p);
  return parts.join(QStringLiteral("<br>"));
}

QString Cell(const QString& AText) { return AText.isEmpty() ? QStringLiteral("&nbsp;") : AText; }

}  // namespace

// Builds the options page by code. The control names set here are the only link to
// PrepareOgPlanZaj, which looks the values up by name after the dialog.
void PrepareOgPlanZajPage(TfrmMonitDid& W) {
  if (WaitWindow()) WaitEnd();
  W.SetClientWidth(632);
  W.SetClientHeight(463);
  W.SetCaption(W.Caption() + QStringLiteral(": ") + W.ParamText(QStringLiteral("caption")));
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("opOgPlanZaj"));
  p->SetParent(&W);
  PlaceControl<TLigLabel>(&W, p, "lTchFormat", 10, 12, 170, 16)->SetCaption(QStringLiteral("Format nazwisk nauczycieli:"));
  auto* format = PlaceControl<TLigComboBox>(&W, p, "ocbTchFormat", 180, 9, 240, 22);
  // The first argument is the text shown, the second the key that SelectedKey returns and that
  // goes to SetTeacherFormat. The first entry is also the format used when there is no combo.
  format->AddItem(QStringLiteral("tylko nazwisko"), QStringLiteral("$FORENAME $NAME"));
  format->AddItem(QStringLiteral("skrócony tytuł i nazwisko"), QStringLiteral("$DEGREE_SHORT $FORENAME $NAME"));
  format->AddItem(QStringLiteral("pełny tytuł i nazwisko"), QStringLiteral("$DEGREE $FORENAME $NAME"));
  format->SetItemIndex(0);
  int top = 40;
  // Places a check box at the running top and moves top down by 24, so the order of the calls is
  // the order on the page.
  const auto box = [&](const char* AName, const QString& ACaption, bool AChecked, int ALeft = 10) {
    auto* c = PlaceControl<TLigCheckBox>(&W, p, AName, ALeft, top, 400, 20);
    c->SetCaption(ACaption);
    c->SetChecked(AChecked);
    top += 24;
    return c;
  };
  box("ocbOfrRem", QStringLiteral("Uwagi do kursu"), false);
  box("ocbOfrDescr", QStringLiteral("Treść kursu"), false);
  box("ocbOfrApx", QStringLiteral("Piśmiennictwo do kursu"), false);
  box("ocbStudents", QStringLiteral("Udział studentów"), false);
  auto* exportBox = box("chbPlanExport", QStringLiteral("Eksport drukowanych danych do formatu HTML"), false);
  PlaceControl<TLigLabel>(&W, p, "lPath", 30, top + 3, 60, 16)->SetCaption(QStringLiteral("Ścieżka :"));
  auto* path = PlaceControl<TLigEdit>(&W, p, "ePath", 90, top, 290, 22);
  path->SetText(QDir(QDir::homePath()).filePath(QStringLiteral("plan_zaj.html")));
  path->SetEnabled(false);
  auto* browse = PlaceControl<TLigBitBtn>(&W, p, "btnPath", 385, top, 30, 22);
  browse->SetCaption(QStringLiteral("..."));
  browse->SetEnabled(false);
  // The handler keeps a reference to the window and a raw pointer to the edit, so it must not
  // outlive them. Cancelling the dialog leaves the path as it was, and the dialog is freed either
  // way.
  browse->OnClick = [&W, path](TObject*) {
    auto* dialog = Make<TSaveDialog>(&W);
    dialog->Title = QStringLiteral("Zapis danych do pliku");
    dialog->Filter = QStringLiteral("Pliki tekstowe (*.html)|*.HTML|Wszystkie pliki (*.*)|*.*");
    dialog->DefaultExt = QStringLiteral("HTML");
    dialog->FileName = path->Text();
    if (dialog->Execute()) path->SetText(dialog->FileName);
    dialog->Free();
  };
  // Keeps the path and its button usable only while the export is chosen; both start disabled
  // because the box starts unchecked.
  exportBox->OnClick = [exportBox, path, browse](TObject*) {
    path->SetEnabled(exportBox->Checked());
    browse->SetEnabled(exportBox->Checked());
  };
  top += 30;
  auto* sep = box("chbExpSep", QStringLiteral("Wstaw separator po kursie"), true, 30);
  // box makes the control 400 wide and has already moved top on. The width of 250 ends it at 280,
  // before the height edit at 290, and top - 24 puts that edit back on the same row.
  sep->SetWidth(250);
  auto* height = PlaceControl<TLigEdit>(&W, p, "eExpSepar", 290, top - 24, 60, 22);
  height->SetText(QStringLiteral("10p"));
  height->SetHint(QStringLiteral("Wysokość wiersza separującego"));
  box("chbBoldOfr", QStringLiteral("Pogrubienie kodu i nazwy kursu"), true, 30);
  box("chbBoldUts", QStringLiteral("Pogrubienie kodu zajęć"), true, 30);
  box("chbBoldWords", QStringLiteral("Pogrubienie słów \"Uwagi\", \"Opis\", \"Piśm.\""), true, 30);
  W.ShowPage(p);
  W.SetWidth(450);
  W.SetHeight(420);
  W.FitButtons();
  W.btnOK->SetEnabled(true);
}

// Runs in this order: read the units, read their courses, fill the store, then write the HTML file
// if asked. Both reads come before the store is changed, so an early false leaves the old
// variables of the group in place. AFromList means there is no options page, so the extra texts,
// the participation and the export are off.
bool PrepareOgPlanZaj(TfrmMonitDid& W, bool AFromList) {
  const bool rem = !AFromList && IsChecked(W, "ocbOfrRem"), descr = !AFromList && IsChecked(W, "ocbOfrDescr"),
             apx = !AFromList && IsChecked(W, "ocbOfrApx"), students = !AFromList && IsChecked(W, "ocbStudents");
  // Course and form have to come early and together: the headings of the HTML file and the totals
  // of the participation both compare a unit only with the one before it.
  QString order = QStringLiteral("SEM,OFR_CD,FRM_CD,CODE,ID");
  if (AFromList) {
    // The list's own order, if it is only a list of columns.
    order = SafeOrderBy(StoreValue("SORT"), QString());
    // ID is added as the last key when the text does not contain it: "CODE" becomes "CODE,ID" and
    // an empty order becomes "ID".
    if (!order.contains(QLatin1String("ID"), Qt::CaseInsensitive))
      order = order.isEmpty() ? QStringLiteral("ID") : order + QStringLiteral(",ID");
  }
  TUnitsParams p = UnitListParams("WHERE_NO_SEM");
  p.Order = order;
  auto units = TFunctions::GetUnits(p, QStringLiteral("Przygotowywanie danych."), false);
  // A failed read and an empty list end the same way, and units can be dereferenced from here on.
  if (InfoIf(!units || units->IsEmpty(), QStringLiteral("Brak danych do wydruku."))) return false;
  // The courses of the units with the texts asked for.
  QStringList codes;
  std::set<QString> seen;
  for (int i = 0; i < units->Count(); ++i) {
    const QString c = units->Item(i).OfferCode.trimmed();
    // Each course is asked for once, however many units it has. Quotes in a code are doubled for
    // the SQL literal, so O'B becomes 'O''B'.
    if (seen.insert(c).second) codes << u'\'' + QString(c).replace(u'\'', QLatin1String("''")) + u'\'';
  }
  // The number of long texts asked for sets the last argument of the read below: 75 for none, 25
  // for one or two, 15 for all three.
  const int asked = int(rem) + int(descr) + int(apx);
  QString fields = QStringLiteral("CODE|CODE, NAME");
  if (rem) fields += QStringLiteral(", REM");
  if (descr) fields += QStringLiteral(", DESCR");
  if (apx) fields += QStringLiteral(", APX");
  std::unique_ptr<TDbTable> offers;
  {
    const QString kept = DbTableLoaderCaption();
    auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
    DbTableLoaderCaption() = QStringLiteral("Odczyt danych kursów");
    offers = SELECTToTable(QStringLiteral("ID00260023"), QStringLiteral("D_OFFER"), fields,
                           QStringLiteral("CODE in (") + (codes.isEmpty() ? QStringLiteral("''") : codes.join(u',')) + u')',
                           QStringLiteral("CODE"), tmSimple, 0, QString(), QString(), false, drmNormal,
                           asked == 3 ? 15 : asked > 0 ? 25 : 75);
  }
  if (!offers) return false;
  TCourseTexts texts;
  // Columns are found by name because the optional ones shift: APX is at index 2 when asked for
  // alone and at index 4 when all three texts are.
  const auto column = [&](const char* AName) { return offers->FieldIndexOf(QString::fromLatin1(AName)); };
  for (int i = 0; i < units->Count(); ++i) {
    const QString code = units->Item(i).OfferCode.trimmed();
    int row = -1;
    for (int r = 0; r < offers->Count() && row < 0; ++r)
      if (offers->GetRecord_SL(r)->value(column("CODE")).trimmed() == code) row = r;
    // A missing course is reported for each of its units and does not stop the printout; the empty
    // entries keep the lists in step with the units.
    if (row < 0) {
      MsgWarning(QStringLiteral("Nie znaleziono kursu o kodzie :") + code);
      texts.Names << QString();
      texts.Rem << QString();
      texts.Descr << QString();
      texts.Apx << QString();
      continue;
    }
    const QStringList& r = *offers->GetRecord_SL(row);
    // The name has to stay on one line, so its "{@}" marks become blanks. The other texts keep
    // theirs, and the HTML export turns them into breaks.
    texts.Names << CourseText(r.value(column("NAME"))).replace(QStringLiteral("{@}"), QStringLiteral(" "));
    texts.Rem << (rem ? CourseText(r.value(column("REM"))) : QString());
    texts.Descr << (descr ? CourseText(r.value(column("DESCR"))) : QString());
    texts.Apx << (apx ? CourseText(r.value(column("APX"))) : QString());
  }
  TVariableCUBE& store = VariableCUBE();
  // Clears what an earlier run left. ReadParticipation still reads SEM from the store after this,
  // so that variable has to belong to another group.
  store.RemoveVariablesInGroup(kGroup);
  TParticipation part;
  if (students) {
    part = ReadParticipation(*units);
    PutList(QStringLiteral("STD_USE"), part.Rows);
    PutList(QStringLiteral("STUDENTS_USE_HTML"), part.RowsHtml);
    store.AddVariableString(QStringLiteral("STD_TOTAL_USE"), part.Totals, kGroup);
    store.AddVariableString(QStringLiteral("STD_FACS"), part.Header, kGroup);
  } else {
    // One blank for each unit, so that both variables exist and match the other lists when no
    // participation is asked for.
    const QStringList blanks(units->Count(), QStringLiteral(" "));
    PutList(QStringLiteral("STD_FACS"), blanks);
    PutList(QStringLiteral("STD_USE"), blanks);
  }
  const auto flag = [](bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); };
  store.AddVariableString(QStringLiteral("CRS_REM"), flag(rem), kGroup);
  store.AddVariableString(QStringLiteral("CRS_DESCR"), flag(descr), kGroup);
  store.AddVariableString(QStringLiteral("CRS_APX"), flag(apx), kGroup);
  store.AddVariableString(QStringLiteral("CRS_STD"), flag(students), kGroup);
  QString format = W.ParamText(QStringLiteral("TEACHER_FORMAT"));
  // A format given by the template wins over the combo; without either, as when printing from the
  // list, the fixed default is taken.
  if (format.isEmpty()) {
    const auto* combo = Control<TLigComboBox>(W, "ocbTchFormat");
    format = combo && combo->ItemIndex() >= 0 ? combo->SelectedKey() : QStringLiteral("$FORENAME $NAME");
  }
  units->SetTeacherFormat(format);
  const std::map<QString, QStringList> cube = units->BuildVariableCube();
  for (const auto& [name, items] : cube) PutList(name, items);
  PutList(QStringLiteral("OFR_NAME"), texts.Names);
  PutList(QStringLiteral("REM"), texts.Rem);
  PutList(QStringLiteral("DESCR"), texts.Descr);
  PutList(QStringLiteral("APX"), texts.Apx);
  // The store is complete at this point, so the printout itself does not depend on the export
  // below.
  if (AFromList || !IsChecked(W, "chbPlanExport")) return true;

  // The HTML file, line by line.
  const bool sep = IsChecked(W, "chbExpSep", true), boldOfr = IsChecked(W, "chbBoldOfr", true),
             boldUts = IsChecked(W, "chbBoldUts", true), boldWords = IsChecked(W, "chbBoldWords", true);
  const auto* height = Control<TLigEdit>(W, "eExpSepar");
  const auto* pathEdit = Control<TLigEdit>(W, "ePath");
  const auto bold = [](bool AOn, const QString& AText) {
    return AOn ? QStringLiteral("<b>") + AText + QStringLiteral("</b>") : AText;
  };
  // An unknown variable name or an index out of range gives an empty text, so the rows below need
  // no checks of their own.
  const auto list = [&cube](const char* AName, int AIndex) {
    const auto it = cube.find(QString::fromLatin1(AName));
    return it == cube.end() ? QString() : it->second.value(AIndex);
  };
  QStringList html;
  html << QStringLiteral("<html><head><title>Lista zajęć</title></head><body><font face=\"Arial\">");
  html << QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" frame=\"box\" bordercolordark=\"black\" "
                         "bordercolorlight=\"#A2A2A2\">");
  const auto participationRows = [&](const QString& ATitle, const QString& AValues) {
    html << QStringLiteral("<tr> <td colspan=\"7\"> %1</td> </tr>").arg(bold(boldOfr, ATitle));
    html << QStringLiteral("<tr> <td colspan=\"7\"> <table><tr><tt>%1</tt></tr>").arg(bold(boldOfr, part.HeaderHtml));
    html << QStringLiteral("<tr><tt>%1</tt> </tr></table> </td> </tr>").arg(bold(boldOfr, AValues));
  };
  for (int i = 0; i < units->Count(); ++i) {
    const QString ofr = list("OFR_CD", i), frm = list("FRM_CD", i);
    // A heading starts wherever course or form differs from the unit before. Units A/1, A/1, A/2
    // give headings before the first and the third, and a separator only before the third.
    if (i == 0 || ofr != list("OFR_CD", i - 1) || frm != list("FRM_CD", i - 1)) {
      if (sep && i > 0)
        html << QStringLiteral("<tr><td colspan=\"7\" height=\"%1\"></td></tr>").arg(Escaped(height ? height->Text() : QString()));
      const QString title = Escaped(ofr.trimmed() + DictionaryShort("DIC_CRSFRM", frm.toInt()) + QStringLiteral(" - ") + texts.Names.value(i));
      html << QStringLiteral("<tr> <td colspan=\"7\">%1</td> </tr>").arg(bold(boldOfr, title));
      if (students) participationRows(QStringLiteral("Udział studentów"), part.RowsHtml.value(i));
      // An empty text gives nothing, not even its label, so a course without notes gets no notes
      // row. The text is escaped first, as the breaks put in for "{@}" would otherwise be escaped
      // too.
      const auto note = [&](const QString& AText, const QString& ALabel, const QString& APlain) {
        if (AText.isEmpty()) return QString();
        return (boldWords ? ALabel : APlain) + Escaped(AText).replace(QStringLiteral("{@}"), QStringLiteral("<br><br>"));
      };
      const QString notes = note(texts.Rem.value(i), QStringLiteral("<b>Uwagi: </b>"), QStringLiteral("Uwagi: ")) +
                            note(texts.Descr.value(i), QStringLiteral("<b>Opis: </b> "), QStringLiteral("Opis:  ")) +
                            note(texts.Apx.value(i), QStringLiteral("<b>Piśm.: </b>"), QStringLiteral("Piśm.: "));
      if (!notes.isEmpty()) html << QStringLiteral("<tr> <td colspan=\"7\">%1</td> </tr>").arg(notes);
    }
    QString sex = Escaped(DictionaryShort("DIC_CRSSEX", list("SEX", i).toInt()));
    // KIND 2 takes precedence: such a unit gets the capital X even when it is locked, and the
    // small x marks a lock on the others.
    if (list("KIND", i).trimmed() == u"2") sex += u'X';
    else if (Char2Bool(list("LOCK", i).trimmed())) sex += u'x';
    const QString code = Escaped(list("FORM_UTS_CD", i).trimmed());
    // The code is tested before it is made bold, because an empty one would become "<b></b>",
    // which Cell would no longer see as empty.
    html << QStringLiteral("<tr><td width=68p  align=\"center\">%1</td>").arg(Cell(code.isEmpty() ? code : bold(boldUts, code)));
    html << QStringLiteral("    <td width=30p  align=\"center\">%1</td>").arg(Cell(sex));
    html << QStringLiteral("    <td width=27p  align=\"center\">%1</td>").arg(Cell(Escaped(list("HR", i).trimmed())));
    html << QStringLiteral("    <td width=190p >%1</td>").arg(Cell(Lines(list("UTSDAY", i))));
    html << QStringLiteral("    <td width=165p >%1</td>").arg(Cell(Lines(list("TCH_FULL_NAME", i))));
    // The slash is always there, so this cell never falls back to a blank: 12 students of 30 give
    // "12/30".
    html << QStringLiteral("    <td width=62p  align=\"center\">%1</td>")
                .arg(Cell(Escaped((list("NSTUD", i) + u'/' + list("NMAX", i)).trimmed())));
    html << QStringLiteral("    <td width=85p  align=\"center\">%1</td></tr>").arg(Cell(Lines(list("UTSDAY_REM", i))));
  }
  if (students) participationRows(QStringLiteral("Łączny udział studentów"), part.TotalsHtml);
  html << QStringLiteral("</table></body></html>");
  QFile file(pathEdit ? pathEdit->Text().trimmed() : QString());
  QByteArray bytes;
  for (const QString& line : html) bytes += ToAnsi(line) + "\r\n";
  // The order matters: open, then write the whole buffer and compare the length, then flush, since
  // QFile buffers and an error may appear only then. An empty path fails at open. A failure is
  // only reported; the result stays true because the printout's data is ready.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
    MsgError(QStringLiteral("Błąd przy zapisie eksportowanych danych do pliku.||") + file.errorString());
  return true;
}

// Registers the two ways into PrepareOgPlanZaj. The first has a dialog whose page must be prepared
// before Build reads its controls; the second has only Build and passes true, so no page is
// expected.
void InstallPlanOfClassesKinds() {
  TMonitDidKind plan;
  plan.Dialog = true;
  plan.PreparePage = PrepareOgPlanZajPage;
  plan.Build = [](TfrmMonitDid& W) { return PrepareOgPlanZaj(W, false); };
  RegisterMonitDidKind(mdtOgPlanZaj, plan);
  TMonitDidKind fromList;
  fromList.Build = [](TfrmMonitDid& W) { return PrepareOgPlanZaj(W, true); };
  RegisterMonitDidKind(mdtOgPlanZajPr, fromList);
}
