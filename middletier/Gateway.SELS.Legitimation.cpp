/*
 * Keeps student cards in SELS_LEG, where album number and edition number together identify a row.
 * The writing methods call the raising variants of the data layer and turn an Exception into
 * false, so callers test a result instead of catching. An update compares the card with its
 * original copy and sends only the differences.
 */
#include "middletier/Gateway.SELS.Legitimation.h"

#include "foundation/sql/DbSQL.h"
#include "platform/core/SysUtils.h"

namespace {

const QString kTable = QStringLiteral("SELS_LEG");

// Update, delete and the uniqueness check share this condition, so they agree on what identifies a
// card. The edition is text and needs quoting; the album is a number.
QString KeyCondition(int AAlbum, const QString& AEdition) {
  return QStringLiteral("STUDENT_NUMBER = %1 and EDITION_NUMBER = %2").arg(AAlbum).arg(QuotedStr(AEdition));
}

}  // namespace

bool TLegitimationGateway::InsertLegitimation(const TLegitimation& ALegitimation) {
  const TCardData& c = ALegitimation.Card;
  try {
    TUpdateInsertSQL& b = SharedUIS();
    b.Init();
    b.Put(QStringLiteral("STUDENT_NUMBER"), ALegitimation.Album);
    b.PutDate(QStringLiteral("ISSUE_DATE"), c.IssueDate);
    b.PutDate(QStringLiteral("DUE_DATE"), c.DueDate);
    b.Put(QStringLiteral("EDITION_NUMBER"), c.EditionNumber);
    b.Put(QStringLiteral("STATUS"), c.Status);
    b.PutDate(QStringLiteral("STATUS_DATE"), c.StatusDate);
    b.Put(QStringLiteral("STATUS_ADDITIONAL_DATA"), c.StatusAdditionalData);
    b.InsertE(kTable, tfNoFooter);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TLegitimationGateway::UpdateLegitimation(const TLegitimation& ALegitimation) {
  const TLegitimation* original = ALegitimation.OriginalData();
  // Without the original there is neither a basis for the comparison nor a key to find the stored
  // row by.
  if (!original) return false;
  const TCardData& c = ALegitimation.Card;
  const TCardData& o = original->Card;
  try {
    TUpdateInsertSQL& b = SharedUIS();
    b.Init();
    // The key columns may change too. If the edition goes from A to B, B is put as the new value
    // while the condition below still looks for A, the value the row holds until the update.
    if (ALegitimation.Album != original->Album) b.Put(QStringLiteral("STUDENT_NUMBER"), ALegitimation.Album);
    if (c.IssueDate.Value() != o.IssueDate.Value()) b.PutDate(QStringLiteral("ISSUE_DATE"), c.IssueDate);
    if (c.DueDate.Value() != o.DueDate.Value()) b.PutDate(QStringLiteral("DUE_DATE"), c.DueDate);
    if (c.EditionNumber != o.EditionNumber) b.Put(QStringLiteral("EDITION_NUMBER"), c.EditionNumber);
    if (c.Status != o.Status) b.Put(QStringLiteral("STATUS"), c.Status);
    if (c.StatusDate.Value() != o.StatusDate.Value()) b.PutDate(QStringLiteral("STATUS_DATE"), c.StatusDate);
    if (c.StatusAdditionalData != o.StatusAdditionalData)
      b.Put(QStringLiteral("STATUS_ADDITIONAL_DATA"), c.StatusAdditionalData);
    // Only card data that is not stored changed: the row already holds it.
    if (b.Fields().isEmpty()) return true;
    // An update that runs but matches no row also answers false, for instance when the original
    // card is no longer stored.
    return b.UpdateE(kTable, KeyCondition(original->Album, o.EditionNumber), tfNoFooter) > 0;
  } catch (const Exception&) {
    return false;
  }
}

bool TLegitimationGateway::DeleteLegitimation(int AAlbum, const QString& AEdition) {
  try {
    // Success means that the delete raised nothing; the number of rows removed is not examined.
    SQL::DeleteE(kTable, KeyCondition(AAlbum, AEdition));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TLegitimationGateway::IsKeyUnique(int AAlbum, const QString& AEdition) {
  // A failed count is negative, so comparing with exactly 0 keeps a failure from passing as a free
  // key.
  return SQL::Count(QStringLiteral("STUDENT_NUMBER"), kTable, KeyCondition(AAlbum, AEdition)) == 0;
}
