#pragma once

// Which firmware image files belong to the connected model. An image's path
// (folders included) must contain the model's image code: a sensor's family
// letters, or four characters of a controller's model name, with an "X" in
// place of the LoRaWAN digit when the device has no LoRaWAN.

#include <QString>

namespace ImageCode {

// The code an image path must contain; empty when the model name is too
// short to give one (no image then belongs to it).
QString codeFor(const QString &productName, bool loraCapable);

enum Verdict {
    Accepted,
    NoImageChosen,   // the field is empty or only white space
    NotForModel,     // the path does not contain the model's code
};

// The check of the upgrade row's path field. Until a device status has been
// shown (statusShown false) any chosen path passes.
Verdict check(const QString &fieldText, const QString &productName, bool loraCapable, bool statusShown);

// The text under the field for a refusal; empty for Accepted.
QString refusalText(Verdict verdict);

} // namespace ImageCode
