/*
 * Shows and edits one web registration with its candidate's data, results, survey, payments and
 * photo. ReadFromTable loads the REG_PREFERENCE row, takes the candidate's number WhoID from it
 * and then fills what depends on WhoID, so its steps must keep their order. Fields of the main and
 * exam pages mark the form modified and wait for Save, while results, survey answers, the photo
 * and the matura type are written at once. FReading silences the change handlers while code sets
 * the controls. The free functions hold the queries and writes that need no form.
 */
#include "recruitment/registrations/taRegFormE.h"

#include <QScopeGuard>
#include <cmath>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include <QRegularExpression>
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "recruitment/candidate/taRegExamMarkAE.h"
#include "recruitment/window/taEnrGroupShared.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Photo.h"
#include "students/frames/taEwdPicture.h"
#include "students/numbering/Tools.Common.h"
#include "recruitment/registrations/taRegCommon.h"
#include "recruitment/registrations/taRegList.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// ReadFromTable and Save address these columns by name, so a column that gets a new control has to
// be added here too.
const char* const kRecordFields =
    "FORM_RECEIVED, VACCNUMBER, TO_PAY, PAID, VERIFIED, CAND_REGNO, MJR_ID, MOVED_TO_ENR, CK, BANKNO, SCHOOLNO, ACCNO, "
    "ENR_FOLDER_NO, ENR_SEM, ENR_RECR, SEQ, EXAM_TIME, DELETED, ENR_DATE,SELF_CONFIRM_PAY, SELF_CONFIRM_PAY_IP, "
    "SELF_CONFIRM_PAY_TS ";
// Callers write their conditions with the aliases RP and RC. A condition on RC.ARC drops
// preferences without a candidate in spite of the left join, because a comparison with NULL is not
// true.
const QString kPrefWithCandidate = QStringLiteral("REG_PREFERENCE RP LEFT JOIN REG_CANDIDATE RC ON RP.CAND_REGNO = RC.REGNO");

// Missing settings count as no match. AfterConstruction keeps the result in FLindaku, which hides
// the payments and exam pages and skips reading their data.
bool Lindaku() {
  return TASettings() && TASettings()->SchoolName.contains(QLatin1String("GPWSZ w Lindaku"), Qt::CaseInsensitive);
}

}  // namespace

// Takes the highest folder number among candidates who are not archived and adds one. The numbers
// are compared here and not in the query because the column holds text: of "7", "12" and "A3" the
// last fails to convert and the answer is 13, while a text maximum would not be 12. With no usable
// number the result is 1. The number is not reserved, so someone else may take it before Save.
int RegNextFolderNumber() {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13171003"), QStringLiteral("DISTINCT RP.ENR_FOLDER_NO"), kPrefWithCandidate,
                       QStringLiteral("RC.ARC = '%1'").arg(Bool2Char(false)), QString(), rows))
    return 1;
  qint64 high = 0;
  for (const QStringList& r : rows) {
    bool ok = false;
    const qint64 v = r.value(0).trimmed().toLongLong(&ok);
    if (ok && v > high) high = v;
  }
  return int(high + 1);
}

// The candidate's own preferences are left out, so one person may use the same folder number in
// several of them. The comparison is between texts: "007" and "7" are different numbers here.
bool RegFolderNumberTaken(const QString& ARegNo, const QString& AFolderNo) {
  return SQL::Count(QStringLiteral("RP.ID"), kPrefWithCandidate,
                    QStringLiteral("RC.ARC = '%1' AND RC.REGNO <> %2 AND RP.ENR_FOLDER_NO = %3")
                        .arg(Bool2Char(false), RegQuoted(ARegNo.trimmed()), RegQuoted(AFolderNo.trimmed()))) > 0;
}

// Writes one edited cell of the results, keyed by candidate, exam name and exam type. AHasRow
// decides between an update and an insert. False means that nothing was stored, and the grid uses
// it to refuse the change.
bool RegSaveResultCell(const QString& ARegNo, const QString& AColumn, const QString& AText, int AExamName, int AExamType,
                       int APointsType, bool AHasRow) {
  const QString column = AColumn.trimmed().toUpper();
  // The column name goes into the statement, so just the two editable columns are let through.
  if (column != QLatin1String("POINTS") && column != QLatin1String("OBLIGATORY")) return false;
  TUpdateInsertSQL s;
  if (column == QLatin1String("POINTS")) {
    bool number = false;
    // A decimal comma is accepted: "7,5" becomes 7.5. The value must then pass the scale check for
    // its points type before it is put into the statement.
    const double value = QString(AText.trimmed()).replace(u',', u'.').toDouble(&number);
    if (number) {
      if (!TOOL_CheckScaleValue(APointsType, value)) return false;
      s.Put(column, value);
      s.Put(QStringLiteral("POINTS_MANUAL"), true);
    } else {
      // Text that is no number, an empty cell included, resets an existing result to -1 and takes
      // the manual flag down. Without a row there is nothing to reset, and no row is created for
      // it.
      if (!AHasRow) return false;
      s.Put(column, -1.0);
      s.Put(QStringLiteral("POINTS_MANUAL"), false);
    }
  } else {
    s.Put(column, RegFlag(AText));
    s.Put(QStringLiteral("POINTS_MANUAL"), true);
  }
  if (AHasRow)
    return s.Update(QStringLiteral("REG_POINTS"),
                    QStringLiteral("CAND_REGNO = %1 AND CD_EXAM_NAME = '%2' AND CD_EXAM_TYPE = '%3'")
                        .arg(RegQuoted(ARegNo))
                        .arg(AExamName)
                        .arg(AExamType),
                    tfWithFooter);
  // A new row needs the three key columns as well, since the update above finds results by them.
  s.Put(QStringLiteral("CAND_REGNO"), ARegNo.trimmed());
  s.Put(QStringLiteral("CD_EXAM_NAME"), AExamName);
  s.Put(QStringLiteral("CD_EXAM_TYPE"), AExamType);
  return s.Insert(QStringLiteral("REG_POINTS"), tfWithFooter);
}

// Averages the candidate's results of exam type 11, stores the mean in SS_MEAN and returns it. It
// is rounded to three decimals by scaling: a sum of 13 over 3 results gives 4.33333, times 1000 is
// 4333.33, rounded 4333, so 4.333 is stored. The count is tested before the division, and with no
// such results 0 is written.
double RegRecountMean(const QString& ARegNo) {
  double mean = 0;
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID13171007"), QStringLiteral("sum(P.POINTS), count(P.POINTS)"), QStringLiteral("REG_POINTS P"),
                      QStringLiteral("P.CAND_REGNO = %1 AND P.ID IS NOT NULL AND P.CD_EXAM_TYPE=11").arg(RegQuoted(ARegNo)),
                      QString(), rows) &&
      !rows.isEmpty()) {
    const int count = rows.first().value(1).trimmed().toInt();
    if (count > 0) mean = std::round(RegAmount(rows.first().value(0)) / count * 1000.0) / 1000.0;
  }
  UPDATE_1Float(QStringLiteral("REG_CANDIDATE"), QStringLiteral("SS_MEAN"), mean, QStringLiteral("REGNO=") + RegQuoted(ARegNo));
  return mean;
}

TfrmRegFormE::TfrmRegFormE(TComponent* AOwner) : TLigForm(AOwner) {}
TfrmRegFormE::~TfrmRegFormE() = default;

// The form's own actions are asked first, so Ctrl+Enter and Esc reach aSave and aClose before the
// base form handles the key.
bool TfrmRegFormE::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  return (ActionList && ActionList->IsShortCut(sc)) || TLigForm::IsShortCut(AKey, AShift);
}

// Builds the form in dependency order: the action list before its actions, the actions before
// their buttons, and the pages before the Build methods that place controls on them. No data is
// read here; that waits for ReadFromTable.
void TfrmRegFormE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmRegFormE"));
  SetCaption(QStringLiteral("Podanie z rejestracji WWW"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 860, 760);
  FLindaku = Lindaku();
  // The builder gets a callback that marks the form modified. The FReading test keeps the values
  // set by ReadFromTable from enabling the save action.
  TFormBuilder b{this, [this] {
                   if (!FReading) SetModified(true);
                 }};
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 860, 28);
  pHeader->SetAlign(alTop);
  b.Label(pHeader, "lCandidateCaption", "Kandydat:", 8, 6, 66);
  lCandidate = b.Label(pHeader, "lCandidate", "- - -", 76, 6, 520);
  b.Label(pHeader, "lPreferenceCaption", "Podanie:", 610, 6, 56);
  lPreference = b.Label(pHeader, "lPreference", "", 668, 6, 90);
  btnPrev = b.Button(pHeader, "btnPrev", "<", 770, 2, 38, [this] { Step(-1); }, "Poprzedni kandydat na liście");
  btnNext = b.Button(pHeader, "btnNext", ">", 812, 2, 38, [this] { Step(1); }, "Następny kandydat na liście");

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 720, 860, 40);
  pButtons->SetAlign(alBottom);
  ActionList = Make<TActionList>(this);
  aSave = Make<TAction>(this);
  aSave->SetName(QStringLiteral("aSave"));
  aSave->SetActionList(ActionList);
  aSave->SetCaption(QStringLiteral("&Zapisz"));
  aSave->SetHint(QStringLiteral("Zapis danych"));
  aSave->ShortCut = TextToShortCut(QStringLiteral("Ctrl+Enter"));
  aSave->OnExecute = [this](TObject*) { Save(); };
  aSave->SetEnabled(false);
  aClose = Make<TAction>(this);
  aClose->SetName(QStringLiteral("aClose"));
  aClose->SetActionList(ActionList);
  aClose->SetCaption(QStringLiteral("Zamknij"));
  aClose->ShortCut = TextToShortCut(QStringLiteral("Esc"));
  aClose->OnExecute = [this](TObject*) { SetModalResult(mrCancel); };
  btnSave = PlaceControl<TLigBitBtn>(this, pButtons, "btnSave", 640, 8, 100, 25);
  btnSave->SetAction(aSave);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 750, 8, 100, 25);
  btnClose->SetAction(aClose);

  pcMain = PlaceControl<TLigAdvPages>(this, this, "pcMain", 0, 28, 860, 692);
  pcMain->SetAlign(alClient);
  tsMain = b.Page(pcMain, "tsMain", "Podstawowe");
  tsPoints = b.Page(pcMain, "tsPoints", "Punkty");
  tsSurvey = b.Page(pcMain, "tsSurvey", "Ankieta");
  tsPayments = b.Page(pcMain, "tsPayments", "Wpłaty");
  tsExamDeclr = b.Page(pcMain, "tsExamDeclr", "Egzaminy i blokady");
  BuildMain();
  BuildPhoto();
  BuildPoints();
  BuildSurvey();
  BuildPayments();
  BuildExams();
  // The pages are hidden but their controls have been built, because reading and saving still
  // touch some of them, such as the check boxes in gbOther.
  if (FLindaku) {
    tsPayments->SetTabVisible(false);
    tsExamDeclr->SetTabVisible(false);
  }
  OnCloseQuery = [this](TObject*, bool& ACanClose) { FormCloseQuery(ACanClose); };
  OnShow = [this](TObject*) { pcMain->SetActivePage(tsMain); };
}

