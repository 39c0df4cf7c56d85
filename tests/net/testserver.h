#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>

#include <zlib.h>

/// The bytes of an HTTP reply with a right length.
inline QByteArray httpReply(const QByteArray &headers, const QByteArray &body,
                            const QByteArray &status = "200 OK")
{
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

inline QByteArray jsonReply(const QByteArray &json)
{
    return httpReply("Content-Type: application/json", json);
}

inline QByteArray fileReply(const QByteArray &name, const QByteArray &body)
{
    return httpReply("Content-Type: application/octet-stream\r\n"
                     "Content-Disposition: attachment; filename=\"" +
                         name + "\"",
                     body);
}

inline QByteArray gzipped(const QByteArray &plain)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray packed(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return packed;
}

/// A self-signed certificate for 127.0.0.1 and its key, for these tests only.
inline const QByteArray testKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgd/a8nOX/VVGd1jxy
AXcNpOtUW0SCdBU04Ybi/zA7DJahRANCAAQy179Ct+hJajnBrPJb2CCOp6RvchY8
1iudnzXTjbztqyKYW4TkTBPgbuKumLVLdKfniPSMJGTZUjOSPRQwywHJ
-----END PRIVATE KEY-----
)";
inline const QByteArray testCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBYDCCAQegAwIBAgIBATAKBggqhkjOPQQDAjAYMRYwFAYDVQQDDA1tYXJsb3dl
biB0ZXN0MCAXDTIwMDEwMTAwMDAwMFoYDzIxMjAwMTAxMDAwMDAwWjAYMRYwFAYD
VQQDDA1tYXJsb3dlbiB0ZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEMte/
QrfoSWo5wazyW9ggjqekb3IWPNYrnZ8104287asimFuE5EwT4G7irpi1S3Sn54j0
jCRk2VIzkj0UMMsByaNAMD4wDwYDVR0RBAgwBocEfwAAATAMBgNVHRMEBTADAQH/
MB0GA1UdDgQWBBSa1sOFDN/atKauPd3LaMG+GZs3vTAKBggqhkjOPQQDAgNHADBE
AiBXOmGzCG4VuAKwlx/dSqjuhSZ1em+T6ZkxgJ2k26eRQgIgUqaQLXbypCN5GVYv
YfHgfqBJdSJQMDoCEi01FIa/s98=
-----END CERTIFICATE-----
)";

/// An HTTP server on the loopback that answers a path with given bytes and then closes, or with
/// a function that writes to the socket. Unknown paths are never answered.
class TestServer
{
public:
    using Answer = std::function<void(QTcpSocket &)>;

    explicit TestServer(bool encrypted = false)
        : m_encrypted(encrypted)
    {
        if (encrypted) {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(testCertificate));
            configuration.setPrivateKey(QSslKey(testKey, QSsl::Ec));
            server->setSslConfiguration(configuration);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(QHostAddress::LocalHost);
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                         [this] { _accept(); });
    }

    QUrl url(const QString &path = {}) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(QLatin1String(m_encrypted ? "https" : "http"))
                        .arg(m_server->serverPort())
                        .arg(path));
    }
    void answer(const QByteArray &path, const QByteArray &bytes)
    {
        act(path, [bytes](QTcpSocket &socket) {
            socket.write(bytes);
            socket.disconnectFromHost();
        });
    }
    void act(const QByteArray &path, Answer answer) { m_answers[path] = std::move(answer); }

    /// Whole requests, in the order of their arrival.
    QList<QByteArray> requests;
    int disconnections = 0;

private:
    void _accept()
    {
        QTcpSocket *socket = m_server->nextPendingConnection();
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, m_server.get(),
                         [this] { ++disconnections; });
        const auto read = [this, socket, request] {
            *request += socket->readAll();
            const qsizetype head = request->indexOf("\r\n\r\n");
            const qsizetype length = request->toLower().indexOf("content-length:");
            const qsizetype body =
                length < 0 ? 0
                           : request->mid(length + 15, request->indexOf("\r", length) - length - 15)
                                 .trimmed()
                                 .toLongLong();
            if (head < 0 || request->size() < head + 4 + body)
                return;
            requests.append(*request);
            const QByteArray path = request->split(' ').value(1).split('?').value(0);
            request->clear();
            if (m_answers.contains(path))
                m_answers[path](*socket);
        };
        QObject::connect(socket, &QTcpSocket::readyRead, m_server.get(), read);
        if (socket->bytesAvailable() > 0)
            read();
    }

    bool m_encrypted;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QByteArray, Answer> m_answers;
};
