// The HTTP shell's checks, in their order: size, token, host, route, method,
// content type, JSON; the proof header; the reply headers.

#include "engine_process.h"
#include "raw_http.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

namespace {

// These texts are compared exactly with the reply's "error" value, so rewording one in the engine
// means changing it here too. badRequestText goes with the 400 cases, notAvailableText with both
// 404 and 405.
const char *const unauthorisedText = "Your local records service did not accept this request. Reopen Tallowmere.";
const char *const badRequestText = "The request could not be read. Please try again.";
const char *const notAvailableText = "That action is not available in this version of Tallowmere.";

// The name is appended to "/api/" to make the path, and the method is the one the token test
// sends.
struct Endpoint {
    const char *name;
    const char *method;
};

// The token test walks this table, so an endpoint left out of it is not covered by that test.
// "state" is the one GET here; the others are posted with "{}" as their body.
const Endpoint endpoints[] = {
    {"state", "GET"},         {"month", "POST"},       {"forecast", "POST"},
    {"before-payday", "POST"}, {"item", "POST"},        {"backup", "POST"},
    {"test-restore", "POST"}, {"pdf", "POST"},         {"csv", "POST"},
    {"statement-commit", "POST"}, {"discover-plan", "POST"}, {"build-plan", "POST"},
    {"transaction-match", "POST"},
};

// The argument order matters: QMessageAuthenticationCode::hash takes the message first and the key
// second, so the nonce is the message and the token is the key. toHex gives 64 lower-case
// characters for the 32-byte digest, and the tests compare them case-sensitively.
std::string expectedProof(const QByteArray &token, const QByteArray &nonce)
{
    return QMessageAuthenticationCode::hash(nonce, token, QCryptographicHash::Sha256).toHex().toStdString();
}

// One engine process serves every test of a suite, so whatever one test stores is still there for
// the next, and a test must not count on fresh records. EngineShellChecks inherits the set-up and
// tear-down and so runs its own process, through the same static pointer, as suites run one after
// another.
class EngineSecurity : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The pointer is set before start() is tried, so the log can still be read when starting
        // fails and TearDownTestSuite has an object to stop and delete.
        engine = new EngineProcess();
        ASSERT_TRUE(engine->start()) << engine->log().toStdString();
    }
    static void TearDownTestSuite()
    {
        // The engine must end with 0 when stopped. EXPECT rather than ASSERT lets the delete below
        // run even when it does not.
        EXPECT_EQ(engine->stop(), 0);
        delete engine;
        engine = nullptr;
    }

    // Builds the bytes by hand so that a test controls each header line. Every line in
    // extraHeaders must end in "\r\n", since the blank line follows directly. An empty body adds
    // no Content-Length, so a POST without one goes out with no length at all. A body together
    // with a length in extraHeaders gives two such lines: for {"kind":"bill"}, 15 is added after
    // the caller's own 16 or 15.
    static QByteArray rawRequest(const QByteArray &method, const QByteArray &path, const QByteArray &extraHeaders,
                                 const QByteArray &body = {})
    {
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(engine->port())
            + "\r\n" + extraHeaders;
        if (!body.isEmpty())
            request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return request + "\r\n" + body;
    }

    static EngineProcess *engine;
};

EngineProcess *EngineSecurity::engine = nullptr;

