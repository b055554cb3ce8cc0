/*
 * Implements the parameter objects' logic: normalising flags, building server file names, joining
 * addresses and fitting SMS text to its limit. The SMS methods depend on a configuration being set
 * first, because it supplies the cost, the alphabet and the replacement of each character.
 */
#include "middletier/MiddleTier.Functions.Params.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/utils/Core.Exceptions.h"
#include "middletier/Students.Shared.h"

void APBoolean::SetBool(bool AValue) { FValue = Bool2Char(AValue); }

void APBoolean::SetText(const QString& AValue) {
  if (AValue.isEmpty()) {
    FValue.clear();
    return;
  }
  // Only the first character is tested, so a longer word starting with T or N passes this check as
  // well.
  if (!QStringLiteral("NTfnt").contains(AValue[0]))
    throw EValidationError(QStringLiteral("Błędna wartość %1").arg(AValue));
  FValue = Bool2Char(Char2Bool(AValue));
}

QString TMoveCoursesAPParams::GetCourseIDSerialized() const {
  QStringList ids;
  for (int id : CoursesID) ids << QString::number(id);
  return ids.join(u',');
}

QString TSendFileParams::ServerFileName() const {
  const qsizetype dot = FileName.lastIndexOf(u'.');
  if (dot < 0) return Slugify(FileName);
  // Only the part from the last dot on is kept as it is: for a.tar.gz, a.tar is slugified and .gz
  // is appended.
  return Slugify(FileName.left(dot)) + FileName.mid(dot);
}

QString TSendFileParams::ServerPath() const { return URLPathJoin(Directory, ServerFileName()); }

QString TMailParams::GetRecipientsEmails(const QString& ASeparator, int AMaxLength) const {
  QString out;
  int n = 0;
  for (const auto& r : Recipients) {
    // Recipients without an address use up the limit too: with a limit of 2 and no e-mail for the
    // first, at most one address comes out.
    if (AMaxLength >= 0 && n++ >= AMaxLength) break;
    if (!r->Descriptor.Email.isEmpty()) out = AppendDelimited(out, r->Descriptor.Email, ASeparator);
  }
  return out;
}

void TSMSParams::SetMsg(const QString& AValue) {
  if (!FConfig) return;
  FMsg.clear();
  FSMSLength = 0;
  bool extended = false;
  for (QChar c : AValue) {
    const int cost = FConfig->CalculateChars(c);
    // The limit counts the candidate itself: an extended character brings the
    // 70-character limit with it.
    const bool withCandidate = extended || FConfig->IsExtendedChar(c);
    const int limit = withCandidate ? 70 : 160;
    // A character that does not fit is skipped and the loop goes on. After 100 plain characters of
    // cost 1, an extended one of cost 1 meets the limit 70 < 101 and is dropped; the extended flag
    // stays unset, so plain characters may still fill up to 160.
    if (limit < FSMSLength + cost) continue;
    FMsg += c;
    FSMSLength += cost;
    extended = withCandidate;
  }
  FSMSExtended = extended;
}

QString TSMSParams::SlugifyMsg() const {
  QString out;
  if (!FConfig) return FMsg;
  // A replacement may be longer than the character it stands for, so the result can have more
  // characters than the stored message.
  for (QChar c : FMsg) out += FConfig->ReplaceChar(c);
  return out;
}

QString TPolonExportParams::PositiveDate() const {
  // Day 0 is not negative and is therefore formatted like any other date.
  return DateFrom.Value() >= 0 ? DateToStr(DateFrom) : QString();
}
