/*
 * Reads and writes internal messages and global announcements in the database and converts between
 * table rows and the message objects. Reading builds a condition, runs one paged select and fills
 * a box row by row, with fields addressed by their number in the field list; the bodies are left
 * out and fetched singly by ID. Sender and recipients of a message are kept as text in its HEADER
 * column, written by TMessage::Header and parsed by ReadHeader. What a user sees of a message
 * depends on that user's own status row, so one message has a row for its sender and one for each
 * recipient. For announcements the expiry time also carries the state: -1 in memory, or NULL in
 * the table, means no expiry, and the zero date means deleted.
 */
#include "messaging/InternalMessages.DB.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/SysUtils.h"

namespace Messaging {

namespace {

const QString kMessages = QStringLiteral("G_MESSAGES");
// Holds one row for each party of a message, linked by MESSAGE_ID; the boxes are read from these
// rows and joined to the message.
const QString kStatus = QStringLiteral("G_MESSAGE_STATUS");
const QString kGlobal = QStringLiteral("G_MESSAGES_GLOBAL");

// Empty text and text that is no number both give 0, so a reader cannot tell a missing value from
// a stored zero.
int IntOf(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Text that is no date becomes the zero date. For an expiry time that value means deleted, so
// GetAnnoucements deals with an empty expiry before it calls this.
TDateTime DateTimeOf(const QString& AText) { return DBStrToDateTimeDef(AText.trimmed(), TDateTime(0)); }

// The statuses a box shows.
QString BoxStatuses(TBoxType AType) {
  // The alias S is that of the status table in GetMessages. The brackets around the OR pairs are
  // needed because the text is appended with AND: without them, rows of other users with the
  // second status would match too. An empty result means that the type has no message box to read.
  switch (AType) {
    case btInbox: return QStringLiteral("(S.STATUS=1 OR S.STATUS=3)");
    case btSendBox: return QStringLiteral("S.STATUS=0");
    case btTrash: return QStringLiteral("(S.STATUS=5 OR S.STATUS=2)");
    default: return QString();
  }
}

// The prefix condition of a search: ACol (cast to text when it holds
// numbers: PostgreSQL has no LIKE on integers) LIKE the quoted text + "%".
QString PrefixLike(const QString& ACol, const QString& AText, bool AUpper) {
  // AUpper changes only the column; the caller passes text that is already in upper case. For
  // G.NAME and "KOW" the result is UPPER(G.NAME) LIKE 'KOW%'. Both values go into one arg call, so
  // a "%1" or "%2" typed in the text is not replaced as a place marker.
  return QStringLiteral("%1 LIKE %2").arg(AUpper ? QStringLiteral("UPPER(%1)").arg(ACol) : ACol,
                                         QuotedStr(AText + QLatin1Char('%')));
}

QString AsText(const QString& ACol) { return QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(ACol); }

}  // namespace

QString AudienceName(int AKind) {
  // Gives the name shown for a stored recipient type. For students, teachers and candidates the
  // texts have to stay equal to those of AudienceKindName in the announcement window, which names
  // new announcements.
  switch (AKind) {
    case kAudienceStudents: return QStringLiteral("Studenci");
    case kAudienceTeachers: return QStringLiteral("Prowadzacy");
    case kAudienceCandidates: return QStringLiteral("Kandydaci");
    case kAudienceUsers: return QStringLiteral("Uzytkownicy Tarvo");
    default: return QString();
  }
}

// ------------------------------------------------------------------ TMessage

TMessage::TMessage(const TMessageStatus& AStatus) : FMessageStatus(AStatus) {}

// The members are copied by hand, so a member added to TMessage must be added here too, or copies
// will hold its default value.
TMessage::TMessage(const TMessage& AMsg)
    : CreateTime(AMsg.CreateTime),
      Title(AMsg.Title),
      Body(AMsg.Body),
      Sender(AMsg.Sender),
      ReadReqiured(AMsg.ReadReqiured),
      FMessageStatus(AMsg.FMessageStatus),
      RecipientList(AMsg.RecipientList) {}

// ReadHeader splits at these two characters without any escaping, so they are replaced by blanks
// in a free text before it enters a header. "A;B" is stored as "A B" and does not come back in its
// first form.
QString HeaderField(const QString& AText) {
  QString s = AText;
  s.replace(QLatin1Char(':'), QLatin1Char(' '));
  s.replace(QLatin1Char(';'), QLatin1Char(' '));
  return s;
}

// The position of a field is its meaning, and ReadHeader takes the fields by index, so their order
// must not change while stored headers exist. Name N, forename F, type 1, user 15, number 300 and
// title 0 give "N:F:1:15:300:0".
QString HeaderEntry(const TRecipient& ARecipient) {
  return QStringList{HeaderField(ARecipient.FName), HeaderField(ARecipient.FForename),
                     QString::number(ARecipient.FType), QString::number(ARecipient.FUserID),
                     HeaderField(ARecipient.FNumber), QString::number(ARecipient.FTitle)}
      .join(QLatin1Char(':'));
}

QString TMessage::Header() const {
  // The sender is the first entry and the recipients follow; nothing but this position marks the
  // sender when the header is read.
  QStringList entries{HeaderEntry(Sender)};
  for (int i = 0; i < RecipientList.Count(); ++i) entries << HeaderEntry(RecipientList[i]);
  return entries.join(QLatin1Char(';'));
}

// Recipients are added to the list without clearing it, and the sender is left as it was when the
// header has no entry, so callers pass a fresh message.
void ReadHeader(const QString& AHeader, TRecipient& ASender, TRecipientList& ARecipients) {
  QString text = AHeader;
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  bool first = true;
  for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList f = entry.split(QLatin1Char(':'));
    TRecipient r;
    // QStringList::value returns an empty string for an index past the end, so a short entry gives
    // empty texts and zero numbers and does not fail.
    r.FName = f.value(0);
    r.FForename = f.value(1);
    r.FType = IntOf(f.value(2));
    r.FUserID = IntOf(f.value(3));
    r.FNumber = f.value(4);
    if (first)
      ASender = r;
    else
      ARecipients.Add(std::move(r));
    first = false;
  }
}

TMessageBoxes::TMessageBoxes() {
  // GetBox dereferences the slot without a check, so every slot gets its box here.
  for (auto& b : FBoxes) b = std::make_unique<TMessageBox>();
}

// Message boxes are found by the number of their type; the announcement type is led to slot 0. The
// box stays owned by this object.
TMessageBox& TMessageBoxes::GetBox(TBoxType AType) const { return *FBoxes[AType == btAnnoucement ? 0 : int(AType)]; }

// -------------------------------------------------------------- TAnnoucement

void TAnnoucement::SetExpireTime(TDateTime AValue) {
  // Sets the time and the status derived from it, so the two cannot drift apart. The special
  // values 0 and -1 are tested first, because both lie before today and would otherwise come out
  // as expired. A time equal to today's date is still active.
  FExpireTime = AValue;
  if (AValue.Value() == 0)
    FStatus = asDeleted;
  else if (AValue.Value() == -1)
    FStatus = asNeverExpires;
  else if (AValue.Value() < Date().Value())
    FStatus = asExpired;
  else
    FStatus = asActive;
}

// Empty parts are skipped, so the colon that ends a description adds no blank item.
QStringList TAnnoucement::GetItemList() const { return Header.split(QLatin1Char(':'), Qt::SkipEmptyParts); }

QString AnnoucementCondition(TAnnoucementStatus AStatus) {
  switch (AStatus) {
    // Rows without an expiry count as active here; SetExpireTime marks them as never expiring when
    // they are read. The brackets keep the OR together if the condition is joined to others.
    case asActive: return QStringLiteral("(EXPIRE_TIME>='NOW' OR EXPIRE_TIME IS NULL)");
    case asDeleted: return QStringLiteral("EXPIRE_TIME='%1'").arg(SQLDateTime(TDateTime(0)));
    case asExpired: return QStringLiteral("(EXPIRE_TIME<'NOW' AND EXPIRE_TIME IS NOT NULL)");
    // An unset expiry is stored as NULL and never as -1, which exists only in memory.
    case asNeverExpires: return QStringLiteral("EXPIRE_TIME IS NULL");
    default: return QString();
  }
}

// -------------------------------------------------------- TInternalMessagesDB

std::unique_ptr<TMessageBox> TInternalMessagesDB::GetMessages(TBoxType AMType, int AMCount, int AMPage, int AMOwner,
                                                              TDateTime ALastCheck) {
  // The caller always gets a box, never null: it is empty for a type without statuses, for a count
  // below 1 and after a failed query.
  auto box = std::make_unique<TMessageBox>();
  const QString statuses = BoxStatuses(AMType);
  if (statuses.isEmpty() || AMCount <= 0) return box;
  // The status row joins the user to the message. USER_TYPE=4 matches the kind that
  // SearchRecipient gives to entries of G_USERS, so a student or teacher with the same ID number
  // is not mixed in.
  QString where = QStringLiteral("S.MESSAGE_ID=M.ID AND S.USER_TYPE=4 AND S.USER_ID=%1 AND %2").arg(AMOwner).arg(statuses);
  // The value -1 asks for all messages; another value limits the result to those created strictly
  // later.
  if (ALastCheck.Value() != -1)
    where += QStringLiteral(" AND M.CREATE_TIME>'%1'").arg(SQLDateTime(ALastCheck));
  // Fields are read by position, counted from 1 with the key before the bar as the first; a column
  // added in the middle shifts the numbers used below. Pages count from 0: a count of 20 and page
  // 2 skip 40 rows.
  auto rows = QuickSELECTToTable(QStringLiteral("G_MESSAGE_STATUS S, G_MESSAGES M"),
                                 QStringLiteral("S.ID|S.STATUS, S.USER_TYPE, S.USER_ID, S.MESSAGE_ID, S.CHANGE_TIME, "
                                                "S.CHANGE_IP, M.CREATE_TIME, M.HEADER, M.SENDER_ID, M.TITLE, "
                                                "M.READ_REQUIRED"),
                                 where, AMCount, AMCount * AMPage, QStringLiteral("M.CREATE_TIME DESC"));
  if (!rows) return box;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    TMessageStatus st;
    st.ID = IntOf(rows->GetFieldCurRec(1));
    const int status = IntOf(rows->GetFieldCurRec(2));
    // Only 0 to 7 are cast to the enum; a number outside that range is shown as mtSend.
    st.Status = status >= 0 && status <= 7 ? TMessageType(status) : mtSend;
    st.UserType = IntOf(rows->GetFieldCurRec(3));
    st.UserID = IntOf(rows->GetFieldCurRec(4));
    st.MessageID = IntOf(rows->GetFieldCurRec(5));
    st.ChangeTime = DateTimeOf(rows->GetFieldCurRec(6));
    st.ChangeIP = IntOf(rows->GetFieldCurRec(7));
    auto msg = std::make_unique<TMessage>(st);
    msg->CreateTime = DateTimeOf(rows->GetFieldCurRec(8));
    // Sender and recipients come from the header text, so no further query is needed for the
    // names; the SENDER_ID column, field 10, is selected but not read.
    ReadHeader(rows->GetFieldCurRecNoNull(9), msg->Sender, msg->RecipientList);
    msg->Title = rows->GetFieldCurRecNoNull(11);
    msg->ReadReqiured = Char2Bool(rows->GetFieldCurRec(12).trimmed());
    box->Add(std::move(msg));
  }
  return box;
}

