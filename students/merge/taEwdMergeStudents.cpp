/*
 * Shows two student records side by side, one category of rows at a time, and moves rows between
 * them or deletes them in the database. The constructor copies both records' keys; OpenCategory
 * makes a new pair of grids from the Categories table, and btnRefreshClick fills them and brings
 * buttons and comparison up to date. Moves and removals read the source grid's current row, write,
 * and refresh. Courses differ: both lists are read and laid out by hand on matching lines, with
 * placeholder lines under negative IDs. FCategory steers nearly every step, so it is set before
 * the grids are made.
 */
#include "students/merge/taEwdMergeStudents.h"

#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/controls/FormBaseAE.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/lists/taEwdStudentsList.h"

namespace {

// One category: its button, caption and hint; the table expression; the
// shown fields as read and as the grid's columns, their titles; the hidden
// ones; the key field as read; the table its rows are moved and deleted in
// and the column naming their owner (empty: none, or moved by the key).
struct TCategoryDef {
  const char* Button;
  const char* Caption;
  const char* Hint;
  // Empty for the enrolment points: their join depends on the side's exam type, so ConfigureGrid
  // writes it.
  const char* Table;
  const char* Fields;
  // Needed where a field is read under an alias: "S.GRP_CD" is the column "GRP_CD" in the grid.
  // Both lists must keep the same order.
  const char* Columns;  // nullptr: as Fields
  // Paired with the columns by position after a split at commas, so a title can't hold a comma
  // itself. A column past the end of the list gets an empty title.
  const char* Titles;
  const char* ExtraFields;
  const char* ExtraColumns;  // nullptr: as ExtraFields
  // Carries the alias where the table is a join, since a bare ID could belong to either table; the
  // default sort scheme uses it.
  const char* KeyField;
  // The plain table without a join, as an update or a delete needs it.
  const char* BaseTable;
  const char* Owner;
};

// The index is the category number that OpenCategory stores and the mc constants are compared
// with. The order must therefore match those constants and the button names in AfterConstruction.
const TCategoryDef Categories[MergeCategoryCount] = {
    {"Dane studentów", "Dane studentów", "Tabela E_STUDENT", "E_STUDENTS",
     "ALBUM,DEGNO,NAME,FORENAME,STATUS,REC_KIND,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,SEMBEG_STATUS,SEM_STATUS,"
     "SEMEND_STATUS,SEX,ITS,UNV_REGPOS,UNV_REGLAB,UNV_REGTS,FAC_REGPOS,FAC_REGLAB,FAC_REGTS,MEAN6,MEAN7,MEAN8,MEAN_DID,"
     "MEAN_STIP",
     nullptr,
     "Album,Fak.,Nazwisko,Imię,Status,Rodzaj,Uczelnia,Wydział,Kierunek,Specj.,Specjaliz.,Filia,Dyplom,System,Sem.,"
     "Pocz.sem.,Status sem.,Koniec sem.,Płeć,ITS,Poz og.ucz,Lab og.ucz,Czas og.ucz,Poz wydz,Lab wydz,Czas wydz,Śred.6,"
     "Śred.7,Śred.8,Śred.dyd.,Śred.styp.",
     "ID", nullptr, "ID", "E_STUDENTS", ""},
    {"Praktyki", "Praktyki", "Tabela E_PRACTICES", "E_PRACTICES P left join C_FIRMS F on P.FIRM_ID=F.ID",
     "NAME1,KIND,DATE_FROM,DATE_TO,MARK,COMMENTS", nullptr, "Firma,Rodzaj,Od,Do,Ocena,Uwagi", "P.ID", "ID", "P.ID",
     "E_PRACTICES", "STUD_ID"},
    {"Tok studiów", "Tok studiów", "Tabela E_STUDY_COURSE", "E_STUDY_COURSE",
     "ACTION_CD,ORDINAL_NO,START_DATE,END_DATE,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,NAME,FORENAME,REASON_DIC,"
     "REASON_TXT,NOTES_DIC,NOTES_TXT,DEGREE_MARK,STUDY_PLACE,UNV_TXT,FAC_TXT,MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,"
     "TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,TRANSF_MJR,TRANSF_SPC,TRANSF_SPZ",
     nullptr,
     "Operacja,L.p.,Data,Data 2,Filia,Wydział,Kierunek,Specj.,Specjaliz.,System,Dyplom,Rok,Semestr,Imię,Nazwisko,"
     "Powód,Powód,Uwagi,Uwagi,Ocena,Miejsce,Opis 1,Opis 2,Opis 3,Opis 4,Opis 5,Opis 6,Opis 7,Opis 8,Opis 9,Opis 10,"
     "Opis 11,Opis 12",
     "ID,UNV,ALBUM,DEGNO", nullptr, "ID", "E_STUDY_COURSE", "STUDENT_ID"},
    {"Nagłówki semestrów", "Nagłówki semestrów", "Tabela D_STDSEM", "D_STDSEM",
     "SEM,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,REGDATE,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,ENDDATE,ITS,HR_REG,HR,"
     "CP_REG,CP,CP_EXCEPT,CP_ALL,HR_ALL,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5",
     nullptr,
     "Semestr,Wydział,Kierunek,Specj.,Specjaliz.,Filia,Dyplom,System,Nr sem.,Data wpis.,Pocz.sem.,Status sem.,"
     "Koniec sem.,Data końc.,ITS,Godz. wpis.,Godz.,PK wpis.,PK,PK (wyjątek),PK wszystkie,Godz. wszyst.,Średnia 1,"
     "Średnia 2,Średnia 3,Średnia 4,Średnia 5",
     "ID,UNV,ALBUM,DEGNO", nullptr, "ID", "D_STDSEM", ""},
    {"Grupy studenta", "Grupy stud.", "Tabela D_STDGRP", "D_STDGRP S left join D_GROUPS G on (S.GRP_CD=G.CODE)",
     "S.GRP_CD,G.NAME", "GRP_CD,NAME", "Kod grupy,Nazwa grupy", "S.ID,S.UNV,S.ALBUM,S.DEGNO", "ID,UNV,ALBUM,DEGNO",
     "S.ID", "D_STDGRP", ""},
    {"Indeks", "Indeks", "Tabela D_COURSES + D_CRSMRK", "D_COURSES D left join D_OFFER O on O.CODE=D.OFR_CD",
     "OFR_CD,FRM_CD,NAME,UTS_CD,DEL,COST,HR,CP,CP_EXCEPT,TCH_CD,TDEG,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,YEARNO,SEMNO,"
     "MARKS,REM,REGKIND,REPOFR_CD",
     nullptr,
     "Kod kursu,Forma,Nazwa,Kod zajęć,Usunięty,Koszt,Godz,P.kred,PK (wyjątek),Kod prowadz.,Tytuł prow.,Wydz.,Kier.,"
     "Spec.,Specjaliz.,Filia,Dyplom,System,Rok,Semestr,Oceny,Komentarz,Rodzaj wpisu,Kod powtórki",
     "ID,UNV,ALBUM,DEGNO,SEM", nullptr, "D.ID", "D_COURSES", ""},
    {"Opłaty", "Opłaty", "Tabela C_DETAILS (+C_MAIN)", "C_DETAILS",
     "CHRG_TYPE,PAY_METH,DATE_TO,DATE_INTEREST,DATE_PAYMENT,AMOUNT,AMOUNT_UNPAID,AMOUNT_DEDUCTED,AMOUNT_TOTAL,SURCHARGE,"
     "PAYED,DESCR",
     nullptr, "Typ opłaty,Płatność,Data DO,Data licz.odsetek,Data zapłaty,Kwota,Niedopłata,Zniżka,Suma,Nadpłata,Zapłacono,Opis",
     "ID", nullptr, "ID", "C_DETAILS", "WHO_ID"},
    {"Przelewy", "Przelewy", "Tabela C_BANKREP_DET", "C_BANKREP_DET",
     "POSNO,POSDATE,FROM_ACC,CHRG_TYPE,AMOUNT,DOCUMENT,DONE,DOCNO", nullptr,
     "L.p.,Data,Z konta,Typ opłaty,Kwota,Dokument,Zrealizowane,Nr dok.", "ID", nullptr, "ID", "C_BANKREP_DET", "WHO_ID"},
    {"Konta ROR", "Konta ROR", "Tabela C_USERSACC", "C_USERSACC", "NUMBER,BANK_ID", nullptr, "Numer konta,Bank", "ID",
     nullptr, "ID", "C_USERSACC", "WHO_ID"},
    {"Dochody rodziny", "Dochody rodziny", "Tabela C_INCOMES", "C_INCOMES",
     "I_YEAR,I_NAME,I_KINSHIP,TAX1,TAX1BRUTTO,TAX1TAX,TAX1SKL1,TAX1SKL2,TAX1SKL1RAW,TAX2,TAXFREE,I_SUM,PERIOD", nullptr,
     "Rok,Nazwa,Pokrewieństwo,Kw.netto,Kw.brutto,Podatek należny,Ubezp.zdr.,Ubezp.społ.,Przychód,Dochód (rycz.),"
     "Nieopodatk.,Suma,Miesiące",
     "ID", nullptr, "ID", "C_INCOMES", "STUD_ID"},
    {"Punkty rekrut.", "Punkty rekrut.", "Tabela ENR_POINTS", "", "P.POINTS,E.EXAM_NAME", "POINTS,EXAM_NAME",
     "Punkty,Przedmiot", "P.ID", "ID", "P.ID", "ENR_POINTS", "ENR_CAND_ID"},
    {"Dodatkowe informacje", "Dodatkowe inform.", "Tabela E_STUDENT_INFO", "E_STUDENT_INFO",
     "KIND,SUBKIND,DESCR1,DESCR2,DESCR3,DESCR4,AMOUNT1,AMOUNT2,DATE1,DATE2", nullptr,
     "Rodzaj,Podrodzaj,Opis 1,Opis 2,Opis 3,Opis 4,Wartość 1,Wartość 2,Data 1,Data 2", "ID", nullptr, "ID",
     "E_STUDENT_INFO", "STUD_ID"},
    // Each field under its own title (the list of titles names one field
    // more than the table is read with).
    {"Podania styp.", "Podania o styp.", "", "C_APPLICATION", "CHRG_TYPE,SEM,APP_DATE,POSITIVE,PERIOD_FROM,PERIOD_TO,CYCLE",
     nullptr, "Typ opłaty,Sem.,Data wniosku,Przyznano styp.,Od dnia,Do dnia,Cykl (mies.)", "ID", nullptr, "ID",
     "C_APPLICATION", "WHO_ID"},
    {"Konta wirt.", "Konta wirtualne", "", "C_VIRTUAL_ACC", "CK,BANKNO,SCHOOLNO,FAC,ACCTYPE,STUDCODE,ACC_STATUS", nullptr,
     "Cyfr.Kontr.,Nr banku,Nr uczelni w banku,Wydział,Typ opłaty,Nr studenta,Status", "ID", nullptr, "ID",
     "C_VIRTUAL_ACC", "OWNER"},
};

// The course entries as the aligned view reads them, and the names of their
// columns there.
const QString CourseFields = QStringLiteral(
    "SEM,OFR_CD,FRM_CD,DEL,UTS_CD,D.ID,NAME,D.COST,HR,CP,CP_EXCEPT,TCH_CD,TDEG,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,YEARNO,"
    "SEMNO,MARKS,D.REM,D.REGKIND,D.REPOFR_CD");
// Must name the same fields in the same order as CourseFields, because BuildCourseView copies cell
// c into column c. The first five also make up the key by which courses of the two records are
// matched.
const QStringList CourseColumns = QStringLiteral(
    "SEM,OFR_CD,FRM_CD,DEL,UTS_CD,ID,NAME,COST,HR,CP,CP_EXCEPT,TCH_CD,TDEG,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,YEARNO,"
    "SEMNO,MARKS,REM,REGKIND,REPOFR_CD").split(u',');

const QString IdentForm = QStringLiteral("$IMIE $NAZWISKO ($ALBUM/$FAKULTET)");
// Moving charges and removing one share this key, so a user who has silenced the warning in one
// case is spared it in the other as well, until a new window clears the silenced messages.
const QString ChargesWarnKey = QStringLiteral("CHRG_MOVE_WARN");
const QString ChargesWarnText =
    QStringLiteral("<big>Po połączeniu studentów wykonaj odświeżenie nagłówków opłat w adminie.<big>");

QString Utf(const char* AText) { return AText ? QString::fromUtf8(AText) : QString(); }

using TMergeRows = std::vector<QStringList>;

// No value means that the read failed, an empty list that there are no rows. Callers stop on the
// first and handle the second by itself.
std::optional<TMergeRows> ReadMergeRows(const QString& AId, const QString& AFields, const QString& ATables,
                                        const QString& AWhere, const QString& AOrder = QString()) {
  return TOOL_SelectRows(AId, AFields, ATables, AWhere, AOrder);
}

QStringList MergeLines(const QString& ACrLf) {
  // A closing line break leaves an empty part: "1\r\n2\r\n" splits into three and two are kept.
  // Empty lines in the middle stay, as they hold the place of a key or a name.
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

void MergeDictionary(TLigGrid* AGrid, const QString& AColumn, const QString& AKeys, const QString& AShown) {
  // A missing column is passed over, so callers can offer a dictionary without knowing which
  // category the grid shows.
  if (AGrid->DescIndexByColName(AColumn) < 0) return;
  AGrid->SetColumnDataTypeDictionary(AColumn, MergeLines(AKeys).join(u'\n'), MergeLines(AShown).join(u'\n'),
                                     MergeLines(AShown).join(u'\n'), dcdShowPickListItems);
}

bool MergeHasColumn(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->DescIndexByColName(QString::fromLatin1(AColumn)) >= 0;
}

}  // namespace

// One side's record: its keys and its grids.
struct TfrmMergeStudents::TSide {
  // The texts are copies, but the grid pointers are those of the moment. OpenCategory frees the
  // grids, so a TSide must not be kept across a change of category.
  QString ID, UNV, ALB, DEG, GCSE;
  TLigGrid* Grid;
  TLigGrid* Marks;
  // "UNV='1' and ALBUM='2' and DEGNO='3'".
  QString KeyWhere() const { return QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3'").arg(UNV, ALB, DEG); }
  // The same three keys as KeyWhere, parted by commas for the SET part of an update: "UNV='1',
  // ALBUM='2', DEGNO='3'".
  QString KeySet() const { return QStringLiteral("UNV='%1', ALBUM='%2', DEGNO='%3'").arg(UNV, ALB, DEG); }
};

TfrmMergeStudents::TfrmMergeStudents(TComponent* AOwner, const TDbTable& AStdTable, TUser* AUser, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FUser(AUser) {
  // Row 0 becomes the left record and row 1 the right one. A missing row or a NULL value gives an
  // empty text, and since the values are copied the table isn't needed after the constructor.
  const auto value = [&AStdTable](int ARow, const char* AField) {
    const TDbRecord* r = AStdTable.Count() > ARow ? AStdTable.GetRecordByNumber(ARow) : nullptr;
    const QString v = r ? r->GetValue(QString::fromLatin1(AField)).trimmed() : QString();
    return IsNULL(v) ? QString() : v;
  };
  sID_Left = value(0, "ID");
  sUNV_Left = value(0, "UNV");
  sALB_Left = value(0, "ALBUM");
  sDEG_Left = value(0, "DEGNO");
  sGCSE_Left = value(0, "GCSE_TYPE");
  sID_Right = value(1, "ID");
  sUNV_Right = value(1, "UNV");
  sALB_Right = value(1, "ALBUM");
  sDEG_Right = value(1, "DEGNO");
  sGCSE_Right = value(1, "GCSE_TYPE");
}

TfrmMergeStudents::~TfrmMergeStudents() = default;

// The values stand in the order in which TSide declares its fields. The moves call this twice,
// with fromLeft for the source and its opposite for the target.
TfrmMergeStudents::TSide TfrmMergeStudents::Side(bool ALeft) const {
  if (ALeft) return {sID_Left, sUNV_Left, sALB_Left, sDEG_Left, sGCSE_Left, ogLeft, ogSubLeft};
  return {sID_Right, sUNV_Right, sALB_Right, sDEG_Right, sGCSE_Right, ogRight, ogSubRight};
}

void TfrmMergeStudents::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMergeStudents"));
  SetCaption(QStringLiteral("Porównawcza edycja studentów i narzędzie łączenia studentów"));
  SetBounds(0, 0, 1200, 700);
  // The suppressible warnings show again in each new window.
  ClearIgnoredMessages();

  pTop = PlaceControl<TLigPanel>(this, this, "pTop", 0, 0, 1200, 62);
  pTop->SetAlign(alTop);
  // Seven buttons to a row: button 9 is in column 2 of the second row, at x = 4 + 2 * 142 = 288
  // and y = 2 + 29 = 31.
  for (int i = 0; i < MergeCategoryCount; ++i) {
    static const char* const names[MergeCategoryCount] = {
        "btnOpenEStud",     "btnOpenEPract",   "btnOpenEStCourse",  "btnOpenDStdSem",    "btnOpenDStdGrp",
        "btnOpenDCourses",  "btnOpenCDetails", "btnOpenCBankRep",   "btnOpenCUsersAcc",  "btnOpenCIncomes",
        "btnOpenENR_POINTS", "btnOpenStudInfo", "btnStipApplic",     "btnVAcc"};
    TLigBitBtn* b = PlaceControl<TLigBitBtn>(this, pTop, names[i], 4 + (i % 7) * 142, 2 + (i / 7) * 29, 138, 27);
    b->SetCaption(Utf(Categories[i].Button));
    b->SetHint(Utf(Categories[i].Hint));
    // The index is captured by value; a reference would outlive the loop variable.
    b->OnClick = [this, i](TObject*) { OpenCategory(i); };
    btnCategory[i] = b;
  }
  pCategory = PlaceControl<TLigPanel>(this, this, "pCategory", 0, 62, 1200, 26);
  pCategory->SetAlign(alTop);
  SetOwnFont(pCategory, QStringLiteral("Tahoma"), -15, fsBold);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 660, 1200, 40);
  pBottom->SetAlign(alBottom);
  btnShowSidePanel = PlaceControl<TLigSpeedButton>(this, pBottom, "btnShowSidePanel", 4, 4, 170, 31);
  btnShowSidePanel->SetCaption(QStringLiteral("Porównanie rekordów"));
  btnShowSidePanel->SetGroupIndex(1);
  // A group of one that may be released makes the button a toggle. It starts pressed because the
  // comparison panel starts visible.
  btnShowSidePanel->SetAllowAllUp(true);
  btnShowSidePanel->SetDown(true);
  btnShowSidePanel->OnClick = [this](TObject*) { btnShowSidePanelClick(); };
  btnRefresh = PlaceControl<TLigBitBtn>(this, pBottom, "btnRefresh", 180, 4, 150, 31);
  btnRefresh->SetCaption(QStringLiteral("Odśwież wszystko"));
  btnRefresh->OnClick = [this](TObject*) { btnRefreshClick(); };
  auto* pClose = PlaceControl<TLigPanel>(this, pBottom, "pClose", 1084, 0, 116, 40);
  pClose->SetAlign(alRight);
  pClose->BevelOuter = bvNone;
  btnClose = PlaceControl<TLigBitBtn>(this, pClose, "btnClose", 4, 4, 106, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->OnClick = [this](TObject*) { btnCloseClick(); };

  pCompare = PlaceControl<TLigPanel>(this, this, "pCompare", 935, 88, 265, 572);
  pCompare->SetAlign(alRight);
  auto* compareHead = PlaceControl<TLigPanel>(this, pCompare, "pCompareHead", 0, 0, 265, 24);
  compareHead->SetAlign(alTop);
  compareHead->SetCaption(QStringLiteral("Porównanie rekordów"));
  sgCompare = PlaceControl<TLigStringGrid>(this, pCompare, "sgCompare", 0, 24, 265, 548);
  sgCompare->SetAlign(alClient);
  sgCompare->SetColCount(3);
  sgCompare->SetRowCount(1);
  sgCompare->SetFixedRows(1);
  sgCompare->SetFixedCols(0);
  sgCompare->SetColWidths(0, 85);
  sgCompare->SetColWidths(1, 85);
  sgCompare->SetColWidths(2, 85);

  pSides = PlaceControl<TLigPanel>(this, this, "pSides", 0, 88, 935, 572);
  pSides->SetAlign(alClient);
  pSides->BevelOuter = bvNone;
  // Builds one half of the window. The controls are kept in locals and stored in the left or right
  // members at the end, so both halves come from the same code and a change of layout reaches
  // both.
  const auto side = [this](bool ALeft) {
    TLigPanel* p = PlaceControl<TLigPanel>(this, pSides, ALeft ? "pLeft" : "pRight", ALeft ? 0 : 467, 0, 467, 572);
    p->SetAlign(ALeft ? alLeft : alClient);
    p->BevelOuter = bvNone;
    TLigPanel* head = PlaceControl<TLigPanel>(this, p, ALeft ? "pHeadLeft" : "pHeadRight", 0, 0, 467, 24);
    head->SetAlign(alTop);
    TLigPanel* buttons = PlaceControl<TLigPanel>(this, p, ALeft ? "pButtonsLeft" : "pButtonsRight", 0, 536, 467, 36);
    buttons->SetAlign(alBottom);
    TLigPanel* marks = PlaceControl<TLigPanel>(this, p, ALeft ? "pMarksLeft" : "pMarksRight", 0, 386, 467, 150);
    marks->SetAlign(alBottom);
    // The marks belong to a single course, so the panel stays hidden until OpenCategory opens the
    // courses.
    marks->SetVisible(false);
    auto* marksHead = PlaceControl<TLigPanel>(this, marks, ALeft ? "pMarksHeadLeft" : "pMarksHeadRight", 0, 0, 467, 20);
    marksHead->SetAlign(alTop);
    marksHead->SetCaption(QStringLiteral("OCENY:"));
    TLigGrid* sub = PlaceControl<TLigGrid>(this, marks, ALeft ? "ogSubLeft" : "ogSubRight", 0, 20, 467, 130);
    sub->SetAlign(alClient);
    const auto button = [this, buttons](const char* AName, const char* ACaption, int ALeftPos) {
      auto* b = PlaceControl<TLigBitBtn>(this, buttons, AName, ALeftPos, 3, 110, 30);
      b->SetCaption(QString::fromUtf8(ACaption));
      return b;
    };
    TLigBitBtn* record = button(ALeft ? "btnRecordLeft" : "btnRecordRight", "Rekord", 4);
    record->SetHint(QStringLiteral("Przenosi zaznaczony rekord"));
    TLigBitBtn* all = button(ALeft ? "btnAllLeft" : "btnAllRight", "Wszystko", 118);
    all->SetHint(QStringLiteral("Przenosi wszystkie rekordy"));
    TLigBitBtn* remove = button(ALeft ? "btnRemoveLeft" : "btnRemoveRight", "Usuń", 232);
    // The tags are the direction codes of btnTransferToRightClick: 1 and 2 move one record, 3 and
    // 4 all records, and the odd ones take from the left. For removal 1 is the left side and 2 the
    // right.
    record->Tag = ALeft ? 1 : 2;
    all->Tag = ALeft ? 3 : 4;
    remove->Tag = ALeft ? 1 : 2;
    for (TLigBitBtn* b : {record, all})
      b->OnClick = [this, b](TObject*) { btnTransferToRightClick(int(b->Tag)); };
    remove->OnClick = [this, remove](TObject*) { btnRemoveLeftClick(int(remove->Tag)); };
    if (ALeft) {
      pLeft = p, pHeadLeft = head, pButtonsLeft = buttons, pMarksLeft = marks, ogSubLeft = sub;
      btnRecordLeft = record, btnAllLeft = all, btnRemoveLeft = remove;
    } else {
      pRight = p, pHeadRight = head, pButtonsRight = buttons, pMarksRight = marks, ogSubRight = sub;
      btnRecordRight = record, btnAllRight = all, btnRemoveRight = remove;
    }
  };
  side(true);
  side(false);
  OnResize = [this](TObject*) { LayoutSides(); };
  // Closing destroys the form, which is why the opening hook keeps no pointer to it.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  // A window that is already visible here had its DoShow before the panels existed, and FormShow
  // turned back. This call does the work that was left out then.
  if (Visible()) FormShow();
}

void TfrmMergeStudents::DoShow() {
  TLigForm::DoShow();
  FormShow();
}

void TfrmMergeStudents::FormShow() {
  // An MDI child shows as it is made, before its controls are.
  if (!pHeadLeft || FShown) return;
  // The work below is done once for the window, from DoShow or from the end of AfterConstruction,
  // whichever first finds the headings made. A later show keeps the open category and its rows.
  FShown = true;
  {
    // The headings in the form of this window, the user's form kept.
    TTASettings* settings = TASettings();
    const QString previous = settings ? settings->StudentIdentStr : QString();
    // The guard puts the user's form back even when reading a name throws. The setting is shared
    // by the program, so leaving it changed would alter names in other windows.
    auto restore = qScopeGuard([settings, previous] {
      if (settings) settings->StudentIdentStr = previous;
    });
    if (settings) settings->StudentIdentStr = IdentForm;
    QString text;
    pHeadLeft->SetCaption(QStringLiteral("A: ") + TOOL_GetFinObjectFullName(QStringLiteral("1"), sID_Left, QString(), text));
    pHeadRight->SetCaption(QStringLiteral("B: ") + TOOL_GetFinObjectFullName(QStringLiteral("1"), sID_Right, QString(), text));
  }
  // Both marks grids are configured once, before the first category opens. After that their filter
  // is what changes from course to course.
  ConfigureMarksGrid(ogSubLeft);
  ConfigureMarksGrid(ogSubRight);
  OpenCategory(mcStudents);
  LayoutSides();
}

void TfrmMergeStudents::LayoutSides() {
  if (!pLeft) return;
  const int compare = pCompare->Visible() ? pCompare->Width() : 0;
  // A window 1200 wide with the comparison at 265 gives the left half (1200 - 265 - 20) / 2 = 457.
  // The right half fills what remains. The floor of 50 keeps the width from going to zero or below
  // in a narrow window.
  pLeft->SetWidth(std::max(50, (Width() - compare - 20) / 2));
}

// ---------------------------------------------------------------- grids

TLigGrid* TfrmMergeStudents::MakeGrid(TLigPanel* AParent, const char* AName) {
  TLigGrid* g = PlaceControl<TLigGrid>(this, AParent, AName, 0, 24, AParent->Width(), 300);
  g->SetAlign(alClient);
  // Both grids share the same handler methods and pass themselves in, so the methods find the side
  // by comparing the pointer with ogLeft.
  g->OnCurrentRowChange = [this, g](TObject*) { ogLeftCurrentRowChange(g); };
  g->OnClick = [this, g](TObject*) { ogLeftClick(g); };
  // For courses the rows were laid by hand and include placeholders, so the count comes from
  // CourseCount. In other categories the grid's own count stands.
  g->OnDataCountRecords = [this, g](TObject*, int& ACount) {
    if (FCategory == mcCourses) ACount = CourseCount(g);
  };
  return g;
}

void TfrmMergeStudents::ConfigureGrid(TLigGrid* AGrid, bool ALeft) {
  // The grid gets its columns first, then titles, sort scheme, statement and filter, and
  // dictionaries last. The later steps find columns by name, so SetGridColumns has to come before
  // them.
  const TSide s = Side(ALeft);
  const TCategoryDef& c = Categories[FCategory];
  TLigGrid* g = AGrid;
  const QString fields = Utf(c.Fields), columns = c.Columns ? Utf(c.Columns) : fields;
  const QString extraFields = Utf(c.ExtraFields), extra = c.ExtraColumns ? Utf(c.ExtraColumns) : extraFields;
  // Courses are not read by the grid: BuildCourseView writes the cells, and no fields, table or
  // filter are defined for them below.
  g->SetSimpleMode(FCategory == mcCourses);
  g->SQL_Distinct = sdNever;
  g->SetGridColumns(columns, extra, QString());
  const QStringList names = columns.split(u','), titles = Utf(c.Titles).split(u',');
  for (int i = 0; i < names.size(); ++i) g->SetColTitle(names[i], titles.value(i));
  g->DefineKeyColumns(QStringLiteral("ID"));
  TSortSchemeList* schemes = g->SortSchemeList();
  schemes->Clear();
  // A scheme names the grid's column and, apart from it, the field to sort by in the statement.
  // For courses they differ in the last place, "ID" against "D.ID", because the offer table is
  // joined.
  if (FCategory == mcSemHeaders)
    schemes->AddScheme(QStringLiteral("Wg SEM"), {QStringLiteral("SEM")}, {QStringLiteral("SEM")}, {QStringLiteral("0")},
                       {dtInteger}, {sdAsc}, true);
  else if (FCategory == mcCourses)
    schemes->AddScheme(QStringLiteral("Semestr, kod kursu"),
                       {QStringLiteral("SEM"), QStringLiteral("OFR_CD"), QStringLiteral("FRM_CD"), QStringLiteral("ID")},
                       {QStringLiteral("SEM"), QStringLiteral("OFR_CD"), QStringLiteral("FRM_CD"), QStringLiteral("D.ID")},
                       {QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("0")},
                       {dtInteger, dtString, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc}, true);
  else
    schemes->AddScheme(QStringLiteral("Wg ID"), {QStringLiteral("ID")}, {Utf(c.KeyField)}, {QStringLiteral("0")},
                       {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  if (FCategory != mcCourses) {
    // Fields as read and columns as shown must match one to one with the hidden ones at the end:
    // "P.POINTS,E.EXAM_NAME,P.ID" goes with "POINTS,EXAM_NAME,ID".
    g->DefineSQL_Fields(fields + u',' + extraFields, columns + u',' + extra);
    QString table = Utf(c.Table), filter;
    // An empty exam type joins no exam, and keeps the statement whole.
    if (FCategory == mcEnrPoints)
      table = QStringLiteral("ENR_POINTS P LEFT JOIN V_EXAMS E  ON (P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = "
                             "E.CD_EXAM_TYPE") +
              QStringLiteral(" AND E.CD_GCSE_TYPE=") + QString::number(StrToIntDef(s.GCSE, -1)) + u')';
    g->SQL_Table = table;
    // Rows are tied to a student in two ways: by the student's ID in an owner column, or by the
    // three keys UNV, ALBUM and DEGNO. The groups need the alias S in front because of the join.
    // WHO=1 keeps out rows of other kinds of owner that happen to have the same number.
    switch (FCategory) {
      case mcStudents: filter = QStringLiteral("ID=") + s.ID; break;
      case mcPractices: filter = QStringLiteral("STUD_ID='%1'").arg(s.ID); break;
      case mcStudyCourse: filter = QStringLiteral("STUDENT_ID='%1'").arg(s.ID); break;
      case mcSemHeaders: filter = s.KeyWhere(); break;
      case mcGroups: filter = QStringLiteral("S.UNV='%1' and S.ALBUM='%2' and S.DEGNO='%3'").arg(s.UNV, s.ALB, s.DEG); break;
      case mcCharges:
      case mcBankTransfers:
      case mcBankAccounts: filter = QStringLiteral("WHO=1 and WHO_ID=") + s.ID; break;
      case mcIncomes: filter = QStringLiteral("STUD_ID=") + s.ID; break;
      case mcEnrPoints: filter = QStringLiteral("ENR_CAND_ID=") + s.ID; break;
      case mcStudentInfo: filter = QStringLiteral("STUD_ID=") + s.ID; break;
      case mcStipApplications: filter = QStringLiteral("WHO_ID=") + s.ID; break;
      case mcVirtualAccounts: filter = QStringLiteral("OWNER=") + s.ID; break;
      default: break;
    }
    g->SetSQL_Filter(filter);
  }
  // Glyphs and dates.
  for (const char* b : {"ITS", "DEL", "COST", "MARKS", "CP_EXCEPT", "POSITIVE"})
    if (MergeHasColumn(g, b) && (FCategory != mcSemHeaders || QLatin1String(b) == QLatin1String("ITS")))
      g->SetColumnDataTypeBool(QString::fromLatin1(b), bdGlyphs, etClickChangeBool, QString(), QString());
  for (const char* d : {"START_DATE", "END_DATE", "DATE_FROM", "DATE_TO", "REGDATE", "ENDDATE"})
    if (MergeHasColumn(g, d)) g->SetColumnDataTypeDateTime(QString::fromLatin1(d), QStringLiteral("yyyy-mm-dd"));
  SetUpDictionaries(g);
}

void TfrmMergeStudents::SetUpDictionaries(TLigGrid* AGrid) {
  TLigGrid* g = AGrid;
  // The marks grids have a KIND column of another meaning, which ConfigureMarksGrid fills itself.
  // This flag keeps the category's kinds away from it.
  const bool marks = g == ogSubLeft || g == ogSubRight;
  // Dictionaries are a help to the reader and not needed for the moves. A standard exception while
  // loading one ends the rest of the set-up, but columns done before it keep their texts.
  try {
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
      MergeDictionary(g, QStringLiteral("UNV"), majors->UnvIDs(WithoutZero, AllEntries), majors->UnvSimpleShortcuts(WithoutZero, AllEntries));
      MergeDictionary(g, QStringLiteral("FAC"), majors->FacIDs(WithoutZero, AllEntries), majors->FacShortcuts(WithoutZero, AllEntries));
      MergeDictionary(g, QStringLiteral("MJR"), majors->MjrIDs(WithoutZero, AllEntries), majors->MjrSimpleShortcuts(WithoutZero, AllEntries));
      MergeDictionary(g, QStringLiteral("SPC"), majors->SpcIDs(WithoutZero, AllEntries), majors->SpcSimpleShortcuts(WithoutZero, AllEntries));
      MergeDictionary(g, QStringLiteral("SPZ"), majors->SpzIDs(WithoutZero, AllEntries), majors->SpzSimpleShortcuts(WithoutZero, AllEntries));
    }
    const std::pair<const char*, const char*> dictionaries[] = {
        {"BRANCH", "DIC_BRANCH"},          {"STYP", "DIC_STYP"},           {"SSYS", "DIC_SSYS"},
        {"STATUS", "DIC_STDSTATUS"},       {"SEMBEG_STATUS", "DIC_SEMBEGSTATUS"}, {"SEM_STATUS", "DIC_SEMSTATUS"},
        {"SEMEND_STATUS", "DIC_SEMENDSTATUS"}, {"TDEG", "DIC_DEGREE"},     {"FRM_CD", "DIC_CRSFRM"},
        {"REGKIND", "DIC_REGKIND"},        {"PAY_METH", "DIC_PAYMETH"},    {"MARK", "DIC_MARK"},
        {"MARK_INPUT", "DIC_MRKINPUT"}};
    // One list serves the student, course, semester and marks grids; a column the grid lacks is
    // skipped. An empty dictionary is skipped as well, so the column goes on showing its codes.
    for (const auto& [column, name] : dictionaries) {
      if (!MergeHasColumn(g, column)) continue;
      const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(name));
      if (d && !d->IsEmpty())
        MergeDictionary(g, QString::fromLatin1(column), d->IDs(WithZero, AllEntries), d->Shortcuts(WithZero, AllEntries, false));
    }
    if (MergeHasColumn(g, "SEM"))
      if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM")); sem && !sem->IsEmpty())
        MergeDictionary(g, QStringLiteral("SEM"), sem->IDs(WithoutZero, AllEntries), sem->Names(WithoutZero, AllEntries, false));
    if (MergeHasColumn(g, "MARK_NO"))
      if (const auto no = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_MRKNO")))
        MergeDictionary(g, QStringLiteral("MARK_NO"), no->GetFieldsZero(QStringLiteral("cd"), true),
                   no->GetFieldsZero(QStringLiteral("sht"), true));
    // KIND means one thing here and another for practices, so each is set under its own category.
    // The list of texts begins with an empty line for code 0; thus 1 shows "Nagroda" and 4
    // "Zdarzenie".
    if (FCategory == mcStudentInfo && MergeHasColumn(g, "KIND") && !marks) {
      g->SetColumnDataTypeDictionary(QStringLiteral("KIND"), QStringLiteral("0\n1\n2\n3\n4"),
                                     QStringLiteral("\nNagroda\nKoło nauk.\nPoprz.uczelnia\nZdarzenie"),
                                     QStringLiteral("\nNagroda\nKoło nauk.\nPoprz.uczelnia\nZdarzenie"), dcdShowPickListItems);
      if (const auto events = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_EWDEVENT")))
        MergeDictionary(g, QStringLiteral("SUBKIND"), events->GetFieldsZero(QStringLiteral("cd"), true),
                   events->GetFieldsZero(QStringLiteral("sht"), true));
    }
    if (MergeHasColumn(g, "ACTION_CD"))
      if (const auto actions = TActionsDefDictionary::GetCastedDictionary(QStringLiteral("E_ACTIONS_DEF")))
        MergeDictionary(g, QStringLiteral("ACTION_CD"), actions->IDs(WithZero, AllEntries),
                        actions->Names(WithZero, AllEntries, false));
    if (FCategory == mcPractices && !marks && MergeHasColumn(g, "KIND"))
      if (const auto kinds = TPseudoDicLibrary::Instance().PracticeKindDictionary())
        MergeDictionary(g, QStringLiteral("KIND"), kinds->IDs(WithZero, AllEntries), kinds->Names(WithZero, AllEntries, false));
    if (MergeHasColumn(g, "CHRG_TYPE"))
      if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary())
        MergeDictionary(g, QStringLiteral("CHRG_TYPE"), types->IDs(WithZero, AllEntries),
                        types->Names(WithZero, AllEntries, false));
    if (MergeHasColumn(g, "BANK_ID"))
      if (TTDic_Banks* banks = TTDictionary::GetTDicBanks()) {
        QStringList codes, names;
        for (int r = 0; r < banks->Count(); ++r) {
          const TDbRecord* bank = banks->GetRecordByNumber(r);
          const QString code = bank ? bank->GetValue(QStringLiteral("CD")).trimmed() : QString();
          // Banks without a code or with code 0 are left out. Code and name are added together or
          // not at all, which keeps the two lists in step.
          if (code.isEmpty() || code == QLatin1String("0")) continue;
          codes << code;
          names << bank->GetValue(QStringLiteral("NME")).trimmed();
        }
        // Joined with the line break that MergeDictionary splits by.
        MergeDictionary(g, QStringLiteral("BANK_ID"), codes.join(QStringLiteral("\r\n")), names.join(QStringLiteral("\r\n")));
      }
    if (MergeHasColumn(g, "I_YEAR"))
      g->SetColumnDataTypeDictionary(QStringLiteral("I_YEAR"), QStringLiteral("0\n1"), QStringLiteral("Bież.rok\nPrzyszły rok"),
                                     QStringLiteral("Bież.rok\nPrzyszły rok"), dcdShowPickListItems);
  } catch (const std::exception&) {
    // The codes show as they are.
  }
}

void TfrmMergeStudents::ConfigureMarksGrid(TLigGrid* AGrid) {
  TLigGrid* g = AGrid;
  g->SQL_Distinct = sdNever;
  g->SetGridColumns(QStringLiteral("MARK,KIND,MARK_NO,DEL,PDATE,MARK_INPUT"), QStringLiteral("ID"), QString());
  const char* const titles[] = {"Ocena", "Rodzaj", "Numer oceny", "Usunięto", "Data", "Wpis"};
  // The titles above are matched to these columns by position, so a new column needs its title at
  // the same place.
  const QStringList names = QStringLiteral("MARK,KIND,MARK_NO,DEL,PDATE,MARK_INPUT").split(u',');
  for (int i = 0; i < names.size(); ++i) g->SetColTitle(names[i], QString::fromUtf8(titles[i]));
  g->DefineSQL_Fields(QStringLiteral("MARK,KIND,MARK_NO,DEL,PDATE,MARK_INPUT,ID"),
                      QStringLiteral("MARK,KIND,MARK_NO,DEL,PDATE,MARK_INPUT,ID"));
  g->SQL_Table = QStringLiteral("D_CRSMRK");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg ID"), {QStringLiteral("ID")}, {QStringLiteral("ID")},
                                 {QStringLiteral("0")}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // No course row has the ID -1, so the grid stays empty until a course becomes current and
  // ogLeftCurrentRowChange sets its number.
  g->SetSQL_Filter(QStringLiteral("CRS_ID='%1'").arg(-1));
  g->SetColumnDataTypeBool(QStringLiteral("DEL"), bdGlyphs, etClickChangeBool, QString(), QString());
  g->SetColumnDataTypeDateTime(QStringLiteral("PDATE"), QStringLiteral("yyyy-mm-dd"));
  // Set by hand because SetUpDictionaries leaves KIND alone in a marks grid: 1 is a credit, 2 an
  // exam.
  g->SetColumnDataTypeDictionary(QStringLiteral("KIND"), QStringLiteral("1\n2"), QStringLiteral("zalicz.\negzamin"),
                                 QStringLiteral("zalicz.\negzamin"), dcdShowPickListItems);
  SetUpDictionaries(g);
}

// ---------------------------------------------------------------- categories

void TfrmMergeStudents::OpenCategory(int ACategory) {
  // The number indexes the Categories table, so one outside it is refused before anything is
  // changed.
  if (ACategory < 0 || ACategory >= MergeCategoryCount) return;
  FCategory = ACategory;
  // Making and setting up grids can raise row changes while one side is missing or half
  // configured. The flag makes ogLeftCurrentRowChange ignore them.
  FConfiguring = true;
  {
    // The guard clears the flag at the end of this block, also after an exception. It must be down
    // before the refresh below, because BuildCourseView calls the row change handler itself and
    // needs it to work.
    auto done = qScopeGuard([this] { FConfiguring = false; });
    // Each category gets grids of its own.
    if (ogLeft) ogLeft->Free();
    if (ogRight) ogRight->Free();
    // Both pointers are emptied before new grids are made, so that a handler running in between
    // meets a null and not a freed grid.
    ogLeft = ogRight = nullptr;
    ogLeft = MakeGrid(pLeft, "ogLeft");
    ogRight = MakeGrid(pRight, "ogRight");
    ConfigureGrid(ogLeft, true);
    ConfigureGrid(ogRight, false);
    // The student's own record is compared but not moved to the other side.
    const bool transfers = FCategory != mcStudents;
    for (TLigBitBtn* b : {btnRecordLeft, btnAllLeft, btnRecordRight, btnAllRight}) b->SetEnabled(transfers);
    pCategory->SetCaption(Utf(Categories[FCategory].Caption));
    const bool marks = FCategory == mcCourses;
    pMarksLeft->SetVisible(marks);
    pMarksRight->SetVisible(marks);
    // Marks left from a course opened earlier would otherwise stand beside a new list until a row
    // is chosen.
    if (marks) {
      ogSubLeft->SetSQL_Filter(QStringLiteral("CRS_ID='%1'").arg(-1));
      ogSubRight->SetSQL_Filter(QStringLiteral("CRS_ID='%1'").arg(-1));
    }
  }
  btnRefreshClick();
}

void TfrmMergeStudents::btnRefreshClick() {
  // A failed read of courses leaves the grids as they were. Buttons and comparison are brought up
  // to date in either case, from whatever rows the grids hold now.
  if (FCategory == mcCourses) {
    BuildCourseView();
  } else {
    RefreshGrids();
  }
  EnableSideButtons(true);
  EnableSideButtons(false);
  FillComparison();
}

void TfrmMergeStudents::RefreshGrids() {
  ogLeft->Refresh();
  ogRight->Refresh();
  for (TLigGrid* marks : {ogSubLeft, ogSubRight})
    if (marks->Parent() && static_cast<TControl*>(marks->Parent())->Visible()) marks->Refresh();
}

bool TfrmMergeStudents::BuildCourseView() {
  // Courses of both records are laid on common lines. Each grid gets a line for every key found on
  // either side and fills those it has: with courses A and B on the left and B and C on the right,
  // both grids have lines A, B, C, the left one with a placeholder at C and the right one at A.
  const TSide a = Side(true), b = Side(false);
  const QString table = Utf(Categories[mcCourses].Table), order = QStringLiteral("SEM desc, OFR_CD, FRM_CD, D.ID");
  const std::optional<TMergeRows> left = ReadMergeRows(QStringLiteral("ID01850001"), CourseFields, table, a.KeyWhere(), order);
  if (!left) return false;
  const std::optional<TMergeRows> right = ReadMergeRows(QStringLiteral("ID01850002"), CourseFields, table, b.KeyWhere(), order);
  // Both lists are read before either grid is touched, so a failure can't leave one side new and
  // the other old.
  if (!right) return false;
  // The key is SEM, OFR_CD, FRM_CD, DEL and UTS_CD. A deleted entry and a valid one for the same
  // course therefore stand on separate lines.
  const auto key = [](const QStringList& ARow) {
    return QStringList{ARow.value(0), ARow.value(1), ARow.value(2), ARow.value(3), ARow.value(4)}.join(u'^');
  };
  QStringList lines;
  for (const TMergeRows* rows : {&*left, &*right})
    for (const QStringList& r : *rows)
      if (!lines.contains(key(r))) lines << key(r);
  // The sort compares text and the semester leads the key, so lines of one semester stand
  // together, as the spacer rows need. Both grids use this one list, which is what makes line n
  // mean the same course on both sides.
  lines.sort();
  for (const auto& [side, rows] : {std::pair{a, &*left}, std::pair{b, &*right}}) {
    TLigGrid* g = side.Grid;
    // The spacer rows go while the lines are laid anew (a row deleted
    // under them would bring them back at once) and come back at the end.
    g->SetSpacerRowsEnabled(false);
    while (g->RowCount() > g->FixedRows() + 1) g->DeleteRow(-1);
    // One row more than there are lines, for the heading in row 0: three lines make four rows.
    g->SetRowCount(int(lines.size()) + 1);
    g->SetCachedRowsCurrent(int(lines.size()));
    // The window holds the whole view: a count asks the window, which
    // counts the courses and leaves the placeholder lines out.
    if (!lines.isEmpty()) g->SetCachedRows(int(lines.size()));
    const int rowCount = g->RowCount();
    for (int r = 1; r <= int(lines.size()); ++r) {
      // Cells left from an earlier view are emptied first, since a placeholder line gets only its
      // semester and ID.
      for (int d = 0; d < g->DescCount(); ++d) g->SetCellByDesc(d, r, QString());
      g->SetCell(QStringLiteral("SEM"), r, lines[r - 1].section(u'^', 0, 0));
      // Placeholders get distinct negative IDs, as ID is the grid's key column. Three lines in
      // four rows give -103, -102 and -101. Other methods tell a real course from a placeholder by
      // ID >= 0, so these numbers must stay below zero.
      g->SetCell(QStringLiteral("ID"), r, QString::number(r - rowCount - 100));
    }
    QStringList used;
    for (const QStringList& course : *rows) {
      const QString k = key(course);
      // One line can hold one course, so a second one with the same key is reported and left out.
      // Rows were read in order of D.ID within a semester, course and form, so the one with the
      // lowest ID is shown.
      if (used.contains(k)) {
        MsgWarning(QStringLiteral("<big>Wystąpił zduplikowany kurs i został pominięty przy wyświetlaniu.</big>||SEM=") +
                   course.value(0).trimmed() + QStringLiteral(" / OFR_CD=") + course.value(1).trimmed() +
                   QStringLiteral(" / FRM_CD=") + course.value(2));
        continue;
      }
      used << k;
      // The list counts from 0 and row 0 is the heading, hence the 1 added.
      const int r = int(lines.indexOf(k)) + 1;
      // This also replaces the placeholder's negative ID with the course's own, which turns the
      // line into a real one.
      for (int c = 0; c < CourseColumns.size(); ++c) g->SetCell(CourseColumns[c], r, course.value(c));
      // The three keys are not among the fields read; they are the same for the whole side and
      // come from it.
      g->SetCell(QStringLiteral("UNV"), r, side.UNV);
      g->SetCell(QStringLiteral("ALBUM"), r, side.ALB);
      g->SetCell(QStringLiteral("DEGNO"), r, side.DEG);
    }
    // A spacer row heads each semester's lines.
    g->SetSpacerRowsGenCol(QStringLiteral("SEM"));
    g->SetSpacerRowColor(TColor(13784405));
    g->SetSpacerRowsEnabled(true);
    g->UpdateAll4Rows();
    if (g->CachedRowsCurrent() > 0) g->GoToDataRow(1);
    g->Invalidate();
  }
  // Called once both grids are full, since the comparison reads the two together. The calls also
  // load the marks of each side's current course and set its buttons.
  ogLeftCurrentRowChange(ogLeft);
  ogLeftCurrentRowChange(ogRight);
  return true;
}

// ---------------------------------------------------------------- rows

int TfrmMergeStudents::CourseCount(TLigGrid* AGrid) {
  // Placeholder lines are left out by their negative ID: three lines with one placeholder count as
  // two courses. An ID that is no number is left out too.
  int count = 0;
  for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r)
    if (StrToIntDef(AGrid->GetCell(QStringLiteral("ID"), r).trimmed(), -1) >= 0) ++count;
  return count;
}

void TfrmMergeStudents::EnableSideButtons(bool ALeft) {
  TLigGrid* g = ALeft ? ogLeft : ogRight;
  if (!g) return;
  // A side needs at least one row, and in the students category its buttons stay off. For courses
  // the current line must also be a real course; on a placeholder even the button for all records
  // is off until another line is chosen.
  bool on = FCategory != mcStudents && g->CachedRowsCurrent() > 0;
  if (FCategory == mcCourses) on = on && StrToIntDef(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), -1) >= 0;
  const std::array<TLigBitBtn*, 3> buttons =
      ALeft ? std::array{btnRecordLeft, btnAllLeft, btnRemoveLeft} : std::array{btnRecordRight, btnAllRight, btnRemoveRight};
  for (TLigBitBtn* b : buttons) b->SetEnabled(on);
}

void TfrmMergeStudents::ogLeftCurrentRowChange(TLigGrid* AGrid) {
  // During OpenCategory one grid may exist without the other, and the comparison needs both.
  if (FConfiguring || !ogLeft || !ogRight) return;
  FillComparison();
  const bool left = AGrid == ogLeft;
  if (FCategory == mcCourses) {
    TLigGrid* marks = left ? ogSubLeft : ogSubRight;
    const int id = StrToIntDef(AGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), -1);
    // A placeholder line gives a negative number here, which matches no course and so empties the
    // marks on that side.
    marks->SetSQL_Filter(QStringLiteral("CRS_ID='%1'").arg(id));
    marks->Refresh();
    EnableSideButtons(left);
  } else {
    EnableSideButtons(true);
    EnableSideButtons(false);
  }
}

