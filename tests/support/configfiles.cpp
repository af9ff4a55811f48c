/*
 * Drives the window's own export and import controls and edits a device object in place. Each run
 * clears the boxes seen, queues its answers before the click, then waits for the window to go idle
 * and reads the outcome.
 */
#include "configfiles.h"

#include "windowfixture.h"
#include "windowprobe.h"

#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"

#include <QLineEdit>
#include <QPushButton>

bool exportThroughWindow(WindowFixture &f, const QString &path)
{
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f.window)->configExport();
    f.boxes.seen.clear();
    f.files.next << path;
    f.child<QPushButton>("exportConfig_btn")->click();
    if (f.waitIdle() && exporter->lastOutcome() == ConfigExport::Written)
        return true;
    qWarning("export: outcome %d, %s", int(exporter->lastOutcome()), qPrintable(f.boxes.seen.join(" / ")));
    return false;
}

QStringList importThroughWindow(WindowFixture &f, const QString &path, BoxAnswerer::Answer answer,
                                const QString &nfcPassword)
{
    f.boxes.seen.clear();
    f.boxes.next = {answer};
    // Queued only where the import goes on, or the step would be left over for the next dialog
    // that opens.
    if (!nfcPassword.isEmpty() && answer == BoxAnswerer::PressOk)
        f.password.enter(nfcPassword);
    f.requests.clear();
    f.child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f.child<QPushButton>("importConfig_btn")->click();
    const bool ended = f.waitIdle();
    // An import that asked nothing leaves its answer queued, and a later question would take it.
    f.boxes.next.clear();
    if (!ended)
        return {QStringLiteral("the import did not end")};
    return f.boxes.seen;
}

void setInFile(QVariant &node, QStringList path, const QVariant &value)
{
    if (path.isEmpty()) {
        node = value;
        return;
    }
    const QString head = path.takeFirst();
    // toList() and toMap() return copies, so each level edits its child and writes it back on the
    // way out.
    if (node.userType() == QMetaType::QVariantList) {
        QVariantList list = node.toList();
        QVariant element = list.value(head.toInt());
        setInFile(element, path, value);
        // An index outside the list changes nothing.
        if (head.toInt() >= 0 && head.toInt() < list.size())
            list[head.toInt()] = element;
        node = list;
        return;
    }
    QVariantMap map = node.toMap();
    QVariant child = map.value(head);
    setInFile(child, path, value);
    map.insert(head, child);
    node = map;
}
