// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Scanner.h"

#include "Format.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace pascal {

namespace {

// Cuts program text into tokens one at a time, on demand. next() skips blanks and comments, notes
// where the token starts, and lets the first character choose between word(), number(), string()
// and the operator tables. These share one cursor of offset, line and column, which they read
// through peek() and move only through advance(), so positions in messages stay in step with the
// text. A word's kind comes from a sorted table built once from the keyword lists, and spelling()
// goes the other way, from kind to text. Malformed input ends in failAt(), which does not return.
bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    // Larger than every base in use, so a loop on digitValue(peek()) < base stops at any other
    // character, and at the null that peek() gives past the end.
    return 99;
}

using Kind = Token::Kind;

// The operators and delimiters of two characters, then those of one.
constexpr std::array<std::pair<const char *, Kind>, 5> pairs = {{
    {":=", Kind::Becomes},
    {"<=", Kind::LessEqual},
    {">=", Kind::GreaterEqual},
    {"<>", Kind::NotEqual},
    {"..", Kind::Ellipsis},
}};
// Tried only after the pairs, since several of these characters also begin a pair.
constexpr std::array<std::pair<char, Kind>, 17> singles = {{
    {'+', Kind::Plus},
    {'-', Kind::Minus},
    {'*', Kind::Times},
    {'/', Kind::Slash},
    {'=', Kind::Equal},
    {'<', Kind::Less},
    {'>', Kind::Greater},
    {'(', Kind::LeftParen},
    {')', Kind::RightParen},
    {'[', Kind::LeftBracket},
    {']', Kind::RightBracket},
    {',', Kind::Comma},
    {';', Kind::Semicolon},
    {':', Kind::Colon},
    {'.', Kind::Period},
    {'^', Kind::Caret},
    {'@', Kind::At},
}};

// Spelt in lower case, because wordKind() is handed the lowered word and compares exactly. The
// order here does not matter to the lookup, which sorts its own copy.
constexpr std::array<std::pair<const char *, Kind>, 30> keywords = {{
    {"and", Kind::And},
    {"array", Kind::Array},
    {"begin", Kind::Begin},
    {"break", Kind::Break},
    {"case", Kind::Case},
    {"const", Kind::Const},
    {"continue", Kind::Continue},
    {"div", Kind::Div},
    {"do", Kind::Do},
    {"downto", Kind::Downto},
    {"else", Kind::Else},
    {"end", Kind::End},
    {"for", Kind::For},
    {"function", Kind::Function},
    {"if", Kind::If},
    {"mod", Kind::Mod},
    {"not", Kind::Not},
    {"of", Kind::Of},
    {"or", Kind::Or},
    {"otherwise", Kind::Otherwise},
    {"procedure", Kind::Procedure},
    {"program", Kind::Program},
    {"repeat", Kind::Repeat},
    {"then", Kind::Then},
    {"to", Kind::To},
    {"type", Kind::Type},
    {"until", Kind::Until},
    {"var", Kind::Var},
    {"while", Kind::While},
    {"xor", Kind::Xor},
}};

// Reserved in objfpc mode, though this engine has no use for them.
constexpr std::array<const char *, 14> reservedWords = {
    "as", "dispinterface", "except",   "exports",  "finalization",   "finally",    "initialization",
    "is", "library",       "operator", "property", "resourcestring", "specialize", "threadvar",
};

// Free Pascal's reserved words for what this engine does not run.
constexpr std::array<const char *, 24> unsupportedWords = {
    "record",    "set",         "file",       "goto",  "label", "with",      "uses",
    "string",    "packed",      "object",     "class", "nil",   "in",        "shl",
    "shr",       "try",         "raise",      "unit",  "asm",   "interface", "implementation",
    "inherited", "constructor", "destructor",
};

