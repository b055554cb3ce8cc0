#include "didactics/groups/taDidGroupsList.h"

#include "didactics/units/taDidText.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/groups/taDidGroupDialogs.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kGroupsVars = QStringLiteral("VARGRP_EWGROUPS");

// The university's name in the majors tree, for a student's label.
QString UniversityName(const QString& AUnv) {
  if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
    if (const TMajorsEntry* e = dic->GetUniversityOfLevel(AUnv.trimmed().toInt())) return e->Name.trimmed();
  return QString();
}

// A semester's name in the semester dictionary, "???" when unknown.
QString SemesterName(int ASem) {
  if (const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary())
    if (const auto* e = dic->GetByID(ASem); e && e->ID == ASem) return e->Name.trimmed();
  return QStringLiteral("???");
}

// The faculties of a didactic university: the faculty filter's items.
void FillDidFaculties(TLigFilter* AFilter, int AUnv) {
  TStringList ids, names, shorts;
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic) {
      const TStudyVector& v = e->DidUnitVector;
      if (e->ID <= 0 || v.FUniversity != AUnv || v.FFaculty == 0 || v.FInstitute != 0) continue;
      ids.Add(QString::number(v.FFaculty));
      names.Add(e->Name.trimmed());
      shorts.Add(e->Short.trimmed());
    }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

}  // namespace

// ---------------------------------------------------------------- membership

bool AddStudentToGroup(const QString& AUnv, const QString& AAlbum, const QString& ADegNo, const QString& AGroup,
                       const QString& ASem, const QString& ALabel, bool AWarnIfNoGroup, bool AWarnIfMember) {
  try {
    const QString group = AGroup.trimmed();
    const int unv = AUnv.trimmed().toInt(), album = AAlbum.trimmed().toInt(), degno = ADegNo.trimmed().toInt();
    const int sem = ASem.trimmed().toInt();
    const QString label = ALabel.isEmpty()
                              ? QStringLiteral("[%1 / %2 / %3]").arg(UniversityName(AUnv), AAlbum.trimmed(), ADegNo.trimmed())
                              : ALabel;
    const int groups = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_GROUPS"),
                                  QStringLiteral("CODE=%1").arg(DidQuoted(group)));
    if (groups < 0) return false;
    if (groups == 0) {
      if (!AWarnIfNoGroup) return true;
      WithoutProgress([&] { MsgWarning(QStringLiteral("Nie istnieje grupa studencka o kodzie <b>%1</b>").arg(group)); });
      return false;
    }
    const int present = SQL::Count(QStringLiteral("GRP_CD"), QStringLiteral("D_STDGRP"),
                                   QStringLiteral("GRP_CD=%1 and UNV=%2 and ALBUM=%3 and DEGNO=%4 and SEM=%5")
                                       .arg(DidQuoted(group))
                                       .arg(unv)
                                       .arg(album)
                                       .arg(degno)
                                       .arg(sem));
    if (present < 0) return false;
    if (present > 0) {
      if (!AWarnIfMember) return true;
      WithoutProgress([&] {
        MsgWarning(QStringLiteral("Student <b>%1</b> już należy do grupy <b>%2</b> w semestrze <b>%3</b>")
                       .arg(label, group, SemesterName(sem)));
      });
      return false;
    }
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("UNV"), unv);
    uis.Put(QStringLiteral("ALBUM"), album);
    uis.Put(QStringLiteral("DEGNO"), degno);
    uis.Put(QStringLiteral("GRP_CD"), group);
    uis.Put(QStringLiteral("SEM"), sem);
    // A refused insert must stop the caller's run: a batch would otherwise
    // commit without this membership.
    return uis.Insert(QStringLiteral("D_STDGRP"), tfWithFooter);
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------- the frame

const TDidListShape& TFrameGroupsList::Shape() const {
  static const TDidListShape shape{900, 520, 10, 620, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 10, 0, "eName", "Nazwa grupy :", 30, 300,
                                   "acSearchName", "navGroups", "ogDidGroups", "Z&amknij", 780, 130, 300, 40};
  return shape;
}

