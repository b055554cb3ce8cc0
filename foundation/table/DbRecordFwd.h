#pragma once
// The record classes by name and their write modes, for headers that only
// pass records around (foundation/table/DbRecord.h has the classes): a change
// to the record then recompiles only the sources that use one.

// The write mode of a record.
enum TAEWinType { wtAdd, wtEdit, wtNone };
// The outcome of the last write.
enum TRecOpStatus { rosOK, rosErrorMsg, rosDBAccessViolation };

class TTADBField;
class TDbRecord;