// Handlers assigned here to single controls call SetModified themselves where the change waits for
// Save. The one of cmbGcseType does not, as it writes its value straight away.
void TfrmRegFormE::BuildMain() {
  TFormBuilder b{this, [this] {
                   if (!FReading) SetModified(true);
                 }};
  gbPodstawowe = b.Group(tsMain, "gbPodstawowe", "", 8, 8, 836, 250);
  eMajor = b.Edit(gbPodstawowe, "eMajor", "Kierunek :", 10, 18, 700, 200);
  eMajor->SetEnabled(false);
  cmbGcseType = b.Combo(gbPodstawowe, "cmbGcseType", "Matura :", 10, 44, 330);
  cmbGcseType->OnChange = [this](TObject*) { cmbGcseTypeChange(); };
  eSeq = b.Edit(gbPodstawowe, "eSeq", "Nr preferencji :", 10, 70, 200, 2);
  eSeq->SetDataType(edtCardinal);
  eFolderNo = b.Edit(gbPodstawowe, "eFolderNo", "Nr teczki :", 10, 96, 250, 20);
  eFolderNo->SetDataType(edtCardinal);
  btnNewFolder = b.Button(gbPodstawowe, "btnNewFolder", "Nowy", 266, 95, 60, [this] { btnNewFolderClick(); });
  chbVerified = b.Check(gbPodstawowe, "chbVerified", "Kandydat zweryfikowany", 440, 44, 300);
  chbVerified->OnClick = [this](TObject*) { chbVerifiedClick(); };
  chbDeleted = b.Check(gbPodstawowe, "chbDeleted", "Deklaracja skasowana", 440, 70, 300);
  chbDeleted->SetHint(QStringLiteral("Kandydat skasował deklaracje na kierunek"));
  chbDeleted->OnClick = [this](TObject*) { chbDeletedClick(); };
  chbMovedToEnr = b.Check(gbPodstawowe, "chbMovedToEnr", "Deklaracja przeniesiona", 440, 96, 300);
  chbMovedToEnr->SetHint(QStringLiteral("Deklaracja na kierunek przeniesiona na listę F3"));
  chbMovedToEnr->OnClick = [this](TObject*) { chbMovedToEnrClick(); };
  eToPay = b.Edit(gbPodstawowe, "eToPay", "Do zapłaty :", 10, 122, 250, 12);
  eToPay->SetDataType(edtMoneyPositive);
  ePaid = b.Edit(gbPodstawowe, "ePaid", "Zapłacono :", 10, 148, 250, 12);
  ePaid->SetDataType(edtMoneyPositive);
  btnAll = b.Button(gbPodstawowe, "btnAll", "Całość", 266, 147, 60, [this] { btnAllClick(); });
  lSelfConfirm = b.Label(gbPodstawowe, "lSelfConfirm", "potwierdzono samodzielnie", 336, 152, 180);
  lSelfConfirm->SetVisible(false);
  eAccount = b.Edit(gbPodstawowe, "eAccount", "Konto do wpłaty :", 10, 174, 500, 60);
  eAccount->SetEnabled(false);
  b.Label(gbPodstawowe, "lDocuments", "Dokumenty otrzym. :", 10, 202, 106);
  chbFormReceived = b.Check(gbPodstawowe, "chbFormReceived", " (formularz)", 120, 200, 120);
  chbFormReceived->OnClick = [this](TObject*) { chbFormReceivedClick(); };
  dpEnrDate = b.Date(gbPodstawowe, "dpEnrDate", "Dokumenty złożono :", 440, 200, 260, 130);
  dpEnrDate->SetHint(QStringLiteral("Data przyjęcia dokumentów"));
  dpEnrDate->OnChange = [this](TObject*) { dpEnrDateChange(); };
  // The personal data as the portal's form asks for them.
  sgPersonalData = PlaceControl<TLigStringGrid>(this, tsMain, "sgPersonalData", 8, 264, 620, 390);
  sgPersonalData->SetColCount(2);
  sgPersonalData->SetRowCount(1);
  sgPersonalData->SetFixedCols(0);
  sgPersonalData->SetFixedRows(0);
  sgPersonalData->SetDefaultRowHeight(18);
  sgPersonalData->SetColWidths(0, 400);
  // The second column gets what is left of the grid's width: 620 - 400 - 26 = 194.
  sgPersonalData->SetColWidths(1, 620 - 400 - 26);
  // Cells are drawn by the kind of row: group headings bold on grey, labels bold on light grey,
  // values plain on white. The row number is checked against PersonalRows because the grid keeps
  // one row even when the list is empty.
  sgPersonalData->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
    TCanvas& c = sgPersonalData->Canvas();
    c.Brush().SetStyle(bsSolid);
    const TRegPersonalRow* row = ARow >= 0 && ARow < PersonalRows.size() ? &PersonalRows[ARow] : nullptr;
    TColor back = clWhite, fore = clBlack;
    bool bold = false;
    if (row && row->Group) {
      back = TColor(0xC0C0C0);
      bold = true;
    } else if (row && ACol == 0) {
      back = TColor(0xEAEAEA);
      bold = true;
      // Colours are stored with red in the lowest byte, so 0xFF is pure red and marks the label of
      // a required field.
      if (row->Required) fore = TColor(0xFF);
    }
    c.Brush().SetColor(back);
    c.FillRect(R);
    // Colour and style are set for each cell, since the canvas is shared and a bold heading would
    // otherwise carry over to the cells drawn after it.
    c.Font().SetColor(fore);
    c.Font().SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    c.TextOut(R.Left + 3, R.Top + 2, sgPersonalData->Cells(ACol, ARow));
  };
}

// The builder's callback is empty on purpose: photo changes go to the database at once and must
// not enable the save action.
void TfrmRegFormE::BuildPhoto() {
  TFormBuilder b{this, [] {}};
  pPhoto = PlaceControl<TLigPanel>(this, tsMain, "pPhoto", 636, 264, 208, 250);
  lPhoto = b.Label(pPhoto, "lPhoto", "Brak zdjęcia", 8, 4, 190);
  imgPhoto = PlaceControl<TImage>(this, pPhoto, "imgPhoto", 8, 24, 150, 180);
  imgPhoto->SetVisible(false);
  shpPhotoStatus = PlaceControl<TShape>(this, pPhoto, "shpPhotoStatus", 162, 194, 10, 10);
  shpPhotoStatus->SetVisible(false);
  btnShowPhoto = b.Button(pPhoto, "btnShowPhoto", "Pokaż", 162, 24, 40, [this] { btnShowPhotoClick(); },
                          "Pokaż zdjęcie / pokaż pełne zdjęcie");
  btnLoadPicture = b.Button(pPhoto, "btnLoadPicture", "Wczytaj", 8, 214, 90, [this] { btnLoadPictureClick(); },
                            "Otwórz plik JPG ze zdjęciem i zapisz zdjęcie do bazy danych");
  btnClearPhoto = b.Button(pPhoto, "btnClearPhoto", "Usuń", 162, 52, 40, [this] { btnClearPhotoClick(); }, "Usuń zdjęcie");
}

void TfrmRegFormE::HidePhoto() {
  imgPhoto->SetVisible(false);
  btnShowPhoto->SetVisible(false);
  btnClearPhoto->SetVisible(false);
  shpPhotoStatus->SetVisible(false);
  lPhoto->SetCaption(QStringLiteral("Brak zdjęcia"));
  pPhoto->SetColor(TColor(0xBBFFFA));
}

// Picture, buttons and caption all follow the result of the load, so a photo row that cannot be
// shown looks the same as no photo.
void TfrmRegFormE::LoadPhotoImage() {
  const bool shown = TOOL_LoadPhotoFromDB(imgPhoto, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"),
                                          QStringLiteral("PHOTO_BLOB"), FPhotoID, imgPhoto->Width(), imgPhoto->Height());
  imgPhoto->SetVisible(shown);
  btnShowPhoto->SetVisible(shown);
  btnClearPhoto->SetVisible(shown);
  lPhoto->SetCaption(shown ? QString() : QStringLiteral("Brak zdjęcia"));
}

// An FPhotoID of "0" means that the candidate has no photo. Otherwise the user's PhotoAutoShow
// setting decides whether the picture is loaded now or the panel merely says that there is one and
// leaves the loading to btnShowPhoto.
void TfrmRegFormE::ShowPhotoPanel() {
  if (FPhotoID == QLatin1String("0")) {
    HidePhoto();
    return;
  }
  if (CurrentUser().PhotoAutoShow) {
    LoadPhotoImage();
  } else {
    imgPhoto->SetVisible(false);
    btnShowPhoto->SetVisible(true);
    btnClearPhoto->SetVisible(true);
    lPhoto->SetCaption(QStringLiteral("Jest zdjęcie"));
    pPhoto->SetColor(TColor(0xEED7CC));
  }
  ShowPhotoStatus(*shpPhotoStatus, FPhotoStatus);
}

