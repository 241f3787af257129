/*
 * Checks the HTTP client's pure functions on byte strings, without opening a socket. One builds
 * the request bytes, one turns the bytes received so far into a reply or into nothing while more
 * are needed, and one tells the full size of a reply early. Whether the connection has closed is
 * passed in, because it decides if a reply without a length is complete. Bytes that cannot be HTTP
 * throw instead of waiting.
 */
#include "loopback_http.h"

#include <gtest/gtest.h>

TEST(LoopbackHttp, RequestGoesOutOnceWithItsLengthAndClosesTheConnection)
{
    HttpCall call;
    call.port = 8879;
    call.method = "POST";
    call.path = "/api/item";
    call.headers = {{"X-Quillstead-Token", "ABC"}};
    call.body = QByteArray("{}");
    // The whole text is compared, so header order counts: Host is made from the port, the caller's
    // headers follow Connection, and the length of the body, 2, comes last.
    EXPECT_EQ(httpRequestBytes(call), QByteArray("POST /api/item HTTP/1.1\r\nHost: 127.0.0.1:8879\r\n"
                                                 "Connection: close\r\nX-Quillstead-Token: ABC\r\n"
                                                 "Content-Length: 2\r\n\r\n{}"));
}

TEST(LoopbackHttp, ReplyIsCompleteOnlyWhenItsBodyHasArrived)
{
    // A reply without a length ends only when the connection closes, so the same bytes appear once
    // open and once closed. A chunked reply needs its zero chunk and the blank line after it.
    const struct {
        const char *name;
        QByteArray received;
        bool closed;
        std::optional<QByteArray> body;
    } cases[] = {
        {"headers still coming", "HTTP/1.1 200 OK\r\nContent-Le", false, std::nullopt},
        {"body short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab", false, std::nullopt},
        {"body complete", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false, QByteArray("{}")},
        {"no length, still open", "HTTP/1.1 200 OK\r\n\r\nnull", false, std::nullopt},
        {"no length, closed", "HTTP/1.1 200 OK\r\n\r\nnull", true, QByteArray("null")},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", false, QByteArray("{}")},
        {"chunked, unfinished", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n", false, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<HttpExchange> reply = parseHttpReply(c.received, c.closed);
        // Compares optionals, so an unfinished reply and a finished one with an empty body stay
        // distinct.
        EXPECT_EQ(reply ? std::optional<QByteArray>(reply->body) : std::nullopt, c.body) << c.name;
    }
    const std::optional<HttpExchange> reply =
        parseHttpReply("HTTP/1.1 404 Not Found\r\nX-Quillstead-Proof: ab\r\nContent-Length: 0\r\n\r\n", false);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    // The header arrived as X-Quillstead-Proof; the lookup has to ignore letter case.
    EXPECT_EQ(reply->header("x-quillstead-proof"), QByteArray("ab"));
}

TEST(LoopbackHttp, AnswerThatIsNotHttpIsATransportError)
{
    // No HTTP status line, a status that is not a number, and a length that is not a number.
    for (const QByteArray &received : {QByteArray("SSH-2.0-OpenSSH\r\n\r\n"), QByteArray("HTTP/1.1 abc\r\n\r\n"),
                                       QByteArray("HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n")}) {
        try {
            // Passed as closed, so that the parser has no reason to wait for more.
            parseHttpReply(received, true);
            ADD_FAILURE() << received.constData();
        } catch (const TransportError &error) {
            EXPECT_EQ(error.kind(), TransportError::Kind::Other);
        }
    }
}

TEST(LoopbackHttp, ReplySizeIsKnownOnceTheHeadersGiveALength)
{
    const struct {
        const char *name;
        QByteArray received;
        std::optional<qsizetype> size;
    } cases[] = {
        {"headers still coming", "HTTP/1.1 200 OK\r\nContent-Length: 5", std::nullopt},
        {"length given", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab", 43},
        {"length and the whole body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", 40},
        {"no length", "HTTP/1.1 200 OK\r\n\r\nnull", std::nullopt},
        // A chunked body's length is in its chunks.
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 9\r\n\r\n2\r\n", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expectedHttpReplySize(c.received), c.size) << c.name;
}

// The body is cut from the bytes received in place: what follows its length
// is not part of it.
TEST(LoopbackHttp, BodyEndsAtItsLength)
{
    // The headers take 38 bytes and the body 4, so the reply ends at byte 42 and the 8 bytes of
    // "trailing" are left out.
    QByteArray received("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nxxxxtrailing");
    const std::optional<HttpExchange> reply = parseHttpReply(std::move(received), false);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, QByteArray("xxxx"));
}
