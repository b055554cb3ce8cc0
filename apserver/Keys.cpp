#include "apserver/Keys.h"

namespace apserver {

namespace {

// ---- The tables that carry a key ----
const std::vector<TKeyTable>& KeyTables() {
  static const std::vector<TKeyTable> kTables = {
      // The course offer: its forms and block memberships go with a course;
      // classes and students' entries of it keep a course from deletion.
      {"D_OFFER",
       {"CODE"},
       {{"D_OFRFRM", {"OFR_CD"}, TOnDelete::Cascade},
        {"D_OFRBLK", {"OFR_CD"}, TOnDelete::Cascade},
        {"D_UNITS", {"OFR_CD"}, TOnDelete::Refuse},
        {"D_COURSES", {"OFR_CD"}, TOnDelete::Refuse},
        {"D_COURSES", {"REP_OFR_CD"}, TOnDelete::Refuse}}},
      {"D_BLOCKS", {"CODE"}, {{"D_OFRBLK", {"BLK_CD"}, TOnDelete::Cascade}}},
  };
  return kTables;
}
// ---- end of the tables that carry a key ----

}  // namespace

const TKeyTable* KeyTableOf(const std::string& AUpperName) {
  for (const TKeyTable& t : KeyTables())
    if (AUpperName == t.Table) return &t;
  return nullptr;
}

}  // namespace apserver
