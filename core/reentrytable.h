#pragma once

// The operations that a rejected NFC password re-runs. An operation that
// writes to a sensor names its button (the object name, for example
// "loraApply_btn") to the password dialog before it asks; when the sensor then
// rejects the password, the window looks that name up here and runs the
// operation again, which asks the already visible dialog once more.
//
// The table starts empty. Each page adds its own operations once, when the
// window registers the page (Page::addReentryOperations); a name that no page
// added re-runs nothing.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Whether an operation asks the password as the user starts it, or again
// as this table runs it after the sensor rejected the password. A dialog
// closed at the first asking calls the operation off before anything was
// tried; closed when asked again, the rejected attempt's failure stands.
enum class PasswordAsk { First, Again };

class ReentryTable
{
public:
    using Operation = std::function<void()>;

    // Adds the operation of the button objectName. Names are matched exactly
    // and case-sensitively; an empty name, an empty operation or a name that is
    // already taken is refused (false) and changes nothing.
    bool add(const QString &objectName, Operation operation);

    // The operation added under objectName, or an empty function.
    Operation find(const QString &objectName) const;

    // The names in the order they were added.
    QStringList names() const;

private:
    struct Row {
        QString objectName;
        Operation operation;
    };
    QVector<Row> rows;
};
