// The lexer splits text into the same classes as the IDE's highlighter:
// comments, texts, numbers, words (keywords, type names, operator words,
// names), operator characters and brackets.

#include "lang/diagnostics.h"
#include "lang/lexer.h"

#include <QtTest>

namespace {

// Turns source text into one readable line of token descriptions and compares that with the table
// rows; a diagnostics flag set on the way tells clean input from bad input. describeTokens runs
// the lexer and takes its labels from kindName. The bad-input rows look at the flag alone, and the
// last two tests call the lexer directly to check positions and recovery.
QString kindName(tarvik::TokenKind kind)
{
    using K = tarvik::TokenKind;
    switch (kind) {
    case K::Newline: return "NL";
    case K::Name: return "Name";
    case K::TypeName: return "Type";
    case K::Integer: return "Int";
    case K::Decimal: return "Dec";
    case K::Text: return "Text";
    case K::Unused: return "Unused";
    case K::Minus: return "-";
    case K::Arrow: return "->";
    case K::NotEqual: return "!=";
    case K::Equal: return "==";
    case K::Colon: return ":";
    case K::Dot: return ".";
    case K::LeftParen: return "(";
    case K::RightParen: return ")";
    case K::LeftBrace: return "{";
    case K::RightBrace: return "}";
    case K::True: return "सत्य";
    case K::False: return "असत्य";
    case K::Null: return "खाली";
    case K::And: return "र";
    case K::Or: return "वा";
    case K::Not: return "होइन";
    case K::Const: return "स्थिर";
    case K::Function: return "कार्य";
    case K::This: return "यो";
    // Kinds without a case above share this label, so a row that expects one of them needs its own
    // case first; otherwise two different kinds would compare as equal.
    default: return "other";
    }
}

// "Kind(text)" for tokens that carry text, "Kind" for the rest; End left out.
QString describeTokens(const QString& source, bool* hadErrors)
{
    tarvik::Diagnostics diagnostics;
    // The UTF-8 copy has a name so that it stays alive until the tokens have been read, whether or
    // not they refer to it.
    const std::string utf8 = source.toStdString();
    const auto tokens = tarvik::Lexer(utf8, diagnostics).tokenize();
    *hadErrors = !diagnostics.empty();
    QStringList parts;
    for (const auto& token : tokens) {
        using K = tarvik::TokenKind;
        if (token.kind == K::End)
            continue;
        const bool carriesText = token.kind == K::Name || token.kind == K::TypeName || token.kind == K::Integer
            || token.kind == K::Decimal || token.kind == K::Text || token.kind == K::Unused;
        parts << (carriesText ? QStringLiteral("%1(%2)").arg(kindName(token.kind), QString::fromStdString(token.text))
                              : kindName(token.kind));
    }
    return parts.join(u' ');
}

} // namespace

class TestLexer : public QObject {
    Q_OBJECT

private slots:
    void splitsLikeTheHighlighter_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tokens");

        QTest::newRow("a lone # is a comment") << "#" << "";
        // The comment stops before the line feed, so the NL token is still produced and the
        // statement ends there.
        QTest::newRow("## starts a line comment") << "##क\nख" << "NL Name(ख)";
        // The line feed inside a block comment yields no NL token, so such a comment does not
        // split a statement.
        QTest::newRow("block comment spans lines and ends after *#") << "#* क\nख *#ग" << "Name(ग)";
        QTest::newRow("escaped quote stays in the text") << "'क\\'ख' \"ग'घ\"" << "Text(क'ख) Text(ग'घ)";
        QTest::newRow("a line feed inside a text") << "\"क\nख\"" << "Text(क\nख)";
        // The token keeps the digits as they were typed; the mixed spelling is not converted here.
        QTest::newRow("ASCII and Devanagari digits mix in one number") << "1२.५ ४२" << "Dec(1२.५) Int(४२)";
        QTest::newRow("minus before a digit is an operator") << "-5 - ५" << "- Int(5) - Int(५)";
        // x1 falls apart into a name and a number, while क१ is one name.
        QTest::newRow("Devanagari digits continue a word, ASCII digits do not") << "क१ x1" << "Name(क१) Name(x) Int(1)";
        QTest::newRow("underscore joins words") << "पाठ_मा पाठ" << "Name(पाठ_मा) Type(पाठ)";
        QTest::newRow("keyword-like words") << "सत्य असत्य खाली र वा होइन स्थिर कार्य"
                                            << "सत्य असत्य खाली र वा होइन स्थिर कार्य";
        QTest::newRow("two-character operators") << "क->ख != ==" << "Name(क) -> Name(ख) != ==";
        QTest::newRow("operator characters without a meaning") << "& | ; ~ ^ !"
                                                             << "Unused(&) Unused(|) Unused(;) Unused(~) Unused(^) Unused(!)";
        QTest::newRow("braces of a map") << "{क: 1}" << "{ Name(क) : Int(1) }";
        QTest::newRow("member access") << "यो.नाम:" << "यो . Name(नाम) :";
    }

    void splitsLikeTheHighlighter()
    {
        QFETCH(QString, source);
        QFETCH(QString, tokens);
        bool hadErrors = false;
        QCOMPARE(describeTokens(source, &hadErrors), tokens);
        QVERIFY(!hadErrors);
    }

    void reportsBadInput_data()
    {
        QTest::addColumn<QString>("source");
        // The # of the opening mark cannot serve again as the end of *#, so this comment stays
        // open to the end of the input.
        QTest::newRow("#*# does not close itself") << "#*# क";
        QTest::newRow("unterminated text") << "\"क";
        QTest::newRow("backslash at the very end of a text") << "\"क\\";
        QTest::newRow("# glued to a word") << "#क";
        QTest::newRow("a character outside the language") << "क $ ख";
        QTest::newRow("number with two points") << "1.2.3";
    }

    void reportsBadInput()
    {
        QFETCH(QString, source);
        bool hadErrors = false;
        describeTokens(source, &hadErrors);
        QVERIFY(hadErrors);
    }

    void positionsCountUtf16CodeUnits()
    {
        tarvik::Diagnostics diagnostics;
        const auto tokens = tarvik::Lexer("😀 क\n  ख", diagnostics).tokenize();
        // The five tokens are 😀, क, the line break, ख and End. 😀 takes columns 1 and 2 as a
        // surrogate pair and the space column 3, so क is at column 4; counting code points would
        // give 3.
        QCOMPARE(tokens.size(), std::size_t{5});
        QCOMPARE(tokens[1].pos.line, 1);
        QCOMPARE(tokens[1].pos.column, 4);
        QCOMPARE(tokens[3].pos.line, 2);
        QCOMPARE(tokens[3].pos.column, 3);
    }

    void invalidUtf8IsReportedNotFatal()
    {
        tarvik::Diagnostics diagnostics;
        const auto tokens = tarvik::Lexer("क \xFF ख", diagnostics).tokenize();
        // One bad byte gives one message, and lexing goes on to the End token, which a reader of
        // the token list can rely on to stop.
        QCOMPARE(diagnostics.entries().size(), std::size_t{1});
        QCOMPARE(diagnostics.entries()[0].pos.column, 3);
        QCOMPARE(tokens.back().kind, tarvik::TokenKind::End);
    }
};

QTEST_APPLESS_MAIN(TestLexer)
#include "tst_lexer.moc"
