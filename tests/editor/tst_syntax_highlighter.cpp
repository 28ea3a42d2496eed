/*
 * Checks how TarvikSyntaxHighlighter splits a text into classed tokens and which colour it gives
 * to a class. One table sets short texts against exact token lists, built from the pieces they
 * cover so that offsets need not be written by hand. A second test feeds random texts from fixed
 * seeds and checks only that the tokens cover the text without gaps or overlaps.
 */
#include "features/editor/syntax_highlighter.h"

#include <QRandomGenerator>
#include <QTest>

#include <utility>

// Lets a list of tokens be a column type in the test tables and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<Token>)

namespace {

using Piece = std::pair<QString, TokenClass>;

// Tokens from the pieces of text they cover, in order.
QList<Token> tokensOf(std::initializer_list<Piece> pieces)
{
    QList<Token> tokens;
    // Starts follow from the lengths before them: "# note", "\n", "x" give 0, 6 and 7. Lengths are
    // in UTF-16 code units, as QString counts them.
    int start = 0;
    for (const auto &[text, tokenClass] : pieces) {
        tokens.append(Token{start, int(text.size()), tokenClass});
        start += int(text.size());
    }
    return tokens;
}

QString text(const char16_t *literal)
{
    // Reads up to the terminating zero, so the literal must not hold one inside.
    return QString::fromUtf16(literal);
}

// Words of the Tarvik lists.
const QString sthir = text(u"स्थिर");
const QString satya = text(u"सत्य");
const QString pathMa = text(u"पाठ_मा");
const QString path = text(u"पाठ");
const QString lekh = text(u"लेख");
const QString yadi = text(u"यदि");
const QString ra = text(u"र");
const QString devanagariOne = QString(QChar(0x0967));
const QString devanagariFive = QString(QChar(0x096B));
const QString devanagariLetter = QString(QChar(0x0905)); // in no list

constexpr auto comment = TokenClass::comment;
constexpr auto string = TokenClass::string;
constexpr auto number = TokenClass::number;
constexpr auto plain = TokenClass::plain;
constexpr auto op = TokenClass::operatorCharacter;
constexpr auto bracket = TokenClass::bracket;
constexpr auto function = TokenClass::function;

} // namespace

class TstSyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void tokensCoverTheText_data();
    void tokensCoverTheText();
    void colours();
};

void TstSyntaxHighlighter::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Token>>("expected");

    QTest::newRow("empty text") << QString() << QList<Token>();
    QTest::newRow("lone # is a comment") << "#" << tokensOf({{"#", comment}});
    // The comment stops before the line feed, which becomes a plain token of its own.
    QTest::newRow("# space starts a line comment") << "# note\nx"
        << tokensOf({{"# note", comment}, {"\n", plain}, {"x", plain}});
    // What follows the # decides: a letter, a line feed or a tab leaves it plain, while a space,
    // another #, a * or the end of the text opens a comment.
    QTest::newRow("# before a letter is not a comment") << "#x" << tokensOf({{"#", plain}, {"x", plain}});
    QTest::newRow("# before a line feed is not a comment") << "#\nx"
        << tokensOf({{"#", plain}, {"\n", plain}, {"x", plain}});
    QTest::newRow("# before a tab is not a comment") << "#\t" << tokensOf({{"#", plain}, {"\t", plain}});
    QTest::newRow("## starts a line comment") << "## a" << tokensOf({{"## a", comment}});
    QTest::newRow("block comment over lines") << "#* a\nb *# c"
        << tokensOf({{"#* a\nb *#", comment}, {" ", plain}, {"c", plain}});
    // The * that opens the comment cannot also close it. The search for *# starts after the first
    // two characters, so the token ends at the second *# and is 8 long.
    QTest::newRow("#*# is not closed by its own #") << "#*# x *#y"
        << tokensOf({{"#*# x *#", comment}, {"y", plain}});
    QTest::newRow("#*# alone runs to the end") << "#*#\nx" << tokensOf({{"#*#\nx", comment}});
    QTest::newRow("unterminated block comment") << "#* open\nx = 1" << tokensOf({{"#* open\nx = 1", comment}});
    // The backslash takes the next quote with it, so the string runs on to the third quote, 6
    // characters in all.
    QTest::newRow("single quotes with escaped quote") << "'a\\'b' x"
        << tokensOf({{"'a\\'b'", string}, {" ", plain}, {"x", plain}});
    QTest::newRow("double quotes hold single quotes") << "\"it's\"" << tokensOf({{"\"it's\"", string}});
    QTest::newRow("string over a line feed") << "\"a\nb\" x"
        << tokensOf({{"\"a\nb\"", string}, {" ", plain}, {"x", plain}});
    QTest::newRow("escaped line feed in a string") << "\"a\\\nb\"" << tokensOf({{"\"a\\\nb\"", string}});
    // A backslash with nothing after it must not carry the token past the end: its length stays 5.
    QTest::newRow("backslash ends the text") << "'abc\\" << tokensOf({{"'abc\\", string}});
    // With no closing quote the string takes the rest of the text, so the built-in, the brackets
    // and the digit get no tokens of their own.
    QTest::newRow("unterminated string colours what follows") << "\"open\n" + lekh + "(1)"
        << tokensOf({{"\"open\n" + lekh + "(1)", string}});
    QTest::newRow("backslash outside a string") << "\\$?"
        << tokensOf({{"\\", plain}, {"$", plain}, {"?", plain}});
    // ASCII and Devanagari digits mix freely in one number, and more than one point is accepted:
    // all 7 characters are one token.
    QTest::newRow("mixed digits and points") << devanagariOne + "2.3.4" + devanagariFive
        << tokensOf({{devanagariOne + "2.3.4" + devanagariFive, number}});
    QTest::newRow("minus before a Devanagari digit") << "-" + devanagariFive << tokensOf({{"-" + devanagariFive, number}});
    // A space parts the minus from the digit, so it is an operator here; directly before a digit
    // it joins the number.
    QTest::newRow("minus, space, digit") << "- 5" << tokensOf({{"-", op}, {" ", plain}, {"5", number}});
    QTest::newRow("negative number after a word") << "x-5" << tokensOf({{"x", plain}, {"-5", number}});
    // The minus joins the digit after it even where it reads as a subtraction, so there is no
    // operator token between 3 and -4.
    QTest::newRow("negative number after a number") << "3-4" << tokensOf({{"3", number}, {"-4", number}});
    // Latin letters end at the first digit, whereas a Devanagari word, as in the next row, carries
    // its digits along.
    QTest::newRow("Latin letters then ASCII digits") << "abc12" << tokensOf({{"abc", plain}, {"12", number}});
    QTest::newRow("Devanagari digit inside a word") << devanagariLetter + devanagariOne
        << tokensOf({{devanagariLetter + devanagariOne, plain}});
    // A point does not open a number, though it may stand inside one.
    QTest::newRow("point before a digit") << ".5" << tokensOf({{".", op}, {"5", number}});
    QTest::newRow("built-in before (") << lekh + "(" << tokensOf({{lekh, function}, {"(", bracket}});
    QTest::newRow("any word before (") << "foo(x)"
        << tokensOf({{"foo", function}, {"(", bracket}, {"x", plain}, {")", bracket}});
    // The bracket must follow the word directly for it to be coloured as a function.
    QTest::newRow("space before ( keeps the base style") << "foo ("
        << tokensOf({{"foo", plain}, {" ", plain}, {"(", bracket}});
    // The keyword list comes before the call rule.
    QTest::newRow("keyword before ( stays a keyword") << yadi + "("
        << tokensOf({{yadi, TokenClass::keyword}, {"(", bracket}});
    QTest::newRow("true is a keyword") << satya << tokensOf({{satya, TokenClass::keyword}});
    QTest::newRow("constant word") << sthir << tokensOf({{sthir, TokenClass::constantWord}});
    // The underscore keeps the word whole: it is a function even without a bracket, and is not
    // split into the type name of the next row plus a rest.
    QTest::newRow("text-to built-in is one word") << pathMa << tokensOf({{pathMa, function}});
    QTest::newRow("text type") << path << tokensOf({{path, TokenClass::typeName}});
    QTest::newRow("operator word") << ra << tokensOf({{ra, TokenClass::operatorWord}});
    QTest::newRow("colon is an operator") << "a:b" << tokensOf({{"a", plain}, {":", op}, {"b", plain}});
    QTest::newRow("brackets") << "{[]}"
        << tokensOf({{"{", bracket}, {"[", bracket}, {"]", bracket}, {"}", bracket}});
    QTest::newRow("spaces are one run each") << "  " << tokensOf({{" ", plain}, {" ", plain}});
}