void TFrameGroupsList::AddFilters() {
  ofOwner->SetVisible(false);
  cbUnv = PlaceControl<TLigComboBox>(this, pFilters, "cbUnv", 4, 6, 280, 22);
  cbUnv->SetCaption(QStringLiteral("Uczelnia :"));
  cbUnv->OnChange = [this](TObject*) {
    UniversityChange();
    SetFilterModified(true);
  };
  ofFac = PlaceControl<TLigFilter>(this, pFilters, "ofFac", 290, 6, 320, 22);
  ofFac->SetCaption(QStringLiteral("Wydział:"));
  ofFac->SetCaptionAll(QStringLiteral("Wszystkie"));
  ofFac->OnChange = [this](TObject*) { SetFilterModified(true); };
}

void TFrameGroupsList::AddBottomButtons() {
  btnOperations = PlaceControl<TLigBitBtn>(this, pBottom, "btnOperations", 570, 4, 190, 31);
  btnOperations->SetCaption(QStringLiteral("Operacje dydaktyczne"));
  pmOperations = Make<TPopupMenu>(this);
  pmOperations->SetName(QStringLiteral("pmOperations"));
  const struct {
    const char* Name;
    const char* Caption;
    void (*Run)(TFrameGroupsList* AFrame);
  } operations[] = {
      {"mniRemoveAll", "Usuwanie wszystkich studentów z grupy", [](TFrameGroupsList* F) { F->RemoveAllMembers(); }},
      {"mniEnter", "Wpis studentów do innej grupy", [](TFrameGroupsList* F) { F->EnterMembersIntoGroup(); }},
      {"mniMove", "Przeniesienie studentów do innej grupy", [](TFrameGroupsList* F) { F->MoveMembersToGroup(); }},
  };
  for (const auto& o : operations) {
    auto* item = Make<TMenuItem>(pmOperations);
    item->SetName(QString::fromLatin1(o.Name));
    item->SetCaption(QString::fromUtf8(o.Caption));
    const auto run = o.Run;
    item->OnClick = [this, run](TObject*) { run(this); };
    pmOperations->Items()->Add(item);
  }
  btnOperations->OnClick = [this](TObject*) {
    const TPoint at = btnOperations->ClientToScreen(TPoint{0, 0});
    pmOperations->Popup(at.X, at.Y - 17 * pmOperations->Items()->Count() - 4);
  };
}

void TFrameGroupsList::AddDetails() {
  auto* nameCaption = PlaceControl<TLigLabel>(this, pDetails, "lDetailsNameCaption", 6, 20, 90, 16);
  nameCaption->SetCaption(QStringLiteral("Nazwa grupy:"));
  lDetailsName = PlaceControl<TLigLabel>(this, pDetails, "lDetailsName", 100, 20, 700, 16);
  sgSets = MakeDidDetailsGrid(this, pDetails, "sgSets", 6, 40, 540, 86,
                              {{"Kod zbioru grup", 120}, {"Nazwa zbioru grup (do którego należy wybrana grupa)", 415}});
}

void TFrameGroupsList::DoCreate() {
  TLigGrid* g = ogDidGroups;
  g->SetGridColumns(QStringLiteral("CODE,DUNV,DFAC,NAME"), QString(), QStringLiteral("Kod,Uczelnia,Wydział,Nazwa"));
  g->DefineSQL_Fields(QStringLiteral("CODE,DUNV,DFAC,NAME"), QStringLiteral("CODE,DUNV,DFAC,NAME"));
  g->SQL_Table = QStringLiteral("D_GROUPS");
  g->DefineKeyColumns(QStringLiteral("CODE"));
  for (const char* c : {"CODE", "DUNV", "DFAC"}) g->SetColWidth(QString::fromLatin1(c), 70);
  g->SetColWidth(QStringLiteral("NAME"), 250);
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"CODE"}, {" "}, {dtString}, {sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Nazwa"), {"NAME", "CODE"}, {"NAME", "CODE"}, {" ", " "}, {dtString, dtString},
                     {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_GROUPS"), ogDidGroups->SQL_Filter);
  };
  eCode->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po numerze albumu"));
  eName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbDetails, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  FbCreating = true;
  FillDidUniversities(cbUnv);
  if (cbUnv->Items().Count() > 0) cbUnv->SetItemIndex(0);
  UniversityChange();
  FinishCreate();
}

