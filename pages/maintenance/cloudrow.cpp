#include "cloudrow.h"

#include "dialogs/message.h"
#include "dialogs/upgradewnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/maintenance/core/cloudfirmware.h"
#include "pages/maintenance/core/downloadprogress.h"
#include "pages/pagehost.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const char kUpgradeNow[] = "Upgrade Now";
// Idle without a decision: a click asks the service.
const char kCheckAgain[] = "Check for Update";

} // namespace

CloudRow::CloudRow(Ui_korvenaMain &ui, PageHost &host, UpgradeSender sendUpgrade, QObject *parent)
    : QObject(parent), ui(ui), host(host), sendUpgrade(std::move(sendUpgrade))
{
}

CloudRow::~CloudRow()
{
    // The download's end, which its abort sends at once, must not reach a
    // row that is going.
    cancelTransfers();
}

void CloudRow::click()
{
    // Under "Cancel": the user stops what runs.
    if (transferring()) {
        stopTransfer();
        return;
    }
    if (ui.checkForUpdate_btn->text() == QLatin1String(kUpgradeNow))
        verifyAndSend();
    else
        sendQuery();
}

void CloudRow::sendQuery()
{
    const QUrl service = CloudFirmware::serviceUrl(SettingsFile().cloudServiceAddress());
    if (!service.isValid()) {
        showBox(tr("No firmware service is set: add its https address as serviceAddress in the [CloudFirmware] "
                   "group of config.ini."));
        return;
    }
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    QNetworkRequest request(
        CloudFirmware::queryUrl(service, device.serialNumber, device.swver, device.hwver, device.productName));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    captionBefore = ui.checkForUpdate_btn->text();
    tipBefore = ui.checkUpdateTip_label->text();
    queryReply = host.network()->get(request);
    CloudFirmware::limitIdleTime(queryReply, Timing::ms(Timing::CloudReplyWait));
    // A service that does not answer holds the query for the whole reply
    // wait: the user sees what is awaited and may stop it.
    showTransfer(tr("Asking the firmware service for a newer firmware..."));
}

void CloudRow::processFinished(QNetworkReply *reply)
{
    if (reply && reply == queryReply) {
        queryReply = nullptr;
        // Each outcome below starts from the texts the click found.
        restoreTexts();
        handleQueryReply(reply);
        reply->deleteLater();
        return;
    }
    if (reply && download && reply == download->reply()) {
        endDownload();
        return;
    }
    // Anything else is no reply of this row.
}

void CloudRow::endDownload()
{
    QByteArray errorBody;
    downloadFailed = !download->finish(&errorBody);
    if (!downloadFailed)
        return;
    // The progress goes with the image; the tip is as the click found it.
    ui.checkUpdateTip_label->setText(tipBefore);
    // The network did its part; the disk did not take the image.
    if (!download->storeError().isEmpty()) {
        showStoreFailure(download->storeError());
        return;
    }
    showFailure(errorBody);
}

void CloudRow::handleQueryReply(QNetworkReply *reply)
{
    // An aborted reply is closed and has no body.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    if (CloudFirmware::failed(reply)) {
        showFailure(body);
        return;
    }
    if (!CloudFirmware::readOffer(body, info)) {
        ui.checkForUpdate_btn->setEnabled(true);
        return;
    }
    switch (CloudFirmware::compareVersions(info.value(QStringLiteral("version")).toString(),
                                           ui.firmwareVerNow_label->text())) {
    case CloudFirmware::NoDecision:
        ui.checkForUpdate_btn->setEnabled(true);
        break;
    case CloudFirmware::NotNewer:
        setUpToDate();
        ui.checkUpdateTip_label->setText(tr("Your device is up to date."));
        break;
    case CloudFirmware::Newer:
        startDownload();
        break;
    }
}

