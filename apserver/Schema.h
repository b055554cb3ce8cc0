#pragma once
// Loading db/schema.sql into either database, and the demo data.
//
// Subsystems add their tables in db/schema.d/*.sql and their demo rows in
// db/demo.d/*.sql (same notation as schema.sql); the files run in name order,
// after schema.sql and after the built-in demo rows respectively.

#include <string>
#include <vector>

#include "apserver/Database.h"

namespace apserver {

// The statements of a schema file for one dialect, placeholders filled in and
// Firebird generators and triggers added for the generated keys.
std::vector<std::string> SchemaStatements(const std::string& AText, TDialect ADialect);
// Loads APath, then every .sql file of schema.d beside it.
void LoadSchema(TDbSession& ASession, const std::string& APath);
// The .sql files of a folder in name order (none when it does not exist).
std::vector<std::string> DropInFiles(const std::string& ADir);

struct TDemoAccount {
  std::string Login;
  std::string Password;
  // An ordinary user of the demo files (one faculty's data, the dean's
  // office functions), given a password as the administrator is; empty
  // without the demo files.
  std::string UserLogin;
  std::string UserPassword;
};

// Fills the database with a small university; the same AScale gives the same
// data, except the demo account's password, which is new every time.
// AScale 0 makes only the code lists and the accounts.
// ADbDir names the db folder whose demo.d rows are added (empty: none).
TDemoAccount MakeDemoData(TDbSession& ASession, int AScale, const std::string& ADbDir = "");

// Adds students of university 1 until E_STUDENTS holds ATotal rows (none
// when it holds that many already); returns the count then. The added rows
// are the same on every run and on both engines: row k (counted on from the
// rows already there) gets the album "S" + k, a surname and forename picked
// by k, and no surname when k is a multiple of 499. Set-based: a million
// rows take seconds on PostgreSQL and well under a minute on Firebird.
// The usual spread gives about 3,000 surnames (stem and ending) and 23
// forenames a sex, as a real list has; the duplicate-heavy one only the 36
// demo surnames and 8 forenames a sex, so that a million rows hold long runs
// of equal surnames.
enum class TStudentSpread { Realistic, DuplicateHeavy };
long long ScaleStudents(TDbSession& ASession, long long ATotal,
                        TStudentSpread ASpread = TStudentSpread::Realistic);
// Candidate rows (REC_KIND 3) added until the candidates number ATotal:
// text candidate and folder numbers of growing length, one recruitment
// semester, points totals with ties; the candidates there afterwards.
long long ScaleCandidates(TDbSession& ASession, long long ATotal);
// At least ATotal portal preferences (two per registered candidate, of the
// demo's registration majors, every state of payment and verification);
// the count of preferences afterwards.
long long ScaleRegistrations(TDbSession& ASession, long long ATotal);
// Charges of payer kind 1 added over the benchmark's students (ScaleStudents
// to AStudents, current records) until they number ACharges: the card fee
// and the tuition types 10 and 11, due over 2026, paid or not, every tenth
// a liability, with the C_MAIN rows of the ordinary ones (to be brought up
// to date); an approved advance-payment position for every third student. The charges made for benchmarks there afterwards.
long long ScaleCharges(TDbSession& ASession, long long AStudents, long long ACharges);
// A generated faculty (faculty 9 of university 1) of ATeachers teachers
// (1 .. kMaxScaleTeachers), for the duty calculator's benchmarks: teachers
// BT0000.., and in each of the semesters 20281 and 20282 units BU00000..
// (two a teacher: unit k is the main one of teacher k / 2 for 30 hours and
// shared with the next teacher for 15), one weekly meeting a unit; in 20281
// seven modifications a teacher (six absences of reasons 1-3 and one
// substitution without its absence), each 2 hours on a unit of his. One
// statement a table on either engine, all in one transaction. A faculty
// made before is refused (the codes would clash), and so is a count out of
// range. Returns the count of teachers made.
constexpr long long kMaxScaleTeachers = 10000;
long long ScaleTeachers(TDbSession& ASession, long long ATeachers);

}  // namespace apserver
