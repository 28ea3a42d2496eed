// The debug adapter's JSON: what it reads from any client, and that what it
// writes is valid UTF-8 JSON whatever the program printed.

#include "debug/json_value.h"

#include <QtTest>

#include <string>

using tarvik::JsonValue;

// Checks a JSON value type from two sides: table rows parse a text and compare what dump() writes
// back byte for byte, or expect a parse error together with a null value. The other tests look up
// members with fallbacks, replace a member, and dump a string that never went through the parser.
// Damaged text comes out with U+FFFD whether it was parsed or handed to the constructor, one
// replacement per bad byte.
class TestJsonValue : public QObject {
    Q_OBJECT

private slots:
    void readsAndWrites_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("escapes")
            << QByteArray("\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"") << QByteArray("\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\"");
        QTest::newRow("other control characters") << QByteArray("\"\\u0001\\u001f\"")
                                                   << QByteArray("\"\\u0001\\u001f\"");
        QTest::newRow("\\u escapes of Devanagari") << QByteArray("\"\\u0915\\u093E\"") << QByteArray("\"का\"");
        QTest::newRow("raw UTF-8") << QByteArray("\"नमस्ते 😀\"") << QByteArray("\"नमस्ते 😀\"");
        QTest::newRow("a surrogate pair") << QByteArray("\"\\ud83d\\ude00\"") << QByteArray("\"😀\"");
        QTest::newRow("a lone high surrogate") << QByteArray("\"\\ud83d x\"") << QByteArray("\"\uFFFD x\"");
        QTest::newRow("a lone low surrogate") << QByteArray("\"\\ude00\"") << QByteArray("\"\uFFFD\"");
        QTest::newRow("a high surrogate before another escape")
            << QByteArray("\"\\ud83d\\u0041\"") << QByteArray("\"\uFFFDA\"");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("\"\xff\xc0\xaf!\"")
                                                  << QByteArray("\"\uFFFD\uFFFD\uFFFD!\"");
        QTest::newRow("a cut UTF-8 sequence") << QByteArray("\"\xe0\xa4\"") << QByteArray("\"\uFFFD\uFFFD\"");
        // 12345678901234567890 is above the signed 64-bit maximum of 9223372036854775807, so it
        // comes back as the nearest double, 12345678901234567168.
        QTest::newRow("numbers")
            << QByteArray("[0, -12, 9223372036854775807, 1.5, 1e3, -0.25, 1E-2, 12345678901234567890]")
            << QByteArray("[0,-12,9223372036854775807,1.5,1000,-0.25,0.01,12345678901234567168]");
        QTest::newRow("member order and nesting")
            << QByteArray(R"({"b":1,"a":[true,false,null],"c":{},"d":[]})")
            << QByteArray(R"({"b":1,"a":[true,false,null],"c":{},"d":[]})");
        QTest::newRow("white space") << QByteArray(" \t\r\n{ \"a\" : [ 1 , 2 ] }\n") << QByteArray(R"({"a":[1,2]})");
    }

    void readsAndWrites()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        std::string error;
        const JsonValue value = JsonValue::parse(text.toStdString(), &error);
        QCOMPARE(QString::fromStdString(error), QString());
        QCOMPARE(QByteArray::fromStdString(value.dump()), written);
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("nothing") << QByteArray("");
        QTest::newRow("an open object") << QByteArray("{");
        QTest::newRow("a trailing comma") << QByteArray("[1,]");
        QTest::newRow("a member without a colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("a key that is no text") << QByteArray("{1: 2}");
        QTest::newRow("a leading zero") << QByteArray("01");
        QTest::newRow("a point without digits") << QByteArray("1.");
        QTest::newRow("a lone minus") << QByteArray("-");
        QTest::newRow("a cut literal") << QByteArray("tru");
        QTest::newRow("an open text") << QByteArray("\"abc");
        QTest::newRow("a raw line feed in a text") << QByteArray("\"a\nb\"");
        QTest::newRow("an unknown escape") << QByteArray("\"\\x\"");
        QTest::newRow("a short \\u escape") << QByteArray("\"\\u12\"");
        QTest::newRow("something after the value") << QByteArray("[1] x");
        // The brackets balance, so depth is the one thing wrong with this text: 300 levels must
        // end in an error.
        QTest::newRow("nesting beyond the limit") << QByteArray(300, '[') + QByteArray(300, ']');
    }

    void rejects()
    {
        QFETCH(QByteArray, text);
        std::string error;
        const JsonValue value = JsonValue::parse(text.toStdString(), &error);
        QVERIFY(!error.empty());
        QVERIFY(value.isNull());
    }

    void missingMembersAreNull()
    {
        const JsonValue value = JsonValue::parse(R"({"a": {"b": 5}, "s": "x"})");
        QCOMPARE(value["a"]["b"].toInt(), 5);
        QVERIFY(value["a"]["c"].isNull());
        // Indexing a text gives null instead of failing, so a chain of lookups needs no check at
        // each step.
        QVERIFY(value["s"]["b"].isNull());
        QCOMPARE(value["a"]["b"].toString(), std::string());
        QCOMPARE(value["missing"].toInt(-1), -1);
        QCOMPARE(value["s"].toBool(true), true);
    }

    void setReplacesAMember()
    {
        JsonValue value = JsonValue::object();
        // set() can be chained. The second "a" takes the place of the first, so the member stays
        // ahead of b although its value changes from a number to a text.
        value.set("a", 1).set("b", 2).set("a", "x");
        QCOMPARE(QByteArray::fromStdString(value.dump()), QByteArray(R"({"a":"x","b":2})"));
    }

    void writesOnlyValidUtf8()
    {
        const JsonValue value(std::string("क\xff\xe0\xa4"));
        QCOMPARE(QByteArray::fromStdString(value.dump()), QByteArray("\"क\uFFFD\uFFFD\uFFFD\""));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included at the end, after the
// class is complete.
QTEST_APPLESS_MAIN(TestJsonValue)
#include "tst_json_value.moc"
