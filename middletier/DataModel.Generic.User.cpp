/*
 * Checks that a person has a key and complete contact data, and flattens key and descriptor into
 * one messaging recipient.
 */
#include "middletier/DataModel.Generic.User.h"

bool TGenericUser::Valid() const {
  const TUserDescriptor& d = Descriptor;
  // Both key parts start at -1, so a default-made user fails here.
  return UserKey.Who >= 0 && UserKey.WhoID >= 0 && !d.Name.isEmpty() && !d.Forename.isEmpty() &&
         !d.Email.isEmpty() && !d.Mobile.isEmpty() && !d.IDFiled.isEmpty();
}

TRecipient TGenericUser::ToRecipient() const {
  TRecipient r;
  r.Who = UserKey.Who;
  r.WhoID = UserKey.WhoID;
  r.Name = Descriptor.Name;
  r.Forename = Descriptor.Forename;
  r.Email = Descriptor.Email;
  r.Mobile = Descriptor.Mobile;
  r.IDFiled = Descriptor.IDFiled;
  r.Archival = Descriptor.Archival;
  return r;
}