// The status is stored with the candidate and not with the photo row. The mark is redrawn only
// when there is a photo, so the call made after a removal does not bring it back onto the empty
// panel.
bool TfrmRegFormE::WritePhotoStatus() {
  if (!SetPhotoStatus(QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO=") + RegQuoted(WhoID), FPhotoStatus, true)) return false;
  if (FPhotoID != QLatin1String("0")) ShowPhotoStatus(*shpPhotoStatus, FPhotoStatus);
  return true;
}

// The button works in two stages: while the picture is hidden a click loads it into the panel, and
// once it is visible the next click opens the viewer.
void TfrmRegFormE::btnShowPhotoClick() {
  if (!imgPhoto->Visible()) {
    LoadPhotoImage();
    return;
  }
  auto* viewer = Make<TfrmPicture>(this);
  // The viewer is freed on every way out of the method, so its status and modified flag have to be
  // read before the end.
  auto free = qScopeGuard([viewer] { viewer->Free(); });
  TOOL_LoadPhotoFromDB(viewer->Image, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"), FPhotoID,
                       0, 0);
  viewer->SetPhotoStatus(FPhotoStatus);
  viewer->ShowModal();
  FPhotoStatus = viewer->PhotoStatus();
  if (viewer->Modified()) WritePhotoStatus();
}

void TfrmRegFormE::btnLoadPictureClick() {
  if (WhoID.isEmpty()) return;
  QString file;
  if (!SelectOpenFile(QStringLiteral("All JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
                                     "(*.jpeg)|*.jpeg"),
                      QString(), file))
    return;
  LoadPicture(file);
}

// Stores the file in E_PHOTO first and then points the candidate's PHOTO_ID at that row. It
// returns true when both steps worked; the status is written afterwards and does not affect the
// result.
bool TfrmRegFormE::LoadPicture(const QString& AFileName) {
  if (WhoID.isEmpty()) return false;
  const TTASettings* settings = TASettings();
  // A candidate with a photo row gets it replaced: a second row would be
  // left behind, pointed at by nobody.
  const bool insert = FPhotoID.toInt() < 1;
  // The variable goes in as the ID of the row to replace, or empty for a new one, and is read
  // afterwards as the ID of the row that was written.
  QString photo = insert ? QString() : FPhotoID;
  bool done = false;
  if (TOOL_LoadCheckedPhoto(nullptr, AFileName, QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"),
                            photo, settings ? settings->PhotoWidth : 0, settings ? settings->PhotoHeight : 0,
                            settings ? settings->PhotoQuality : 90, insert)) {
    // FPhotoID and FPhotoStatus change after the candidate's row has been updated, so a failure
    // leaves them describing the photo that the candidate had before.
    if (UPDATE_1Int(QStringLiteral("REG_CANDIDATE"), QStringLiteral("PHOTO_ID"), StrToIntDef(photo, 0),
                    QStringLiteral("REGNO=") + RegQuoted(WhoID), true)) {
      FPhotoID = QString::number(StrToIntDef(photo, 0));
      FPhotoStatus = 2;
      WritePhotoStatus();
      MsgInfo(QStringLiteral("Poprawnie zapisano [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcie")));
      done = true;
    } else {
      // The new photo row must not stay behind without its candidate.
      if (insert) SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID = %1").arg(StrToIntDef(photo, 0)), true);
      MsgError(QStringLiteral("Błąd podczas zapisu [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcia")));
    }
  } else {
    MsgError(QStringLiteral("Błąd podczas zapisu [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcia")));
  }
  pPhoto->SetColor(clBtnFace);
  // This runs after a failure too, so the panel goes back to showing the photo the candidate still
  // has.
  if (FPhotoID != QLatin1String("0")) {
    LoadPhotoImage();
    ShowPhotoStatus(*shpPhotoStatus, FPhotoStatus);
  }
  return done;
}

// Clears the candidate's PHOTO_ID before deleting the photo row, so that the candidate never
// points at a deleted row. The form's fields are reset once both statements have worked; until
// then the local number is kept for restoring the reference.
bool TfrmRegFormE::btnClearPhotoClick() {
  if (WhoID.isEmpty() || FPhotoID == QLatin1String("0")) return false;
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć [b]%1[/b] z bazy danych?").arg(QStringLiteral("zdjęcie")))) return false;
  const QString candidate = QStringLiteral("REGNO=") + RegQuoted(WhoID);
  const int photo = FPhotoID.toInt();
  if (!UPDATE_1Int(QStringLiteral("REG_CANDIDATE"), QStringLiteral("PHOTO_ID"), 0, candidate, true)) return false;
  if (!SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID = %1").arg(photo))) {
    // The candidate keeps the photo the row still holds.
    UPDATE_1Int(QStringLiteral("REG_CANDIDATE"), QStringLiteral("PHOTO_ID"), photo, candidate, true);
    return false;
  }
  FPhotoID = QStringLiteral("0");
  FPhotoStatus = 0;
  HidePhoto();
  WritePhotoStatus();
  return true;
}

// The three answer editors are placed at the same spot and start hidden. ShowSurveyAnswer then
// shows the one that suits the question in the current row, both when the focus moves within a
// grid and when the page changes.
void TfrmRegFormE::BuildSurvey() {
  TFormBuilder b{this, [] {}};
  pcSurvey = PlaceControl<TLigAdvPages>(this, tsSurvey, "pcSurvey", 0, 0, 852, 520);
  tsSurveyPreference = b.Page(pcSurvey, "tsSurveyPreference", "Pytania preferencyjne");
  tsSurveyGeneral = b.Page(pcSurvey, "tsSurveyGeneral", "Pytania Ogólne");
  const auto grid = [this](TLigAdvPage* APage, const char* AName) {
    auto* g = PlaceControl<TLigStringGrid>(this, APage, AName, 0, 0, 844, 480);
    g->SetAlign(alClient);
    g->SetColCount(2);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetDefaultRowHeight(18);
    g->SetColWidths(0, 520);
    g->SetColWidths(1, 300);
    g->SetCells(0, 0, QStringLiteral("Pytanie"));
    g->SetCells(1, 0, QStringLiteral("Odpowiedź"));
    g->OnFocusCell = [this](TObject*, int, int) { ShowSurveyAnswer(); };
    return g;
  };
  gSurveyPreference = grid(tsSurveyPreference, "gSurveyPreference");
  gSurvey = grid(tsSurveyGeneral, "gSurvey");
  pcSurvey->OnChangePage = [this](TObject*) { ShowSurveyAnswer(); };
  gbSurveyDetails = b.Group(tsSurvey, "gbSurveyDetails", "Dane szczegółowe", 8, 528, 836, 60);
  cmbSurvAnswer = b.Combo(gbSurveyDetails, "cmbSurvAnswer", "Odpowiedź :", 10, 22, 500);
  dpSurvAnswer = b.Date(gbSurveyDetails, "dpSurvAnswer", "Odpowiedź :", 10, 22, 260);
  eSurvAnswer = b.Edit(gbSurveyDetails, "eSurvAnswer", "Odpowiedź :", 10, 22, 500, 300);
  btnSaveAnswer = b.Button(gbSurveyDetails, "btnSaveAnswer", "Zapisz wartość", 620, 20, 120, [this] { btnSaveAnswerClick(); });
  for (TControl* c : std::initializer_list<TControl*>{cmbSurvAnswer, dpSurvAnswer, eSurvAnswer, btnSaveAnswer}) c->SetVisible(false);
}

// Any page other than the general one counts as the preference page, so callers never get a null
// grid.
TLigStringGrid* TfrmRegFormE::ActiveSurveyGrid() const {
  return pcSurvey->ActivePage() == tsSurveyGeneral ? gSurvey : gSurveyPreference;
}

// Row 0 of the grid is the heading, so row 3 belongs to list index 2. The heading and the blank
// row of an empty list give null. The pointer leads into a list that ReadSurvey replaces, so it
// must not be kept across a new read.
const TRegSurveyAnswer* TfrmRegFormE::CurrentAnswer() const {
  const bool general = ActiveSurveyGrid() == gSurvey;
  const QList<TRegSurveyAnswer>& list = general ? SurveyGeneral : SurveyPreference;
  const int row = ActiveSurveyGrid()->Row() - 1;
  return row >= 0 && row < list.size() ? &list[row] : nullptr;
}

// General answers are stored with preference number 0, the others with the number of the
// registration shown. Both lists are read again together and the editor is then set to the current
// row.
void TfrmRegFormE::ReadSurvey() {
  SurveyPreference = RegSurveyAnswers(WhoID, PrefID);
  SurveyGeneral = RegSurveyAnswers(WhoID, 0);
  const auto fill = [](TLigStringGrid* AGrid, const QList<TRegSurveyAnswer>& AList) {
    // At least one row stays under the heading: three answers need 4 rows, and no answers still
    // need 2. That blank row may hold old text and is emptied on the next line.
    AGrid->SetRowCount(std::max<int>(2, AList.size() + 1));
    if (AList.isEmpty()) AGrid->SetCells(0, 1, QString()), AGrid->SetCells(1, 1, QString());
    for (int i = 0; i < AList.size(); ++i) {
      AGrid->SetCells(0, i + 1, AList[i].Question);
      AGrid->SetCells(1, i + 1, RegSurveyShownAnswer(AList[i]));
    }
    AGrid->Invalidate();
  };
  fill(gSurveyPreference, SurveyPreference);
  fill(gSurvey, SurveyGeneral);
  ShowSurveyAnswer();
}

// The question's Dic picks the editor: -5 is a yes or no choice, 0 and above a dictionary, -3 a
// date, and -4, -2 and -1 are typed as decimal number, whole number and text. The local value -100
// stands for no current answer and fits none of them, so all the editors disappear.
void TfrmRegFormE::ShowSurveyAnswer() {
  const TRegSurveyAnswer* a = CurrentAnswer();
  const int dic = a ? a->Dic : -100;
  cmbSurvAnswer->SetVisible(a && (dic >= 0 || dic == -5));
  dpSurvAnswer->SetVisible(a && dic == -3);
  eSurvAnswer->SetVisible(a && (dic == -4 || dic == -2 || dic == -1));
  btnSaveAnswer->SetVisible(a && (dic >= -5));
  if (!a) return;
  if (dic == -5) {
    cmbSurvAnswer->Clear();
    cmbSurvAnswer->AddItem(QStringLiteral("Tak"), Bool2Char(true));
    cmbSurvAnswer->AddItem(QStringLiteral("Nie"), Bool2Char(false));
    // The stored flag may be a number or one of the spellings RegFlag knows. An answer not yet
    // given preselects "Nie", although the grid shows it as blank.
    cmbSurvAnswer->SetSelectedKey(a->Bool.toInt() != 0 || RegFlag(a->Bool) ? Bool2Char(true) : Bool2Char(false));
  } else if (dic >= 0) {
    cmbSurvAnswer->Clear();
    for (const TRegSurveyChoice& c : RegSurveyChoices(*a)) cmbSurvAnswer->AddItem(c.Name, c.Code);
    cmbSurvAnswer->SetSelectedKey(a->AnswerCd);
  } else if (dic == -3) {
    // A date that is missing or cannot be read is offered as the current one.
    dpSurvAnswer->SetDate(DBStrToDateTimeDef(a->Ts, Now()));
  } else {
    // The limit follows the type: 15 characters for a decimal number, 12 for a whole number, 300
    // for free text.
    eSurvAnswer->SetMaxLength(dic == -4 ? 15 : dic == -2 ? 12 : 300);
    eSurvAnswer->SetText(RegSurveyShownAnswer(*a));
  }
}

// Takes the value from the editor that ShowSurveyAnswer chose, so the branches on Dic have to
// agree with that method. On a refusal the lists are not read again and the typed value stays in
// the editor.
bool TfrmRegFormE::btnSaveAnswerClick() {
  const TRegSurveyAnswer* a = CurrentAnswer();
  if (!a) return false;
  QString value;
  if (a->Dic == -5 || a->Dic >= 0) value = cmbSurvAnswer->SelectedKey();
  else if (a->Dic == -3) value = FormatDateTime(QStringLiteral("yyyy-mm-dd"), dpSurvAnswer->Date());
  else value = eSurvAnswer->Text();
  const int row = ActiveSurveyGrid()->Row();
  // The answer is copied because ReadSurvey replaces the list that the pointer leads into.
  const TRegSurveyAnswer answer = *a;
  if (!RegSaveSurveyAnswer(WhoID, answer, value)) return false;
  // A dictionary answer tied to an exam also writes that exam's points, so the results grid has to
  // be read again.
  if (answer.ExamName != 0 && answer.Dic > 0) gMarks->Refresh();
  ReadSurvey();
  // Reading the survey again may change the number of rows, so the remembered row is limited to
  // the last one.
  ActiveSurveyGrid()->SetRow(std::min(row, ActiveSurveyGrid()->RowCount() - 1));
  ShowSurveyAnswer();
  return true;
}