std::unique_ptr<TAnnoucementBox> TInternalMessagesDB::GetAnnoucements(int AMCount, int AMPage,
                                                                      TAnnoucementStatus AStatus) {
  auto box = std::make_unique<TAnnoucementBox>();
  // As with messages, an empty box is returned for a count below 1 and for a failed query.
  if (AMCount <= 0) return box;
  // The key is field 1 and RECIPIENT_TYPE field 2, up to READ_REQUIRED as field 22. The bodies are
  // not selected; GetAnnoucementBody fetches them for one announcement.
  auto rows = QuickSELECTToTable(kGlobal,
                                 QStringLiteral("ID|RECIPIENT_TYPE, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO, "
                                                "DUNV, DFAC, DINS, EXPIRE_TIME, CREATE_TIME, TITLE, TITLE_EN, "
                                                "SENDER_ID, SENDER_TYPE, HEADER, READ_REQUIRED"),
                                 AnnoucementCondition(AStatus), AMCount, AMCount * AMPage,
                                 QStringLiteral("CREATE_TIME DESC"));
  if (!rows) return box;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    auto a = std::make_unique<TAnnoucement>();
    auto f = [&](int ANo) { return rows->GetFieldCurRec(ANo); };
    a->ID = IntOf(f(1));
    a->FRecipientType = IntOf(f(2));
    TStudyVector& v = a->FRecipientVector;
    // The levels are set from the university downwards through the setters, in the same order as
    // in VectorCombosCascade of the window.
    v.SetUniversity(IntOf(f(3)));
    v.SetFaculty(IntOf(f(4)));
    v.SetMajor(IntOf(f(5)));
    v.SetSpeciality(IntOf(f(6)));
    v.SetSpecialization(IntOf(f(7)));
    v.FBranch = IntOf(f(8));
    v.FStudyType = IntOf(f(9));
    v.FStudySystem = IntOf(f(10));
    a->RecipientSemno = IntOf(f(11));
    a->DidacticVector.SetUniversity(IntOf(f(12)));
    a->DidacticVector.SetFaculty(IntOf(f(13)));
    a->DidacticVector.SetInstitute(IntOf(f(14)));
    const QString expire = f(15).trimmed();
    // A missing expiry must become -1, never expires. Passed on to DateTimeOf it would become the
    // zero date and the announcement would count as deleted.
    a->SetExpireTime(expire.isEmpty() || IsNULL(expire) ? TDateTime(-1.0) : DateTimeOf(expire));
    a->CreateTime = DateTimeOf(f(16));
    a->Title = rows->GetFieldCurRecNoNull(17);
    a->TitleEN = rows->GetFieldCurRecNoNull(18);
    a->SenderID = IntOf(f(19));
    a->FSenderType = IntOf(f(20));
    // The first part is the sender, the rest is the audience description. "A:Studenci:B:" gives
    // the sender "A" and the header "Studenci:B:"; empty parts are kept in this split, so the
    // final colon survives the join.
    const QStringList header = rows->GetFieldCurRecNoNull(21).split(QLatin1Char(':'));
    a->Sender = StrAsSurname(header.value(0));
    a->Header = header.mid(1).join(QLatin1Char(':'));
    a->ReadRequired = Char2Bool(f(22).trimmed());
    // The audience name has no column of its own and is derived from the recipient type each time.
    a->Recipient = AudienceName(a->FRecipientType);
    box->Add(std::move(a));
  }
  return box;
}

