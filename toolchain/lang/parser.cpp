#include "lang/parser.h"

#include <algorithm>
#include <optional>

namespace tarvik {

namespace {

constexpr int kMaxNesting = 100;   // brackets, unary operators and blocks inside each other
constexpr int kMaxExprDepth = 200; // height of one expression tree

ExprPtr makeExpr(ExprKind kind, SourcePos pos)
{
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->pos = pos;
    return expr;
}

void addChild(Expr& parent, ExprPtr child)
{
    parent.depth = std::max(parent.depth, child->depth + 1);
    parent.children.push_back(std::move(child));
}

ExprPtr makeConstant(Value value, SourcePos pos)
{
    auto expr = makeExpr(ExprKind::Constant, pos);
    expr->constant = std::move(value);
    return expr;
}

ExprPtr makeName(std::string name, SourcePos pos)
{
    auto expr = makeExpr(ExprKind::Name, pos);
    expr->name = std::move(name);
    return expr;
}

// The value a declaration without "= value" starts with.
ExprPtr makeDefault(const std::string& type, SourcePos pos)
{
    if (type == "पूर्णाङ्क")
        return makeConstant(Value::integer(0), pos);
    if (type == "दशमलव")
        return makeConstant(Value::decimal(0.0), pos);
    if (type == "पाठ" || type == "अक्षर")
        return makeConstant(Value::text(""), pos);
    if (type == "सत्यअसत्य")
        return makeConstant(Value::boolean(false), pos);
    if (type == "सूची")
        return makeExpr(ExprKind::List, pos); // a fresh list each time
    return makeConstant(Value(), pos);
}

StmtPtr makeStmt(StmtKind kind, SourcePos pos)
{
    auto stmt = std::make_unique<Stmt>();
    stmt->kind = kind;
    stmt->pos = pos;
    return stmt;
}

std::string describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::Newline: return "लाइनको अन्त्य";
    case TokenKind::End: return "फाइलको अन्त्य";
    case TokenKind::Text: return "पाठ";
    default: return "'" + token.text + "'";
    }
}

std::optional<BinaryOp> comparisonOp(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Equal: return BinaryOp::Equal;
    case TokenKind::NotEqual: return BinaryOp::NotEqual;
    case TokenKind::Less: return BinaryOp::Less;
    case TokenKind::LessEqual: return BinaryOp::LessEqual;
    case TokenKind::Greater: return BinaryOp::Greater;
    case TokenKind::GreaterEqual: return BinaryOp::GreaterEqual;
    default: return std::nullopt;
    }
}

} // namespace

