#pragma once
// The didactic pick lists that printout windows open (course blocks,
// courses, student groups, major sets, didactic students) and the semester
// choice. The didactics subsystem installs its own windows behind these
// hooks at start; without them a plain pick window over the table's code
// and name stands in, and the semester choice asks with a combo over the
// semester dictionary.

#include <QList>
#include <QString>
#include <functional>

class TComponent;

enum TDidPickListKind { dpkBlock, dpkOffer, dpkGroup, dpkMjrSet, dpkDidStudent };

// One chosen row: its code (trimmed; a student's "unv{#}album{#}degno{#}"),
// its short name or name and, for students, the record ID.
struct TDidPickedRow {
  QString Code, Name, ID;
};
using TDidPickedRows = QList<TDidPickedRow>;

// True when the user chose; ARows then holds the chosen rows in code order.
using TDidPickListHook = std::function<bool(TComponent* AOwner, bool AMulti, TDidPickedRows& ARows)>;
void SetDidPickListHook(TDidPickListKind AKind, TDidPickListHook AHook);
bool TOOL_DidPickList(TComponent* AOwner, TDidPickListKind AKind, bool AMulti, TDidPickedRows& ARows);

// The caption and the table, code and name columns of the stand-in window.
struct TDidPickSource {
  QString Caption, Table, CodeField, NameField;
};
TDidPickSource DidPickSource(TDidPickListKind AKind);

// The semester choice: single gives the chosen code, multiple the count,
// "{#}" and the codes joined by ","; empty when cancelled.
using TChooseSemesterHook =
    std::function<void(const QString& ACaption, const QString& ALabel, const QString& ATitle, const QString& AItems,
                       const QString& AKeys, const QString& ASelectedKey, bool AMulti, QString& AResult)>;
void SetChooseSemesterHook(TChooseSemesterHook AHook);
void TOOL_ChooseSemester(const QString& ACaption, const QString& ALabel, const QString& ATitle, bool AMulti,
                         const QString& ASelectedKey, QString& AResult);

// The codes of the rows, each in single quotes with any quote inside
// doubled, joined by ", ".
QString DidPickedQuotedCodes(const TDidPickedRows& ARows);
