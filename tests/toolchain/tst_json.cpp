// The JSON reader and writer the editor protocols use: exact round trips,
// escapes and surrogate pairs, refusal of malformed text, and output that
// is valid JSON whatever the strings hold.

#include "lang/json.h"

#include <QJsonDocument>
#include <QtTest>

using tarvik::Json;

namespace {

QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("scalars") << QByteArray("[null,true,false,0,-7,3.5,\"क\"]")
                                 << QByteArray("[null,true,false,0,-7,3.5,\"क\"]");
        QTest::newRow("spaces between tokens are dropped")
            << QByteArray(" { \"a\" : [ 1 , 2 ] ,\n\t\"b\" : { } } ") << QByteArray("{\"a\":[1,2],\"b\":{}}");
        QTest::newRow("members keep their order") << QByteArray("{\"z\":1,\"a\":2,\"m\":3}")
                                                  << QByteArray("{\"z\":1,\"a\":2,\"m\":3}");
        QTest::newRow("a repeated key: the last value counts")
            << QByteArray("{\"a\":1,\"b\":2,\"a\":3}") << QByteArray("{\"a\":3,\"b\":2}");
        QTest::newRow("largest integers stay exact")
            << QByteArray("[9223372036854775807,-9223372036854775808]")
            << QByteArray("[9223372036854775807,-9223372036854775808]");
        QTest::newRow("exponents and integers too large become doubles")
            << QByteArray("[1e3,2.5E-1,9223372036854775808]") << QByteArray("[1000,0.25,9223372036854775808]");
        QTest::newRow("escapes are decoded and written back short")
            << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u0928\\u092e\"]")
            << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\t\",\"नम\"]");
        QTest::newRow("a surrogate pair is one code point")
            << QByteArray("[\"\\ud83d\\ude00\"]") << QByteArray("[\"😀\"]");
        QTest::newRow("lone surrogates become U+FFFD")
            << QByteArray("[\"\\ud83d\",\"\\ude00x\",\"\\ud83d\\u0041\"]") << QByteArray("[\"\uFFFD\",\"\uFFFDx\",\"\uFFFDA\"]");
        QTest::newRow("control characters are escaped") << QByteArray("[\"\\u0001\\u001f\"]")
                                                        << QByteArray("[\"\\u0001\\u001f\"]");
        QTest::newRow("invalid UTF-8 in a string becomes U+FFFD")
            << QByteArray("[\"a\xFF\xC0\"]") << QByteArray("[\"a\uFFFD\uFFFD\"]");
    }

    void roundTrips()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        std::string error;
        const auto value = Json::parse(text(input), &error);
        QVERIFY2(value.has_value(), error.c_str());
        QCOMPARE(bytes(value->write()), written);
        QVERIFY(!QJsonDocument::fromJson(written).isNull());
    }

    void refusesMalformedText_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("only spaces") << QByteArray("  \n");
        QTest::newRow("two values") << QByteArray("1 2");
        QTest::newRow("trailing comma in an array") << QByteArray("[1,]");
        QTest::newRow("trailing comma in an object") << QByteArray("{\"a\":1,}");
        QTest::newRow("unquoted key") << QByteArray("{a:1}");
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
        QTest::newRow("unclosed array") << QByteArray("[1,2");
        QTest::newRow("unclosed string") << QByteArray("[\"abc");
        QTest::newRow("string cut in an escape") << QByteArray("[\"abc\\");
        QTest::newRow("bad escape") << QByteArray("[\"\\x41\"]");
        QTest::newRow("short unicode escape") << QByteArray("[\"\\u12\"]");
        QTest::newRow("raw line feed in a string") << QByteArray("[\"a\nb\"]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("lone minus") << QByteArray("[-]");
        QTest::newRow("point without digits") << QByteArray("[1.]");
        QTest::newRow("exponent without digits") << QByteArray("[1e+]");
        QTest::newRow("number out of range") << QByteArray("[1e400]");
        QTest::newRow("misspelt literal") << QByteArray("[tru]");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("nesting deeper than two hundred") << QByteArray(300, '[') + QByteArray(300, ']');
    }

    void refusesMalformedText()
    {
        QFETCH(QByteArray, input);
        std::string error;
        QVERIFY(!Json::parse(text(input), &error).has_value());
        QVERIFY(!error.empty());
    }

    void acceptsNestingUpToTheLimit()
    {
        const QByteArray nested = QByteArray(150, '[') + QByteArray(150, ']');
        const auto value = Json::parse(text(nested));
        QVERIFY(value.has_value());
        QCOMPARE(bytes(value->write()), nested);
    }

    void readsMissingMembersAsEmpty()
    {
        const auto value = Json::parse("{\"a\":{\"b\":[10,\"x\"]},\"n\":2.0,\"d\":2.5}");
        QVERIFY(value.has_value());
        const Json& json = *value;
        QCOMPARE(json["a"]["b"][0].toInteger(), 10);
        QCOMPARE(json["a"]["b"][1].toString(), std::string("x"));
        QVERIFY(json["a"]["b"][2].isNull());
        QVERIFY(json["missing"]["deeper"][3].isNull());
        QCOMPARE(json["a"]["b"][1].toInteger(-1), -1);
        QCOMPARE(json["n"].toInteger(), 2);
        QCOMPARE(json["d"].toInteger(-1), -1);
        QCOMPARE(json["d"].toDouble(), 2.5);
        QVERIFY(!json["a"].toBool());
        QVERIFY(json.contains("n"));
        QVERIFY(!json.contains("b"));
    }

    void buildsObjectsAndArrays()
    {
        Json message = Json::object();
        message.set("id", 7).set("list", Json::array().push("क").push(nullptr).push(1.5)).set("id", "x");
        QCOMPARE(bytes(message.write()), QByteArray("{\"id\":\"x\",\"list\":[\"क\",null,1.5]}"));
        QCOMPARE(Json(std::numeric_limits<double>::infinity()).write(), std::string("null"));
        QVERIFY(Json::parse(message.write()) == message);
    }
};

QTEST_APPLESS_MAIN(TestJson)
#include "tst_json.moc"