void TfrmMergeStudents::ogLeftClick(TLigGrid* AGrid) {
  if (FCategory != mcCourses) return;
  TLigGrid* other = AGrid == ogLeft ? ogRight : ogLeft;
  const int row = std::max(AGrid->CurrentRow(), 0);
  if (other->CachedRowsCurrent() > 0) other->GoToDataRow(std::clamp(row, 1, other->CachedRowsCurrent()));
  FillComparison();
}

void TfrmMergeStudents::FillComparison() {
  if (!sgCompare || !ogLeft || !ogRight) return;
  QStringList columns;
  // The names come from the left grid and serve for both, as the two grids are set up from the
  // same category.
  for (int i = 0; i < ogLeft->ColNames()->Count(); ++i) columns << (*ogLeft->ColNames())[i];
  sgCompare->SetRowCount(int(columns.size()) + 1);
  sgCompare->SetCells(0, 0, QStringLiteral("Pole"));
  sgCompare->SetCells(1, 0, QStringLiteral("A"));
  sgCompare->SetCells(2, 0, QStringLiteral("B"));
  try {
    // A side without rows gets empty cells, so values of a row shown before do not stay in its
    // column.
    const bool a = ogLeft->CachedRowsCurrent() > 0, b = ogRight->CachedRowsCurrent() > 0;
    for (int i = 0; i < columns.size(); ++i) {
      const QString column = columns[i].trimmed();
      sgCompare->SetCells(0, i + 1, ogLeft->GetColTitle(column));
      sgCompare->SetCells(1, i + 1, a ? ogLeft->GetCurrentRowCellDisplayText(column) : QString());
      sgCompare->SetCells(2, i + 1, b ? ogRight->GetCurrentRowCellDisplayText(column) : QString());
    }
  } catch (const std::exception&) {
    // The rows filled so far stay.
  }
  sgCompare->Invalidate();
}

