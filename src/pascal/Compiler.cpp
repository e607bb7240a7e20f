// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Compiler.h"

#include "Evaluator.h"
#include "Scanner.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>

namespace pascal {

namespace {

using Op = Expression::Op;
using Base = Type::Base;
using format::RealKind;

constexpr int maximumDepth = 150;
constexpr std::int64_t maximumCells = 4'000'000;

Base baseOf(BaseType type)
{
    switch (type) {
    case BaseType::Integer: return Base::Integer;
    case BaseType::Real: return Base::Real;
    case BaseType::Boolean: return Base::Boolean;
    case BaseType::Char: return Base::Char;
    }
    return Base::Integer;
}

QString typeName(const Type &type)
{
    switch (type.base) {
    case Base::Integer: return QStringLiteral("integer");
    case Base::Real: return QStringLiteral("real");
    case Base::Boolean: return QStringLiteral("boolean");
    case Base::Char: return QStringLiteral("char");
    case Base::String: return QStringLiteral("string");
    }
    return {};
}

RealKind widest(RealKind a, RealKind b)
{
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

// Free Pascal gives a real literal the type single when it holds the value
// exactly, else extended (never double).
RealKind literalKind(long double value)
{
    if (std::fabs(value) <= std::numeric_limits<float>::max()
        && static_cast<long double>(static_cast<float>(value)) == value)
        return RealKind::Single;
    return RealKind::Extended;
}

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
    case Token::Kind::EndOfText: return QStringLiteral("конец текста");
    case Token::Kind::String: return QStringLiteral("'%1'").arg(token.text);
    default: return token.text;
    }
}

const QStringList &unsupportedWords()
{
    static const QStringList words = {
        QStringLiteral("procedure"),
        QStringLiteral("function"),
        QStringLiteral("record"),
        QStringLiteral("set"),
        QStringLiteral("file"),
        QStringLiteral("goto"),
        QStringLiteral("label"),
        QStringLiteral("with"),
        QStringLiteral("uses"),
        QStringLiteral("string"),
        QStringLiteral("packed"),
        QStringLiteral("object"),
        QStringLiteral("class"),
        QStringLiteral("nil"),
        QStringLiteral("in"),
        QStringLiteral("shl"),
        QStringLiteral("shr"),
        QStringLiteral("try"),
        QStringLiteral("raise"),
        QStringLiteral("unit"),
        QStringLiteral("asm"),
        QStringLiteral("interface"),
        QStringLiteral("implementation"),
        QStringLiteral("inherited"),
        QStringLiteral("constructor"),
        QStringLiteral("destructor"),
        QStringLiteral("ansistring"),
        QStringLiteral("shortstring"),
        QStringLiteral("int64"),
        QStringLiteral("byte"),
        QStringLiteral("word"),
        QStringLiteral("shortint"),
        QStringLiteral("smallint"),
        QStringLiteral("cardinal"),
        QStringLiteral("longword"),
        QStringLiteral("qword"),
        QStringLiteral("double"),
        QStringLiteral("single"),
        QStringLiteral("extended"),
        QStringLiteral("text"),
        QStringLiteral("length"),
        QStringLiteral("copy"),
        QStringLiteral("pos"),
        QStringLiteral("str"),
        QStringLiteral("val"),
        QStringLiteral("sin"),
        QStringLiteral("cos"),
        QStringLiteral("exp"),
        QStringLiteral("ln"),
        QStringLiteral("arctan"),
        QStringLiteral("pi"),
        QStringLiteral("int"),
        QStringLiteral("frac"),
        QStringLiteral("eof"),
        QStringLiteral("eoln"),
        QStringLiteral("clrscr"),
        QStringLiteral("readkey"),
        QStringLiteral("assign"),
        QStringLiteral("reset"),
        QStringLiteral("rewrite"),
        QStringLiteral("close"),
        QStringLiteral("setlength"),
        QStringLiteral("delay"),
        QStringLiteral("max"),
        QStringLiteral("min"),
        QStringLiteral("swap"),
        QStringLiteral("exclude"),
        QStringLiteral("include"),
        QStringLiteral("new"),
        QStringLiteral("dispose"),
        QStringLiteral("boolean16"),
        QStringLiteral("real48"),
        QStringLiteral("variant"),
    };
    return words;
}

const QStringList &reservedWords()
{
    static const QStringList words = {
        QStringLiteral("and"),
        QStringLiteral("array"),
        QStringLiteral("begin"),
        QStringLiteral("case"),
        QStringLiteral("const"),
        QStringLiteral("div"),
        QStringLiteral("do"),
        QStringLiteral("downto"),
        QStringLiteral("else"),
        QStringLiteral("end"),
        QStringLiteral("for"),
        QStringLiteral("if"),
        QStringLiteral("mod"),
        QStringLiteral("not"),
        QStringLiteral("of"),
        QStringLiteral("or"),
        QStringLiteral("program"),
        QStringLiteral("repeat"),
        QStringLiteral("then"),
        QStringLiteral("to"),
        QStringLiteral("type"),
        QStringLiteral("until"),
        QStringLiteral("var"),
        QStringLiteral("while"),
        QStringLiteral("xor"),
        QStringLiteral("break"),
        QStringLiteral("continue"),
        // Reserved in Free Pascal's objfpc mode too, though this engine has no use for them.
        QStringLiteral("as"),
        QStringLiteral("dispinterface"),
        QStringLiteral("except"),
        QStringLiteral("exports"),
        QStringLiteral("finalization"),
        QStringLiteral("finally"),
        QStringLiteral("initialization"),
        QStringLiteral("is"),
        QStringLiteral("library"),
        QStringLiteral("operator"),
        QStringLiteral("otherwise"),
        QStringLiteral("property"),
        QStringLiteral("resourcestring"),
        QStringLiteral("specialize"),
        QStringLiteral("threadvar"),
    };
    return words;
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

Compiler::Compiler(const QString &text) : m_scanner(text), m_data(std::make_unique<ProgramData>())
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

bool Compiler::isWord(const char *word) const
{
    return m_token.kind == Token::Kind::Identifier && m_token.word == QLatin1String(word);
}

bool Compiler::isSymbol(const char *symbol) const
{
    return m_token.kind == Token::Kind::Symbol && m_token.text == QLatin1String(symbol);
}

void Compiler::expectWord(const char *word)
{
    if (!isWord(word))
        expected(QLatin1String(word));
    advance();
}

void Compiler::expectSymbol(const char *symbol)
{
    if (!isSymbol(symbol))
        expected(QLatin1String(symbol));
    advance();
}

QString Compiler::identifier()
{
    if (m_token.kind != Token::Kind::Identifier || reservedWords().contains(m_token.word))
        expectedKind(QStringLiteral("имя"));
    QString name = m_token.text;
    advance();
    return name;
}

void Compiler::fail(const QString &message) const
{
    failAt(m_token, message);
}

void Compiler::failAt(const Token &token, const QString &message)
{
    throw CompileError{token.line, token.column, message};
}

void Compiler::failAt(const Expression &node, const QString &message)
{
    throw CompileError{node.line, node.column, message};
}

// For what is wrong with a whole expression: its type, or not being constant.
void Compiler::failAtStart(const Expression &node, const QString &message)
{
    throw CompileError{node.startLine, node.startColumn, message};
}

void Compiler::expected(const QString &what) const
{
    checkUnsupported();
    fail(QStringLiteral("ожидалась «%1», а встретилось «%2»").arg(what, tokenText(m_token)));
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
    if (m_token.kind == Token::Kind::Symbol && (m_token.text == u'^' || m_token.text == u'@'))
        fail(QStringLiteral("указатели не поддерживаются"));
    if (m_token.kind != Token::Kind::Identifier || findSymbol(m_token.word))
        return;
    const QString &word = m_token.word;
    if (word == u"procedure" || word == u"function")
        fail(QStringLiteral("процедуры и функции программы не поддерживаются"));
    if (word == u"uses")
        fail(QStringLiteral("подключение модулей (uses) не поддерживается"));
    if (word == u"record")
        fail(QStringLiteral("записи (record) не поддерживаются"));
    if (word == u"string" || word == u"ansistring" || word == u"shortstring")
        fail(QStringLiteral("строковые переменные не поддерживаются"));
    if (unsupportedWords().contains(word))
        fail(QStringLiteral("«%1» не поддерживается").arg(m_token.text));
}

// Names

const Compiler::Symbol *Compiler::findSymbol(const QString &word) const
{
    const auto found = m_symbols.constFind(word);
    return found == m_symbols.constEnd() ? nullptr : &found.value();
}

void Compiler::declare(const Token &at, const QString &name, Symbol symbol)
{
    const QString word = name.toLower();
    if (m_symbols.contains(word) || word == m_programName)
        failAt(at, QStringLiteral("имя «%1» уже объявлено").arg(name));
    if (word == u"integer" || word == u"longint" || word == u"real" || word == u"boolean"
        || word == u"char" || word == u"true" || word == u"false" || word == u"maxint")
        failAt(at, QStringLiteral("имя «%1» уже объявлено").arg(name));
    m_symbols.insert(word, symbol);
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
    if (isWord("program")) {
        advance();
        // Free Pascal declares the program's name: no variable may take it.
        m_programName = identifier().toLower();
        if (isSymbol("(")) {
            advance();
            identifier();
            while (isSymbol(",")) {
                advance();
                identifier();
            }
            expectSymbol(")");
        }
        expectSymbol(";");
    }
    parseBlock();
    if (!isSymbol("."))
        expected(QStringLiteral("."));
}

// block = {constSection | typeSection | varSection} "begin" statements "end"
void Compiler::parseBlock()
{
    for (;;) {
        if (isWord("const"))
            parseConstSection();
        else if (isWord("type"))
            parseTypeSection();
        else if (isWord("var"))
            parseVarSection();
        else
            break;
    }
    if (!isWord("begin"))
        expected(QStringLiteral("begin"));
    const Token begin = m_token;
    advance();
    parseStatementSequence();
    if (!isWord("end"))
        expected(QStringLiteral("end"));
    advance();
    Instruction end;
    end.kind = Instruction::Kind::End;
    end.line = 0;
    for (const int jump : m_stops)
        patch(jump, here());
    generate(end);
    (void)begin;
}

// constSection = "const" {name ("=" expression | ":" type "=" initialValue) ";"}
void Compiler::parseConstSection()
{
    advance();
    do {
        const Token at = m_token;
        const QString name = identifier();
        if (isSymbol(":")) {
            advance();
            const TypeInfo type = parseType();
            expectSymbol("=");
            declareVariable(at, name, type, true);
        } else {
            expectSymbol("=");
            const int value = constantExpression();
            declare(at, name, Symbol{Symbol::Kind::Constant, value});
        }
        expectSymbol(";");
    } while (m_token.kind == Token::Kind::Identifier && !reservedWords().contains(m_token.word)
             && !unsupportedWords().contains(m_token.word));
}

// typeSection = "type" {name "=" type ";"}
void Compiler::parseTypeSection()
{
    advance();
    do {
        const Token at = m_token;
        const QString name = identifier();
        expectSymbol("=");
        TypeInfo type = parseType();
        m_types.push_back(type);
        declare(at, name, Symbol{Symbol::Kind::TypeName, static_cast<int>(m_types.size()) - 1});
        expectSymbol(";");
    } while (m_token.kind == Token::Kind::Identifier && !reservedWords().contains(m_token.word)
             && !unsupportedWords().contains(m_token.word));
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
            if (!isSymbol(","))
                break;
            advance();
        }
        expectSymbol(":");
        const TypeInfo type = parseType();
        if (isSymbol("=")) {
            if (names.size() > 1)
                fail(QStringLiteral("начальное значение можно дать только одной переменной"));
            advance();
            declareVariable(names.front().first, names.front().second, type, true);
        } else {
            for (const auto &[at, name] : names)
                declareVariable(at, name, type, false);
        }
        expectSymbol(";");
    } while (m_token.kind == Token::Kind::Identifier && !reservedWords().contains(m_token.word)
             && !unsupportedWords().contains(m_token.word));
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
        failAt(at, QStringLiteral("слишком большой массив %1: больше %2 элементов")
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
        expectSymbol("(");
        for (std::int64_t k = 0; k < range.size(); ++k) {
            if (k > 0) {
                if (isSymbol(")"))
                    fail(QStringLiteral("ожидалось %1, а получено %2")
                             .arg(valueCount(range.size()))
                             .arg(k));
                expectSymbol(",");
            }
            parseInitialValue(type, offset + static_cast<int>(k * inner), dimension + 1);
        }
        if (isSymbol(","))
            fail(QStringLiteral("лишнее значение: ожидалось %1").arg(valueCount(range.size())));
        expectSymbol(")");
        return;
    }
    int value = constantExpression();
    value = coerce(value, Type{baseOf(type.base)});
    const Expression &e = node(value);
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
        failAt(e, QStringLiteral("значение %1 вне диапазона %2").arg(e.integer).arg(type.name));
}

