/*
 * Moves whole blocks of data, built-in DBF templates and database BLOBs, into disk files, opens
 * DBF tables for writing and recodes Polish letters for them. Both file writers end in one shared
 * helper that replaces the target in a single step; the template writer asks before overwriting
 * and reports failures, while the BLOB writer does neither.
 */
#include "shell/tools/taTools_DBF.h"

#include "platform/core/CodePages.h"

#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr qsizetype kMinBlobSize = 1000;
constexpr int kMaxFolderPath = 260;

// QSaveFile collects the data in a temporary file and puts it in place of AFileName only at
// commit(), so a failed or short write leaves an existing file as it was. AError is set only on
// failure.
bool WriteWhole(const QString& AFileName, const QByteArray& AData, QString& AError) {
  QSaveFile out(AFileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(AData) != AData.size() || !out.commit()) {
    AError = out.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool TOOL_SaveResourceToFile(const QString& AResourceName, const QString& AFileName) {
  if (QFile::exists(AFileName) &&
      !MsgQuestion(QStringLiteral("Plik <b>") + AFileName + QStringLiteral("</b> już istnieje. ||Nadpisać plik?")))
    return false;
  QString error;
  QFile resource(QStringLiteral(":/dbf/") + AResourceName + QStringLiteral(".dbf"));
  bool written = false;
  // Resource names are the program's own; one holding a path separator is no template.
  if (AResourceName.isEmpty() || AResourceName.contains(QLatin1Char('/')) || !resource.open(QIODevice::ReadOnly))
    error = QStringLiteral("Brak zasobu ") + AResourceName;
  else
    written = WriteWhole(AFileName, resource.readAll(), error);
  if (!written)
    MsgError(QStringLiteral("Błąd podczas pobierania zasobu ") + AResourceName +
             QStringLiteral(" i próbie zapisania go w pliku ") + AFileName + QStringLiteral("||||<i>") + error +
             QStringLiteral("</i>"));
  return written;
}

bool TOOL_PrepareDBF(TDbf* ADbf, const QString& AFileName) {
  if (!ADbf) return false;
  // Checked before ADbf is touched, so for a missing file a table it already has open stays open.
  if (!QFile::exists(AFileName)) {
    MsgError(QStringLiteral("Pilk >") + AFileName + QStringLiteral("< nie istnieje!||||[TOOL_PrepareDBF]"));
    return false;
  }
  try {
    ADbf->Close();
    ADbf->SetTableName(AFileName);
  } catch (const Exception& e) {
    MsgError(QStringLiteral("Błąd podczas inicjowania tabeli DBF: <b>") + AFileName + QStringLiteral("</b>||||<i>") +
             e.Message() + QStringLiteral("</i>"));
  }
  try {
    ADbf->SetReadOnly(false);
    ADbf->Open();
    return ADbf->Active();
  } catch (const Exception& e) {
    MsgError(QStringLiteral("Błąd podczas otwierania pliku DBF: <b>") + AFileName + QStringLiteral("</b>||||<i>") +
             e.Message() + QStringLiteral("</i>"));
    return false;
  }
}

bool TOOL_SaveBlobToFile(const QString& ATable, const QString& ASizeField, const QString& ABlobField,
                         const QString& AKeyField, const QString& AFileName, const QString& AKeyValue) {
  const QByteArray* data = SQL::SelectBinaryBLOB(ATable, ASizeField, ABlobField, AKeyValue, AKeyField);
  // Tested before anything is written, so a missing or too short BLOB never replaces an existing
  // file.
  if (!data || data->size() < kMinBlobSize) return false;
  QString error;
  return WriteWhole(AFileName, *data, error);
}

QString TOOL_BrowseForFolder(const QString& ATitle, int AFlags) {
  return SelectDirectory(ATitle, AFlags).left(kMaxFolderPath);
}

QString PolishToCP852Chars(const QString& AText) {
  static const QString polish = QStringLiteral("ĄąĆćĘęŁłŃńÓóŚśŹźŻż");
  QString out = AText;
  for (QChar& c : out)
    if (polish.contains(c)) {
      // Ą is byte 0xA4 in code page 852, and 0xA4 in Windows-1250 is ¤, so Ą becomes ¤. Likewise ą
      // (0xA5) becomes Ą, itself a letter of the list: the loop visits each position once, but a
      // second call on the result would convert it again.
      const int byte = CodePageByte(TCodePage::Cp852, c.unicode());
      if (byte >= 0) c = QChar(CodePageChar(TCodePage::Windows1250, static_cast<unsigned char>(byte)));
    }
  return out;
}
