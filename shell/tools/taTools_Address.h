#pragma once
// The postal-code lookup of the address edits: a typed Polish postal code
// (five digits) is found in DIC_ZIPCODES (one code or a range of codes of a
// town) and fills the town, the post office, the province and the district
// of the address, asking first where the user typed something else.

class TLigComboBox;
class TLigEdit;

// Any combo may be missing. True when the town differed or a value was set.
bool TOOL_FillAddressFromZipCode(TLigEdit* AZipEdit, TLigComboBox* ACity, TLigComboBox* AProvince,
                                 TLigComboBox* ADistrict, TLigComboBox* APostOffice);