// type = name | "array" "[" range {"," range} "]" "of" type | constant ".." constant
Compiler::TypeInfo Compiler::parseType()
{
    const Depth depth(*this);
    checkUnsupported();
    if (isWord("array")) {
        advance();
        if (!isSymbol("["))
            fail(QStringLiteral("массивы без границ не поддерживаются"));
        advance();
        std::vector<IndexRange> ranges;
        ranges.push_back(parseIndexRange());
        while (isSymbol(",")) {
            advance();
            ranges.push_back(parseIndexRange());
        }
        expectSymbol("]");
        expectWord("of");
        TypeInfo element = parseType();
        ranges.insert(ranges.end(), element.ranges.begin(), element.ranges.end());
        if (ranges.size() > 2)
            fail(QStringLiteral("массивы больше чем с двумя индексами не поддерживаются"));
        element.ranges = ranges;
        return element;
    }
    if (m_token.kind == Token::Kind::Identifier) {
        const QString &word = m_token.word;
        if (const Symbol *symbol = findSymbol(word);
            symbol && symbol->kind == Symbol::Kind::TypeName) {
            advance();
            return m_types[static_cast<std::size_t>(symbol->index)];
        }
        TypeInfo type;
        type.name = word;
        if (word == u"integer" || word == u"longint") {
            advance();
            return type;
        }
        if (word == u"real") {
            advance();
            type.base = BaseType::Real;
            return type;
        }
        if (word == u"boolean") {
            advance();
            type.base = BaseType::Boolean;
            type.low = 0;
            type.high = 1;
            return type;
        }
        if (word == u"char") {
            advance();
            type.base = BaseType::Char;
            type.low = 0;
            type.high = 255;
            return type;
        }
        if (!findSymbol(word))
            fail(QStringLiteral("неизвестный тип «%1»").arg(m_token.text));
    }
    // A subrange: low..high.
    const Token at = m_token;
    const int low = constantExpression();
    expectSymbol("..");
    const int high = constantExpression();
    const Type lowType = typeOf(low);
    if (lowType.base != typeOf(high).base
        || (lowType.base != Base::Integer && lowType.base != Base::Char))
        failAt(at, QStringLiteral(
                       "границы диапазона должны быть целыми числами или символами одного типа"));
    TypeInfo type;
    type.base = lowType.base == Base::Char ? BaseType::Char : BaseType::Integer;
    type.low = node(low).integer;
    type.high = node(high).integer;
    if (type.low > type.high)
        failAt(at,
               QStringLiteral("нижняя граница %1 больше верхней %2").arg(type.low).arg(type.high));
    if (type.low < integerLow || type.high > integerHigh)
        failAt(at, QStringLiteral("границы диапазона не помещаются в integer"));
    type.name = QStringLiteral("%1..%2").arg(type.low).arg(type.high);
    return type;
}