// A sorted table, searched by halves: hashing every word of a program costs
// more than the few comparisons of short words.
Kind wordKind(const QString &word)
{
    using Entry = std::pair<QString, Kind>;
    // Built on the first call and kept for the rest of the process, so later scanners pay only for
    // the search.
    static const std::vector<Entry> kinds = [] {
        std::vector<Entry> table;
        table.reserve(keywords.size() + reservedWords.size() + unsupportedWords.size());
        for (const auto &[spelt, kind] : keywords)
            table.emplace_back(QLatin1String(spelt), kind);
        for (const char *spelt : reservedWords)
            table.emplace_back(QLatin1String(spelt), Kind::Reserved);
        for (const char *spelt : unsupportedWords)
            table.emplace_back(QLatin1String(spelt), Kind::Unsupported);
        // The binary search below needs this order; the three lists are appended one after another
        // and are not sorted as a whole.
        std::sort(table.begin(), table.end());
        return table;
    }();
    const auto found =
        std::lower_bound(kinds.begin(), kinds.end(), word,
                         [](const Entry &entry, const QString &key) { return entry.first < key; });
    // lower_bound gives the first entry not less than the word, which need not be equal to it:
    // "doo" lands on "downto" and is therefore an identifier.
    return found != kinds.end() && found->first == word ? found->second : Kind::Identifier;
}

} // namespace

// Searches the same tables the scanner reads from, so messages and syntax agree. Kinds without one
// fixed spelling, such as Identifier, Integer or Reserved, give an empty string.
QString spelling(Token::Kind kind)
{
    for (const auto &[spelt, pairKind] : pairs) {
        if (pairKind == kind)
            return QLatin1String(spelt);
    }
    for (const auto &[spelt, singleKind] : singles) {
        if (singleKind == kind)
            return {QLatin1Char(spelt)};
    }
    for (const auto &[spelt, keywordKind] : keywords) {
        if (keywordKind == kind)
            return QLatin1String(spelt);
    }
    return {};
}

// Only a reference to the text is kept, so the caller's string must outlive the scanner and stay
// unchanged while it is in use.
Scanner::Scanner(const QString &text) : m_text(text) {}

QChar Scanner::peek(int ahead) const
{
    // Past the end the answer is a null character, which lets callers look one or two ahead
    // without a bounds check. A null may also stand in the text itself, so a test for the end
    // compares m_position.
    const int at = m_position + ahead;
    return at < m_text.size() ? m_text.at(at) : QChar();
}

void Scanner::advance()
{
    if (m_position >= m_text.size())
        return;
    // Only '\n' starts a new line; the '\r' of a "\r\n" just takes up a column, so such a pair
    // counts as one line.
    if (m_text.at(m_position) == u'\n') {
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
    ++m_position;
}

// Free Pascal's objfpc mode nests comments of the same kind.
void Scanner::skipBraceComment()
{
    // Kept for the message: an unclosed comment runs to the end of the text, and only its opening
    // tells the reader where to look.
    const int line = m_line;
    const int column = m_column;
    // The opening brace is taken before the loop, as depth already counts it. In "{a{b}c}" depth
    // then goes 1, 2, 1, 0, and the loop stops just after the last brace.
    advance();
    int depth = 1;
    while (m_position < m_text.size() && depth > 0) {
        if (peek() == u'{')
            ++depth;
        else if (peek() == u'}')
            --depth;
        advance();
    }
    if (depth > 0)
        failAt(Position{line, column}, QStringLiteral("незакрытый комментарий: нет «}»"));
}

void Scanner::skipParenComment()
{
    const int line = m_line;
    const int column = m_column;
    // Both opening characters go before the loop starts; otherwise the star of "(*)" would pair
    // with the parenthesis and close the comment at once.
    advance();
    advance();
    int depth = 1;
    while (m_position < m_text.size() && depth > 0) {
        if (peek() == u'(' && peek(1) == u'*') {
            ++depth;
            // With the common advance() below, this takes both characters of the mark, so its star
            // cannot serve again as the start of "*)".
            advance();
        } else if (peek() == u'*' && peek(1) == u')') {
            --depth;
            advance();
        }
        advance();
    }
    if (depth > 0)
        failAt(Position{line, column}, QStringLiteral("незакрытый комментарий: нет «*)»"));
}

void Scanner::skipBlanksAndComments()
{
    for (;;) {
        const QChar c = peek();
        // Both tests are needed: a null character inside the text is not the end, and next() then
        // refuses it as an invalid character.
        if (c.isNull() && m_position >= m_text.size())
            return;
        // 0xFEFF is the byte order mark, skipped like a blank.
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'
            || c == QChar(0xFEFF)) {
            advance();
        } else if (c == u'{') {
            skipBraceComment();
        } else if (c == u'(' && peek(1) == u'*') {
            skipParenComment();
        } else if (c == u'/' && peek(1) == u'/') {
            // The line end itself is left for the next round, where it is skipped as a blank and
            // advance() counts the line.
            while (m_position < m_text.size() && peek() != u'\n')
                advance();
        } else {
            return;
        }
    }
}

