/*
 * Turns a token list into a Program by recursive descent. Top-level statements go to main, while
 * functions and methods share one flat list, and classes refer to their methods by index. cursor_
 * is shared with expressions_, so both move the same read position. A SyntaxError is caught where
 * parsing can resume on the next line. Block headers catch their own errors, so that the body and
 * its अन्त्य are still read as a pair.
 */
#include "lang/parser.h"

#include "lang/ast_factory.h"

namespace tarvik {

// Members are initialized in the order they are declared, so cursor_ must stay declared before
// expressions_, which is built on it.
Parser::Parser(std::vector<Token> tokens, Diagnostics& diagnostics)
    : cursor_(std::move(tokens), diagnostics), expressions_(cursor_)
{
}

// Moves the result out, so a parser can give its program only once.
Program Parser::parse()
{
    parseTopLevel();
    return std::move(program_);
}

// ---- Declarations -------------------------------------------------------------

void Parser::parseTopLevel()
{
    for (;;) {
        cursor_.skipNewlines();
        if (cursor_.check(TokenKind::End))
            return;
        // Declarations go straight into program_ and yield no statement for main. Whatever else
        // stands here, a stray अन्त्य included, goes to parseStatement, which reports it if it
        // cannot start a statement.
        if (cursor_.check(TokenKind::Function))
            parseFunction(-1, false);
        else if (cursor_.check(TokenKind::Class))
            parseClass();
        else if (auto stmt = parseStatementRecovering())
            program_.main.push_back(std::move(stmt));
    }
}

// Reads a function, method or constructor and returns its index in program_.functions; classIndex
// is -1 outside a class. A bad header costs only the rest of its line: the body is parsed anyway,
// so its अन्त्य is not taken for the end of an outer block.
int Parser::parseFunction(int classIndex, bool constructor)
{
    const Token& opener = cursor_.advance();
    auto function = std::make_unique<FunctionDecl>();
    function->pos = opener.pos;
    function->start = opener.pos;
    function->classIndex = classIndex;
    // Remains the opening word for a constructor, or when the name is missing.
    function->name = opener.text;
    try {
        if (!constructor) {
            const Token& name = cursor_.expect(TokenKind::Name, "कार्यको नाम");
            function->name = name.text;
            function->pos = name.pos;
        }
        parseParameters(*function);
        if (cursor_.match(TokenKind::Arrow)) {
            function->returnTypePos = cursor_.peek().pos;
            function->returnType = parseTypeName();
        }
        cursor_.expectLineEnd();
    } catch (const TokenCursor::SyntaxError&) {
        cursor_.skipRestOfLine();
    }
    function->body = parseBlock(opener, false);
    // After a complete body the cursor stands on the अन्त्य, so its end must be taken before
    // closeBlock moves past it.
    function->end = cursor_.peek().end;
    closeBlock();
    program_.functions.push_back(std::move(function));
    // Functions misplaced inside the body were appended earlier, so the index is known only after
    // the push.
    return static_cast<int>(program_.functions.size()) - 1;
}

void Parser::parseParameters(FunctionDecl& function)
{
    cursor_.expect(TokenKind::LeftParen, "'('");
    if (cursor_.match(TokenKind::RightParen))
        return;
    do {
        FunctionDecl::Param param;
        // In `(T a, b)`, T is followed by a name and so is a type; b is followed by ')' and so is
        // the parameter itself.
        if (startsTypedDeclaration()) {
            param.typePos = cursor_.peek().pos;
            param.type = cursor_.advance().text;
        }
        const Token& name = cursor_.expect(TokenKind::Name, "प्यारामिटरको नाम");
        param.name = name.text;
        param.pos = name.pos;
        function.params.push_back(std::move(param));
    } while (cursor_.match(TokenKind::Comma));
    cursor_.expect(TokenKind::RightParen, "')'");
}

std::string Parser::parseTypeName()
{
    if (cursor_.check(TokenKind::TypeName) || cursor_.check(TokenKind::Name))
        return cursor_.advance().text;
    cursor_.failUnexpected("प्रकारको नाम");
}

// Reserves the class's slot before reading members, since they need classIndex. Errors in the
// header or in one member skip only that line, and the loop runs on to अन्त्य or the end of the
// tokens.
void Parser::parseClass()
{
    const Token& opener = cursor_.advance();
    const int classIndex = static_cast<int>(program_.classes.size());
    program_.classes.push_back(std::make_unique<ClassDecl>());
    // The ClassDecl is owned through a pointer, so this reference stays valid when a class
    // misplaced in a method body makes the vector grow.
    ClassDecl& header = *program_.classes.back();
    header.pos = opener.pos;
    header.start = opener.pos;
    try {
        const Token& name = cursor_.expect(TokenKind::Name, "प्रकारको नाम");
        header.name = name.text;
        header.pos = name.pos;
        if (cursor_.match(TokenKind::Colon)) {
            const Token& parent = cursor_.expect(TokenKind::Name, "अभिभावक प्रकारको नाम");
            header.parentName = parent.text;
            header.parentPos = parent.pos;
        }
        cursor_.expectLineEnd();
    } catch (const TokenCursor::SyntaxError&) {
        cursor_.skipRestOfLine();
    }

    // Collects the field initial values as assignments. It joins program_.functions after the
    // methods, and the class keeps its index.
    auto fieldSetup = std::make_unique<FunctionDecl>();
    fieldSetup->name = header.name;
    fieldSetup->pos = header.pos;
    fieldSetup->classIndex = classIndex;
    for (;;) {
        cursor_.skipNewlines();
        if (cursor_.check(TokenKind::EndBlock) || cursor_.check(TokenKind::End))
            break;
        try {
            parseClassMember(classIndex, *fieldSetup);
        } catch (const TokenCursor::SyntaxError&) {
            cursor_.skipRestOfLine();
        }
    }
    if (cursor_.check(TokenKind::End))
        cursor_.diagnostics().error(opener.pos, "'" + opener.text + "' को 'अन्त्य' भेटिएन");
    program_.classes[static_cast<std::size_t>(classIndex)]->end = cursor_.peek().end;
    closeBlock();
    program_.functions.push_back(std::move(fieldSetup));
    program_.classes[static_cast<std::size_t>(classIndex)]->fieldSetup =
        static_cast<int>(program_.functions.size()) - 1;
}

// Reads one field, method or constructor. Methods and constructors become entries in
// program_.functions; a field leaves only an assignment in fieldSetup, plus its name or type in
// the owner's lists where needed.
void Parser::parseClassMember(int classIndex, FunctionDecl& fieldSetup)
{
    bool isPrivate = false;
    // With several modifiers in a row, the last one decides.
    while (cursor_.check(TokenKind::Public) || cursor_.check(TokenKind::Private))
        isPrivate = cursor_.advance().kind == TokenKind::Private;
    ClassDecl& owner = *program_.classes[static_cast<std::size_t>(classIndex)];
    if (cursor_.check(TokenKind::Function)) {
        const int method = parseFunction(classIndex, false);
        owner.methods.push_back(method);
        if (isPrivate)
            owner.privateNames.push_back(program_.functions[static_cast<std::size_t>(method)]->name);
        return;
    }
    if (cursor_.check(TokenKind::Constructor)) {
        const SourcePos pos = cursor_.peek().pos;
        const int constructor = parseFunction(classIndex, true);
        // A second constructor is still parsed and replaces the first, but the error has been
        // reported.
        if (owner.ownConstructor >= 0)
            cursor_.diagnostics().error(pos, "एउटा प्रकारमा एउटा मात्र 'निर्माण' हुन सक्छ");
        owner.ownConstructor = constructor;
        return;
    }
    if (!cursor_.check(TokenKind::Let) && !startsTypedDeclaration())
        cursor_.failUnexpected("फिल्ड, 'निर्माण' वा 'कार्य'");
    // An empty type marks a field opened by the Let keyword. The text must be taken before advance
    // moves past it.
    const std::string type = cursor_.check(TokenKind::Let) ? std::string() : cursor_.peek().text;
    const SourcePos typePos = cursor_.advance().pos;
    const Token& name = cursor_.expect(TokenKind::Name, "फिल्डको नाम");
    if (isPrivate)
        owner.privateNames.push_back(name.text);
    if (!type.empty())
        owner.typedFields.push_back({name.text, type, typePos});
    // `T x` without '=' gets the default made for T, so fieldSetup assigns a value to every field
    // it lists.
    ExprPtr value = cursor_.match(TokenKind::Assign) ? expressions_.parse() : ast::makeDefault(type, name.pos);
    cursor_.expectLineEnd();

    // The field `T x = 3` becomes an assignment of 3 to x on This, kept in source order.
    auto field = ast::makeExpr(ExprKind::Field, name.pos);
    field->name = name.text;
    ast::addChild(*field, ast::makeExpr(ExprKind::This, name.pos));
    auto assign = ast::makeStmt(StmtKind::Assign, name.pos);
    assign->target = std::move(field);
    assign->value = std::move(value);
    fieldSetup.body.push_back(std::move(assign));
}

// ---- Statements -------------------------------------------------------------

std::vector<StmtPtr> Parser::parseBlock(const Token& opener, bool stopAtElse)
{
    // Statements gathered before an error or a missing अन्त्य are still returned. The closing
    // अन्त्य or नत्र is left unread for the caller, which decides how to go on.
    std::vector<StmtPtr> body;
    try {
        // The guard is made inside the try, so a SyntaxError it throws ends this block alone.
        // Errors in single statements are handled by parseStatementRecovering.
        TokenCursor::NestingGuard guard(cursor_, opener.pos);
        for (;;) {
            cursor_.skipNewlines();
            if (cursor_.check(TokenKind::EndBlock) || (stopAtElse && cursor_.check(TokenKind::Else)))
                return body;
            if (cursor_.check(TokenKind::End)) {
                cursor_.diagnostics().error(opener.pos, "'" + opener.text + "' को 'अन्त्य' भेटिएन");
                return body;
            }
            if (auto stmt = parseStatementRecovering())
                body.push_back(std::move(stmt));
        }
    } catch (const TokenCursor::SyntaxError&) {
        return body;
    }
}

// Does nothing when no अन्त्य is next, as after a block that ran into the end of the tokens, which
// parseBlock has already reported.
void Parser::closeBlock()
{
    if (cursor_.match(TokenKind::EndBlock))
        cursor_.finishLine();
}

// Returns null for a line with an error and also for a misplaced declaration, so callers must test
// the result before storing it.
StmtPtr Parser::parseStatementRecovering()
{
    try {
        return parseStatement();
    } catch (const TokenCursor::SyntaxError&) {
        cursor_.skipRestOfLine();
        return nullptr;
    }
}

// True for a built-in type name, or for two names in a row: `T x` declares x, while `x = 1` and
// `f(x)` do not match.
bool Parser::startsTypedDeclaration() const
{
    return cursor_.check(TokenKind::TypeName)
        || (cursor_.check(TokenKind::Name) && cursor_.peek(1).kind == TokenKind::Name);
}

// Chooses the statement by its first token. Keywords come first, then लेख, then typed
// declarations, and what remains must be a call, a new object or an assignment.
StmtPtr Parser::parseStatement()
{
    const Token& first = cursor_.peek();
    switch (first.kind) {
    case TokenKind::Let: {
        cursor_.advance();
        return parseDeclaration(first.pos, {}, false);
    }
    case TokenKind::Const: {
        cursor_.advance();
        // `T x` after the keyword gives type T; a single name followed by '=' leaves the type
        // empty.
        const std::string type = startsTypedDeclaration() ? cursor_.advance().text : std::string();
        return parseDeclaration(first.pos, type, true);
    }
    case TokenKind::If: return parseIf(cursor_.advance());
    case TokenKind::While: return parseWhile();
    case TokenKind::ForEach:
    case TokenKind::Each: return parseForEach();
    case TokenKind::Return: return parseReturn();
    case TokenKind::Function:
    case TokenKind::Class: {
        // Reported, yet still parsed into program_, so that errors inside are found and its अन्त्य
        // is consumed. The null result keeps it out of the enclosing block.
        cursor_.diagnostics().error(first.pos, "'" + first.text + "' फाइलको शीर्ष तहमा मात्र परिभाषित गर्न सकिन्छ");
        if (first.kind == TokenKind::Function)
            parseFunction(-1, false);
        else
            parseClass();
        return nullptr;
    }
    // These cases rely on fail() not returning, as no break separates them.
    case TokenKind::Import: cursor_.fail(first.pos, "'आयात' अहिले समर्थित छैन");
    case TokenKind::EndBlock: cursor_.fail(first.pos, "यो 'अन्त्य' ले कुनै खण्ड बन्द गर्दैन");
    case TokenKind::Else: cursor_.fail(first.pos, "'नत्र' 'यदि' को खण्ड भित्र मात्र आउन सक्छ");
    case TokenKind::Public:
    case TokenKind::Private:
        cursor_.fail(first.pos, "'" + first.text + "' प्रकार भित्रका सदस्यहरूमा मात्र प्रयोग हुन्छ");
    default: break;
    }
    // Must precede the typed-declaration test, because `लेख x` is also two names in a row. `लेख =
    // 5` is let through as an ordinary assignment.
    if (first.kind == TokenKind::Name && first.text == "लेख" && cursor_.peek(1).kind != TokenKind::Assign)
        return parsePrint();
    if (startsTypedDeclaration()) {
        const std::string type = cursor_.advance().text;
        return parseDeclaration(first.pos, type, false);
    }
    return parseExpressionStatement();
}

StmtPtr Parser::parseDeclaration(SourcePos pos, const std::string& type, bool constant)
{
    const Token& name = cursor_.expect(TokenKind::Name, "चलको नाम");
    auto stmt = ast::makeStmt(StmtKind::Declare, pos);
    stmt->constant = constant;
    stmt->typeName = type;
    stmt->target = ast::makeName(name.text, name.pos);
    // A constant must have a value; a variable without one gets the default made for its type.
    if (cursor_.match(TokenKind::Assign))
        stmt->value = expressions_.parse();
    else if (constant)
        cursor_.failUnexpected("'='");
    else
        stmt->value = ast::makeDefault(type, name.pos);
    cursor_.expectLineEnd();
    return stmt;
}

// A line starting with लेख prints the values that follow it, separated by
// commas, with or without brackets: `लेख x`, `लेख x, y`, `लेख(x, y)`. As the
// brackets must close the line, `लेख (x + 1) * 2` prints one value. `लेख`
// and `लेख()` print an empty line.
StmtPtr Parser::parsePrint()
{
    const Token& word = cursor_.advance();
    // Printing is stored as an ordinary call: the first child is the name लेख and the arguments
    // follow it.
    auto call = ast::makeExpr(ExprKind::Call, word.pos);
    ast::addChild(*call, ast::makeName(word.text, word.pos));
    // With neither brackets nor values, both branches are skipped and the call has no arguments.
    if (bracketsCloseLine()) {
        cursor_.advance();
        expressions_.parseArguments(*call);
    } else if (!cursor_.atLineEnd()) {
        do {
            ast::addChild(*call, expressions_.parse());
        } while (cursor_.match(TokenKind::Comma));
    }
    cursor_.expectLineEnd();
    auto stmt = ast::makeStmt(StmtKind::Expression, word.pos);
    stmt->value = std::move(call);
    return stmt;
}

// Whether the line goes on with "(", its matching ")" and then its end. The
// look-ahead stays within the line (which may only break after "(", "[",
// "{" or ",").
bool Parser::bracketsCloseLine() const
{
    if (!cursor_.check(TokenKind::LeftParen))
        return false;
    // Counts all three bracket kinds together. For `(x + 1) * 2`, depth returns to 0 at ')', the
    // next token is '*', and the answer is false; for `(x, y)` the line end follows and it is
    // true.
    int depth = 0;
    for (std::size_t ahead = 0;; ++ahead) {
        switch (cursor_.peek(ahead).kind) {
        case TokenKind::LeftParen:
        case TokenKind::LeftBracket:
        case TokenKind::LeftBrace: ++depth; break;
        case TokenKind::RightParen:
        case TokenKind::RightBracket:
        case TokenKind::RightBrace:
            if (--depth == 0) {
                const TokenKind next = cursor_.peek(ahead + 1).kind;
                return next == TokenKind::Newline || next == TokenKind::End;
            }
            break;
        case TokenKind::End: return false;
        case TokenKind::Newline: {
            // ahead is at least 1 here, because position 0 was checked to be '('.
            const TokenKind before = cursor_.peek(ahead - 1).kind;
            if (before != TokenKind::LeftParen && before != TokenKind::LeftBracket
                && before != TokenKind::LeftBrace && before != TokenKind::Comma)
                return false;
            break;
        }
        default: break;
        }
    }
}

// Reads the condition or list that ends a block's first line. On an error a constant with an empty
// Value takes its place, so the caller always gets an expression and goes on to the body.
ExprPtr Parser::parseHeaderExpression()
{
    const SourcePos pos = cursor_.peek().pos;
    try {
        auto expr = expressions_.parse();
        cursor_.expectLineEnd();
        return expr;
    } catch (const TokenCursor::SyntaxError&) {
        cursor_.skipRestOfLine();
        return ast::makeConstant(Value(), pos);
    }
}

// यदि … [नत्र यदि …]… [नत्र …] अन्त्य: an else-if chain shares one अन्त्य.
StmtPtr Parser::parseIf(const Token& opener)
{
    auto stmt = ast::makeStmt(StmtKind::If, opener.pos);
    stmt->value = parseHeaderExpression();
    // Stops at नत्र without consuming it; the loop below does that. For `यदि a, नत्र यदि b, नत्र`,
    // b becomes one elseIfs arm and the last part becomes elseBody.
    stmt->body = parseBlock(opener, true);
    const Token* lastOpener = &opener; // a missing अन्त्य is reported at the last यदि
    while (cursor_.match(TokenKind::Else)) {
        if (!cursor_.check(TokenKind::If)) {
            cursor_.finishLine();
            // Does not stop at नत्र, so a second plain नत्र reaches parseStatement and is reported
            // there.
            stmt->elseBody = parseBlock(*lastOpener, false);
            break;
        }
        lastOpener = &cursor_.advance();
        auto arm = ast::makeStmt(StmtKind::If, lastOpener->pos);
        arm->value = parseHeaderExpression();
        arm->body = parseBlock(*lastOpener, true);
        stmt->elseIfs.push_back(std::move(arm));
    }
    closeBlock();
    return stmt;
}

StmtPtr Parser::parseWhile()
{
    const Token& opener = cursor_.advance();
    auto stmt = ast::makeStmt(StmtKind::While, opener.pos);
    stmt->value = parseHeaderExpression();
    stmt->body = parseBlock(opener, false);
    closeBlock();
    return stmt;
}

// प्रत्येक NAME भित्र LIST (or हरेक NAME मा LIST)
StmtPtr Parser::parseForEach()
{
    const Token& opener = cursor_.advance();
    auto stmt = ast::makeStmt(StmtKind::ForEach, opener.pos);
    try {
        const Token& name = cursor_.expect(TokenKind::Name, "चलको नाम");
        stmt->target = ast::makeName(name.text, name.pos);
        if (!cursor_.match(TokenKind::Inside) && !cursor_.match(TokenKind::In))
            cursor_.failUnexpected("'भित्र'");
    } catch (const TokenCursor::SyntaxError&) {
        cursor_.skipRestOfLine();
        // A broken header gets an empty name and an empty value, so the body can still be parsed
        // up to its अन्त्य.
        stmt->target = ast::makeName("", opener.pos);
        stmt->value = ast::makeConstant(Value(), opener.pos);
    }
    // A value is already set only after a header error, when the rest of the line has been
    // skipped.
    if (!stmt->value)
        stmt->value = parseHeaderExpression();
    stmt->body = parseBlock(opener, false);
    closeBlock();
    return stmt;
}

StmtPtr Parser::parseReturn()
{
    const Token& word = cursor_.advance();
    auto stmt = ast::makeStmt(StmtKind::Return, word.pos);
    // A bare return leaves value null, unlike a return of some expression.
    if (!cursor_.atLineEnd())
        stmt->value = expressions_.parse();
    cursor_.expectLineEnd();
    return stmt;
}

// Parses the left side as an expression first, and only a following '=' shows that it was a
// target.
StmtPtr Parser::parseExpressionStatement()
{
    const SourcePos start = cursor_.peek().pos;
    auto expr = expressions_.parse();
    if (cursor_.match(TokenKind::Assign)) {
        // Only a name, a field or an indexed element can be assigned to; `f() = 1` fails at the
        // start of the line.
        if (expr->kind != ExprKind::Name && expr->kind != ExprKind::Field
            && expr->kind != ExprKind::Index)
            cursor_.fail(start, "यसलाई मान दिन मिल्दैन");
        auto stmt = ast::makeStmt(StmtKind::Assign, start);
        stmt->target = std::move(expr);
        stmt->value = expressions_.parse();
        cursor_.expectLineEnd();
        return stmt;
    }
    // Tested before the kind of expression, so `x y` style leftovers are reported as extra text
    // and not as an expression without effect.
    if (!cursor_.atLineEnd())
        cursor_.failUnexpected("लाइनको अन्त्य");
    if (expr->kind != ExprKind::Call && expr->kind != ExprKind::New)
        cursor_.fail(start, "यो अभिव्यक्तिले केही गर्दैन: कार्य बोलाउनुहोस् वा मान दिनुहोस्");
    auto stmt = ast::makeStmt(StmtKind::Expression, start);
    stmt->value = std::move(expr);
    cursor_.expectLineEnd();
    return stmt;
}

} // namespace tarvik