// range = constant ".." constant | the name of a subrange type
IndexRange Compiler::parseIndexRange()
{
    const Token at = m_token;
    if (m_token.kind == Token::Kind::Identifier) {
        if (const Symbol *symbol = findSymbol(m_token.word);
            symbol && symbol->kind == Symbol::Kind::TypeName) {
            const TypeInfo &type = m_types[static_cast<std::size_t>(symbol->index)];
            if (type.isArray() || type.base == BaseType::Real
                || type.high - type.low >= maximumCells)
                fail(QStringLiteral("тип «%1» не годится для индекса массива").arg(m_token.text));
            advance();
            return IndexRange{type.low, type.high};
        }
        if (m_token.word == u"char" || m_token.word == u"boolean") {
            const bool isChar = m_token.word == u"char";
            advance();
            return IndexRange{0, isChar ? 255 : 1};
        }
    }
    const std::int64_t low = constantOrdinal();
    expectSymbol("..");
    const std::int64_t high = constantOrdinal();
    if (low > high)
        failAt(at, QStringLiteral("неверные границы массива: нижняя %1 больше верхней %2")
                       .arg(low)
                       .arg(high));
    if (high - low >= maximumCells || low < integerLow || high > integerHigh)
        failAt(at, QStringLiteral("слишком большой массив: границы %1..%2").arg(low).arg(high));
    return IndexRange{low, high};
}

