#include "recruitment/admission/taEnrQuickEdit.h"

#include <memory>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "recruitment/admission/taEnrAlbums.h"
#include "recruitment/admission/taEnrCountMinTotal.h"
#include "recruitment/admission/taEnrMoveToStud.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "recruitment/window/taEnrollment.h"

namespace {

const QString kTable = QStringLiteral("E_STUDENTS");

QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

bool IsPointsColumn(int ARecrType, const QString& AColumn) {
  if (ARecrType == 1 || ARecrType == 10)
    return AColumn == QLatin1String("ENR_SCORE_IVIEW") || AColumn == QLatin1String("ENR_SCORE_ADD");
  if (ARecrType == 3)
    return AColumn == QLatin1String("VQZ_POINTS_EMPLOY") || AColumn == QLatin1String("VQZ_POINTS_EXAM1") ||
           AColumn == QLatin1String("VQZ_POINTS_EXAM2") || AColumn == QLatin1String("VQZ_POINTS_PREF");
  if (ARecrType == 2) return AColumn == QLatin1String("VQZ_POINTS_EMPLOY");
  return false;
}

}  // namespace

QStringList EnrQuickEditColumns(int ARecrType, TEnrQuickEditButton AButton) {
  switch (AButton) {
    case TEnrQuickEditButton::Album: return {QStringLiteral("ALBUM")};
    case TEnrQuickEditButton::Accepted: return {QStringLiteral("ENR_ACCEPTED")};
    case TEnrQuickEditButton::Resign: return {QStringLiteral("ENR_RESIGN")};
    case TEnrQuickEditButton::Remarks: return {QStringLiteral("REM")};
    case TEnrQuickEditButton::Points:
      if (ARecrType == 1 || ARecrType == 10)
        return {QStringLiteral("ENR_SCORE_IVIEW"), QStringLiteral("ENR_SCORE_ADD"), QStringLiteral("ENR_SCORE_TOTAL")};
      if (ARecrType == 2) return {QStringLiteral("VQZ_POINTS_EMPLOY"), QStringLiteral("ENR_SCORE_TOTAL")};
      if (ARecrType == 3)
        return {QStringLiteral("VQZ_POINTS_EMPLOY"), QStringLiteral("VQZ_POINTS_EXAM1"), QStringLiteral("VQZ_POINTS_EXAM2"),
                QStringLiteral("VQZ_POINTS_PREF")};
      return {};
  }
  return {};
}

QString EnrResignValue(const QString& AText) {
  const QString t = AText.trimmed();
  if (t.isEmpty()) return t;
  const bool yes = t == QLatin1String("1") || t.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 ||
                   t.compare(Bool2Char(true), Qt::CaseInsensitive) == 0;
  return Bool2Char(yes);
}

TEnrQuickEdit::TEnrQuickEdit(TfrmEnrollment* AWindow, TAlbumGenerateFunction AAlbumGenerator)
    : FWindow(AWindow), FAlbumGenerator(std::move(AAlbumGenerator)) {}

int TEnrQuickEdit::RecrType() const { return FWindow->Layout().RecrType; }

TLigBitBtn* TEnrQuickEdit::Button(TEnrQuickEditButton AKind) const {
  switch (AKind) {
    case TEnrQuickEditButton::Points: return FWindow->btnQuickEditPoints;
    case TEnrQuickEditButton::Accepted: return FWindow->btnQuickEditAccepted;
    case TEnrQuickEditButton::Album: return FWindow->btnQuickEditAlbum;
    case TEnrQuickEditButton::Resign: return FWindow->btnQuickEditResign;
    case TEnrQuickEditButton::Remarks: return FWindow->btnQuickEditREM;
  }
  return nullptr;
}

TEnrQuickEditButton TEnrQuickEdit::ButtonKind(TLigBitBtn* AButton) const {
  for (TEnrQuickEditButton k : {TEnrQuickEditButton::Points, TEnrQuickEditButton::Accepted, TEnrQuickEditButton::Album,
                                TEnrQuickEditButton::Resign, TEnrQuickEditButton::Remarks})
    if (Button(k) == AButton) return k;
  return TEnrQuickEditButton::Remarks;
}

void TEnrQuickEdit::ButtonClick(TLigBitBtn* AButton) {
  TLigGrid* g = FWindow->gCandidates;
  AButton->SetDown(!AButton->Down());
  // The columns of the buttons up first, so that a column two buttons
  // share stays open while one of them is down.
  for (bool down : {false, true})
    for (TEnrQuickEditButton k : {TEnrQuickEditButton::Points, TEnrQuickEditButton::Accepted, TEnrQuickEditButton::Album,
                                  TEnrQuickEditButton::Resign, TEnrQuickEditButton::Remarks})
      if (Button(k)->Down() == down)
        for (const QString& c : EnrQuickEditColumns(RecrType(), k))
          if (g->DescIndexByColName(c) >= 0) g->SetColQuickEdit(c, down);
  if (!AButton->Down() || g->CachedRowsCurrent() <= 0) return;
  QString column;
  bool open = false;
  switch (ButtonKind(AButton)) {
    case TEnrQuickEditButton::Album: column = QStringLiteral("ALBUM"), open = true; break;
    case TEnrQuickEditButton::Points:
      if (!EnrQuickEditColumns(RecrType(), TEnrQuickEditButton::Points).contains(QStringLiteral("ENR_SCORE_TOTAL"))) return;
      column = QStringLiteral("ENR_SCORE_TOTAL"), open = true;
      break;
    case TEnrQuickEditButton::Resign: column = QStringLiteral("ENR_RESIGN"); break;
    case TEnrQuickEditButton::Remarks: column = QStringLiteral("REM"); break;
    case TEnrQuickEditButton::Accepted: column = QStringLiteral("ENR_ACCEPTED"); break;
  }
  const int col = g->OrderOnGridByColName(column);
  if (col < 0) return;
  g->SelectCell(col, g->CurrentRow());
  if (open) g->ShowCellEditor(col, g->CurrentRow());
}