void TfrmMergeStudents::btnShowSidePanelClick() {
  const bool shown = btnShowSidePanel->Down();
  pCompare->SetVisible(shown);
  // A panel dragged almost shut would come back too narrow to read, so below 80 it gets its first
  // width again.
  if (shown && pCompare->Width() < 80) pCompare->SetWidth(265);
  LayoutSides();
}

void TfrmMergeStudents::btnCloseClick() { Close(); }

// ---------------------------------------------------------------- moves

bool TfrmMergeStudents::Update(const QString& AId, const QString& ATable, const QString& ASet, const QString& AWhere,
                               bool ANoRights) {
  // The server's reply stays in sQ. An empty reply counts as a failure, like one that IsResultOK
  // refuses. The call without the rights check is used for semester headers, whose move asks for
  // the right itself.
  sQ = ANoRights ? SQLUpdate_NoRights(AId, ATable, ASet, AWhere) : SQLUpdate(AId, ATable, ASet, AWhere);
  QString reply = sQ;
  return !reply.isEmpty() && IsResultOK(reply);
}

void TfrmMergeStudents::btnTransferToRightClick(int ADirection) {
  // Codes 1 and 3 go from left to right, 2 and 4 from right to left, so this one method serves
  // both sides' buttons despite its name.
  const bool fromLeft = ADirection == 1 || ADirection == 3;
  TLigGrid* source = fromLeft ? ogLeft : ogRight;
  if (!source || source->CachedRowsCurrent() <= 0) return;
  const bool single = ADirection == 1 || ADirection == 2;
  if (!MsgQuestion(single ? QStringLiteral("Przenieść wybrany rekord na drugą stronę?")
                          : QStringLiteral("Przenieść <rb>WSZYSTKIE</rb> rekordy na drugą stronę?")))
    return;
  FTag = ADirection;
  const TCategoryDef& c = Categories[FCategory];
  switch (FCategory) {
    case mcStudents: return;
    case mcPractices:
    case mcCharges:
    case mcBankTransfers:
    case mcBankAccounts:
    case mcIncomes:
    case mcEnrPoints:
    case mcStudentInfo:
    case mcStipApplications:
    case mcVirtualAccounts:
      // The move runs for each of these categories; the tests after it decide whether the warning
      // about charge headings follows. The last argument is true for the three tables whose rows
      // also carry WHO, matching the filters in ConfigureGrid.
      if (MoveOwnerRows(ADirection, Utf(c.Owner),
                        FCategory == mcCharges || FCategory == mcBankTransfers || FCategory == mcBankAccounts) &&
          FCategory == mcCharges)
        WarningIgn(ChargesWarnKey, ChargesWarnText);
      break;
    case mcStudyCourse: MoveStudyCourse(ADirection); break;
    case mcSemHeaders: MoveSemHeaders(ADirection); break;
    case mcGroups: MoveGroups(ADirection); break;
    case mcCourses:
      if (single) {
        MoveCourse(fromLeft);
        btnRefreshClick();
      } else {
        MoveAllCourses(fromLeft);
      }
      // Courses have been refreshed by now, here for a single one or at the end of MoveAllCourses,
      // so the refresh below is passed by.
      return;
    default: return;
  }
  // Refreshed after a failed move too, so that the grids show what the database holds.
  btnRefreshClick();
}

