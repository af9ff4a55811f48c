/*
 * Connects a simulated cabled device of each listed model, opens every menu entry its window
 * shows, and logs the field values found on each tab. It saves nothing and compares no value: a
 * row fails only when the device does not connect or an entry does not open.
 */
#include "tests/support/devicelog.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

class TestExplore : public QObject
{
    Q_OBJECT
private slots:
    void widgets_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *m : {"RK5277", "RK5587", "RK44-D4"})
            QTest::newRow(m) << m;
    }
    void widgets()
    {
        QFETCH(QString, model);
        WindowFixture f;
        PageWalker walk(&f, PageWalker::SaveScope::CurrentPage);
        CabledDevice *d = f.connectCabled(model);
        QVERIFY(d);
        for (const char *entry : {"general_btn", "application_btn", "lorawan_btn", "channel_btn", "deviceSetting_btn"}) {
            // Entries hidden for this model are skipped, so the check on opening covers only those
            // a user could click.
            if (!f.child<QPushButton>(entry)->isVisibleTo(f.window))
                continue;
            QVERIFY(walk.open(entry));
            walk.eachTab([&](QTabWidget *tabs, int i) {
                QStringList shown;
                // Without tabs the pointer is null, and the whole page is searched once.
                QWidget *page = tabs ? tabs->widget(i) : walk.currentPage();
                // An editable combo box holds a line edit of its own; the parent check leaves it
                // out, as the loop below logs that text.
                for (QLineEdit *e : page->findChildren<QLineEdit *>())
                    if (e->isVisibleTo(f.window) && !e->objectName().isEmpty() && !qobject_cast<QComboBox *>(e->parentWidget()) && !e->isReadOnly())
                        shown << e->objectName() + "=" + e->text();
                for (QComboBox *e : page->findChildren<QComboBox *>())
                    if (e->isVisibleTo(f.window))
                        shown << e->objectName() + "=[" + e->currentText() + "]";
                qInfo() << PageWalker::place(entry, tabs, i) << shown.join(" ");
            });
        }
    }
};
QTEST_MAIN(TestExplore)
#include "tst_explore.moc"
