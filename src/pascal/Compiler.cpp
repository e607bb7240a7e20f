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

// The limit counts cells and holds separately for the program's memory and for each frame, as
// declareVariable() adds the offset already reached to the new size. It also bounds one index
// range: 4,000,000 indices have high - low = 3,999,999 and pass, one more is refused. With at most
// two ranges, a product of sizes stays below 2 * 10^13 and fits 64 bits.
constexpr std::int64_t maximumCells = 4'000'000;

// "1 значение", "2 значения", "5 значений", "21 значение", "12 значений".
QString valueCount(std::int64_t count)
{
    const std::int64_t lastTwo = count % 100;
    const std::int64_t last = count % 10;
    // The teens go first because their last digit would choose the wrong form: 111 has lastTwo 11
    // and last 1, and must return here before the test for 1 sees it, while 121 has lastTwo 21 and
    // goes on to the singular.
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
    // A string constant gets its quotes back, so that a message tells 'x' from the name x, and the
    // end of the text is described in words.
    switch (token.kind) {
    case Kind::EndOfText: return QStringLiteral("конец текста");
    case Kind::String: return QStringLiteral("'%1'").arg(token.text);
    default: return token.text;
    }
}

// What the engine says of a word of Pascal it does not run.
QString unsupportedMessage(const Token &token)
{
    // The tests compare the lower-case word, while the fallback message repeats token.text, the
    // spelling used in the program.
    const QString &word = token.word;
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
        // One counter serves statements, expressions, factors, types, initial values and
        // subprograms, so their nesting adds up. A pair of parentheses costs two levels, one in
        // parseFactor() and one in parseExpression(): ((1)) reaches six within its statement.
        // Because the counter is raised before the test, a depth of exactly maximumDepth is still
        // accepted.
        if (++m_compiler.m_depth > maximumDepth)
            m_compiler.fail(QStringLiteral("слишком глубокая вложенность"));
    }
    // Runs at every return of the guarded function, so early returns need no bookkeeping of their
    // own.
    ~Depth() { --m_compiler.m_depth; }
    // A copy would lower the counter twice for one increase, so copying is forbidden.
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    Compiler &m_compiler;
};

// A Compiler serves one text: run() moves the finished data out of it, and nothing resets its
// scopes, loops or headings for a second run.
std::unique_ptr<ProgramData> Compiler::compile(const QString &text)
{
    Compiler compiler(text);
    return compiler.run();
}

// m_typing keeps working on the object m_data points to, so m_data has to be initialised first;
// members are initialised in the order of their declaration in the class, not in the order of this
// list. The one scope and the one routine made here stand for the program itself, which is why
// back() and front() of both lists can be used from the start.
Compiler::Compiler(const QString &text)
    : m_scanner(text), m_data(std::make_unique<ProgramData>()), m_typing(*m_data), m_scopes(1),
      m_routines(1)
{
    // One growth instead of many: a line of a school program makes a
    // dozen nodes and a few instructions.
    m_data->expressions.reserve(static_cast<std::size_t>(text.size() / 4));
    // Both figures are only reservations: a text of 1600 characters gets room for 400 nodes and
    // 100 instructions, and a denser one just makes the vectors grow.
    m_data->instructions.reserve(static_cast<std::size_t>(text.size() / 16));
    // Loop set 0 is the empty set, for instructions outside loops. It is entered in all three
    // places at once, so that an empty loop stack finds index 0 and the positions in loopSets and
    // m_loopSetIds stay equal; run() relies on this when it starts from 1.
    m_data->loopSets.emplace_back();
    m_loopSetIds.emplace_back();
    m_loopSetIndex[{}] = 0;
    // The parse functions decide by m_token and take it with advance(), so it must hold the first
    // token before run() begins.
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
    // The first routine is the program's own; the count of each subprogram was stored with its
    // code by parseSubprogramBody().
    m_data->temporaries = m_routines.front().temporaries;
    // The explicit move is needed because m_data is a member: a return moves only local objects by
    // itself, and a unique_ptr cannot be copied.
    return std::move(m_data);
}

// Tokens and errors

void Compiler::advance()
{
    // The token just taken is kept because a finished loop needs its line: by then m_token already
    // holds what follows the loop.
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
    // Reached only when the kind fits, as expected() does not return; a token that does not fit is
    // never skipped.
    advance();
}

QString Compiler::identifier()
{
    if (m_token.kind != Kind::Identifier)
        expectedKind(QStringLiteral("имя"));
    // The name is copied before advance() moves the token away. It keeps the program's spelling;
    // declare() makes the lower-case key.
    QString name = m_token.text;
    advance();
    return name;
}

void Compiler::fail(const QString &message) const
{
    // The message points at the current token, so a check made after advance() must use failAt()
    // with a saved position instead. Neither may return: callers such as parseParameterType() end
    // with a failure and no return value, and switch cases here would run on into the next one.
    failAt(m_token.position(), message);
}

void Compiler::expected(Token::Kind kind) const
{
    // The check comes first so that a word the engine does not run gets its own message instead of
    // a complaint about a missing symbol.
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
        // A declared name wins over the list of unsupported ones: after var pos: integer, the word
        // pos is found as a symbol and passes, though standardName() still marks it Unsupported.
        if (!findSymbol(m_token.word) && standardName(m_token.word) == Standard::Unsupported)
            fail(unsupportedMessage(m_token));
        return;
    default: return;
    }
}

// Names

// The innermost declaration of the name.
const Compiler::Symbol *Compiler::findSymbol(const QString &word) const
{
    // The scopes are searched from the last opened back to the program's, so a local i hides the
    // program's i. The test reads k before lowering it, which lets an unsigned index visit 0 and
    // then stop. The pointer returned leads into the scope's table and is of no use once that
    // scope is closed.
    for (std::size_t k = m_scopes.size(); k-- > 0;) {
        const Scope &scope = m_scopes[k];
        const auto found = scope.names.find(word);
        if (found != scope.names.end())
            return &found->second;
    }
    return nullptr;
}

// The variable the token names: a variable's, or, inside a function, the
// function's own name, its Result; −1 for any other token.
int Compiler::variableNamed() const
{
    // Nothing is consumed here, so callers use it to look ahead and to choose their own message
    // before parseDesignator() takes the name.
    if (!is(Kind::Identifier))
        return -1;
    const Symbol *symbol = findSymbol(m_token.word);
    if (!symbol)
        return -1;
    if (symbol->kind == Symbol::Kind::Variable)
        return symbol->index;
    return resultOf(*symbol);
}

// The Result variable that a function's name stands for inside its own
// body, and in the subprograms declared in it; −1 elsewhere, where the
// name calls it.
int Compiler::resultOf(const Symbol &symbol) const
{
    if (symbol.kind != Symbol::Kind::Subprogram)
        return -1;
    // m_routines holds the chain of bodies being read, from the program to the innermost, so a
    // subprogram nested in f may still assign to f. For an open procedure the stored result is
    // negative, which gives the same answer as no match.
    for (const Routine &open : m_routines) {
        if (open.subprogram == symbol.index)
            return m_data->subprograms[static_cast<std::size_t>(symbol.index)].result;
    }
    return -1;
}

Compiler::Standard Compiler::standardName(const QString &word)
{
    // Sorted and searched by halves, as the scanner's keywords are.
    using Entry = std::pair<QString, Standard>;
    // Built once, at the first call, and shared by later ones. The keys are lower case, so the
    // word passed in must be lower case as well.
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
            {QStringLiteral("length"), Standard::Length},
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
             {"ansistring", "shortstring", "int64",     "byte",   "word",    "shortint",
              "smallint",   "cardinal",    "longword",  "qword",  "double",  "single",
              "extended",   "text",        "copy",      "pos",    "str",     "val",
              "sin",        "cos",         "exp",       "ln",     "arctan",  "pi",
              "int",        "frac",        "eof",       "eoln",   "assign",  "reset",
              "rewrite",    "close",       "setlength", "swap",   "exclude", "include",
              "new",        "dispose",     "boolean16", "real48", "variant"})
            table.emplace_back(QLatin1String(word), Standard::Unsupported);
        // lower_bound() below gives right answers only on a sorted table, so entries can be added
        // above in any order as long as this sort stays.
        std::sort(table.begin(), table.end());
        return table;
    }();
    // The search returns the first entry not less than the word, which need not be equal to it:
    // abc lands on abs. Only the comparison in the return turns such a near hit into None.
    const auto found =
        std::lower_bound(names.begin(), names.end(), word,
                         [](const Entry &entry, const QString &key) { return entry.first < key; });
    return found != names.end() && found->first == word ? found->second : Standard::None;
}

