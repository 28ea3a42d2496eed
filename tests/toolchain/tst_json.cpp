// The JSON reader and writer both protocol servers use: exact round trips,
// escapes and surrogate pairs, refusal of malformed text, and output that
// is valid UTF-8 JSON whatever the strings hold.

#include "lang/json.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

using tarvik::Json;

namespace {

// Copies by length, so a zero byte would not end the text early.
QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Feeds text through Json::parse and Json::write and compares the result byte for byte. The
// table-driven slots take their rows from the function of the same name with _data added, while
// the others build or read one value directly. Input that must be accepted also has its output
// read by a second parser, and input that must be refused has to leave an error message. No slot
// depends on another.
class TestJson : public QObject {
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("scalars") << QByteArray("[null,true,false,0,-7,3.5,\"क\"]")
                                 << QByteArray("[null,true,false,0,-7,3.5,\"क\"]");
        QTest::newRow("a scalar alone") << QByteArray("\"क\"") << QByteArray("\"क\"");
        QTest::newRow("spaces between tokens are dropped")
            << QByteArray(" \t\r\n{ \"a\" : [ 1 , 2 ] ,\n\t\"b\" : { } } \n") << QByteArray("{\"a\":[1,2],\"b\":{}}");
        QTest::newRow("members keep their order")
            << QByteArray(R"({"z":1,"a":[true,false,null],"m":{},"d":[]})")
            << QByteArray(R"({"z":1,"a":[true,false,null],"m":{},"d":[]})");
        // The key keeps its first position but takes the last value, so a stays before b and
        // becomes 3.
        QTest::newRow("a repeated key: the last value counts")
            << QByteArray("{\"a\":1,\"b\":2,\"a\":3}") << QByteArray("{\"a\":3,\"b\":2}");
        // These are the limits of a signed 64-bit integer. A double holds 53 significant bits and
        // would round the first up to 9223372036854775808, so integers must not pass through one.
        QTest::newRow("largest integers stay exact")
            << QByteArray("[9223372036854775807,-9223372036854775808]")
            << QByteArray("[9223372036854775807,-9223372036854775808]");
        // 9223372036854775808 is one beyond the 64-bit limit, yet exact as a double because it is
        // a power of two. Doubles of that size lie 2048 apart, so 12345678901234567890 lands on
        // 12345678901234567168.
        QTest::newRow("exponents and integers too large become doubles")
            << QByteArray("[1e3,2.5E-1,1E-2,-0.25,9223372036854775808,12345678901234567890]")
            << QByteArray("[1000,0.25,0.01,-0.25,9223372036854775808,12345678901234567168]");
        QTest::newRow("escapes are decoded and written back short")
            << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u0928\\u092e\"]")
            << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\t\",\"नम\"]");
        QTest::newRow("raw UTF-8 stays as it is") << QByteArray("\"नमस्ते 😀\"") << QByteArray("\"नमस्ते 😀\"");
        // The pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as one four-byte
        // UTF-8 sequence rather than two encoded halves.
        QTest::newRow("a surrogate pair is one code point")
            << QByteArray("[\"\\ud83d\\ude00\"]") << QByteArray("[\"😀\"]");
        // In the last string a high surrogate is followed by an escape that is not a low one. Only
        // the first is replaced; the second must still be read as A and not be swallowed with it.
        QTest::newRow("lone surrogates become U+FFFD")
            << QByteArray("[\"\\ud83d\",\"\\ud83d x\",\"\\ude00x\",\"\\ud83d\\u0041\"]")
            << QByteArray("[\"\uFFFD\",\"\uFFFD x\",\"\uFFFDx\",\"\uFFFDA\"]");
        QTest::newRow("control characters are escaped") << QByteArray("[\"\\u0001\\u001f\"]")
                                                        << QByteArray("[\"\\u0001\\u001f\"]");
        // Each bad byte gets its own U+FFFD. C0 AF is an overlong spelling of a slash and must not
        // be decoded to one.
        QTest::newRow("invalid UTF-8 in a string becomes U+FFFD")
            << QByteArray("[\"a\xFF\xC0\xAF!\"]") << QByteArray("[\"a\uFFFD\uFFFD\uFFFD!\"]");
        QTest::newRow("a UTF-8 sequence cut short becomes U+FFFD")
            << QByteArray("\"\xE0\xA4\"") << QByteArray("\"\uFFFD\uFFFD\"");
        // 256 open brackets are the deepest nesting accepted; the refusal table tries 257.
        QTest::newRow("nesting up to the limit")
            << QByteArray(256, '[') + QByteArray(256, ']') << QByteArray(256, '[') + QByteArray(256, ']');
    }

    void roundTrips()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        std::string error;
        const auto value = Json::parse(text(input), &error);
        // Shows the parser's own message on failure and leaves the slot before the empty optional
        // is dereferenced.
        QVERIFY2(value.has_value(), error.c_str());
        QCOMPARE(bytes(value->write()), written);
        // Qt's parser gives a second opinion on the output. The added brackets make the top level
        // an array, so rows holding a lone scalar can be checked too.
        QVERIFY(!QJsonDocument::fromJson("[" + written + "]").isNull());
    }

    void refusesMalformedText_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("only spaces") << QByteArray("  \n");
        QTest::newRow("two values") << QByteArray("1 2");
        QTest::newRow("something after the value") << QByteArray("[1] x");
        QTest::newRow("trailing comma in an array") << QByteArray("[1,]");
        QTest::newRow("trailing comma in an object") << QByteArray("{\"a\":1,}");
        QTest::newRow("unquoted key") << QByteArray("{a:1}");
        QTest::newRow("a key that is a number") << QByteArray("{1: 2}");
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
        QTest::newRow("unclosed object") << QByteArray("{");
        QTest::newRow("unclosed array") << QByteArray("[1,2");
        QTest::newRow("unclosed string") << QByteArray("[\"abc");
        QTest::newRow("string cut in an escape") << QByteArray("[\"abc\\");
        QTest::newRow("bad escape") << QByteArray("[\"\\x41\"]");
        QTest::newRow("short unicode escape") << QByteArray("[\"\\u12\"]");
        QTest::newRow("raw line feed in a string") << QByteArray("[\"a\nb\"]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("leading zero alone") << QByteArray("01");
        QTest::newRow("lone minus") << QByteArray("[-]");
        QTest::newRow("point without digits") << QByteArray("[1.]");
        QTest::newRow("exponent without digits") << QByteArray("[1e+]");
        // The largest double is about 1.8e308, so this is refused instead of turning into
        // infinity.
        QTest::newRow("number out of range") << QByteArray("[1e400]");
        QTest::newRow("misspelt literal") << QByteArray("[tru]");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("nesting one beyond the limit") << QByteArray(257, '[') + QByteArray(257, ']');
        // Objects count towards the same depth: 257 of them, each the value of the one before,
        // with 1 innermost.
        QTest::newRow("objects nested beyond the limit")
            << QByteArray("{\"a\":").repeated(257) + "1" + QByteArray(257, '}');
        // The depth limit has to stop this early; a parser recursing once per bracket without one
        // could exhaust the stack.
        QTest::newRow("deep nesting never closed") << QByteArray(100000, '[');
    }

    void refusesMalformedText()
    {
        QFETCH(QByteArray, input);
        std::string error;
        QVERIFY(!Json::parse(text(input), &error).has_value());
        // A refusal without a message would leave the caller nothing to report.
        QVERIFY(!error.empty());
    }

    void readsMissingMembersAsEmpty()
    {
        const auto value = Json::parse("{\"a\":{\"b\":[10,\"x\"]},\"n\":2.0,\"d\":2.5,\"s\":\"x\"}");
        QVERIFY(value.has_value());
        const Json& json = *value;
        QCOMPARE(json["a"]["b"][0].toInteger(), 10);
        QCOMPARE(json["a"]["b"][1].toString(), std::string("x"));
        QVERIFY(json["a"]["b"][2].isNull());
        // A missing member reads as null, and indexing null gives null again, so a chain of
        // lookups needs no check at each step.
        QVERIFY(json["missing"]["deeper"][3].isNull());
        QVERIFY(json["s"]["b"].isNull());
        QCOMPARE(json["a"]["b"][0].toString(), std::string());
        // A value of the wrong type yields the caller's fallback; without one, the line above gets
        // an empty string.
        QCOMPARE(json["a"]["b"][1].toInteger(-1), -1);
        QCOMPARE(json["missing"].toInteger(-1), -1);
        // A double with a whole value reads as an integer, but 2.5 is not truncated to 2: it gives
        // the fallback.
        QCOMPARE(json["n"].toInteger(), 2);
        QCOMPARE(json["d"].toInteger(-1), -1);
        QCOMPARE(json["d"].toDouble(), 2.5);
        QCOMPARE(json["s"].toDouble(-1.0), -1.0);
        QVERIFY(!json["a"].toBool());
        QVERIFY(json["s"].toBool(true));
        QVERIFY(json.contains("n"));
        // Only direct members count; b exists, but inside a.
        QVERIFY(!json.contains("b"));
    }

    void buildsObjectsAndArrays()
    {
        Json message = Json::object();
        // Setting id again replaces 7 with a string and keeps its place ahead of list.
        message.set("id", 7).set("list", Json::array().push("क").push(nullptr).push(1.5)).set("id", "x");
        QCOMPARE(bytes(message.write()), QByteArray("{\"id\":\"x\",\"list\":[\"क\",null,1.5]}"));
        // JSON has no spelling for infinity, so null stands in and the output stays parseable.
        QCOMPARE(Json(std::numeric_limits<double>::infinity()).write(), std::string("null"));
        // An empty optional never equals a value, so a failed parse fails this check as well.
        QVERIFY(Json::parse(message.write()) == message);
    }

    // Strings built in code (a program's output, say) may hold any bytes.
    void writesOnlyValidUtf8_data()
    {
        QTest::addColumn<QByteArray>("string");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("क\xFF") << QByteArray("\"क\uFFFD\"");
        QTest::newRow("a sequence cut short at the end") << QByteArray("क\xE0\xA4") << QByteArray("\"क\uFFFD\uFFFD\"");
        // These bytes would encode U+D800, which UTF-8 forbids, so all three are replaced one by
        // one.
        QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\"\uFFFD\uFFFD\uFFFD\"");
        // Escaping is needed only below 0x20; 0x7F is written as it is.
        QTest::newRow("control characters") << QByteArray("\x01\x1F\x7F") << QByteArray("\"\\u0001\\u001f\x7F\"");
    }

    void writesOnlyValidUtf8()
    {
        QFETCH(QByteArray, string);
        QFETCH(QByteArray, written);
        const std::string out = Json(text(string)).write();
        QCOMPARE(bytes(out), written);
        // Reading the output back shows that the replacements left a well-formed string.
        QVERIFY(Json::parse(out).has_value());
    }
};

QTEST_APPLESS_MAIN(TestJson)
#include "tst_json.moc"