bool TInternalMessagesDB::SetAnnoucement(TAnnoucement& AAnnoucement) {
  // The columns written here and the field list of GetAnnoucements belong together; a new property
  // needs both.
  TUpdateInsertSQL uis;
  const TAnnoucement& a = AAnnoucement;
  uis.Put(QStringLiteral("RECIPIENT_TYPE"), a.FRecipientType);
  uis.Put(QStringLiteral("UNV"), a.FRecipientVector.FUniversity);
  uis.Put(QStringLiteral("FAC"), a.FRecipientVector.FFaculty);
  uis.Put(QStringLiteral("MJR"), a.FRecipientVector.FMajor);
  uis.Put(QStringLiteral("SPC"), a.FRecipientVector.FSpeciality);
  uis.Put(QStringLiteral("SPZ"), a.FRecipientVector.FSpecialization);
  uis.Put(QStringLiteral("BRANCH"), a.FRecipientVector.FBranch);
  uis.Put(QStringLiteral("STYP"), a.FRecipientVector.FStudyType);
  uis.Put(QStringLiteral("SSYS"), a.FRecipientVector.FStudySystem);
  uis.Put(QStringLiteral("SEMNO"), a.RecipientSemno);
  uis.Put(QStringLiteral("DUNV"), a.DidacticVector.FUniversity);
  uis.Put(QStringLiteral("DFAC"), a.DidacticVector.FFaculty);
  uis.Put(QStringLiteral("DINS"), a.DidacticVector.FInstitute);
  uis.PutDT(QStringLiteral("CREATE_TIME"), a.CreateTime);
  uis.Put(QStringLiteral("READ_REQUIRED"), a.ReadRequired);
  // For -1 the column is left out of the insert, and GetAnnoucements reads a missing value back as
  // -1.
  if (a.ExpireTime().Value() != -1) uis.PutDT(QStringLiteral("EXPIRE_TIME"), a.ExpireTime());
  uis.Put(QStringLiteral("TITLE"), a.Title);
  uis.Put(QStringLiteral("TITLE_EN"), a.TitleEN);
  uis.Put(QStringLiteral("BODY"), a.Body);
  uis.Put(QStringLiteral("BODY_EN"), a.BodyEN);
  uis.Put(QStringLiteral("SENDER_ID"), a.SenderID);
  uis.Put(QStringLiteral("SENDER_TYPE"), a.FSenderType);
  // The sender is cleaned of separators because GetAnnoucements cuts it off at the first colon.
  // The description goes in unchanged, as its colons separate the items.
  uis.Put(QStringLiteral("HEADER"), HeaderField(a.Sender) + QLatin1Char(':') + a.Header);
  // A negative result means that the insert failed; the ID is written into the announcement only
  // after success.
  const int id = uis.InsertGetID(kGlobal, tfNoFooter);
  if (id < 0) return false;
  AAnnoucement.ID = id;
  return true;
}