bool TfrmMergeStudents::MoveOwnerRows(int ADirection, const QString& AOwner, bool AWho1) {
  const bool fromLeft = ADirection == 1 || ADirection == 3;
  const TSide source = Side(fromLeft), target = Side(!fromLeft);
  // Only the owner column changes, and the row keeps its ID. Moving charge 5 to student 20 writes
  // "WHO_ID=20" where "ID=5"; moving all from student 10 writes it where "WHO_ID=10 and WHO=1".
  const QString table = Utf(Categories[FCategory].BaseTable), set = AOwner + u'=' + target.ID;
  if (ADirection == 1 || ADirection == 2) {
    const QString id = source.Grid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    // Without an ID the condition would end after the equals sign, so nothing is sent.
    if (id.isEmpty()) return false;
    return Update(QStringLiteral("ID01850003"), table, set, QStringLiteral("ID=") + id);
  }
  QString where = AOwner + u'=' + source.ID;
  // Without this a move of all rows would also take rows of another kind of owner with the same
  // number.
  if (AWho1) where += QStringLiteral(" and WHO=1");
  return Update(ADirection == 3 ? QStringLiteral("ID01850005") : QStringLiteral("ID01850004"), table, set, where);
}

bool TfrmMergeStudents::MoveStudyCourse(int ADirection) {
  const bool fromLeft = ADirection == 1 || ADirection == 3;
  const TSide source = Side(fromLeft), target = Side(!fromLeft);
  TLigGrid* g = source.Grid;
  // The row's keys and ID are read before the updates. The first update changes STUDENT_ID alone,
  // so the old UNV, ALBUM and DEGNO still find the row in the second.
  const QString rowKey = QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3'")
                             .arg(g->GetCurrentRowCell(QStringLiteral("UNV")).trimmed(),
                                  g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(),
                                  g->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed());
  const QString id = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // The operation's owner and its key go together.
  if (!SQL::BeginTransaction()) return false;
  bool ok = MoveOwnerRows(ADirection, QStringLiteral("STUDENT_ID"), false);
  if (ok) {
    if (ADirection == 1 || ADirection == 2)
      ok = Update(QStringLiteral("ID01850012"), QStringLiteral("E_STUDY_COURSE"), target.KeySet(),
                  rowKey + QStringLiteral(" and ") + QStringLiteral("ID") + QStringLiteral("='%1'").arg(id));
    else
      ok = Update(QStringLiteral("ID01850013"), QStringLiteral("E_STUDY_COURSE"), target.KeySet(), source.KeyWhere());
  }
  // A failed update or a failed commit both lead to the rollback, so an entry can't end with the
  // new owner and the old key.
  if (ok) ok = SQL::Commit();
  if (!ok) SQL::RollBack();
  return ok;
}

