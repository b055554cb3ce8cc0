/*
 * Puts courses into blocks by inserting D_OFRBLK rows, singly or in loops. The loops all go
 * through AddCourseToBlock, whose false result makes them stop. Those over a typed list open no
 * transaction and undo nothing, while AddCoursesToBlocks wraps its pairs in one transaction and
 * rolls back on a stop. Warnings are shown through WithoutProgress, so that the progress window is
 * out of their way.
 */
#include "didactics/offer/taDidOfferBlocks.h"

#include "didactics/units/taDidText.h"

#include <exception>

#include "Components/monit/LibProgressBar.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"

namespace {

// Over the codes with the abortable progress window for more than two; stops
// at the first refusal.
template <typename F>
void EachTyped(const QStringList& ACodes, F AAdd) {
  const bool progress = ACodes.size() > 2;
  if (progress) ProgressStart(QStringLiteral("Dodawanie kursu do bloków"), true, double(ACodes.size()));
  for (const QString& code : ACodes) {
    if (progress && ProgressAborted()) break;
    // A refusal ends the loop but removes nothing: with A, B and C typed and B refused, A has been
    // handled and C is not tried.
    if (!AAdd(code)) break;
    if (progress) ProgressStep();
  }
  if (progress) ProgressFinish();
}

}  // namespace

void WithoutProgress(const std::function<void()>& AWork) {
  ProgressHide();
  AWork();
  ProgressShow();
}

QStringList TypedCodes(const QString& AText) {
  QStringList codes;
  // " A1, ,B2," gives A1 and B2; without the test for blanks the trailing comma would be looked up
  // as a code of its own.
  for (const QString& part : AText.split(u','))
    if (!part.trimmed().isEmpty()) codes << part.trimmed();
  return codes;
}

bool AddCourseToBlock(const QString& ACourse, const QString& ABlock, const QString& ASemBeg, const QString& ASemEnd,
                      bool AReportMissingBlock, bool AReportDuplicate) {
  const QString course = ACourse.trimmed(), block = ABlock.trimmed();
  if (SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_BLOCKS"), QStringLiteral("CODE=%1").arg(DidQuoted(block))) <= 0) {
    if (!AReportMissingBlock) return true;
    WithoutProgress([&] { MsgWarning(QStringLiteral("Nie istnieje blok kursów o kodzie <b>%1</b>").arg(block)); });
    return false;
  }
  const int present = SQL::Count(QStringLiteral("ID"), QStringLiteral("D_OFRBLK"),
                                 QStringLiteral("OFR_CD=%1 and BLK_CD=%2").arg(DidQuoted(course), DidQuoted(block)));
  if (present < 0) return false;  // the count failed: the foundation said why
  if (present > 0) {
    // True here means that nothing is left to do, not that a row was written. The row already
    // present keeps its semesters; ASemBeg and ASemEnd are not applied to it.
    if (!AReportDuplicate) return true;
    WithoutProgress([&] {
      MsgWarning(QStringLiteral("Kurs <b>%1</b> już należy do bloku <b>%2</b>").arg(course, block));
    });
    return false;
  }
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("OFR_CD"), course);
  uis.Put(QStringLiteral("BLK_CD"), block);
  // toInt turns an empty or non-numeric text into 0, so a semester left open is stored as 0.
  uis.Put(QStringLiteral("SEMBEG"), ASemBeg.trimmed().toInt());
  uis.Put(QStringLiteral("SEMEND"), ASemEnd.trimmed().toInt());
  return uis.Insert(QStringLiteral("D_OFRBLK"), tfWithFooter);
}

void AddCourseToTypedBlocks(const QString& ACourse, const QString& ABlocks, const QString& ASemBeg,
                            const QString& ASemEnd) {
  EachTyped(TypedCodes(ABlocks), [&](const QString& ABlock) {
    return AddCourseToBlock(ACourse, ABlock, ASemBeg, ASemEnd, true, false);
  });
}

void AddTypedCoursesToBlock(const QString& ABlock, const QString& ACourses, const QString& ASemBeg,
                            const QString& ASemEnd) {
  EachTyped(TypedCodes(ACourses), [&](const QString& ACourse) {
    if (SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_OFFER"), QStringLiteral("CODE=%1").arg(DidQuoted(ACourse))) <= 0) {
      WithoutProgress([&] { MsgWarning(QStringLiteral("Nie istnieje kurs o kodzie <b>%1</b>").arg(ACourse)); });
      return false;
    }
    return AddCourseToBlock(ACourse, ABlock, ASemBeg, ASemEnd, true, false);
  });
}

bool AddCoursesToBlocks(const QStringList& ACourses, const QStringList& ABlocks, const QString& ASemBeg,
                        const QString& ASemEnd) {
  if (!SQL::BeginTransaction()) return false;
  bool ok = true;
  try {
    // One step is one pair, so 4 courses and 3 blocks make a total of 12.
    ProgressStart(QStringLiteral("Dodawanie do grup"), true, double(ACourses.size() * ABlocks.size()));
    for (const QString& block : ABlocks) {
      if (ProgressAborted()) {
        ok = false;
        break;
      }
      for (const QString& course : ACourses) {
        // With these flags a pair that already exists counts as success, so only a missing block
        // or a failed query or insert ends the run.
        ok = AddCourseToBlock(course, block, ASemBeg, ASemEnd, true, false);
        if (!ok) break;
        ProgressStep();
      }
      if (!ok) break;
    }
    ProgressFinish();
  } catch (const std::exception&) {
    ProgressFinish();
    SQL::RollBack();
    MsgError(QStringLiteral("Nieznany błąd podczas dodawania kursu do bloków!"));
    return false;
  }
  // Reached after an abort or a refusal; the rollback also takes back the pairs inserted before
  // it.
  if (!ok) {
    SQL::RollBack();
    return false;
  }
  return SQL::Commit();
}