// PersonalRows and the grid share their row numbers, and the drawing handler relies on this to
// find a row's kind. The list is therefore replaced before the cells are filled. An empty list
// leaves one blank row.
void TfrmRegFormE::ShowPersonalData() {
  PersonalRows = RegPersonalData(WhoID);
  sgPersonalData->SetRowCount(std::max<int>(1, PersonalRows.size()));
  if (PersonalRows.isEmpty()) {
    sgPersonalData->SetCells(0, 0, QString());
    sgPersonalData->SetCells(1, 0, QString());
  }
  for (int i = 0; i < PersonalRows.size(); ++i) {
    sgPersonalData->SetCells(0, i, PersonalRows[i].Label);
    sgPersonalData->SetCells(1, i, PersonalRows[i].Value);
  }
  sgPersonalData->Invalidate();
}

// Sets up the editable results grid over REG_POINTS joined with the exam dictionary view. Nothing
// is listed until ReadFromTable has set the candidate's filter. The columns EXAM_NAME, EXAM_TYPE,
// POINTS_KREM and VAR_NAME are read only, which leaves the two that RegSaveResultCell accepts.
void TfrmRegFormE::BuildPoints() {
  auto* bar = PlaceControl<TLigPanel>(this, tsPoints, "pMarksNav", 0, 0, 852, 40);
  bar->SetAlign(alBottom);
  navMarks = PlaceControl<TLigNav>(this, bar, "navMarks", 4, 4, 9 * 29 + 140, 32);
  navMarks->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbJumpUp) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbJumpDown) |
                              NavBit(onbLast) | NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbRefresh));
  btnQuickEditPoints = PlaceControl<TLigBitBtn>(this, bar, "btnQuickEditPoints", 9 * 29 + 150, 4, 31, 31);
  btnQuickEditPoints->SetHint(QStringLiteral("Szybka edycja punktów i ocen"));
  btnQuickEditPoints->SetShowHint(true);
  btnQuickEditPoints->OnClick = [this](TObject*) { QuickEditPointsClick(); };
  gMarks = PlaceControl<TLigGrid>(this, tsPoints, "gMarks", 0, 0, 852, 420);
  gMarks->SetAlign(alClient);
  TLigGrid* g = gMarks;
  const QString columns = QStringLiteral("EXAM_NAME,EXAM_TYPE,POINTS,POINTS_KREM,OBLIGATORY,VAR_NAME");
  g->SetGridColumns(columns, QStringLiteral("CD_EXAM_TYPE,ID,CD_EXAM_NAME,POINTS_TYPE"), QString());
  const char* const titles[] = {"Przedmiot", "Poziom / rodzaj", "Wynik", "Wynik KREM", "Obowiązkowy", "Zmienna"};
  const QStringList names = columns.split(u',');
  // Titles are matched to columns by position, so a column added to the list needs its title at
  // the same place.
  for (int i = 0; i < names.size(); ++i) g->SetColTitle(names[i], QString::fromUtf8(titles[i]));
  g->SQL_Table = QStringLiteral(
      "REG_POINTS P LEFT JOIN V_EXAMS E ON (P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = E.CD_EXAM_TYPE)");
  // The two lists are paired by position: E.EXAM_TYPE_NAME, the second expression, becomes the
  // column EXAM_TYPE. The hidden columns are needed as well, because saving and deleting read the
  // exam codes and the ID from the row.
  g->DefineSQL_Fields(QStringLiteral("E.EXAM_NAME, E.EXAM_TYPE_NAME, E.CD_EXAM_TYPE, P.POINTS, P.POINTS_KREM, P.ID, "
                                     "E.CD_EXAM_NAME,  P.OBLIGATORY, E.VAR_NAME, POINTS_TYPE"),
                      QStringLiteral("EXAM_NAME,EXAM_TYPE,CD_EXAM_TYPE,POINTS,POINTS_KREM,ID,CD_EXAM_NAME,OBLIGATORY,VAR_NAME,"
                                     "POINTS_TYPE"));
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataType(QStringLiteral("POINTS"), cdtFloat, 10, 2);
  g->SetColumnDataType(QStringLiteral("POINTS_KREM"), cdtFloat, 10, 2);
  g->SetColumnDataTypeBool(QStringLiteral("OBLIGATORY"), bdGlyphs, etClickChangeBool, QString(), QString());
  TSortSchemeList* s = g->SortSchemeList();
  s->AddScheme(QStringLiteral("Wg nazwy przedmiotu"), {"EXAM_NAME", "ID"}, {"E.EXAM_NAME", "P.ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg rodzaju"), {"EXAM_TYPE", "ID"}, {"EXAM_TYPE_NAME", "P.ID"}, {" ", "0"}, {dtString, dtInteger},
               {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg wyniku"), {"POINTS", "ID"}, {"P.POINTS", "P.ID"}, {"0", "0"}, {dtString, dtInteger},
               {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // This filter keeps the grid empty until a candidate is known.
  g->SetSQL_Filter(QStringLiteral("P.CAND_REGNO = '-1'"));
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(gMarks, QStringLiteral("P.ID")); };
  g->OnCharTrue = [] { return Bool2Char(true); };
  g->OnCharFalse = [] { return Bool2Char(false); };
  for (const char* c : {"EXAM_NAME", "EXAM_TYPE", "POINTS_KREM", "VAR_NAME"}) g->SetColReadOnly(QString::fromLatin1(c), true);
  g->SetInplaceEditing(true);
  // The value is written before the cell takes it, and a false result makes the grid refuse the
  // change. After an accepted change the grid is read again, which also shows what the statement
  // altered besides the edited cell.
  g->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int ARow, bool& Allow) {
    Allow = SaveResultCell(ANewText, ARow, AColName);
  };
  g->OnAfterCellChange = [this](TObject*, const QString&, const QString&, int) { gMarks->Refresh(); };
  g->SetLigNavigator(navMarks);
  navMarks->SetLigGrid(g);
  navMarks->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { MarksNavClick(AButton); };
}

// The button acts as a switch, and its state is turned over here before it is read. Switching on
// opens the editor for POINTS in the current row; with an empty grid just the columns' mode
// changes.
void TfrmRegFormE::QuickEditPointsClick() {
  TLigGrid* g = gMarks;
  btnQuickEditPoints->SetDown(!btnQuickEditPoints->Down());
  const bool down = btnQuickEditPoints->Down();
  for (const char* c : {"POINTS", "OBLIGATORY"}) g->SetColQuickEdit(QString::fromLatin1(c), down);
  if (!down || g->CachedRowsCurrent() <= 0) return;
  const int col = g->OrderOnGridByColName(QStringLiteral("POINTS"));
  if (col < 0) return;
  g->SelectCell(col, g->CurrentRow());
  g->ShowCellEditor(col, g->CurrentRow());
}

// Handles inserting and deleting, and lets the other navigator buttons pass through to the last
// line. There the candidate's flag is set from the number of result rows, so repeating the call
// without a change gives the same flag.
void TfrmRegFormE::MarksNavClick(int AButton) {
  if (WhoID.isEmpty()) return;
  if (AButton == onbInsert) {
    ShowRegMarkAE(WhoID, FGCSEType, epmReg);
    gMarks->Refresh();
  } else if (AButton == onbDelete) {
    if (gMarks->CachedRowsCurrent() > 0) {
      const int name = gMarks->GetCurrentRowCell(QStringLiteral("CD_EXAM_NAME")).trimmed().toInt();
      const int type = gMarks->GetCurrentRowCell(QStringLiteral("CD_EXAM_TYPE")).trimmed().toInt();
      if (MsgQuestion(QStringLiteral("[b][red]UWAGA:[/red][/b] Operacja jest nieodwracalna!") + QStringLiteral("||") +
                      QStringLiteral("Czy na pewno chcesz usunąć [b]%1[/b] z bazy danych?").arg(QStringLiteral("punkty")))) {
        RegDeleteResult(WhoID, name, type);
        gMarks->Refresh();
      }
    }
  }
  RegMarkPointsSubmitted(WhoID);
}

// Serves the grid's check before a cell changes. The exam codes come from the edited row and not
// from the current one. An ID above 0 tells that the result already has a row in REG_POINTS;
// otherwise one is inserted.
bool TfrmRegFormE::SaveResultCell(const QString& ANewText, int ARow, const QString& AColName) {
  TLigGrid* g = gMarks;
  const auto cell = [g, ARow](const char* AColumn) { return g->GetCell(QString::fromLatin1(AColumn), ARow).trimmed(); };
  const int type = cell("CD_EXAM_TYPE").toInt();
  if (!RegSaveResultCell(WhoID, AColName, ANewText, cell("CD_EXAM_NAME").toInt(), type, cell("POINTS_TYPE").toInt(),
                         cell("ID").toInt() > 0))
    return false;
  // Exam type 11 is the one that RegRecountMean averages. Declining the question leaves the new
  // result stored and the mean as it was.
  if (type == 11 && MsgQuestion(QStringLiteral("Zmieniono ocenę / punktu ze świadectwa.||Przeliczyć średnią ponownie?")))
    RegRecountMean(WhoID);
  return true;
}

// Lists the bank statement items matched to the registration. Titles, columns and field
// expressions are paired by position, as in the results grid. The first filter asks for preference
// -1 as a placeholder until ReadFromTable sets the real one.
void TfrmRegFormE::BuildPayments() {
  gPayments = PlaceControl<TLigGrid>(this, tsPayments, "gPayments", 0, 0, 852, 420);
  gPayments->SetAlign(alClient);
  TLigGrid* g = gPayments;
  const QString columns = QStringLiteral("NUMBER,POSNO,POSDATE,FROM_ACC,FROM_NAME,TO_NAME,DESCR,AMOUNT");
  g->SetGridColumns(columns, QStringLiteral("ID"), QString());
  const char* const titles[] = {"Nr wyciągu", "Pozycja wyciągu", "Data pozycji", "Z rachunku",
                                "Nazwa dłużnika", "Nazwa beneficjenta", "Tytułem", "Kwota"};
  const QStringList names = columns.split(u',');
  for (int i = 0; i < names.size(); ++i) g->SetColTitle(names[i], QString::fromUtf8(titles[i]));
  g->SQL_Table = QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID");
  g->DefineSQL_Fields(QStringLiteral("M.NUMBER, POSNO, DET.POSDATE, FROM_ACC, FROM_NAME, TO_NAME, DESCR, AMOUNT, DET.ID"),
                      columns + QStringLiteral(",ID"));
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataTypeDateTime(QStringLiteral("POSDATE"), QStringLiteral("yyyy-mm-dd"));
  g->SetColumnDataType(QStringLiteral("AMOUNT"), cdtMoney, 12, 2);
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg daty wpłaty"), {"POSDATE", "ID"}, {"DET.POSDATE", "DET.ID"},
                                 {"1900-01-01", "0"}, {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->SetSQL_Filter(QStringLiteral("DET.DONE = '%1' AND DET.WHO = 4 AND DET.PREF_ID = -1").arg(Bool2Char(true)));
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(gPayments, QStringLiteral("DET.ID")); };
}

