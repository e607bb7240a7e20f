// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramData.h"
#include "Scanner.h"
#include "Typing.h"

#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pascal {

// Reads a program's text in one pass, as Wirth's compilers do: each grammar
// rule is one function that checks names and types and emits the
// instructions of what it read. Throws CompileError at the first error; it
// never goes on after one. Only Program uses it.
//
// The members read as a table of contents: the state first, then the
// helpers every rule uses, then the rules in the order of the grammar, from
// the program down to a factor. The rules are defined in Compiler.cpp in the
// same order, each with its grammar rule above it; Lowering.cpp splits an
// expression that calls a function into the instructions that run before
// and after each call, in Free Pascal's order of evaluation.
class Compiler
{
public:
    static std::unique_ptr<ProgramData> compile(const QString &text);

private:
    // A type as declarations name it: a scalar with the values it may hold,
    // or an array of such scalars; as a parameter's type, also an open array
    // (`array of integer`), whose one range comes with each call.
    struct TypeInfo
    {
        BaseType base = BaseType::Integer;
        std::int64_t low = integerLow;
        std::int64_t high = integerHigh;
        QString name;
        std::vector<IndexRange> ranges;
        bool open = false;
        bool isArray() const { return !ranges.empty(); }
    };

    // What a declared name stands for.
    struct Symbol
    {
        enum class Kind { Constant, Variable, TypeName, Subprogram };
        Kind kind = Kind::Constant;
        int index = 0; // a constant's expression, a variable, a type, a subprogram
    };

    // The program or a subprogram whose declarations or statements are
    // being read: where its variables go and what its statements need.
    struct Routine
    {
        int subprogram = -1; // −1 for the program
        int level = 0;       // 0 for the program, 1 for its own subprograms …
        int cells = 0;       // of its frame so far (the program's are initialMemory's)
        int temporaries = 0;
        std::vector<int> exits; // exit statements, which go to its final `end`
    };

    // A parameter as a heading declares it.
    struct ParameterHeading
    {
        Token at;
        QString name;
        Variable::Kind kind = Variable::Kind::Value;
        TypeInfo type;
    };

    // A subprogram's heading, kept until its body has been read: a forward
    // declaration's body must come with the same heading.
    struct Heading
    {
        Token at;
        std::vector<ParameterHeading> parameters;
        TypeInfo result;
        bool forward = false;
        bool hasBody = false;
    };

    // A loop being read: where break and continue go, and the for loop's
    // variable, which its body may not change.
    struct LoopContext
    {
        int id = 0;
        int forVariable = -1;
        std::vector<int> breaks;
        std::vector<int> continues;
    };

    // The names Free Pascal's System unit declares, which a program uses
    // without declaring them; a name the program declares hides them.
    enum class Standard : std::uint8_t {
        None,
        Integer, // and longint
        Real,
        Boolean,
        Char,
        True,
        False,
        Maxint,
        Abs,
        Sqr,
        Sqrt,
        Round,
        Trunc,
        Odd,
        Ord,
        Chr,
        Succ,
        Pred,
        Upcase,
        Random,
        Low,
        High,
        Length,
        Write,
        Writeln,
        Read,
        Readln,
        Inc,
        Dec,
        Randomize,
        Halt,
        Exit,
        Unsupported, // the rest of System that school programs reach for
    };

    // Guards the recursion of nested statements and expressions.
    class Depth;

    // A name's hash: FNV-1a over its letters, which for the short names of
    // a program costs a fraction of QHash's seeded hash, the most frequent
    // work of reading a program.
    struct WordHash
    {
        std::size_t operator()(const QString &word) const noexcept
        {
            std::size_t hash = 14695981039346656037ULL;
            for (const QChar c : word)
                hash = (hash ^ c.unicode()) * 1099511628211ULL;
            return hash;
        }
    };

    // The names declared in the program or in one subprogram, which hide
    // the same names outside.
    struct Scope
    {
        std::unordered_map<QString, Symbol, WordHash> names; // by lower-case name
    };

    explicit Compiler(const QString &text);
    std::unique_ptr<ProgramData> run();

    // The state

