#pragma once

// What the main window does when an NFC sensor rejected the password: shake
// the password dialog, show it with "Wrong Password" and an empty field, and
// run the remembered operation again, so that the user only retypes the
// password. Each re-run operation asks the already visible dialog itself.

#include "app/core/reentrytable.h"

#include <QVariantList>

#include <functional>

class PasswordVerify;

struct PasswordReentryActions {
    std::function<void()> powerSwitch;
    std::function<void()> loraApply;
    std::function<void()> upgradeFirmware;
    std::function<void()> timeSync;
    std::function<void()> writeSensorSettings;
    std::function<void()> importConfig;
    // The factory reset is asked for here; this sends it once its password
    // was accepted, with the request list {"password": password}.
    std::function<void(const QVariantList &request)> sendFactoryReset;
};

// Returns the operation that was re-run.
ReentryTable::Operation reenterPassword(PasswordVerify *dialog, const PasswordReentryActions &actions);