bool TfrmMergeStudents::MoveSemHeaders(int ADirection) {
  const bool fromLeft = ADirection == 1 || ADirection == 3;
  const bool single = ADirection == 1 || ADirection == 2;
  const TSide source = Side(fromLeft), target = Side(!fromLeft);
  TLigGrid* g = source.Grid;
  // The same condition serves the courses and the headers, as both tables name these columns
  // alike. For a single header it adds the semester; for all of them it is the whole record's key.
  const QString where =
      single ? QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3' and SEM='%4'")
                   .arg(g->GetCurrentRowCell(QStringLiteral("UNV")).trimmed(),
                        g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(),
                        g->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed(),
                        g->GetCurrentRowCell(QStringLiteral("SEM")).trimmed())
             : source.KeyWhere();
  const int courses = SQL::Count(QStringLiteral("*"), QStringLiteral("D_COURSES"), where);
  // Courses are tied to a header by key and semester, and would be left without one if it moved
  // first. A count below zero stops the move as well, but without the message, since nothing is
  // known about the courses then.
  if (courses != 0) {
    if (courses > 0)
      MsgWarning(single ? QStringLiteral("W semestrze są wpisy - proszę najpierw je przenieść.")
                        : QStringLiteral("W semestach studenta są wpisy - proszę najpierw je przenieść."));
    return false;
  }
  // The move itself passes the data rights by; the user's right to the
  // source headers is asked first.
  if (!EditOperationGranted(QStringLiteral("D_STDSEM"), where, true)) return false;
  // The last argument selects the update that leaves out the rights check, which is why the
  // question above must stay in front of it.
  return Update(single ? QStringLiteral("ID01850007") : QStringLiteral("ID01850009"), QStringLiteral("D_STDSEM"),
                target.KeySet(), where, true);
}

