/*
 * Asks for a set of parameters described by parallel lists, one position for each parameter, and
 * gives the answers back as two joined texts. The lists are split, a dialog component is built for
 * each position, the window is shown, and the answers are read in the same order. AShown and
 * AResults are written at the very end, so a bad definition, a failed read or a cancel returns
 * false and leaves them as they were.
 */
#include "students/lists/taPluginParams.h"

#include <memory>
#include <vector>

#include "Components/grids/DialogMultiType.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taSelectRows.h"

// The window of the frame's questions; it lives apart from the frame, whose
// dictionaries name another TFilterChoice.
bool PlainPluginParamValues(const QString& ADescriptions, const QString& ANames, const QString& ATypes,
                            const QString& ADefaults, const QString& ATables, const QString& AShowFields,
                            const QString& AResultFields, const QString& AOrder, QString& AShown, QString& AResults) {
  // Both "|" and ";" separate, and empty parts are kept so that positions stay in step: "A|;C"
  // gives three parts, the middle one empty.
  const auto split = [](const QString& AText) {
    QString t = AText;
    t.replace(u'|', u';');
    return t.split(u';');
  };
  const QStringList names = split(ANames), types = split(ATypes), defaults = split(ADefaults), tables = split(ATables),
                    shows = split(AShowFields), results = split(AResultFields), orders = split(AOrder);
  // Names and types must match in number. The other lists may be shorter, as value(i) gives an
  // empty text past their end.
  if (names.size() != types.size()) {
    MsgError(QStringLiteral("Zła definicja parametrów - ilości elementów w parametrach nie są takie same!"));
    return false;
  }
  // The config list holds bare pointers into these objects, so they have to live until the answers
  // have been read.
  std::vector<std::unique_ptr<TBaseDialogComponent>> owned;
  TDialogComponents config;
  for (int i = 0; i < names.size(); ++i) {
    const QString type = types[i].trimmed().toUpper();
    // Answers are looked up by these names, P1, P2 and on, which stay distinct even when two
    // captions are the same.
    const QString name = QStringLiteral("P%1").arg(i + 1);
    if (type == QLatin1String("CARDINAL") || type == QLatin1String("INTEGER")) {
      auto e = std::make_unique<TEditDialogComponent>(name);
      e->Caption = names[i].trimmed();
      e->HasLabel = true;
      e->Required = true;
      e->DataType = type == QLatin1String("CARDINAL") ? edtCardinal : edtInteger;
      e->MaxLength = 10;
      e->InitialText = defaults.value(i).trimmed();
      config.push_back(e.get());
      owned.push_back(std::move(e));
    } else if (type == QLatin1String("DB_COMBO")) {
      const QString table = tables.value(i).trimmed(), show = shows.value(i).trimmed(), result = results.value(i).trimmed();
      // A table with "DIC_" in its name is read without codes of -1 and below, in descending
      // order. DESC is added to the end of the text, so for the order "A,B" it applies to B.
      const bool dic = table.contains(QLatin1String("DIC_"), Qt::CaseInsensitive);
      const QString order = (orders.value(i).trimmed().isEmpty() ? show : orders.value(i).trimmed()) +
                            (dic ? QStringLiteral(" DESC") : QString());
      TRows rows;
      if (!TOOL_SelectRows(QStringLiteral("ID02220018"), show + u',' + result, table,
                           dic ? QStringLiteral("CD > -1") : QString(), order, rows))
        return false;
      auto c = std::make_unique<TComboDialogComponent>(name);
      c->Caption = names[i].trimmed();
      c->HasLabel = true;
      c->Required = true;
      auto choices = std::make_unique<TDialogChoices>();
      // The shown field was selected first and the result field second, hence text from 0 and key
      // from 1. A key that is no number becomes 0.
      for (const QStringList& r : rows) choices->push_back({StrToIntDef(r.value(1).trimmed(), 0), r.value(0).trimmed()});
      c->SetChoices(std::move(choices));
      c->SelectedKey = defaults.value(i).trimmed();
      config.push_back(c.get());
      owned.push_back(std::move(c));
    } else {
      MsgError(QStringLiteral("Parametr %1 (%2) jest nieprawidłowego typu!").arg(i + 1).arg(types[i].trimmed()));
      return false;
    }
  }
  auto answers = TDialogMultiType::GetParams(ADescriptions, config, QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  QStringList shown, values;
  for (int i = 0; i < int(config.size()); ++i) {
    if (auto* combo = dynamic_cast<TComboDialogComponent*>(config[size_t(i)])) {
      const int key = answers->GetComboParams(combo->Name()).Key;
      // The text stays empty when the key matches no choice.
      QString text;
      for (const TDialogChoice& c : combo->Choices())
        if (c.Key == key) text = c.Text;
      values << QString::number(key);
      shown << text;
    } else {
      const QString text = answers->GetEditParams(config[size_t(i)]->Name()).Text.trimmed();
      values << text;
      shown << text;
    }
  }
  // A combo answered with key 5 and text "X", followed by an edit with 12, gives "X||12" to show
  // and "5||12" as results.
  AShown = shown.join(QStringLiteral("||"));
  AResults = values.join(QStringLiteral("||"));
  return true;
}