QString TInternalMessagesDB::GetMessageBody(int AMessageID) {
  // A missing row and an empty body both give an empty string. QUICK_AsString reads from the
  // select just made, so no other quick select may come between the two calls.
  if (!QUICK_Select(QStringLiteral("BODY"), kMessages, QStringLiteral("ID=%1").arg(AMessageID))) return QString();
  return QUICK_AsString(1);
}

TAnnoucementBody TInternalMessagesDB::GetAnnoucementBody(int AAnnoucementID) {
  // If the row is not found, both texts are empty; otherwise they come in the order of the field
  // list, Polish first.
  if (!QUICK_Select(QStringLiteral("BODY, BODY_EN"), kGlobal, QStringLiteral("ID=%1").arg(AAnnoucementID))) return {};
  return {QUICK_AsString(1), QUICK_AsString(2)};
}

bool TInternalMessagesDB::SetAnnoucementBodyTitle(const TAnnoucement& AAnnoucement) {
  // Only titles, bodies and the read flag are updated. The audience, the sender and the expiry
  // stay as stored; the expiry has its own UpdateExpireTime.
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("TITLE"), AAnnoucement.Title);
  uis.Put(QStringLiteral("BODY"), AAnnoucement.Body);
  uis.Put(QStringLiteral("TITLE_EN"), AAnnoucement.TitleEN);
  uis.Put(QStringLiteral("BODY_EN"), AAnnoucement.BodyEN);
  // The read-required flag that the window shows is stored with them.
  uis.Put(QStringLiteral("READ_REQUIRED"), AAnnoucement.ReadRequired);
  return uis.Update(kGlobal, QStringLiteral("ID=%1").arg(AAnnoucement.ID), tfNoFooter);
}