void Compiler::declare(const Token &at, const QString &name, Symbol symbol)
{
    const QString word = name.toLower();
    auto &names = m_scopes.back().names;
    // Only the innermost scope is examined, so a local may hide a name declared outside. The keys
    // are lower case, which makes Count and count the same name. The program's own name is refused
    // at the outer level alone; a subprogram may use it for a local.
    if (names.contains(word) || (m_scopes.size() == 1 && word == m_programName))
        failAt(at.position(), QStringLiteral("имя «%1» уже объявлено").arg(name));
    // The standard types and constants cannot be declared again; the
    // standard functions and procedures can, as in Free Pascal.
    switch (standardName(word)) {
    // This test has no condition on the scope, so these seven words are refused for locals and
    // parameters too.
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
    names.emplace(word, symbol);
}

// Instructions

int Compiler::here() const
{
    // The index the next generated instruction will get. A forward jump is therefore patched with
    // here() just before the instruction it should reach is generated.
    return static_cast<int>(m_data->instructions.size());
}

int Compiler::generate(Instruction instruction)
{
    // The loop set is taken from the loop stack as it stands now, so the place of startLoop() and
    // finishLoop() around a call of generate() decides which loops an instruction belongs to.
    // Callers keep the returned index, not a reference, because the vector moves its elements when
    // it grows.
    instruction.loopSet = currentLoopSet();
    m_data->instructions.push_back(std::move(instruction));
    return here() - 1;
}

int Compiler::currentLoopSet()
{
    // The ids run from the outermost loop to the innermost and serve as the key, so instructions
    // with the same nesting share one set. Ids are never given twice, hence two loops that follow
    // each other get different sets even on the same line.
    std::vector<int> ids;
    ids.reserve(m_loopStack.size());
    for (const LoopContext &loop : m_loopStack)
        ids.push_back(loop.id);
    const auto found = m_loopSetIndex.find(ids);
    if (found != m_loopSetIndex.end())
        return found->second;
    const int index = static_cast<int>(m_loopSetIds.size());
    // The ids are copied into the list first and moved into the map after it; the other order
    // would store an emptied vector in the list.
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
    // An id is a position in m_loops. Entries stay there after the loop ends, because the loop
    // sets go on referring to them until run() resolves them. The last line starts as the first
    // one and is corrected by finishLoop(). Loops without a variable pass -1, which matches no
    // variable index in checkWritable().
    const int id = static_cast<int>(m_loops.size());
    m_loops.push_back(LoopLines{line, line});
    m_loopStack.push_back(LoopContext{id, forVariable, {}, {}});
    return id;
}

// Ends the loop started last: its lines run to the last token read, and
// its break and continue statements learn where they go.
void Compiler::finishLoop(int continueTarget, int exitTarget)
{
    // The loop has to be the innermost one, and its last instruction must already be generated,
    // since exitTarget is the index after it. The waiting jumps are of two kinds with different
    // goals: break leaves the loop, continue goes to ForNext, to the test of a while, or to the
    // condition of a repeat.
    LoopContext loop = std::move(m_loopStack.back());
    m_loopStack.pop_back();
    m_loops[static_cast<std::size_t>(loop.id)].last = m_previous.line;
    for (const int jump : loop.breaks)
        patch(jump, exitTarget);
    for (const int jump : loop.continues)
        patch(jump, continueTarget);
}

// A temporary of the routine being read: each of its calls has its own.
int Compiler::newTemporary()
{
    // Returns the count before raising it, so numbering starts at the initial count. Numbers are
    // not given back at the end of a loop, so a nested for never shares the outer one's state.
    return routine().temporaries++;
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
            // The names in parentheses, such as input and output, are checked to be names and then
            // dropped; they are not declared.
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
    // The period is tested but not taken: expect() would read one more token, so with the plain
    // test the text after it is never scanned.
    if (!is(Kind::Period))
        expected(Kind::Period);
    // Free Pascal names a forward declaration that never got its body once
    // it has read the whole program.
    for (const Heading &heading : m_headings) {
        if (!heading.hasBody)
            failAt(heading.at.position(),
                   QStringLiteral("подпрограмма «%1» объявлена заранее (forward), но не описана")
                       .arg(heading.at.text));
    }
}

// block = declarations "begin" statements "end"
void Compiler::parseBlock()
{
    parseDeclarations();
    // Declarations come first in the instruction list, as the bodies of subprograms generate code
    // while they are read. The program's start is therefore the index reached after them, not 0.
    m_data->start = here();
    if (!is(Kind::Begin))
        expected(Kind::Begin);
    advance();
    parseStatementSequence();
    if (!is(Kind::End))
        expected(Kind::End);
    advance();
    Instruction end;
    end.kind = Instruction::Kind::End;
    // The jumps of halt, from any depth of subprograms, and of an exit in the program itself have
    // waited in m_stops. here() is still the index the End instruction is about to get: if that is
    // 12, each of them now jumps to 12.
    for (const int jump : m_stops)
        patch(jump, here());
    generate(end);
}

// declarations = {constSection | typeSection | varSection | subprogram}
void Compiler::parseDeclarations()
{
    // Sections may come in any order and be repeated. The loop stops at the first token that opens
    // none, and the caller decides whether that token, usually begin, is right.
    for (;;) {
        if (is(Kind::Const))
            parseConstSection();
        else if (is(Kind::Type))
            parseTypeSection();
        else if (is(Kind::Var))
            parseVarSection();
        else if (is(Kind::Procedure) || is(Kind::Function))
            parseSubprogram();
        else
            break;
    }
}

// constSection = "const" {name ("=" expression | ":" type "=" initialValue) ";"}
void Compiler::parseConstSection()
{
    advance();
    do {
        // The token is saved before identifier() takes it, since a later message about the name
        // must point at it and not at what follows.
        const Token at = m_token;
        const QString name = identifier();
        // The colon separates two different things. const n = 5 names a constant expression and
        // occupies no memory; const n: integer = 5 declares a variable with an initial value,
        // which can be assigned to like any other.
        if (is(Kind::Colon)) {
            advance();
            const TypeInfo type = parseType();
            expect(Kind::Equal);
            // A subprogram's typed constant keeps its value from call to
            // call, as Free Pascal keeps it.
            declareVariable(
                at, name, type,
                routine().subprogram < 0 ? Variable::Kind::Global : Variable::Kind::Static, true);
        } else {
            expect(Kind::Equal);
            const int value = constantExpression();
            // The symbol's index is here the number of an expression node, where a variable's is a
            // place in the list of variables; parseFactor() copies that node at each use.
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
        // The type is stored fully resolved, so a later name for the same type copies its bounds
        // and ranges and there is no chain to follow. It is also parsed before its name is
        // declared, so a type cannot mention itself.
        m_types.push_back(type);
        declare(at, name, Symbol{Symbol::Kind::TypeName, static_cast<int>(m_types.size()) - 1});
        expect(Kind::Semicolon);
    } while (is(Kind::Identifier));
}

// varSection = "var" {name {"," name} ":" type ["=" initialValue] ";"}
void Compiler::parseVarSection()
{
    advance();
    // routine().subprogram is negative while the program's own declarations are read, and only
    // then do variables go to the program's cells.
    const Variable::Kind kind =
        routine().subprogram < 0 ? Variable::Kind::Global : Variable::Kind::Local;
    do {
        // The names are gathered first because their type comes after them; each keeps its token
        // for its line and for messages.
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
            declareVariable(names.front().first, names.front().second, type, kind, true);
        } else {
            for (const auto &[at, name] : names)
                declareVariable(at, name, type, kind, false);
        }
        expect(Kind::Semicolon);
    } while (is(Kind::Identifier));
}

// The program's own variables and the subprograms' static ones live among
// the program's cells; a subprogram's local variable in each call's frame,
// which a value declared with it starts every call with.
int Compiler::declareVariable(const Token &at, const QString &name, const TypeInfo &type,
                              Variable::Kind kind, bool initialised)
{
    Variable variable;
    variable.name = name;
    variable.type = type.base;
    variable.ranges = type.ranges;
    variable.line = at.line;
    variable.initialised = initialised;
    variable.kind = kind;
    variable.subprogram = routine().subprogram;
    // The size is the product of the ranges and stays 1 for a simple variable: array[1..3, 1..4]
    // takes 3 * 4 = 12 cells.
    std::int64_t size = 1;
    for (const IndexRange &range : type.ranges)
        size *= range.size();
    const bool inFrame = kind == Variable::Kind::Local;
    // The reference leads into the element of code for the routine being read, and it is used
    // until the initial value is parsed. Nothing in between may add a subprogram, or the vector
    // could move and leave it dangling.
    std::vector<std::int64_t> &image =
        inFrame ? m_data->code[static_cast<std::size_t>(routine().subprogram)].initialFrame
                : m_data->initialMemory;
    Storage storage;
    // A variable starts at the first free cell: with 7 cells in use, an array of 12 gets offset 7
    // and the next variable 19. A static variable is counted among the program's cells with level
    // 0, even though it belongs to a subprogram.
    storage.offset = inFrame ? routine().cells : static_cast<int>(m_data->initialMemory.size());
    storage.level = inFrame ? routine().level : 0;
    // Tested in 64 bits before the size is narrowed to int below; after it both the size and the
    // end of the variable are at most 4,000,000.
    if (size + storage.offset > maximumCells)
        failAt(at.position(), QStringLiteral("слишком большой массив %1: больше %2 элементов")
                                  .arg(name)
                                  .arg(maximumCells));
    storage.size = static_cast<int>(size);
    storage.low = type.low;
    storage.high = type.high;
    storage.typeName = type.name;
    const int index = static_cast<int>(m_data->variables.size());
    // The name is known to be taken, so this call serves only to raise the message, before the
    // initial value is read and could fail first. The empty symbol is never stored.
    if (m_scopes.back().names.contains(name.toLower()))
        declare(at, name, Symbol{});
    if (inFrame)
        routine().cells += storage.size;
    else
        m_data->initialMemory.resize(m_data->initialMemory.size() + static_cast<std::size_t>(size),
                                     0);
    const std::size_t end =
        static_cast<std::size_t>(storage.offset) + static_cast<std::size_t>(storage.size);
    // The program's memory has just been enlarged, so this acts on a frame's image, which may
    // still be empty or may stop short of this variable. parseInitialValue() writes by index and
    // never extends the image. New cells are zero.
    if (image.size() < end)
        image.resize(end, 0);
    // The name is known only after its initial value, which cannot use it.
    if (initialised)
        parseInitialValue(type, image, storage.offset, 0);
    declare(at, name, Symbol{Symbol::Kind::Variable, index});
    // variables and storage are parallel: the same index must describe the same variable in both,
    // so they are always extended together. The index taken above stays right because parsing the
    // initial value adds no variable.
    m_data->variables.push_back(variable);
    m_data->storage.push_back(storage);
    // Static variables are listed among the subprogram's locals as well, although their cells lie
    // in the program's memory.
    if (variable.subprogram >= 0)
        m_data->subprograms[static_cast<std::size_t>(variable.subprogram)].locals.push_back(index);
    return index;
}

// initialValue = expression | "(" initialValue {"," initialValue} ")"
void Compiler::parseInitialValue(const TypeInfo &type, std::vector<std::int64_t> &image, int offset,
                                 std::size_t dimension)
{
    const Depth depth(*this);
    if (dimension < type.ranges.size()) {
        const IndexRange &range = type.ranges[dimension];
        // The number of cells one step of this index covers, the product of the ranges after it.
        // For array[1..2, 1..3] it is 3 for the first index and 1 for the second, so the value for
        // [2, 3] goes to offset 1 * 3 + 2 * 1 = 5.
        std::int64_t inner = 1;
        for (std::size_t k = dimension + 1; k < type.ranges.size(); ++k)
            inner *= type.ranges[k].size();
        expect(Kind::LeftParen);
        for (std::int64_t k = 0; k < range.size(); ++k) {
            if (k > 0) {
                // A list that ends too soon is caught here to name the count: when three values
                // are wanted and two are given, k is 2 at the closing parenthesis. One that is too
                // long is caught after the loop by its comma.
                if (is(Kind::RightParen))
                    fail(QStringLiteral("ожидалось %1, а получено %2")
                             .arg(valueCount(range.size()))
                             .arg(k));
                expect(Kind::Comma);
            }
            parseInitialValue(type, image, offset + static_cast<int>(k * inner), dimension + 1);
        }
        if (is(Kind::Comma))
            fail(QStringLiteral("лишнее значение: ожидалось %1").arg(valueCount(range.size())));
        expect(Kind::RightParen);
        return;
    }
    int value = constantExpression();
    // coerce() returns the node to go on with, so value is replaced: an integer constant given for
    // a real element has to become real before its real field is read.
    value = m_typing.coerce(value, Type{Typing::baseOf(type.base)});
    const Expression &e = m_typing.node(value);
    if (type.base == BaseType::Real) {
        // Memory consists of 64-bit integers, and a real is kept there as its bit pattern. An
        // ordinary conversion would cut 1.5 down to 1.
        image[static_cast<std::size_t>(offset)] =
            std::bit_cast<std::int64_t>(static_cast<double>(e.op == Op::Constant ? e.real : 0));
        return;
    }
    checkRange(e, type);
    image[static_cast<std::size_t>(offset)] = e.integer;
}

void Compiler::checkRange(const Expression &e, const TypeInfo &type)
{
    // Both bounds belong to the range: for 1..5 the value 5 passes and 6 fails. Only the integer
    // field is examined, so callers skip this for reals and call it just for constants, whose
    // value is already known.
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
        // An array of arrays is flattened, with the outer ranges in front: array[1..2] of
        // array[1..3] of real ends up the same as array[1..2, 1..3] of real. The limit of two
        // counts the ranges of both together.
        ranges.insert(ranges.end(), element.ranges.begin(), element.ranges.end());
        if (ranges.size() > 2)
            fail(QStringLiteral("массивы больше чем с двумя индексами не поддерживаются"));
        // What is returned is the element's type with the ranges added, so base, low, high and
        // name of an array describe its elements.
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
        // The name is copied while the token is still there: word refers into m_token, and
        // advance() moves that away. For integer the object is returned as constructed, so the
        // default TypeInfo has to remain the integer type.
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
        // A declared name that is no type goes on to the subrange below, since with const n = 1
        // the text n..10 is valid. Only a name without any declaration is reported as an unknown
        // type.
        if (!symbol)
            fail(QStringLiteral("неизвестный тип «%1»").arg(m_token.text));
    }
    // A subrange: low..high.
    const Token at = m_token;
    const int low = constantExpression();
    expect(Kind::Ellipsis);
    const int high = constantExpression();
    // The bounds must share one type, so 1..'a' is refused. Boolean bounds are not accepted here,
    // unlike in parseIndexRange().
    const Type lowType = m_typing.typeOf(low);
    if (lowType.base != m_typing.typeOf(high).base
        || (lowType.base != Base::Integer && lowType.base != Base::Char))
        failAt(at.position(),
               QStringLiteral(
                   "границы диапазона должны быть целыми числами или символами одного типа"));
    TypeInfo type;
    type.base = lowType.base == Base::Char ? BaseType::Char : BaseType::Integer;
    // Characters are held by their codes: 'a'..'e' gives low 97 and high 101, and the comparisons
    // that follow work the same for both base types.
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
            // Only a named type with few enough values can number an array. An array or real type
            // has no usable bounds, and a name given to a very wide integer range is refused by
            // the same limit as written bounds.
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
    // The first bound fixes the index type, and the second is reported as the mismatch.
    if (m_typing.typeOf(high).base != type.base)
        m_typing.mismatch(high, type);
    IndexRange range{m_typing.node(low).integer, m_typing.node(high).integer,
                     type.base == Type::Base::Char      ? BaseType::Char
                     : type.base == Type::Base::Boolean ? BaseType::Boolean
                                                        : BaseType::Integer};
    // With this test a declared range has at least one index, so its size is never 0 or less; only
    // the marker range of an open array breaks that rule.
    if (range.low > range.high)
        failAt(at.position(),
               QStringLiteral("неверные границы массива: нижняя %1 больше верхней %2")
                   .arg(indexText(range.type, range.low), indexText(range.type, range.high)));
    // Besides limiting one range, this keeps the later product of two sizes within 64 bits, so
    // that declareVariable() and declareParameters() can multiply first and compare with the limit
    // afterwards.
    if (range.high - range.low >= maximumCells || range.low < integerLow
        || range.high > integerHigh)
        failAt(at.position(), QStringLiteral("слишком большой массив: границы %1..%2")
                                  .arg(range.low)
                                  .arg(range.high));
    return range;
}

