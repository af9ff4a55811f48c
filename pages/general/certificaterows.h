#pragma once

// The TLS file rows of the General page and of the serial-gateway basic tab
// (see core/certificatefiles.h): Select, Import and Delete for each file
// kind, shared by the four sets of rows. One object, owned by the General
// page, keeps the files chosen and not yet imported; the window's nine
// certificate slots hand over to it, and the other 27 buttons run the same
// actions.
//
// The static helpers are what a settings page does with its own two sets:
// show the names of the files the device holds, and set the rows after a
// save.

#include "core/requestledger.h"
#include "pages/general/core/certificatefiles.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class PageHost;
class QWidget;

class CertificateRows : public QObject
{
    Q_OBJECT

public:
    CertificateRows(PageHost &host, QObject *parent);
    ~CertificateRows() override;

    // Every row's widgets, resolved once when the buttons are connected.
    struct Grid;

    // Connects the three other sets' 27 buttons, each to the action of its
    // kind that the AWS set's button runs through the window's slot.
    void connectButtons();
    void run(CertificateFiles::Kind kind, CertificateFiles::Action action);

    // The nine slots: choose a local file, import it, delete the device's file.
    void select(CertificateFiles::Kind kind);
    void import(CertificateFiles::Kind kind);
    void remove(CertificateFiles::Kind kind);
    // Drops the files chosen and not yet imported (a new connection).
    void forgetChoices();

    // The names of the files the device holds (empty: none) into the line
    // edits of the two sets. They are names to show only; Import never sends
    // them.
    static void showStoredNames(QWidget *window, CertificateFiles::RowSet aws, CertificateFiles::RowSet tls,
                                const QString &ca, const QString &clientCertificate, const QString &clientKey);
    // Enables or disables the three file frames of a set.
    static void setFramesEnabled(QWidget *window, CertificateFiles::RowSet set, bool enabled);
    // After a save of the page that holds the two sets, with the saved mode:
    // the file frames for the mode, then each kind's two Delete buttons on
    // when one of its two line edits holds a name.
    static void applySavedMode(QWidget *window, CertificateFiles::RowSet aws, CertificateFiles::RowSet tls, int mode,
                               bool tlsChecked);

private:
    QWidget *widget(CertificateFiles::RowSet set, CertificateFiles::Kind kind, CertificateFiles::Part part) const;
    // One button of a kind, in all four sets.
    void setButtons(CertificateFiles::Kind kind, CertificateFiles::Part button, bool enabled);

    // A file request sent and not yet ended, with what its rows showed.
    struct Sent {
        CertificateFiles::Kind kind;
        CertificateFiles::RowState state;
        bool importEnabled;
        bool deleteEnabled;
        QString names[CertificateFiles::RowSetCount];
    };
    Sent before(CertificateFiles::Kind kind) const;
    // The end of a file request: one the device did not take puts the rows
    // back as they were before it: the chosen file ready for Import again,
    // or the deleted file's name and its Delete.
    void fileRequestEnded(const Sent &s, RequestEnd end);

    PageHost &host;
    CertificateFiles::RowState rows[CertificateFiles::KindCount];
    std::unique_ptr<Grid> grid;
};