void CloudRow::startDownload()
{
    SettingsFile settings;
    const QUrl url(info.value(QStringLiteral("url")).toString(), QUrl::TolerantMode);
    const QString name = CloudFirmware::downloadName(url);
    // Only from the service's own https host, and only under a plain name in
    // the download folder.
    if (!CloudFirmware::downloadAllowed(url, CloudFirmware::serviceUrl(settings.cloudServiceAddress()),
                                        settings.cloudAllowOtherDownloadHosts())
        || !CloudFirmware::isSafeFileName(name)) {
        showBox(tr("Image download failed"));
        ui.checkForUpdate_btn->setEnabled(true);
        return;
    }
    auto next = std::make_unique<ImageDownload>();
    if (!next->start(host.network(), url, SettingsFile::firmwareDownloadFolder(), name,
                     Timing::ms(Timing::CloudReplyWait))) {
        // Nothing was fetched: the folder or the file for the image could
        // not be made (a file of the folder's name, a folder the user may
        // not write, as where the program is installed read-only).
        showStoreFailure(next->storeError());
        return;
    }
    download = std::move(next);
    downloadFailed = false;
    connect(download->reply(), &QNetworkReply::readyRead, this, &CloudRow::onHttpReadyRead);
    connect(download->reply(), &QNetworkReply::finished, this, &CloudRow::onHttpFinished);
    showProgress(0, -1);
}

void CloudRow::showProgress(qint64 received, qint64 total)
{
    if (!download)
        return;
    showTransfer(tr("Downloading %1: %2")
                     .arg(info.value(QStringLiteral("version")).toString(), DownloadProgress::amount(received, total)));
}

void CloudRow::showTransfer(const QString &tip)
{
    ui.checkForUpdate_btn->setText(tr("Cancel"));
    ui.checkForUpdate_btn->setEnabled(true);
    ui.checkUpdateTip_label->setText(tip);
}

void CloudRow::restoreTexts()
{
    ui.checkForUpdate_btn->setText(captionBefore);
    ui.checkUpdateTip_label->setText(tipBefore);
}

void CloudRow::stopTransfer()
{
    if (QNetworkReply *reply = queryReply) {
        // Taken out of the row first: the abort ends the reply at once.
        queryReply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
        // Nothing was learnt: the row is as the click found it.
        restoreTexts();
        ui.checkForUpdate_btn->setEnabled(true);
        return;
    }
    if (std::unique_ptr<ImageDownload> running = std::move(download)) {
        if (QNetworkReply *reply = running->reply())
            disconnect(reply, nullptr, this, nullptr);
        // Aborts the reply and removes what came of the image.
        running.reset();
    }
    downloadFailed = false;
    // Nothing was decided: the device still runs what it ran, and the
    // button asks the service again.
    ui.checkForUpdate_btn->setText(tr(kCheckAgain));
    ui.checkForUpdate_btn->setEnabled(true);
    ui.checkUpdateTip_label->setText(
        tr("Download cancelled. The device runs %1.").arg(ui.firmwareVerNow_label->text()));
}

void CloudRow::onHttpReadyRead()
{
    if (!download)
        return;
    download->takeData();
    // Counted here, piece by piece: the reply's own progress signal skips
    // pieces, and a download that stalls would show less than has come.
    showProgress(download->arrived(), download->expected());
}

void CloudRow::onHttpFinished()
{
    if (!download)
        return;
    // The manager reports a reply's end before the reply's own signal
    // reaches this row; should it ever come second, the end is taken here.
    if (download->reply())
        endDownload();
    if (!downloadFailed) {
        imagePath = download->partPath();
        imageFinalPath = download->finalPath();
        ui.checkForUpdate_btn->setEnabled(true);
        ui.checkForUpdate_btn->setText(tr(kUpgradeNow));
        ui.checkUpdateTip_label->setText(
            tr("New Version Available: %1").arg(info.value(QStringLiteral("version")).toString()));
    }
    download.reset();
}

