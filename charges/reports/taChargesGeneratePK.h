#pragma once
// Accounting posting reports (PK): the printout of one report, its header
// as text variables and its positions, with the debited and credited
// accounts' numbers and names, as list variables of a template of type "2",
// subtype "3".
//
//   if (PrintPK(id)) ...   // the user chose and printed a template

class TComponent;

// False (after the message) when the report could not be read or printed.
bool PrintPK(int AID, TComponent* AOwner = nullptr);
