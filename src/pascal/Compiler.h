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
// same order, each with its grammar rule above it.
class Compiler
{
public:
    static std::unique_ptr<ProgramData> compile(const QString &text);

private:
    // A type as declarations name it: a scalar with the values it may hold,
    // or an array of such scalars.
    struct TypeInfo
    {
        BaseType base = BaseType::Integer;
        std::int64_t low = integerLow;
        std::int64_t high = integerHigh;
        QString name;
        std::vector<IndexRange> ranges;
        bool isArray() const { return !ranges.empty(); }
    };

    // What a declared name stands for.
    struct Symbol
    {
        enum class Kind { Constant, Variable, TypeName };
        Kind kind = Kind::Constant;
        int index = 0; // a constant's expression, a variable, a type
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

    explicit Compiler(const QString &text);
    std::unique_ptr<ProgramData> run();

    // The state

    Scanner m_scanner;
    Token m_token;    // the token being looked at
    Token m_previous; // the one before it, whose line ends a loop
    std::unique_ptr<ProgramData> m_data;
    Typing m_typing;                                         // builds the expressions into m_data
    std::unordered_map<QString, Symbol, WordHash> m_symbols; // by lower-case name
    QString m_programName; // lower case, empty without a program heading
    std::vector<TypeInfo> m_types;
    std::vector<LoopLines> m_loops;
    std::vector<LoopContext> m_loopStack; // the loops being read, innermost last
    std::vector<std::vector<int>> m_loopSetIds;
    std::map<std::vector<int>, int> m_loopSetIndex;
    std::vector<int> m_stops; // halt and exit, which go to the final `end.`
    int m_forLoopCount = 0;
    int m_depth = 0;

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

    // Instructions

    int here() const;
    int generate(Instruction instruction);
    int currentLoopSet();
    void patch(int instruction, int target);
    int startLoop(int line, int forVariable);
    void finishLoop(int continueTarget, int exitTarget);

    // Declarations

    void parseProgram();
    void parseBlock();
    void parseConstSection();
    void parseTypeSection();
    void parseVarSection();
    void declareVariable(const Token &at, const QString &name, const TypeInfo &type,
                         bool initialised);
    void parseInitialValue(const TypeInfo &type, int offset, std::size_t dimension);
    void checkRange(const Expression &e, const TypeInfo &type);
    TypeInfo parseType();
    IndexRange parseIndexRange();

    // Statements

    void parseStatementSequence();
    void parseStatement();
    void parseAssignment();
    void checkNotForVariable(const Target &target, const Token &at) const;
    TypeInfo targetType(const Target &target) const;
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

    // Expressions

    int parseExpression();
    int parseSimpleExpression();
    int parseTerm();
    int parseFactor();
    int parseVariableUse();
    Target parseDesignator();
    static QString indexCount(const Variable &variable);
    int parseStandardFunction();
    int condition();
    int integerExpression();
    int constantExpression();
    int constantOrdinal();
};

} // namespace pascal