    Scanner m_scanner;
    Token m_token;    // the token being looked at
    Token m_previous; // the one before it, whose line ends a loop
    std::unique_ptr<ProgramData> m_data;
    Typing m_typing;             // builds the expressions into m_data
    std::vector<Scope> m_scopes; // the program's names first, the innermost last
    QString m_programName;       // lower case, empty without a program heading
    std::vector<TypeInfo> m_types;
    std::vector<Routine> m_routines; // the program, then the subprograms being read
    std::vector<Heading> m_headings; // one per subprogram
    std::vector<LoopLines> m_loops;
    std::vector<LoopContext> m_loopStack; // the loops being read, innermost last
    std::vector<std::vector<int>> m_loopSetIds;
    std::map<std::vector<int>, int> m_loopSetIndex;
    std::vector<int> m_stops; // halt, and exit in the program, which go to the final `end.`
    int m_depth = 0;
    int m_loweringIndex = 0; // inside an index, whose reads are no reads of the step

    // Tokens and errors

    void advance();
    bool is(Token::Kind kind) const;
    void expect(Token::Kind kind);
    QString identifier();
    [[noreturn]] void fail(const QString &message) const;
    [[noreturn]] void expected(Token::Kind kind) const;
    [[noreturn]] void expectedKind(const QString &what) const;
    void checkUnsupported() const;

    // Names

    const Symbol *findSymbol(const QString &word) const;
    static Standard standardName(const QString &word);
    void declare(const Token &at, const QString &name, Symbol symbol);
    Routine &routine() { return m_routines.back(); }
    int resultOf(const Symbol &symbol) const;
    int variableNamed() const;

    // Instructions

    int here() const;
    int generate(Instruction instruction);
    int currentLoopSet();
    void patch(int instruction, int target);
    int startLoop(int line, int forVariable);
    void finishLoop(int continueTarget, int exitTarget);
    int newTemporary();

    // Declarations

    void parseProgram();
    void parseBlock();
    void parseDeclarations();
    void parseConstSection();
    void parseTypeSection();
    void parseVarSection();
    int declareVariable(const Token &at, const QString &name, const TypeInfo &type,
                        Variable::Kind kind, bool initialised);
    void parseInitialValue(const TypeInfo &type, std::vector<std::int64_t> &image, int offset,
                           std::size_t dimension);
    void checkRange(const Expression &e, const TypeInfo &type);
    TypeInfo parseType();
    IndexRange parseIndexRange();
    void parseSubprogram();
    Heading parseHeading(bool function);
    std::vector<ParameterHeading> parseParameters();
    TypeInfo parseParameterType();
    void checkSameHeading(const Heading &declared, const Heading &again) const;
    void declareParameters(int subprogram, const Heading &heading);
    void parseSubprogramBody(int subprogram, const Heading &heading);
    TypeInfo typeOf(int variable) const;

    // Statements

    void parseStatementSequence();
    void parseStatement();
    void parseAssignment();
    void parseAssignmentTo(const Target &target, const Token &at);
    void checkWritable(const Target &target, const Token &at) const;
    TypeInfo targetType(const Target &target) const;
    void parseCallStatement(Symbol symbol);
    CallSite parseArguments(int subprogram, const Token &at);
    CallArgument parseArgument(int parameter, int number);
    CallArgument parseArrayArgument(int parameter, int number);
    [[noreturn]] void argumentMismatch(int number, const QString &expected, const QString &got,
                                       Position at) const;
    void parseProcedureCall();
    template <typename Item>
    std::vector<Item> parseList(Item (Compiler::*parseItem)());
    WriteArgument parseWriteArgument();
    Target parseReadTarget();
    void parseIfStatement();
    void parseCaseStatement();
    void parseForStatement();
    void parseWhileStatement();
    void parseRepeatStatement();
    void parseBreakOrContinue();

    void parseExit(const Token &at);

    // Expressions

    int parseExpression();
    int parseSimpleExpression();
    int parseTerm();
    int parseFactor();
    int parseVariableUse();
    int parseFunctionCall(Symbol symbol);
    Target parseDesignator(bool rows = false);
    static QString indexCount(const Variable &variable);
    int parseStandardFunction();
    int parseBoundFunction(Standard standard, const Token &at);
    int condition();
    int integerExpression();
    int constantExpression();
    int constantOrdinal();

    // Calls inside expressions (Lowering.cpp)

    bool calls(int expression) const;
    bool calls(const Target &target) const;
    int lowered(int expression);
    int kept(int expression);
    int loweredCall(const Expression &node);
    int loweredShortCircuit(int expression);
    bool rightFirst(const Expression &node) const;
    Target loweredTarget(Target target);
    int loweredIndex(int index);
    void generateCall(CallSite site, int result, int line);
};

} // namespace pascal
