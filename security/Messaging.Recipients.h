#pragma once
// The recipients of messages and password runs as the messaging windows hand
// them over. Kept in the namespace Messaging: the foundation's TRecipient is
// another type (its converters' view of a generic user, with other kind
// codes), so the two never meet by name. The messaging folder takes this
// header over once it exists.

#include <QString>
#include <memory>
#include <vector>

namespace Messaging {

struct TRecipient {
  QString FName;      // surname
  QString FForename;
  int FType = 0;      // 1 student, 2 teacher, 3 candidate, 4 system user
  int FUserID = 0;    // E_STUDENTS.ID, E_TEACHERS.ID, REG_CANDIDATE.REGNO, G_USERS.CODE
  QString FNumber;    // PESEL; for system users the user code
  QString FEmail;
  QString FLogin;
};

// An owning list of recipients.
class TRecipientList {
public:
  void Add(std::unique_ptr<TRecipient> ARecipient) { FItems.push_back(std::move(ARecipient)); }
  TRecipient& Add(TRecipient ARecipient) {
    FItems.push_back(std::make_unique<TRecipient>(std::move(ARecipient)));
    return *FItems.back();
  }
  int Count() const { return int(FItems.size()); }
  TRecipient& operator[](int AIndex) const { return *FItems.at(std::size_t(AIndex)); }
  void Clear() { FItems.clear(); }
  // Holds a recipient of the same user id and type.
  bool Contains(const TRecipient& ARecipient) const {
    for (const auto& r : FItems)
      if (r->FUserID == ARecipient.FUserID && r->FType == ARecipient.FType) return true;
    return false;
  }

private:
  std::vector<std::unique_ptr<TRecipient>> FItems;
};

}  // namespace Messaging