// subprogram = ("procedure" name [parameters] | "function" name [parameters] ":" typeName) ";"
//              ("forward" ";" | declarations "begin" statements "end" ";")
void Compiler::parseSubprogram()
{
    const Depth depth(*this);
    // Read before advance(), because the keyword is gone from m_token after it.
    const bool function = is(Kind::Function);
    advance();
    const Token nameAt = m_token;
    const QString name = identifier();
    Heading heading = parseHeading(function);
    heading.at = nameAt;
    // forward is an ordinary name to the scanner and has its meaning only in this place, right
    // after a heading.
    if (is(Kind::Identifier) && m_token.word == u"forward") {
        advance();
        expect(Kind::Semicolon);
        heading.forward = true;
    }
    // The body of one declared forward, or a new subprogram.
    int index = -1;
    // Only the innermost scope is searched, so a nested subprogram may carry the name of an outer
    // one, and the body of a forward declaration must stand at the same level as the declaration.
    const auto &names = m_scopes.back().names;
    if (const auto found = names.find(name.toLower());
        found != names.end() && found->second.kind == Symbol::Kind::Subprogram) {
        const Heading &declared = m_headings[static_cast<std::size_t>(found->second.index)];
        // A repeated name is accepted in one case alone: the first was forward, has no body yet,
        // and this one is not another forward.
        if (!declared.forward || declared.hasBody || heading.forward)
            failAt(nameAt.position(),
                   QStringLiteral("подпрограмма «%1» уже объявлена; несколько подпрограмм с одним "
                                  "именем не поддерживаются")
                       .arg(name));
        checkSameHeading(declared, heading);
        index = found->second.index;
    }
    if (index < 0) {
        index = static_cast<int>(m_data->subprograms.size());
        // Declared before the body is read, so that the body can call the subprogram itself, and
        // so that one declared forward can be called by those standing between its heading and its
        // body.
        declare(nameAt, name, Symbol{Symbol::Kind::Subprogram, index});
        Subprogram declared;
        declared.name = name;
        declared.line = nameAt.line;
        declared.function = function;
        declared.parent = routine().subprogram;
        // subprograms, code and m_headings share one index, so each new subprogram adds exactly
        // one entry to all three. Its level is one above that of the routine it is declared in.
        m_data->subprograms.push_back(declared);
        m_data->code.emplace_back();
        m_data->code.back().level = routine().level + 1;
        m_headings.push_back(heading);
        // Parameters get their variables and cells from the first heading only; a body that
        // follows a forward declaration reuses them through the index it found.
        declareParameters(index, heading);
    }
    if (heading.forward)
        return;
    // Set before the body is parsed. The heading passed on is the one just read, so within the
    // body the parameters go by the names written there.
    m_headings[static_cast<std::size_t>(index)].hasBody = true;
    parseSubprogramBody(index, heading);
}