bool TfrmMergeStudents::MoveGroups(int ADirection) {
  const bool fromLeft = ADirection == 1 || ADirection == 3;
  const TSide source = Side(fromLeft), target = Side(!fromLeft);
  TLigGrid* g = source.Grid;
  if (ADirection == 1 || ADirection == 2) {
    // The membership is found by the student's keys and the group code, not by ID. The code is
    // text and may hold a quote, so it goes through QuotedStr.
    const QString where = QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3' and ")
                              .arg(g->GetCurrentRowCell(QStringLiteral("UNV")).trimmed(),
                                   g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(),
                                   g->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed()) +
                          QStringLiteral("GRP_CD") + u'=' + QuotedStr(g->GetCurrentRowCell(QStringLiteral("GRP_CD")).trimmed());
    return Update(QStringLiteral("ID01850010"), QStringLiteral("D_STDGRP"), target.KeySet(), where);
  }
  return Update(QStringLiteral("ID01850011"), QStringLiteral("D_STDGRP"), target.KeySet(), source.KeyWhere());
}

bool TfrmMergeStudents::MoveCourse(bool AFromLeft) {
  // A course can stand only under a semester header. The steps are: pass over a placeholder, make
  // sure the target has the header, read it, then write its study fields and the target's keys
  // into the course.
  const TSide source = Side(AFromLeft), target = Side(!AFromLeft);
  TLigGrid* g = source.Grid;
  const int id = StrToIntDef(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), -1);
  // A line of the other record only.
  if (id < 0) return true;
  const QString sem = g->GetCurrentRowCell(QStringLiteral("SEM")).trimmed();
  // A semester that is no number is looked up as 0, and the same 0 is written to the course at the
  // end.
  const QString headerWhere = target.KeyWhere() + QStringLiteral(" and SEM=") + QString::number(StrToIntDef(sem, 0));
  if (SQL::Count(QStringLiteral("*"), QStringLiteral("D_STDSEM"), headerWhere) <= 0) {
    if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> Student po drugiej stronie nie ma nagłówka semestru <bb>") +
                     TOOL_GetSemesterNameStr(sem) + QStringLiteral("</bb>||||") +
                     QStringLiteral("<b>Dodać brakujący nagłówek?</b>||||(NIE - przerwanie operacji)")))
      return false;
    // The window reads these values by position, so their order must stay: the target's album,
    // DEGNO and UNV, seven study fields from the target grid's current row, SEMNO from the course
    // being moved, then four fixed settings, fifteen in all.
    TLigGrid* t = target.Grid;
    QStringList values{target.ALB, target.DEG, target.UNV};
    for (const char* c : {"FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS"})
      values << t->GetCurrentRowCell(QString::fromLatin1(c)).trimmed();
    values << g->GetCurrentRowCell(QStringLiteral("SEMNO")).trimmed() << Bool2Char(false) << QStringLiteral("1")
           << QStringLiteral("1") << QStringLiteral("0");
    // A hook that isn't installed counts as a refusal. The course has not been touched at this
    // point, so stopping leaves it with its old owner.
    if (!AddSemesterHeaderHook || !AddSemesterHeaderHook(this, values.join(QStringLiteral("{#}")), sem, nullptr)) {
      MsgWarning(QStringLiteral("Przerwanie operacji przenoszenia kursu (brak nagłówka semestru po drugiej stronie)."));
      return false;
    }
  }
  // Read after the header may have been added, so that the course takes the values really stored
  // and not those proposed to the window.
  const std::optional<TMergeRows> header = ReadMergeRows(QStringLiteral("ID01850015"), QStringLiteral("FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO"),
                                               QStringLiteral("D_STDSEM"), headerWhere);
  if (!header) return false;
  if (header->empty()) {
    MsgWarning(QStringLiteral("Student nie ma odpowiedniego nagłówka semestru!"));
    return false;
  }
  const QStringList& h = header->front();
  // SEMNO is the eighth field read, so it is at 7. One that is no number becomes 1.
  const int semno = StrToIntDef(h.value(7).trimmed(), 1);
  // The course takes the study fields of its new header, so that the two agree. The year follows
  // from the semester number by whole division, (semno + 1) / 2: semesters 1 and 2 give year 1, 3
  // gives year 2 and 7 gives year 4.
  const QString set =
      target.KeySet() + QStringLiteral(", FAC='%1', MJR='%2', SPC='%3', SPZ='%4', BRANCH='%5', STYP='%6', SSYS='%7', ")
                            .arg(h.value(0).trimmed(), h.value(1).trimmed(), h.value(2).trimmed(), h.value(3).trimmed(),
                                 h.value(4).trimmed(), h.value(5).trimmed(), h.value(6).trimmed()) +
      QStringLiteral("SEMNO='%1', YEARNO='%2', SEM='%3'").arg(semno).arg((semno + 1) / 2).arg(StrToIntDef(sem, 0));
  // The course keeps its ID, and the marks refer to it by CRS_ID, so they go along without an
  // update of their own.
  return Update(QStringLiteral("ID01850016"), QStringLiteral("D_COURSES"), set, QStringLiteral("ID=%1").arg(id));
}