TEST_F(EngineSecurity, EveryEndpointRefusesMissingOrWrongTokenWithoutProof)
{
    // The empty string stands for sending no token header. The others are variants of one value: a
    // different last character, one character too many, and lower case, so a match by prefix or
    // without regard to case would be caught against that value.
    const std::string wrongTokens[] = {"", "0F3C2B1A-9D8E-4F7A-B6C5-D4E3F2A1B0C8",
                                       "0F3C2B1A-9D8E-4F7A-B6C5-D4E3F2A1B0C9X", "0f3c2b1a-9d8e-4f7a-b6c5-d4e3f2a1b0c9"};
    for (const Endpoint &endpoint : endpoints) {
        for (const std::string &token : wrongTokens) {
            // The nonce is sent with every request so that the missing proof below is owed to the
            // token and not to a missing nonce.
            std::multimap<std::string, std::string> headers{{"X-Quillstead-Nonce", "abcdefghijklmnop1234"},
                                                            {"Content-Type", "application/json"}};
            if (!token.empty())
                headers.insert({"X-Quillstead-Token", token});
            // Only a POST gets a body, because "state" refuses one with 400, which would hide the
            // 401 wanted here.
            const bool post = std::string(endpoint.method) == "POST";
            // A bare probe of "state" (nonce, no token) is answered with the
            // identity alone: see ProbeWithoutTokenGetsProofAndIdentityOnly.
            if (token.empty() && !post && std::string(endpoint.name) == "state")
                headers.insert({"X-Quillstead-Token", "not-the-token-at-all"});
            const HttpReply reply = engine->send(endpoint.method, std::string("/api/") + endpoint.name,
                                                 post ? QByteArray("{}") : QByteArray(), headers);
            // Names the endpoint and token in any failure below, which the line number alone could
            // not tell apart inside two loops.
            SCOPED_TRACE(std::string(endpoint.name) + " token '" + token + "'");
            EXPECT_EQ(reply.status, 401);
            EXPECT_EQ(reply.json().value("error").toString().toStdString(), unauthorisedText);
            EXPECT_EQ(reply.header("X-Quillstead-Proof"), "");
            EXPECT_EQ(reply.header("Connection"), "close");
        }
    }
}