Compiler::Heading Compiler::parseHeading(bool function)
{
    Heading heading;
    if (is(Kind::LeftParen))
        heading.parameters = parseParameters();
    if (function) {
        expect(Kind::Colon);
        const Token at = m_token;
        // A function's type has to be given by name, as for a parameter, and an open array is
        // refused together with the other arrays.
        heading.result = parseParameterType();
        if (heading.result.isArray())
            failAt(at.position(),
                   QStringLiteral("функции, возвращающие массив, не поддерживаются"));
    }
    expect(Kind::Semicolon);
    return heading;
}

// parameters = "(" [group {";" group}] ")"
// group = ["var" | "const" | "out"] name {"," name} ":" parameterType
std::vector<Compiler::ParameterHeading> Compiler::parseParameters()
{
    expect(Kind::LeftParen);
    std::vector<ParameterHeading> parameters;
    if (is(Kind::RightParen)) {
        advance();
        return parameters;
    }
    for (;;) {
        Variable::Kind kind = Variable::Kind::Value;
        if (is(Kind::Var))
            kind = Variable::Kind::Var;
        else if (is(Kind::Const))
            kind = Variable::Kind::Const;
        else if (is(Kind::Identifier) && m_token.word == u"out")
            kind = Variable::Kind::Out;
        // The current token is still the word that set the kind; a value parameter has none and
        // begins with its name.
        if (kind != Variable::Kind::Value)
            advance();
        std::vector<Token> names;
        for (;;) {
            names.push_back(m_token);
            identifier();
            if (!is(Kind::Comma))
                break;
            advance();
        }
        // A closing parenthesis or semicolon instead of the colon means an untyped var, const or
        // out parameter, which gets its own message.
        if (kind != Variable::Kind::Value && (is(Kind::RightParen) || is(Kind::Semicolon)))
            fail(QStringLiteral("параметры без типа не поддерживаются"));
        expect(Kind::Colon);
        const TypeInfo type = parseParameterType();
        if (is(Kind::Equal))
            fail(QStringLiteral("значения параметров по умолчанию не поддерживаются"));
        for (const Token &name : names) {
            // The list already holds the earlier names of the same group too, as each one is added
            // before the next is checked: in a, A: integer the second is refused, since case makes
            // no difference.
            for (const ParameterHeading &earlier : parameters) {
                if (earlier.name.compare(name.text, Qt::CaseInsensitive) == 0)
                    failAt(name.position(),
                           QStringLiteral("имя «%1» уже объявлено").arg(name.text));
            }
            parameters.push_back(ParameterHeading{name, name.text, kind, type});
        }
        if (!is(Kind::Semicolon))
            break;
        advance();
    }
    expect(Kind::RightParen);
    return parameters;
}

// parameterType = typeName | "array" "of" typeName
Compiler::TypeInfo Compiler::parseParameterType()
{
    checkUnsupported();
    if (is(Kind::Array)) {
        advance();
        // array[1..5] of integer: Free Pascal wants the name of a type here.
        expect(Kind::Of);
        const Token at = m_token;
        TypeInfo element = parseParameterType();
        if (element.isArray())
            failAt(at.position(), QStringLiteral("открытые массивы массивов не поддерживаются"));
        // The range 0..-1 is a marker, as the length comes with each call. It makes the parameter
        // an array with one index but admits no index value, so code that checks bounds must look
        // at the open flag first.
        element.ranges = {IndexRange{0, -1, BaseType::Integer}};
        element.open = true;
        return element;
    }
    const Symbol *symbol = is(Kind::Identifier) ? findSymbol(m_token.word) : nullptr;
    // A subrange written in place, such as 1..5, is not accepted for a parameter; it needs a type
    // name. A standard name counts only while no declaration hides it.
    const bool standardType = is(Kind::Identifier) && symbol == nullptr
                              && (standardName(m_token.word) == Standard::Integer
                                  || standardName(m_token.word) == Standard::Real
                                  || standardName(m_token.word) == Standard::Boolean
                                  || standardName(m_token.word) == Standard::Char);
    if ((symbol && symbol->kind == Symbol::Kind::TypeName) || standardType)
        return parseType();
    if (is(Kind::Identifier) && !symbol)
        fail(QStringLiteral("неизвестный тип «%1»").arg(m_token.text));
    expectedKind(QStringLiteral("имя типа"));
}

// A forward declaration's body comes with the same heading; Free Pascal
// takes another one for a new subprogram and names the first unsolved.
void Compiler::checkSameHeading(const Heading &declared, const Heading &again) const
{
    // Types are compared by content, not by name: two names for 1..5 are equal. The sizes are
    // tested before std::equal(), which is given no end for the second list and would read past
    // it. Procedures pass the comparison of results because both hold the default type.
    const auto sameType = [](const TypeInfo &a, const TypeInfo &b) {
        return a.base == b.base && a.low == b.low && a.high == b.high && a.open == b.open
               && a.ranges.size() == b.ranges.size()
               && std::equal(a.ranges.begin(), a.ranges.end(), b.ranges.begin(),
                             [](const IndexRange &x, const IndexRange &y) {
                                 return x.low == y.low && x.high == y.high && x.type == y.type;
                             });
    };
    bool same = declared.parameters.size() == again.parameters.size()
                && sameType(declared.result, again.result);
    // Parameter names are not compared, only kinds and types. The flag same guards the index: with
    // lists of different length it is already false and the loop never starts.
    for (std::size_t k = 0; same && k < declared.parameters.size(); ++k)
        same = declared.parameters[k].kind == again.parameters[k].kind
               && sameType(declared.parameters[k].type, again.parameters[k].type);
    if (!same)
        failAt(declared.at.position(),
               QStringLiteral("подпрограмма «%1» объявлена заранее (forward), но не описана: "
                              "заголовок описания не такой")
                   .arg(declared.at.text));
}

// Each call's frame holds the parameters first: a copy of a value, the
// address of what a by-reference parameter stands for, an open array's
// address and length; then a function's result.
void Compiler::declareParameters(int subprogram, const Heading &heading)
{
    const auto index = static_cast<std::size_t>(subprogram);
    const int level = m_data->code[index].level;
    int cells = 0;
    const auto add = [&](Variable variable, const TypeInfo &type, const Token &at, int parameter) {
        Storage storage;
        // Cells are handed out in the order of the heading. For f(a: integer; var b: integer; c:
        // array of real) returning an integer, a gets offset 0, b 1, c 2 and 3, Result 4, and the
        // frame starts with 5 cells.
        storage.offset = cells;
        storage.level = level;
        storage.parameter = parameter;
        storage.low = type.low;
        storage.high = type.high;
        storage.typeName = type.name;
        std::int64_t size = 1;
        for (const IndexRange &range : type.ranges)
            size *= range.size();
        // The open array is tested first because it needs two cells whether it is passed by value
        // or by reference; its marker range would otherwise give a size of 0.
        if (type.open)
            storage.size = 2;
        else if (variable.isReference())
            storage.size = 1;
        else
            storage.size = static_cast<int>(std::min<std::int64_t>(size, maximumCells + 1));
        // The size was cut to at most one above the limit, so that it fits an int and is still
        // refused here: an array of 3000 by 3000 has 9,000,000 cells and arrives as 4,000,001.
        if (cells + std::int64_t(storage.size) > maximumCells)
            failAt(at.position(), QStringLiteral("слишком большой массив %1: больше %2 элементов")
                                      .arg(variable.name)
                                      .arg(maximumCells));
        cells += storage.size;
        m_data->variables.push_back(std::move(variable));
        m_data->storage.push_back(storage);
        return static_cast<int>(m_data->variables.size()) - 1;
    };
    for (std::size_t k = 0; k < heading.parameters.size(); ++k) {
        const ParameterHeading &parameter = heading.parameters[k];
        Variable variable;
        variable.name = parameter.name;
        variable.type = parameter.type.base;
        variable.ranges = parameter.type.ranges;
        variable.line = parameter.at.line;
        variable.kind = parameter.kind;
        variable.subprogram = subprogram;
        variable.openArray = parameter.type.open;
        // The position in the heading is stored with the cell, while Result is entered below with
        // -1, as no argument belongs to it.
        const int added = add(variable, parameter.type, parameter.at, static_cast<int>(k));
        m_data->subprograms[index].parameters.push_back(added);
    }
    if (m_data->subprograms[index].function) {
        Variable result;
        result.name = QStringLiteral("Result");
        result.type = heading.result.base;
        result.line = heading.at.line;
        result.kind = Variable::Kind::Result;
        result.subprogram = subprogram;
        m_data->subprograms[index].result = add(result, heading.result, heading.at, -1);
    }
    // This is the size so far; the body's own variables are added behind it.
    m_data->code[index].frameSize = cells;
}

