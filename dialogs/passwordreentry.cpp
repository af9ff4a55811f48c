#include "passwordreentry.h"

#include "passwordverify.h"

QString reenterPassword(PasswordVerify *dialog, const ReentryTable &operations)
{
    dialog->shake();
    dialog->show();

    const QString name = dialog->operation;
    const ReentryTable::Operation operation = operations.find(name);
    if (!operation)
        return QString();
    operation();
    return name;
}
