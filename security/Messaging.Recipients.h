#pragma once
// The recipients of messages and password runs as the messaging windows hand
// them over. Kept in the namespace Messaging: the foundation's TRecipient is
// another type (its converters' view of a generic user, with other kind
// codes), so the two never meet by name. It lives here, below the messaging
// folder, because the password window fills and reads it too.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Messaging {

struct TRecipient {
  QString FName;      // surname (or a firm's name)
  QString FForename;
  int FType = 1;      // 1 student, 2 teacher, 3 candidate, 4 system user
  int FUserID = 0;    // E_STUDENTS.ID, E_TEACHERS.ID, REG_CANDIDATE.REGNO, G_USERS.CODE
  QString FNumber;    // album number, teacher code, REGNO, user code
  int FTitle = 0;     // students, candidates: sex code; teachers: degree id; users 0
  QString FEmail;
  QString FLogin;
  bool FSelected = true;  // only selected recipients are sent to
  QString FDegno;     // students: degree of study
  QString FSSYS;      // students: study system
  QString FSTYP;      // students: study type
  QString FMJR;       // students: major
  bool FArchival = false;  // record kind "101"

  // "Forename Surname".
  QString FullName() const { return FForename + QLatin1Char(' ') + FName; }
};

// An owning list of recipients; copies are deep.
class TRecipientList {
public:
  TRecipientList() = default;
  TRecipientList(const TRecipientList& ASource) { Assign(ASource); }
  TRecipientList& operator=(const TRecipientList& ASource) {
    if (this != &ASource) Assign(ASource);
    return *this;
  }
  TRecipientList(TRecipientList&&) = default;
  TRecipientList& operator=(TRecipientList&&) = default;

  void Add(std::unique_ptr<TRecipient> ARecipient) { FItems.push_back(std::move(ARecipient)); }
  TRecipient& Add(TRecipient ARecipient) {
    FItems.push_back(std::make_unique<TRecipient>(std::move(ARecipient)));
    return *FItems.back();
  }
  int Count() const { return int(FItems.size()); }
  TRecipient& operator[](int AIndex) const { return *FItems.at(std::size_t(AIndex)); }
  TRecipient& GetItem(int AIndex) const { return (*this)[AIndex]; }
  void Delete(int AIndex) { FItems.erase(FItems.begin() + AIndex); }
  void Clear() { FItems.clear(); }
  // Holds a recipient of the same user id and type.
  bool Contains(const TRecipient& ARecipient) const {
    for (const auto& r : FItems)
      if (r->FUserID == ARecipient.FUserID && r->FType == ARecipient.FType) return true;
    return false;
  }
  // "Forename Surname (number)" per recipient.
  QStringList ItemList() const {
    QStringList l;
    for (const auto& r : FItems) l << r->FullName() + QStringLiteral(" (") + r->FNumber + QLatin1Char(')');
    return l;
  }
  // "F. Surname", or the surname alone without a forename.
  QStringList ItemShortList() const {
    QStringList l;
    for (const auto& r : FItems)
      l << (r->FForename.isEmpty() ? r->FName : r->FForename.left(1) + QStringLiteral(". ") + r->FName);
    return l;
  }
  // The positions "0", "1", ... (the keys of the list filters).
  QStringList ItemIDList() const {
    QStringList l;
    for (int i = 0; i < Count(); ++i) l << QString::number(i);
    return l;
  }
  // "Forename Surname, Forename Surname, ...".
  QString GetRecipients() const {
    QStringList l;
    for (const auto& r : FItems) l << r->FullName();
    return l.join(QStringLiteral(", "));
  }

private:
  void Assign(const TRecipientList& ASource) {
    FItems.clear();
    for (const auto& r : ASource.FItems) FItems.push_back(std::make_unique<TRecipient>(*r));
  }
  std::vector<std::unique_ptr<TRecipient>> FItems;
};

}  // namespace Messaging