// The subprogram's own names, then its declarations and statements; its
// final `end` is the step of its return.
void Compiler::parseSubprogramBody(int subprogram, const Heading &heading)
{
    const auto index = static_cast<std::size_t>(subprogram);
    // The scope and the routine are opened together here and closed together at the end. While
    // they are open, local declarations land in this scope and exits, cells and temporaries are
    // counted for this body.
    m_scopes.emplace_back();
    Routine body;
    body.subprogram = subprogram;
    body.level = m_data->code[index].level;
    // Counting goes on after the parameters and the result, so the first local gets the next free
    // cell of the frame.
    body.cells = m_data->code[index].frameSize;
    m_routines.push_back(body);
    const std::vector<int> parameters = m_data->subprograms[index].parameters;
    // The k-th name of this heading is tied to the k-th variable made by declareParameters(). The
    // lists have equal length, since checkSameHeading() refused any other.
    for (std::size_t k = 0; k < parameters.size(); ++k)
        declare(heading.parameters[k].at, heading.parameters[k].name,
                Symbol{Symbol::Kind::Variable, parameters[k]});
    if (m_data->subprograms[index].function) {
        // A function's name is taken inside it too: no local may have it.
        declare(heading.at, heading.at.text, Symbol{Symbol::Kind::Subprogram, subprogram});
        // Declaring Result after the parameters makes a parameter called result an error by the
        // usual check for duplicates.
        declare(heading.at, QStringLiteral("Result"),
                Symbol{Symbol::Kind::Variable, m_data->subprograms[index].result});
    }
    parseDeclarations();
    // Subprograms nested in this one have already generated their instructions during
    // parseDeclarations(), so the entry is the index after them.
    m_data->code[index].entry = here();
    if (!is(Kind::Begin))
        expected(Kind::Begin);
    advance();
    parseStatementSequence();
    if (!is(Kind::End))
        expected(Kind::End);
    const Token end = m_token;
    advance();
    Instruction back;
    back.kind = Instruction::Kind::Return;
    back.line = end.line;
    // Every exit of this body waits for the index of the Return instruction, which is here() until
    // generate() is called.
    for (const int jump : routine().exits)
        patch(jump, here());
    generate(std::move(back));
    m_data->subprograms[index].endLine = end.line;
    // The reference is taken only now: nested subprograms have added entries to code since the
    // beginning, and a reference from before them could point to freed memory.
    SubprogramCode &code = m_data->code[index];
    code.frameSize = routine().cells;
    code.temporaries = routine().temporaries;
    // Without local variables the image is still empty, or it may cover only part of the frame;
    // the missing cells are filled with zeros so that its length equals frameSize.
    code.initialFrame.resize(static_cast<std::size_t>(code.frameSize), 0);
    m_routines.pop_back();
    m_scopes.pop_back();
    expect(Kind::Semicolon);
}

// A variable's declared type, as a parameter's is compared with it.
Compiler::TypeInfo Compiler::typeOf(int variable) const
{
    const Variable &declared = m_data->variables[static_cast<std::size_t>(variable)];
    const Storage &storage = m_data->storage[static_cast<std::size_t>(variable)];
    // Puts together again what declareVariable() and declareParameters() split between Variable
    // and Storage. Unlike targetType(), it keeps the ranges and the open flag, so it describes the
    // whole variable and not one of its cells.
    TypeInfo type;
    type.base = declared.type;
    type.low = storage.low;
    type.high = storage.high;
    type.name = storage.typeName;
    type.ranges = declared.ranges;
    type.open = declared.openArray;
    return type;
}

// Statements

// statements = statement {";" statement}
void Compiler::parseStatementSequence()
{
    // The closing token is left in place, because only the caller knows which one it needs: a
    // begin block that meets until returns here and then fails in expect(). The end of the text
    // returns as well, so the caller names the missing word. A semicolon before end leads to one
    // more, empty statement.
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
        // Declarations are consulted before the standard procedures, so a program's own inc is
        // called instead of the built-in one.
        const Symbol *symbol = findSymbol(m_token.word);
        if (symbol && symbol->kind == Symbol::Kind::Variable)
            parseAssignment();
        else if (symbol && symbol->kind == Symbol::Kind::Subprogram)
            parseCallStatement(*symbol);
        else if (symbol)
            fail(QStringLiteral("«%1» не переменная: ей нельзя присвоить значение")
                     .arg(m_token.text));
        else
            parseProcedureCall();
        return;
    }
    // The empty statement.
    case Kind::Semicolon:
    // These tokens belong to the surrounding statement and are not taken. Nothing is generated,
    // which also makes if a then else b valid.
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
    const Target target = parseDesignator();
    parseAssignmentTo(target, at);
}

void Compiler::parseAssignmentTo(const Target &target, const Token &at)
{
    // Checked before the sign := is looked at, so assigning to a loop variable or a const
    // parameter is reported first.
    checkWritable(target, at);
    if (!is(Kind::Becomes))
        expected(Kind::Becomes);
    advance();
    const TypeInfo type = targetType(target);
    const int value = m_typing.coerce(parseExpression(), Type{Typing::baseOf(type.base)});
    // Only a value known at this point can be compared with the range; 7 given to a variable of
    // type 1..5 is refused while reading the program.
    if (type.base != BaseType::Real && m_typing.isConstant(value))
        checkRange(m_typing.node(value), type);
    Instruction instruction;
    instruction.kind = Instruction::Kind::Assign;
    instruction.line = at.line;
    // Free Pascal computes an index that calls a function before the value,
    // any other index after it.
    instruction.target = calls(target) ? loweredTarget(target) : target;
    instruction.a = lowered(value);
    generate(std::move(instruction));
}

// What a statement may not change: a for loop's variable inside its loop,
// and a const parameter.
void Compiler::checkWritable(const Target &target, const Token &at) const
{
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    // All open loops are examined, so the variable of an outer loop is protected in the inner ones
    // too, and a nested for cannot reuse it. Once finishLoop() has removed the loop, the variable
    // can be assigned again.
    for (const LoopContext &loop : m_loopStack) {
        if (loop.forVariable == target.variable)
            failAt(at.position(),
                   QStringLiteral("нельзя изменять переменную цикла «%1» внутри цикла")
                       .arg(variable.name));
    }
    if (variable.kind == Variable::Kind::Const)
        failAt(at.position(),
               QStringLiteral("параметр const «%1» нельзя изменять").arg(variable.name));
}

Compiler::TypeInfo Compiler::targetType(const Target &target) const
{
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    const Storage &storage = m_data->storage[static_cast<std::size_t>(target.variable)];
    // The type of one cell, with ranges left empty: for an element of an array the base and bounds
    // are already those of the elements.
    TypeInfo type;
    type.base = variable.type;
    type.low = storage.low;
    type.high = storage.high;
    type.name = storage.typeName;
    return type;
}

// call = name [arguments]; in a function, its name followed by ":=" is
// an assignment to its result. A function called so drops its result, as
// Free Pascal's objfpc mode lets it.
void Compiler::parseCallStatement(Symbol symbol)
{
    const Token at = m_token;
    advance();
    // Inside f, the text f := 5 sets the result, but f alone or f(2) as a statement is a recursive
    // call. The next token decides, so the name has to be taken first.
    const int result = resultOf(symbol);
    if (result >= 0 && is(Kind::Becomes)) {
        Target target;
        target.variable = result;
        parseAssignmentTo(target, at);
        return;
    }
    generateCall(parseArguments(symbol.index, at), -1, at.line);
}

// arguments = "(" [argument {"," argument}] ")"
CallSite Compiler::parseArguments(int subprogram, const Token &at)
{
    const Subprogram callee = m_data->subprograms[static_cast<std::size_t>(subprogram)];
    CallSite site;
    site.subprogram = subprogram;
    site.line = at.line;
    const auto wrongCount = [&] {
        failAt(at.position(),
               QStringLiteral("неверное число параметров в вызове «%1»: объявлено %2")
                   .arg(callee.name)
                   .arg(callee.parameters.size()));
    };
    if (is(Kind::LeftParen)) {
        advance();
        if (!is(Kind::RightParen)) {
            for (;;) {
                // Has to come before the parameter list is indexed: a surplus argument would
                // otherwise read beyond its end. Too few arguments are found after the list, and a
                // call without parentheses counts as one with none.
                if (site.arguments.size() >= callee.parameters.size())
                    wrongCount();
                const int number = static_cast<int>(site.arguments.size()) + 1;
                site.arguments.push_back(
                    parseArgument(callee.parameters[site.arguments.size()], number));
                if (!is(Kind::Comma))
                    break;
                advance();
            }
        }
        expect(Kind::RightParen);
    }
    if (site.arguments.size() != callee.parameters.size())
        wrongCount();
    return site;
}

