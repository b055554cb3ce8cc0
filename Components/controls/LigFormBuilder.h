#pragma once
// Building an edit form in code: its inputs made, named, captioned, placed
// and bound to the form's one change handler in a call each; and the state
// a control shows, to tell the user's change from the value painted into it.

#include <functional>
#include <initializer_list>

#include <QString>

#include "Components/controls/LigPlace.h"
#include "Components/filters/LigComboBox.h"

class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigDatePicker;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigPanel;

struct TFormBuilder {
  TComponent* Owner;
  // Run by every input the builder makes (OnChange, a check box's OnClick).
  std::function<void()> OnAnyChange;
  // The caption width of a captioned input when the call gives none.
  int CtX = 110;

  TLigEdit* Edit(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                 int AMax, int ACtX = -1) const;
  TLigComboBox* Combo(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                      int ACtX = -1, TLigComboBoxStyle AStyle = csDropDownList) const;
  TLigCheckBox* Check(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                      int AWidth = 220) const;
  TLigDatePicker* Date(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                       int ACtX = -1) const;
  // A column of check boxes, one below the other.
  struct TBox {
    TLigCheckBox** Box;
    const char* Name;
    const char* Caption;
  };
  void Checks(TWinControl* AParent, std::initializer_list<TBox> ABoxes, int ALeft, int ATop, int AStep,
              int AWidth) const;
  // A read-only memo is not bound to the change handler.
  TLigMemo* Memo(TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight,
                 bool AReadOnly = false) const;
  TLigLabel* Label(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                   int AWidth) const;
  TLigBitBtn* Button(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                     std::function<void()> AClick, const char* AHint = nullptr) const;
  TLigAdvPage* Page(TLigAdvPages* APages, const char* AName, const char* ACaption) const;
  TLigGroupBox* Group(TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                      int AHeight) const;
  // A panel over the whole of its parent with a text, hiding what is below.
  TLigPanel* Cover(TWinControl* AParent, const char* AName, const char* ACaption) const;
};

// What the control shows (a combo's index and text, a date, a check, a
// text); empty for other controls.
QString ControlState(TControl* AControl);