std::unique_ptr<TRecipientList> TInternalMessagesDB::SearchRecipient(int AKind, int AMCount, const QString& AText) {
  auto list = std::make_unique<TRecipientList>();
  // An empty text is refused because its pattern would be a bare "%", which matches every name.
  if (AKind < 1 || AKind > 4 || AText.isEmpty()) return list;
  // The first character alone decides the kind of search: "12a" is looked up as a number, "a12" as
  // a name.
  const bool byNumber = AText.at(0).isDigit();
  const QString upper = UpperCasePL(AText);
  QString table, fields, numberCol, nameCol, order, where;
  switch (AKind) {
    // Each kind sets its table, field list and search columns. Forename and name are always fields
    // 2 and 3, while the later fields differ, which is why the row loop below reads them by kind.
    case 1:
      table = QStringLiteral("E_STUDENTS E");
      fields = QStringLiteral("E.ID|E.FORENAME, E.NAME, E.ALBUM, E.SEX, E.DEGNO, E.MJR, E.STYP, E.SSYS, E.REC_KIND");
      numberCol = QStringLiteral("E.ALBUM");
      nameCol = QStringLiteral("E.NAME");
      break;
    case 2:
      table = QStringLiteral("E_TEACHERS T");
      fields = QStringLiteral("T.ID|T.FORENAME, T.NAME, T.CODE, T.DEGREE, T.REC_KIND");
      numberCol = QStringLiteral("T.CODE");
      nameCol = QStringLiteral("T.NAME");
      break;
    case 3:
      table = QStringLiteral("REG_CANDIDATE R");
      fields = QStringLiteral("R.REGNO|R.FORENAME, R.NAME, R.SEX");
      numberCol = QStringLiteral("R.REGNO");
      nameCol = QStringLiteral("R.NAME");
      break;
    default:
      table = QStringLiteral("G_USERS G");
      fields = QStringLiteral("G.CODE|G.FORENAME, G.NAME");
      numberCol = QStringLiteral("G.CODE");
      nameCol = QStringLiteral("G.NAME");
      break;
  }
  if (byNumber) {
    where = PrefixLike(AsText(numberCol), AText, false);
    // The pattern works on the number as text, so "12" finds 12, 120 and 1234, while the order
    // uses the column itself.
    order = numberCol + QStringLiteral(" ASC");
  } else {
    where = PrefixLike(nameCol, upper, true);
    order = QStringLiteral("UPPER(%1) ASC").arg(nameCol);
    // Empty names are excluded for teachers, candidates and users; students are limited by their
    // album number below, in both kinds of search.
    if (AKind != 1) where += QStringLiteral(" AND %1 IS NOT NULL AND %1<>''").arg(nameCol);
  }
  if (AKind == 1) where += QStringLiteral(" AND E.ALBUM<>0");
  auto rows = QuickSELECTToTable(table, fields, where, AMCount, 0, order);
  if (!rows) return list;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    auto f = [&](int ANo) { return rows->GetFieldCurRecNoNull(ANo).trimmed(); };
    TRecipient r;
    r.FType = AKind;
    // The key comes first, then the fields; candidates and users have their
    // key as their number, so it is asked once.
    const bool keyIsNumber = AKind == 3 || AKind == 4;
    r.FUserID = IntOf(f(1));
    r.FForename = StrAsSurname(f(2));
    r.FName = StrAsSurname(f(3));
    // For teachers and students the number is field 4, the code or the album. For candidates field
    // 4 is the sex, and users have no such field, so the key is used.
    r.FNumber = keyIsNumber ? f(1) : f(4);
    // FTitle has two meanings: the sex for students and candidates, and the number of the degree
    // for teachers. For users it is not set here.
    if (AKind == 1) r.FTitle = int(SexFromChar(f(5)));
    if (AKind == 3) r.FTitle = int(SexFromChar(f(4)));
    if (AKind == 2) r.FTitle = IntOf(f(5));
    if (AKind == 1) {
      r.FDegno = f(6);
      r.FMJR = f(7);
      r.FSTYP = f(8);
      r.FSSYS = f(9);
      r.FArchival = IsRecipientArchival(f(10));
    }
    if (AKind == 2) r.FArchival = IsRecipientArchival(f(6));
    list->Add(std::move(r));
  }
  return list;
}