// Statements

// statements = statement {";" statement}
void Compiler::parseStatementSequence()
{
    for (;;) {
        parseStatement();
        if (isSymbol(";")) {
            advance();
            continue;
        }
        if (isWord("end") || isWord("until") || m_token.kind == Token::Kind::EndOfText)
            return;
        expected(QStringLiteral(";"));
    }
}

// statement = [assignment | call | compound | if | case | for | while
//             | repeat | "break" | "continue"]
void Compiler::parseStatement()
{
    const Depth depth(*this);
    checkUnsupported();
    if (isWord("begin")) {
        advance();
        parseStatementSequence();
        expectWord("end");
    } else if (isWord("if")) {
        parseIfStatement();
    } else if (isWord("case")) {
        parseCaseStatement();
    } else if (isWord("for")) {
        parseForStatement();
    } else if (isWord("while")) {
        parseWhileStatement();
    } else if (isWord("repeat")) {
        parseRepeatStatement();
    } else if (isWord("break") || isWord("continue")) {
        parseBreakOrContinue();
    } else if (m_token.kind == Token::Kind::Identifier && !reservedWords().contains(m_token.word)) {
        const Symbol *symbol = findSymbol(m_token.word);
        if (symbol && symbol->kind == Symbol::Kind::Variable)
            parseAssignment();
        else if (symbol)
            fail(QStringLiteral("«%1» не переменная: ей нельзя присвоить значение")
                     .arg(m_token.text));
        else
            parseProcedureCall();
    } else if (!(isSymbol(";") || isWord("end") || isWord("until") || isWord("else"))) {
        expected(QStringLiteral(";"));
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
    if (!isSymbol(":="))
        expected(QStringLiteral(":="));
    advance();
    const TypeInfo type = targetType(instruction.target);
    instruction.a = coerce(parseExpression(), Type{baseOf(type.base)});
    if (type.base != BaseType::Real && isConstant(instruction.a))
        checkRange(node(instruction.a), type);
    generate(std::move(instruction));
}

void Compiler::checkNotForVariable(const Target &target, const Token &at) const
{
    for (const LoopContext &loop : m_loopStack) {
        if (loop.forVariable == target.variable)
            failAt(at, QStringLiteral("нельзя изменять переменную цикла «%1» внутри цикла")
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
    const QString word = m_token.word;
    Instruction instruction;
    instruction.line = at.line;
    if (word == u"write" || word == u"writeln") {
        advance();
        instruction.kind = Instruction::Kind::Write;
        instruction.newline = word == u"writeln";
        if (isSymbol("("))
            instruction.arguments = parseList(&Compiler::parseWriteArgument);
    } else if (word == u"read" || word == u"readln") {
        advance();
        instruction.kind = Instruction::Kind::Read;
        instruction.newline = word == u"readln";
        if (isSymbol("("))
            instruction.targets = parseList(&Compiler::parseReadTarget);
        if (instruction.targets.empty() && !instruction.newline)
            failAt(at, QStringLiteral("read без переменных ничего не читает"));
    } else if (word == u"inc" || word == u"dec") {
        advance();
        instruction.kind = word == u"inc" ? Instruction::Kind::Inc : Instruction::Kind::Dec;
        expectSymbol("(");
        const Token targetAt = m_token;
        instruction.target = parseDesignator();
        checkNotForVariable(instruction.target, targetAt);
        const BaseType base = targetType(instruction.target).base;
        if (base == BaseType::Real)
            failAt(targetAt, QStringLiteral("%1 неприменима к переменной типа real").arg(word));
        if (isSymbol(",")) {
            advance();
            instruction.a = integerExpression();
        }
        expectSymbol(")");
    } else if (word == u"randomize") {
        advance();
        instruction.kind = Instruction::Kind::Randomize;
    } else if (word == u"halt" || word == u"exit") {
        // In the main program both end the run: a step that goes to `end.`.
        advance();
        if (word == u"halt" && isSymbol("(")) {
            advance();
            integerExpression();
            expectSymbol(")");
        }
        instruction.kind = Instruction::Kind::Break;
        m_stops.push_back(here());
    } else {
        checkUnsupported();
        if (word == u"true" || word == u"false" || word == u"maxint")
            fail(QStringLiteral("«%1» не переменная: ей нельзя присвоить значение")
                     .arg(m_token.text));
        fail(QStringLiteral("неизвестное имя «%1»").arg(m_token.text));
    }
    generate(std::move(instruction));
}

// "(" [item {"," item}] ")"
template <typename Item>
std::vector<Item> Compiler::parseList(Item (Compiler::*parseItem)())
{
    std::vector<Item> items;
    expectSymbol("(");
    if (!isSymbol(")")) {
        items.push_back((this->*parseItem)());
        while (isSymbol(",")) {
            advance();
            items.push_back((this->*parseItem)());
        }
    }
    expectSymbol(")");
    return items;
}

// writeArgument = expression [":" expression [":" expression]]
WriteArgument Compiler::parseWriteArgument()
{
    WriteArgument argument;
    argument.value = parseExpression();
    if (isSymbol(":")) {
        advance();
        argument.width = integerExpression();
        if (isSymbol(":")) {
            const Token at = m_token;
            advance();
            argument.decimals = integerExpression();
            if (typeOf(argument.value).base != Base::Real)
                failAt(at, QStringLiteral("число знаков после точки задаётся только для real"));
        }
    }
    return argument;
}

Target Compiler::parseReadTarget()
{
    const Token at = m_token;
    const Symbol *symbol =
        m_token.kind == Token::Kind::Identifier ? findSymbol(m_token.word) : nullptr;
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        fail(QStringLiteral("ожидалась переменная, а встретилось «%1»").arg(tokenText(m_token)));
    const Target target = parseDesignator();
    checkNotForVariable(target, at);
    if (targetType(target).base == BaseType::Boolean)
        failAt(at, QStringLiteral("значение типа boolean нельзя прочитать"));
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
    expectWord("then");
    const int testIndex = generate(std::move(test));
    parseStatement();
    if (isWord("else")) {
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
    const Type type = typeOf(select.a);
    if (type.base != Base::Integer && type.base != Base::Char)
        failAt(node(select.a),
               QStringLiteral("case выбирает по целому числу или символу, а получен %1")
                   .arg(typeName(type)));
    expectWord("of");
    const int selectIndex = generate(std::move(select));
    std::vector<int> ends;
    std::vector<CaseLabel> labels;
    while (!isWord("else") && !isWord("otherwise") && !isWord("end")) {
        for (;;) {
            const Token labelAt = m_token;
            const int lowIndex = constantExpression();
            if (typeOf(lowIndex).base != type.base)
                mismatch(node(lowIndex), type, typeOf(lowIndex));
            CaseLabel label{node(lowIndex).integer, node(lowIndex).integer, here()};
            if (isSymbol("..")) {
                advance();
                const int highIndex = constantExpression();
                if (typeOf(highIndex).base != type.base)
                    mismatch(node(highIndex), type, typeOf(highIndex));
                label.high = node(highIndex).integer;
            }
            for (const CaseLabel &other : labels) {
                if (label.low <= other.high && other.low <= label.high)
                    failAt(labelAt, QStringLiteral("метка варианта встречается в case дважды"));
            }
            labels.push_back(label);
            if (!isSymbol(","))
                break;
            advance();
        }
        expectSymbol(":");
        parseStatement();
        Instruction jump;
        jump.kind = Instruction::Kind::Jump;
        ends.push_back(generate(std::move(jump)));
        if (!isSymbol(";"))
            break;
        advance();
    }
    if (isWord("else") || isWord("otherwise")) {
        advance();
        patch(selectIndex, here());
        parseStatementSequence();
    } else {
        patch(selectIndex, -1);
    }
    expectWord("end");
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
    const Symbol *symbol =
        m_token.kind == Token::Kind::Identifier ? findSymbol(m_token.word) : nullptr;
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        fail(QStringLiteral("ожидалась переменная цикла, а встретилось «%1»")
                 .arg(tokenText(m_token)));
    Instruction enter;
    enter.kind = Instruction::Kind::ForEnter;
    enter.line = at.line;
    enter.target = parseDesignator();
    const Variable &variable = m_data->variables[static_cast<std::size_t>(enter.target.variable)];
    if (variable.isArray())
        failAt(variableAt, QStringLiteral("переменная цикла должна быть простой переменной"));
    if (variable.type == BaseType::Real)
        failAt(variableAt, QStringLiteral("переменная цикла не может быть типа real"));
    checkNotForVariable(enter.target, variableAt);
    const TypeInfo type = targetType(enter.target);
    expectSymbol(":=");
    enter.a = coerce(parseExpression(), Type{baseOf(type.base)});
    if (isConstant(enter.a))
        checkRange(node(enter.a), type);
    if (isWord("downto"))
        enter.downward = true;
    else if (!isWord("to"))
        expected(QStringLiteral("to"));
    advance();
    enter.b = coerce(parseExpression(), Type{baseOf(type.base)});
    if (isConstant(enter.b))
        checkRange(node(enter.b), type);
    expectWord("do");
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
    expectWord("do");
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
    if (!isWord("until"))
        expected(QStringLiteral("until"));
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
    const bool isBreak = isWord("break");
    advance();
    if (m_loopStack.empty())
        failAt(at, QStringLiteral("%1 вне цикла").arg(at.text));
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
    static const std::array<std::pair<const char *, Op>, 6> relations = {{
        {"=", Op::Equal},
        {"<>", Op::NotEqual},
        {"<", Op::Less},
        {"<=", Op::LessEqual},
        {">", Op::Greater},
        {">=", Op::GreaterEqual},
    }};
    for (const auto &[symbol, op] : relations) {
        if (!isSymbol(symbol))
            continue;
        const Token at = m_token;
        advance();
        int right = parseSimpleExpression();
        const Type a = typeOf(left);
        const Type b = typeOf(right);
        if (a.isNumber() && b.isNumber()) {
            if (a.base == Base::Real || b.base == Base::Real) {
                const RealKind kind = a.base == Base::Real && b.base == Base::Real
                                          ? widest(a.kind, b.kind)
                                      : a.base == Base::Real ? a.kind
                                                             : b.kind;
                left = toReal(left, kind);
                right = toReal(right, kind);
            }
        } else if (a.base != b.base || a.base == Base::String) {
            if (a.base == Base::String || b.base == Base::String)
                failAt(at, QStringLiteral("сравнение строк не поддерживается"));
            mismatch(node(right), a, b);
        }
        return binary(op, Type{Base::Boolean}, left, right, at);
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
        if (isSymbol("+"))
            op = Op::Add;
        else if (isSymbol("-"))
            op = Op::Subtract;
        else if (isWord("or"))
            op = Op::Or;
        else if (isWord("xor"))
            op = Op::Xor;
        else
            return left;
        advance();
        const int right = parseTerm();
        left = combine(op, left, right, at);
    }
}

// term = factor {("*" | "/" | "div" | "mod" | "and") factor}
int Compiler::parseTerm()
{
    int left = parseFactor();
    for (;;) {
        const Token at = m_token;
        Op op = Op::Multiply;
        if (isSymbol("*"))
            op = Op::Multiply;
        else if (isSymbol("/"))
            op = Op::Divide;
        else if (isWord("div"))
            op = Op::Div;
        else if (isWord("mod"))
            op = Op::Mod;
        else if (isWord("and"))
            op = Op::And;
        else {
            if (isWord("shl") || isWord("shr") || isWord("in"))
                checkUnsupported();
            return left;
        }
        advance();
        const int right = parseFactor();
        left = combine(op, left, right, at);
    }
}

// factor = number | string | constant | designator | function "(" … ")"
//        | "(" expression ")" | "not" factor | ("+" | "-") factor
int Compiler::parseFactor()
{
    const Depth depth(*this);
    const Token at = m_token;
    switch (m_token.kind) {
    case Token::Kind::Integer: advance(); return constant(Type{Base::Integer}, at.integer, 0, at);
    case Token::Kind::Real:
        advance();
        return constant(Type{Base::Real, literalKind(at.real)}, 0, at.real, at);
    case Token::Kind::String: {
        advance();
        if (at.text.size() == 1)
            return constant(Type{Base::Char}, at.text.at(0).unicode(), 0, at);
        Expression e;
        e.type = Type{Base::String};
        e.text = at.text;
        e.line = at.line;
        e.column = at.column;
        return add(e);
    }
    case Token::Kind::EndOfText: expectedKind(QStringLiteral("выражение"));
    case Token::Kind::Symbol:
        if (isSymbol("(")) {
            advance();
            const int inner = parseExpression();
            expectSymbol(")");
            return inner;
        }
        if (isSymbol("-") || isSymbol("+")) {
            const bool negate = isSymbol("-");
            advance();
            const int operand = parseFactor();
            const Type type = typeOf(operand);
            if (!type.isNumber())
                failAt(
                    at,
                    QStringLiteral("унарный %1 неприменим к типу %2").arg(at.text, typeName(type)));
            return negate ? unary(Op::Negate, type, operand, at) : operand;
        }
        expectedKind(QStringLiteral("выражение"));
    case Token::Kind::Identifier: break;
    }
    if (isWord("not")) {
        advance();
        const int operand = parseFactor();
        const Type type = typeOf(operand);
        if (type.base != Base::Boolean && type.base != Base::Integer)
            failAt(at, QStringLiteral("операция not неприменима к типу %1").arg(typeName(type)));
        const bool narrow = type.base == Base::Integer && isNarrow(operand);
        const int result = unary(Op::Not, type, operand, at);
        m_data->expressions[static_cast<std::size_t>(result)].narrow =
            narrow && !isConstant(result);
        return result;
    }
    if (const Symbol *symbol = findSymbol(m_token.word)) {
        if (symbol->kind == Symbol::Kind::Constant) {
            advance();
            Expression copy = node(symbol->index);
            copy.line = at.line;
            copy.column = at.column;
            return add(copy);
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
    const Token at = m_token;
    const Target target = parseDesignator();
    Expression e;
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    e.op = variable.isArray() ? Op::Element : Op::Variable;
    e.type = Type{baseOf(variable.type), RealKind::Double};
    e.variable = target.variable;
    e.a = target.index[0];
    e.b = target.index[1];
    e.line = at.line;
    e.column = at.column;
    return add(e);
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
    while (isSymbol("[")) {
        if (!variable.isArray())
            fail(QStringLiteral("«%1» не массив, у него нет индексов").arg(variable.name));
        advance();
        for (;;) {
            const Token indexAt = m_token;
            if (count >= variable.ranges.size())
                failAt(indexAt,
                       QStringLiteral("у массива %1 %2").arg(variable.name, indexCount(variable)));
            const int index = parseExpression();
            const Type type = typeOf(index);
            if (!type.isOrdinal())
                failAt(
                    node(index),
                    QStringLiteral("индекс должен быть целым, а получен %1").arg(typeName(type)));
            if (isConstant(index)) {
                const IndexRange &range = variable.ranges[count];
                const std::int64_t value = node(index).integer;
                if (value < range.low || value > range.high)
                    failAt(node(index), QStringLiteral("индекс %1 вне границ массива %2 [%3..%4]")
                                            .arg(value)
                                            .arg(variable.name)
                                            .arg(range.low)
                                            .arg(range.high));
            }
            target.index[count++] = index;
            if (!isSymbol(","))
                break;
            advance();
        }
        expectSymbol("]");
    }
    if (variable.isArray() && count != variable.ranges.size()) {
        if (count == 0)
            failAt(at, QStringLiteral("массив %1 целиком не поддерживается: укажите %2")
                           .arg(variable.name, indexCount(variable)));
        failAt(
            at,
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
    const QString word = m_token.word;
    if (word == u"true" || word == u"false") {
        advance();
        return constant(Type{Base::Boolean}, word == u"true" ? 1 : 0, 0, at);
    }
    if (word == u"maxint") {
        advance();
        return constant(Type{Base::Integer}, integerHigh, 0, at);
    }
    static const QStringList functions = {
        QStringLiteral("abs"),   QStringLiteral("sqr"),    QStringLiteral("sqrt"),
        QStringLiteral("round"), QStringLiteral("trunc"),  QStringLiteral("odd"),
        QStringLiteral("ord"),   QStringLiteral("chr"),    QStringLiteral("succ"),
        QStringLiteral("pred"),  QStringLiteral("upcase"), QStringLiteral("random"),
        QStringLiteral("low"),   QStringLiteral("high"),
    };
    if (m_token.kind != Token::Kind::Identifier || !functions.contains(word)) {
        if (m_token.kind == Token::Kind::Identifier && !reservedWords().contains(word))
            fail(QStringLiteral("неизвестное имя «%1»").arg(m_token.text));
        expectedKind(QStringLiteral("выражение"));
    }
    advance();
    if (word == u"random" && !isSymbol("("))
        return unary(Op::RandomReal, Type{Base::Real, RealKind::Extended}, -1, at);
    expectSymbol("(");
    if (word == u"low" || word == u"high") {
        const Symbol *symbol =
            m_token.kind == Token::Kind::Identifier ? findSymbol(m_token.word) : nullptr;
        if (!symbol || symbol->kind != Symbol::Kind::Variable
            || !m_data->variables[static_cast<std::size_t>(symbol->index)].isArray())
            fail(QStringLiteral("%1 применима только к массиву").arg(word));
        const IndexRange range =
            m_data->variables[static_cast<std::size_t>(symbol->index)].ranges[0];
        advance();
        expectSymbol(")");
        return constant(Type{Base::Integer}, word == u"low" ? range.low : range.high, 0, at);
    }
    const int argument = parseExpression();
    expectSymbol(")");
    return standardFunction(at, argument);
}

int Compiler::condition()
{
    const int index = parseExpression();
    if (typeOf(index).base != Base::Boolean)
        failAtStart(node(index), QStringLiteral("условие должно быть типа boolean, а получен %1")
                                     .arg(typeName(typeOf(index))));
    return index;
}

int Compiler::integerExpression()
{
    const int index = parseExpression();
    if (typeOf(index).base != Base::Integer)
        mismatch(node(index), Type{Base::Integer}, typeOf(index));
    return index;
}

int Compiler::constantExpression()
{
    const int index = parseExpression();
    if (!isConstant(index))
        failAtStart(node(index), QStringLiteral("ожидалось постоянное выражение"));
    return index;
}

std::int64_t Compiler::constantOrdinal()
{
    const int index = constantExpression();
    if (!typeOf(index).isOrdinal())
        failAt(node(index), QStringLiteral("ожидалось целое число или символ, а получен %1")
                                .arg(typeName(typeOf(index))));
    return node(index).integer;
}

// Types and constants

const Expression &Compiler::node(int index) const
{
    return m_data->expressions[static_cast<std::size_t>(index)];
}

const Type &Compiler::typeOf(int index) const
{
    return node(index).type;
}

int Compiler::add(Expression expression)
{
    for (const int child : {expression.a, expression.b}) {
        if (child >= 0)
            expression.depth = std::max(expression.depth, node(child).depth + 1);
    }
    if (expression.depth > maximumDepth)
        failAt(expression, QStringLiteral("слишком глубокая вложенность"));
    expression.startLine = expression.line;
    expression.startColumn = expression.column;
    if (expression.a >= 0 && expression.b >= 0) {
        expression.startLine = node(expression.a).startLine;
        expression.startColumn = node(expression.a).startColumn;
    }
    m_data->expressions.push_back(std::move(expression));
    return static_cast<int>(m_data->expressions.size()) - 1;
}

int Compiler::constant(Type type, std::int64_t integer, long double real, const Token &at)
{
    Expression e;
    e.op = Op::Constant;
    e.type = type;
    e.integer = integer;
    e.real = real;
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

bool Compiler::isConstant(int index) const
{
    return index >= 0 && node(index).op == Op::Constant;
}

// Folds an operation on constants into a constant, computed as the run
// would compute it; Free Pascal rejects what fails here.
int Compiler::fold(int index)
{
    Expression &e = m_data->expressions[static_cast<std::size_t>(index)];
    if (e.op == Op::Variable || e.op == Op::Element || e.op == Op::RandomBelow
        || e.op == Op::RandomReal || e.op == Op::Constant)
        return index;
    if ((e.a >= 0 && !isConstant(e.a)) || (e.b >= 0 && !isConstant(e.b)))
        return index;
    // Free Pascal folds reals without the run's traps: 1 / 0 is +Inf
    // and sqrt(-1) NaN.
    Evaluator evaluator(*m_data, nullptr, nullptr);
    evaluator.trapping = false;
    Expression folded;
    try {
        if (e.type.base == Base::Real)
            folded.real = evaluator.real(index);
        else
            folded.integer = evaluator.ordinal(index);
    } catch (const RunError &error) {
        failAt(node(index), QStringLiteral("ошибка в постоянном выражении: %1").arg(error.message));
    }
    Expression &same = m_data->expressions[static_cast<std::size_t>(index)];
    same.op = Op::Constant;
    same.integer = folded.integer;
    same.real = folded.real;
    same.a = -1;
    same.b = -1;
    return index;
}

int Compiler::unary(Op op, Type type, int a, const Token &at)
{
    Expression e;
    e.op = op;
    e.type = type;
    e.a = a;
    e.line = at.line;
    e.column = at.column;
    return fold(add(e));
}

int Compiler::binary(Op op, Type type, int a, int b, const Token &at)
{
    Expression e;
    e.op = op;
    e.type = type;
    e.a = a;
    e.b = b;
    e.line = at.line;
    e.column = at.column;
    return fold(add(e));
}

// An integer where a real of `kind` is wanted.
int Compiler::toReal(int index, RealKind kind)
{
    if (typeOf(index).base == Base::Real)
        return index;
    const Expression &from = node(index);
    Token at;
    at.line = from.line;
    at.column = from.column;
    return unary(Op::ToReal, Type{Base::Real, kind}, index, at);
}

// A real constant taken as a wider type, as Free Pascal's functions
// take their constant arguments.
int Compiler::retype(int index, RealKind kind)
{
    if (!isConstant(index) || typeOf(index).base != Base::Real)
        return index;
    Expression copy = node(index);
    copy.type.kind = kind;
    return add(copy);
}

void Compiler::mismatch(const Expression &at, const Type &expected, const Type &got) const
{
    failAtStart(at, QStringLiteral("несовместимые типы: ожидался %1, а получен %2")
                        .arg(typeName(expected), typeName(got)));
}

// A value of `type` where `wanted` is stored: integers widen to reals,
// nothing else converts.
int Compiler::coerce(int index, Type wanted)
{
    const Type &got = typeOf(index);
    if (got.base == wanted.base)
        return index;
    if (wanted.base == Base::Real && got.base == Base::Integer)
        return toReal(index, RealKind::Double);
    mismatch(node(index), wanted, got);
}

// Whether Free Pascal holds an integer expression in 32 bits: a
// variable, a constant that fits, and what and, or, xor, not, abs, sqr,
// succ and pred make of such. The rest of its integer arithmetic is 64-bit.
bool Compiler::isNarrow(int index) const
{
    const Expression &e = node(index);
    if (e.op == Op::Constant)
        return e.integer >= integerLow && e.integer <= integerHigh;
    return e.op == Op::Variable || e.op == Op::Element || e.narrow;
}

// The types of Pascal's arithmetic and logic.
int Compiler::combine(Op op, int left, int right, const Token &at)
{
    const Type a = typeOf(left);
    const Type b = typeOf(right);
    const QString symbol = at.text;
    if (op == Op::And || op == Op::Or || op == Op::Xor) {
        if (a.base == Base::Boolean && b.base == Base::Boolean)
            return binary(op, Type{Base::Boolean}, left, right, at);
        if (a.base == Base::Integer && b.base == Base::Integer) {
            const bool narrow = isNarrow(left) && isNarrow(right);
            const int result = binary(op, Type{Base::Integer}, left, right, at);
            m_data->expressions[static_cast<std::size_t>(result)].narrow =
                narrow && !isConstant(result);
            return result;
        }
        failAt(at, QStringLiteral("операция %1 неприменима к типам %2 и %3")
                       .arg(symbol, typeName(a), typeName(b)));
    }
    if (!a.isNumber() || !b.isNumber())
        failAt(at, QStringLiteral("операция %1 неприменима к типам %2 и %3")
                       .arg(symbol, typeName(a), typeName(b)));
    // Free Pascal refuses a division by a constant zero whatever it divides.
    if ((op == Op::Div || op == Op::Mod) && isConstant(right) && b.base == Base::Integer
        && node(right).integer == 0)
        failAt(at, QStringLiteral("деление на ноль"));
    if (op == Op::Div || op == Op::Mod) {
        if (a.base != Base::Integer || b.base != Base::Integer)
            failAt(
                at,
                QStringLiteral("операция %1 применима только к целым, а получен real").arg(symbol));
        return binary(op, Type{Base::Integer}, left, right, at);
    }
    if (op != Op::Divide && a.base == Base::Integer && b.base == Base::Integer)
        return binary(op, Type{Base::Integer}, left, right, at);
    RealKind kind = RealKind::Double;
    if (a.base == Base::Real && b.base == Base::Real)
        kind = widest(a.kind, b.kind);
    else if (a.base == Base::Real)
        kind = a.kind;
    else if (b.base == Base::Real)
        kind = b.kind;
    return binary(op, Type{Base::Real, kind}, toReal(left, kind), toReal(right, kind), at);
}

bool Compiler::accepts(const QString &word, const Type &type)
{
    if (word == u"abs" || word == u"sqr" || word == u"sqrt" || word == u"round" || word == u"trunc")
        return type.isNumber();
    if (word == u"ord" || word == u"succ" || word == u"pred")
        return type.isOrdinal();
    if (word == u"upcase")
        return type.base == Base::Char;
    return type.base == Base::Integer; // odd, chr, random
}

// abs, sqr, succ and pred of an ordinal: of a 32-bit integer they are
// 32-bit values, as Free Pascal computes them.
int Compiler::keepingWidth(Op op, int argument, const Token &at)
{
    const Type type = typeOf(argument);
    Expression call;
    call.op = op;
    call.type = type;
    call.a = argument;
    call.narrow = type.base == Base::Integer && isNarrow(argument) && !isConstant(argument);
    call.line = at.line;
    call.column = at.column;
    return fold(add(call));
}

// A standard function of one argument, typed as Free Pascal types it.
int Compiler::standardFunction(const Token &at, int argument)
{
    const QString &word = at.word;
    const Type type = typeOf(argument);
    if (!accepts(word, type))
        failAt(node(argument),
               QStringLiteral("функция %1 неприменима к типу %2").arg(at.text, typeName(type)));
    // Free Pascal computes these on a constant in extended, on an
    // integer variable in 32 bits (wrapping), else in the argument's type.
    const bool onConstant = isConstant(argument);
    if (word == u"abs" || word == u"sqr") {
        const Op op = word == u"abs" ? Op::Abs : Op::Sqr;
        if (type.base == Base::Integer)
            return keepingWidth(op, argument, at);
        const Type result{Base::Real, onConstant ? RealKind::Extended : type.kind};
        return unary(op, result, onConstant ? retype(argument, RealKind::Extended) : argument, at);
    }
    if (word == u"sqrt") {
        const RealKind kind =
            type.base == Base::Real && !onConstant ? type.kind : RealKind::Extended;
        return unary(Op::Sqrt, Type{Base::Real, kind}, retype(toReal(argument, kind), kind), at);
    }
    if (word == u"round" || word == u"trunc") {
        const int real = toReal(argument, RealKind::Extended);
        return unary(word == u"round" ? Op::Round : Op::Trunc, Type{Base::Integer}, real, at);
    }
    if (word == u"odd")
        return unary(Op::Odd, Type{Base::Boolean}, argument, at);
    if (word == u"ord")
        return unary(Op::Ord, Type{Base::Integer}, argument, at);
    if (word == u"chr")
        return unary(Op::Chr, Type{Base::Char}, argument, at);
    if (word == u"succ" || word == u"pred")
        return keepingWidth(word == u"succ" ? Op::Succ : Op::Pred, argument, at);
    if (word == u"upcase")
        return unary(Op::Upcase, type, argument, at);
    // random(n)
    return unary(Op::RandomBelow, Type{Base::Integer}, argument, at);
}

} // namespace pascal
