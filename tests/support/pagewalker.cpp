/*
 * Drives the fixture's window with mouse clicks and waits for it to go idle before judging the
 * result. Widgets are found by object name, and the lists of names are tried against what is
 * visible at that moment. eachTab() clicks through the tabs and hands each to a visitor, which can
 * save with saveShown() or build a repeat read with readAgain(). The walker only points to the
 * fixture, which must outlive it; a default-made walker has none and must be assigned before use.
 */
#include "pagewalker.h"

#include "windowfixture.h"
#include "windowprobe.h"

#include "core/readledger.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The save buttons of every settings page and tab; a tab shows one of them.
const char *const kSaveButtons[] = {
    "generalSave_btn",    "applicationSave_btn", "mudbusBasicSave_btn",     "rs485Save_btn",
    "rs232Save_btn",      "p4BasicSave_btn",     "modbusChannelSave_btn_2", "p4Rs232Save_btn",
    "p4AISave_btn",       "p4GPIOSave_btn",      "generalBasicSave_btn",    "generalChannelSave_btn",
    "fixedFreSave_btn",   "generalJTNSave_btn",  "modbusChannelSave_btn",   "deviceSettingSave_btn",
};

// The tab widgets of the pages that have tabs.
const char *const kTabWidgets[] = {"tabWidget_3", "tabWidget_4", "tabWidget_2"};

} // namespace

QWidget *PageWalker::currentPage() const
{
    return f->child<QStackedWidget>("stackedWidget")->currentWidget();
}

QTabWidget *PageWalker::shownTabs() const
{
    for (const char *name : kTabWidgets) {
        auto *tabs = f->child<QTabWidget>(name);
        // isVisibleTo() asks whether the widget would show if the window did, so a window that is
        // itself hidden does not matter. The ancestor test leaves out tab widgets of other pages.
        if (tabs->isVisibleTo(f->window) && currentPage()->isAncestorOf(tabs))
            return tabs;
    }
    return nullptr;
}

QPushButton *PageWalker::shownSaveButton() const
{
    for (const char *name : kSaveButtons) {
        auto *button = f->child<QPushButton>(name);
        // The first name in the list that passes wins. With SaveScope::Window a button outside the
        // current page counts too.
        if (button->isVisibleTo(f->window) && button->isEnabled()
            && (scope == SaveScope::Window || currentPage()->isAncestorOf(button)))
            return button;
    }
    return nullptr;
}

void PageWalker::saveShown(const QString &where, QStringList *problems) const
{
    QPushButton *button = shownSaveButton();
    if (!button) {
        problems->append(where + QStringLiteral(": no Save button shown"));
        return;
    }
    // Emptied so that the boxes found afterwards come from this save alone; boxes seen earlier are
    // lost to the caller.
    f->boxes.seen.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    // A save that did not end is reported as just that; its boxes are not added.
    if (!f->waitIdle())
        problems->append(where + QStringLiteral(": the save did not end"));
    else if (!f->boxes.seen.isEmpty())
        problems->append(where + QStringLiteral(": ") + f->boxes.seen.join(QStringLiteral(" / ")));
}

bool PageWalker::open(const char *entry) const
{
    QTest::mouseClick(f->child<QPushButton>(entry), Qt::LeftButton);
    return f->waitIdle();
}

bool PageWalker::open(const char *entry, QString *premise) const
{
    // The sizes are noted instead of clearing the lists, so the caller keeps its earlier records.
    // With 3 boxes before and 4 after, mid(3) below gives the one this click brought.
    const int sentBefore = f->requests.size();
    const int boxesBefore = f->boxes.seen.size();
    QTest::mouseClick(f->child<QPushButton>(entry), Qt::LeftButton);
    const QString read = QStringLiteral("premise not met: the read of %1 ").arg(QLatin1String(entry));
    if (!f->waitIdle()) {
        *premise = read + QStringLiteral("did not end");
        return false;
    }
    const QStringList boxes = f->boxes.seen.mid(boxesBefore);
    if (!boxes.isEmpty()) {
        *premise = read + QStringLiteral("brought: ") + boxes.join(QStringLiteral(" / "));
        return false;
    }
    // The program's own word on it: the parts the click read show what the
    // device holds.
    unsigned parts = ReadLedger::NoPart;
    // Gathers the parts of each request recorded since the click. If they come to no part at all,
    // the ledger is not asked and the page counts as opened well.
    for (int i = sentBefore; i < f->requests.size(); ++i)
        parts |= ReadLedger::partsRead(f->requests.requests.at(i).kind, f->requests.map(i).value(QStringLiteral("readIndex")));
    if (parts != ReadLedger::NoPart && !KorvenaMainProbe::pageShared(f->window).readLedger.filled(parts)) {
        *premise = read + QStringLiteral("did not end well: the page does not show what the device holds");
        return false;
    }
    return true;
}

void PageWalker::clickTab(QTabWidget *tabs, int index) const
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    // On failure QVERIFY marks the test as failed but returns from this function only; the caller
    // carries on.
    QVERIFY(f->waitIdle());
}

void PageWalker::clickTab(const char *tabWidget, int index) const
{
    clickTab(f->child<QTabWidget>(tabWidget), index);
}

void PageWalker::eachTab(const std::function<void(QTabWidget *, int)> &visit) const
{
    QTabWidget *tabs = shownTabs();
    if (!tabs) {
        // The visitor still runs once for a page without tabs, so it must accept a null tab widget
        // and the index -1.
        visit(nullptr, -1);
        return;
    }
    for (int t = 0; t < tabs->count(); ++t) {
        // Passes over tabs a user could not click.
        if (!tabs->isTabEnabled(t) || !tabs->tabBar()->isTabVisible(t))
            continue;
        clickTab(tabs, t);
        visit(tabs, t);
    }
}

QString PageWalker::place(const char *entry, QTabWidget *tabs, int index)
{
    if (!tabs)
        return QLatin1String(entry);
    return QLatin1String(entry) + QStringLiteral(" tab ") + tabs->tabText(index);
}

// Returns the clicks as a function to run later. The widgets are looked up now and held as bare
// pointers, so the window must still exist then. The version for a page without tabs only clicks,
// and the caller has to wait for idle; the one for tabs waits after each click.
std::function<void()> PageWalker::readAgain(const char *entry, QTabWidget *tabs, int index) const
{
    if (!tabs) {
        auto *button = f->child<QPushButton>(entry);
        return [button] { QTest::mouseClick(button, Qt::LeftButton); };
    }
    // Captures a copy of the walker, so the function may outlive the walker it came from.
    return [walker = *this, tabs, index] {
        // Clicking the tab that is already current changes no tab, so another is visited first:
        // tab 0 goes by way of tab 1, and the others by way of tab 0.
        if (tabs->count() > 1)
            walker.clickTab(tabs, index == 0 ? 1 : 0);
        walker.clickTab(tabs, index);
    };
}