// Counts how deeply the parser has recursed, so that absurdly nested input
// is an error instead of a stack overflow.
class Parser::NestingGuard {
public:
    NestingGuard(Parser& parser, SourcePos pos) : parser_(parser)
    {
        if (++parser_.nesting_ > kMaxNesting) {
            --parser_.nesting_;
            parser_.fail(pos, "धेरै गहिरो संरचना: कोड सरल बनाउनुहोस्");
        }
    }
    ~NestingGuard() { --parser_.nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    Parser& parser_;
};

Parser::Parser(std::vector<Token> tokens, Diagnostics& diagnostics)
    : tokens_(std::move(tokens)), diagnostics_(diagnostics)
{
}

Program Parser::parse()
{
    parseTopLevel();
    return std::move(program_);
}

// ---- Tokens -----------------------------------------------------------------

const Token& Parser::peek(std::size_t ahead) const
{
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
}

const Token& Parser::advance()
{
    const Token& token = tokens_[pos_];
    if (pos_ + 1 < tokens_.size())
        ++pos_;
    return token;
}

bool Parser::match(TokenKind kind)
{
    if (!check(kind))
        return false;
    advance();
    return true;
}

const Token& Parser::expect(TokenKind kind, const char* what)
{
    if (!check(kind))
        failUnexpected(what);
    return advance();
}

void Parser::fail(SourcePos pos, std::string message)
{
    diagnostics_.error(pos, std::move(message));
    throw SyntaxError{};
}

void Parser::failUnexpected(const char* expected)
{
    fail(peek().pos, std::string(expected) + " अपेक्षित थियो, तर " + describe(peek()) + " भेटियो");
}

bool Parser::atLineEnd() const
{
    return check(TokenKind::Newline) || check(TokenKind::End);
}

void Parser::expectLineEnd()
{
    if (!atLineEnd())
        failUnexpected("लाइनको अन्त्य");
    advance();
}

void Parser::finishLine()
{
    try {
        expectLineEnd();
    } catch (const SyntaxError&) {
        skipRestOfLine();
    }
}

void Parser::skipNewlines()
{
    while (check(TokenKind::Newline))
        advance();
}

void Parser::skipRestOfLine()
{
    while (!atLineEnd())
        advance();
    advance();
}

// ---- Declarations -------------------------------------------------------------

void Parser::parseTopLevel()
{
    for (;;) {
        skipNewlines();
        if (check(TokenKind::End))
            return;
        if (check(TokenKind::Function))
            parseFunction(-1, false);
        else if (check(TokenKind::Class))
            parseClass();
        else if (auto stmt = parseStatementRecovering())
            program_.main.push_back(std::move(stmt));
    }
}

int Parser::parseFunction(int classIndex, bool constructor)
{
    const Token& opener = advance();
    auto function = std::make_unique<FunctionDecl>();
    function->pos = opener.pos;
    function->classIndex = classIndex;
    function->name = opener.text;
    try {
        if (!constructor) {
            const Token& name = expect(TokenKind::Name, "कार्यको नाम");
            function->name = name.text;
            function->pos = name.pos;
        }
        parseParameters(*function);
        if (match(TokenKind::Arrow)) {
            function->returnTypePos = peek().pos;
            function->returnType = parseTypeName();
        }
        expectLineEnd();
    } catch (const SyntaxError&) {
        skipRestOfLine();
    }
    function->body = parseBlock(opener, false);
    closeBlock();
    program_.functions.push_back(std::move(function));
    return static_cast<int>(program_.functions.size()) - 1;
}

void Parser::parseParameters(FunctionDecl& function)
{
    expect(TokenKind::LeftParen, "'('");
    if (match(TokenKind::RightParen))
        return;
    do {
        FunctionDecl::Param param;
        if (startsTypedDeclaration()) {
            param.typePos = peek().pos;
            param.type = advance().text;
        }
        const Token& name = expect(TokenKind::Name, "प्यारामिटरको नाम");
        param.name = name.text;
        param.pos = name.pos;
        function.params.push_back(std::move(param));
    } while (match(TokenKind::Comma));
    expect(TokenKind::RightParen, "')'");
}

std::string Parser::parseTypeName()
{
    if (check(TokenKind::TypeName) || check(TokenKind::Name))
        return advance().text;
    failUnexpected("प्रकारको नाम");
}

void Parser::parseClass()
{
    const Token& opener = advance();
    const int classIndex = static_cast<int>(program_.classes.size());
    program_.classes.push_back(std::make_unique<ClassDecl>());
    ClassDecl& header = *program_.classes.back();
    header.pos = opener.pos;
    try {
        const Token& name = expect(TokenKind::Name, "प्रकारको नाम");
        header.name = name.text;
        header.pos = name.pos;
        if (match(TokenKind::Colon)) {
            const Token& parent = expect(TokenKind::Name, "अभिभावक प्रकारको नाम");
            header.parentName = parent.text;
            header.parentPos = parent.pos;
        }
        expectLineEnd();
    } catch (const SyntaxError&) {
        skipRestOfLine();
    }

    auto fieldSetup = std::make_unique<FunctionDecl>();
    fieldSetup->name = header.name;
    fieldSetup->pos = header.pos;
    fieldSetup->classIndex = classIndex;
    for (;;) {
        skipNewlines();
        if (check(TokenKind::EndBlock) || check(TokenKind::End))
            break;
        try {
            parseClassMember(classIndex, *fieldSetup);
        } catch (const SyntaxError&) {
            skipRestOfLine();
        }
    }
    if (check(TokenKind::End))
        diagnostics_.error(opener.pos, "'" + opener.text + "' को 'अन्त्य' भेटिएन");
    closeBlock();
    program_.functions.push_back(std::move(fieldSetup));
    program_.classes[static_cast<std::size_t>(classIndex)]->fieldSetup =
        static_cast<int>(program_.functions.size()) - 1;
}

void Parser::parseClassMember(int classIndex, FunctionDecl& fieldSetup)
{
    while (match(TokenKind::Public) || match(TokenKind::Private)) {
    }
    if (check(TokenKind::Function)) {
        const int method = parseFunction(classIndex, false);
        program_.classes[static_cast<std::size_t>(classIndex)]->methods.push_back(method);
        return;
    }
    if (check(TokenKind::Constructor)) {
        const SourcePos pos = peek().pos;
        const int constructor = parseFunction(classIndex, true);
        ClassDecl& owner = *program_.classes[static_cast<std::size_t>(classIndex)];
        if (owner.ownConstructor >= 0)
            diagnostics_.error(pos, "एउटा प्रकारमा एउटा मात्र 'निर्माण' हुन सक्छ");
        owner.ownConstructor = constructor;
        return;
    }
    if (!check(TokenKind::Let) && !startsTypedDeclaration())
        failUnexpected("फिल्ड, 'निर्माण' वा 'कार्य'");
    const std::string type = check(TokenKind::Let) ? std::string() : peek().text;
    advance();
    const Token& name = expect(TokenKind::Name, "फिल्डको नाम");
    ExprPtr value = match(TokenKind::Assign) ? parseExpression() : makeDefault(type, name.pos);
    expectLineEnd();

    auto field = makeExpr(ExprKind::Field, name.pos);
    field->name = name.text;
    addChild(*field, makeExpr(ExprKind::This, name.pos));
    auto assign = makeStmt(StmtKind::Assign, name.pos);
    assign->target = std::move(field);
    assign->value = std::move(value);
    fieldSetup.body.push_back(std::move(assign));
}

// ---- Statements -------------------------------------------------------------

std::vector<StmtPtr> Parser::parseBlock(const Token& opener, bool stopAtElse)
{
    std::vector<StmtPtr> body;
    try {
        NestingGuard guard(*this, opener.pos);
        for (;;) {
            skipNewlines();
            if (check(TokenKind::EndBlock) || (stopAtElse && check(TokenKind::Else)))
                return body;
            if (check(TokenKind::End)) {
                diagnostics_.error(opener.pos, "'" + opener.text + "' को 'अन्त्य' भेटिएन");
                return body;
            }
            if (auto stmt = parseStatementRecovering())
                body.push_back(std::move(stmt));
        }
    } catch (const SyntaxError&) {
        return body;
    }
}

void Parser::closeBlock()
{
    if (match(TokenKind::EndBlock))
        finishLine();
}

StmtPtr Parser::parseStatementRecovering()
{
    try {
        return parseStatement();
    } catch (const SyntaxError&) {
        skipRestOfLine();
        return nullptr;
    }
}

bool Parser::startsTypedDeclaration() const
{
    return check(TokenKind::TypeName)
        || (check(TokenKind::Name) && peek(1).kind == TokenKind::Name);
}

StmtPtr Parser::parseStatement()
{
    const Token& first = peek();
    switch (first.kind) {
    case TokenKind::Let: {
        advance();
        return parseDeclaration(first.pos, {}, false);
    }
    case TokenKind::Const: {
        advance();
        const std::string type = startsTypedDeclaration() ? advance().text : std::string();
        return parseDeclaration(first.pos, type, true);
    }
    case TokenKind::If: return parseIf(advance());
    case TokenKind::While: return parseWhile();
    case TokenKind::ForEach:
    case TokenKind::Each: return parseForEach();
    case TokenKind::Return: return parseReturn();
    case TokenKind::Function:
    case TokenKind::Class: {
        diagnostics_.error(first.pos, "'" + first.text + "' फाइलको शीर्ष तहमा मात्र परिभाषित गर्न सकिन्छ");
        if (first.kind == TokenKind::Function)
            parseFunction(-1, false);
        else
            parseClass();
        return nullptr;
    }
    case TokenKind::Import: fail(first.pos, "'आयात' अहिले समर्थित छैन");
    case TokenKind::EndBlock: fail(first.pos, "यो 'अन्त्य' ले कुनै खण्ड बन्द गर्दैन");
    case TokenKind::Else: fail(first.pos, "'नत्र' 'यदि' को खण्ड भित्र मात्र आउन सक्छ");
    case TokenKind::Public:
    case TokenKind::Private:
        fail(first.pos, "'" + first.text + "' प्रकार भित्रका सदस्यहरूमा मात्र प्रयोग हुन्छ");
    default: break;
    }
    if (first.kind == TokenKind::Name && first.text == "लेख" && peek(1).kind != TokenKind::Assign)
        return parsePrint();
    if (startsTypedDeclaration()) {
        const std::string type = advance().text;
        return parseDeclaration(first.pos, type, false);
    }
    return parseExpressionStatement();
}

StmtPtr Parser::parseDeclaration(SourcePos pos, const std::string& type, bool constant)
{
    const Token& name = expect(TokenKind::Name, "चलको नाम");
    auto stmt = makeStmt(StmtKind::Declare, pos);
    stmt->constant = constant;
    stmt->typeName = type;
    stmt->target = makeName(name.text, name.pos);
    if (match(TokenKind::Assign))
        stmt->value = parseExpression();
    else if (constant)
        failUnexpected("'='");
    else
        stmt->value = makeDefault(type, name.pos);
    expectLineEnd();
    return stmt;
}

// A line starting with लेख calls it with the rest of the line, so `लेख x`,
// `लेख(x)` and `लेख (x + 1) * 2` all print one value; `लेख` and `लेख()`
// print an empty line.
StmtPtr Parser::parsePrint()
{
    const Token& word = advance();
    auto call = makeExpr(ExprKind::Call, word.pos);
    addChild(*call, makeName(word.text, word.pos));
    const bool emptyParens = check(TokenKind::LeftParen) && peek(1).kind == TokenKind::RightParen;
    if (emptyParens)
        pos_ += 2;
    else if (!atLineEnd())
        addChild(*call, parseExpression());
    expectLineEnd();
    auto stmt = makeStmt(StmtKind::Expression, word.pos);
    stmt->value = std::move(call);
    return stmt;
}

ExprPtr Parser::parseHeaderExpression()
{
    const SourcePos pos = peek().pos;
    try {
        auto expr = parseExpression();
        expectLineEnd();
        return expr;
    } catch (const SyntaxError&) {
        skipRestOfLine();
        return makeConstant(Value(), pos);
    }
}

// यदि … [नत्र यदि …]… [नत्र …] अन्त्य: an else-if chain shares one अन्त्य.
StmtPtr Parser::parseIf(const Token& opener)
{
    auto stmt = makeStmt(StmtKind::If, opener.pos);
    stmt->value = parseHeaderExpression();
    stmt->body = parseBlock(opener, true);
    if (check(TokenKind::Else)) {
        advance();
        if (check(TokenKind::If)) {
            stmt->elseBody.push_back(parseIf(advance()));
            return stmt;
        }
        finishLine();
        stmt->elseBody = parseBlock(opener, false);
    }
    closeBlock();
    return stmt;
}

StmtPtr Parser::parseWhile()
{
    const Token& opener = advance();
    auto stmt = makeStmt(StmtKind::While, opener.pos);
    stmt->value = parseHeaderExpression();
    stmt->body = parseBlock(opener, false);
    closeBlock();
    return stmt;
}

// प्रत्येक NAME भित्र LIST (or हरेक NAME मा LIST)
StmtPtr Parser::parseForEach()
{
    const Token& opener = advance();
    auto stmt = makeStmt(StmtKind::ForEach, opener.pos);
    try {
        const Token& name = expect(TokenKind::Name, "चलको नाम");
        stmt->target = makeName(name.text, name.pos);
        if (!match(TokenKind::Inside) && !match(TokenKind::In))
            failUnexpected("'भित्र'");
    } catch (const SyntaxError&) {
        skipRestOfLine();
        stmt->target = makeName("", opener.pos);
        stmt->value = makeConstant(Value(), opener.pos);
    }
    if (!stmt->value)
        stmt->value = parseHeaderExpression();
    stmt->body = parseBlock(opener, false);
    closeBlock();
    return stmt;
}

StmtPtr Parser::parseReturn()
{
    const Token& word = advance();
    auto stmt = makeStmt(StmtKind::Return, word.pos);
    if (!atLineEnd())
        stmt->value = parseExpression();
    expectLineEnd();
    return stmt;
}

StmtPtr Parser::parseExpressionStatement()
{
    const SourcePos start = peek().pos;
    auto expr = parseExpression();
    if (match(TokenKind::Assign)) {
        if (expr->kind != ExprKind::Name && expr->kind != ExprKind::Field
            && expr->kind != ExprKind::Index)
            fail(start, "यसलाई मान दिन मिल्दैन");
        auto stmt = makeStmt(StmtKind::Assign, start);
        stmt->target = std::move(expr);
        stmt->value = parseExpression();
        expectLineEnd();
        return stmt;
    }
    if (!atLineEnd())
        failUnexpected("लाइनको अन्त्य");
    if (expr->kind != ExprKind::Call && expr->kind != ExprKind::New)
        fail(start, "यो अभिव्यक्तिले केही गर्दैन: कार्य बोलाउनुहोस् वा मान दिनुहोस्");
    auto stmt = makeStmt(StmtKind::Expression, start);
    stmt->value = std::move(expr);
    expectLineEnd();
    return stmt;
}

// ---- Expressions ------------------------------------------------------------

ExprPtr Parser::checkedDepth(ExprPtr expr)
{
    if (expr->depth > kMaxExprDepth)
        fail(expr->pos, "अभिव्यक्ति धेरै लामो छ: यसलाई टुक्र्याउनुहोस्");
    return expr;
}

ExprPtr Parser::parseExpression()
{
    NestingGuard guard(*this, peek().pos);
    return parseOr();
}

ExprPtr Parser::parseOr()
{
    auto left = parseAnd();
    while (check(TokenKind::Or)) {
        auto node = makeExpr(ExprKind::Or, advance().pos);
        addChild(*node, std::move(left));
        addChild(*node, parseAnd());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr Parser::parseAnd()
{
    auto left = parseNot();
    while (check(TokenKind::And)) {
        auto node = makeExpr(ExprKind::And, advance().pos);
        addChild(*node, std::move(left));
        addChild(*node, parseNot());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr Parser::parseNot()
{
    if (!check(TokenKind::Not))
        return parseComparison();
    NestingGuard guard(*this, peek().pos);
    auto node = makeExpr(ExprKind::Not, advance().pos);
    addChild(*node, parseNot());
    return node;
}

ExprPtr Parser::parseComparison()
{
    auto left = parseAdditive();
    while (const auto op = comparisonOp(peek().kind)) {
        auto node = makeExpr(ExprKind::Binary, advance().pos);
        node->op = *op;
        addChild(*node, std::move(left));
        addChild(*node, parseAdditive());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr Parser::parseAdditive()
{
    auto left = parseMultiplicative();
    while (check(TokenKind::Plus) || check(TokenKind::Minus)) {
        const Token& op = advance();
        auto node = makeExpr(ExprKind::Binary, op.pos);
        node->op = op.kind == TokenKind::Plus ? BinaryOp::Add : BinaryOp::Subtract;
        addChild(*node, std::move(left));
        addChild(*node, parseMultiplicative());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr Parser::parseMultiplicative()
{
    auto left = parseUnary();
    while (check(TokenKind::Star) || check(TokenKind::Slash) || check(TokenKind::Percent)) {
        const Token& op = advance();
        auto node = makeExpr(ExprKind::Binary, op.pos);
        node->op = op.kind == TokenKind::Star    ? BinaryOp::Multiply
                 : op.kind == TokenKind::Slash ? BinaryOp::Divide
                                               : BinaryOp::Remainder;
        addChild(*node, std::move(left));
        addChild(*node, parseUnary());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr Parser::parseUnary()
{
    if (!check(TokenKind::Minus))
        return parsePostfix();
    NestingGuard guard(*this, peek().pos);
    const SourcePos pos = advance().pos;
    auto operand = parseUnary();
    if (operand->kind == ExprKind::Constant && operand->constant.is(ValueKind::Integer))
        return makeConstant(Value::integer(-operand->constant.asInteger()), pos);
    if (operand->kind == ExprKind::Constant && operand->constant.is(ValueKind::Decimal))
        return makeConstant(Value::decimal(-operand->constant.asDecimal()), pos);
    auto node = makeExpr(ExprKind::Negate, pos);
    addChild(*node, std::move(operand));
    return node;
}

ExprPtr Parser::parsePostfix()
{
    auto expr = parsePrimary();
    for (;;) {
        if (check(TokenKind::LeftParen)) {
            auto call = makeExpr(ExprKind::Call, advance().pos);
            call->pos = expr->pos;
            addChild(*call, std::move(expr));
            parseItems(*call, TokenKind::RightParen, "')'");
            expr = std::move(call);
        } else if (check(TokenKind::LeftBracket)) {
            auto index = makeExpr(ExprKind::Index, advance().pos);
            addChild(*index, std::move(expr));
            addChild(*index, parseExpression());
            expect(TokenKind::RightBracket, "']'");
            expr = std::move(index);
        } else if (check(TokenKind::Dot)) {
            advance();
            const Token& name = expect(TokenKind::Name, "सदस्यको नाम");
            auto field = makeExpr(ExprKind::Field, name.pos);
            field->name = name.text;
            addChild(*field, std::move(expr));
            expr = std::move(field);
        } else {
            return expr;
        }
        expr = checkedDepth(std::move(expr));
    }
}

// Items of a list or arguments of a call; a line may break after "(", "[" or ",".
void Parser::parseItems(Expr& into, TokenKind closing, const char* closingText)
{
    skipNewlines();
    if (match(closing))
        return;
    do {
        skipNewlines();
        addChild(into, parseExpression());
    } while (match(TokenKind::Comma));
    expect(closing, closingText);
}

ExprPtr Parser::parsePrimary()
{
    const Token& token = peek();
    switch (token.kind) {
    case TokenKind::Integer: advance(); return makeConstant(Value::integer(token.integer), token.pos);
    case TokenKind::Decimal: advance(); return makeConstant(Value::decimal(token.decimal), token.pos);
    case TokenKind::Text: advance(); return makeConstant(Value::text(token.text), token.pos);
    case TokenKind::True: advance(); return makeConstant(Value::boolean(true), token.pos);
    case TokenKind::False: advance(); return makeConstant(Value::boolean(false), token.pos);
    case TokenKind::Null: advance(); return makeConstant(Value(), token.pos);
    case TokenKind::Name: advance(); return makeName(token.text, token.pos);
    case TokenKind::This: advance(); return makeExpr(ExprKind::This, token.pos);
    case TokenKind::LeftBracket: {
        auto list = makeExpr(ExprKind::List, advance().pos);
        parseItems(*list, TokenKind::RightBracket, "']'");
        return list;
    }
    case TokenKind::LeftParen: {
        advance();
        auto inner = parseExpression();
        expect(TokenKind::RightParen, "')'");
        return inner;
    }
    case TokenKind::New: {
        advance();
        const Token& name = expect(TokenKind::Name, "प्रकारको नाम");
        auto node = makeExpr(ExprKind::New, token.pos);
        node->name = name.text;
        expect(TokenKind::LeftParen, "'('");
        parseItems(*node, TokenKind::RightParen, "')'");
        return node;
    }
    default: failUnexpected("अभिव्यक्ति");
    }
}

} // namespace tarvik