bool TEnrQuickEdit::WriteColumn(const QString& AColumn, const QString& ASqlValue, int ARow) {
  const int id = FWindow->gCandidates->GetCell(QStringLiteral("ID"), ARow).trimmed().toInt();
  if (id <= 0) return false;
  return UPDATE(kTable, AColumn + u'=' + ASqlValue, QStringLiteral("ID='%1'").arg(id), true);
}

bool TEnrQuickEdit::Recount(int ARow) {
  TLigGrid* g = FWindow->gCandidates;
  const QString total = CountCandidatePoints(g->GetCell(QStringLiteral("ID"), ARow).trimmed());
  if (g->DescIndexByColName(QStringLiteral("ENR_SCORE_TOTAL")) >= 0) g->SetCell(QStringLiteral("ENR_SCORE_TOTAL"), ARow, total);
  return true;
}

bool TEnrQuickEdit::BeforeCellChange(const QString& ANewText, const QString& AColName, int ARow) {
  const QString column = AColName.trimmed().toUpper();
  const auto number = [&ANewText](QString& ASql) {
    try {
      ASql = Quoted(SQLFloatStr(ANewText));
      return true;
    } catch (const std::exception& e) {
      MsgError(QString::fromUtf8(e.what()));
      return false;
    }
  };
  if (column == QLatin1String("ALBUM")) return EnrTypedAlbum(FWindow->gCandidates, ARow, ANewText);
  if (column == QLatin1String("ENR_ACCEPTED")) return false;
  if (column == QLatin1String("ENR_SCORE_TOTAL")) {
    if (!EnrQuickEditColumns(RecrType(), TEnrQuickEditButton::Points).contains(column)) return false;
    QString sql;
    return number(sql) && WriteColumn(column, sql, ARow);
  }
  if (column == QLatin1String("ENR_RESIGN")) {
    const QString value = EnrResignValue(ANewText);
    return WriteColumn(column, value.isEmpty() ? QStringLiteral("NULL") : Quoted(value), ARow);
  }
  if (column == QLatin1String("REM")) return WriteColumn(column, Quoted(ANewText), ARow);
  if (IsPointsColumn(RecrType(), column)) {
    // The typed value is stored before the script recounts the total from
    // the stored record.
    QString sql;
    if (!number(sql) || !WriteColumn(column, sql, ARow)) return false;
    Recount(ARow);
    if (RecrType() == 3 && (column == QLatin1String("VQZ_POINTS_EXAM1") || column == QLatin1String("VQZ_POINTS_EXAM2")))
      WriteColumn(column == QLatin1String("VQZ_POINTS_EXAM1") ? QStringLiteral("VQZ_SPORT_CLASS1")
                                                             : QStringLiteral("VQZ_SPORT_CLASS2"),
                  Quoted(Bool2Char(true)), ARow);
    return true;
  }
  return false;
}

void TEnrQuickEdit::AfterCellChange(const QString&, const QString& AColName, int ARow) {
  if (AColName.trimmed().toUpper() == QLatin1String("ALBUM")) EnrReadBackAlbum(FWindow->gCandidates, ARow);
}

// ---------------------------------------------------------------- the window

void AttachEnrAdmission(TfrmEnrollment* AWindow) {
  if (!AWindow) return;
  auto edits = std::make_shared<TEnrQuickEdit>(AWindow, AlbumGenerator());
  TLigGrid* g = AWindow->gCandidates;
  g->OnBeforeCellChange = [edits](TObject*, const QString& ANewText, const QString& AColName, int ARow, bool& AAllow) {
    AAllow = edits->BeforeCellChange(ANewText, AColName, ARow);
  };
  g->OnAfterCellChange = [edits](TObject*, const QString& ANewText, const QString& AColName, int ARow) {
    edits->AfterCellChange(ANewText, AColName, ARow);
  };
  for (TLigBitBtn* b : {AWindow->btnQuickEditPoints, AWindow->btnQuickEditAlbum, AWindow->btnQuickEditResign,
                        AWindow->btnQuickEditREM, AWindow->btnQuickEditAccepted}) {
    b->OnClick = [edits, b](TObject*) { edits->ButtonClick(b); };
    // Acceptance changes through the threshold, the group marking and the form.
    b->SetEnabled(b != AWindow->btnQuickEditAccepted);
  }
  const auto item = [AWindow](const char* AName, std::function<void()> ARun) {
    if (auto* mi = dynamic_cast<TMenuItem*>(AWindow->FindComponent(QString::fromLatin1(AName)))) {
      mi->SetEnabled(true);
      mi->OnClick = [ARun = std::move(ARun)](TObject*) { ARun(); };
    }
  };
  item("mniEnrCountMinTotal", [AWindow] { ShowEnrMinSum(AWindow->gCandidates); });
  item("mniMoveAccptCand", [AWindow] {
    if (!AWindow->gCandidates->IsAnyRowSelected()) {
      MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do przeniesienia."));
      return;
    }
    ShowMoveCandToStud(AWindow->gCandidates);
  });
  item("mniGroupAddAlbum", [AWindow, edits] { EnrNextAlbumGenerate(AWindow->gCandidates, edits->AlbumGenerator()); });
  item("mniGroupRemoveAlbum", [AWindow] { EnrRemoveAlbums(AWindow->gCandidates); });
}

void InstallEnrAdmission() { EnrAdmissionHook = AttachEnrAdmission; }
