/*
 * Moves records between a database table and a DBF file, guided by a text description with one
 * field per line. The formatter parses that description, checks that the named fields exist, and
 * then converts one record at a time in either direction. The export appends a DBF record for each
 * table row and stops at the first write error. The import reads the whole file into statement
 * builders before it writes anything, then sends them one by one through the shared builder, in a
 * transaction of its own when it can open one. Records for E_STUDENTS are matched with existing
 * rows first, while other tables get plain inserts.
 */
#include "recruitment/exchange/taEasyExport.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/dbf/Dbf.h"
#include "shell/tools/taTools_DBF.h"

namespace {

constexpr TExpConvRec kConversions[] = {
    {"", eckNone}, {"BoolInt", eckBoolInt}, {"SSYS", eckSSYS}, {"KatWojsk", eckKatWojsk}, {"PLUS_1", eckPlus1}};

// Doubles single quotes for use inside an SQL literal, so a'b becomes a''b. The surrounding quotes
// are left to the caller.
QString Lit(const QString& AValue) { return QString(AValue).replace(u'\'', QStringLiteral("''")); }

// A whole number of a text, ADefault when it is none.
qint64 IntOf(const QString& AText, qint64 ADefault) {
  // The whole trimmed text must be a number: "12a", "3.5", an empty text and a value too large for
  // 64 bits all give ADefault.
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  return ok ? v : ADefault;
}

// The entries of a name=value list as pairs, names trimmed.
QList<QPair<QString, QString>> Pairs(const QStringList& AList) {
  QList<QPair<QString, QString>> out;
  for (const QString& entry : AList) {
    const int eq = entry.indexOf(u'=');
    // Drops entries without a name. Only the first equals sign splits, so "A=b=c" gives the name A
    // and the value "b=c"; the value keeps its spaces.
    if (eq <= 0) continue;
    out.append({entry.left(eq).trimmed(), entry.mid(eq + 1)});
  }
  return out;
}

// A text longer than the target field, cut to it after the suppressible
// warning; AFrom and AInto name the sides ("Tarvo", "DBF").
void CutToLength(QString& AValue, int ALength, const char* AFrom, const char* AInto, const QString& AField,
                 const QString& ATarget) {
  // Lengths are counted in characters of the QString, and a text of exactly ALength passes
  // unchanged. With an ALength of 0 any text ends up empty.
  if (AValue.size() <= ALength) return;
  WarningIgn(QStringLiteral("COPYFI_DBF"),
             QStringLiteral("Pole <b>%1</b> w %2 zawiera tekst: <i>%3</i> (długość %4), który się nie zmieści w polu %5 "
                            "(długość: %6): <b>%7</b>.||||<rb>Wartość zostanie obcięta!</rb>")
                 .arg(AField, QString::fromUtf8(AFrom), AValue)
                 .arg(AValue.size())
                 .arg(QString::fromUtf8(AInto))
                 .arg(ALength)
                 .arg(ATarget));
  AValue = AValue.left(ALength);
}

// Compares whole names without regard to case or surrounding spaces, so NAME in the list does not
// catch FORENAME.
bool InCommaList(const QString& AList, const QString& AName) {
  for (const QString& n : AList.split(u','))
    if (n.trimmed().compare(AName.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// A name that is not in the table gives eckNone, and the value is then copied unchanged.
TExpConvKind ExpConvKindByName(const QString& AName) {
  const QString name = AName.trimmed();
  for (const TExpConvRec& r : kConversions)
    if (name.compare(QLatin1String(r.Name), Qt::CaseInsensitive) == 0) return r.Kind;
  return eckNone;
}

// A failed read returns an empty list. Category conversions then find no match and give an empty
// text on export and "0" on import.
TMsCategories ReadMsCategories() {
  TMsCategories out;
  bool ok = false;
  auto t = QuickSELECTToTable(QStringLiteral("DIC_MSCATEGORY"), QStringLiteral("CD,SHT"), QString(), 1000, 0,
                              QStringLiteral("CD"), QString(), QString(), false, false, false, &ok);
  if (!ok || !t) return out;
  for (t->First(); !t->Eof(); t->NextRow())
    out.append({int(IntOf(t->GetFieldCurRec(1), 0)), t->GetFieldCurRec(2).trimmed()});
  return out;
}

// Turns a database value into its DBF form. Values outside the known codes still get a result: for
// SSYS, "2" gives Z, "3" gives W and everything else, an empty text included, gives D. PLUS_1
// writes one less than the database holds, so "3" becomes "2", and a text that is no number counts
// as 1 and becomes "0".
QString ExportConversion(TExpConvKind AKind, const QString& AValue, const TMsCategories& ACategories) {
  switch (AKind) {
    case eckBoolInt: return AValue.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ? "1" : "0";
    case eckKatWojsk: {
      const qint64 id = IntOf(AValue, 0);
      for (const auto& [cd, sht] : ACategories)
        if (cd == id) return sht;
      return QString();
    }
    case eckSSYS: {
      const QString v = AValue.trimmed();
      return v == QLatin1String("2") ? "Z" : v == QLatin1String("3") ? "W" : "D";
    }
    case eckPlus1: return QString::number(IntOf(AValue, 1) - 1);
    case eckNone: break;
  }
  return AValue;
}

// The reverse of ExportConversion; it expects trimmed text, as the comparisons are exact. PLUS_1
// adds the one back, so "2" becomes "3". A category is found by prefix, which lets a short text
// cut to the DBF width still match; if "A" fits both "A1" and "A2", the earlier one in the list
// wins. Category 0 is never matched, and an empty or unknown text gives "0".
QString ImportConversion(TExpConvKind AKind, const QString& AValue, const TMsCategories& ACategories) {
  switch (AKind) {
    case eckBoolInt: return Bool2Char(AValue == QLatin1String("1"));
    case eckKatWojsk: {
      for (const auto& [cd, sht] : ACategories)
        if (cd != 0 && !AValue.isEmpty() && sht.startsWith(AValue, Qt::CaseInsensitive)) return QString::number(cd);
      return QStringLiteral("0");
    }
    case eckSSYS: return AValue == QLatin1String("Z") ? "2" : AValue == QLatin1String("W") ? "3" : "1";
    case eckPlus1: return QString::number(IntOf(AValue, 1) + 1);
    case eckNone: break;
  }
  return AValue;
}

// ------------------------------------------------------------ TtaExportFormater

bool TtaExportFormater::Load(const QStringList& AFormatDescr) {
  // Each line is read by word position: a first word that is ignored, DBF field, table column,
  // conversion, type, length, then optional decimals, the required flag and a description. For "7
  // SREDNIA MEAN -- Numeryczny 5 2 T Opis" the length is 5, the decimals are 2, the flag is true
  // and the description is "Opis".
  Items.clear();
  int lineNo = 0;
  for (const QString& raw : AFormatDescr) {
    ++lineNo;
    const QString line = raw.trimmed();
    // Blank lines and ruler lines are passed over but still counted, so the number in the error
    // message matches the position in the list.
    if (line.isEmpty() || line[0] == u'-' || line[0] == u'=') continue;
    const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
    // One short line rejects the whole description, and Items is emptied so that no half-loaded
    // format can be used.
    if (w.size() < 6) {
      MsgError(QStringLiteral("TtaExportFormater.Load - Error: wiersz %1 \"%2\" ma mniej niż 6 słów").arg(lineNo).arg(line));
      Items.clear();
      return false;
    }
    TFormaterItem it;
    it.DBF = w[1];
    it.Tarvo = w[2];
    // Empty parts vanish in the split, so a field without a conversion needs "--" to keep the
    // later words in place.
    it.Conversion = ExpConvKindByName(w[3] == QLatin1String("--") ? QString() : w[3]);
    bool ok = false;
    const uint len = w[5].toUInt(&ok);
    // A length that is no number or exceeds 255 is stored as 0.
    it.Len = ok && len <= 255 ? static_cast<unsigned char>(len) : 0;
    int next = 6;
    bool hasDecimals = false;
    // The seventh word counts as decimals only if it is a number. Otherwise it is already the
    // required flag, and next stays at 6.
    if (w.size() > 6) {
      const int dec = w[6].toInt(&ok);
      if (ok) {
        hasDecimals = true;
        it.LenDec = dec >= 0 && dec <= 255 ? static_cast<unsigned char>(dec) : 0;
        next = 7;
      }
    }
    if (w.size() > next) it.Required = w[next].compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    it.Descr = w.mid(next + 1).join(u' ');
    const QString type = w[4];
    // Numeryczny becomes a float only with decimals above 0, so "5 0" is still an integer. An
    // unknown type word is treated as text.
    if (type.compare(QLatin1String("Numeryczny"), Qt::CaseInsensitive) == 0)
      it.FieldType = hasDecimals && it.LenDec > 0 ? fftFloat : fftInteger;
    else if (type.compare(QLatin1String("Logiczny"), Qt::CaseInsensitive) == 0) it.FieldType = fftBoolean;
    else if (type.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) it.FieldType = fftDate;
    else it.FieldType = fftString;
    // A question mark before either name switches the line off. The test comes last, so such a
    // line must still have its six words.
    if (it.Tarvo.startsWith(u'?') || it.DBF.startsWith(u'?')) continue;
    Items.push_back(std::move(it));
  }
  return true;
}

bool TtaExportFormater::CheckFields(const TDbTable* ATable, const TDbf* ADbf) const {
  // Either side may be null and is then not checked; the import passes no table. The first field
  // not found is reported and ends the check.
  for (const TFormaterItem& it : Items) {
    if (ATable && ATable->FieldIndexOf(it.Tarvo) < 0) {
      MsgError(QStringLiteral("W tabeli brakuje pola: <b>") + it.Tarvo + "</b>||||<i>[TtaExportFormater.CheckFields]</i>");
      return false;
    }
    if (ADbf && ADbf->FieldIndex(it.DBF) < 0) {
      MsgError(QStringLiteral("W pliku DBF (") + QDir::current().relativeFilePath(ADbf->TableName()) +
               ") brakuje pola: <b>" + it.DBF + "</b>||||<i>[TtaExportFormater.CheckFields]</i>");
      return false;
    }
  }
  return true;
}

const TMsCategories& TtaExportFormater::Categories() {
  // The flag, not the size of the list, records that the read took place, so an empty or failed
  // read is not repeated for every record.
  if (!MsCategoriesRead) {
    MsCategories = ReadMsCategories();
    MsCategoriesRead = true;
  }
  return MsCategories;
}

void TtaExportFormater::FillDBFRecord(const TDbTable& ATable, TDbf& ADbf) {
  for (const TFormaterItem& it : Items) {
    QString value = ATable.GetAsString(it.Tarvo);
    if (IsNULL(value)) value.clear();
    // Booleans and dates are written directly and leave the loop here, so a conversion named for
    // them has no effect.
    if (it.FieldType == fftBoolean) {
      ADbf.SetField(it.DBF, value.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0);
      continue;
    }
    if (it.FieldType == fftDate) {
      // A value that is no date leaves the field blank: the file must not
      // claim a date the database does not hold.
      const QDate d = QDate::fromString(value.trimmed().left(10), Qt::ISODate);
      // Only the first ten characters were parsed, which drops a time part after the ISO date.
      ADbf.SetField(it.DBF, d.isValid() ? QVariant(d) : QVariant());
      continue;
    }
    if (it.Conversion == eckKatWojsk) value = ExportConversion(it.Conversion, value, Categories());
    else value = ExportConversion(it.Conversion, value, {});
    // Runs after the conversion, because the width applies to the text that is written. Numbers
    // pass through it too, so the check below sees the cut text.
    CutToLength(value, it.Len, "Tarvo", "DBF", it.Tarvo, it.DBF);
    if (it.FieldType != fftString) {
      bool number = false;
      QString(value).trimmed().replace(u',', u'.').toDouble(&number);
      if (!number && !value.trimmed().isEmpty())
        WarningIgn(QStringLiteral("COPYFI_DBF_NUM"),
                   QStringLiteral("Pole <b>%1</b> w Tarvo zawiera wartość <i>%2</i>, która nie jest liczbą.||||Pole DBF "
                                  "<b>%3</b> pozostanie puste.")
                       .arg(it.Tarvo, value, it.DBF));
      // A decimal comma is turned into a point, so "3,5" is written as 3.5. An empty value leaves
      // the field blank without a warning.
      ADbf.SetField(it.DBF, number ? QVariant(QString(value).trimmed().replace(u',', u'.')) : QVariant());
    } else {
      ADbf.SetField(it.DBF, value);
    }
  }
}

void TtaExportFormater::PutDBFRecord(TUpdateInsertSQL& ABuilder, const TDbf& ADbf, int ARecord,
                                     const QString& AUpperCase, QStringList* ALog) {
  // Notes an unreadable number in the log if the caller supplied one. Fields that are simply empty
  // are not reported, and records are numbered from 1 for the reader.
  const auto noNumber = [&](bool AOk, const TFormaterItem& AItem) {
    if (!AOk && ALog && !ADbf.FieldText(ARecord, AItem.DBF).isEmpty())
      ALog->append(QStringLiteral("Rekord %1: pole %2 nie zawiera liczby (\"%3\") - przyjęto 0")
                       .arg(ARecord + 1)
                       .arg(AItem.DBF, ADbf.FieldText(ARecord, AItem.DBF)));
  };
  for (const TFormaterItem& it : Items) {
    switch (it.FieldType) {
      case fftInteger: {
        bool ok = false;
        const qint64 v = ADbf.FieldAsInteger(ARecord, it.DBF, &ok);
        noNumber(ok, it);
        // The conversions compare texts, so the number is turned back into one first; a 1 in the
        // file matches "1" for BoolInt.
        const QString text = QString::number(v);
        ABuilder.Put(it.Tarvo, it.Conversion == eckKatWojsk ? ImportConversion(it.Conversion, text, Categories())
                                                            : ImportConversion(it.Conversion, text, {}));
        break;
      }
      case fftBoolean: ABuilder.Put(it.Tarvo, ADbf.FieldAsBoolean(ARecord, it.DBF)); break;
      case fftFloat: {
        bool ok = false;
        const double v = ADbf.FieldAsFloat(ARecord, it.DBF, &ok);
        noNumber(ok, it);
        ABuilder.Put(it.Tarvo, v);
        break;
      }
      case fftDate: {
        const QDate d = ADbf.FieldAsDate(ARecord, it.DBF);
        // An invalid or empty date puts nothing, so the column stays unset and the import can
        // still fill it from its constants or defaults.
        if (d.isValid()) ABuilder.Put(it.Tarvo, d.toString(QStringLiteral("yyyy-MM-dd")));
        break;
      }
      case fftString: {
        // DBF text fields are padded with spaces, which would defeat the exact comparisons in
        // ImportConversion.
        const QString raw = ADbf.FieldText(ARecord, it.DBF).trimmed();
        QString value = it.Conversion == eckKatWojsk ? ImportConversion(it.Conversion, raw, Categories())
                                                     : ImportConversion(it.Conversion, raw, {});
        CutToLength(value, it.Len, "DBF", "Tarvo", it.DBF, it.Tarvo);
        // The list names table columns, not DBF fields.
        if (InCommaList(AUpperCase, it.Tarvo)) value = UpperCasePL(value);
        ABuilder.Put(it.Tarvo, value);
        break;
      }
    }
  }
}

// ------------------------------------------------------------ whole files

bool ExportTableToDBF(TDbTable* ATable, TDbf* ADbf, const QStringList& ALines) {
  ClearIgnoredMessages();
  if (!ATable || !ADbf || ALines.isEmpty()) return false;
  TtaExportFormater f;
  // Both checks come before the first Append, so a bad description leaves the DBF file untouched.
  if (!f.Load(ALines) || !f.CheckFields(ATable, ADbf)) return false;
  ProgressStart(QStringLiteral("Eksport danych..."), false, ATable->Count());
  // Closes the progress window on every way out of the loop, including the early return after a
  // write error.
  struct TFinish {
    ~TFinish() { ProgressFinish(); }
  } finish;
  int row = 0;
  for (ATable->First(); !ATable->Eof(); ATable->NextRow()) {
    ++row;
    try {
      ADbf->Append();
      f.FillDBFRecord(*ATable, *ADbf);
      ADbf->Post();
    } catch (const EDbfError& e) {
      // Gives up the record that was being filled. Rows posted before it are not taken back here.
      ADbf->Cancel();
      MsgError(QStringLiteral("Błąd zapisu wiersza %1 do pliku DBF:||%2").arg(row).arg(e.Message()));
      return false;
    }
    ProgressStep();
  }
  return true;
}

namespace {

// The import of one E_STUDENTS record from the builder's values.
class TUpsert {
public:
  TUpsert(TUpdateInsertSQL& AB, bool ALogOnly, TImportCounts& ACounts) : B(AB), LogOnly(ALogOnly), Counts(ACounts) {}

  // For conditions only, as the quotes are doubled. Values for comparing or logging come straight
  // from GetFieldValue.
  QString V(const char* AName) const { return Lit(B.GetFieldValue(QString::fromLatin1(AName))); }

  bool Insert() {
    const QString sql = B.GetInsertSQL(QStringLiteral("E_STUDENTS"), tfWithFooter);
    ProgressLog(sql);
    // The statement is logged before this point, so a trial run shows the same SQL as a real one.
    // Nothing is executed here, so the builder is emptied by hand.
    if (LogOnly) {
      B.Init();
      return true;
    }
    return B.Insert(QStringLiteral("E_STUDENTS"), tfWithFooter);
  }
  bool Update(const QString& AID) {
    const QString where = QStringLiteral("ID='%1'").arg(Lit(AID));
    ProgressLog(B.GetUpdateSQL(QStringLiteral("E_STUDENTS"), where, tfWithFooter));
    if (LogOnly) {
      B.Init();
      return true;
    }
    return B.Update(QStringLiteral("E_STUDENTS"), where, tfWithFooter);
  }

  // A read that failed goes to the log with its condition.
  bool Read(const QString& AFields, const QString& AWhere, const QString& AOrder = QString()) {
    // QUICK_Select is false for no row too; QUICK_OK tells a failed read.
    QUICK_Select(AFields, QStringLiteral("E_STUDENTS"), AWhere, AOrder);
    if (QUICK_OK) return true;
    ProgressLog(QStringLiteral("Błąd odczytu E_STUDENTS: ") + AWhere);
    return false;
  }

  // First looks for the same application, by candidate number with faculty and major, or by album
  // with the full study vector, and updates it. Otherwise the album decides: a free one means an
  // insert, one held by the same person an insert with a new DEGNO, one held by somebody else a
  // conflict. False means that a read or write failed; a conflict returns true and the import goes
  // on.
  bool Candidate() {
    if (!Read(QStringLiteral("ID,REC_KIND,STATUS"),
                      QStringLiteral("(ENR_CAND_NO > '0' and ENR_CAND_NO='%1' and FAC='%2' and MJR='%3') or (ALBUM       "
                                     "> '0' and ALBUM='%4'       and FAC='%5' and MJR='%6'  and SEMNO='%7' and SSYS='%8' "
                                     "and STYP='%9')")
                          .arg(V("ENR_CAND_NO"), V("FAC"), V("MJR"), V("ALBUM"), V("FAC"), V("MJR"), V("SEMNO"),
                               V("SSYS"), V("STYP"))))
      return false;
    if (QUICK_RowCount > 0) {
      const QString id = QUICK_AsString(1);
      // Kept as they stand (a null stays null).
      for (const auto& [column, value] : {std::pair{"REC_KIND", QUICK_AsString(2)}, std::pair{"STATUS", QUICK_AsString(3)}}) {
        // Whatever the file supplied for these two columns is overwritten with the stored values,
        // so an update cannot change the kind or status of an existing record.
        if (value.trimmed().isEmpty()) B.PutNull(QString::fromLatin1(column));
        else B.Put(QString::fromLatin1(column), value);
      }
      if (!Update(id)) return false;
      ++Counts.Updated;
      return true;
    }
    const QString album = V("ALBUM"), sem = V("ENR_SEM");
    // A record without an album number is nobody's namesake: every other
    // record without one would match it.
    if (IntOf(album, 0) <= 0) {
      if (!Insert()) return false;
      ++Counts.Added;
      return true;
    }
    if (!Read(QStringLiteral("ID,FAC,NAME,FORENAME"),
                      QStringLiteral("ALBUM='%1' and DEGNO='1' and (REC_KIND in (1,2,101,102) or (REC_KIND='3' and "
                                     "ENR_SEM='%2'))")
                          .arg(album, sem),
                      QStringLiteral("ID")))
      return false;
    // Nobody holds the album in the record kinds searched, so the record goes in with the DEGNO it
    // has.
    if (QUICK_RowCount == 0) {
      if (!Insert()) return false;
      ++Counts.Added;
      return true;
    }
    const QString foundID = QUICK_AsString(1), foundFac = QUICK_AsString(2), foundName = QUICK_AsString(3).trimmed(),
                  foundForename = QUICK_AsString(4).trimmed();
    const QString name = B.GetFieldValue(QStringLiteral("NAME")).trimmed(),
                  forename = B.GetFieldValue(QStringLiteral("FORENAME")).trimmed();
    // The last letter of the surname is left out because Polish surnames often differ there by
    // gender: Nowicki and Nowicka both become "Nowick". Forenames must agree in full, apart from
    // case.
    if (name.chopped(name.isEmpty() ? 0 : 1).compare(foundName.chopped(foundName.isEmpty() ? 0 : 1), Qt::CaseInsensitive) ==
            0 &&
        forename.compare(foundForename, Qt::CaseInsensitive) == 0) {
      // The condition leaves out DEGNO='1' so that all the person's entries count: with 1 and 2
      // present, the new record gets 3.
      const int degNo = SQL::Max(QStringLiteral("DEGNO"), QStringLiteral("E_STUDENTS"),
                                 QStringLiteral("ALBUM='%1' and (REC_KIND in (1,2,101,102) or (REC_KIND='3' and ENR_SEM='%2'))")
                                     .arg(album, sem));
      B.Put(QStringLiteral("DEGNO"), QString::number(degNo + 1));
      // Read before Insert, which may leave the builder empty, because the log line below still
      // needs it.
      const QString putAlbum = B.GetFieldValue(QStringLiteral("ALBUM"));
      if (!Insert()) return false;
      ProgressLog(QStringLiteral("Nadano nowy fakultet dla: ") + name + " " + forename + " (" + putAlbum + ")");
      ++Counts.Added;
      return true;
    }
    ProgressLog(QStringLiteral("Import: %1 - album %2 zajęty przez %3 (FAC=%4, ID=%5)")
                    .arg(name + " " + forename, 25)
                    .arg(B.GetFieldValue(QStringLiteral("ALBUM")), 9)
                    .arg(foundName + " " + foundForename, 25)
                    .arg(foundFac, 2)
                    .arg(foundID, 9));
    ++Counts.Conflicts;
    // The conflicting record is dropped unwritten, so its values are cleared from the builder.
    B.Init();
    return true;
  }

  // Matches on university, album and DEGNO alone. Names are not compared, so this path has no
  // conflicts.
  bool Student() {
    if (!Read(QStringLiteral("ID"),
                      QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3'").arg(V("UNV"), V("ALBUM"), V("DEGNO"))))
      return false;
    if (QUICK_RowCount > 0) {
      if (!Update(QUICK_AsString(1))) return false;
      ++Counts.Updated;
      return true;
    }
    if (!Insert()) return false;
    ++Counts.Added;
    return true;
  }

private:
  TUpdateInsertSQL& B;
  bool LogOnly;
  TImportCounts& Counts;
};

}  // namespace

TImportCounts ImportDBFToTable(TDbf* ADbf, const QString& ATableName, const QStringList& ALines,
                               const QStringList& AConstants, const QStringList& AFilter, const QStringList& ADefaults,
                               const QString& AUpperCase, int AKind, bool ALogOnly) {
  TImportCounts counts;
  ClearIgnoredMessages();
  const QString table = ATableName.trimmed();
  if (table.isEmpty() || !ADbf || ALines.isEmpty()) return counts;
  TtaExportFormater f;
  if (!f.Load(ALines) || !f.CheckFields(nullptr, ADbf)) return counts;
  const auto constants = Pairs(AConstants), filter = Pairs(AFilter), defaults = Pairs(ADefaults);
  const bool students = table.compare(QLatin1String("E_STUDENTS"), Qt::CaseInsensitive) == 0;

  // The whole file first: the records that pass the filter, each put into
  // a builder of its own, so that a file the engine cannot read stops here
  // with nothing written.
  QStringList notes;
  std::vector<std::unique_ptr<TUpdateInsertSQL>> records;
  try {
    for (int r : ADbf->LiveRecords()) {
      // Every filter pair must match. A filter on a field that the file lacks lets no record
      // through.
      bool pass = true;
      for (const auto& [name, value] : filter)
        if (ADbf->FieldIndex(name) < 0 || ADbf->FieldText(r, name).compare(value.trimmed(), Qt::CaseInsensitive) != 0)
          pass = false;
      if (!pass) continue;
      // The order sets the precedence: the file's fields first, then the constants, and last the
      // defaults, which go only into columns still unset. Constants and defaults may not supply an
      // ID.
      auto b = std::make_unique<TUpdateInsertSQL>();
      f.PutDBFRecord(*b, *ADbf, r, AUpperCase, &notes);
      // A constant without a value (a setting not made) puts nothing: an
      // empty text is no value of a numeric column.
      for (const auto& [name, value] : constants)
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && !value.trimmed().isEmpty())
          b->Put(name, InCommaList(AUpperCase, name) ? UpperCasePL(value) : value);
      for (const auto& [name, value] : defaults)
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && !b->IsFieldSet(name))
          b->Put(name, InCommaList(AUpperCase, name) ? UpperCasePL(value) : value);
      records.push_back(std::move(b));
    }
  } catch (const EDbfError& e) {
    MsgError(QStringLiteral("Błąd odczytu pliku DBF - nic nie zaimportowano.||%1").arg(e.Message()));
    return counts;
  }

  ProgressStart(QStringLiteral("Eksport danych..."), false, double(records.size()));
  ProgressClearLog();
  for (const QString& n : notes) ProgressLog(n);
  // A transaction that is already open belongs to the caller, so neither the commit nor the
  // rollback below touches it. A trial run opens none.
  const bool transaction = !ALogOnly && !SQL::TransactionActive() && SQL::BeginTransaction();
  bool ok = true;
  for (auto& b : records) {
    TUpdateInsertSQL& shared = SharedUIS();
    // Replaces everything the previous record may have left in the shared builder.
    shared = *b;
    TUpsert u(shared, ALogOnly, counts);
    if (students && AKind == 0) ok = u.Candidate();
    else if (students) ok = u.Student();
    else {
      const QString sql = shared.GetInsertSQL(table);
      ProgressLog(sql);
      ok = ALogOnly ? (shared.Init(), true) : shared.Insert(table);
      if (ok) ++counts.Added;
    }
    if (!ok) break;
    ProgressStep();
    ProgressDescribe(QStringLiteral("Dodano: %1, uaktualniono: %2, konflikty: %3")
                         .arg(counts.Added)
                         .arg(counts.Updated)
                         .arg(counts.Conflicts),
                     QString());
  }
  if (transaction) {
    // A failed commit clears ok, so the next line rolls back in that case as well.
    if (ok) ok = SQL::Commit();
    if (!ok) SQL::RollBack();
  }
  // After a break the shared builder may still hold the failed record, and its next user must not
  // inherit those values.
  SharedUIS().Init();
  if (!ok) ProgressLog(QStringLiteral("Przerwano import z powodu błędu - zmiany wycofano."));
  // Falls back to the local clock when the server gives no time. The name is exact to the minute,
  // so two imports within one minute share a log file name.
  const TDateTime now = TFunctions::GetServerTime();
  const QString folder = ImportLogFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ImportLogFolder;
  counts.LogFile = QDir(folder).filePath(
      FormatDateTime(QStringLiteral("yy-mm-dd hh-nn"), now.Value() > 0 ? now : Now()) +
      QStringLiteral(" - import-log.txt"));
  // A log that cannot be saved only brings a warning; the result of the import stands.
  try {
    ProgressSaveLog(counts.LogFile);
  } catch (const Exception& e) {
    MsgWarning(e.Message());
  }
  ProgressFinish();
  counts.Ok = ok;
  if (ok)
    MsgInfo(QStringLiteral("Import zakończony powodzeniem.||Dodano: %1, uaktualniono: %2, konflikty: %3")
                .arg(counts.Added)
                .arg(counts.Updated)
                .arg(counts.Conflicts));
  else MsgWarning(QStringLiteral("Przerwano import z powodu błędu!"));
  // Cleared after the messages, so that the caller does not count records of a broken import.
  // LogFile stays set.
  if (!ok) counts.Added = counts.Updated = counts.Conflicts = 0;
  return counts;
}

QString PLToCP852(const QString& AText) { return PolishToCP852Chars(AText); }

QString CP852ToPL(const QString& AText) {
  static const QString polish = QStringLiteral("ĄąĆćĘęŁłŃńÓóŚśŹźŻż");
  // Obtained by running the forward mapping over the Polish letters, so both directions always
  // agree. This needs one character out for each one in, since a letter and its counterpart are
  // paired by position.
  static const QString mapped = PolishToCP852Chars(polish);
  QString out = AText;
  for (QChar& c : out) {
    // Characters that are not among the mapped ones are left as they are.
    const int i = mapped.indexOf(c);
    if (i >= 0) c = polish[i];
  }
  return out;
}
