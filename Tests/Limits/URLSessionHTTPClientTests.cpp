#include "TokwatchCore/Limits/URLSessionHTTPClient.h"

#include "Tests/Limits/Fakes.h"
#include "Tests/Limits/HTTPSServer.h"
#include "Tests/Support/WaitFor.h"

namespace tokwatch::testing {

constexpr Seconds soon{0.2};
constexpr const char* token = "token-that-nobody-may-see";

URLSessionHTTPClient::Options optionsFor(const HTTPSServer& server) {
    URLSessionHTTPClient::Options options;
    options.servers = {"127.0.0.1"};
    options.port = server.serverPort();
    options.proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    options.authorities = {certificates().authority};
    return options;
}

HTTPRequest request(const std::string& url) {
    return HTTPRequest(url, {{"Authorization", std::string("Bearer ") + token}, {"X-Two", "2"}});
}

HTTPResponse send(const URLSessionHTTPClient::Options& options, const HTTPRequest& outgoing) {
    needEventLoop();
    URLSessionHTTPClient client(options);
    return testing::waitFor(client.send(outgoing));
}

/// The error's text; empty when an answer came.
std::string failure(const URLSessionHTTPClient::Options& options, const HTTPRequest& outgoing) {
    try {
        send(options, outgoing);
        return "";
    } catch (const HTTPError& error) {
        EXPECT_THAT(error.what(), Not(HasSubstr(token)));
        EXPECT_STRNE(error.what(), "");
        return error.what();
    }
}

std::string failure(const HTTPSServer& server) {
    return failure(optionsFor(server), request(server.url()));
}

TEST(URLSessionHTTPClient, DeliversEveryAnswerAsItIs) {
    HTTPSServer target;
    for (const char* status : {"200 OK", "300 R", "301 R", "302 R", "303 R", "307 R", "308 R",
                               "401 No", "403 No", "407 No", "429 Too Many", "503 Later", "529"}) {
        HTTPSServer server;
        server.behaviour =
            answer(status, "the body",
                   "Retry-After: 17\r\nWWW-Authenticate: Basic realm=\"r\"\r\nLocation: " +
                       QByteArray::fromStdString(target.url("/elsewhere")) + "\r\n");
        SCOPED_TRACE(status);
        const HTTPResponse response = send(optionsFor(server), request(server.url()));
        EXPECT_EQ(response.status, std::stoi(status));
        EXPECT_EQ(response.body, "the body");
        EXPECT_THAT(response.headers, Contains(HTTPHeader("Retry-After", "17")));
        EXPECT_EQ(server.requests.size(), 1);
    }
    EXPECT_EQ(target.connections, 0);
}

TEST(URLSessionHTTPClient, GoesThroughAProxysTunnelAndLeavesNothingBehind) {
    HTTPSServer server(HTTPSServer::Role::tunnel);
    URLSessionHTTPClient::Options options;
    options.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.serverPort());
    options.authorities = {certificates().authority};
    std::size_t descriptors = 0;
    for (int round = 0; round < 20; ++round) {
        for (const Behaviour& behaviour :
             {answer("200 OK", "{}"), Behaviour{}, Behaviour{"HTTP/1.1 200 OK\r\n\r\n", endless},
              Behaviour{"HTTP/1.1 200 OK\r\nContent-Length: 999\r\n\r\n{"}}) {
            server.behaviour = behaviour;
            server.tunnels.clear();
            EXPECT_EQ(failure(options, request("https://chatgpt.com/usage")).empty(),
                      behaviour.staysOpen);
            EXPECT_THAT(server.tunnels, ElementsAre(QByteArray("chatgpt.com:443")));
        }
        for (int turn = 0; turn < 1000 && !server.isIdle(); ++turn)
            settle();
        if (round == 0) descriptors = openDescriptors(); // what is set up once is there
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(URLSessionHTTPClient, SendsTheRequestAndKeepsNothingForTheNext) {
    HTTPSServer server;
    server.behaviour = answer(
        "200 OK", "{}", "Set-Cookie: kept=1\r\nETag: \"1\"\r\nCache-Control: max-age=999\r\n");
    needEventLoop();
    URLSessionHTTPClient client(optionsFor(server));
    for (int round = 0; round < 2; ++round) {
        testing::waitFor(client.send(request(server.url("/usage?a=b%20c"))));
        EXPECT_EQ(server.requests.last().toStdString(),
                  "GET /usage?a=b%20c HTTP/1.1\r\nHost: 127.0.0.1:" +
                      std::to_string(server.serverPort()) + "\r\nAuthorization: Bearer " + token +
                      "\r\nX-Two: 2\r\nConnection: close\r\n\r\n");
    }
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.connections, 2) << "a connection was kept";
}

TEST(URLSessionHTTPClient, RefusesBeforeItConnects) {
    HTTPSServer server;
    const std::string port = std::to_string(server.serverPort());
    for (const char* before :
         {"http://127.0.0.1", "HTTP://127.0.0.1", "ftp://127.0.0.1", "//127.0.0.1",
          "https://localhost", "https://127.0.0.1.example", "https://user:word@127.0.0.1"})
        EXPECT_NE(failure(optionsFor(server), request(before + (":" + port + "/"))), "") << before;
    for (const char* url : {"https://127.0.0.1/", "file:///etc/passwd", "data:,x", ""})
        EXPECT_NE(failure(optionsFor(server), request(url)), "") << url;
    EXPECT_NE(failure(optionsFor(server), request(server.url("\r\n/"))), "");

    for (const HTTPHeader& header : {HTTPHeader("A", "b\r\nHost: evil"), HTTPHeader("A\n", "b"),
                                     HTTPHeader("A", std::string("b\0", 2))})
        EXPECT_EQ(failure(optionsFor(server), HTTPRequest(server.url(), {header})),
                  "a malformed header");
    const URLSessionHTTPClient::Options real;

    EXPECT_NE(failure(real, request("https://api.anthropic.com:8443/")), "");
    EXPECT_NE(failure(real, request("https://chatgpt.com@127.0.0.1/")), "");
    HTTPRequest post = request(server.url());
    post.method = "POST";
    EXPECT_NE(failure(optionsFor(server), post), "");
    EXPECT_EQ(server.connections, 0);
}

TEST(URLSessionHTTPClient, SendsNothingToAServerThatItCannotVerify) {
    const TestCertificates& shown = certificates();
    for (const auto& [identity, reason] : {std::pair{shown.expired, "expired"},
                                           {shown.otherName, "host name"},
                                           {shown.stranger, "untrusted"}}) {
        HTTPSServer server(HTTPSServer::Role::server, identity);
        EXPECT_THAT(failure(server), Not(IsEmpty())) << reason;
        EXPECT_THAT(server.requests, IsEmpty()) << reason;
    }
    HTTPSServer server;
    URLSessionHTTPClient::Options systemAuthorities = optionsFor(server);
    systemAuthorities.authorities = {};
    EXPECT_THAT(failure(systemAuthorities, request(server.url())), Not(IsEmpty()));
    EXPECT_THAT(server.requests, IsEmpty());
}

TEST(URLSessionHTTPClient, EndsWhenItsTimeIsUpHoweverSlowlyBytesDrip) {
    for (const char* sent : {"", "HTTP/1.1 200 OK\r\n\r\n", "HTTP/1.1 200 OK\r\nX-Long:"}) {
        HTTPSServer server;
        server.behaviour = {sent, *sent ? endless : 0, 1, 5, true};
        URLSessionHTTPClient::Options options = optionsFor(server);
        options.deadline = soon;
        EXPECT_EQ(failure(options, request(server.url())), "the time is up");
    }
    QTcpServer mute; // accepts, and leaves the handshake unanswered
    mute.listen(QHostAddress::LocalHost);
    URLSessionHTTPClient::Options options = optionsFor(HTTPSServer());
    options.deadline = soon;
    options.port = mute.serverPort();
    EXPECT_EQ(
        failure(options, request("https://127.0.0.1:" + std::to_string(mute.serverPort()) + "/")),
        "the time is up");
}

TEST(URLSessionHTTPClient, BoundsTheAnswer) {
    constexpr std::int64_t bound = 1'000'000;
    HTTPSServer server;
    server.behaviour = {"HTTP/1.1 200 OK\r\n\r\n", bound};
    EXPECT_EQ(send(optionsFor(server), request(server.url())).body.size(), bound);

    for (const Behaviour& beyond :
         {Behaviour{"HTTP/1.1 200 OK\r\n\r\n", bound + 1},
          {"HTTP/1.1 200 OK\r\n\r\n", endless},
          {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", 100'000'000},
          {"HTTP/1.1 503 Later\r\n\r\n", endless}}) {
        server.behaviour = beyond;
        server.fillerSent = 0;
        EXPECT_EQ(failure(server), "the answer is too long");
        // Beyond the bound there is only what the sockets hold.
        EXPECT_LT(server.fillerSent, 16 * bound);
    }
    for (const char* head : {"HTTP/1.1 200 OK\r\nX-Long: ", "HTTP/1.1 ", ""}) {
        server.behaviour = {head, endless};
        server.fillerSent = 0;
        EXPECT_EQ(failure(server), "the answer's head is too long");
        EXPECT_LT(server.fillerSent, 16 * bound);
    }
}

TEST(URLSessionHTTPClient, EndsItsExchangesWithIt) {
    HTTPSServer server;
    server.behaviour = {.staysOpen = true};
    auto client = std::make_unique<URLSessionHTTPClient>(optionsFor(server));
    auto first = client->send(request(server.url()));
    auto second = client->send(request(server.url()));
    settle();
    client.reset();
    EXPECT_THROW(testing::waitFor(std::move(first)), HTTPError);
    EXPECT_THROW(testing::waitFor(std::move(second)), HTTPError);
    server.close();
    EXPECT_THAT(failure(server), Not(IsEmpty())) << "refused";
}

} // namespace tokwatch::testing
