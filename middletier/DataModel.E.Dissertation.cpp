/*
 * Builds, copies, compares and stores one student's diploma operation, with "none" represented by
 * shared empty objects recognised by address. CreateStudentDissertation reads the type's
 * configuration, looks for an existing record, and otherwise fills a new object and saves it at
 * once through the gateway. The lists own their items: the Add methods take items over and refuse
 * duplicates, and the lookups hand out borrowed pointers or a shared empty object. Equals leaves
 * the differing section numbers in the object it is called on. Gateway access goes through one
 * helper that throws when no gateway is available.
 */
#include "middletier/DataModel.E.Dissertation.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/core/Messages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cmath>

// ------------------------------------------------------------ shared empties

const TDissertationTeacher* EmptyDissertationTeacher() {
  // Built on the first call and kept until the program ends. Callers compare lookup results with
  // this address, so it must stay the only instance handed out for "none".
  static const TDissertationTeacher empty;
  return &empty;
}
const TDissertationDate* EmptyDissertationDate() {
  static const TDissertationDate empty;
  return &empty;
}
const TDissertationMark* EmptyDissertationMark() {
  static const TDissertationMark empty;
  return &empty;
}
const TDissertationThesisPtr& EmptyDissertationThesis() {
  // The pointer gives write access to the one shared thesis. Setting a title through it would show
  // up in each dissertation that has no thesis, so put a new thesis object in place first.
  static const TDissertationThesisPtr empty = std::make_shared<TDissertationThesis>();
  return empty;
}
const TDissertationConfigPtr& EmptyDissertationConfig() {
  static const TDissertationConfigPtr empty = std::make_shared<TDissertationConfig>();
  return empty;
}
const TDissertationPtr& EmptyDissertation() {
  // The constructor points its Thesis at the shared empty thesis, so the empty dissertation can be
  // read like a real one. It has ID -1 and must not be filled in, as all holders would see the
  // change.
  static const TDissertationPtr empty = std::make_shared<TDissertation>();
  return empty;
}
// Identity is the test: a fresh thesis with only default values is not the empty one. Copying code
// must therefore pass on the shared pointer and not clone what it points to.
bool IsEmptyThesis(const TDissertationThesis* AThesis) { return AThesis == EmptyDissertationThesis().get(); }
bool IsEmptyConfig(const TDissertationConfig* AConfig) { return AConfig == EmptyDissertationConfig().get(); }
bool IsEmptyDissertation(const TDissertation* ADissertation) { return ADissertation == EmptyDissertation().get(); }

// ------------------------------------------------------------------- parts

namespace {
bool SameTeacher(const TTeacherPtr& A, const TTeacherPtr& B) {
  // Covers two null pointers and two uses of the same object, including the shared null teacher.
  // After this, a single null makes the answer false before Equals is called.
  if (A.get() == B.get()) return true;
  return A && B && A->Equals(*B);
}
TTeacherPtr CopyTeacher(const TTeacherPtr& ATeacher) {
  // The null teacher is passed on as the shared object, not cloned. Other teachers become separate
  // objects, so editing the copy leaves the source unchanged.
  if (!ATeacher || IsNullTeacher(ATeacher)) return NullTeacherPtr();
  return std::make_shared<TTeacher>(*ATeacher);
}
}  // namespace

TDissertationTeacher::TDissertationTeacher(const TDissertationTeacher& ATeacher)
    : Teacher(CopyTeacher(ATeacher.Teacher)), TeacherType(ATeacher.TeacherType) {}

QString TDissertationTeacher::TeacherKey() const {
  // Type 2 with teacher ID -15 gives "2_15", the same key as ID 15. AddTeacher compares the signed
  // IDs instead. Widening to 64 bits first keeps the absolute value defined even for the smallest
  // int.
  return QString::number(TeacherType) + "_" + QString::number(std::abs(qint64(Teacher->ID)));
}

bool TDissertationTeacher::Equals(const TDissertationTeacher& ATeacher) const {
  return TeacherType == ATeacher.TeacherType && SameTeacher(Teacher, ATeacher.Teacher);
}

bool TDissertationDate::Equals(const TDissertationDate& ADate) const {
  // The row ID counts here, so the same type and day stored under another row is a difference.
  // Dates are compared as raw numbers, without tolerance.
  return ID == ADate.ID && DateType == ADate.DateType && DateValue.Value() == ADate.DateValue.Value();
}