// argument = expression | designator
CallArgument Compiler::parseArgument(int parameter, int number)
{
    const Variable declared = m_data->variables[static_cast<std::size_t>(parameter)];
    if (declared.isArray())
        return parseArrayArgument(parameter, number);
    const TypeInfo type = typeOf(parameter);
    const Token at = m_token;
    CallArgument argument;
    if (!declared.isReference()) {
        const int value = parseExpression();
        const Type got = m_typing.typeOf(value);
        const Type wanted{Typing::baseOf(type.base)};
        // Tested here before coerce() so that the message can give the parameter's number. The one
        // difference allowed is an integer for a real parameter; a character for an integer is
        // refused.
        if (got.base != wanted.base && !(wanted.base == Base::Real && got.base == Base::Integer))
            argumentMismatch(number, Typing::typeName(wanted), Typing::typeName(got),
                             m_typing.node(value).start());
        argument.value = m_typing.coerce(value, wanted);
        if (type.base != BaseType::Real && m_typing.isConstant(argument.value))
            checkRange(m_typing.node(argument.value), type);
        return argument;
    }
    // var and out: a variable of exactly the parameter's type.
    const QString mode =
        declared.kind == Variable::Kind::Out ? QStringLiteral("out") : QStringLiteral("var");
    // Catches arguments that do not start with a variable, such as 5 or (a). One like a + 1 does
    // start with it and is recognised after the designator, because neither a comma nor a
    // parenthesis follows.
    if (variableNamed() < 0)
        fail(QStringLiteral("параметру %1 нужна переменная, а не выражение").arg(mode));
    argument.target = parseDesignator();
    if (!is(Kind::Comma) && !is(Kind::RightParen))
        failAt(at.position(),
               QStringLiteral("параметру %1 нужна переменная, а не выражение").arg(mode));
    const TypeInfo got = targetType(argument.target);
    // The bounds must agree too. If a variable of type 1..5 could stand for a var parameter of
    // type integer, an assignment in the subprogram would be checked against integer and could
    // store 9 in it.
    if (got.base != type.base || got.low != type.low || got.high != type.high)
        failAt(at.position(),
               QStringLiteral("параметру %1 нужна переменная в точности его типа: ожидался %2, а "
                              "получен %3")
                   .arg(mode, type.name, got.name));
    // Handing a variable to var or out counts as changing it, so a loop variable or const
    // parameter is refused here as in an assignment.
    checkWritable(argument.target, at);
    return argument;
}

namespace {

// "array[1..5] of integer", "array of char", "array[1..3, 'a'..'c'] of real".
QString arrayTypeText(const std::vector<IndexRange> &ranges, bool open, const QString &element)
{
    // No ranges means that the argument was a single value or a fully indexed cell, so the text is
    // just its type.
    if (ranges.empty())
        return element;
    if (open)
        return QStringLiteral("array of %1").arg(element);
    QStringList spans;
    for (const IndexRange &range : ranges)
        spans << rangeText(range);
    return QStringLiteral("array[%1] of %2").arg(spans.join(QStringLiteral(", ")), element);
}

} // namespace

// An array argument: a whole array, a row of a two-index array, or an open
// array passed on, of the parameter's own bounds (an open array takes any
// one range) and the same element type.
CallArgument Compiler::parseArrayArgument(int parameter, int number)
{
    const TypeInfo type = typeOf(parameter);
    const QString expected = arrayTypeText(type.ranges, type.open, type.name);
    const Token at = m_token;
    if (variableNamed() < 0) {
        // Whatever stands here cannot be an array; it is parsed only to learn its type for the
        // message.
        const int value = parseExpression();
        argumentMismatch(number, expected, Typing::typeName(m_typing.typeOf(value)),
                         m_typing.node(value).start());
    }
    CallArgument argument;
    argument.target = parseDesignator(true);
    const Variable given = m_data->variables[static_cast<std::size_t>(argument.target.variable)];
    const TypeInfo element = targetType(argument.target);
    // The ranges left after the given indices. With a: array[1..3, 1..4] the argument a leaves
    // both, a[2] leaves 1..4, and a[2, 1] leaves none and is refused below as a plain value.
    const std::vector<IndexRange> rest(given.ranges.begin() + argument.target.indexCount(),
                                       given.ranges.end());
    const bool open = given.openArray && !rest.empty();
    const auto sameRanges = [](const std::vector<IndexRange> &a, const std::vector<IndexRange> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const IndexRange &x, const IndexRange &y) {
                              return x.low == y.low && x.high == y.high && x.type == y.type;
                          });
    };
    const bool sameElements =
        element.base == type.base && element.low == type.low && element.high == type.high;
    // An open parameter takes anything with exactly one range left, whatever its bounds. One with
    // fixed bounds needs equal ranges and refuses an open array, whose length is unknown until the
    // call.
    const bool fits = type.open ? rest.size() == 1 : !open && sameRanges(rest, type.ranges);
    // The test of the next token refuses an argument that goes on after the designator, such as a
    // + 1.
    if (!sameElements || !fits || (!is(Kind::Comma) && !is(Kind::RightParen)))
        argumentMismatch(number, expected, arrayTypeText(rest, open, element.name), at.position());
    // Only var and out let the subprogram write to the caller's array, so a const array may be
    // passed on by value or as const.
    const Variable::Kind kind = m_data->variables[static_cast<std::size_t>(parameter)].kind;
    if (kind == Variable::Kind::Var || kind == Variable::Kind::Out)
        checkWritable(argument.target, at);
    return argument;
}

void Compiler::argumentMismatch(int number, const QString &expected, const QString &got,
                                Position at) const
{
    failAt(at, QStringLiteral("несовместимый тип параметра %1: ожидался %2, а получен %3")
                   .arg(number)
                   .arg(expected, got));
}

// call = ("write" | "writeln" | "read" | "readln" | "inc" | "dec" | "randomize" | "halt"
//         | "exit") [arguments]
// One rule with Free Pascal's many checks of a call statement side by side;
// split, they would be harder to hold against its messages.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void Compiler::parseProcedureCall()
{
    const Token at = m_token;
    const Standard standard = standardName(m_token.word);
    Instruction instruction;
    instruction.line = at.line;
    // Each supported case takes the name itself, so that the failing ones still have it as the
    // current token when they report it. Cases that end with break share the generate() after the
    // switch; halt and exit generate their own steps and return.
    switch (standard) {
    case Standard::Write:
    case Standard::Writeln: {
        advance();
        instruction.kind = Instruction::Kind::Write;
        instruction.newline = standard == Standard::Writeln;
        std::vector<WriteArgument> arguments;
        if (is(Kind::LeftParen))
            arguments = parseList(&Compiler::parseWriteArgument);
        // Free Pascal writes one argument after another: what comes before
        // an argument that calls a function is on the screen before the
        // call begins. Of an argument's value, width and decimals, those
        // that call a function are computed first, in that order, and a
        // real value before them all.
        for (WriteArgument argument : arguments) {
            // In writeln('a', f(1), 'b') the first argument has no call and is collected. At f(1)
            // the collected 'a' goes out in a hidden Write, the call is made and its value kept,
            // and the final Write holds that value, 'b' and the newline.
            if (!calls(argument.value) && !calls(argument.width) && !calls(argument.decimals)) {
                instruction.arguments.push_back(argument);
                continue;
            }
            if (!instruction.arguments.empty()) {
                Instruction before;
                before.kind = Instruction::Kind::Write;
                before.line = at.line;
                before.hidden = true;
                before.arguments = std::move(instruction.arguments);
                // A vector that was moved from may hold anything, so it is emptied before it is
                // filled again.
                instruction.arguments.clear();
                generate(std::move(before));
            }
            const bool real = m_typing.typeOf(argument.value).base == Base::Real;
            // The loop works on pointers so that the three node numbers can be replaced in place
            // by those of the kept values. Their order in the list is the order in which the calls
            // run.
            for (int *part : {&argument.value, &argument.width, &argument.decimals}) {
                if (calls(*part) || (real && part == &argument.value))
                    *part = kept(lowered(*part));
            }
            instruction.arguments.push_back(argument);
        }
        break;
    }
    case Standard::Read:
    case Standard::Readln:
        advance();
        instruction.kind = Instruction::Kind::Read;
        instruction.newline = standard == Standard::Readln;
        if (is(Kind::LeftParen))
            instruction.targets = parseList(&Compiler::parseReadTarget);
        // readln alone is allowed, as it still ends the input line.
        if (instruction.targets.empty() && !instruction.newline)
            failAt(at.position(), QStringLiteral("read без переменных ничего не читает"));
        for (Target &target : instruction.targets) {
            if (calls(target))
                target = loweredTarget(target);
        }
        break;
    case Standard::Inc:
    case Standard::Dec: {
        advance();
        instruction.kind =
            standard == Standard::Inc ? Instruction::Kind::Inc : Instruction::Kind::Dec;
        expect(Kind::LeftParen);
        const Token targetAt = m_token;
        instruction.target = parseDesignator();
        checkWritable(instruction.target, targetAt);
        const BaseType base = targetType(instruction.target).base;
        if (base == BaseType::Real)
            failAt(targetAt.position(),
                   QStringLiteral("%1 неприменима к переменной типа real").arg(at.word));
        if (is(Kind::Comma)) {
            advance();
            // Stored only when an amount is written; inc(x) leaves the field at its default.
            instruction.a = integerExpression();
        }
        expect(Kind::RightParen);
        // As Free Pascal's x := x + amount: an index that calls a function
        // first; the value added to is taken before the amount's calls, and
        // any other index computed again to store the sum.
        if (calls(instruction.target))
            instruction.target = loweredTarget(instruction.target);
        if (calls(instruction.a)) {
            // Suppose x is 1 and f sets x to 10 and returns 5: inc(x, f(0)) has to give 6. The old
            // value is therefore kept in b before the calls inside the amount are generated.
            instruction.b = kept(m_typing.variable(instruction.target, targetAt.position()));
            instruction.a = lowered(instruction.a);
        }
        break;
    }
    case Standard::Randomize:
        advance();
        instruction.kind = Instruction::Kind::Randomize;
        break;
    case Standard::Halt:
        // A step that goes to the program's final `end.`.
        advance();
        if (is(Kind::LeftParen)) {
            advance();
            // The exit code is not stored anywhere, but the function calls inside it are still
            // generated and take place before the program stops.
            lowered(integerExpression());
            expect(Kind::RightParen);
        }
        instruction.kind = Instruction::Kind::Break;
        // The target is unknown until the program's last end is read; parseBlock() fills it in.
        m_stops.push_back(generate(std::move(instruction)));
        return;
    case Standard::Exit: parseExit(at); return;
    case Standard::True:
    case Standard::False:
    case Standard::Maxint:
        fail(QStringLiteral("«%1» не переменная: ей нельзя присвоить значение").arg(m_token.text));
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
    case Standard::High:
    case Standard::Length:
        fail(QStringLiteral("значение функции %1 не используется: её вызов не может быть "
                            "оператором")
                 .arg(m_token.text));
    default: checkUnsupported(); fail(QStringLiteral("неизвестное имя «%1»").arg(m_token.text));
    }
    generate(std::move(instruction));
}

