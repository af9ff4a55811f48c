#pragma once

// Walks the settings pages of a WindowFixture's window as a user does: the
// page the menu shows, the tab widget on it, each tab a user can click, the
// Save button the shown tab offers, and a read of the page again.
//
//   PageWalker walk(f);
//   QVERIFY(walk.open("lorawan_btn"));
//   walk.eachTab([&](QTabWidget *tabs, int index) {   // tabs null: a page without tabs
//       QPushButton *save = walk.shownSaveButton();
//       ...
//       walk.readAgain("lorawan_btn", tabs, index)();
//   });

#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QTabWidget;
class QWidget;
class WindowFixture;

class PageWalker
{
public:
    // Where a Save button counts as shown: anywhere the window shows it, or
    // on the current page only.
    enum class SaveScope { Window, CurrentPage };

    PageWalker() = default;
    explicit PageWalker(WindowFixture *fixture, SaveScope scope = SaveScope::Window) : f(fixture), scope(scope) {}

    // The page the main stack shows.
    QWidget *currentPage() const;
    // The tab widget the current page shows, or null.
    QTabWidget *shownTabs() const;
    // The enabled Save button of the shown page or tab, or null.
    QPushButton *shownSaveButton() const;

    // Clicks the shown Save button and notes under where what went wrong:
    // no button shown, a save that did not end, the message boxes it brought.
    void saveShown(const QString &where, QStringList *problems) const;

    // Clicks the menu entry; false when the worker did not go idle after it.
    bool open(const char *entry) const;
    // The same, for a row whose premise is the page's read: false too when
    // the read did not end well (a part it reads not filled, or a box), and
    // *premise says which ("premise not met: ...").
    bool open(const char *entry, QString *premise) const;
    // Clicks a tab on its tab bar and waits for the worker (a failed wait
    // fails the test).
    void clickTab(QTabWidget *tabs, int index) const;
    void clickTab(const char *tabWidget, int index) const;

    // Visits the current page: once with no tab widget when it has none,
    // else each tab that is enabled and shown, clicked first.
    void eachTab(const std::function<void(QTabWidget *tabs, int index)> &visit) const;
    // How a report names a page or one of its tabs: "entry tab <tab text>".
    static QString place(const char *entry, QTabWidget *tabs, int index);
    // Reads the page or tab again as a user would: the menu entry clicked
    // again, or another tab clicked and then this one.
    std::function<void()> readAgain(const char *entry, QTabWidget *tabs, int index) const;

private:
    WindowFixture *f = nullptr;
    SaveScope scope = SaveScope::Window;
};
