#pragma once

// The validator of a server address edit. A device that keeps its addresses
// as four bytes takes the forms people write (leading zeros, blanks around
// the dots: link/dottedaddress.h); the edit takes every keystroke and every
// paste as it comes and only says whether the text is an address yet, so it
// never turns what was typed into another address by leaving a key out. The
// save refuses a text that is no address with "Please enter a valid
// address.". A device that keeps addresses as text takes host names within
// its bytes (ByteLimitValidator).

#include "dialogs/refusalsource.h"

#include <QValidator>

class QLineEdit;

class AddressValidator : public QValidator, public RefusalSource
{
    Q_OBJECT

public:
    explicit AddressValidator(QObject *parent);

    // Acceptable for an address, Intermediate for any other text of at most
    // maxCharacters() characters without control characters.
    State validate(QString &input, int &pos) const override;
    QString refusal() const override { return lastRefusal; }

    static int maxCharacters();

    // Gives a server address edit the validator of the device's form: four
    // bytes, or text (hostNames). The edit's earlier validator goes.
    static void install(QLineEdit *edit, bool hostNames);

private:
    mutable QString lastRefusal;
};
