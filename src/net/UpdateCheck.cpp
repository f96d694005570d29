#include "net/UpdateCheck.h"

#include "common/Log.h"
#include "net/ApiServer.h"
#include "net/HttpRequestWorker.h"
#include "net/updateDlg.h"

#include <QJsonDocument>
#include <QJsonObject>

UpdateCheck::UpdateCheck(ConfStore &conf, DeviceManager &devices, QWidget *mainWindow, QObject *parent)
    : QObject(parent), m_conf(conf), m_devices(devices), m_mainWindow(mainWindow)
{
}

UpdateCheck::~UpdateCheck()
{
    delete m_dialog;
}

void UpdateCheck::doCheckUpdate(const QString &deviceId, const QString &fwVersion, const QString &clientVersion,
                                bool manual)
{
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
    const QString responseText = QString::fromUtf8(worker->response);
    QString logText = responseText;
    if (worker->errorType != 0) {
        logText = QStringLiteral("Error: %1 %2").arg(worker->errorText, responseText);
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(worker->response);
        const QJsonObject reply = document.object();
        if (document.isObject() && reply.contains(QStringLiteral("code"))) {
            const int code = reply.value(QStringLiteral("code")).toInt();
            if (code == 0 && reply.contains(QStringLiteral("ret"))) {
                emit FindNewVersion();
                const QJsonObject ret = reply.value(QStringLiteral("ret")).toObject();
                const QString type = ret.value(QStringLiteral("type")).toString();
                const QString deployment = ret.value(QStringLiteral("deployment")).toString();
                if (!deployment.isEmpty() && type == QLatin1String("0")) {
                    updateDlg *dialog = newDialog();
                    connect(dialog, &updateDlg::needupdate, this, &UpdateCheck::on_needupdate);
                    dialog->setInformation(deployment.split(QLatin1Char(',')), ret);
                    VLOG("updatesystem", logText);
                    dialog->exec();
                    return;
                }
            } else if (code == 1 && m_manual) {
                newDialog()->showInfoPage();
                VLOG("updatesystem", logText);
                m_dialog->exec();
                return;
            }
        }
    }
    VLOG("updatesystem", logText);
}

void UpdateCheck::on_needupdate()
{
    emit closeApp();
}
