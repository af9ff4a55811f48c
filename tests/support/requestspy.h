#pragma once

// Every request the main window sends to its worker (korvenaMain::accessDevice),
// recorded as (kind, list) in the order sent.
//
//   RequestSpy requests(window);
//   ... the page action ...
//   QCOMPARE(requests.kinds(), (QList<int>{ACCESS_FACTORY_RESET}));
//   QCOMPARE(requests.map(0).value("password").toString(), QString("654321"));

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class korvenaMain;

class RequestSpy : public QObject
{
    Q_OBJECT

public:
    struct Request {
        int kind;
        QVariantList list;
    };

    RequestSpy() = default;
    explicit RequestSpy(korvenaMain *window) { attach(window); }
    // Records the window's requests from now on.
    void attach(korvenaMain *window);

    QList<Request> requests;

    QList<int> kinds() const;
    int size() const { return requests.size(); }
    // Element 0 of request i's list as a map (empty when it has none).
    QVariantMap map(int i) const;
    void clear() { requests.clear(); }
};
