#pragma once
// Tools.Validator: value checks shared by the windows. The TValidator family
// raises EValidationError with a Polish message; the hour and class-code
// checks answer true or false with a message.

#include <QString>
#include <functional>

#include "foundation/utils/Core.Exceptions.h"
#include "foundation/tools/Tools.Convert.h"
#include "platform/core/Messages.h"

// A reference to a check taking the value and the message.
using TValidatorDelegate = std::function<void(const QString& AValue, const QString& AMsg)>;

struct TValidateField {
  QString Name;
  QString ErrorMsg;
  TValidatorDelegate Validator;
};

// Each validator is used through its class: TPeselValidator::Validate(v).
class TValidator {
public:
  TValidator() = delete;
};

class TPeselValidator : public TValidator {
public:
  static void Validate(const QString& AValue, const QString& AMsg = QString());
};

class TEmptyValidator : public TValidator {
public:
  static void Validate(const QString& AValue, const QString& AMsg);
};

class TPositiveValidator : public TValidator {
public:
  static void Validate(const QString& AValue, const QString& AMsg);
};

class TStudySystemValidator : public TValidator {
public:
  // The Sys field of the study-system dictionary entry of a number; the
  // dictionaries install it at start.
  static std::function<int(int ASystem)> SysOfStudySystem;
  static void Validate(const QString& AValue, const QString& AMsg = QString());
};

class TMobileValidator : public TValidator {
public:
  static void Validate(const QString& AValue, const QString& AMsg = QString());
};

class TEmailAddressValidator : public TValidator {
public:
  static void Validate(const QString& AValue, const QString& AMsg = QString());
};

// Recipient checks of the SMS and e-mail windows: false with the message (also
// written to the "error" log) for the first check that fails.
class TSMSValidator {
public:
  static bool Validate(const TRecipient& AUser, QString& AErrorMsg);
};

class TMailValidator {
public:
  static bool Validate(const TRecipient& AUser, QString& AErrorMsg);
};

// Form checks: when the fail condition holds, the message is shown as a
// warning and the focus moves to the control (any control with SetFocus()).
class TControlValidator {
public:
  template <class TControl>
  static bool Validate(TControl* AControl, bool AFailCondition, const QString& AMsg) {
    if (AFailCondition) {
      MsgWarning(AMsg);
      if (AControl) AControl->SetFocus();
    }
    return !AFailCondition;
  }
};

class TTimeValidator {
public:
  // An hour typed as text: one or two digits, ":", two digits, below 24:00.
  static bool ValidateHour(const QString& AHour, QString& AErrorMsg, bool AAcceptEmpty);
};

class TUnitCodeValidator {
public:
  // A class code of two parts of one to three letters or digits around "-".
  // A refusal is shown as a warning; AMsg, when given, receives it too.
  static bool Validate(const QString& ACode, QString* AMsg = nullptr);
  // The code typed into a list filter.
  static bool ValidateForSearching(const QString& ACode, QString* AMsg = nullptr);
};