void TstSyntaxHighlighter::tokens()
{
    QFETCH(QString, text);
    QFETCH(QList<Token>, expected);
    QCOMPARE(TarvikSyntaxHighlighter::highlight(text), expected);
}

void TstSyntaxHighlighter::tokensCoverTheText_data()
{
    // A fixed seed gives the same texts on every run, so a failing row can be repeated by its
    // name.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 42u, 2024u})
        QTest::addRow("seed %u", seed) << seed;
}

void TstSyntaxHighlighter::tokensCoverTheText()
{
    QFETCH(quint32, seed);
    // Holds whole and half comment marks, both quotes, the backslash and characters of no special
    // class, so that comments and strings open, close or stay open at random places.
    const QStringList pieces = {"#", "*", "\"", "'", "\\", "\n", " ", "x", "5", devanagariOne, "-", ".",
                                "(", ")", ":", lekh, yadi, sthir, "$", "\r", "\t", "#*", "*#"};
    QRandomGenerator random(seed);
    for (int round = 0; round < 200; ++round) {
        QString text;
        // Gives 0 to 39 pieces, so an empty text can occur too.
        const int count = random.bounded(40);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(int(pieces.size())));
        const QList<Token> tokens = TarvikSyntaxHighlighter::highlight(text);
        // The offset where the next token has to start. A gap or an overlap shows up as a start
        // that differs from it.
        int next = 0;
        for (const Token &token : tokens) {
            QCOMPARE(token.start, next);
            // An empty token would pass the check of starts, so it is ruled out separately.
            QVERIFY2(token.length >= 1, qPrintable(text));
            next += token.length;
        }
        // Catches a tail left without a token. With no tokens at all it holds only for an empty
        // text.
        QCOMPARE(next, int(text.size()));
    }
}

// Operator words and operator characters share one colour, and brackets share that of plain text;
// the other classes each have their own.
void TstSyntaxHighlighter::colours()
{
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::comment), 0xFF6B6B7Bu);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::string), 0xFF81C784u);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::number), 0xFFFFB74Du);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::constantWord), 0xFF26C6DAu);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::keyword), 0xFF7C4DFFu);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::typeName), 0xFF4FC3F7u);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::operatorWord), 0xFFCE93D8u);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::function), 0xFFFF8A65u);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::operatorCharacter), 0xFFCE93D8u);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::bracket), 0xFFD4D4D4u);
    QCOMPARE(TarvikSyntaxHighlighter::colorOf(TokenClass::plain), 0xFFD4D4D4u);
}

// Runs without an application object, so the code under test must not need one.
QTEST_APPLESS_MAIN(TstSyntaxHighlighter)
#include "tst_syntax_highlighter.moc"
