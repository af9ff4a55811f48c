#pragma once

// A hexadecimal field's validator (a LoRaWAN key, EUI, address or network
// ID): it takes hex digits only, typed or pasted, and says which character
// it refused. The text the page showed (what the device holds, or the mask
// a sensor shows for a stored key) is taken as shown, so that the edit
// judges every later key against it rather than waving them through.

#include "dialogs/refusalsource.h"

#include <QValidator>

class QLineEdit;

class HexDigitsValidator : public QValidator, public RefusalSource
{
    Q_OBJECT

public:
    // The edit is the validator's parent.
    explicit HexDigitsValidator(QLineEdit *edit);

    State validate(QString &input, int &pos) const override;
    QString refusal() const override { return why; }

private:
    mutable QString why;
    // The text the page showed last, and the one validate() took last.
    mutable QString shownText;
    mutable QString lastTaken;
};
