#include "tests/support/devicelog.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"
#include <QTabWidget>
#include <QtTest>

class TestExplore : public QObject
{
    Q_OBJECT
private slots:
    void explore_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *m : {"RK4442", "RK4742", "RK5277", "RK5587", "RK4487", "RK44-P4", "RK44-D4", "RK5777", "RK5787", "RK4477"})
            QTest::newRow(m) << m;
    }
    void explore()
    {
        QFETCH(QString, model);
        WindowFixture f;
        PageWalker walk(&f, PageWalker::SaveScope::CurrentPage);
        QElapsedTimer t; t.start();
        CabledDevice *d = f.connectCabled(model);
        QVERIFY(d);
        qInfo() << "connected in" << t.elapsed() << "boxes" << f.boxes.seen << TestSupport::visibleMenuFrames(f.window);
        for (const char *entry : {"general_btn", "application_btn", "lorawan_btn", "channel_btn", "deviceSetting_btn"}) {
            if (!f.child<QPushButton>(entry)->isVisibleTo(f.window))
                continue;
            d->clearLog();
            QVERIFY(walk.open(entry));
            qInfo() << "OPEN" << entry << requestOrder(d, true).join(", ");
            walk.eachTab([&](QTabWidget *tabs, int i) {
                d->clearLog();
                if (tabs) walk.readAgain(entry, tabs, i)();
                else walk.open(entry);
                f.waitIdle();
                const QString where = PageWalker::place(entry, tabs, i);
                qInfo() << "READ" << where << requestOrder(d, true).join(", ");
                QPushButton *save = walk.shownSaveButton();
                if (!save) { qInfo() << "  no save"; return; }
                d->clearLog();
                f.boxes.seen.clear();
                t.restart();
                QTest::mouseClick(save, Qt::LeftButton);
                f.waitIdle();
                qInfo() << "SAVE" << where << save->objectName() << t.elapsed() << "ms" << f.boxes.seen << f.labelText("actionStatus");
                qInfo() << "   " << requestOrder(d, true).join(", ");
            });
        }
    }
};
QTEST_MAIN(TestExplore)
#include "tst_explore.moc"