void TfrmMergeStudents::MoveAllCourses(bool AFromLeft) {
  TLigGrid* g = AFromLeft ? ogLeft : ogRight;
  // The grid is not refreshed inside the loop, so line numbers stay valid while courses leave the
  // source in the database.
  const int rows = g->CachedRowsCurrent();
  for (int r = 1; r <= rows; ++r) {
    // MoveCourse works on the current row, so each line is made current first. A placeholder
    // returns true there and the run goes on; a refusal or a failure ends it. There is no common
    // transaction, so courses moved before the stop stay moved.
    g->GoToDataRow(r);
    if (!MoveCourse(AFromLeft)) break;
  }
  btnRefreshClick();
}

// ---------------------------------------------------------------- removal

void TfrmMergeStudents::btnRemoveLeftClick(int ASide) {
  const bool left = ASide == 1;
  TLigGrid* g = left ? ogLeft : ogRight;
  if (!g || g->CachedRowsCurrent() <= 0) return;
  if (!MsgQuestion(FCategory == mcCourses
                       ? QStringLiteral("<big><b>UWAGA:</b> <rb>Usunąć</rb> fizycznie wybrany kurs <rb>WRAZ z OCENAMI</rb> ?</big>")
                       : QStringLiteral("<big><b>UWAGA:</b> <rb>Usunąć</rb> fizycznie wybrany rekord ?</big>")))
    return;
  FTag = ASide;
  RemoveRow(g, left);
  // The refresh follows whether the row was deleted or not.
  btnRefreshClick();
}

