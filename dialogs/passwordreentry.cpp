#include "passwordreentry.h"

#include "passwordverify.h"

namespace {

void run(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

ReentryTable::Operation reenterPassword(PasswordVerify *dialog, const PasswordReentryActions &actions)
{
    dialog->shake();
    dialog->show();

    const ReentryTable::Operation operation = ReentryTable::operationFor(dialog->operation);
    switch (operation) {
    case ReentryTable::PowerSwitch:
        run(actions.powerSwitch);
        break;
    case ReentryTable::LoraApply:
        run(actions.loraApply);
        break;
    case ReentryTable::UpgradeFirmware:
        run(actions.upgradeFirmware);
        break;
    case ReentryTable::FactoryReset:
        dialog->setOperation(ReentryTable::objectNameOf(ReentryTable::FactoryReset));
        if (dialog->exec() == QDialog::Accepted && actions.sendFactoryReset)
            actions.sendFactoryReset(ReentryTable::factoryResetRequest(dialog->password));
        break;
    case ReentryTable::TimeSync:
        run(actions.timeSync);
        break;
    case ReentryTable::WriteSensorSettings:
        run(actions.writeSensorSettings);
        break;
    case ReentryTable::ImportConfig:
        run(actions.importConfig);
        break;
    case ReentryTable::NoOperation:
        break;
    }
    return operation;
}