void TfrmRegFormE::BuildExams() {
  TFormBuilder b{this, [this] {
                   if (!FReading) SetModified(true);
                 }};
  gbDeclarations = b.Group(tsExamDeclr, "gbDeclarations", "Deklaracje na egzaminy", 8, 8, 400, 190);
  b.Checks(gbDeclarations,
           {{&chbExBiol, "chbExBiol", "Biologia"},
            {&chbExFiz, "chbExFiz", "Fizyka"},
            {&chbExChem, "chbExChem", "Chemia"},
            {&chbExNiem, "chbExNiem", "Język niemiecki"},
            {&chbExAng, "chbExAng", "Język angielski"},
            {&chbExExt, "chbExExt", "Rozszerzony"}},
           12, 22, 26, 300);
  // The declarations are for viewing: the whole group is disabled and Save writes none of its
  // boxes.
  gbDeclarations->SetEnabled(false);
  gbOther = b.Group(tsExamDeclr, "gbOther", "Pozostałe", 420, 8, 424, 190);
  chbBlockMarks = b.Check(gbOther, "chbBlockMarks", "Blokada ocen", 12, 22, 300);
  odtfExamTime = b.Edit(gbOther, "odtfExamTime", "Egzamin praktyczny:", 12, 50, 300, 16, 130);
  odtfExamTime->SetHint(QStringLiteral("rrrr-mm-dd gg:mm"));
  chbVQZ_CLASS_AND_AZS = b.Check(gbOther, "chbVQZ_CLASS_AND_AZS", "Klasa mistrz. lub I kl. sport. + dekl. AZS", 12, 80, 400);
  chbEffectsConfirmed = b.Check(gbOther, "chbEffectsConfirmed", "Potwierdzone efekty kształcenia", 12, 106, 400);
}

// The save action follows the flag. The null test covers calls that come before AfterConstruction
// has created the action.
void TfrmRegFormE::SetModified(bool AValue) {
  FModified = AValue;
  if (aSave) aSave->SetEnabled(AValue);
}

// Fills the form from the preference with the given ID and serves opening, stepping and the reload
// after a save. FReading is lowered by the guard on every return, so an early exit cannot leave
// the change handlers silenced. The record comes first, then the candidate it names, then the data
// that depend on the candidate.
void TfrmRegFormE::ReadFromTable(const QString& AKey) {
  FReading = true;
  auto done = qScopeGuard([this] { FReading = false; });
  // 1.
  FormID = AKey.trimmed();
  PrefID = FormID.toInt();
  lPreference->SetCaption(FormID);
  // 2.
  FEnrRecord = std::make_unique<TDbRecord>(QStringLiteral("REG_PREFERENCE"), QString::fromLatin1(kRecordFields), wtEdit, true,
                                           QString());
  if (!FEnrRecord->ReadFromTable(QStringLiteral("ID = %1").arg(PrefID), QString())) {
    MsgWarning(QStringLiteral("Nie powiódł się odczyt danych kandydata!"));
    return;
  }
  TDbRecord& r = *FEnrRecord;
  // 3.
  chbFormReceived->SetChecked(RegFlag(r.GetValue(QStringLiteral("FORM_RECEIVED"))));
  chbVerified->SetChecked(RegFlag(r.GetValue(QStringLiteral("VERIFIED"))));
  chbMovedToEnr->SetChecked(RegFlag(r.GetValue(QStringLiteral("MOVED_TO_ENR"))));
  chbDeleted->SetChecked(RegFlag(r.GetValue(QStringLiteral("DELETED"))));
  eToPay->SetValue(RegAmount(r.GetValue(QStringLiteral("TO_PAY"))));
  ePaid->SetValue(RegAmount(r.GetValue(QStringLiteral("PAID"))));
  eFolderNo->SetText(RegClean(r.GetValue(QStringLiteral("ENR_FOLDER_NO"))));
  eSeq->SetText(RegClean(r.GetValue(QStringLiteral("SEQ"))));
  dpEnrDate->SetIBDate(RegClean(r.GetValue(QStringLiteral("ENR_DATE"))));
  const bool self = RegFlag(r.GetValue(QStringLiteral("SELF_CONFIRM_PAY")));
  lSelfConfirm->SetVisible(self);
  if (self)
    lSelfConfirm->SetHint(QStringLiteral("Potwierdzono wpłatę samodzielnie ") + RegClean(r.GetValue(QStringLiteral("SELF_CONFIRM_PAY_TS"))) +
                          QStringLiteral(" z komputera o IP ") + RegClean(r.GetValue(QStringLiteral("SELF_CONFIRM_PAY_IP"))));
  // Sixteen characters keep the date and the time to the minute: 10 for yyyy-mm-dd, 1 for the
  // blank and 5 for hh:mm. Save expects the same layout.
  odtfExamTime->SetText(FLindaku ? QString() : RegClean(r.GetValue(QStringLiteral("EXAM_TIME"))).left(16));
  // 4.
  ApplyMovedEnabling();
  // 5.
  TRows major;
  // The result is read by position below: value 1 is the major's account, and MajorDescription
  // takes 0, 2, 3 and 6.
  if (!TOOL_SelectRows(QStringLiteral("ID13171001"), QStringLiteral("NME, ACCOUNT, SSYS, STYP, SPZ, SPC, SHT"),
                       QStringLiteral("REG_MAJORS"), QStringLiteral("ID = %1").arg(r.GetAsInteger(QStringLiteral("MJR_ID"))),
                       QString(), major) ||
      major.isEmpty()) {
    MsgError(QStringLiteral("Błąd odczytu informacji o kierunkach rekrutacyjnych!"));
    return;
  }
  // 6.
  eMajor->SetText(MajorDescription(major.first()));
  // 7.
  const QString ck = RegClean(r.GetValue(QStringLiteral("CK")));
  // CK alone decides which account is shown: when it is filled, the preference's own account is
  // put together from its four parts; otherwise the major's common account is used.
  eAccount->SetText(!ck.isEmpty() ? ck + u' ' + RegClean(r.GetValue(QStringLiteral("BANKNO"))) + u' ' +
                                        RegClean(r.GetValue(QStringLiteral("SCHOOLNO"))) + RegClean(r.GetValue(QStringLiteral("ACCNO")))
                                  : RegClean(major.first().value(1)));
  // 8.
  WhoID = RegClean(r.GetValue(QStringLiteral("CAND_REGNO")));
  // 9.
  if (!FLindaku) {
    const QString yes = Bool2Char(true);
    QString filter;
    TRows since;
    // With recruitment type 2 a payment counts for the candidate's preferences of the same
    // semester together, and the start is the creation of the earliest preference not deleted.
    // With other types just this preference and its own creation time matter.
    if (TASettings() && TASettings()->iRecrType() == 2) {
      const QString sem = QString::number(r.GetAsInteger(QStringLiteral("ENR_SEM")));
      filter = QStringLiteral("DET.DONE = '%1' AND DET.WHO = 4 AND DET.PREF_ID IN (SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = "
                              "%2 AND ENR_SEM = %3)")
                   .arg(yes, RegQuoted(WhoID), sem);
      TOOL_SelectRows(QStringLiteral("ID13171004"), QStringLiteral("MIN(CREATE_TIME)"), QStringLiteral("REG_PREFERENCE"),
                      QStringLiteral("CAND_REGNO = %1 AND DELETED = '%2'").arg(RegQuoted(WhoID), Bool2Char(false)), QString(), since);
    } else {
      filter = QStringLiteral("DET.DONE = '%1' AND (DET.WHO = 4 OR DET.WHO = 1) AND DET.PREF_ID = %2").arg(yes).arg(PrefID);
      TOOL_SelectRows(QStringLiteral("ID13171005"), QStringLiteral("CREATE_TIME"), QStringLiteral("REG_PREFERENCE"),
                      QStringLiteral("ID = %1").arg(PrefID), QString(), since);
    }
    const QString from = since.isEmpty() ? QString() : DBDateStr(since.first().value(0));
    // Items dated before the registration was created are left out. Without a known creation date
    // the list has no lower limit.
    if (!from.isEmpty()) filter += QStringLiteral(" and DET.POSDATE >= '%1'").arg(from);
    gPayments->SetSQL_Filter(filter);
    gPayments->Refresh();
  }
  // 11.
  ReadCandidate();
  // ReadCandidate, called just before, has set FGCSEType, FPhotoID and FPhotoStatus. The photo
  // panel and the results filter below depend on them, so it cannot be moved after these steps.
  ShowPersonalData();
  // 13.
  ShowPhotoPanel();
  // 12.
  gMarks->SetSQL_Filter(QStringLiteral("P.CAND_REGNO = %1 AND P.ID IS NOT NULL AND E.CD_GCSE_TYPE=%2")
                            .arg(RegQuoted(WhoID))
                            .arg(FGCSEType.toInt()));
  gMarks->Refresh();
  ReadSurvey();
  // 14.
  if (!FLindaku) {
    TRows decl;
    if (TOOL_SelectRows(QStringLiteral("ID13171006"), QStringLiteral("EXAM_BIOL, EXAM_FIZ, EXAM_CHEM, EXAM_NIEM, EXAM_ANG, EXTENDED"),
                        QStringLiteral("REG_EXAM_DECL"), QStringLiteral("CAND_REGNO = %1").arg(RegQuoted(WhoID)), QString(), decl) &&
        !decl.isEmpty()) {
      // The boxes are listed in the order of the selected columns, and the counter pairs them: 0
      // is EXAM_BIOL with chbExBiol, 5 is EXTENDED with chbExExt.
      int i = 0;
      for (TLigCheckBox* c : {chbExBiol, chbExFiz, chbExChem, chbExNiem, chbExAng, chbExExt}) c->SetChecked(RegFlag(decl.first().value(i++)));
    }
  }
  // 15.
  SetModified(false);
  // The stored amount is remembered as the base against which Save decides whether the payment has
  // changed.
  CurrentPaid = RegAmount(r.GetValue(QStringLiteral("PAID")));
}

