#pragma once
// The demo students of the running test's stand-in server scaled up: E_STUDENTS
// filled to ATotal rows (the same rows every run). The server is the one the
// test binary's fixtures share for that dialect (APostgres: PostgreSQL).
// Returns the row count then.

long long ScaleDemoStudents(bool APostgres, long long ATotal);
