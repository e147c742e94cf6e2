#include "Tests/Support/CapturedLog.h"
#include "TokwatchCore/Limits/HTTPAnswer.h"
#include "TokwatchCore/Limits/SystemProxy.h"

#include <gmock/gmock.h>

#include <optional>

namespace tokwatch {
namespace {

/// The whole answer's status and body, fed in pieces of this size; none when it is refused or not
/// whole at its end.
std::optional<std::string> read(std::string_view wire, std::size_t piece) {
    try {
        HTTPAnswer answer(20);
        for (std::size_t at = 0; at < wire.size(); at += piece)
            answer.add(wire.substr(at, piece));
        answer.end();
        const HTTPResponse response = answer.take();
        return std::to_string(response.status) + " " + response.body;
    } catch (const HTTPError&) {
        return std::nullopt;
    }
}

TEST(HTTPAnswer, IsTheSameHoweverItsBytesCome) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "transfer-encoding: Chunked\r\n\r\n";
    struct Case {
        std::string wire;
        std::optional<std::string> read;
    };
    const Case cases[]{
        {ok + "Content-Length: 4\r\n\r\nbody", "200 body"},
        {ok + "Content-Length: 4\r\n\r\nbody and more", "200 body"},
        {ok + "content-length:4 \r\nContent-Length: 4\r\n\r\nbody", "200 body"},
        {"HTTP/1.0 503\nX: y\n\nuntil the end", "503 until the end"},
        {ok + "Content-Length: 0\r\n\r\n", "200 "},
        {"HTTP/1.1 304 Same\r\nContent-Length: 9\r\n\r\n", "304 "},
        {"HTTP/1.1 103 Early\r\nLink: x\r\n\r\n" + ok + "Content-Length: 1\r\n\r\n{", "200 {"},
        {chunked + "4\r\nbody\r\n0\r\n\r\n", "200 body"},
        {chunked + "2;x=y\r\nbo\r\n02\r\ndy\r\n0\r\nTrailer: z\r\n\r\n", "200 body"},
        {chunked + "4\r\nbody\r\n0\r\n", std::nullopt},
        {chunked + "4\r\nbody0\r\n\r\n", std::nullopt},
        {chunked + "-4\r\nbody\r\n0\r\n\r\n", std::nullopt},
        {chunked + "ffffffffffffffffff\r\n", std::nullopt},
        {chunked + "15\r\n" + std::string(21, 'x') + "\r\n0\r\n\r\n", std::nullopt},
        {ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", std::nullopt},
        {ok + "Content-Length: 4\r\nContent-Length: 5\r\n\r\nbody", std::nullopt},
        {ok + "Content-Length: +4\r\n\r\nbody", std::nullopt},
        {ok + "Content-Length: 5\r\n\r\nbody", std::nullopt},
        {ok + "no colon\r\n\r\n", std::nullopt},
        {ok + "X : y\r\n\r\n", std::nullopt},
        {ok, std::nullopt},
        {"", std::nullopt},
        {"HTTP/1.1 20 OK\r\n\r\n", std::nullopt},
        {"HTTP/1.1 2000 OK\r\n\r\n", std::nullopt},
        {"HTTP/2 200 OK\r\n\r\n", std::nullopt},
        {"HTTP/1.1 101 Switching\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\n\r\n" + std::string(21, 'x'), std::nullopt},
    };
    for (const Case& each : cases) {
        for (std::size_t piece = 1; piece <= each.wire.size() + 1; ++piece)
            EXPECT_EQ(read(each.wire, piece), each.read) << piece << " of " << each.wire;
    }
}

TEST(SystemProxy, IsTheEnvironmentsAndNeverGoneAround) {
    struct Case {
        const char* variable;
        const char* value;
        const char* read; ///< what becomes of it; nothing when it is refused
        const char* except = "";
    };
    const Case cases[]{
        {"https_proxy", "http://proxy:3128", "http proxy 3128 "},
        {"HTTPS_PROXY", "http://me:pass%20word@proxy", "http proxy 8080 me"},
        {"https_proxy", "proxy:3128", "http proxy 3128 "},
        {"https_proxy", "10.0.0.1:3128", "http 10.0.0.1 3128 "},
        {"all_proxy", "socks5h://proxy:99", "socks proxy 99 "},
        {"ALL_PROXY", "socks5://proxy/", "socks proxy 1080 "},
        {"http_proxy", "http://proxy:80", "http proxy 80 "},
        {"https_proxy", "http://proxy:80", "none", "localhost, .com"},
        {"https_proxy", "http://proxy:80", "none", "*"},
        {"https_proxy", "http://proxy:80", "http proxy 80 ", "gpt.com,chatgpt.co"},
        {"https_proxy", "https://proxy:443", nullptr},
        {"https_proxy", "socks4://proxy:1080", nullptr},
        {"https_proxy", "socks://proxy:1080", nullptr},
        {"https_proxy", "http://", nullptr},
        {"https_proxy", "http://secret@proxy:99999", nullptr},
        {"https_proxy", "://", nullptr},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.variable) + "=" + each.value + " except " + each.except);
        const testing::CapturedLog log;
        qputenv(each.variable, each.value);
        qputenv("no_proxy", each.except);
        std::optional<std::string> read;
        try {
            const QNetworkProxy proxy = systemProxy("chatgpt.com", 443);
            const QString type = proxy.type() == QNetworkProxy::HttpProxy ? "http" : "socks";
            const QString port = QString::number(proxy.port());
            read = proxy.type() == QNetworkProxy::NoProxy
                       ? "none"
                       : (type + " " + proxy.hostName() + " " + port + " " + proxy.user())
                             .toStdString();
        } catch (const HTTPError&) {
        }
        qunsetenv(each.variable);
        qunsetenv("no_proxy");
        EXPECT_EQ(read, each.read ? std::optional<std::string>(each.read) : std::nullopt);
        EXPECT_EQ(log.lines().size(), each.read ? 0u : 1u);
        EXPECT_THAT(log.lines(), ::testing::Each(::testing::Not(::testing::HasSubstr("secret"))));
    }
}

} // namespace
} // namespace tokwatch
