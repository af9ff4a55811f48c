#pragma once

// The maintenance page's cloud firmware row (checkForUpdate_frame): one
// button asks the firmware service whether a newer firmware exists for the
// connected device, downloads it, and on the next click checks the image's
// MD5 digest and sends it to the device with the upgrade request.
//
// The button's caption carries the state: "Upgrade Now" means a download
// has ended well and its image waits to be checked and sent; "Cancel" means
// a query or a download runs, and a click stops it; any other caption means
// idle. While a query runs the tip says so, and while a download runs it
// says how much of the image has come. A query or download stopped leaves
// nothing behind: no partial image, the row idle. Every reply of the
// window's network access manager reaches processFinished(); replies the row
// did not send are left alone.
//
// The service's address is the settings file's [CloudFirmware]
// serviceAddress; the program has none of its own. Images are downloaded into
// the program's own download folder under a name checked for safety, and the
// image checked and sent is the one this row downloaded, by the path it
// recorded then.

#include "pages/maintenance/core/imagedownload.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class PageHost;
#include <QNetworkReply>
class Ui_korvenaMain;

class CloudRow : public QObject
{
    Q_OBJECT

public:
    // sendUpgrade sends the upgrade request of a checked image and shows the
    // upgrade window (the maintenance page's, which both rows share).
    using UpgradeSender = std::function<void(const QVariantMap &request)>;

    CloudRow(Ui_korvenaMain &ui, PageHost &host, UpgradeSender sendUpgrade, QObject *parent);
    ~CloudRow() override;

    // on_checkForUpdate_btn_clicked.
    void click();
    // A query or a download runs (the button offers to stop it).
    bool transferring() const { return queryReply || download; }
    // onProcessFinished: a reply of the window's network access manager ended.
    void processFinished(QNetworkReply *reply);
    // The sensor rejected the password of a cloud upgrade: the checked image
    // is checked again and sent with the password asked for anew.
    void reenterUpgrade();
    // A new connection: a query or download under way for the previous
    // device ends unheard, and its offer and image are forgotten.
    void forgetDevice();
    // The window closes: a query or download under way is cancelled without
    // a word, and an image not checked yet (a download's ".part") goes.
    void cancelTransfers();

    // The values of the last query answer that was JSON: "url", "md5",
    // "version" and "filename".
    const QVariantMap &firmwareInfo() const { return info; }

private:
    void sendQuery();
    void handleQueryReply(QNetworkReply *reply);
    void startDownload();
    void onHttpReadyRead();
    void onHttpFinished();
    // The download's progress in the tip.
    void showProgress(qint64 received, qint64 total);
    // The user stopped the query or the download.
    void stopTransfer();
    // The button offers to stop what runs, and the tip says what it is.
    void showTransfer(const QString &tip);
    // The caption and the tip as they were before the query was sent.
    void restoreTexts();
    // The download's reply ended: closes the file; a failure shows its box
    // and leaves the row idle.
    void endDownload();
    void verifyAndSend();
    // An error answer: back to idle under "Up to date", with the text its
    // body calls for; the button is enabled once the box is closed.
    void showFailure(const QByteArray &body);
    // The image could not be stored on the disk (why, in the system's words).
    void showStoreFailure(const QString &why);
    void showBox(const QString &text);
    // Idle under "Up to date", the button enabled.
    void setUpToDate();

    Ui_korvenaMain &ui;
    PageHost &host;
    UpgradeSender sendUpgrade;
    QVariantMap info;
    QPointer<QNetworkReply> queryReply;
    std::unique_ptr<ImageDownload> download;
    bool downloadFailed = false;
    // The caption and the tip before the click that sent the query: a query
    // that decides nothing leaves them as they were.
    QString captionBefore;
    QString tipBefore;
    // The image this row downloaded: while unchecked its ".part" file, once
    // its digest matched its own name. Empty when there is none.
    QString imagePath;
    QString imageFinalPath;
};