bool TDissertationMark::Equals(const TDissertationMark& AMark) const {
  return MarkType == AMark.MarkType && Mark == AMark.Mark;
}

const TBaseDictionaryEntry* TDissertationMark::DictValue() const {
  // The mark is stored as a float even when it stands for a dictionary entry, so it is rounded to
  // get the integer ID: 3.9999 finds entry 4.
  return TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_MARK"))->GetByID(int(Round(Mark)));
}

QString TDissertationMark::ValueForPrint() const {
  if (IsDictValue()) return DictValue()->Short;
  return FloatAsStr(Mark, 2);
}

// The copy keeps the ID and semester of the source, so both describe the same stored thesis. Only
// the teacher needs special care, because a plain pointer copy would share one editable object.
TDissertationThesis::TDissertationThesis(const TDissertationThesis& AThesis)
    : ID(AThesis.ID),
      Semester(AThesis.Semester),
      StudentData(AThesis.StudentData),
      Title(AThesis.Title),
      ForeignTitle(AThesis.ForeignTitle),
      FTeacher(CopyTeacher(AThesis.FTeacher)) {}

bool TDissertationThesis::Equals(const TDissertationThesis& AThesis) const {
  return ID == AThesis.ID && Semester == AThesis.Semester && StudentData.Equals(AThesis.StudentData) &&
         SameTeacher(FTeacher, AThesis.FTeacher) && Title == AThesis.Title && ForeignTitle == AThesis.ForeignTitle;
}

TDissertationField TDissertationConfig::GetMarkFieldByType(int AMarkType) const {
  // The first matching row wins. The result is a copy, so changing it does not touch the
  // configuration, which is shared and read-only.
  for (const TDissertationField& f : Marks)
    if (f.FieldCD == AMarkType) return f;
  return TDissertationField();
}

int TDissertationConfig::ModValue(int AKey) const {
  auto it = ModValues.constFind(AKey);
  // A missing key is an error and not 0, so a caller cannot mistake an unset value for a
  // configured zero. Callers for whom the key is optional test ModValues.contains first.
  if (it == ModValues.constEnd()) throw Exception(QStringLiteral("Item not found"));
  return *it;
}

// ------------------------------------------------------------- dissertation

TDissertation::TDissertation() : Thesis(EmptyDissertationThesis()) {}

// The source must have a non-null Thesis, because a thesis other than the shared empty one is
// dereferenced and cloned. Passing the empty one on by pointer keeps IsEmptyThesis true for the
// copy.
TDissertation::TDissertation(const TDissertation& A)
    : ID(A.ID),
      DissertationType(A.DissertationType),
      StudentData(A.StudentData),
      OrdinalNumber(A.OrdinalNumber),
      DiplomaNumber(A.DiplomaNumber),
      Semester(A.Semester),
      Thesis(IsEmptyThesis(A.Thesis.get()) ? EmptyDissertationThesis()
                                           : std::make_shared<TDissertationThesis>(*A.Thesis)),
      Degree(A.Degree),
      Notes(A.Notes),
      DuplicateIssued(A.DuplicateIssued),
      Revision(A.Revision),
      FDeleted(A.FDeleted) {
  // The items are cloned one by one because each list owns its objects. The Add methods are
  // bypassed, so order and content match the source exactly.
  for (const auto& t : A.Teachers) Teachers.push_back(std::make_unique<TDissertationTeacher>(*t));
  for (const auto& m : A.Marks) Marks.push_back(std::make_unique<TDissertationMark>(*m));
  for (const auto& d : A.Dates) Dates.push_back(std::make_unique<TDissertationDate>(*d));
}

bool TDissertation::AddTeacher(std::unique_ptr<TDissertationTeacher> ATeacher) {
  if (!ATeacher) return false;
  // One teacher may appear under several types, and one type may have several teachers; only the
  // same pair is refused. Teacher 7 as types 1 and 4 gives two items, a second 7 as type 4 is
  // dropped. The teacher pointers must not be null.
  for (const auto& t : Teachers)
    if (t->Teacher->ID == ATeacher->Teacher->ID && t->TeacherType == ATeacher->TeacherType) return false;
  Teachers.push_back(std::move(ATeacher));
  return true;
}