// The message row is written first because the status rows need its ID, then one row for each
// recipient and last the sender's own. AMsg receives its IDs only after the commit, so a failed
// call leaves it unchanged.
bool TInternalMessagesDB::SetMessage(TMessage& AMsg) {
  // All or nothing: a message that some recipients see while the sender's
  // box lacks it (or the other way round) is never left behind.
  if (!SQL::BeginTransaction()) return false;
  bool ok = false;
  int messageID = -1, statusID = -1;
  try {
    TUpdateInsertSQL uis;
    uis.PutDT(QStringLiteral("CREATE_TIME"), AMsg.CreateTime);
    uis.Put(QStringLiteral("TITLE"), AMsg.Title);
    uis.Put(QStringLiteral("BODY"), AMsg.Body);
    uis.Put(QStringLiteral("SENDER_ID"), AMsg.Sender.FUserID);
    uis.Put(QStringLiteral("SENDER_TYPE"), AMsg.Sender.FType);
    uis.Put(QStringLiteral("HEADER"), AMsg.Header());
    uis.Put(QStringLiteral("READ_REQUIRED"), AMsg.ReadReqiured);
    messageID = uis.InsertGetID(kMessages, tfNoFooter);
    ok = messageID >= 0;
    // Writes the status row of one party and returns its ID, negative on failure. It reuses the
    // builder of the message, so Init has to come first to drop the columns put in before.
    auto status = [&](int AStatus, const TRecipient& AParty) {
      uis.Init();
      uis.Put(QStringLiteral("MESSAGE_ID"), messageID);
      uis.Put(QStringLiteral("STATUS"), AStatus);
      uis.Put(QStringLiteral("USER_ID"), AParty.FUserID);
      uis.Put(QStringLiteral("USER_TYPE"), AParty.FType);
      uis.PutDT(QStringLiteral("CHANGE_TIME"), AMsg.CreateTime);
      return uis.InsertGetID(kStatus, tfNoFooter);
    };
    // The loop stops at the first row that fails, and the sender's row is then not tried.
    for (int i = 0; ok && i < AMsg.RecipientList.Count(); ++i) ok = status(mtNewUnread, AMsg.RecipientList[i]) >= 0;
    if (ok) {
      statusID = status(mtSend, AMsg.Sender);
      ok = statusID >= 0;
    }
  } catch (const std::exception&) {
    // The exception ends here as a failure, so that the rollback below is reached and the
    // transaction does not stay open.
    ok = false;
  }
  // A commit that fails takes the same way as a failed insert: rollback, then false.
  if (ok && SQL::Commit()) {
    AMsg.SetMessageID(messageID);
    // The status kept in the message object is that of the sender's row, so a later UpdateStatus
    // with this ID changes the sender's view and not that of a recipient.
    AMsg.SetStatusID(statusID);
    AMsg.FMessageStatus.UserID = AMsg.Sender.FUserID;
    AMsg.FMessageStatus.UserType = AMsg.Sender.FType;
    AMsg.FMessageStatus.ChangeTime = AMsg.CreateTime;
    return true;
  }
  SQL::RollBack();
  return false;
}

// AStatusID is the ID of a status row and not of the message, so the change affects one party's
// copy only; the other parties keep their status.
bool TInternalMessagesDB::UpdateStatus(int AStatusID, TMessageType AStatus, const QString& AUserIP) {
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("STATUS"), int(AStatus));
  uis.Put(QStringLiteral("CHANGE_IP"), AUserIP);
  uis.Put(QStringLiteral("CHANGE_TIME"), QStringLiteral("NOW"));
  return uis.Update(kStatus, QStringLiteral("ID=%1").arg(AStatusID), tfNoFooter);
}

bool TInternalMessagesDB::UpdateExpireTime(int AAnnoucementID, TDateTime AExpireTime) {
  TUpdateInsertSQL uis;
  // Here -1 is written as an explicit NULL, since an update that left the column out would keep
  // the old date. The zero date marks the announcement as deleted without removing its row.
  if (AExpireTime.Value() == -1)
    uis.PutNull(QStringLiteral("EXPIRE_TIME"));
  else
    uis.PutDT(QStringLiteral("EXPIRE_TIME"), AExpireTime);
  return uis.Update(kGlobal, QStringLiteral("ID=%1").arg(AAnnoucementID), tfNoFooter);
}

}  // namespace Messaging