Token Scanner::next()
{
    skipBlanksAndComments();
    Token token;
    token.line = m_line;
    token.column = m_column;
    // The default kind is EndOfText, so further calls at the end keep returning it, with the
    // position where the text ends.
    if (m_position >= m_text.size())
        return token;
    const QChar c = peek();
    if (isLetter(c))
        return word();
    // A base sign counts as a number only with a digit right after it. A lone "$" falls through to
    // the tables, which do not hold it, and is refused below.
    if (isDigit(c) || ((c == u'$' || c == u'%' || c == u'&') && digitValue(peek(1)) < 16))
        return number();
    if (c == u'\'' || c == u'#')
        return string();
    // Longer operators come first; otherwise "<=" would come out as Less followed by Equal.
    for (const auto &[spelt, kind] : pairs) {
        if (c == QLatin1Char(spelt[0]) && peek(1) == QLatin1Char(spelt[1])) {
            token.kind = kind;
            token.text = QLatin1String(spelt);
            advance();
            advance();
            return token;
        }
    }
    for (const auto &[spelt, kind] : singles) {
        if (c == QLatin1Char(spelt)) {
            token.kind = kind;
            token.text = c;
            advance();
            return token;
        }
    }
    failAt(Position{m_line, m_column}, QStringLiteral("недопустимый символ «%1»").arg(c));
}

Token Scanner::word()
{
    Token token;
    token.line = m_line;
    token.column = m_column;
    const int start = m_position;
    while (isLetter(peek()) || isDigit(peek()))
        advance();
    token.text = m_text.mid(start, m_position - start);
    // Words are ASCII: lower case without Unicode's tables.
    token.word = token.text;
    // Iterating by non-const reference detaches this string from token.text, with which it shares
    // its data until then. So `Begin` keeps its capital in text while word becomes "begin".
    for (QChar &c : token.word) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    token.kind = wordKind(token.word);
    return token;
}

