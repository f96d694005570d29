// libFuzzer target for the update check's reading of the vendor server's reply. The first byte
// picks a manual check (bit 0) and a transport error (bit 1); the rest is the response body.
// Rules: the dialog is offered only for a JSON object whose "code" is 0 and whose "ret" has the
// "type" "0" and a "deployment" that is not empty, and then with exactly that list; the newest
// versions are reported only to a manual check; a transport error offers nothing and is logged
// with its text.
#include "FuzzSupport.h"

#include "net/UpdateReply.h"

#include <QJsonDocument>

namespace {

const char kTarget[] = "update_reply_fuzzer";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool manual = data[0] & 1;
    const bool transportError = data[0] & 2;
    const QByteArray body = FuzzSupport::bytes(data + 1, size - 1);
    const UpdateReply reply =
        UpdateReply::read(transportError ? 3 : 0, transportError ? QStringLiteral("Host not found") : QString(), body, manual);

    if (transportError) {
        if (reply.action != UpdateReply::Action::Nothing || reply.foundNewVersion
            || !reply.logText.startsWith(QLatin1String("Error: Host not found ")))
            FuzzSupport::fail(kTarget, QStringLiteral("a transport error was taken as an answer"), body);
        return 0;
    }
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonObject ret = object.value(QStringLiteral("ret")).toObject();
    const QString deployment = ret.value(QStringLiteral("deployment")).toString();
    const bool offered = object.value(QStringLiteral("code")).toInt() == 0 && object.contains(QStringLiteral("code"))
        && object.contains(QStringLiteral("ret")) && ret.value(QStringLiteral("type")).toString() == QLatin1String("0")
        && !deployment.isEmpty();
    if ((reply.action == UpdateReply::Action::Offer) != offered)
        FuzzSupport::fail(kTarget, QStringLiteral("offered: %1, expected %2").arg(reply.action == UpdateReply::Action::Offer).arg(offered), body);
    if (offered && (reply.deployment != deployment.split(QLatin1Char(',')) || reply.ret != ret))
        FuzzSupport::fail(kTarget, QStringLiteral("the offer is not the reply's"), body);
    if (reply.action == UpdateReply::Action::Newest && (!manual || object.value(QStringLiteral("code")).toInt() != 1))
        FuzzSupport::fail(kTarget, QStringLiteral("newest reported without a manual check answered with code 1"), body);
    if (reply.logText != QString::fromUtf8(body))
        FuzzSupport::fail(kTarget, QStringLiteral("the log line is not the response"), body);
    return 0;
}