void TfrmMergeStudents::RemoveRow(TLigGrid* AGrid, bool) {
  TLigGrid* g = AGrid;
  const QString id = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // A student's own record is not deleted from this window. The test on the ID also stops a
  // placeholder course line and an empty grid cell.
  if (FCategory == mcStudents || StrToIntDef(id, -1) < 0) return;
  const QString row = QStringLiteral("ID=") + id;
  switch (FCategory) {
    case mcSemHeaders: {
      // The courses are looked for by key and semester, as they hold no number of their header.
      // The header itself is then deleted by its ID.
      const QString where = QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3' and SEM='%4'")
                                .arg(g->GetCurrentRowCell(QStringLiteral("UNV")).trimmed(),
                                     g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed(),
                                     g->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed(),
                                     g->GetCurrentRowCell(QStringLiteral("SEM")).trimmed());
      const int courses = SQL::Count(QStringLiteral("*"), QStringLiteral("D_COURSES"), where);
      // The same rule as for a move: no header goes while it has courses, and a failed count stops
      // the removal without a message.
      if (courses != 0) {
        if (courses > 0) MsgWarning(QStringLiteral("W semestrze są wpisy - nie można usunąć nagłówka semestru."));
        return;
      }
      SQL::Delete(QStringLiteral("D_STDSEM"), row);
      return;
    }
    case mcCourses: {
      // The course goes only with its marks.
      if (!SQL::BeginTransaction()) return;
      // The marks go first, as they point to the course. If deleting them fails the course is not
      // tried, and the rollback below undoes what was done.
      bool ok = SQL::Delete(QStringLiteral("D_CRSMRK"), QStringLiteral("CRS_ID=") + id) &&
                SQL::Delete(QStringLiteral("D_COURSES"), row);
      if (ok) ok = SQL::Commit();
      if (!ok) SQL::RollBack();
      return;
    }
    case mcCharges: {
      // A charge leaves its row in the charge history first.
      if (!ChargeHistorySaveByIDHook) {
        MsgWarning(QStringLiteral("Nie można usunąć opłaty: historia opłat nie jest dostępna, a opłata musi zostać w "
                                  "niej zapisana przed usunięciem."));
        return;
      }
      if (!SQL::BeginTransaction()) return;
      // The history is written inside the same transaction. Should the delete or the commit fail,
      // the history row is undone together with it.
      bool ok = ChargeHistorySaveByIDHook(id.toInt()) && SQL::Delete(QStringLiteral("C_DETAILS"), row);
      if (ok) ok = SQL::Commit();
      if (!ok) {
        SQL::RollBack();
        return;
      }
      // Reached after the commit alone, because the charge headings need renewing only once a
      // charge is really gone.
      WarningIgn(ChargesWarnKey, ChargesWarnText);
      return;
    }
    // The other categories are deleted by ID in one statement and so need no transaction. The base
    // table is named because the shown table may be a join.
    default: SQL::Delete(Utf(Categories[FCategory].BaseTable), row); return;
  }
}

// ---------------------------------------------------------------- opening

void InstallMergeStudentsHook() {
  OpenMergeStudentsHook = [](TComponent* AOwner, TDbTable& ARows) {
    // A comparison needs two records, so fewer open nothing. With more than two the first two are
    // used.
    if (ARows.Count() < 2) return;
    // The window isn't modal and the call returns while it is open. It has copied the keys it
    // needs from the rows and frees itself when closed.
    auto* form = Make<TfrmMergeStudents>(AOwner, ARows, &CurrentUser());
    form->Show();
    form->SetWindowState(wsMaximized);
  };
}

void RemoveMergeStudentsHook() { OpenMergeStudentsHook = nullptr; }