// Decimal, $hex, %binary and &octal integers; reals with a fraction or an
// exponent. "1..5" is an integer followed by "..".
Token Scanner::number()
{
    Token token;
    token.kind = Token::Kind::Integer;
    token.line = m_line;
    token.column = m_column;
    const int start = m_position;
    int base = 10;
    if (peek() == u'$')
        base = 16;
    else if (peek() == u'%')
        base = 2;
    else if (peek() == u'&')
        base = 8;
    if (base != 10)
        advance();
    bool tooLarge = false;
    std::uint64_t value = 0;
    // In base 10 the letter e has the value 14, so the loop stops there and leaves an exponent to
    // the code below.
    while (digitValue(peek()) < base) {
        const auto digit = static_cast<std::uint64_t>(digitValue(peek()));
        // Tests whether value * base + digit would pass 64 bits without computing it. In decimal,
        // 1844674407370955161 may still take a 5 but not a 6. The result is only noted, because a
        // fraction or exponent may follow, and the number is then read from its text.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit)
                        / static_cast<std::uint64_t>(base))
            tooLarge = true;
        // Unsigned arithmetic wraps without undefined behaviour; once tooLarge is set the value is
        // no longer used.
        value = value * static_cast<std::uint64_t>(base) + digit;
        advance();
    }
    bool isReal = false;
    // fpc also takes an exponent straight after the point: 5.e3
    const auto exponentAt = [this](int offset) {
        return (peek(offset) == u'e' || peek(offset) == u'E')
               && (isDigit(peek(offset + 1))
                   || ((peek(offset + 1) == u'+' || peek(offset + 1) == u'-')
                       && isDigit(peek(offset + 2))));
    };
    // A point belongs to the number only before a digit or an exponent. In "1..5" a second point
    // follows, so the integer 1 ends here and next() finds the ".." afterwards.
    if (base == 10 && peek() == u'.' && (isDigit(peek(1)) || exponentAt(1))) {
        isReal = true;
        advance();
        while (isDigit(peek()))
            advance();
    }
    // Also handles the exponent of 5.e3, as the branch above has by then moved past the point.
    if (base == 10 && exponentAt(0)) {
        isReal = true;
        advance();
        if (peek() == u'+' || peek() == u'-')
            advance();
        while (isDigit(peek()))
            advance();
    }
    token.text = m_text.mid(start, m_position - start);
    // A number may not run into a word: "12ab" is refused here, and the message quotes "12a".
    if (isLetter(peek()))
        failAt(Position{m_line, m_column},
               QStringLiteral("неверная запись числа «%1»").arg(token.text + peek()));
    if (isReal) {
        token.kind = Token::Kind::Real;
        const auto real = format::readReal(token.text);
        if (!real)
            failAt(token.position(), QStringLiteral("неверная запись числа «%1»").arg(token.text));
        token.real = *real;
        return token;
    }
    // From 9223372036854775808 up to the largest unsigned 64-bit value a decimal becomes a real.
    // Anything longer, and a number in another base above the signed range, is refused.
    if (tooLarge || value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        if (base != 10 || tooLarge)
            failAt(token.position(), QStringLiteral("слишком большое число %1").arg(token.text));
        // Free Pascal reads such a decimal as a real.
        token.kind = Token::Kind::Real;
        token.real = static_cast<long double>(value);
        return token;
    }
    token.integer = static_cast<std::int64_t>(value);
    return token;
}

// 'text', with '' for a quote, and #code characters, joined as written:
// 'one'#10'two'.
Token Scanner::string()
{
    Token token;
    token.kind = Token::Kind::String;
    token.line = m_line;
    token.column = m_column;
    // Each round takes one quoted piece or one #code. Pieces join only when nothing stands between
    // them; even a blank ends the literal.
    for (;;) {
        if (peek() == u'\'') {
            // The start of this piece, not of the whole literal, so the message points at the
            // quote left open.
            const int line = m_line;
            const int column = m_column;
            advance();
            for (;;) {
                if (m_position >= m_text.size() || peek() == u'\n' || peek() == u'\r')
                    failAt(Position{line, column},
                           QStringLiteral("незакрытая строка: нет «'» до конца строки"));
                if (peek() == u'\'') {
                    // Two quotes in a row stand for one and do not close the piece: 'it''s' gives
                    // it's.
                    if (peek(1) == u'\'') {
                        token.text += u'\'';
                        advance();
                        advance();
                        continue;
                    }
                    advance();
                    break;
                }
                token.text += peek();
                advance();
            }
        } else if (peek() == u'#') {
            const int line = m_line;
            const int column = m_column;
            advance();
            int base = 10;
            if (peek() == u'$') {
                base = 16;
                advance();
            }
            if (digitValue(peek()) >= base)
                failAt(Position{line, column}, QStringLiteral("после «#» ожидался код символа"));
            int code = 0;
            while (digitValue(peek()) < base) {
                code = code * base + digitValue(peek());
                // Checked after each digit, so code cannot overflow however many digits follow.
                // For #$41 it is 4, then 4 * 16 + 1 = 65.
                if (code > 255)
                    failAt(Position{line, column}, QStringLiteral("код символа больше 255"));
                advance();
            }
            token.text += QChar(code);
        } else {
            return token;
        }
    }
}

} // namespace pascal