// The application proves the listener before it sends the token: a probe
// carries only the nonce, and gets the proof and the identity but no record.
TEST_F(EngineSecurity, ProbeWithoutTokenGetsProofAndIdentityOnly)
{
    const QByteArray nonce = "probe_-0123456789abcdef";
    const HttpReply reply = engine->send("GET", "/api/state", {}, {{"X-Quillstead-Nonce", nonce.toStdString()}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("X-Quillstead-Proof"), expectedProof(engine->token(), nonce));
    // The whole object is compared, not single values, so any extra field in the reply to a probe
    // fails the test.
    EXPECT_EQ(reply.json(), (QJsonObject{{"api_version", 8}, {"product", "tallowmere"}}));
    EXPECT_EQ(reply.header("Connection"), "close");

    // Without a valid nonce, from a page (Origin) or to another host name it
    // is refused like any request without the token.
    const std::multimap<std::string, std::string> refused[] = {
        {},
        {{"X-Quillstead-Nonce", "short"}},
        {{"X-Quillstead-Nonce", nonce.toStdString()}, {"Origin", "http://example.invalid"}},
        {{"X-Quillstead-Nonce", nonce.toStdString()}, {"Host", "evil.invalid:80"}},
    };
    // All four expect 401, although a foreign Origin or Host sent with a valid token gets 400:
    // without a token the request is refused before those checks are reached.
    for (const auto &headers : refused) {
        const HttpReply bad = engine->send("GET", "/api/state", {}, headers);
        EXPECT_EQ(bad.status, 401);
        EXPECT_EQ(bad.header("X-Quillstead-Proof"), "");
    }
    // A probe of any other endpoint proves nothing.
    const HttpReply month = engine->send("POST", "/api/month", R"({"month":"2026-01"})",
                                         {{"X-Quillstead-Nonce", nonce.toStdString()}, {"Content-Type", "application/json"}});
    EXPECT_EQ(month.status, 401);
    EXPECT_EQ(month.header("X-Quillstead-Proof"), "");
}

TEST_F(EngineSecurity, ValidNonceGetsHmacProofAndInvalidNonceNone)
{
    const QByteArray nonce = "Zx9_-abcdefghijklmnopqrstuv";
    const HttpReply reply = engine->send(
        "GET", "/api/state", {}, {{"X-Quillstead-Token", engine->token().toStdString()}, {"X-Quillstead-Nonce", nonce.toStdString()}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("X-Quillstead-Proof"), expectedProof(engine->token(), nonce));
    EXPECT_EQ(reply.json().value("api_version").toInteger(), 8);
    EXPECT_EQ(reply.json().value("product").toString(), "tallowmere");

    // One nonce is too short, one has spaces and one, at 17 characters, ends in "!". The last two
    // are longer than "short", so their characters are tested and not just their length.
    for (const char *badNonce : {"short", "has space in it 1234", "abcdefghijklmnop!"}) {
        const HttpReply bad = engine->send("GET", "/api/state", {},
                                           {{"X-Quillstead-Token", engine->token().toStdString()},
                                            {"X-Quillstead-Nonce", badNonce}});
        // The token already admits the request, so a bad nonce costs only the proof. In a probe
        // without the token, the same "short" nonce ends in 401.
        EXPECT_EQ(bad.status, 200);
        EXPECT_EQ(bad.header("X-Quillstead-Proof"), "") << badNonce;
    }
}

TEST_F(EngineSecurity, RepliesCarryNoStoreNosniffJsonAndCloseTheConnection)
{
    bool closed = false;
    // The raw exchange shows the exact header lines and whether the connection closed. Searching
    // up to "\r\n" also makes a header with anything after the expected value fail.
    const QByteArray reply = rawExchange(
        engine->port(), rawRequest("GET", "/api/state", "X-Quillstead-Token: " + engine->token() + "\r\n"), &closed);
    EXPECT_EQ(rawStatus(reply), 200);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(reply.contains("Cache-Control: no-store\r\n"));
    EXPECT_TRUE(reply.contains("X-Content-Type-Options: nosniff\r\n"));
    EXPECT_TRUE(reply.contains("Content-Type: application/json; charset=utf-8\r\n"));
    EXPECT_FALSE(reply.contains("Access-Control"));

    // Reset so that a true left by the first exchange cannot satisfy the last check.
    closed = false;
    const QByteArray write = rawExchange(
        engine->port(),
        rawRequest("POST", "/api/backup", "X-Quillstead-Token: " + engine->token() + "\r\nContent-Type: application/json\r\n", "{}"),
        &closed);
    EXPECT_EQ(rawStatus(write), 200);
    EXPECT_TRUE(write.contains("Connection: close\r\n"));
    EXPECT_TRUE(closed);
}

// An application busy between connecting and writing (drawing a large
// snapshot, say) still has its request answered, a save included: a
// fresh connection is not dropped after a second of silence.
TEST_F(EngineSecurity, ConnectionSilentForOverASecondStillGetsItsReply)
{
    constexpr int busyClientMs = 1500;
    // The line break at the end lets the POST below append its Content-Type line directly.
    const QByteArray token = "X-Quillstead-Token: " + engine->token() + "\r\n";
    for (const QByteArray &request :
         {rawRequest("GET", "/api/state", token),
          rawRequest("POST", "/api/backup", token + "Content-Type: application/json\r\n", "{}")}) {
        // Starts as true so that the check fails unless the helper reports the connection open.
        bool closedWhileSilent = true;
        const QByteArray reply = rawExchangeAfterSilence(engine->port(), request, busyClientMs, &closedWhileSilent);
        // The first 20 characters, such as "GET /api/state HTTP/", tell the two requests apart and
        // keep the token header out of the output.
        EXPECT_FALSE(closedWhileSilent) << request.left(20).constData();
        EXPECT_EQ(rawStatus(reply), 200) << request.left(20).constData();
    }
}

// Far above a refusal's cost, far below the ten seconds the engine waits for
// a body that is slow to arrive.
constexpr qint64 refusedWithinMs = 2000;

struct ShellCase {
    const char *name;
    QByteArray method;
    QByteArray path;
    QByteArray headers; // besides Host; "TOKEN" is replaced by the token header
    QByteArray body;
    int status;
    const char *text;
};

// GoogleTest finds this overload when it prints a parameter, and shows the case's name instead of
// the struct's contents.
void PrintTo(const ShellCase &c, std::ostream *out)
{
    *out << c.name;
}

class EngineShellChecks : public EngineSecurity, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(EngineShellChecks, RefusesWithStatusAndText)
{
    const ShellCase &c = GetParam();
    QByteArray headers = c.headers;
    // The table of cases is built before any engine is running, so the token can only be filled in
    // here. A case without the word TOKEN is sent without the header.
    headers.replace("TOKEN", QByteArray("X-Quillstead-Token: " + engine->token() + "\r\n"));
    // Read before the timer starts, so that its cost is not counted. The later comparison is byte
    // for byte and relies on unchanged records giving an identical reply.
    const QByteArray before = engine->state().body;
    QElapsedTimer timer;
    timer.start();
    const QByteArray reply = rawExchange(engine->port(), rawRequest(c.method, c.path, headers, c.body));
    // At once: no refusal waits on a body the client will never send.
    EXPECT_LT(timer.elapsed(), refusedWithinMs);
    EXPECT_EQ(rawStatus(reply), c.status) << reply.toStdString();
    // Matches the complete object, so a reply with a further key beside "error" would not pass.
    EXPECT_TRUE(reply.contains(QByteArray(QByteArray("{\"error\":\"") + c.text + "\"}"))) << reply.toStdString();
    // Nothing was stored by a refused request.
    EXPECT_EQ(engine->state().body, before);
}

// Being a QByteArray, it can be joined to the literal "TOKEN" with +. Two plain literals cannot be
// added, which is why some cases below wrap theirs in QByteArray.
const QByteArray json = "Content-Type: application/json\r\n";

// Sizes sit one byte past a limit: 2097153 is 2 x 1024 x 1024 + 1, and 65537 is 64 x 1024 + 1.
// Those cases announce a length and send no body, so the refusal must come from the header alone.
// oversizeBeforeToken and postWithoutLengthOrToken carry no token yet expect 413 and 400, which
// fixes the length checks ahead of the token's 401. depth33 is the object plus 32 arrays. The
// names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shell, EngineShellChecks,
    ::testing::Values(
        ShellCase{"itemOverTwoMebibytes", "POST", "/api/item", "TOKEN" + json + "Content-Length: 2097153\r\n", {}, 413,
                  "This request is too large."},
        ShellCase{"oversizeBeforeToken", "POST", "/api/item", json + "Content-Length: 2097153\r\n", {}, 413,
                  "This request is too large."},
        ShellCase{"csvOverLimit", "POST", "/api/csv", "TOKEN" + json + "Content-Length: 16001025\r\n", {}, 413,
                  "Statement file must be smaller than 12 MB."},
        ShellCase{"monthOver64KiB", "POST", "/api/month", "TOKEN" + json + "Content-Length: 65537\r\n", {}, 413,
                  "This request is too large."},
        ShellCase{"originHeader", "GET", "/api/state", "TOKEN" + QByteArray("Origin: http://evil.example\r\n"), {}, 400,
                  badRequestText},
        ShellCase{"unknownEndpoint", "POST", "/api/nothing", "TOKEN" + json, "{}", 404, notAvailableText},
        ShellCase{"queryString", "GET", "/api/state?x=1", "TOKEN", {}, 404, notAvailableText},
        ShellCase{"trailingSlash", "GET", "/api/state/", "TOKEN", {}, 404, notAvailableText},
        ShellCase{"wrongMethodOnState", "POST", "/api/state", "TOKEN" + json, "{}", 405, notAvailableText},
        ShellCase{"wrongMethodOnItem", "GET", "/api/item", "TOKEN", {}, 405, notAvailableText},
        ShellCase{"postWithoutJsonType", "POST", "/api/item", "TOKEN" + QByteArray("Content-Type: text/plain\r\n"),
                  "{\"kind\":\"bill\"}", 400, badRequestText},
        ShellCase{"bodyOnState", "GET", "/api/state", "TOKEN", "{}", 400, badRequestText},
        // Two lengths could frame the body differently for two readers.
        ShellCase{"twoDifferentLengths", "POST", "/api/item", "TOKEN" + json + "Content-Length: 16\r\n",
                  "{\"kind\":\"bill\"}", 400, badRequestText},
        ShellCase{"twoEqualLengths", "POST", "/api/item", "TOKEN" + json + "Content-Length: 15\r\n",
                  "{\"kind\":\"bill\"}", 400, badRequestText},
        ShellCase{"signedLength", "POST", "/api/item", "TOKEN" + json + "Content-Length: +0\r\n", {}, 400,
                  badRequestText},
        // Without a length the body has no end but the client's close.
        ShellCase{"postWithoutLength", "POST", "/api/item", "TOKEN" + json, {}, 400, badRequestText},
        ShellCase{"postWithoutLengthOrToken", "POST", "/api/backup", json, {}, 400, badRequestText},
        ShellCase{"chunkedBody", "POST", "/api/item", "TOKEN" + json + "Transfer-Encoding: chunked\r\n", {}, 400,
                  badRequestText},
        ShellCase{"malformedJson", "POST", "/api/item", "TOKEN" + json, "{\"kind\":\"bill\",}", 400, badRequestText},
        ShellCase{"duplicateKeys", "POST", "/api/item", "TOKEN" + json, "{\"kind\":\"bill\",\"name\":\"a\",\"name\":\"b\"}",
                  400, badRequestText},
        ShellCase{"duplicateKeysByEscape", "POST", "/api/item", "TOKEN" + json,
                  "{\"kind\":\"bill\",\"name\":\"a\",\"n\\u0061me\":\"b\"}", 400, badRequestText},
        ShellCase{"invalidUtf8", "POST", "/api/item", "TOKEN" + json, "{\"kind\":\"bill\",\"name\":\"\xC3\x28\"}", 400,
                  badRequestText},
        ShellCase{"overlongUtf8", "POST", "/api/item", "TOKEN" + json, "{\"kind\":\"bill\",\"name\":\"\xC0\xAF\"}", 400,
                  badRequestText},
        ShellCase{"loneSurrogateEscape", "POST", "/api/item", "TOKEN" + json, "{\"kind\":\"bill\",\"name\":\"\\ud800\"}",
                  400, badRequestText},
        ShellCase{"topLevelArray", "POST", "/api/item", "TOKEN" + json, "[{\"kind\":\"bill\"}]", 400, badRequestText},
        ShellCase{"twoObjects", "POST", "/api/item", "TOKEN" + json, "{\"kind\":\"bill\"}{}", 400, badRequestText},
        ShellCase{"depth33", "POST", "/api/item", "TOKEN" + json,
                  "{\"kind\":\"bill\",\"x\":" + QByteArray(32, '[') + QByteArray(32, ']') + "}", 400, badRequestText}),
    [](const ::testing::TestParamInfo<ShellCase> &info) { return std::string(info.param.name); });

TEST_F(EngineSecurity, HostMustBeLoopbackWithOurPort)
{
    // A foreign name, two loopback names without a port and one with the wrong port. The requests
    // are written out here because rawRequest always supplies the right Host line.
    for (const char *host : {"example.com", "127.0.0.1", "127.0.0.1:1", "localhost"}) {
        const QByteArray request = "GET /api/state HTTP/1.1\r\nHost: " + QByteArray(host) + "\r\nX-Quillstead-Token: "
            + engine->token() + "\r\n\r\n";
        EXPECT_EQ(rawStatus(rawExchange(engine->port(), request)), 400) << host;
    }
    // The name is accepted as well as the address, provided the engine's own port follows it.
    const QByteArray localhost = "GET /api/state HTTP/1.1\r\nHost: localhost:" + QByteArray::number(engine->port())
        + "\r\nX-Quillstead-Token: " + engine->token() + "\r\n\r\n";
    EXPECT_EQ(rawStatus(rawExchange(engine->port(), localhost)), 200);
}

// The counterpart of the depth33 case: together they hold the limit at exactly 32, so a change to
// it must touch both.
TEST_F(EngineSecurity, NestingOf32IsAccepted)
{
    // 32 levels: the item object and 31 arrays inside it.
    const QByteArray body = "{\"kind\":\"goal\",\"deep_value\":" + QByteArray(31, '[') + QByteArray(31, ']') + "}";
    EXPECT_EQ(engine->post("item", body).status, 200);
}

// HTTP expects a 405 reply to list the permitted methods in Allow. The shell cases check only
// status and text, so the header is checked here.
TEST_F(EngineSecurity, WrongMethodNamesTheAllowedOne)
{
    const HttpReply reply = engine->send("POST", "/api/state", "{}",
                                         {{"X-Quillstead-Token", engine->token().toStdString()},
                                          {"Content-Type", "application/json"}});
    EXPECT_EQ(reply.status, 405);
    EXPECT_EQ(reply.header("Allow"), "GET");
}

} // namespace