void TFrameGroupsList::UniversityChange() {
  FillDidFaculties(ofFac, cbUnv->SelectedKey().toInt());
}

QString TFrameGroupsList::PrepareFilter() const {
  QStringList parts;
  const QString unv = cbUnv->SelectedKey().trimmed();
  if (!unv.isEmpty() && unv.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 && unv != QLatin1String("0"))
    parts << QStringLiteral("DUNV=%1").arg(unv.toInt());
  if (!ofFac->NoneChecked()) {
    const std::unique_ptr<TStringList> keys = ofFac->SelectedItemsKeys();
    QStringList values;
    for (int i = 0; keys && i < keys->Count(); ++i) values << QString::number((*keys)[i].trimmed().toInt());
    if (!values.isEmpty())
      parts << QStringLiteral("DFAC %1 (%2)").arg(ofFac->FilterNegative() ? QStringLiteral("NOT IN") : QStringLiteral("IN"),
                                                  values.join(u','));
  }
  return JoinFilter(parts.join(QStringLiteral(" and ")));
}

void TFrameGroupsList::ShowDetails() {
  if (!FPanelDetails || !lDetailsName) return;
  const int row = ogDidGroups->CurrentRow();
  sgSets->SetRowCount(1);
  const QString name = row < 0 ? QString() : ogDidGroups->GetCell(QStringLiteral("NAME"), row).trimmed();
  lDetailsName->SetCaption(name.isEmpty() ? QStringLiteral("- - -") : name);
  if (row < 0) return;
  const QString code = ogDidGroups->GetCell(QStringLiteral("CODE"), row).trimmed();
  TDbTable sets(QStringLiteral("D_GRPSETDEF S LEFT JOIN D_GRPSET G ON S.GRPSET_CD=G.CODE"),
                QStringLiteral("S.ID,S.GRPSET_CD,G.NAME"), QStringLiteral("S.ID"),
                QStringLiteral("S.GRP_CD=%1").arg(DidQuoted(code)), QStringLiteral("S.GRPSET_CD,S.ID"));
  sets.SetTableMode(tmSimple);
  if (!sets.SilientReadFromTable()) return;
  sgSets->SetRowCount(sets.Count() + 1);
  for (int r = 0; r < sets.Count(); ++r) {
    sgSets->SetCells(0, r + 1, DidTableCell(sets, r, 1));
    sgSets->SetCells(1, r + 1, DidTableCell(sets, r, 2));
  }
}

void TFrameGroupsList::OpenEditor(bool AInsert) {
  if (GroupEditorHook) GroupEditorHook(this, AInsert);
}

void TFrameGroupsList::DeleteCurrentGroup() {
  DeleteCurrentRow(QStringLiteral("D_GROUPS"), QStringLiteral("Czy na pewno usunąć wybraną grupę studencką?"),
                   QStringLiteral("Usuwanie grupy studenckiej nie powiodło się!"), true);
}

void TFrameGroupsList::RemoveAllMembers() {
  const int row = ogDidGroups->CurrentRow();
  if (row < 0) return;
  const QString code = ogDidGroups->GetCell(QStringLiteral("CODE"), row).trimmed();
  const QString name = ogDidGroups->GetCell(QStringLiteral("NAME"), row).trimmed();
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć wszystkich studentów z grupy||<b>%1: %2</b>?").arg(code, name)))
    return;
  if (SQL::Delete(QStringLiteral("D_STDGRP"), QStringLiteral("GRP_CD=%1").arg(DidQuoted(code))))
    MsgInfo(QStringLiteral("Usunięto wszystkich studentów z grupy||<b>%1: %2</b>?").arg(code, name));
  else
    MsgError(QStringLiteral("Usuwanie studentów z grupy nie powiodło się!"));
}