bool TDissertation::AddDate(std::unique_ptr<TDissertationDate> ADate) {
  if (!ADate) return false;
  // The type alone decides, so a second date of type 3 is refused even with another day. To change
  // a day, edit or remove the listed item.
  for (const auto& d : Dates)
    if (d->DateType == ADate->DateType) return false;
  Dates.push_back(std::move(ADate));
  return true;
}

bool TDissertation::AddMark(std::unique_ptr<TDissertationMark> AMark) {
  if (!AMark) return false;
  for (const auto& m : Marks)
    if (m->MarkType == AMark->MarkType) return false;
  Marks.push_back(std::move(AMark));
  return true;
}

namespace {
template <typename TList>
bool EraseObject(TList& AList, const void* AObject) {
  // Only addresses are compared and AObject is never dereferenced, so an untyped or null pointer
  // can be passed. The shared empty objects are not found unless someone has put them in a list.
  auto it = std::find_if(AList.begin(), AList.end(), [&](const auto& p) { return p.get() == AObject; });
  if (it == AList.end()) return false;
  AList.erase(it);
  return true;
}
template <typename TList>
auto FirstOfType(const TList& AList, int AType, auto AGetType) -> decltype(AList.front().get()) {
  // Null means that no item matched; the public lookups turn it into the shared empty object. The
  // pointer returned stays owned by the list and is valid until that item is erased.
  for (const auto& p : AList)
    if (AGetType(*p) == AType) return p.get();
  return nullptr;
}
}  // namespace

void TDissertation::Remove(const void* AObject) {
  // The lists are tried as marks, teachers, dates, and the search stops at the first that held the
  // object. After a hit the caller's pointer is dangling.
  if (!EraseObject(Marks, AObject) && !EraseObject(Teachers, AObject)) EraseObject(Dates, AObject);
}

void TDissertation::RemoveTeacherByKey(const QString& ATeacherKey) {
  auto it = std::find_if(Teachers.begin(), Teachers.end(), [&](const auto& t) { return t->TeacherKey() == ATeacherKey; });
  if (it != Teachers.end()) Teachers.erase(it);
}

const TDissertationTeacher* TDissertation::GetTeacherByType(int AType) const {
  auto* t = FirstOfType(Teachers, AType, [](const TDissertationTeacher& x) { return int(x.TeacherType); });
  return t ? t : EmptyDissertationTeacher();
}
const TDissertationDate* TDissertation::GetDateByType(int AType) const {
  auto* d = FirstOfType(Dates, AType, [](const TDissertationDate& x) { return int(x.DateType); });
  return d ? d : EmptyDissertationDate();
}
const TDissertationMark* TDissertation::GetMarkByType(int AType) const {
  auto* m = FirstOfType(Marks, AType, [](const TDissertationMark& x) { return int(x.MarkType); });
  return m ? m : EmptyDissertationMark();
}
const TDissertationTeacher* TDissertation::GetTeacherByKey(const QString& AKey) const {
  // Matches on the same text that TeacherKey builds, so a key kept by a caller works as long as
  // the teacher's ID and type are unchanged.
  for (const auto& t : Teachers)
    if (t->TeacherKey() == AKey) return t.get();
  return EmptyDissertationTeacher();
}

void TDissertation::SetPromoter(TTeacherPtr ATeacher) {
  auto t = std::make_unique<TDissertationTeacher>();
  t->TeacherType = 1;
  // A null argument becomes the shared null teacher, because AddTeacher and TeacherKey read
  // Teacher->ID without checking the pointer.
  t->Teacher = ATeacher ? std::move(ATeacher) : NullTeacherPtr();
  AddTeacher(std::move(t));
}

namespace {
// Every item of A has an equal one in B, and both are as long.
template <typename TList>
bool SameItems(const TList& A, const TList& B) {
  // The order of items does not matter. The size test is needed because the search runs from A to
  // B only: without it, an item added to B would go unnoticed.
  if (A.size() != B.size()) return false;
  for (const auto& a : A)
    if (std::none_of(B.begin(), B.end(), [&](const auto& b) { return a->Equals(*b); })) return false;
  return true;
}
}  // namespace

