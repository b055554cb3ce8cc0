#pragma once
// Courses and blocks (D_OFRBLK): the one routine that puts a course into a
// block, and the three loops over it of the course editor (one course, the
// blocks typed as a comma list), the block editor (one block, the courses
// typed) and the course list (the chosen courses into the chosen blocks,
// all or nothing).

#include <QString>
#include <QStringList>
#include <functional>

// Runs AWork (a message) with the progress window hidden meanwhile.
void WithoutProgress(const std::function<void()>& AWork);

// The codes of a comma list, trimmed, empty ones left out, in their order.
QStringList TypedCodes(const QString& AText);

// Puts the course into the block from ASemBeg to ASemEnd. A missing block
// gives true when it is not to be reported, else the warning and false; a
// course already in the block gives true silently or, reported, the warning
// and false. A failed insert is an error and false. The pair is looked up
// first, so that a transaction of PostgreSQL is never aborted by a
// duplicate.
bool AddCourseToBlock(const QString& ACourse, const QString& ABlock, const QString& ASemBeg, const QString& ASemEnd,
                      bool AReportMissingBlock, bool AReportDuplicate);

// The course editor: the course into each typed block, in order, until a
// block is missing or the user aborts (a progress window for more than two).
void AddCourseToTypedBlocks(const QString& ACourse, const QString& ABlocks, const QString& ASemBeg,
                            const QString& ASemEnd);
// The block editor: each typed course into the block; a course that is not
// in the offer stops the loop like a missing block.
void AddTypedCoursesToBlock(const QString& ABlock, const QString& ACourses, const QString& ASemBeg,
                            const QString& ASemEnd);
// The course list: every course into every block in one transaction; an
// abort (asked before each block) or a refusal rolls it all back. True when
// committed.
bool AddCoursesToBlocks(const QStringList& ACourses, const QStringList& ABlocks, const QString& ASemBeg,
                        const QString& ASemEnd);
