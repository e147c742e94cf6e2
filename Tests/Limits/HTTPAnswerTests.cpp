#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Testing.h"
#include "TokwatchCore/Limits/HTTPAnswer.h"
#include "TokwatchCore/Limits/SystemProxy.h"

namespace tokwatch::testing {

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
    const std::pair<std::string, std::optional<std::string>> cases[]{
        {ok + "Content-Length: 4\r\n\r\nbody", "200 body"},
        {ok + "Content-Length: 4\r\n\r\nbody and more", "200 body"},
        {ok + "content-length:4 \r\nContent-Length: 4\r\n\r\nbody", "200 body"},
        {"HTTP/1.0 503\nX: y\n\nuntil the end", "503 until the end"},
        {"HTTP/1.1 304 Same\r\nContent-Length: 9\r\n\r\n", "304 "},
        {"HTTP/1.1 103 Early\r\nLink: x\r\n\r\n" + ok + "Content-Length: 1\r\n\r\n{", "200 {"},
        {chunked + "4\r\nbody\r\n0\r\n\r\n", "200 body"},
        {chunked + "2;x=y\r\nbo\r\n02\r\ndy\r\n0\r\nTrailer: z\r\n\r\n", "200 body"},
        {chunked + "4\r\nbody\r\n0\r\n", {}},
        {chunked + "4\r\nbody0\r\n\r\n", {}},
        {chunked + "-4\r\nbody\r\n0\r\n\r\n", {}},
        {chunked + "ffffffffffffffffff\r\n", {}},
        {chunked + "15\r\n" + std::string(21, 'x') + "\r\n0\r\n\r\n", {}},
        {ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", {}},
        {ok + "Content-Length: 4\r\nContent-Length: 5\r\n\r\nbody", {}},
        {ok + "Content-Length: +4\r\n\r\nbody", {}},
        {ok + "Content-Length: 5\r\n\r\nbody", {}},
        {ok + "no colon\r\n\r\n", {}},
        {ok + "X : y\r\n\r\n", {}},
        {"HTTP/1.1 20 OK\r\n\r\n", {}},
        {"HTTP/2 200 OK\r\n\r\n", {}},
        {"HTTP/1.1 101 Switching\r\n\r\n", {}},
        {"HTTP/1.1 200 OK\r\n\r\n" + std::string(21, 'x'), {}},
    };
    for (const auto& [wire, expected] : cases)
        for (std::size_t piece = 1; piece <= wire.size() + 1; ++piece)
            EXPECT_EQ(read(wire, piece), expected) << piece << " of " << wire;
}

TEST(SystemProxy, IsTheEnvironmentsAndNeverGoneAround) {
    struct Case {
        const char *variable, *value;
        std::string read = ""; ///< what becomes of it; nothing when it is refused
        const char* except = "";
    };
    for (const auto& [variable, value, expected, except] :
         {Case{"https_proxy", "http://proxy:3128", "http proxy 3128 "},
          Case{"HTTPS_PROXY", "http://me:pass%20word@proxy", "http proxy 8080 me"},
          Case{"https_proxy", "10.0.0.1:3128", "http 10.0.0.1 3128 "},
          Case{"all_proxy", "socks5h://proxy:99", "socks proxy 99 "},
          Case{"ALL_PROXY", "socks5://proxy/", "socks proxy 1080 "},
          Case{"http_proxy", "http://proxy:80", "http proxy 80 "},
          Case{"https_proxy", "http://proxy:80", "none", "localhost, .com"},
          Case{"https_proxy", "http://proxy:80", "none", "*"},
          Case{"https_proxy", "http://proxy:80", "http proxy 80 ", "gpt.com,chatgpt.co"},
          Case{"https_proxy", "https://proxy:443"}, Case{"https_proxy", "socks4://proxy:1080"},
          Case{"https_proxy", "http://"}, Case{"https_proxy", "http://secret@proxy:99999"}}) {
        SCOPED_TRACE(std::string(variable) + "=" + value + " except " + except);
        const CapturedLog log;
        qputenv(variable, value);
        qputenv("no_proxy", except);
        QString read;
        try {
            const QNetworkProxy proxy = systemProxy("chatgpt.com", 443);
            const QString type = proxy.type() == QNetworkProxy::HttpProxy ? "http" : "socks";
            read = type + " " + proxy.hostName() + " " + QString::number(proxy.port()) + " " +
                   proxy.user();
            if (proxy.type() == QNetworkProxy::NoProxy) read = "none";
        } catch (const HTTPError&) {
        }
        qunsetenv(variable);
        qunsetenv("no_proxy");
        EXPECT_EQ(read.toStdString(), expected);
        EXPECT_EQ(log.lines().size(), expected.empty() ? 1u : 0u);
        EXPECT_THAT(log.lines(), Each(Not(HasSubstr("secret"))));
    }
}

} // namespace tokwatch::testing