bool TDissertation::Equals(const TDissertation& A) {
  // Starts with all sections marked as changed and removes those proved equal, so each call
  // replaces the previous result.
  FModifiedSections = {1, 2, 3, 4, 6};
  // The pointer test spares a field comparison when both sides hold the same thesis, as two
  // dissertations without one do.
  const bool sameThesis = Thesis.get() == A.Thesis.get() || Thesis->Equals(*A.Thesis);
  // The thesis counts for the own row as well: a changed title alone leaves sections 1 and 6 in
  // the set. Revision, Temporary and the deleted mark are not compared.
  if (ID == A.ID && DissertationType == A.DissertationType && StudentData.Equals(A.StudentData) &&
      OrdinalNumber == A.OrdinalNumber && DiplomaNumber == A.DiplomaNumber && Semester == A.Semester &&
      Degree == A.Degree && Notes == A.Notes && DuplicateIssued == A.DuplicateIssued &&
      CachedField.ExamDate.Value() == A.CachedField.ExamDate.Value() && sameThesis)
    FModifiedSections.remove(1);
  if (sameThesis) FModifiedSections.remove(6);
  if (SameItems(Teachers, A.Teachers)) FModifiedSections.remove(2);
  if (SameItems(Marks, A.Marks)) FModifiedSections.remove(4);
  if (SameItems(Dates, A.Dates)) FModifiedSections.remove(3);
  return FModifiedSections.isEmpty();
}

QString TDissertation::Serialize() const {
  QString s;
  // Writes "label: value;" without escaping, so a semicolon inside a note looks like a separator.
  // The text suits reading or comparing more than parsing back.
  auto item = [&](const char* ALabel, const QString& AValue) { s += QString::fromUtf8(ALabel) + ": " + AValue + ";"; };
  item("ID", QString::number(ID));
  item("DissertationType", QString::number(DissertationType));
  item("StudentData.Album", QString::number(StudentData.Album));
  item("StudentData.Name", StudentData.Name);
  item("OrdinalNumber", OrdinalNumber);
  item("DimplomaNumber", DiplomaNumber);
  item("Semester", QString::number(Semester));
  item("Thesis.Title", Thesis->Title);
  item("Thesis.ForeignTitle", Thesis->ForeignTitle);
  item("Degree", QString::number(Degree));
  item("Notes", Notes);
  item("DuplicateIssued", DuplicateIssued);
  // Code and name go in through one two-argument call, so a "%3" inside a code is not taken as the
  // place of the name.
  for (const auto& t : Teachers)
    s += QStringLiteral("TeacherType: %1 Code: %2 Name: %3;").arg(t->TeacherType).arg(t->Teacher->Code, t->Teacher->Name);
  for (const auto& m : Marks)
    s += QStringLiteral("MarkType: %1 Mark: %2;DataType: %3;").arg(m->MarkType).arg(FloatAsStr(m->Mark)).arg(m->DataType);
  for (const auto& d : Dates)
    s += QStringLiteral("DateType: %1 DateValue: %2;").arg(d->DateType).arg(FloatAsStr(d->DateValue.Value()));
  return s;
}

TLockStatus TDissertation::GetStatus() const {
  // Deletion outranks the completeness check, so a deleted record with missing data answers
  // lsDeleted.
  if (FDeleted) return lsDeleted;
  // Testing the hook itself first matters, because calling an empty std::function throws.
  if (!SchoolIsVariant2Hook || !SchoolIsVariant2Hook()) return lsUnlocked;
  const TStudentBasicData& s = StudentData;
  const TStudyVector& v = s.StudentVector;
  // Zero codes, blank names and date values below 1 count as missing. The unset date value -1 is
  // caught by the same test.
  if (s.Album <= 0 || s.Forename.trimmed().isEmpty() || s.Name.trimmed().isEmpty() || s.BirthDate.Value() < 1 ||
      s.StudyStartDate.Value() < 1 || v.FProfile == 0 || v.FStudyType == 0 || v.FStudySystem == 0 || v.FMajor == 0 ||
      v.FFaculty == 0)
    return lsInvalid;
  return lsUnlocked;
}