// Reads the candidate named by WhoID into the caption, the photo fields and the boxes of the exam
// page. It needs FEnrRecord too, for the semester. Values are taken by their position in the
// select list, so a new column belongs at its end.
bool TfrmRegFormE::ReadCandidate() {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13171002"),
                       QStringLiteral("FORENAME, NAME, ARC, GCSE_TYPE, PHOTO_ID, BLOCK_MARKS, EFFECTS_CONFIRMED, VQZ_CLASS_AND_AZS, PHOTO_STATUS"),
                       QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO=%1").arg(RegQuoted(WhoID)), QString(), rows) ||
      rows.isEmpty())
    return false;
  const QStringList& c = rows.first();
  FGCSEType = RegClean(c.value(3));
  // NULL and anything that is no number become "0", the exact text that the photo methods compare
  // with.
  FPhotoID = QString::number(StrToIntDef(RegClean(c.value(4)), 0));
  FPhotoStatus = StrToIntDef(RegClean(c.value(8)), 0);
  QString semester;
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    // A semester that the dictionary does not know leaves the name empty and does not stop the
    // reading.
    const int key = FEnrRecord->GetAsInteger(QStringLiteral("ENR_SEM"));
    if (sem->ContainsKey(key)) semester = sem->GetByID(key)->Name;
  }
  lCandidate->SetCaption(RegClean(c.value(0)) + u' ' + RegClean(c.value(1)) + QStringLiteral(" [") + WhoID + QStringLiteral("]") +
                         (RegFlag(c.value(2)) ? QStringLiteral(" (archiwalny, semestr ") : QStringLiteral(" (semestr ")) + semester +
                         u')');
  chbBlockMarks->SetChecked(RegFlag(c.value(5)));
  chbEffectsConfirmed->SetChecked(RegFlag(c.value(6)));
  chbVQZ_CLASS_AND_AZS->SetChecked(RegFlag(c.value(7)));
  cmbGcseType->Clear();
  if (const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("ENR_GCSE_TYPE"))) {
    const QStringList ids = dic->IDs(WithoutZero, Actual).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Names are paired with IDs by index. Empty names are kept when splitting, because dropping
    // one would shift all the names after it to the wrong code.
    const QStringList names = dic->Names(WithoutZero, Actual, false).split(QStringLiteral("\r\n"));
    for (int i = 0; i < ids.size(); ++i) cmbGcseType->AddItem(names.value(i), ids[i]);
  }
  // The stored type is selected after the list has been filled, since the key needs its item.
  // FReading is up during this, so the change handler does not write the type back.
  cmbGcseType->SetSelectedKey(FGCSEType);
  return true;
}

// Prefers the short text SHT unless the settings ask for the full name or SHT is empty. The full
// form is the name with study system and type in brackets. A key that is no number or not in its
// dictionary gives an empty part, so with both unknown the text ends in "(, )".
QString TfrmRegFormE::MajorDescription(const QStringList& AMajor) const {
  const QString sht = RegClean(AMajor.value(6));
  if (!(TASettings() && TASettings()->ShowFullRegName) && !sht.isEmpty()) return sht;
  const auto name = [](const char* ADic, const QString& AKey) {
    const auto dic = TDicLibrary::Instance().GetDictionary(QLatin1String(ADic));
    bool ok = false;
    const int key = AKey.trimmed().toInt(&ok);
    return dic && ok && dic->ContainsKey(key) ? dic->GetByID(key)->Name : QString();
  };
  return RegClean(AMajor.value(0)) + QStringLiteral(" (") + name("DIC_SSYS", AMajor.value(2)) + QStringLiteral(", ") +
         name("DIC_STYP", AMajor.value(3)) + u')';
}

// A preference already moved has its payment, document and folder fields locked. The boxes for
// moved and deleted stay enabled, so that the state can still be changed back. Both the reading
// and the click on the box call this.
void TfrmRegFormE::ApplyMovedEnabling() {
  const bool open = !chbMovedToEnr->Checked();
  for (TControl* c : std::initializer_list<TControl*>{chbFormReceived, chbVerified, eToPay, ePaid, btnAll, eFolderNo, btnNewFolder})
    c->SetEnabled(open);
}

// Setting the mark asks once for missing documents and once for an incomplete payment, and either
// refusal clears the box again. Removing the mark needs no question.
void TfrmRegFormE::chbVerifiedClick() {
  if (FReading) return;
  if (chbVerified->Checked()) {
    const QString tail = QStringLiteral("||||<B>Czy na pewno oznaczyć go jako zweryfikowanego?</B>");
    if (!chbFormReceived->Checked() && !MsgQuestion(QStringLiteral("Nie otrzymano dokumentów od kandydata.") + tail)) {
      chbVerified->SetChecked(false);
      return;
    }
    // The margin of 0.0001 absorbs floating point noise: 100 due and 85 paid asks, while a
    // difference far below a hundredth does not.
    if (eToPay->Value() > ePaid->Value() + 0.0001 &&
        !MsgQuestion(QStringLiteral("Nie otrzymano pełnej wpłaty od kandydata.") + tail)) {
      chbVerified->SetChecked(false);
      return;
    }
  }
  SetModified(true);
}

void TfrmRegFormE::chbMovedToEnrClick() {
  if (FReading) return;
  const QString question = QStringLiteral("Czy zmienić wartość pola [b]%1[/b]?").arg(chbMovedToEnr->Caption()) +
                           QStringLiteral("||||Modyfikacja tego pola [red]nie ma wpływu[/red] na listę kandydatów F3.||W "
                                          "przypadku ponownego przenoszenia można usunąć z listy F3 wcześniej przeniesionego "
                                          "kandydata.");
  if (QuestionIgn(QStringLiteral("!WRN-MVD-ENR"), question)) {
    ApplyMovedEnabling();
    SetModified(true);
  } else {
    // A refusal brings back the value held in the record, not the opposite of the click.
    chbMovedToEnr->SetChecked(RegFlag(FEnrRecord ? FEnrRecord->GetValue(QStringLiteral("MOVED_TO_ENR")) : QString()));
  }
}

void TfrmRegFormE::chbDeletedClick() {
  if (FReading) return;
  if (QuestionIgn(QStringLiteral("!WRN-DEL"), QStringLiteral("Czy zmienić wartość pola [b]%1[/b]?").arg(chbDeleted->Caption())))
    SetModified(true);
  else
    chbDeleted->SetChecked(RegFlag(FEnrRecord ? FEnrRecord->GetValue(QStringLiteral("DELETED")) : QString()));
}

// The box and the date describe the same fact and set each other. FReading is raised because
// setting the date would otherwise run dpEnrDateChange, which sets the box in turn. A date already
// entered is kept; clearing the box clears the date.
void TfrmRegFormE::chbFormReceivedClick() {
  if (FReading) return;
  FReading = true;
  if (chbFormReceived->Checked()) {
    if (dpEnrDate->IBDate().isEmpty() || IsNULLStr(dpEnrDate->IBDate())) dpEnrDate->SetIBDate(SQLDate(Now()));
  } else {
    dpEnrDate->SetIBDate(QString());
  }
  FReading = false;
  SetModified(true);
}

// The counterpart of chbFormReceivedClick: a date ticks the box, and an empty or NULL date clears
// it. FReading again stops the two handlers from calling each other.
void TfrmRegFormE::dpEnrDateChange() {
  if (FReading) return;
  FReading = true;
  const QString d = dpEnrDate->IBDate();
  chbFormReceived->SetChecked(!d.isEmpty() && !IsNULLStr(d));
  FReading = false;
  SetModified(true);
}

// The number is just placed in the field and belongs to nobody until Save has written it.
void TfrmRegFormE::btnNewFolderClick() {
  eFolderNo->SetText(QString::number(RegNextFolderNumber()));
  SetModified(true);
}

void TfrmRegFormE::btnAllClick() {
  ePaid->SetValue(eToPay->Value());
  SetModified(true);
}

// The matura type belongs to the candidate and is written at once, outside Save. FGCSEType and the
// results filter follow after the update has worked, because the grid shows exams of the current
// type alone.
void TfrmRegFormE::cmbGcseTypeChange() {
  if (FReading || WhoID.isEmpty()) return;
  const QString key = cmbGcseType->SelectedKey();
  if (UPDATE_1(QStringLiteral("REG_CANDIDATE"), QStringLiteral("GCSE_TYPE"), key, QStringLiteral("REGNO=") + RegQuoted(WhoID))) {
    FGCSEType = key;
    gMarks->SetSQL_Filter(QStringLiteral("P.CAND_REGNO = %1 AND P.ID IS NOT NULL AND E.CD_GCSE_TYPE=%2")
                              .arg(RegQuoted(WhoID))
                              .arg(FGCSEType.toInt()));
    gMarks->Refresh();
  }
}

