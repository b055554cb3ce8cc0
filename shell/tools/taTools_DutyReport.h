#pragma once
// The teaching-duty report as the printouts take it: the teachers library
// computes it, the didactics printout window only publishes its lists.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The report's lists, key by key in their order.
using TDutyReportLists = std::vector<std::pair<QString, QStringList>>;

// The report of the teachers ACodes in ASemesters with the report's three
// switches (absences, substitutions, recount); nullopt when they have no
// planned class. Installed by the teachers library at its start.
using TDutyReportHook = std::function<std::optional<TDutyReportLists>(
    const QList<int>& ASemesters, const QStringList& ACodes, bool AAbsences, bool ASubstitutions, bool ARecount)>;
inline TDutyReportHook DutyReportHook;

// The teaching duty of one teacher in a semester as the calculator computes
// it (the teaching-hours order's recount). Installed beside the report.
using TDutySingleHook = std::function<float(int ASemester, const QString& ACode)>;
inline TDutySingleHook DutySingleHook;