void TFrameGroupsList::CopyMembersToGroup(bool AMove) {
  const int row = ogDidGroups->CurrentRow();
  if (row < 0) return;
  const QString source = ogDidGroups->GetCell(QStringLiteral("CODE"), row).trimmed();
  const QString sourceName = ogDidGroups->GetCell(QStringLiteral("NAME"), row).trimmed();
  auto* pick = Make<TfrmPickListGroup>(nullptr);
  auto freePick = qScopeGuard([pick] { pick->Free(); });
  pick->FrameGroupsList->SetBaseFilter(QStringLiteral("CODE<>%1").arg(DidQuoted(source)));
  pick->FrameGroupsList->ApplyFilter();
  pick->ShowModal(false);
  if (!pick->Choosen) return;
  const QString target = pick->SimpleCode.trimmed();
  TLigGrid* pg = pick->FrameGroupsList->ogDidGroups;
  const QString targetName = pg->CurrentRow() >= 0 ? pg->GetCell(QStringLiteral("NAME"), pg->CurrentRow()).trimmed() : QString();
  int sem = 0;
  if (!AskDictionarySemester(TASettings() ? TASettings()->CurSem.trimmed() : QString(), sem)) return;
  const QString question =
      AMove ? QStringLiteral("Czy na pewno wszystkich studentów z grupy||<b>%1: %2</b>||przenieść do grupy||<b>%3: %4</b>?")
            : QStringLiteral("Czy na pewno wszystkich studentów z grupy||<b>%1: %2</b>||wpisać także do grupy||<b>%3: %4</b>?");
  if (!MsgQuestion(question.arg(source, sourceName, target, targetName))) return;
  TDbTable members(QStringLiteral("D_STDGRP"), QStringLiteral("ID,UNV,ALBUM,DEGNO,GRP_CD"), QStringLiteral("ID"),
                   QStringLiteral("GRP_CD=%1").arg(DidQuoted(source)), QStringLiteral("ID"));
  members.SetTableMode(tmSimple);
  if (!members.ReadFromTable(QStringLiteral("Przygotowanie danych"))) return;
  if (!SQL::BeginTransaction()) return;
  ProgressStart(AMove ? QStringLiteral("Przenoszenie studentów") : QStringLiteral("Wpisywanie studentów do grupy"), true,
                double(members.Count()));
  auto finish = qScopeGuard([] { ProgressFinish(); });
  int entered = 0, skipped = 0;
  try {
    for (int r = 0; r < members.Count(); ++r) {
      const QString id = DidTableCell(members, r, 0);
      const int unv = DidTableCell(members, r, 1).toInt(), album = DidTableCell(members, r, 2).toInt(),
                degno = DidTableCell(members, r, 3).toInt();
      if (AMove && !SQL::Delete(QStringLiteral("D_STDGRP"), QStringLiteral("ID=%1").arg(id.toInt()))) {
        SQL::RollBack();
        return;
      }
      const int present = SQL::Count(QStringLiteral("ID"), QStringLiteral("D_STDGRP"),
                                     QStringLiteral("GRP_CD=%1 and UNV=%2 and ALBUM=%3 and DEGNO=%4 and SEM=%5")
                                         .arg(DidQuoted(target))
                                         .arg(unv)
                                         .arg(album)
                                         .arg(degno)
                                         .arg(sem));
      if (present < 0) {
        SQL::RollBack();
        return;
      }
      if (present < 1) {
        TUpdateInsertSQL uis;
        uis.Put(QStringLiteral("UNV"), unv);
        uis.Put(QStringLiteral("ALBUM"), album);
        uis.Put(QStringLiteral("DEGNO"), degno);
        uis.Put(QStringLiteral("SEM"), sem);
        uis.Put(QStringLiteral("GRP_CD"), target);
        if (!uis.Insert(QStringLiteral("D_STDGRP"), tfWithFooter)) {
          SQL::RollBack();
          return;
        }
        ++entered;
      } else {
        ++skipped;
      }
      if (ProgressAborted()) {
        SQL::RollBack();
        return;
      }
      ProgressStep();
    }
    if (!SQL::Commit()) {
      SQL::RollBack();
      return;
    }
  } catch (...) {
    SQL::RollBack();
    ProgressHide();
    MsgError(AMove ? QStringLiteral("Nieznany błąd podczas przenoszenia studentów do grupy!")
                   : QStringLiteral("Nieznany błąd podczas wpisywania studentów do grupy!"));
    return;
  }
  ProgressHide();
  const QString summary =
      AMove ? QStringLiteral("Wszystkich studentów z grupy||<b>%1: %2</b>||przeniesiono do grupy||<b>%3: %4</b>.||"
                             "Studenci przeniesieni: %5||Studenci pominięci (są już w grupie docelowej): %6")
            : QStringLiteral("Wszystkich studentów z grupy||<b>%1: %2</b>||wpisano także do grupy||<b>%3: %4</b>.||"
                             "Studenci wpisani: %5||Studenci pominięci (są już w grupie docelowej): %6");
  MsgInfo(summary.arg(source, sourceName, target, targetName).arg(entered).arg(skipped));
}