// exit = "exit" ["(" expression ")"]: a step that goes to the subprogram's
// final `end`, or to the program's; in a function, exit(value) sets its
// result on the way.
void Compiler::parseExit(const Token &at)
{
    advance();
    const int subprogram = routine().subprogram;
    Instruction instruction;
    instruction.line = at.line;
    if (is(Kind::LeftParen)) {
        advance();
        // In the program itself there is no subprogram to ask, and for a procedure the stored
        // result is negative, so one test covers both and the message tells them apart.
        const int result =
            subprogram < 0 ? -1 : m_data->subprograms[static_cast<std::size_t>(subprogram)].result;
        if (result < 0)
            fail(subprogram < 0 ? QStringLiteral("exit со значением возможен только в функции")
                                : QStringLiteral("процедура не может вернуть значение"));
        const TypeInfo type = typeOf(result);
        const int value = m_typing.coerce(parseExpression(), Type{Typing::baseOf(type.base)});
        if (type.base != BaseType::Real && m_typing.isConstant(value))
            checkRange(m_typing.node(value), type);
        expect(Kind::RightParen);
        // exit(value) becomes two instructions: an Assign that carries the line, and a Jump for
        // which no line is set. The plain exit below is a single instruction with a line of its
        // own.
        instruction.kind = Instruction::Kind::Assign;
        instruction.target.variable = result;
        instruction.a = lowered(value);
        generate(std::move(instruction));
        Instruction jump;
        jump.kind = Instruction::Kind::Jump;
        routine().exits.push_back(generate(std::move(jump)));
        return;
    }
    instruction.kind = Instruction::Kind::Break;
    const int index = generate(std::move(instruction));
    // Which list is used decides the goal: m_stops leads to the program's End, the routine's exits
    // to the Return of the subprogram being read.
    if (subprogram < 0)
        m_stops.push_back(index);
    else
        routine().exits.push_back(index);
}

// "(" [item {"," item}] ")"
template <typename Item>
std::vector<Item> Compiler::parseList(Item (Compiler::*parseItem)())
{
    // The item to read is given as a member function, so write and read share this rule. Empty
    // parentheses give an empty list, as if they were left out.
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
            // The type can be tested only after both expressions are read, but the message points
            // at the saved second colon.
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
    // Tested before parseDesignator() because tokenText() can describe any token here, such as the
    // end of the text or a string.
    if (variableNamed() < 0)
        fail(QStringLiteral("ожидалась переменная, а встретилось «%1»").arg(tokenText(m_token)));
    const Target target = parseDesignator();
    checkWritable(target, at);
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
    // The calls of the condition are generated by lowered() before the Test that uses their
    // values, so generate() for the test must come after it.
    test.a = lowered(condition());
    expect(Kind::Then);
    // The jump of a Test is taken when its condition is false. For if c then a := 1 else a := 2
    // starting at index 0 the code is Test 0, Assign 1, Jump 2, Assign 3: the test goes to 3 and
    // the jump to 4, past the else part.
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
    // The type is checked on the parsed expression, and only then is it lowered and generated; the
    // labels must be of the same base type.
    select.a = parseExpression();
    const Type type = m_typing.typeOf(select.a);
    if (type.base != Base::Integer && type.base != Base::Char)
        failAt(m_typing.node(select.a).position(),
               QStringLiteral("case выбирает по целому числу или символу, а получен %1")
                   .arg(Typing::typeName(type)));
    expect(Kind::Of);
    select.a = lowered(select.a);
    const int selectIndex = generate(std::move(select));
    std::vector<int> ends;
    std::vector<CaseLabel> labels;
    while (!is(Kind::Else) && !is(Kind::Otherwise) && !is(Kind::End)) {
        for (;;) {
            const Token labelAt = m_token;
            const int lowIndex = constantExpression();
            if (m_typing.typeOf(lowIndex).base != type.base)
                m_typing.mismatch(lowIndex, type);
            // A label is an interval of one value until .. extends it. Its target is the index of
            // the statement to come, so several labels before one colon share it.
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
                // Two intervals overlap when each begins no later than the other ends: 1..5 and
                // 5..7 meet because 1 <= 7 and 5 <= 5. Every new label is compared with all
                // earlier ones.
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
        // Each alternative ends with a jump past the whole case; the goal is known only after the
        // last one and is filled in below.
        ends.push_back(generate(std::move(jump)));
        // Without a semicolon no further alternative may follow, only else, otherwise or end. With
        // one, the outer condition looks again, so a semicolon before end is accepted.
        if (!is(Kind::Semicolon))
            break;
        advance();
    }
    if (is(Kind::Else) || is(Kind::Otherwise)) {
        advance();
        patch(selectIndex, here());
        parseStatementSequence();
    } else {
        // With no else part, -1 marks the jump as open and it becomes the end of the case below.
        patch(selectIndex, -1);
    }
    expect(Kind::End);
    const int end = here();
    // This reference must wait until the alternatives are parsed: generating their instructions
    // may move the vector.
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
    if (variableNamed() < 0)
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
    if (variable.isReference())
        failAt(variableAt.position(),
               QStringLiteral("переменная цикла не может быть параметром var или out"));
    // The program's variables pass, as they are not in a frame; a local of an enclosing subprogram
    // is refused.
    if (variable.inFrame() && variable.subprogram != routine().subprogram)
        failAt(variableAt.position(),
               QStringLiteral("переменная цикла должна быть своей переменной подпрограммы или "
                              "переменной программы"));
    // The new loop is not on the stack yet, so this looks at the outer loops only and refuses a
    // nested for over the same variable.
    checkWritable(enter.target, variableAt);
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
    // The bounds in order: the first is kept over the second's calls.
    enter.a = lowered(enter.a);
    if (calls(enter.b)) {
        enter.a = kept(enter.a);
        enter.b = lowered(enter.b);
    }
    // ForEnter and ForNext carry the same number and so refer to the same state of this loop.
    enter.loop = newTemporary();
    // Called after the bounds have been lowered and before ForEnter is generated: calls made for
    // the bounds do not belong to the loop's lines, ForEnter does. From here on the body may not
    // change the variable.
    startLoop(at.line, enter.target.variable);
    // These three are copied because enter is moved into the instruction list before ForNext needs
    // them.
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
    // If ForEnter has index 5 and the body takes 6 and 7, ForNext is 8 and jumps to 6. Then
    // continue goes to 8, so that the variable still advances, while break and the jump of
    // ForEnter go to 9.
    finishLoop(nextIndex, here());
    patch(enterIndex, here());
}

// while = "while" expression "do" statement
void Compiler::parseWhileStatement()
{
    const Token at = m_token;
    advance();
    startLoop(at.line, -1);
    // A condition that calls a function calls it at every test.
    const int start = here();
    Instruction test;
    test.kind = Instruction::Kind::Test;
    test.line = at.line;
    test.a = lowered(condition());
    expect(Kind::Do);
    const int testIndex = generate(std::move(test));
    parseStatement();
    Instruction back;
    back.kind = Instruction::Kind::Jump;
    // With the condition at 4 and a body of one instruction, the Test is 4, the body 5 and this
    // jump 6, back to 4. A continue goes to 4 as well; break and a false test go to 7.
    back.jump = start;
    generate(std::move(back));
    finishLoop(start, here());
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
    // The test carries the line of until, not of repeat, so it has to be read before advance().
    test.line = m_token.line;
    advance();
    const int until = condition();
    // Taken before lowered(), so that a continue also runs the calls in the condition and does not
    // land on the Test with values from an earlier pass.
    const int start = here();
    test.a = lowered(until);
    // A false condition jumps back to the body, a true one falls through to the instruction after
    // the loop; the target is already known, so no patch is needed.
    test.jump = body;
    generate(std::move(test));
    finishLoop(start, here());
}

void Compiler::parseBreakOrContinue()
{
    const Token at = m_token;
    const bool isBreak = is(Kind::Break);
    advance();
    // The stack holds only open loops, and it is empty at the start of a subprogram's body, since
    // declarations cannot stand inside a loop.
    if (m_loopStack.empty())
        failAt(at.position(), QStringLiteral("%1 вне цикла").arg(at.text));
    Instruction jump;
    jump.kind = isBreak ? Instruction::Kind::Break : Instruction::Kind::Continue;
    jump.line = at.line;
    const int index = generate(std::move(jump));
    // The jump is left with the innermost loop, whose finishLoop() supplies the target.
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
    // At most one relation is read. In a < b < c the second sign is left as the current token, and
    // the caller refuses it.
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
        // The result becomes the left operand of the next round, so equal priorities group from
        // the left: 7 - 2 - 1 is (7 - 2) - 1 = 4.
        left = m_typing.arithmetic(op, left, parseTerm(), at.position(), at.text);
    }
}

