/*
 * Asks the API server's upgrade endpoint about the first device and the client, then acts on the
 * answer when it returns through the event loop. doCheckUpdate sends a GET through an
 * HttpRequestWorker whose finish signal reaches handle_doCheckUpdate. There UpdateReply chooses
 * between the offer dialog, the newest-version page and only logging. newDialog makes every dialog
 * and deletes the one held before. A needupdate from the offer dialog leaves as closeApp.
 */
#include "net/UpdateCheck.h"

#include "common/Log.h"
#include "net/ApiServer.h"
#include "net/HttpRequestWorker.h"
#include "net/UpdateReply.h"
#include "net/updateDlg.h"

UpdateCheck::UpdateCheck(ConfStore &conf, DeviceManager &devices, QWidget *mainWindow, QObject *parent)
    : QObject(parent), m_conf(conf), m_devices(devices), m_mainWindow(mainWindow)
{
}

UpdateCheck::~UpdateCheck()
{
    // Deleting a null pointer does nothing, so a check that never opened a dialog ends here too.
    delete m_dialog;
}

void UpdateCheck::doCheckUpdate(const QString &deviceId, const QString &fwVersion, const QString &clientVersion,
                                bool manual)
{
    // Kept for the reply, which is read later; it decides whether a code 1 answer shows the newest
    // page.
    m_manual = manual;
    HttpRequestRecord record(apiServer() + QStringLiteral("/api/system/upgrade"), QStringLiteral("GET"));
    record.addVariable(QStringLiteral("deviceid"), deviceId);
    record.addVariable(QStringLiteral("test"), QStringLiteral("1"));
    record.addVariable(QStringLiteral("fwversion"), fwVersion);
    record.addVariable(QStringLiteral("version"), clientVersion);
    record.addVariable(QStringLiteral("noencrypt"), QStringLiteral("1"));
    m_worker = new HttpRequestWorker(this);
    connect(m_worker, &HttpRequestWorker::on_execution_finished, this, &UpdateCheck::handle_doCheckUpdate);
    m_worker->send(record);
}

updateDlg *UpdateCheck::newDialog()
{
    delete m_dialog;
    m_dialog = new updateDlg(m_conf, m_devices);
    m_dialog->centreOn(m_mainWindow);
    return m_dialog;
}

void UpdateCheck::handle_doCheckUpdate(HttpRequestWorker *worker)
{
    const UpdateReply reply = UpdateReply::read(worker->errorType, worker->errorText, worker->response, m_manual);
    if (reply.foundNewVersion)
        emit FindNewVersion();
    if (reply.action == UpdateReply::Action::Offer) {
        updateDlg *dialog = newDialog();
        connect(dialog, &updateDlg::needupdate, this, &UpdateCheck::on_needupdate);
        dialog->setInformation(reply.deployment, reply.ret);
        VLOG("updatesystem", reply.logText);
        // exec blocks in a nested event loop until the dialog closes; the return keeps the reply
        // from being logged a second time below.
        dialog->exec();
        return;
    }
    if (reply.action == UpdateReply::Action::Newest) {
        newDialog()->showInfoPage();
        VLOG("updatesystem", reply.logText);
        m_dialog->exec();
        return;
    }
    VLOG("updatesystem", reply.logText);
}

void UpdateCheck::on_needupdate()
{
    emit closeApp();
}