void TFrameGroupsList::Print() {
  // The semester: "Nie dotyczy", then the dictionary with its zero entry.
  QList<QPair<int, QString>> choices{{-1, QStringLiteral("Nie dotyczy")}};
  if (const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    const QStringList ids = dic->IDs(WithZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList names = dic->Names(WithZero, AllEntries, false).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < ids.size(); ++i) choices.append({ids[i].toInt(), names.value(i)});
  }
  int sem = 0;
  if (!AskSemesterChoice(choices, TASettings() ? TASettings()->CurSem.trimmed() : QString(), sem)) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kGroupsVars); });
  TDbTable groups(QStringLiteral("D_GROUPS"),
                  QStringLiteral("CODE, DUNV, DFAC, DINS, NAME, CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME"),
                  QStringLiteral("CODE"), ogDidGroups->SQL_SelectionWhere(), ogDidGroups->SQL_Order());
  groups.SetTableMode(tmSimple);
  if (!groups.ReadFromTable(QStringLiteral("Przygotowywanie danych...")) || groups.Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do wydruku!"));
    return;
  }
  QStringList codes;
  for (int r = 0; r < groups.Count(); ++r) codes << DidQuoted(DidTableCell(groups, r, 0));
  // The student's table has a SEM of its own: the membership's is meant.
  QString where = QStringLiteral("SG.GRP_CD in (%1)").arg(codes.join(u','));
  if (sem != 0) where += QStringLiteral(" and SG.SEM = %1").arg(sem);
  const QStringList fields = QStringLiteral("SG.GRP_CD,SG.SEM,G.NAME,S.ALBUM,S.DEGNO,S.UNV,S.FAC,S.MJR,S.SPC,S.SPZ,"
                                            "S.NAME,S.FORENAME,S.SEMNO,S.YEARNO,S.SEX,S.SSYS,S.STYP,S.ID,SG.ID")
                                 .split(u',');
  TDbTable members(QStringLiteral("D_STDGRP SG left join E_STUDENTS S on (SG.UNV=S.UNV and SG.ALBUM=S.ALBUM and "
                                  "SG.DEGNO=S.DEGNO)  left join D_GROUPS G on (G.CODE=SG.GRP_CD)"),
                   fields.join(u','), QStringLiteral("SG.ID,S.ID"), where,
                   QStringLiteral("SG.GRP_CD,S.NAME,S.FORENAME,S.ALBUM,SG.ID,S.ID"));
  members.SetTableMode(tmSimple);
  if (!members.ReadFromTable(QStringLiteral("Przygotowywanie danych studentów..."))) return;
  // The member rows, with a row of its own for every group without one.
  QList<QStringList> rows;
  for (int r = 0; r < members.Count(); ++r) {
    QStringList row;
    for (int c = 0; c < fields.size(); ++c) {
      const QString v = members.GetCellView_SL(r, c).toString().trimmed();
      row << (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QStringLiteral("---") : v);
    }
    rows << row;
  }
  const QStringList numeric = QStringLiteral("SG.SEM,S.ALBUM,S.DEGNO,S.UNV,S.FAC,S.MJR,S.SPC,S.SPZ,S.SEMNO,S.YEARNO,"
                                             "S.SEX,S.SSYS,S.STYP,S.ID,SG.ID")
                                  .split(u',');
  for (int g = 0; g < groups.Count(); ++g) {
    const QString code = DidTableCell(groups, g, 0);
    bool has = false;
    for (const QStringList& row : rows) has = has || row.value(0) == code;
    if (has) continue;
    QStringList row;
    for (const QString& f : fields)
      row << (f == QLatin1String("SG.GRP_CD") ? code
              : f == QLatin1String("G.NAME") ? DidTableCell(groups, g, 4)
              : numeric.contains(f)          ? QStringLiteral("0")
                                             : QString());
    rows << row;
  }
  AddDBListsFromDBTable(&groups, QString(), kGroupsVars, QStringLiteral("---"), QString());
  QStringList taken;
  for (int c = 0; c < groups.FieldCount(); ++c) taken << groups.FieldNamesSL()[c].section(u'.', -1).trimmed().toUpper();
  const auto column = [&rows](int ACol) {
    QStringList values;
    for (const QStringList& row : rows) values << row.value(ACol);
    return values.join(QStringLiteral("\r\n"));
  };
  for (int c = 0; c < fields.size(); ++c) {
    if (fields[c] == QLatin1String("G.NAME") || fields[c] == QLatin1String("S.NAME")) continue;
    const QString name = fields[c].section(u'.', -1);
    if (taken.contains(name)) continue;
    taken << name;
    store.AddVariableDBList(name, column(c), kGroupsVars);
  }
  store.AddVariableDBList(QStringLiteral("STD_NAME"), column(fields.indexOf(QStringLiteral("S.NAME"))), kGroupsVars);
  store.AddVariableDBList(QStringLiteral("GRP_NAME"), column(fields.indexOf(QStringLiteral("G.NAME"))), kGroupsVars);
  store.AddVariableDBList(QStringLiteral("GRP_SEM"), column(fields.indexOf(QStringLiteral("SG.SEM"))), kGroupsVars);
  // In the debug mode the variables go to the log folder.
  if (TDebug::Instance().Debug && !LogFolder.isEmpty())
    TDebug::Instance().SaveToFile(store.SerializeToString(kGroupsVars).split(QStringLiteral("\r\n")),
                                  LogFolder + QStringLiteral("groups_with_sem.csv"));
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("11"), 0);
}