// Writes the preference in a transaction, then the candidate's summary flags, then signals a
// changed payment and reloads the form. False means that the preference was not written. In the
// failures after the transaction has begun it is closed before returning, so none stays open.
bool TfrmRegFormE::Save() {
  if (!FEnrRecord) return false;
  TDbRecord& r = *FEnrRecord;
  // 1.
  if (!SQL::BeginTransaction()) return false;
  // 1.1 A registration without a folder number keeps none (no "0" made up).
  const QString folder = eFolderNo->Text().trimmed();
  // 1.2
  if (TASettings() && TASettings()->iRecrType() == 6 && !folder.isEmpty() && folder != QLatin1String("0") &&
      RegFolderNumberTaken(WhoID, folder)) {
    MsgWarning(QStringLiteral("Wpisany numer teczki już istnieje (być może został zajęty na innym stanowisku)!||Prosze wygenerować "
                              "nowy."));
    // No row has been changed up to here, so the commit merely ends the transaction.
    SQL::Commit();
    return false;
  }
  // 1.3
  const double toPay = eToPay->Value(), paid = ePaid->Value();
  r.SetValue(QStringLiteral("FORM_RECEIVED"), Bool2Char(chbFormReceived->Checked()));
  r.SetValue(QStringLiteral("VERIFIED"), Bool2Char(chbVerified->Checked()));
  r.SetValue(QStringLiteral("MOVED_TO_ENR"), Bool2Char(chbMovedToEnr->Checked()));
  r.SetValue(QStringLiteral("DELETED"), Bool2Char(chbDeleted->Checked()));
  r.SetValue(QStringLiteral("TO_PAY"), SQLFloat(2, toPay));
  r.SetValue(QStringLiteral("PAID"), SQLFloat(2, paid));
  // The word NULL is written for an empty number, matching the marker that RegClean turns back
  // into an empty text when reading.
  r.SetValue(QStringLiteral("ENR_FOLDER_NO"), folder.isEmpty() ? QStringLiteral("NULL") : folder);
  // An empty or unreadable preference number is stored as 0.
  r.SetValue(QStringLiteral("SEQ"), QString::number(eSeq->Text().trimmed().toInt()));
  // Once the amount paid covers the amount due, the candidate's own confirmation of payment is
  // withdrawn. This also holds when both amounts are 0.
  if (paid >= toPay) r.SetValue(QStringLiteral("SELF_CONFIRM_PAY"), Bool2Char(false));
  const QString date = dpEnrDate->IBDate();
  r.SetValue(QStringLiteral("ENR_DATE"), date.isEmpty() || IsNULLStr(date) ? QStringLiteral("NULL") : SQLDateTimeStr(date, QStringLiteral("00:00")));
  const QString exam = FLindaku ? QString() : odtfExamTime->Text().trimmed();
  if (!exam.isEmpty()) {
    // The text is split at the first blank into date and time; a date alone gets 00:00. A text
    // that cannot be converted throws, and the handler then rolls back before naming the wrong
    // value.
    const int blank = exam.indexOf(u' ');
    try {
      r.SetValue(QStringLiteral("EXAM_TIME"), blank < 0 ? SQLDateTimeStr(exam, QStringLiteral("00:00"))
                                                        : SQLDateTimeStr(exam.left(blank), exam.mid(blank + 1)));
    } catch (const std::exception&) {
      SQL::RollBack();
      MsgError(QStringLiteral("Nieprawidłowy termin egzaminu: [b]%1[/b].").arg(exam));
      return false;
    }
  } else {
    r.SetValue(QStringLiteral("EXAM_TIME"), QStringLiteral("NULL"));
  }
  // 1.4: a preference that was not written leaves the candidate, the
  // payment signal and the modified state as they were.
  r.MarkAllFields();
  // The commit is tried after a successful write and not otherwise; a failure of either ends in
  // the rollback.
  if (!r.InsertUpdateRecord(QString(), true) || !SQL::Commit()) {
    SQL::RollBack();
    return false;
  }
  // 2.
  const int sem = r.GetAsInteger(QStringLiteral("ENR_SEM"));
  TUpdateInsertSQL b;
  b.Put(QStringLiteral("BLOCK_MARKS"), Bool2Char(chbBlockMarks->Checked()));
  b.Put(QStringLiteral("VQZ_CLASS_AND_AZS"), Bool2Char(chbVQZ_CLASS_AND_AZS->Checked()));
  b.Put(QStringLiteral("EFFECTS_CONFIRMED"), Bool2Char(chbEffectsConfirmed->Checked()));
  // The three summary flags are counted from the candidate's preferences after the commit, so they
  // include the values just saved. Another preference still verified keeps IS_VERIFIED set even
  // when this one has lost its mark.
  b.Put(QStringLiteral("IS_PAID"), Bool2Char(TOOL_CandidateHasPaidPreference(WhoID, sem)));
  b.Put(QStringLiteral("IS_FORM_RECEIVED"), Bool2Char(TOOL_CountCandidatePreferences(QStringLiteral("FORM_RECEIVED"), WhoID) > 0));
  b.Put(QStringLiteral("IS_VERIFIED"), Bool2Char(TOOL_CountCandidatePreferences(QStringLiteral("VERIFIED"), WhoID) > 0));
  b.Update(QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO = ") + RegQuoted(WhoID), tfWithFooter);
  // 3.
  if (std::fabs(paid - CurrentPaid) > 0.0001) {
    CurrentPaid = paid;
    EmitPaymentSignal(PrefID, WhoID.toLongLong());
  }
  // 4.
  SetModified(false);
  // The form is read again so that it shows what the database holds, and the list behind it is
  // refreshed last to show the same.
  ReadFromTable(FormID);
  if (LigGrid) LigGrid->Refresh();
  return true;
}

// Moves to a neighbouring row of the list and loads it into the same form. It returns true when a
// row was loaded. Unsaved changes need the user's consent before they are dropped.
bool TfrmRegFormE::Step(int ADelta) {
  TLigGrid* g = LigGrid;
  if (!g || !g->SortSchemeList() || g->CachedRowsCurrent() <= 0) return false;
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return false;
  // With 1 fixed row and 20 cached rows the valid rows are 1 to 20, because the heading rows count
  // in the grid's numbering.
  const int first = g->FixedRows(), last = g->FixedRows() + g->CachedRowsCurrent() - 1;
  const int row = g->CurrentRow();
  const int target = row + ADelta;
  if (target >= first && target <= last) {
    // The ID is taken from the target row before the grid moves, while the computed row number
    // still fits the cache.
    const QString id = g->GetCell(QStringLiteral("ID"), target).trimmed();
    FEnrRecord.reset();
    g->GoToDataRow(target);
    ReadFromTable(id);
    return true;
  }
  // A full cache may have rows of the list outside memory on either side.
  const bool more = g->CachedRowsCurrent() >= g->CachedRows();
  if (ADelta < 0 && more)
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w pamięci).||Można wyjść z "
                              "okna wcisnąć PgUp i ponownie wejść do edycji"));
  else if (ADelta > 0 && more)
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||Można wyjść z "
                              "okna wcisnąć PgDown i ponownie wejść do edycji"));
  return false;
}

// Without changes ACanClose keeps the value it came with. Otherwise the answer to the question
// decides, and a yes gives up the changes.
void TfrmRegFormE::FormCloseQuery(bool& ACanClose) {
  if (!FModified) return;
  ACanClose = MsgQuestion(QStringLiteral("[b]UWAGA:[/b] Dane [b]%1[/b] zostały zmodyfikowane.||Kontynuować anulując zmiany?")
                              .arg(QStringLiteral("kandydata")));
}

// Opens the form for the list's current row; without an ID there nothing is opened. The grid is
// handed over as well, because Step walks through it and Save refreshes it.
void ShowRegFormE(TfrmRegList* AList) {
  if (!AList) return;
  TLigGrid* g = AList->gRegList;
  const QString id = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  if (id.isEmpty()) return;
  auto* f = Make<TfrmRegFormE>(AList);
  f->FormID = id;
  f->LigGrid = g;
  f->ReadFromTable(id);
  f->ShowModal();
  f->Free();
}

// ---------------------------------------------------------------- personal data

QString RegDictionaryValue(const QString& ADictName, const QString& AValue) {
  const QString error = QStringLiteral("Błąd pobierania wartości.");
  // A dictionary name ending in ".CD" means that the value is a numeric code: "X.CD" with "5"
  // looks up ID 5 in X, while plain "X" with "AB" looks for the short name AB. Failures,
  // exceptions included, come back as an error text, so one wrong setting spoils a single cell and
  // not the whole list.
  const int dot = ADictName.indexOf(u'.');
  const QString name = (dot < 0 ? ADictName : ADictName.left(dot)).trimmed();
  const QString key = dot < 0 ? QString() : ADictName.mid(dot + 1).trimmed();
  if (name.isEmpty()) return error;
  try {
    const auto dic = TDicLibrary::Instance().GetDictionary(name);
    if (!dic) return error;
    const bool byCode = key.compare(QLatin1String("CD"), Qt::CaseInsensitive) == 0;
    bool ok = true;
    const int code = byCode ? AValue.trimmed().toInt(&ok) : 0;
    if (!ok) return error;
    const auto* entry = byCode ? dic->GetByID(code) : dic->GetByShort(AValue.trimmed());
    // An entry with a negative ID is treated as not found.
    if (!entry || entry->ID < 0) return error;
    return entry->Name;
  } catch (const std::exception&) {
    return error;
  }
}

// Works in two passes: the configuration gives the headings, labels and column names, then one
// query reads these columns for the candidate and the values are filled in. If that query finds
// nothing, the rows come back with labels and no values.
QList<TRegPersonalRow> RegPersonalData(const QString& ARegNo) {
  QList<TRegPersonalRow> out;
  TRows config;
  if (!TOOL_SelectRows(QStringLiteral("ID13171020"), QStringLiteral("D.FIELD_NAME, D.DISPLAY_NAME, D.DICT_NAME, D.VISIBLE, D.GROUP_ID, D.REQUIRED, G.NME"),
                       QStringLiteral("REG_CONF_DATA D LEFT JOIN REG_CONF_GROUP G ON (D.GROUP_ID = G.CD)"),
                       QStringLiteral("DISPLAY_NAME <> '' AND D.VISIBLE='%1' and UPPER(FIELD_NAME) <> 'PHOTO'").arg(Bool2Char(true)),
                       QStringLiteral("G.IDX, D.IDX"), config))
    return out;
  // A configured name goes into the statement as a column: plain names only,
  // and never a secret column.
  static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,59}$"));
  // The test looks for the letters anywhere in the name and in either case, so a column called
  // PASSPORT_NO would be left out too.
  const auto secret = [](const QString& AField) { return AField.toUpper().contains(QLatin1String("PASS")); };
  QStringList fields;
  // The starting value differs from a real group number and from an empty one, so the first
  // accepted row opens a heading even when it has no group. The query sorts by group, which keeps
  // a group's rows under one heading.
  QString group = QStringLiteral("\x01");
  for (const QStringList& r : config) {
    const QString field = r.value(0).trimmed();
    if (!kPlain.match(field).hasMatch() || secret(field)) continue;
    const QString g = RegClean(r.value(4));
    if (g != group) {
      group = g;
      TRegPersonalRow heading;
      heading.Group = true;
      // The group's entry of the REG_CONF_GROUP dictionary, read in the join.
      heading.Value = RegClean(r.value(6));
      out << heading;
    }
    TRegPersonalRow row;
    row.Label = r.value(1).trimmed();
    row.Required = RegFlag(r.value(5));
    row.Dict = RegClean(r.value(2));
    row.Field = field;
    out << row;
    // A column configured twice is selected once, and both rows later read the same value.
    if (!fields.contains(field, Qt::CaseInsensitive)) fields << field;
  }
  if (fields.isEmpty()) return out;
  TRows cand;
  if (!TOOL_SelectRows(QStringLiteral("ID13171021"), QStringLiteral("REGNO, ") + fields.join(QStringLiteral(", ")),
                       QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO = %1").arg(RegQuoted(ARegNo.trimmed())), QString(),
                       cand) ||
      cand.isEmpty())
    return out;
  const QStringList& values = cand.first();
  for (TRegPersonalRow& row : out) {
    if (row.Group) continue;
    int index = -1;
    for (int i = 0; i < fields.size() && index < 0; ++i)
      if (fields[i].compare(row.Field, Qt::CaseInsensitive) == 0) index = i;
    // REGNO stands first in the select list, so the values are shifted by one: with the fields
    // NAME and SEX, SEX has index 1 and its value is at position 2.
    QString v = values.value(index + 1).trimmed();
    if (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) v.clear();
    else if (v == Bool2Char(true)) v = QStringLiteral("Tak");
    else if (v == Bool2Char(false)) v = QStringLiteral("Nie");
    // Sex has its own wording and is tested before the dictionary, so a configured dictionary is
    // ignored for it. An empty or unknown value reads "Nie określono".
    if (row.Field.compare(QLatin1String("sex"), Qt::CaseInsensitive) == 0)
      v = v == QLatin1String("K") ? QStringLiteral("Kobieta") : v == QLatin1String("M") ? QStringLiteral("Mężczyzna")
                                                                                      : QStringLiteral("Nie określono");
    else if (!row.Dict.isEmpty() && !v.isEmpty())
      v = RegDictionaryValue(row.Dict, v);
    row.Value = v;
  }
  return out;
}

