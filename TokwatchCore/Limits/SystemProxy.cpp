#include "TokwatchCore/Limits/SystemProxy.h"

#include "TokwatchCore/Limits/HTTPClient.h"
#include "TokwatchCore/Support/SystemLog.h"

#include <QNetworkProxyQuery>
#include <QUrl>

#include <algorithm>
#include <array>

namespace tokwatch {
namespace {

/// A variable in small letters, else in capitals.
QString variable(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? qEnvironmentVariable(QByteArray(name).toUpper().constData()) : value;
}

/// Whether "no_proxy" names the server: "*", its name, or a domain that it lies in.
bool isExcepted(const QString& server) {
    const QStringList exceptions = variable("no_proxy").split(',', Qt::SkipEmptyParts);
    return std::ranges::any_of(exceptions, [&server](const QString& exception) {
        QString domain = exception.trimmed();
        if (domain == "*") return true;
        while (domain.startsWith('.') || domain.startsWith('*'))
            domain.remove(0, 1);
        return !domain.isEmpty() && (server.compare(domain, Qt::CaseInsensitive) == 0 ||
                                     server.endsWith('.' + domain, Qt::CaseInsensitive));
    });
}

[[noreturn]] void refuse(const std::string& place) {
    // Not its value: that may hold a password.
    systemLog("the proxy in " + place +
              " is of a form that is not supported; nobody is asked past it");
    throw HTTPError("a proxy of a form that is not supported");
}

/// "http://user:word@server:3128", "socks5://…", "socks5h://…", "server:3128".
QNetworkProxy proxyFrom(const char* name, const QString& value) {
    const bool hasScheme = value.contains("://");
    const QUrl url(hasScheme ? value : "http://" + value, QUrl::StrictMode);
    constexpr int httpPort = 8080;
    constexpr int socksPort = 1080;
    const bool isSocks = url.scheme() == "socks5" || url.scheme() == "socks5h";
    if (!url.isValid() || url.host().isEmpty() || (!isSocks && url.scheme() != "http"))
        refuse(name);
    return {isSocks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
            static_cast<quint16>(url.port(isSocks ? socksPort : httpPort)),
            url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded)};
}

} // namespace

QNetworkProxy systemProxy(const std::string& server, std::uint16_t port) {
    const QString name = QString::fromStdString(server);
    for (const char* each : {"https_proxy", "all_proxy", "http_proxy"}) {
        const QString value = variable(each).trimmed();
        if (value.isEmpty()) continue;
        if (isExcepted(name)) return QNetworkProxy(QNetworkProxy::NoProxy);
        return proxyFrom(each, value);
    }
    const QNetworkProxyQuery query(name, port, "https", QNetworkProxyQuery::TcpSocket);
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(query);
    const auto usable = std::ranges::find_if(proxies, [](const QNetworkProxy& proxy) {
        return proxy.type() != QNetworkProxy::FtpCachingProxy &&
               proxy.type() != QNetworkProxy::HttpCachingProxy;
    });
    if (usable == proxies.end()) refuse("the desktop's settings");
    return *usable;
}

} // namespace tokwatch