namespace {
std::shared_ptr<IDissertationGateway> Gateway() {
  auto g = TDissertationGatewayFactory::GetGateway();
  // Throwing here lets the callers use the result without a null check.
  if (!g) throw Exception(QStringLiteral("(TDissertation) Brak bramy dyplomowania"));
  return g;
}
}  // namespace

bool TDissertation::DissertationComplete() const {
  TDissertationConfigPtr config = Gateway()->GetDissertationConfig(DissertationType);
  // ModValue runs first and throws when the type has no completion status, even if there is no
  // operation date. The -1.0 is the DateValue of the shared empty date, which OperationDate reads
  // when no date of type 5 is listed.
  return config->ModValue(mvCompletionStatus) == StudentData.Status && OperationDate().Value() != -1.0;
}

void TDissertation::UpdateNumbers() { Gateway()->UpdateNumbers(*this); }

// ------------------------------------------------- creating and abandoning

TDissertationPtr CreateStudentDissertation(const TStudentBasicData& AStudentData, int ASemester,
                                           int ADissertationType) {
  if (AStudentData.IsEmpty()) return nullptr;
  auto gateway = Gateway();
  TDissertationConfigPtr config = gateway->GetDissertationConfig(ADissertationType);
  const QString typeName =
      TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_DISSERTATION_TYPE"))->GetByID(ADissertationType)->Name;
  const TStudyTypeEntry* studyType =
      TPseudoDicLibrary::Instance().StudyTypeDictionary()->GetByID(AStudentData.StudentVector.FStudyType);
  // A configured degree of 0 accepts any study type. With 2 configured and a study type of degree
  // 1 the user is asked, and a refusal ends the call before anything is stored.
  if (config->Degree != 0 && config->Degree != studyType->Degree &&
      !MsgQuestion(QStringLiteral("[b]Uwaga:[/b] Operacja dyplomowania [b]%1[/b] nie jest przeznaczona dla typu "
                                  "studiów wybranego studenta [b]%2[/b].||Czy dodać operację dyplomowania?")
                       .arg(typeName, studyType->Name)))
    return nullptr;

  // Looking before creating prevents a silent second record for the same student, semester and
  // type. The gateway's "nothing found" is recognised by the identity of the shared empty
  // dissertation.
  TDissertationPtr found = gateway->GetDissertation(AStudentData.ID, ASemester, ADissertationType, false);
  if (!IsEmptyDissertation(found.get())) {
    if (!MsgQuestion(QStringLiteral("Student [b]%1 %2[/b] posiada już operację [b]%3[/b].||Czy checsz edytować "
                                    "istniejący rekord?")
                         .arg(AStudentData.Forename, AStudentData.Name, typeName)))
      return nullptr;
    return found;
  }

  auto d = std::make_shared<TDissertation>();
  d->Semester = ASemester;
  d->StudentData = AStudentData;
  d->DissertationType = ADissertationType;
  d->Temporary = true;
  // The order sets the priority: row 9 of Other overrides the mvNewDegree value. With 1 under
  // mvNewDegree and 2 in row 9 the degree becomes 2; with neither it stays -1.
  if (config->ModValues.contains(mvNewDegree)) d->Degree = config->ModValues.value(mvNewDegree);
  if (config->Other.contains(9)) d->Degree = config->Other.value(9).ModValue;
  for (const TDissertationField& f : config->Marks) {
    // Marks are prepared only for rows with StudentValSync. The lookup skips a type that already
    // has a mark, so two rows with the same FieldCD give one mark, with the data type of the
    // first.
    if (!f.StudentValSync || d->GetMarkByType(f.FieldCD) != EmptyDissertationMark()) continue;
    auto m = std::make_unique<TDissertationMark>();
    m->MarkType = quint8(f.FieldCD);
    m->DataType = f.DataType;
    d->AddMark(std::move(m));
  }
  gateway->SaveDissertation(*d);
  // The ID is still the initial -1 when the save gave the object no row, and the unsaved object is
  // then discarded.
  if (d->ID == -1) return nullptr;
  return d;
}

void DeleteStudentDissertation(TDissertationPtr ADissertation) {
  // The shared empty dissertation has no row of its own, so it is turned away before the gateway
  // is asked. The object in memory is left as it is for its other holders.
  if (!ADissertation || IsEmptyDissertation(ADissertation.get())) return;
  Gateway()->RemoveDissertation(ADissertation->ID);
}
