// The plugin parameter window: the parameter window of the printout header
// built from parallel texts, one typed editor per parameter.

#include <QRegularExpression>

#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "printouts/windows/MonitFrames.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"

namespace {

// Stands in for a line break inside an entry while the text is split at line breaks. Entries puts
// it in and Breaks turns it back.
const QChar KeepBreak(24);

// Splits a text at ";", "|" and line breaks, so "a;b|c" gives three entries. With AKeepBreaks a
// line break belongs to its entry: "Tak\r\nNie;x" gives two, the first holding both words. An
// empty text gives one empty entry, not an empty list.
QStringList Entries(QString AText, bool AKeepBreaks) {
  if (AKeepBreaks) {
    AText.replace(QLatin1String("\r\n"), QString(KeepBreak));
    AText.replace(u'\n', KeepBreak);
  }
  AText.replace(u';', u'\n').replace(u'|', u'\n').remove(u'\r');
  return AText.split(u'\n');
}

QString Breaks(QString AText) { return AText.replace(KeepBreak, u'\n'); }

}  // namespace

// Splits the parallel texts, checks them, builds one editor per parameter and shows the window.
// AValues and AShowedValues are changed only after OK, with one line per parameter in the order of
// the names; on cancel or error they keep the caller's content.
bool TfrmReportMonits::GetPluginParamValues(const QString& ACaption, const QString& AParamNames, const QString& AParamTypes,
                          const QString& AParamDefValues, const QString& AParamDBTables,
                          const QString& AParamDBShowFields, const QString& AParamDBResFields,
                          const QString& AParamDBOrder, QString& AValues, QString& AShowedValues,
                                             const QString& AHeader) {
  TfrmReportMonits* window = nullptr;
  bool result = false;
  try {
    const QStringList names = Entries(AParamNames, false), types = Entries(AParamTypes, false),
                      defaults = Entries(AParamDefValues, false), tables = Entries(AParamDBTables, false),
                      shows = Entries(AParamDBShowFields, true), results = Entries(AParamDBResFields, true),
                      orders = Entries(AParamDBOrder, false);
    const qsizetype n = names.size();
    // The later code indexes these lists with the same i, so their lengths must agree.
    // AParamDBOrder is not checked because it is optional and read with value(), which gives an
    // empty text past the end.
    if (types.size() != n || defaults.size() != n || tables.size() != n || shows.size() != n || results.size() != n) {
      MsgError(QStringLiteral("Zła definicja parametrów - ilości elementów w parametrach nie są takie same!||||"
                              "AParamNames       : ") +
               AParamNames + QStringLiteral("||AParamTypes       : ") + AParamTypes +
               QStringLiteral("||AParamDefValues   : ") + AParamDefValues + QStringLiteral("||AParamDBTables    : ") +
               AParamDBTables + QStringLiteral("||AParamDBShowFields: ") + AParamDBShowFields +
               QStringLiteral("||AParamDBResFields : ") + AParamDBResFields + QStringLiteral("||AParamDBOrder     : ") +
               AParamDBOrder);
      return false;
    }
    // All types are resolved before the window is created, so a bad type can return at once with
    // nothing to free.
    std::vector<TMonitVariableType> kinds;
    for (qsizetype i = 0; i < n; ++i) {
      const TMonitVariableType t = MonitVariableTypeByName(types[i]);
      if (t == mvtNone) {
        MsgError(QStringLiteral("Parametr %1 (%2) jest nieprawidłowego typu!").arg(i + 1).arg(types[i]));
        return false;
      }
      kinds.push_back(t);
    }
    window = Make<TfrmReportMonits>(nullptr);
    if (!AHeader.trimmed().isEmpty()) window->lHeading->SetCaption(AHeader);
    window->SetCaption(ACaption);
    window->SetClientWidth(665);
    // More than five parameters are spread over tabs of five; up to five sit directly in the page
    // control.
    const bool paged = n > 5;
    int top = paged ? 7 : 8;
    TWinControl* parent = window->PageControl;
    std::vector<TframeMonitValue*> editors;
    // Appends an editor below the previous one. It uses the current parent and top, which the loop
    // changes when a new tab starts, and top grows by the height the editor has after
    // PrepareLayout.
    const auto add = [&](TMonitVariableType AType, const QString& ACaptionText, const QString& ADescription,
                         const QString& AItems, const QString& AKeys, const QString& AInit) {
      auto* f = Make<TframeMonitValue>(window);
      f->SetName(QStringLiteral("frameMonitValue%1").arg(editors.size()));
      f->SetParent(parent);
      f->SetBounds(4, top, 640, 60);
      f->SetVariableType(AType);
      f->SetParCaption(ACaptionText);
      f->SetParDescription(ADescription);
      f->HideOperatorsButtons();
      f->SetComboItems(AItems, AKeys);
      f->SetInitValue(AInit);
      f->PrepareLayout();
      top += f->Height();
      editors.push_back(f);
    };
    // The first frame is a heading without a value, so editors[0] is not a parameter and parameter
    // i is editors[i + 1].
    if (n > 0) add(mvtNone, QString(), ACaption, QString(), QString(), QString());
    for (qsizetype i = 0; i < n; ++i) {
      // With 12 parameters, tabs start at i = 0, 5 and 10 and are captioned "Zmienne 1" to
      // "Zmienne 3"; each starts again at the top.
      if (paged && i % 5 == 0) {
        auto* page = Make<TTabSheet>(window);
        page->SetPageControl(window->PageControl);
        page->SetCaption(QStringLiteral("Zmienne %1").arg(i / 5 + 1));
        window->Pages.push_back(page);
        parent = page;
        top = 7;
      }
      TMonitVariableType type = kinds[size_t(i)];
      QString items = Breaks(shows[i]), keys = Breaks(results[i]), init = defaults[i].trimmed();
      if (type == mvtDBCombo) {
        const QString table = tables[i].trimmed(), shown = shows[i].trimmed(), res = results[i].trimmed();
        const bool dic = table.contains(QLatin1String("DIC_"), Qt::CaseInsensitive);
        // Without an order of its own the list is sorted by the shown field, and dictionary tables
        // are read descending: a shown field NAME gives "NAME DESC" for a DIC_ table and "NAME"
        // for another.
        const QString order = (orders.value(i).trimmed().isEmpty() ? shown : orders.value(i).trimmed()) +
                              (dic ? QStringLiteral(" DESC") : QString());
        TRows rows;
        // The names go into the SELECT as names; anything else fails as a
        // read that failed.
        const bool named = IsIdentifier(table) && IsIdentifier(shown) && IsIdentifier(res) && IsSortList(order);
        // The shown field is selected first and the result field second; the rows are read below
        // by these positions.
        if (!named || !TOOL_SelectRows(QStringLiteral("ID00030004"), shown + u',' + res, table,
                                       dic ? QStringLiteral("CD > -1") : QString(), order, rows)) {
          MsgError(QStringLiteral("Błąd w definicji parametru typu DB_COMBO!||Zmiana typu na STRING (napis)||||"
                                  "<i>Tabela: %1||Pole pokazywane: %2||Pole wynikowe: %3||||<b>Błąd: </b></i>")
                       .arg(table, shown, res));
          // The parameter is kept as a plain text field, so the user can still type a value. The
          // default and the lists are dropped because they belonged to the combo.
          type = mvtString;
          init.clear();
          items.clear();
          keys.clear();
        } else {
          QStringList shownItems, keyItems;
          for (const QStringList& row : rows) {
            shownItems << row.value(0);
            keyItems << row.value(1);
          }
          items = shownItems.join(u'|');
          keys = keyItems.join(u'|');
        }
      } else {
        // For the other types the lists come from the definition itself: the lines kept inside an
        // entry become the items, so "Tak\nNie" turns into "Tak|Nie".
        items.replace(u'\n', u'|');
        keys.replace(u'\n', u'|');
      }
      add(type, names[i], QString(), items, keys, init);
    }
    window->SetClientHeight(top - (paged ? 0 : 20) + 95 + 200);
    if (!window->Pages.empty()) window->PageControl->SetActivePageIndex(0);
    if (window->ShowModal() == mrOk) {
      AValues.clear();
      AShowedValues.clear();
      // Starts at 1 to skip the heading frame.
      for (size_t e = 1; e < editors.size(); ++e) {
        AValues += editors[e]->GetValue() + QStringLiteral("\r\n");
        AShowedValues += editors[e]->GetShowedValue() + QStringLiteral("\r\n");
      }
      result = true;
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas budowania okna do pobierania parametrów dla procedury dołączanej (wtyczki)!"));
    result = false;
  }
  // The window has no owner and must be freed here, whether it ended with OK, cancel or an
  // exception. The editors and tabs were made with it as their owner.
  if (window) window->Free();
  return result;
}

void InstallPluginParamValues() {
  // The shell's hook takes and gives "||"-joined texts.
  ::GetPluginParamValues = [](const QString& ADescriptions, const QString& ANames, const QString& ATypes,
                              const QString& ADefaults, const QString& ATables, const QString& AShowFields,
                              const QString& AResultFields, const QString& AOrder, QString& AShown,
                              QString& AResults) {
    QString values, shown;
    // Entries splits at each single "|", so "a||b" would give an extra empty entry between the
    // two. An entry that is really empty survives: "a||||b" becomes "a||b", which splits into "a",
    // "" and "b".
    const auto bars = [](QString AText) { return AText.replace(QLatin1String("||"), QLatin1String("|")); };
    if (!TfrmReportMonits::GetPluginParamValues(ADescriptions, bars(ANames), bars(ATypes), bars(ADefaults), bars(ATables),
                              bars(AShowFields), bars(AResultFields), bars(AOrder), values, shown))
      return false;
    // Only the last line break is cut: "5\r\n7\r\n" becomes "5||7", and an empty last value still
    // counts, as "5\r\n\r\n" becomes "5||".
    const auto joined = [](QString AText) {
      if (AText.endsWith(QLatin1String("\r\n"))) AText.chop(2);
      return AText.split(QStringLiteral("\r\n")).join(QStringLiteral("||"));
    };
    // The hook returns the shown texts before the results, while GetPluginParamValues gives the
    // values first.
    AResults = joined(values);
    AShown = joined(shown);
    return true;
  };
}