// term = factor {("*" | "/" | "div" | "mod" | "and") factor}
int Compiler::parseTerm()
{
    // Priority follows from which function calls which: a term is complete before + or a relation
    // sees it. As and is read here, a > 0 and b > 0 would combine 0 and b first, so comparisons
    // joined by and need parentheses.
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
        // A sign takes just one factor, so -a * b is read as (-a) * b; not works the same way, and
        // not a and b means (not a) and b.
        return m_typing.sign(at.kind == Kind::Minus, parseFactor(), at.position(), at.text);
    case Kind::Not: advance(); return m_typing.logicalNot(parseFactor(), at.position());
    case Kind::Identifier: break;
    default: expectedKind(QStringLiteral("выражение"));
    }
    // Declared names are looked up before the standard functions, which lets a program replace abs
    // or odd by its own.
    if (const Symbol *symbol = findSymbol(m_token.word)) {
        if (symbol->kind == Symbol::Kind::Constant) {
            advance();
            // Each use gets a node with its own position, so that a message about it points at the
            // use and not at the declaration.
            return m_typing.copyOf(symbol->index, at.position());
        }
        if (symbol->kind == Symbol::Kind::Variable)
            return parseVariableUse();
        if (symbol->kind == Symbol::Kind::Subprogram)
            return parseFunctionCall(*symbol);
        fail(QStringLiteral("имя типа «%1» не может стоять в выражении").arg(m_token.text));
    }
    return parseStandardFunction();
}

// A variable or cell in an expression.
int Compiler::parseVariableUse()
{
    // Saved first, because parseDesignator() moves past the name and its indices.
    const Position at = m_token.position();
    return m_typing.variable(parseDesignator(), at);
}

// functionCall = name [arguments]; inside the function, its name without
// arguments is its Result.
int Compiler::parseFunctionCall(Symbol symbol)
{
    const Token at = m_token;
    advance();
    const int result = resultOf(symbol);
    // Inside f the bare name reads the result so far, while a parenthesis makes it a recursive
    // call; a function without parameters therefore calls itself as f().
    if (result >= 0 && !is(Kind::LeftParen)) {
        Target target;
        target.variable = result;
        return m_typing.variable(target, at.position());
    }
    const Subprogram &callee = m_data->subprograms[static_cast<std::size_t>(symbol.index)];
    if (!callee.function)
        failAt(at.position(),
               QStringLiteral("процедура «%1» не возвращает значения").arg(callee.name));
    const BaseType type = m_data->variables[static_cast<std::size_t>(callee.result)].type;
    CallSite site = parseArguments(symbol.index, at);
    // Stored after its arguments are parsed, so inner calls come first: for f(g(1)) as the first
    // call, g gets index 0 and f index 1. The node holds this index, which is why it is computed
    // from the size only after the push.
    m_data->calls.push_back(std::move(site));
    return m_typing.call(static_cast<int>(m_data->calls.size()) - 1, Type{Typing::baseOf(type)},
                         at.position());
}

// designator = name ["[" expression {"," expression} "]"] {"[" … "]"}
// As an argument (`rows`), an array may be named whole, or a row of a
// two-index one by its first index.
Target Compiler::parseDesignator(bool rows)
{
    const Token at = m_token;
    Target target;
    target.variable = variableNamed();
    if (target.variable < 0)
        fail(QStringLiteral("ожидалась переменная, а встретилось «%1»").arg(m_token.text));
    advance();
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    // The count runs on over several pairs of brackets, so a[1, 2] and a[1][2] fill the same
    // target.
    std::size_t count = 0;
    while (is(Kind::LeftBracket)) {
        if (!variable.isArray())
            fail(QStringLiteral("«%1» не массив, у него нет индексов").arg(variable.name));
        advance();
        for (;;) {
            const Token indexAt = m_token;
            // Must precede the access to ranges[count] and the store into target.index, which have
            // no place for a further index.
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
            // A constant index can be refused at once. An open array is left out because its range
            // 0..-1 is only a marker and would refuse each index.
            if (m_typing.isConstant(index) && !variable.openArray) {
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
    // Fewer indices than ranges pass only where the caller asked for rows, and that caller then
    // works out from indexCount() what is left.
    if (variable.isArray() && count != variable.ranges.size() && !rows) {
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
    case Standard::High:
    case Standard::Length: break;
    default: fail(QStringLiteral("неизвестное имя «%1»").arg(m_token.text));
    }
    advance();
    // random has two forms: without parentheses a real number, with an argument the integer form
    // RandomBelow chosen from the table below.
    if (standard == Standard::Random && !is(Kind::LeftParen))
        return m_typing.randomReal(at.position());
    expect(Kind::LeftParen);
    // These three take an array's name, which parseExpression() would refuse because an array
    // cannot be used whole, so they are sent off before it is called.
    if (standard == Standard::Low || standard == Standard::High || standard == Standard::Length)
        return parseBoundFunction(standard, at);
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
    // at() throws for a missing key, so a function added to the list of cases above needs an entry
    // in this table too.
    return m_typing.standardFunction(functions.at(standard), argument, at.position(), at.text);
}

// low, high and length of an array, or of a row of a two-index array: of
// an open array, only its call knows the length.
int Compiler::parseBoundFunction(Standard standard, const Token &at)
{
    const Symbol *symbol = is(Kind::Identifier) ? findSymbol(m_token.word) : nullptr;
    if (!symbol || symbol->kind != Symbol::Kind::Variable
        || !m_data->variables[static_cast<std::size_t>(symbol->index)].isArray())
        fail(QStringLiteral("%1 применима только к массиву").arg(at.word));
    const Target target = parseDesignator(true);
    const Variable &variable = m_data->variables[static_cast<std::size_t>(target.variable)];
    // The number of indices given selects the range that is asked about. With a: array[1..3,
    // 'a'..'c'], low(a) is 1, low(a[2]) is 'a' and length(a[2]) is 3. An element with both indices
    // has no range left and is refused.
    const auto given = static_cast<std::size_t>(target.indexCount());
    if (given >= variable.ranges.size())
        failAt(at.position(), QStringLiteral("%1 применима только к массиву").arg(at.word));
    expect(Kind::RightParen);
    if (variable.openArray) {
        if (standard == Standard::Low)
            return m_typing.constant(Type{Base::Integer}, 0, 0, at.position());
        const int length = m_typing.openLength(target.variable, at.position());
        if (standard == Standard::Length)
            return length;
        // An open array is numbered from 0, so high is length - 1: 4 for five elements. It is
        // built as a subtraction node because the length is not a constant here.
        return m_typing.arithmetic(Op::Subtract, length,
                                   m_typing.constant(Type{Base::Integer}, 1, 0, at.position()),
                                   at.position(), QStringLiteral("-"));
    }
    const IndexRange range = variable.ranges[given];
    if (standard == Standard::Length)
        return m_typing.constant(Type{Base::Integer}, range.size(), 0, at.position());
    // Of the index's own type: low of array['a'..'e'] is 'a'.
    return m_typing.constant(Type{Typing::baseOf(range.type)},
                             standard == Standard::Low ? range.low : range.high, 0, at.position());
}

int Compiler::condition()
{
    // Only parsed and checked: the callers lower the result themselves, so that a loop can note
    // its start before the condition's calls are generated.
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
    // The result is a node's index and not the value; callers read the value from the integer or
    // real field of that node.
    return index;
}

int Compiler::constantOrdinal()
{
    const int index = constantExpression();
    // Stricter than constantExpression(): a real bound such as 1.5 is refused here, before
    // parseIndexRange() reads the integer field of the node.
    if (!m_typing.typeOf(index).isOrdinal())
        failAt(m_typing.node(index).position(),
               QStringLiteral("ожидалось целое число или символ, а получен %1")
                   .arg(Typing::typeName(m_typing.typeOf(index))));
    return index;
}

} // namespace pascal