// ---------------------------------------------------------------- the list window

TfrmDidGroupsList::TfrmDidGroupsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidGroupsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FrameGroupsList = BuildDidListWindow<TFrameGroupsList>(
      this, "frmDidGroupsList", "Dydaktyka - lista grup studenckich", 900, 560, "FrameGroupsList", FAsReportFilter);
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListGroup::LastKey;

void TfrmPickListGroup::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListGroup"));
  SetBounds(0, 0, 820, 520);
  FrameGroupsList = EmbedDidListFrame<TFrameGroupsList>(this, "FrameGroupsList");
  FrameGroupsList->btnOperations->SetVisible(false);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbCount}) shown |= NavBit(b);
  PreparePick(FrameGroupsList, shown, LastKey, 0);
}

int TfrmPickListGroup::ShowModal(bool AMultiChoice) {
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("NULL");
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru grupy studenckiej"),
                  QStringLiteral("Lista wyboru grup studenckich"));
}

void TfrmPickListGroup::Choose() { TakeChoice(QStringLiteral("CODE"), SimpleCode, SelectionWhere, &LastKey); }

void TfrmPickListGroup::CancelChoice() { DropChoice(SimpleCode, SelectionWhere, QStringLiteral("NULL")); }

bool PickGroupCodes(QStringList& ACodes) {
  ACodes.clear();
  auto* pick = Make<TfrmPickListGroup>(nullptr);
  pick->ShowModal(true);
  const bool chosen = pick->Choosen;
  const QString where = pick->SelectionWhere;
  pick->Free();
  if (chosen) ACodes = DidReadCodes(QStringLiteral("D_GROUPS"), QStringLiteral("CODE"), where);
  return !ACodes.isEmpty();
}

bool PickGroupCode(QString& ACode, const QString& AExcluded) {
  auto* pick = Make<TfrmPickListGroup>(nullptr);
  if (!AExcluded.trimmed().isEmpty()) {
    pick->FrameGroupsList->SetBaseFilter(QStringLiteral("CODE<>%1").arg(DidQuoted(AExcluded.trimmed())));
    pick->FrameGroupsList->ApplyFilter();
  }
  pick->ShowModal(false);
  const bool chosen = pick->Choosen;
  ACode = chosen ? pick->SimpleCode.trimmed() : QString();
  pick->Free();
  return chosen;
}