void CloudRow::verifyAndSend()
{
    const QString computed = CloudFirmware::fileMd5(imagePath);
    if (imagePath.isEmpty()
        || !CloudFirmware::digestMatches(computed, info.value(QStringLiteral("md5")).toString())) {
        host.upgradeWindow()->hide();
        // An unchecked download goes; an image that once passed stays where it is.
        if (imagePath != imageFinalPath)
            QFile::remove(imagePath);
        imagePath.clear();
        showBox(tr("%2 MD5 verification failed! %1").arg(computed, info.value(QStringLiteral("filename")).toString()));
        setUpToDate();
        ui.checkUpdateTip_label->clear();
        return;
    }
    if (imagePath != imageFinalPath) {
        if (!ImageDownload::commit(imagePath, imageFinalPath)) {
            QFile::remove(imagePath);
            imagePath.clear();
            // The image came whole and checked; the disk did not keep it.
            showStoreFailure(tr("the checked image could not take its name %1")
                                 .arg(QDir::toNativeSeparators(imageFinalPath)));
            setUpToDate();
            ui.checkUpdateTip_label->clear();
            return;
        }
        imagePath = imageFinalPath;
    }

    QVariantMap request;
    if (host.connectionState().nfcMode()) {
        QString password;
        if (!host.askNfcPassword(QStringLiteral("checkForUpdate_btn"), password))
            return;
        request.insert(QStringLiteral("password"), password);
        host.upgradeWindow()->setText(
            tr("Upgrading. Please keep the device close to the NFC reader during the upgrade, the "
               "device will restart automatically when the upgrade is complete."));
    }
    request.insert(QStringLiteral("imageName"), imagePath);
    sendUpgrade(request);
}

void CloudRow::reenterUpgrade()
{
    verifyAndSend();
}

void CloudRow::showFailure(const QByteArray &body)
{
    ui.checkForUpdate_btn->setText(tr("Up to date"));
    switch (CloudFirmware::errorMeaning(body)) {
    case CloudFirmware::NoNewerVersion:
        ui.checkUpdateTip_label->setText(tr("Your device is up to date."));
        break;
    case CloudFirmware::DownloadFailed:
        showBox(tr("Image download failed"));
        break;
    case CloudFirmware::ConnectionFailed:
        showBox(tr("Network connection error!"));
        break;
    }
    ui.checkForUpdate_btn->setEnabled(true);
}

void CloudRow::showStoreFailure(const QString &why)
{
    ui.checkForUpdate_btn->setText(tr("Up to date"));
    showBox(tr("The firmware image could not be stored in the download folder (%1): %2")
                .arg(QDir::toNativeSeparators(SettingsFile::firmwareDownloadFolder()), why));
    ui.checkForUpdate_btn->setEnabled(true);
}

void CloudRow::setUpToDate()
{
    ui.checkForUpdate_btn->setText(tr("Up to date"));
    ui.checkForUpdate_btn->setEnabled(true);
}

void CloudRow::showBox(const QString &text)
{
    auto *box = new Message(host.hostWindow(), tr("Attention"), text, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->exec();
}

void CloudRow::cancelTransfers()
{
    // Taken out of the row first: the abort below ends the replies at once,
    // and their ends find nothing of the row's to go on with.
    if (QNetworkReply *reply = queryReply) {
        queryReply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    if (std::unique_ptr<ImageDownload> running = std::move(download)) {
        if (QNetworkReply *reply = running->reply())
            disconnect(reply, nullptr, this, nullptr);
        // Aborts the reply and removes the partial file.
        running.reset();
    }
    if (!imagePath.isEmpty() && imagePath != imageFinalPath)
        QFile::remove(imagePath);
    imagePath.clear();
    imageFinalPath.clear();
}

void CloudRow::forgetDevice()
{
    if (QNetworkReply *reply = queryReply) {
        // Unheard: processFinished no longer takes it for this row's query.
        queryReply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
    download.reset();
    // An image that was never checked goes; a checked one stays in the
    // download folder for a later upgrade.
    if (!imagePath.isEmpty() && imagePath != imageFinalPath)
        QFile::remove(imagePath);
    imagePath.clear();
    imageFinalPath.clear();
    downloadFailed = false;
    info.clear();
}
