/*
 * Turns tokens into an expression tree by recursive descent, with one method for each level of
 * precedence. Control runs from the loosest operator to the tightest: or, and, not, comparison,
 * sum, product, minus, postfix, primary. Brackets, arguments and indexes lead back to parse(). The
 * methods share cursor_, and each leaves it just behind what it consumed. Two limits apply:
 * nesting guards cover the parser's own recursion, and checkedDepth() covers trees that grow in
 * loops.
 */
#include "lang/expression_parser.h"

#include "lang/ast_factory.h"

#include <optional>

namespace tarvik {

namespace {

// A chain of operators grows the tree without nesting the parser, so it needs this separate limit.
// A sum of 200 constants has height 200 and passes, while one more term fails.
constexpr int kMaxExprDepth = 200; // height of one expression tree

// An empty result means the token is no comparison, which ends the loop in parseComparison().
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

ExprPtr ExpressionParser::checkedDepth(ExprPtr expr)
{
    if (expr->depth > kMaxExprDepth)
        cursor_.fail(expr->pos, "अभिव्यक्ति धेरै लामो छ: यसलाई टुक्र्याउनुहोस्");
    return expr;
}

ExprPtr ExpressionParser::parse()
{
    // Held until the return, so it spans whatever nested parse() calls this expression leads to.
    TokenCursor::NestingGuard guard(cursor_, cursor_.peek().pos);
    return parseOr();
}

ExprPtr ExpressionParser::parseOr()
{
    auto left = parseAnd();
    // Each round makes the tree so far the left child of a new node, so a वा b वा c groups as (a
    // वा b) वा c. The other binary levels work the same way.
    while (cursor_.check(TokenKind::Or)) {
        auto node = ast::makeExpr(ExprKind::Or, cursor_.advance().pos);
        ast::addChild(*node, std::move(left));
        ast::addChild(*node, parseAnd());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr ExpressionParser::parseAnd()
{
    auto left = parseNot();
    while (cursor_.check(TokenKind::And)) {
        auto node = ast::makeExpr(ExprKind::And, cursor_.advance().pos);
        ast::addChild(*node, std::move(left));
        ast::addChild(*node, parseNot());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr ExpressionParser::parseNot()
{
    if (!cursor_.check(TokenKind::Not))
        return parseComparison();
    // Repeated होइन recurses without passing through parse(), so it takes a guard of its own.
    TokenCursor::NestingGuard guard(cursor_, cursor_.peek().pos);
    auto node = ast::makeExpr(ExprKind::Not, cursor_.advance().pos);
    // The operand reaches down to comparisons but not to र or वा: होइन a == b negates the whole
    // comparison, while होइन a र b means (होइन a) र b.
    ast::addChild(*node, parseNot());
    return node;
}

ExprPtr ExpressionParser::parseComparison()
{
    auto left = parseAdditive();
    // Comparisons chain like other operators, so a < b < c compares the result of a < b with c.
    while (const auto op = comparisonOp(cursor_.peek().kind)) {
        auto node = ast::makeExpr(ExprKind::Binary, cursor_.advance().pos);
        node->op = *op;
        ast::addChild(*node, std::move(left));
        ast::addChild(*node, parseAdditive());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr ExpressionParser::parseAdditive()
{
    // Products are complete before a sum sees them: 2 + 3 * 4 groups as 2 + (3 * 4), and 10 - 3 -
    // 2 as (10 - 3) - 2.
    auto left = parseMultiplicative();
    while (cursor_.check(TokenKind::Plus) || cursor_.check(TokenKind::Minus)) {
        const Token& op = cursor_.advance();
        auto node = ast::makeExpr(ExprKind::Binary, op.pos);
        node->op = op.kind == TokenKind::Plus ? BinaryOp::Add : BinaryOp::Subtract;
        ast::addChild(*node, std::move(left));
        ast::addChild(*node, parseMultiplicative());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr ExpressionParser::parseMultiplicative()
{
    auto left = parseUnary();
    // The three operators share one level and group from the left, so 8 / 4 * 2 is (8 / 4) * 2.
    while (cursor_.check(TokenKind::Star) || cursor_.check(TokenKind::Slash) || cursor_.check(TokenKind::Percent)) {
        const Token& op = cursor_.advance();
        auto node = ast::makeExpr(ExprKind::Binary, op.pos);
        node->op = op.kind == TokenKind::Star    ? BinaryOp::Multiply
                 : op.kind == TokenKind::Slash ? BinaryOp::Divide
                                               : BinaryOp::Remainder;
        ast::addChild(*node, std::move(left));
        ast::addChild(*node, parseUnary());
        left = checkedDepth(std::move(node));
    }
    return left;
}

ExprPtr ExpressionParser::parseUnary()
{
    if (!cursor_.check(TokenKind::Minus))
        return parsePostfix();
    TokenCursor::NestingGuard guard(cursor_, cursor_.peek().pos);
    const SourcePos pos = cursor_.advance().pos;
    // Calls, indexes and fields bind tighter than the minus, so -a[0] negates the item and not a.
    auto operand = parseUnary();
    // A minus before a literal number is folded into the constant, leaving nothing to negate at
    // run time. The new node takes the position of the minus sign, and - -5 folds twice to give 5.
    if (operand->kind == ExprKind::Constant && operand->constant.is(ValueKind::Integer))
        return ast::makeConstant(Value::integer(-operand->constant.asInteger()), pos);
    if (operand->kind == ExprKind::Constant && operand->constant.is(ValueKind::Decimal))
        return ast::makeConstant(Value::decimal(-operand->constant.asDecimal()), pos);
    auto node = ast::makeExpr(ExprKind::Negate, pos);
    ast::addChild(*node, std::move(operand));
    return node;
}

ExprPtr ExpressionParser::parsePostfix()
{
    // Each suffix wraps what was read so far, so a.b(1)[2] becomes an index of a call of a field
    // of a.
    auto expr = parsePrimary();
    for (;;) {
        if (cursor_.check(TokenKind::LeftParen)) {
            auto call = ast::makeExpr(ExprKind::Call, cursor_.advance().pos);
            // Places the call at its callee instead of at the parenthesis; for a.b(1) that is the
            // name b. This has to happen before the next line moves expr away.
            call->pos = expr->pos;
            // The callee must go in first, as children[0], with the arguments that parseItems()
            // appends following it.
            ast::addChild(*call, std::move(expr));
            parseItems(*call, TokenKind::RightParen, "')'");
            expr = std::move(call);
        } else if (cursor_.check(TokenKind::LeftBracket)) {
            auto index = ast::makeExpr(ExprKind::Index, cursor_.advance().pos);
            ast::addChild(*index, std::move(expr));
            ast::addChild(*index, parse());
            cursor_.expect(TokenKind::RightBracket, "']'");
            expr = std::move(index);
        } else if (cursor_.check(TokenKind::Dot)) {
            cursor_.advance();
            const Token& name = cursor_.expect(TokenKind::Name, "सदस्यको नाम");
            auto field = ast::makeExpr(ExprKind::Field, name.pos);
            field->name = name.text;
            ast::addChild(*field, std::move(expr));
            expr = std::move(field);
        } else {
            return expr;
        }
        expr = checkedDepth(std::move(expr));
    }
}

// Items of a list or arguments of a call; a line may break after "(", "[" or ",".
void ExpressionParser::parseItems(Expr& into, TokenKind closing, const char* closingText)
{
    // Line breaks are skipped before the test for the closing token, so an empty list may span
    // lines. After a comma another item is required, so [1, 2,] is an error.
    cursor_.skipNewlines();
    if (cursor_.match(closing))
        return;
    do {
        cursor_.skipNewlines();
        ast::addChild(into, parse());
    } while (cursor_.match(TokenKind::Comma));
    cursor_.expect(closing, closingText);
}

// {key: value, ...}; like lists, a line may break after "{" or ",".
void ExpressionParser::parseMapEntries(Expr& into)
{
    cursor_.skipNewlines();
    if (cursor_.match(TokenKind::RightBrace))
        return;
    do {
        cursor_.skipNewlines();
        // Key and value are added in turn, which keeps the children in pairs. A key is a full
        // expression, not just a name or text.
        ast::addChild(into, parse());
        cursor_.expect(TokenKind::Colon, "':'");
        ast::addChild(into, parse());
    } while (cursor_.match(TokenKind::Comma));
    cursor_.expect(TokenKind::RightBrace, "'}'");
}

ExprPtr ExpressionParser::parsePrimary()
{
    // The cases below still read this reference after advance(), so moving the cursor must leave
    // earlier tokens in place.
    const Token& token = cursor_.peek();
    switch (token.kind) {
    case TokenKind::Integer: cursor_.advance(); return ast::makeConstant(Value::integer(token.integer), token.pos);
    case TokenKind::Decimal: cursor_.advance(); return ast::makeConstant(Value::decimal(token.decimal), token.pos);
    case TokenKind::Text: cursor_.advance(); return ast::makeConstant(Value::text(token.text), token.pos);
    case TokenKind::True: cursor_.advance(); return ast::makeConstant(Value::boolean(true), token.pos);
    case TokenKind::False: cursor_.advance(); return ast::makeConstant(Value::boolean(false), token.pos);
    case TokenKind::Null: cursor_.advance(); return ast::makeConstant(Value(), token.pos);
    case TokenKind::Name: cursor_.advance(); return ast::makeName(token.text, token.pos);
    case TokenKind::This: cursor_.advance(); return ast::makeExpr(ExprKind::This, token.pos);
    case TokenKind::LeftBracket: {
        auto list = ast::makeExpr(ExprKind::List, cursor_.advance().pos);
        parseItems(*list, TokenKind::RightBracket, "']'");
        return list;
    }
    case TokenKind::LeftBrace: {
        auto map = ast::makeExpr(ExprKind::Map, cursor_.advance().pos);
        parseMapEntries(*map);
        return map;
    }
    case TokenKind::LeftParen: {
        cursor_.advance();
        // Parentheses add no node of their own, since the shape of the tree already holds the
        // grouping. That is why -(5) is folded like -5.
        auto inner = parse();
        cursor_.expect(TokenKind::RightParen, "')'");
        return inner;
    }
    case TokenKind::New: {
        cursor_.advance();
        const Token& name = cursor_.expect(TokenKind::Name, "प्रकारको नाम");
        auto node = ast::makeExpr(ExprKind::New, token.pos);
        node->name = name.text;
        // The parentheses are required even when there are no arguments.
        cursor_.expect(TokenKind::LeftParen, "'('");
        parseItems(*node, TokenKind::RightParen, "')'");
        return node;
    }
    // No return follows, so failUnexpected() must not come back to this method.
    default: cursor_.failUnexpected("अभिव्यक्ति");
    }
}

} // namespace tarvik
