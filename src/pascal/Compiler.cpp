// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Compiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <utility>
#include <vector>

namespace pascal {

namespace {

using Op = Expression::Op;
using Kind = Token::Kind;
using Base = Type::Base;

constexpr std::int64_t maximumCells = 4'000'000;

// "1 значение", "2 значения", "5 значений", "21 значение", "12 значений".
QString valueCount(std::int64_t count)
{
    const std::int64_t lastTwo = count % 100;
    const std::int64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("%1 значений").arg(count);
    if (last == 1)
        return QStringLiteral("%1 значение").arg(count);
    if (last >= 2 && last <= 4)
        return QStringLiteral("%1 значения").arg(count);
    return QStringLiteral("%1 значений").arg(count);
}

QString tokenText(const Token &token)
{
    switch (token.kind) {
    case Kind::EndOfText: return QStringLiteral("конец текста");
    case Kind::String: return QStringLiteral("'%1'").arg(token.text);
    default: return token.text;
    }
}

// What the engine says of a word of Pascal it does not run.
QString unsupportedMessage(const Token &token)
{
    const QString &word = token.word;
    if (word == u"procedure" || word == u"function")
        return QStringLiteral("процедуры и функции программы не поддерживаются");
    if (word == u"uses")
        return QStringLiteral("подключение модулей (uses) не поддерживается");
    if (word == u"record")
        return QStringLiteral("записи (record) не поддерживаются");
    if (word == u"string" || word == u"ansistring" || word == u"shortstring")
        return QStringLiteral("строковые переменные не поддерживаются");
    return QStringLiteral("«%1» не поддерживается").arg(token.text);
}

} // namespace

// Guards the recursion of nested statements and expressions, so that a
// deeply nested text gives a message instead of exhausting the stack.
class Compiler::Depth
{
public:
    explicit Depth(Compiler &compiler) : m_compiler(compiler)
    {
        if (++m_compiler.m_depth > maximumDepth)
            m_compiler.fail(QStringLiteral("слишком глубокая вложенность"));
    }
    ~Depth() { --m_compiler.m_depth; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    Compiler &m_compiler;
};

std::unique_ptr<ProgramData> Compiler::compile(const QString &text)
{
    Compiler compiler(text);
    return compiler.run();
}

Compiler::Compiler(const QString &text)
    : m_scanner(text), m_data(std::make_unique<ProgramData>()), m_typing(*m_data)
{
    // One growth instead of many: a line of a school program makes a
    // dozen nodes and a few instructions.
    m_data->expressions.reserve(static_cast<std::size_t>(text.size() / 4));
    m_data->instructions.reserve(static_cast<std::size_t>(text.size() / 16));
    m_data->loopSets.emplace_back();
    m_loopSetIds.emplace_back();
    m_loopSetIndex[{}] = 0;
    m_token = m_scanner.next();
}

std::unique_ptr<ProgramData> Compiler::run()
{
    parseProgram();
    for (std::size_t k = 1; k < m_loopSetIds.size(); ++k) {
        std::vector<LoopLines> set;
        for (const int id : m_loopSetIds[k])
            set.push_back(m_loops[static_cast<std::size_t>(id)]);
        m_data->loopSets.push_back(std::move(set));
    }
    m_data->forLoopCount = m_forLoopCount;
    return std::move(m_data);
}

// Tokens and errors

void Compiler::advance()
{
    m_previous = std::move(m_token);
    m_token = m_scanner.next();
}

bool Compiler::is(Token::Kind kind) const
{
    return m_token.kind == kind;
}

void Compiler::expect(Token::Kind kind)
{
    if (m_token.kind != kind)
        expected(kind);
    advance();
}

QString Compiler::identifier()
{
    if (m_token.kind != Kind::Identifier)
        expectedKind(QStringLiteral("имя"));
    QString name = m_token.text;
    advance();
    return name;
}

void Compiler::fail(const QString &message) const
{
    failAt(m_token.position(), message);
}

void Compiler::expected(Token::Kind kind) const
{
    checkUnsupported();
    fail(QStringLiteral("ожидалась «%1», а встретилось «%2»")
             .arg(spelling(kind), tokenText(m_token)));
}

// A kind of thing ("выражение", "имя") is named without quotes.
void Compiler::expectedKind(const QString &what) const
{
    checkUnsupported();
    fail(QStringLiteral("ожидалось %1, а встретилось «%2»").arg(what, tokenText(m_token)));
}

// Words of Pascal this engine does not run get a message of their own.
void Compiler::checkUnsupported() const
{
    switch (m_token.kind) {
    case Kind::Caret:
    case Kind::At: fail(QStringLiteral("указатели не поддерживаются"));
    case Kind::Unsupported: fail(unsupportedMessage(m_token));
    case Kind::Identifier:
        if (!findSymbol(m_token.word) && standardName(m_token.word) == Standard::Unsupported)
            fail(unsupportedMessage(m_token));
        return;
    default: return;
    }
}

// Names

const Compiler::Symbol *Compiler::findSymbol(const QString &word) const
{
    const auto found = m_symbols.find(word);
    return found == m_symbols.end() ? nullptr : &found->second;
}

Compiler::Standard Compiler::standardName(const QString &word)
{
    // Sorted and searched by halves, as the scanner's keywords are.
    using Entry = std::pair<QString, Standard>;
    static const std::vector<Entry> names = [] {
        std::vector<Entry> table = {
            {QStringLiteral("integer"), Standard::Integer},
            {QStringLiteral("longint"), Standard::Integer},
            {QStringLiteral("real"), Standard::Real},
            {QStringLiteral("boolean"), Standard::Boolean},
            {QStringLiteral("char"), Standard::Char},
            {QStringLiteral("true"), Standard::True},
            {QStringLiteral("false"), Standard::False},
            {QStringLiteral("maxint"), Standard::Maxint},
            {QStringLiteral("abs"), Standard::Abs},
            {QStringLiteral("sqr"), Standard::Sqr},
            {QStringLiteral("sqrt"), Standard::Sqrt},
            {QStringLiteral("round"), Standard::Round},
            {QStringLiteral("trunc"), Standard::Trunc},
            {QStringLiteral("odd"), Standard::Odd},
            {QStringLiteral("ord"), Standard::Ord},
            {QStringLiteral("chr"), Standard::Chr},
            {QStringLiteral("succ"), Standard::Succ},
            {QStringLiteral("pred"), Standard::Pred},
            {QStringLiteral("upcase"), Standard::Upcase},
            {QStringLiteral("random"), Standard::Random},
            {QStringLiteral("low"), Standard::Low},
            {QStringLiteral("high"), Standard::High},
            {QStringLiteral("write"), Standard::Write},
            {QStringLiteral("writeln"), Standard::Writeln},
            {QStringLiteral("read"), Standard::Read},
            {QStringLiteral("readln"), Standard::Readln},
            {QStringLiteral("inc"), Standard::Inc},
            {QStringLiteral("dec"), Standard::Dec},
            {QStringLiteral("randomize"), Standard::Randomize},
            {QStringLiteral("halt"), Standard::Halt},
            {QStringLiteral("exit"), Standard::Exit},
        };
        // The rest of the System unit that school programs reach for. Names
        // of other units (max and min of math, clrscr of crt) are unknown
        // names, as for Free Pascal without their `uses`.
        for (const char *word :
             {"ansistring", "shortstring", "int64",    "byte",      "word",   "shortint",
              "smallint",   "cardinal",    "longword", "qword",     "double", "single",
              "extended",   "text",        "length",   "copy",      "pos",    "str",
              "val",        "sin",         "cos",      "exp",       "ln",     "arctan",
              "pi",         "int",         "frac",     "eof",       "eoln",   "assign",
              "reset",      "rewrite",     "close",    "setlength", "swap",   "exclude",
              "include",    "new",         "dispose",  "boolean16", "real48", "variant"})
            table.emplace_back(QLatin1String(word), Standard::Unsupported);
        std::sort(table.begin(), table.end());
        return table;
    }();
    const auto found =
        std::lower_bound(names.begin(), names.end(), word,
                         [](const Entry &entry, const QString &key) { return entry.first < key; });
    return found != names.end() && found->first == word ? found->second : Standard::None;
}

void Compiler::declare(const Token &at, const QString &name, Symbol symbol)
{
    const QString word = name.toLower();
    if (m_symbols.contains(word) || word == m_programName)
        failAt(at.position(), QStringLiteral("имя «%1» уже объявлено").arg(name));
    // The standard types and constants cannot be declared again; the
    // standard functions and procedures can, as in Free Pascal.
    switch (standardName(word)) {
    case Standard::Integer:
    case Standard::Real:
    case Standard::Boolean:
    case Standard::Char:
    case Standard::True:
    case Standard::False:
    case Standard::Maxint:
        failAt(at.position(), QStringLiteral("имя «%1» уже объявлено").arg(name));
    default: break;
    }
    m_symbols.emplace(word, symbol);
}

// Instructions

int Compiler::here() const
{
    return static_cast<int>(m_data->instructions.size());
}

int Compiler::generate(Instruction instruction)
{
    instruction.loopSet = currentLoopSet();
    m_data->instructions.push_back(std::move(instruction));
    return here() - 1;
}

int Compiler::currentLoopSet()
{
    std::vector<int> ids;
    ids.reserve(m_loopStack.size());
    for (const LoopContext &loop : m_loopStack)
        ids.push_back(loop.id);
    const auto found = m_loopSetIndex.find(ids);
    if (found != m_loopSetIndex.end())
        return found->second;
    const int index = static_cast<int>(m_loopSetIds.size());
    m_loopSetIds.push_back(ids);
    m_loopSetIndex.emplace(std::move(ids), index);
    return index;
}

void Compiler::patch(int instruction, int target)
{
    m_data->instructions[static_cast<std::size_t>(instruction)].jump = target;
}

int Compiler::startLoop(int line, int forVariable)
{
    const int id = static_cast<int>(m_loops.size());
    m_loops.push_back(LoopLines{line, line});
    m_loopStack.push_back(LoopContext{id, forVariable, {}, {}});
    return id;
}

// Ends the loop started last: its lines run to the last token read, and
// its break and continue statements learn where they go.
void Compiler::finishLoop(int continueTarget, int exitTarget)
{
    LoopContext loop = std::move(m_loopStack.back());
    m_loopStack.pop_back();
    m_loops[static_cast<std::size_t>(loop.id)].last = m_previous.line;
    for (const int jump : loop.breaks)
        patch(jump, exitTarget);
    for (const int jump : loop.continues)
        patch(jump, continueTarget);
}

// Declarations

// program = ["program" name ["(" names ")"] ";"] block "."
void Compiler::parseProgram()
{
    if (is(Kind::Program)) {
        advance();
        // Free Pascal declares the program's name: no variable may take it.
        m_programName = identifier().toLower();
        if (is(Kind::LeftParen)) {
            advance();
            identifier();
            while (is(Kind::Comma)) {
                advance();
                identifier();
            }
            expect(Kind::RightParen);
        }
        expect(Kind::Semicolon);
    }
    parseBlock();
    if (!is(Kind::Period))
        expected(Kind::Period);
}

// block = {constSection | typeSection | varSection} "begin" statements "end"
void Compiler::parseBlock()
{
    for (;;) {
        if (is(Kind::Const))
            parseConstSection();
        else if (is(Kind::Type))
            parseTypeSection();
        else if (is(Kind::Var))
            parseVarSection();
        else
            break;
    }
    if (!is(Kind::Begin))
        expected(Kind::Begin);
    advance();
    parseStatementSequence();
    if (!is(Kind::End))
        expected(Kind::End);
    advance();
    Instruction end;
    end.kind = Instruction::Kind::End;
    for (const int jump : m_stops)
        patch(jump, here());
    generate(end);
}

// constSection = "const" {name ("=" expression | ":" type "=" initialValue) ";"}
void Compiler::parseConstSection()
{
    advance();
    do {
        const Token at = m_token;
        const QString name = identifier();
        if (is(Kind::Colon)) {
            advance();
            const TypeInfo type = parseType();
            expect(Kind::Equal);
            declareVariable(at, name, type, true);
        } else {
            expect(Kind::Equal);
            const int value = constantExpression();
            declare(at, name, Symbol{Symbol::Kind::Constant, value});
        }
        expect(Kind::Semicolon);
    } while (is(Kind::Identifier));
}

// typeSection = "type" {name "=" type ";"}
void Compiler::parseTypeSection()
{
    advance();
    do {
        const Token at = m_token;
        const QString name = identifier();
        expect(Kind::Equal);
        TypeInfo type = parseType();
        m_types.push_back(type);
        declare(at, name, Symbol{Symbol::Kind::TypeName, static_cast<int>(m_types.size()) - 1});
        expect(Kind::Semicolon);
    } while (is(Kind::Identifier));
}

// varSection = "var" {name {"," name} ":" type ["=" initialValue] ";"}
void Compiler::parseVarSection()
{
    advance();
    do {
        std::vector<std::pair<Token, QString>> names;
        for (;;) {
            const Token at = m_token;
            names.emplace_back(at, identifier());
            if (!is(Kind::Comma))
                break;
            advance();
        }
        expect(Kind::Colon);
        const TypeInfo type = parseType();
        if (is(Kind::Equal)) {
            if (names.size() > 1)
                fail(QStringLiteral("начальное значение можно дать только одной переменной"));
            advance();
            declareVariable(names.front().first, names.front().second, type, true);
        } else {
            for (const auto &[at, name] : names)
                declareVariable(at, name, type, false);
        }
        expect(Kind::Semicolon);
    } while (is(Kind::Identifier));
}

void Compiler::declareVariable(const Token &at, const QString &name, const TypeInfo &type,
                               bool initialised)
{
    Variable variable;
    variable.name = name;
    variable.type = type.base;
    variable.ranges = type.ranges;
    variable.line = at.line;
    variable.initialised = initialised;
    Storage storage;
    storage.offset = static_cast<int>(m_data->initialMemory.size());
    std::int64_t size = 1;
    for (const IndexRange &range : type.ranges)
        size *= range.size();
    if (size + static_cast<std::int64_t>(m_data->initialMemory.size()) > maximumCells)
        failAt(at.position(), QStringLiteral("слишком большой массив %1: больше %2 элементов")
                                  .arg(name)
                                  .arg(maximumCells));
    storage.size = static_cast<int>(size);
    storage.low = type.low;
    storage.high = type.high;
    storage.typeName = type.name;
    const int index = static_cast<int>(m_data->variables.size());
    if (m_symbols.contains(name.toLower()))
        declare(at, name, Symbol{});
    m_data->initialMemory.resize(m_data->initialMemory.size() + static_cast<std::size_t>(size), 0);
    // The name is known only after its initial value, which cannot use it.
    if (initialised)
        parseInitialValue(type, storage.offset, 0);
    declare(at, name, Symbol{Symbol::Kind::Variable, index});
    m_data->variables.push_back(variable);
    m_data->storage.push_back(storage);
}

// initialValue = expression | "(" initialValue {"," initialValue} ")"
void Compiler::parseInitialValue(const TypeInfo &type, int offset, std::size_t dimension)
{
    const Depth depth(*this);
    if (dimension < type.ranges.size()) {
        const IndexRange &range = type.ranges[dimension];
        std::int64_t inner = 1;
        for (std::size_t k = dimension + 1; k < type.ranges.size(); ++k)
            inner *= type.ranges[k].size();
        expect(Kind::LeftParen);
        for (std::int64_t k = 0; k < range.size(); ++k) {
            if (k > 0) {
                if (is(Kind::RightParen))
                    fail(QStringLiteral("ожидалось %1, а получено %2")
                             .arg(valueCount(range.size()))
                             .arg(k));
                expect(Kind::Comma);
            }
            parseInitialValue(type, offset + static_cast<int>(k * inner), dimension + 1);
        }
        if (is(Kind::Comma))
            fail(QStringLiteral("лишнее значение: ожидалось %1").arg(valueCount(range.size())));
        expect(Kind::RightParen);
        return;
    }
    int value = constantExpression();
    value = m_typing.coerce(value, Type{Typing::baseOf(type.base)});
    const Expression &e = m_typing.node(value);
    if (type.base == BaseType::Real) {
        m_data->initialMemory[static_cast<std::size_t>(offset)] =
            std::bit_cast<std::int64_t>(static_cast<double>(e.op == Op::Constant ? e.real : 0));
        return;
    }
    checkRange(e, type);
    m_data->initialMemory[static_cast<std::size_t>(offset)] = e.integer;
}

void Compiler::checkRange(const Expression &e, const TypeInfo &type)
{
    if (e.integer < type.low || e.integer > type.high)
        failAt(e.position(),
               QStringLiteral("значение %1 вне диапазона %2").arg(e.integer).arg(type.name));
}

// type = name | "array" "[" range {"," range} "]" "of" type | constant ".." constant
Compiler::TypeInfo Compiler::parseType()
{
    const Depth depth(*this);
    checkUnsupported();
    if (is(Kind::Array)) {
        advance();
        if (!is(Kind::LeftBracket))
            fail(QStringLiteral("массивы без границ не поддерживаются"));
        advance();
        std::vector<IndexRange> ranges;
        ranges.push_back(parseIndexRange());
        while (is(Kind::Comma)) {
            advance();
            ranges.push_back(parseIndexRange());
        }
        expect(Kind::RightBracket);
        expect(Kind::Of);
        TypeInfo element = parseType();
        ranges.insert(ranges.end(), element.ranges.begin(), element.ranges.end());
        if (ranges.size() > 2)
            fail(QStringLiteral("массивы больше чем с двумя индексами не поддерживаются"));
        element.ranges = ranges;
        return element;
    }
    if (is(Kind::Identifier)) {
        const QString &word = m_token.word;
        const Symbol *symbol = findSymbol(word);
        if (symbol && symbol->kind == Symbol::Kind::TypeName) {
            advance();
            return m_types[static_cast<std::size_t>(symbol->index)];
        }
        TypeInfo type;
        type.name = word;
        switch (standardName(word)) {
        case Standard::Integer: advance(); return type;
        case Standard::Real:
            advance();
            type.base = BaseType::Real;
            return type;
        case Standard::Boolean:
            advance();
            type.base = BaseType::Boolean;
            type.low = 0;
            type.high = 1;
            return type;
        case Standard::Char:
            advance();
            type.base = BaseType::Char;
            type.low = 0;
            type.high = 255;
            return type;
        default: break;
        }
        if (!symbol)
            fail(QStringLiteral("неизвестный тип «%1»").arg(m_token.text));
    }
    // A subrange: low..high.
    const Token at = m_token;
    const int low = constantExpression();
    expect(Kind::Ellipsis);
    const int high = constantExpression();
    const Type lowType = m_typing.typeOf(low);
    if (lowType.base != m_typing.typeOf(high).base
        || (lowType.base != Base::Integer && lowType.base != Base::Char))
        failAt(at.position(),
               QStringLiteral(
                   "границы диапазона должны быть целыми числами или символами одного типа"));
    TypeInfo type;
    type.base = lowType.base == Base::Char ? BaseType::Char : BaseType::Integer;
    type.low = m_typing.node(low).integer;
    type.high = m_typing.node(high).integer;
    if (type.low > type.high)
        failAt(at.position(),
               QStringLiteral("нижняя граница %1 больше верхней %2").arg(type.low).arg(type.high));
    if (type.low < integerLow || type.high > integerHigh)
        failAt(at.position(), QStringLiteral("границы диапазона не помещаются в integer"));
    type.name = QStringLiteral("%1..%2").arg(type.low).arg(type.high);
    return type;
}

// range = constant ".." constant | the name of a subrange type
IndexRange Compiler::parseIndexRange()
{
    const Token at = m_token;
    if (is(Kind::Identifier)) {
        if (const Symbol *symbol = findSymbol(m_token.word);
            symbol && symbol->kind == Symbol::Kind::TypeName) {
            const TypeInfo &type = m_types[static_cast<std::size_t>(symbol->index)];
            if (type.isArray() || type.base == BaseType::Real
                || type.high - type.low >= maximumCells)
                fail(QStringLiteral("тип «%1» не годится для индекса массива").arg(m_token.text));
            advance();
            return IndexRange{type.low, type.high, type.base};
        }
        const Standard standard = standardName(m_token.word);
        if (standard == Standard::Char || standard == Standard::Boolean) {
            advance();
            return standard == Standard::Char ? IndexRange{0, 255, BaseType::Char}
                                              : IndexRange{0, 1, BaseType::Boolean};
        }
    }
    const int low = constantOrdinal();
    expect(Kind::Ellipsis);
    const int high = constantOrdinal();
    const Type type = m_typing.typeOf(low);
    if (m_typing.typeOf(high).base != type.base)
        m_typing.mismatch(high, type);
    IndexRange range{m_typing.node(low).integer, m_typing.node(high).integer,
                     type.base == Type::Base::Char      ? BaseType::Char
                     : type.base == Type::Base::Boolean ? BaseType::Boolean
                                                        : BaseType::Integer};
    if (range.low > range.high)
        failAt(at.position(),
               QStringLiteral("неверные границы массива: нижняя %1 больше верхней %2")
                   .arg(indexText(range.type, range.low), indexText(range.type, range.high)));
    if (range.high - range.low >= maximumCells || range.low < integerLow
        || range.high > integerHigh)
        failAt(at.position(), QStringLiteral("слишком большой массив: границы %1..%2")
                                  .arg(range.low)
                                  .arg(range.high));
    return range;
}

// Statements

// statements = statement {";" statement}
void Compiler::parseStatementSequence()
{
    for (;;) {
        parseStatement();
        if (is(Kind::Semicolon)) {
            advance();
            continue;
        }
        if (is(Kind::End) || is(Kind::Until) || is(Kind::EndOfText))
            return;
        expected(Kind::Semicolon);
    }
}

// statement = [assignment | call | compound | if | case | for | while
//             | repeat | "break" | "continue"]
void Compiler::parseStatement()
{
    const Depth depth(*this);
    checkUnsupported();
    switch (m_token.kind) {
    case Kind::Begin:
        advance();
        parseStatementSequence();
        expect(Kind::End);
        return;
    case Kind::If: parseIfStatement(); return;
    case Kind::Case: parseCaseStatement(); return;
    case Kind::For: parseForStatement(); return;
    case Kind::While: parseWhileStatement(); return;
    case Kind::Repeat: parseRepeatStatement(); return;
    case Kind::Break:
    case Kind::Continue: parseBreakOrContinue(); return;
    case Kind::Identifier: {
        const Symbol *symbol = findSymbol(m_token.word);
        if (symbol && symbol->kind == Symbol::Kind::Variable)
            parseAssignment();
        else if (symbol)
            fail(QStringLiteral("«%1» не переменная: ей нельзя присвоить значение")
                     .arg(m_token.text));
        else
            parseProcedureCall();
        return;
    }
    // The empty statement.
    case Kind::Semicolon:
    case Kind::End:
    case Kind::Until:
    case Kind::Else: return;
    default: expected(Kind::Semicolon);
    }
}

// assignment = designator ":=" expression
void Compiler::parseAssignment()
{
    const Token at = m_token;
    Instruction instruction;
    instruction.kind = Instruction::Kind::Assign;
    instruction.line = at.line;
    instruction.target = parseDesignator();
    checkNotForVariable(instruction.target, at);
    if (!is(Kind::Becomes))
        expected(Kind::Becomes);
    advance();
    const TypeInfo type = targetType(instruction.target);
    instruction.a = m_typing.coerce(parseExpression(), Type{Typing::baseOf(type.base)});
    if (type.base != BaseType::Real && m_typing.isConstant(instruction.a))
        checkRange(m_typing.node(instruction.a), type);
    generate(std::move(instruction));
}

void Compiler::checkNotForVariable(const Target &target, const Token &at) const
{
    for (const LoopContext &loop : m_loopStack) {
        if (loop.forVariable == target.variable)
            failAt(at.position(),
                   QStringLiteral("нельзя изменять переменную цикла «%1» внутри цикла")
                       .arg(m_data->variables[static_cast<std::size_t>(target.variable)].name));
    }
}

Compiler::TypeInfo Compiler::targetType(const Target &target) const
{
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    const Storage &storage = m_data->storage[static_cast<std::size_t>(target.variable)];
    TypeInfo type;
    type.base = variable.type;
    type.low = storage.low;
    type.high = storage.high;
    type.name = storage.typeName;
    return type;
}

// call = ("write" | "writeln" | "read" | "readln" | "inc" | "dec" | "randomize") [arguments]
void Compiler::parseProcedureCall()
{
    const Token at = m_token;
    const Standard standard = standardName(m_token.word);
    Instruction instruction;
    instruction.line = at.line;
    switch (standard) {
    case Standard::Write:
    case Standard::Writeln:
        advance();
        instruction.kind = Instruction::Kind::Write;
        instruction.newline = standard == Standard::Writeln;
        if (is(Kind::LeftParen))
            instruction.arguments = parseList(&Compiler::parseWriteArgument);
        break;
    case Standard::Read:
    case Standard::Readln:
        advance();
        instruction.kind = Instruction::Kind::Read;
        instruction.newline = standard == Standard::Readln;
        if (is(Kind::LeftParen))
            instruction.targets = parseList(&Compiler::parseReadTarget);
        if (instruction.targets.empty() && !instruction.newline)
            failAt(at.position(), QStringLiteral("read без переменных ничего не читает"));
        break;
    case Standard::Inc:
    case Standard::Dec: {
        advance();
        instruction.kind =
            standard == Standard::Inc ? Instruction::Kind::Inc : Instruction::Kind::Dec;
        expect(Kind::LeftParen);
        const Token targetAt = m_token;
        instruction.target = parseDesignator();
        checkNotForVariable(instruction.target, targetAt);
        const BaseType base = targetType(instruction.target).base;
        if (base == BaseType::Real)
            failAt(targetAt.position(),
                   QStringLiteral("%1 неприменима к переменной типа real").arg(at.word));
        if (is(Kind::Comma)) {
            advance();
            instruction.a = integerExpression();
        }
        expect(Kind::RightParen);
        break;
    }
    case Standard::Randomize:
        advance();
        instruction.kind = Instruction::Kind::Randomize;
        break;
    case Standard::Halt:
    case Standard::Exit:
        // In the main program both end the run: a step that goes to `end.`.
        advance();
        if (standard == Standard::Halt && is(Kind::LeftParen)) {
            advance();
            integerExpression();
            expect(Kind::RightParen);
        }
        instruction.kind = Instruction::Kind::Break;
        m_stops.push_back(here());
        break;
    case Standard::True:
    case Standard::False:
    case Standard::Maxint:
        fail(QStringLiteral("«%1» не переменная: ей нельзя присвоить значение").arg(m_token.text));
    default: checkUnsupported(); fail(QStringLiteral("неизвестное имя «%1»").arg(m_token.text));
    }
    generate(std::move(instruction));
}

// "(" [item {"," item}] ")"
template <typename Item>
std::vector<Item> Compiler::parseList(Item (Compiler::*parseItem)())
{
    std::vector<Item> items;
    expect(Kind::LeftParen);
    if (!is(Kind::RightParen)) {
        items.push_back((this->*parseItem)());
        while (is(Kind::Comma)) {
            advance();
            items.push_back((this->*parseItem)());
        }
    }
    expect(Kind::RightParen);
    return items;
}

// writeArgument = expression [":" expression [":" expression]]
WriteArgument Compiler::parseWriteArgument()
{
    WriteArgument argument;
    argument.value = parseExpression();
    if (is(Kind::Colon)) {
        advance();
        argument.width = integerExpression();
        if (is(Kind::Colon)) {
            const Token at = m_token;
            advance();
            argument.decimals = integerExpression();
            if (m_typing.typeOf(argument.value).base != Base::Real)
                failAt(at.position(),
                       QStringLiteral("число знаков после точки задаётся только для real"));
        }
    }
    return argument;
}

Target Compiler::parseReadTarget()
{
    const Token at = m_token;
    const Symbol *symbol = is(Kind::Identifier) ? findSymbol(m_token.word) : nullptr;
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        fail(QStringLiteral("ожидалась переменная, а встретилось «%1»").arg(tokenText(m_token)));
    const Target target = parseDesignator();
    checkNotForVariable(target, at);
    if (targetType(target).base == BaseType::Boolean)
        failAt(at.position(), QStringLiteral("значение типа boolean нельзя прочитать"));
    return target;
}

// if = "if" expression "then" statement ["else" statement]
void Compiler::parseIfStatement()
{
    const Token at = m_token;
    advance();
    Instruction test;
    test.kind = Instruction::Kind::Test;
    test.line = at.line;
    test.a = condition();
    expect(Kind::Then);
    const int testIndex = generate(std::move(test));
    parseStatement();
    if (is(Kind::Else)) {
        advance();
        Instruction jump;
        jump.kind = Instruction::Kind::Jump;
        const int jumpIndex = generate(std::move(jump));
        patch(testIndex, here());
        parseStatement();
        patch(jumpIndex, here());
    } else {
        patch(testIndex, here());
    }
}

// case = "case" expression "of" alternative {";" alternative} [";"]
//        ["else" statements] "end"
// alternative = label {"," label} ":" statement
void Compiler::parseCaseStatement()
{
    const Token at = m_token;
    advance();
    Instruction select;
    select.kind = Instruction::Kind::Case;
    select.line = at.line;
    select.a = parseExpression();
    const Type type = m_typing.typeOf(select.a);
    if (type.base != Base::Integer && type.base != Base::Char)
        failAt(m_typing.node(select.a).position(),
               QStringLiteral("case выбирает по целому числу или символу, а получен %1")
                   .arg(Typing::typeName(type)));
    expect(Kind::Of);
    const int selectIndex = generate(std::move(select));
    std::vector<int> ends;
    std::vector<CaseLabel> labels;
    while (!is(Kind::Else) && !is(Kind::Otherwise) && !is(Kind::End)) {
        for (;;) {
            const Token labelAt = m_token;
            const int lowIndex = constantExpression();
            if (m_typing.typeOf(lowIndex).base != type.base)
                m_typing.mismatch(lowIndex, type);
            CaseLabel label{m_typing.node(lowIndex).integer, m_typing.node(lowIndex).integer,
                            here()};
            if (is(Kind::Ellipsis)) {
                advance();
                const int highIndex = constantExpression();
                if (m_typing.typeOf(highIndex).base != type.base)
                    m_typing.mismatch(highIndex, type);
                label.high = m_typing.node(highIndex).integer;
            }
            for (const CaseLabel &other : labels) {
                if (label.low <= other.high && other.low <= label.high)
                    failAt(labelAt.position(),
                           QStringLiteral("метка варианта встречается в case дважды"));
            }
            labels.push_back(label);
            if (!is(Kind::Comma))
                break;
            advance();
        }
        expect(Kind::Colon);
        parseStatement();
        Instruction jump;
        jump.kind = Instruction::Kind::Jump;
        ends.push_back(generate(std::move(jump)));
        if (!is(Kind::Semicolon))
            break;
        advance();
    }
    if (is(Kind::Else) || is(Kind::Otherwise)) {
        advance();
        patch(selectIndex, here());
        parseStatementSequence();
    } else {
        patch(selectIndex, -1);
    }
    expect(Kind::End);
    const int end = here();
    Instruction &selectInstruction = m_data->instructions[static_cast<std::size_t>(selectIndex)];
    if (selectInstruction.jump < 0)
        selectInstruction.jump = end;
    selectInstruction.labels = std::move(labels);
    for (const int jump : ends)
        patch(jump, end);
}

// for = "for" name ":=" expression ("to" | "downto") expression "do" statement
void Compiler::parseForStatement()
{
    const Token at = m_token;
    advance();
    const Token variableAt = m_token;
    const Symbol *symbol = is(Kind::Identifier) ? findSymbol(m_token.word) : nullptr;
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        fail(QStringLiteral("ожидалась переменная цикла, а встретилось «%1»")
                 .arg(tokenText(m_token)));
    Instruction enter;
    enter.kind = Instruction::Kind::ForEnter;
    enter.line = at.line;
    enter.target = parseDesignator();
    const Variable &variable = m_data->variables[static_cast<std::size_t>(enter.target.variable)];
    if (variable.isArray())
        failAt(variableAt.position(),
               QStringLiteral("переменная цикла должна быть простой переменной"));
    if (variable.type == BaseType::Real)
        failAt(variableAt.position(), QStringLiteral("переменная цикла не может быть типа real"));
    checkNotForVariable(enter.target, variableAt);
    const TypeInfo type = targetType(enter.target);
    expect(Kind::Becomes);
    enter.a = m_typing.coerce(parseExpression(), Type{Typing::baseOf(type.base)});
    if (m_typing.isConstant(enter.a))
        checkRange(m_typing.node(enter.a), type);
    if (is(Kind::Downto))
        enter.downward = true;
    else if (!is(Kind::To))
        expected(Kind::To);
    advance();
    enter.b = m_typing.coerce(parseExpression(), Type{Typing::baseOf(type.base)});
    if (m_typing.isConstant(enter.b))
        checkRange(m_typing.node(enter.b), type);
    expect(Kind::Do);
    enter.loop = m_forLoopCount++;
    startLoop(at.line, enter.target.variable);
    const Target target = enter.target;
    const bool downward = enter.downward;
    const int loopNumber = enter.loop;
    const int enterIndex = generate(std::move(enter));
    const int body = here();
    parseStatement();
    Instruction next;
    next.kind = Instruction::Kind::ForNext;
    next.line = at.line;
    next.target = target;
    next.downward = downward;
    next.loop = loopNumber;
    next.jump = body;
    const int nextIndex = generate(std::move(next));
    finishLoop(nextIndex, here());
    patch(enterIndex, here());
}

// while = "while" expression "do" statement
void Compiler::parseWhileStatement()
{
    const Token at = m_token;
    advance();
    startLoop(at.line, -1);
    Instruction test;
    test.kind = Instruction::Kind::Test;
    test.line = at.line;
    test.a = condition();
    expect(Kind::Do);
    const int testIndex = generate(std::move(test));
    parseStatement();
    Instruction back;
    back.kind = Instruction::Kind::Jump;
    back.jump = testIndex;
    generate(std::move(back));
    finishLoop(testIndex, here());
    patch(testIndex, here());
}

// repeat = "repeat" statements "until" expression
void Compiler::parseRepeatStatement()
{
    const Token at = m_token;
    advance();
    startLoop(at.line, -1);
    const int body = here();
    parseStatementSequence();
    if (!is(Kind::Until))
        expected(Kind::Until);
    Instruction test;
    test.kind = Instruction::Kind::Test;
    test.line = m_token.line;
    advance();
    test.a = condition();
    test.jump = body;
    const int testIndex = generate(std::move(test));
    finishLoop(testIndex, here());
}

void Compiler::parseBreakOrContinue()
{
    const Token at = m_token;
    const bool isBreak = is(Kind::Break);
    advance();
    if (m_loopStack.empty())
        failAt(at.position(), QStringLiteral("%1 вне цикла").arg(at.text));
    Instruction jump;
    jump.kind = isBreak ? Instruction::Kind::Break : Instruction::Kind::Continue;
    jump.line = at.line;
    const int index = generate(std::move(jump));
    if (isBreak)
        m_loopStack.back().breaks.push_back(index);
    else
        m_loopStack.back().continues.push_back(index);
}

// Expressions

// expression = simpleExpression [relation simpleExpression]
int Compiler::parseExpression()
{
    const Depth depth(*this);
    int left = parseSimpleExpression();
    static constexpr std::array<std::pair<Kind, Op>, 6> relations = {{
        {Kind::Equal, Op::Equal},
        {Kind::NotEqual, Op::NotEqual},
        {Kind::Less, Op::Less},
        {Kind::LessEqual, Op::LessEqual},
        {Kind::Greater, Op::Greater},
        {Kind::GreaterEqual, Op::GreaterEqual},
    }};
    for (const auto &[kind, op] : relations) {
        if (!is(kind))
            continue;
        const Position at = m_token.position();
        advance();
        return m_typing.relation(op, left, parseSimpleExpression(), at);
    }
    return left;
}

// simpleExpression = term {("+" | "-" | "or" | "xor") term}
int Compiler::parseSimpleExpression()
{
    int left = parseTerm();
    for (;;) {
        const Token at = m_token;
        Op op = Op::Add;
        switch (m_token.kind) {
        case Kind::Plus: op = Op::Add; break;
        case Kind::Minus: op = Op::Subtract; break;
        case Kind::Or: op = Op::Or; break;
        case Kind::Xor: op = Op::Xor; break;
        default: return left;
        }
        advance();
        left = m_typing.arithmetic(op, left, parseTerm(), at.position(), at.text);
    }
}

// term = factor {("*" | "/" | "div" | "mod" | "and") factor}
int Compiler::parseTerm()
{
    int left = parseFactor();
    for (;;) {
        const Token at = m_token;
        Op op = Op::Multiply;
        switch (m_token.kind) {
        case Kind::Times: op = Op::Multiply; break;
        case Kind::Slash: op = Op::Divide; break;
        case Kind::Div: op = Op::Div; break;
        case Kind::Mod: op = Op::Mod; break;
        case Kind::And: op = Op::And; break;
        // shl, shr and in.
        case Kind::Unsupported: checkUnsupported(); return left;
        default: return left;
        }
        advance();
        left = m_typing.arithmetic(op, left, parseFactor(), at.position(), at.text);
    }
}

// factor = number | string | constant | designator | function "(" … ")"
//        | "(" expression ")" | "not" factor | ("+" | "-") factor
int Compiler::parseFactor()
{
    const Depth depth(*this);
    const Token at = m_token;
    switch (m_token.kind) {
    case Kind::Integer:
        advance();
        return m_typing.constant(Type{Base::Integer}, at.integer, 0, at.position());
    case Kind::Real: advance(); return m_typing.realLiteral(at.real, at.position());
    case Kind::String: advance(); return m_typing.stringLiteral(at.text, at.position());
    case Kind::LeftParen: {
        advance();
        const int inner = parseExpression();
        expect(Kind::RightParen);
        return inner;
    }
    case Kind::Minus:
    case Kind::Plus:
        advance();
        return m_typing.sign(at.kind == Kind::Minus, parseFactor(), at.position(), at.text);
    case Kind::Not: advance(); return m_typing.logicalNot(parseFactor(), at.position());
    case Kind::Identifier: break;
    default: expectedKind(QStringLiteral("выражение"));
    }
    if (const Symbol *symbol = findSymbol(m_token.word)) {
        if (symbol->kind == Symbol::Kind::Constant) {
            advance();
            return m_typing.copyOf(symbol->index, at.position());
        }
        if (symbol->kind == Symbol::Kind::Variable)
            return parseVariableUse();
        fail(QStringLiteral("имя типа «%1» не может стоять в выражении").arg(m_token.text));
    }
    return parseStandardFunction();
}

// A variable or cell in an expression.
int Compiler::parseVariableUse()
{
    const Position at = m_token.position();
    return m_typing.variable(parseDesignator(), at);
}

// designator = name ["[" expression {"," expression} "]"] {"[" … "]"}
Target Compiler::parseDesignator()
{
    const Token at = m_token;
    const Symbol *symbol = findSymbol(m_token.word);
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        fail(QStringLiteral("ожидалась переменная, а встретилось «%1»").arg(m_token.text));
    Target target;
    target.variable = symbol->index;
    advance();
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    std::size_t count = 0;
    while (is(Kind::LeftBracket)) {
        if (!variable.isArray())
            fail(QStringLiteral("«%1» не массив, у него нет индексов").arg(variable.name));
        advance();
        for (;;) {
            const Token indexAt = m_token;
            if (count >= variable.ranges.size())
                failAt(indexAt.position(),
                       QStringLiteral("у массива %1 %2").arg(variable.name, indexCount(variable)));
            const int index = parseExpression();
            const IndexRange &range = variable.ranges[count];
            const Type wanted{Typing::baseOf(range.type)};
            const Type type = m_typing.typeOf(index);
            if (!type.isOrdinal() && range.type == BaseType::Integer)
                failAt(m_typing.node(index).position(),
                       QStringLiteral("индекс должен быть целым, а получен %1")
                           .arg(Typing::typeName(type)));
            // Free Pascal converts no ordinal type into another for an
            // index: cnt[ord(c)] on an array['a'..'z'] is refused.
            if (type.base != wanted.base)
                m_typing.mismatch(index, wanted);
            if (m_typing.isConstant(index)) {
                const std::int64_t value = m_typing.node(index).integer;
                if (value < range.low || value > range.high)
                    failAt(m_typing.node(index).position(),
                           QStringLiteral("индекс %1 вне границ массива %2 [%3]")
                               .arg(indexText(range.type, value), variable.name, rangeText(range)));
            }
            target.index[count++] = index;
            if (!is(Kind::Comma))
                break;
            advance();
        }
        expect(Kind::RightBracket);
    }
    if (variable.isArray() && count != variable.ranges.size()) {
        if (count == 0)
            failAt(at.position(), QStringLiteral("массив %1 целиком не поддерживается: укажите %2")
                                      .arg(variable.name, indexCount(variable)));
        failAt(
            at.position(),
            QStringLiteral("у массива %1 %2, а указан 1").arg(variable.name, indexCount(variable)));
    }
    return target;
}

QString Compiler::indexCount(const Variable &variable)
{
    return variable.ranges.size() == 1 ? QStringLiteral("один индекс")
                                       : QStringLiteral("два индекса");
}

// The standard functions, and true, false and maxint.
int Compiler::parseStandardFunction()
{
    checkUnsupported();
    const Token at = m_token;
    const Standard standard = standardName(m_token.word);
    switch (standard) {
    case Standard::True:
    case Standard::False:
        advance();
        return m_typing.constant(Type{Base::Boolean}, standard == Standard::True ? 1 : 0, 0,
                                 at.position());
    case Standard::Maxint:
        advance();
        return m_typing.constant(Type{Base::Integer}, integerHigh, 0, at.position());
    case Standard::Abs:
    case Standard::Sqr:
    case Standard::Sqrt:
    case Standard::Round:
    case Standard::Trunc:
    case Standard::Odd:
    case Standard::Ord:
    case Standard::Chr:
    case Standard::Succ:
    case Standard::Pred:
    case Standard::Upcase:
    case Standard::Random:
    case Standard::Low:
    case Standard::High: break;
    default: fail(QStringLiteral("неизвестное имя «%1»").arg(m_token.text));
    }
    advance();
    if (standard == Standard::Random && !is(Kind::LeftParen))
        return m_typing.randomReal(at.position());
    expect(Kind::LeftParen);
    if (standard == Standard::Low || standard == Standard::High) {
        const Symbol *symbol = is(Kind::Identifier) ? findSymbol(m_token.word) : nullptr;
        if (!symbol || symbol->kind != Symbol::Kind::Variable
            || !m_data->variables[static_cast<std::size_t>(symbol->index)].isArray())
            fail(QStringLiteral("%1 применима только к массиву").arg(at.word));
        const IndexRange range =
            m_data->variables[static_cast<std::size_t>(symbol->index)].ranges[0];
        advance();
        expect(Kind::RightParen);
        // Of the index's own type: low of array['a'..'e'] is 'a'.
        return m_typing.constant(Type{Typing::baseOf(range.type)},
                                 standard == Standard::Low ? range.low : range.high, 0,
                                 at.position());
    }
    const int argument = parseExpression();
    expect(Kind::RightParen);
    static const std::map<Standard, Op> functions = {
        {Standard::Abs, Op::Abs},       {Standard::Sqr, Op::Sqr},
        {Standard::Sqrt, Op::Sqrt},     {Standard::Round, Op::Round},
        {Standard::Trunc, Op::Trunc},   {Standard::Odd, Op::Odd},
        {Standard::Ord, Op::Ord},       {Standard::Chr, Op::Chr},
        {Standard::Succ, Op::Succ},     {Standard::Pred, Op::Pred},
        {Standard::Upcase, Op::Upcase}, {Standard::Random, Op::RandomBelow},
    };
    return m_typing.standardFunction(functions.at(standard), argument, at.position(), at.text);
}

int Compiler::condition()
{
    const int index = parseExpression();
    if (m_typing.typeOf(index).base != Base::Boolean)
        failAt(m_typing.node(index).start(),
               QStringLiteral("условие должно быть типа boolean, а получен %1")
                   .arg(Typing::typeName(m_typing.typeOf(index))));
    return index;
}

int Compiler::integerExpression()
{
    const int index = parseExpression();
    if (m_typing.typeOf(index).base != Base::Integer)
        m_typing.mismatch(index, Type{Base::Integer});
    return index;
}

int Compiler::constantExpression()
{
    const int index = parseExpression();
    if (!m_typing.isConstant(index))
        failAt(m_typing.node(index).start(), QStringLiteral("ожидалось постоянное выражение"));
    return index;
}

int Compiler::constantOrdinal()
{
    const int index = constantExpression();
    if (!m_typing.typeOf(index).isOrdinal())
        failAt(m_typing.node(index).position(),
               QStringLiteral("ожидалось целое число или символ, а получен %1")
                   .arg(Typing::typeName(m_typing.typeOf(index))));
    return index;
}

} // namespace pascal
