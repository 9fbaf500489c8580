#include "platform/HttpTransport.h"

#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace platform {

void HttpTransfer::finish(Outcome outcome, const QString& errorText, const QByteArray& body)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_errorText = errorText;
    m_body = body;
    emit ended();
}

namespace {

/// What a transfer does when the network part cannot be had: it ends as a network failure, like an
/// unreachable server, after the caller has connected.
class UnavailableTransfer final : public HttpTransfer
{
public:
    UnavailableTransfer()
    {
        QTimer::singleShot(0, this, [this] { abort(); });
    }
    void abort() override { finish(Outcome::NetworkError, u"Ağ bağlantısı bölümü yüklenemedi."_s); }
};

class UnavailableTransport final : public HttpTransport
{
public:
    std::unique_ptr<HttpTransfer> get(const HttpRequest&) override { return std::make_unique<UnavailableTransfer>(); }
};

std::function<std::shared_ptr<HttpTransport>()>& networkSource()
{
    static std::function<std::shared_ptr<HttpTransport>()> source;
    return source;
}

} // namespace

void setNetworkTransportSource(std::function<std::shared_ptr<HttpTransport>()> source)
{
    networkSource() = std::move(source);
}

std::shared_ptr<HttpTransport> networkTransport()
{
    std::shared_ptr<HttpTransport> transport;
    if (networkSource())
        transport = networkSource()();
    if (!transport)
        transport = std::make_shared<UnavailableTransport>();
    return transport;
}

} // namespace platform