// ---------------------------------------------------------------- results

bool RegDeleteResult(const QString& ARegNo, int AExamName, int AExamType) {
  // Deletes by candidate and exam, not by row ID, so duplicates of the same result would go
  // together.
  return SQL::Delete(QStringLiteral("REG_POINTS"), QStringLiteral("CAND_REGNO = %1 AND CD_EXAM_NAME = %2 AND CD_EXAM_TYPE = %3")
                                                       .arg(RegQuoted(ARegNo.trimmed()))
                                                       .arg(AExamName)
                                                       .arg(AExamType));
}

bool RegMarkPointsSubmitted(const QString& ARegNo) {
  const QString regno = RegQuoted(ARegNo.trimmed());
  const int rows = SQL::Count(QStringLiteral("*"), QStringLiteral("REG_POINTS"), QStringLiteral("CAND_REGNO = ") + regno);
  // A negative count stands for a failed query and leaves the flag untouched. Otherwise 0 rows
  // clear it and one or more set it.
  if (rows < 0) return false;
  return UPDATE_1(QStringLiteral("REG_CANDIDATE"), QStringLiteral("POINTS_SUBMITTED"), Bool2Char(rows > 0),
                  QStringLiteral("REGNO=") + regno);
}

// ---------------------------------------------------------------- survey

QList<TRegSurveyAnswer> RegSurveyAnswers(const QString& ARegNo, int APrefID) {
  // General answers use a left join and are kept even when their question is missing; those of a
  // preference use an inner join and are not. The dictionary is left joined in both, so an answer
  // without a matching code still appears, with an empty name.
  QList<TRegSurveyAnswer> out;
  const QString table =
      // The answer is text, the value's code a number: PostgreSQL compares
      // them only as the same type.
      APrefID == 0 ? QStringLiteral("REG_SURVEY S LEFT JOIN ENR_QUESTION Q ON S.QUESTION_ID = Q.ID LEFT JOIN DIC_VALUE V ON (Q.DIC = V.DIC "
                                    "AND S.ANSWER = CAST(V.CD AS VARCHAR(20)))")
                   : QStringLiteral("REG_SURVEY S JOIN ENR_QUESTION Q ON S.QUESTION_ID = Q.ID LEFT OUTER JOIN DIC_VALUE V ON (Q.DIC = "
                                    "V.DIC AND S.ANSWER = CAST(V.CD AS VARCHAR(20)))");
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13171030"),
                       QStringLiteral("Q.QUESTION_TXT, Q.DIC, Q.CD_EXAM_NAME, Q.CD_EXAM_TYPE, V.NME, S.ANSWER, S.ANSWER_STR, "
                                      "S.ANSWER_INT, S.ANSWER_TS, S.ANSWER_FLOAT, S.ANSWER_BOOL, S.ID"),
                       table, QStringLiteral("S.CAND_REGNO = %1 AND S.PREF_ID = %2").arg(RegQuoted(ARegNo.trimmed())).arg(APrefID),
                       QStringLiteral("Q.QUESTION_TXT, S.ID"), rows))
    return out;
  for (const QStringList& r : rows) {
    TRegSurveyAnswer a;
    a.Question = RegClean(r.value(0));
    // A question without a dictionary number, or a missing question, is treated as -1, which is
    // free text.
    a.Dic = StrToIntDef(RegClean(r.value(1)), -1);
    a.ExamName = StrToIntDef(RegClean(r.value(2)), 0);
    a.ExamType = StrToIntDef(RegClean(r.value(3)), 0);
    a.AnswerName = RegClean(r.value(4));
    a.AnswerCd = RegClean(r.value(5));
    a.Str = RegClean(r.value(6));
    a.Int = RegClean(r.value(7));
    a.Ts = RegClean(r.value(8));
    a.Float = RegClean(r.value(9));
    a.Bool = RegClean(r.value(10));
    a.ID = RegClean(r.value(11));
    out << a;
  }
  return out;
}

// Dic tells which column holds the answer, and the others are ignored. A decimal answer of "12,5"
// is shown as 12.50, a timestamp is cut to its 10 characters of date, and a dictionary answer is
// shown by name. An answer not given stays blank and is not shown as 0 or "Nie".
QString RegSurveyShownAnswer(const TRegSurveyAnswer& AAnswer) {
  switch (AAnswer.Dic) {
    case -5:
      if (AAnswer.Bool.isEmpty()) return QString();
      return AAnswer.Bool.toInt() != 0 || RegFlag(AAnswer.Bool) ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case -4: return AAnswer.Float.isEmpty() ? QString() : QString::number(RegAmount(AAnswer.Float), 'f', 2);
    case -3: return AAnswer.Ts.left(10);
    case -2: return AAnswer.Int;
    case -1: return AAnswer.Str;
    default: return AAnswer.AnswerName;
  }
}

// Negative kinds have no dictionary and give an empty list. When the question belongs to an exam
// the points are added to the name, so 5 points read "(+5 pkt)" and missing points "(+0 pkt)".
QList<TRegSurveyChoice> RegSurveyChoices(const TRegSurveyAnswer& AAnswer) {
  QList<TRegSurveyChoice> out;
  if (AAnswer.Dic < 0) return out;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13171031"), QStringLiteral("CD, NME, POINTS"), QStringLiteral("DIC_VALUE"),
                       QStringLiteral("DIC = %1").arg(AAnswer.Dic), QStringLiteral("IDX, CD"), rows))
    return out;
  for (const QStringList& r : rows) {
    TRegSurveyChoice c{RegClean(r.value(0)), RegClean(r.value(1)), RegClean(r.value(2))};
    if (AAnswer.ExamName != 0) c.Name += QStringLiteral(" (+") + (c.Points.isEmpty() ? QStringLiteral("0") : c.Points) + QStringLiteral(" pkt)");
    out << c;
  }
  return out;
}

// Checks the text against the question's kind and writes it to the column of that kind, the same
// one RegSurveyShownAnswer reads. Unsuitable text gives a warning and false, with nothing written.
// A dictionary answer tied to an exam goes on to set that exam's points.
bool RegSaveSurveyAnswer(const QString& ARegNo, const TRegSurveyAnswer& AAnswer, const QString& AValue) {
  bool ok = false;
  const qint64 id = AAnswer.ID.toLongLong(&ok);
  if (!ok) return false;
  const QString where = QStringLiteral("ID='%1'").arg(id);
  const QString value = AValue.trimmed();
  const QString table = QStringLiteral("REG_SURVEY");
  const auto refuse = [](const char* AText) {
    MsgWarning(QString::fromUtf8(AText));
    return false;
  };
  switch (AAnswer.Dic) {
    case -5: return UPDATE_1Int(table, QStringLiteral("ANSWER_BOOL"), RegFlag(value) ? 1 : 0, where);
    case -4: {
      // The comma is accepted as the decimal separator, so "3,5" is stored as 3.5.
      const double v = QString(value).replace(u',', u'.').toDouble(&ok);
      if (!ok) return refuse("Podana wartość nie jest liczbą.");
      return UPDATE_1(table, QStringLiteral("ANSWER_FLOAT"), SQLFloat(4, v), where, false, false, false);
    }
    case -3: {
      const TDateTime d = DBStrToDateTimeDef(value, TDateTime());
      // The default date serves as the sign of a failed conversion, so a text that yields it is
      // refused as well.
      if (value.isEmpty() || d == TDateTime()) return refuse("Podana wartość nie jest datą.");
      return UPDATE_1(table, QStringLiteral("ANSWER_TS"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), d), where);
    }
    case -2: {
      const int v = value.toInt(&ok);
      if (!ok) return refuse("Podana wartość nie jest liczbą całkowitą.");
      return UPDATE_1Int(table, QStringLiteral("ANSWER_INT"), v, where);
    }
    case -1: return UPDATE_1(table, QStringLiteral("ANSWER_STR"), value, where);
    default: break;
  }
  // A dictionary code.
  const int code = value.toInt(&ok);
  // A combo without a selection gives an empty key, which is no number and is refused here.
  if (!ok) return refuse("Nie wybrano odpowiedzi.");
  if (!UPDATE_1(table, QStringLiteral("ANSWER"), QString::number(code), where)) return false;
  // Dictionary 0 is stored as an answer but never carries points, and the caller applies the same
  // limit when it decides whether to refresh the results.
  if (AAnswer.ExamName == 0 || AAnswer.Dic <= 0) return true;
  // The value's points become the result of the exam the question names.
  TRows points;
  if (!TOOL_SelectRows(QStringLiteral("ID13171032"), QStringLiteral("POINTS"), QStringLiteral("DIC_VALUE"),
                       QStringLiteral("DIC = %1 AND CD = %2").arg(AAnswer.Dic).arg(code), QString(), points))
    return false;
  // A code that has no entry in the dictionary, or an entry without points, counts as 0 points and
  // still replaces the earlier result.
  const double v = points.isEmpty() ? 0 : RegAmount(points.first().value(0));
  const QString result = QStringLiteral("CAND_REGNO = %1 AND CD_EXAM_NAME = %2 AND CD_EXAM_TYPE = %3")
                             .arg(RegQuoted(ARegNo.trimmed()))
                             .arg(AAnswer.ExamName)
                             .arg(AAnswer.ExamType);
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("POINTS"), SQLFloat(4, v), true);
  set.Put(QStringLiteral("POINTS_MANUAL"), Bool2Char(true));
  // An existing result is overwritten, whether it was typed by hand or came from an earlier
  // answer. Otherwise a row is inserted with the three key columns that the condition uses.
  if (SQL::Count(QStringLiteral("*"), QStringLiteral("REG_POINTS"), result) > 0)
    return set.Update(QStringLiteral("REG_POINTS"), result, tfWithFooter);
  set.Put(QStringLiteral("CAND_REGNO"), ARegNo.trimmed());
  set.Put(QStringLiteral("CD_EXAM_NAME"), AAnswer.ExamName);
  set.Put(QStringLiteral("CD_EXAM_TYPE"), AAnswer.ExamType);
  return set.Insert(QStringLiteral("REG_POINTS"), tfWithFooter);
}
