// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine against text no teacher meant to write: the corpus programs
// with bytes changed, words dropped, doubled or swapped and their ends cut
// off; programs made up at random from the language's pieces; and programs
// nested or long beyond any school's. Each must give either a message with
// its place or a program that steps, never a crash, a hang or a sanitizer's
// report. A run is cut off after a number of steps, not after a time, so the
// same seed checks the same cases on any machine.
//
// The seed is printed at the start; PASCAL_ROBUST_SEED=N repeats a run and
// PASCAL_ROBUST_CASES=N changes how many cases each kind checks;
// PASCAL_ROBUST_TRACE=1 prints every case before it runs, to find one that
// crashes.

#include "pascal/Encoding.h"
#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <random>
#include <variant>

namespace {

// Turns Pascal source texts into test cases and passes each through check(), which compiles the
// text and either tests the place of the message or steps the run at most this many times. The
// texts come from mutate() on the corpus, from Generator, or from fixed data rows, and the random
// ones draw from the case's own Dice. Faults travel up as strings, where an empty one means
// nothing went wrong, and the test slots turn them into failures. Made-up programs are also
// replayed from their recording and copied half way. initTestCase() has to fill the corpus before
// mutatedCorpus() picks from it.
constexpr int stepLimit = 300;

// An unset variable reads as an empty string, which does not parse, so it gives the fallback just
// as a malformed number does.
quint64 environmentNumber(const char *name, quint64 otherwise)
{
    bool ok = false;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? value : otherwise;
}

// Every case draws from a generator of its own, made from the run's seed and
// the case's number, so that one case can be looked at alone.
class Dice
{
public:
    // The kind goes into the top byte and the number is multiplied by an odd constant modulo 2^64.
    // An odd factor maps different numbers to different products, so two cases of one kind never
    // start from the same engine seed.
    Dice(quint64 seed, quint64 kind, quint64 number)
        : m_engine(seed ^ (kind << 56) ^ (number * 0x9E3779B97F4A7C15ULL))
    {
    }
    // Gives 0 to range - 1. A range of 0 or less counts as 1, which avoids a remainder by zero and
    // gives 0.
    int below(int range) { return int(m_engine() % quint64(std::max(range, 1))); }
    // chance(30) is true for the draws 0 to 29, so chance(0) never holds and chance(100) always
    // does.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty, since below(0) gives 0 and there would be no element 0. The
    // result refers into the list, so when the list is a temporary the element has to be copied or
    // used within the same expression.
    template <typename T>
    const T &pick(const QList<T> &from)
    {
        return from[below(int(from.size()))];
    }

private:
    std::mt19937_64 m_engine;
};

// Words, numbers, strings, comments and single signs, as a reader of the
// language would split them; the blanks between them are kept with them.
QStringList tokens(const QString &text)
{
    // The order of the alternatives matters, as the last one takes any single sign that nothing
    // before it matched. A fraction needs a digit after its point, so "1..7" splits into "1", ".."
    // and "7". A brace comment is one token, closed or not, while "(*" and "*)" are tokens of
    // their own, so dropping one of them leaves the other without its partner.
    static const QRegularExpression token(
        QStringLiteral(
            R"(\s*(\{[^}]*\}?|\(\*|\*\)|//[^\n]*|'[^'\n]*'?|[A-Za-z_][A-Za-z_0-9]*|\d+(\.\d+)?(e[+-]?\d+)?|:=|<=|>=|<>|\.\.|\S))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Taking everything from the end of the previous match, not just the match, makes the
        // pieces join back into exactly the original text.
        found << text.mid(at, match.capturedEnd() - at);
        at = match.capturedEnd();
    }
    // The rest after the last token is added even when it is empty. The list therefore has at
    // least one entry, which mutate() needs when it draws a position in it.
    found << text.mid(at);
    return found;
}

// Mostly signs that open, close or separate something in Pascal, so that one replaced character
// can change how all the text after it is read. The last ones include a zero character and a
// surrogate half without its partner, which is not valid text on its own.
const QList<QChar> strayCharacters = {
    '{', '}', '(',  ')',  '*',      '\'',          ';',           '.',           ',',
    ':', '=', '<',  '>',  '[',      ']',           '+',           '-',           '/',
    '$', '#', '%',  '&',  '0',      '9',           'a',           'z',           'E',
    '_', ' ', '\n', '\t', QChar(0), QChar(0x044F), QChar(0xFFFD), QChar(0xD800), QChar(0x00A0)};

// Makes one to three changes, each on the result of the one before. Four of the seven draws go to
// whole tokens, which leaves more texts that still get past the first words than changed
// characters would. The text can come out unchanged, for example when a token is swapped with
// itself.
QString mutate(const QString &original, Dice &dice)
{
    QString text = original;
    const int changes = 1 + dice.below(3);
    // An empty text ends the loop early, because the changes below all index into the text or its
    // pieces.
    for (int change = 0; change < changes && !text.isEmpty(); ++change) {
        switch (dice.below(7)) {
        case 0: // a character replaced
            text[dice.below(int(text.size()))] = dice.pick(strayCharacters);
            break;
        case 1: { // a bit of the encoded bytes flipped, read back as a file would be
            QByteArray bytes = text.toUtf8();
            const int at = dice.below(int(bytes.size()));
            // Exclusive-or with 1 shifted by 0 to 7 flips exactly one bit: 0x61, an "a", with bit
            // 5 flipped becomes 0x41, an "A". Flipping the top bit of an ASCII byte leaves a byte
            // that is not valid UTF-8 there, so decodeSource() meets broken encodings too.
            bytes[at] =
                static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ (1U << dice.below(8)));
            text = pascal::decodeSource(bytes);
            break;
        }
        case 2: // cut off
            // The new length is 0 to size - 1, so at least one character goes and the text may
            // become empty.
            text.truncate(dice.below(int(text.size())));
            break;
        default: { // a token dropped, doubled, or swapped with another
            QStringList parts = tokens(text);
            const int at = dice.below(int(parts.size()));
            const int kind = dice.below(3);
            // Removing the only piece leaves an empty text, which ends the loop above.
            if (kind == 0)
                parts.removeAt(at);
            else if (kind == 1)
                parts.insert(at, parts[at]);
            else
                parts.swapItemsAt(at, dice.below(int(parts.size())));
            text = parts.join(QString());
            break;
        }
        }
    }
    return text;
}

// Programs made up from the language's pieces: mostly well formed, with
// indices, divisions and loops as they come, so that runs also end in
// run-time errors and in loops that never end.
class Generator
{
public:
    // Keeps a reference, so the dice must outlive the generator. The functions below call each
    // other recursively; what ends this is the depth, which goes down on the way into every nested
    // construct and at 0 narrows the draw to the cases that make no further call with a depth of
    // their own.
    explicit Generator(Dice &dice) : m_dice(dice) {}

    // The declarations are the same in each program, so the functions below can name variables
    // without keeping track of what exists. Subprograms come before the main body, because the
    // body may call only what is already in the two lists.
    QString program()
    {
        // M is 1 to 6, so the first dimension of b, 0..M, contains at least 0 and 1. This is why
        // constant first indices of b are drawn from 0 to 1 everywhere.
        QString text =
            QStringLiteral(
                "program made;\nconst\n  M = %1;\n  t: array[1..3] of integer = (%2, %3, %4);\n")
                .arg(1 + m_dice.below(6))
                .arg(number())
                .arg(number())
                .arg(number());
        text +=
            QStringLiteral("var\n  i, j, k, n: integer;\n  r, s: real;\n  f: boolean;\n  c: char;\n"
                           "  a: array[1..5] of integer;\n  b: array[0..M, -1..2] of integer;\n"
                           "  x: array[1..3] of real;\n");
        if (m_dice.chance(60)) {
            for (int count = 1 + m_dice.below(3); count > 0; --count)
                text += subprogram();
        }
        text += QStringLiteral("begin\n");
        if (m_dice.chance(30))
            text += QStringLiteral("  randomize;\n");
        const int statements = 1 + m_dice.below(12);
        for (int s = 0; s < statements; ++s)
            text += statement(3, 1, false);
        return text + QStringLiteral("end.\n");
    }

private:
    // Gives -10 to 30, so zero and negative values turn up as divisors, indices and loop bounds.
    QString number() { return QString::number(m_dice.below(41) - 10); }

    static QString indent(int level) { return {qsizetype(2) * level, QLatin1Char(' ')}; }

    // A procedure or a function over the program's variables and its own:
    // value, var and open array parameters, a local array, calls of those
    // declared before it and of itself, mostly with a bound.
    QString subprogram()
    {
        // Counting both lists together gives each subprogram a number of its own, as in P0, F1,
        // P2.
        const int number = int(m_procedures.size() + m_functions.size());
        const bool function = m_dice.chance(50);
        const QString name = QStringLiteral("%1%2").arg(function ? "F" : "P").arg(number);
        const bool open = m_dice.chance(25);
        QString text = QStringLiteral("%1 %2(p: integer; var q: integer%3)%4;\n")
                           .arg(function ? "function" : "procedure", name,
                                open ? QStringLiteral("; const v: array of integer") : QString(),
                                function ? QStringLiteral(": integer") : QString());
        text += QStringLiteral("var\n  u: integer;\n  w: array[1..3] of integer;\nbegin\n");
        // It may call itself: the call sees its own heading.
        (function ? m_functions : m_procedures) << Callee{name, open};
        // A list that is not empty also tells the other functions that they are inside a
        // subprogram, where p, q and u can be named. It has to be filled before the body is made.
        // An open array is indexed from 0 whatever the bounds of the array passed, hence v[0].
        m_locals = {"p", "q", "u"};
        if (open)
            m_locals << QStringLiteral("v[0]") << QStringLiteral("high(v)");
        // Works together with arguments(), which mostly passes p - 1 inside a subprogram: a call
        // with p = 3 then goes through 2 and 1 and leaves at 0. The other bodies may recurse
        // without this bound.
        if (m_dice.chance(70))
            text += QStringLiteral("  if p <= 0 then\n    exit;\n");
        for (int count = 1 + m_dice.below(4); count > 0; --count)
            text += statement(2, 1, false);
        // A Pascal function returns what was last assigned to its own name, so this comes last in
        // the body.
        if (function)
            text += QStringLiteral("  %1 := %2;\n").arg(name, integerExpression(2));
        // Without this the next subprogram's heading or the main body would still draw p, q and u,
        // which do not exist there.
        m_locals.clear();
        return text + QStringLiteral("end;\n");
    }

    // Writes a call to fit the heading made by subprogram(), for example "F1(p - 1, a[2], a)". The
    // second parameter is a var parameter, so only variables are offered for it and never an
    // expression.
    QString arguments(const QString &name, bool open)
    {
        const bool inside = !m_locals.isEmpty();
        return QStringLiteral("%1(%2, %3%4)")
            .arg(name, inside && m_dice.chance(80) ? QStringLiteral("p - 1") : integerExpression(1),
                 inside ? m_dice.pick(QList<QString>{"n", "a[2]", "b[0, 1]", "u", "q"})
                        : m_dice.pick(QList<QString>{"n", "a[2]", "b[0, 1]"}),
                 open ? QStringLiteral(", a") : QString());
    }

    QString integerExpression(int depth)
    {
        // At depth 0 the draw stops at 4. Those five cases need no deeper expression, since
        // index() gives a constant at depth 0.
        const int choice = m_dice.below(depth > 0 ? 16 : 5);
        switch (choice) {
        case 0: return number();
        case 1:
            // The list also holds high(v) and v[0] when there is an open array. Both can be read
            // but not assigned, so target() has a list of its own.
            if (!m_locals.isEmpty() && m_dice.chance(60))
                return m_dice.pick(m_locals);
            return m_dice.pick(QList<QString>{"i", "j", "k", "n", "M"});
        case 14:
        case 15:
            // While a function's body is being made its own name is already in the list, so this
            // is also where it may call itself. With no function declared yet, a plain number
            // takes the place of the call.
            if (!m_functions.isEmpty()) {
                const Callee &callee = m_dice.pick(m_functions);
                return arguments(callee.name, callee.open);
            }
            return number();
        case 2: return QStringLiteral("a[%1]").arg(index(1, 5, depth));
        case 3: return QStringLiteral("t[%1]").arg(index(1, 3, depth));
        // Reaches from -1999999999 to 1999999999. Each value fits in 32 bits, but the sum of two
        // can be 3999999998, which does not, so arithmetic on them meets overflow.
        case 4: return QString::number(m_dice.below(2000000000) * (m_dice.chance(50) ? 1 : -1));
        case 5:
        case 6:
            // The operands go in without parentheses, so the text is grouped by Pascal's
            // precedence and not by how it was built: "1 + 2" as the left operand of div 3 reads
            // as 1 + (2 div 3). The right operand of div or mod may be 0.
            return QStringLiteral("%1 %2 %3")
                .arg(integerExpression(depth - 1),
                     m_dice.pick(QList<QString>{"+", "-", "*", "div", "mod"}),
                     integerExpression(depth - 1));
        case 7: return QStringLiteral("(%1)").arg(integerExpression(depth - 1));
        // With a negative number this gives two signs in a row, as in "--5".
        case 8: return QStringLiteral("-%1").arg(integerExpression(depth - 1));
        case 9:
            return QStringLiteral("%1(%2)").arg(
                m_dice.pick(QList<QString>{"abs", "sqr", "succ", "pred"}),
                integerExpression(depth - 1));
        case 10:
            return QStringLiteral("%1(%2)").arg(m_dice.pick(QList<QString>{"round", "trunc"}),
                                                realExpression(depth - 1));
        case 11: return QStringLiteral("ord(%1)").arg(charExpression(depth - 1));
        case 12: return QStringLiteral("random(%1)").arg(integerExpression(depth - 1));
        default: return QStringLiteral("b[%1, %2]").arg(index(0, 1, depth), index(-1, 2, depth));
        }
    }

    // Mostly a constant inside the bounds or a variable, since a constant
    // outside them is an error before the run that would end the case there.
    QString index(int low, int high, int depth)
    {
        // The constant is low to high inclusive: for -1 and 2 it is -1 plus 0 to 3. Depth 0 always
        // ends here, which stops the recursion between index() and integerExpression().
        if (m_dice.chance(50) || depth <= 0)
            return QString::number(low + m_dice.below(high - low + 1));
        // About 45 of 100 indices are variables whose value is known only when the run gets there,
        // so these are the ones that can leave the bounds at run time.
        if (m_dice.chance(90))
            return m_dice.pick(QList<QString>{"i", "j", "k", "n"});
        return integerExpression(depth - 1);
    }

    QString realExpression(int depth)
    {
        // As with integers, depth 0 leaves only the first three cases, a literal, a variable and
        // an element of x with a constant index.
        switch (m_dice.below(depth > 0 ? 8 : 3)) {
        case 0: return m_dice.pick(QList<QString>{"2.5", "0.1", "1e3", "-7.25", "3"});
        case 1: return m_dice.pick(QList<QString>{"r", "s"});
        case 2: return QStringLiteral("x[%1]").arg(index(1, 3, depth));
        case 3:
            // In Pascal "/" gives a real even for two integers, so integer operands fit here, and
            // the divisor may be 0.
            return QStringLiteral("%1 / %2").arg(integerExpression(depth - 1),
                                                 integerExpression(depth - 1));
        // The argument can be negative, as in sqrt(-7.25), so square roots outside their domain
        // occur as well.
        case 4: return QStringLiteral("sqrt(%1)").arg(realExpression(depth - 1));
        case 5:
            return QStringLiteral("%1 %2 %3")
                .arg(realExpression(depth - 1), m_dice.pick(QList<QString>{"+", "-", "*", "/"}),
                     realExpression(depth - 1));
        case 6: return QStringLiteral("abs(%1)").arg(realExpression(depth - 1));
        // An integer may stand wherever a real is expected, so this needs no conversion in the
        // text.
        default: return integerExpression(depth - 1);
        }
    }

    QString booleanExpression(int depth)
    {
        switch (m_dice.below(depth > 0 ? 7 : 2)) {
        case 0: return m_dice.pick(QList<QString>{"true", "false", "f"});
        case 1: return QStringLiteral("odd(%1)").arg(m_dice.pick(QList<QString>{"i", "j", "n"}));
        case 2:
        case 3:
            return QStringLiteral("%1 %2 %3")
                .arg(integerExpression(depth - 1),
                     m_dice.pick(QList<QString>{"<", "<=", "=", "<>", ">", ">="}),
                     integerExpression(depth - 1));
        case 4:
            // The parentheses are needed because and, or and xor bind tighter than comparisons in
            // Pascal: "i < j and k < n" would be read as a comparison with "j and k" in its
            // middle. The same holds for not below.
            return QStringLiteral("(%1) %2 (%3)")
                .arg(booleanExpression(depth - 1), m_dice.pick(QList<QString>{"and", "or", "xor"}),
                     booleanExpression(depth - 1));
        case 5: return QStringLiteral("not (%1)").arg(booleanExpression(depth - 1));
        default:
            return QStringLiteral("%1 < %2").arg(realExpression(depth - 1),
                                                 realExpression(depth - 1));
        }
    }

    QString charExpression(int depth)
    {
        switch (m_dice.below(depth > 0 ? 5 : 2)) {
        // Four quotes are the literal for a single quote, since a quote is doubled inside a
        // string, and #65 is the character with code 65, "A".
        case 0: return m_dice.pick(QList<QString>{"'a'", "'Z'", "'0'", "''''", "#65"});
        case 1: return QStringLiteral("c");
        case 2:
            // The usual form stays within 65 to 90, the letters A to Z: for -10 it is 65 + 10 =
            // 75, a "K". The rarer one passes any integer, which may lie outside the range of a
            // character.
            if (m_dice.chance(80))
                return QStringLiteral("chr(65 + abs(%1) mod 26)").arg(integerExpression(depth - 1));
            return QStringLiteral("chr(%1)").arg(integerExpression(depth - 1));
        case 3: return QStringLiteral("upcase(%1)").arg(charExpression(depth - 1));
        default: return QStringLiteral("succ(%1)").arg(charExpression(depth - 1));
        }
    }

    // Everything returned here is an integer variable or element, because the result is used both
    // on the left of an integer assignment and as the argument of inc and dec.
    QString target()
    {
        if (!m_locals.isEmpty() && m_dice.chance(30))
            return m_dice.pick(QList<QString>{"u", "q", "w[2]", "p"});
        // The loops count with i, j and k; assigning to one inside its loop
        // is an error before the run, so it is rare here.
        switch (m_dice.below(10)) {
        case 0:
        case 1:
        case 2: return QStringLiteral("a[%1]").arg(index(1, 5, 1));
        case 3:
        case 4: return QStringLiteral("b[%1, %2]").arg(index(0, 1, 1), index(-1, 2, 1));
        case 5: return m_dice.pick(QList<QString>{"i", "j", "k"});
        default: return QStringLiteral("n");
        }
    }

    QString writeArgument()
    {
        switch (m_dice.below(6)) {
        case 0:
            // The optional field width is 0 to 7, which is often narrower than the number itself.
            return integerExpression(2)
                   + (m_dice.chance(50) ? QStringLiteral(":%1").arg(m_dice.below(8)) : QString());
        case 1:
            // A second number after the width, the count of decimals, is allowed for reals only,
            // so it appears in this case alone.
            return realExpression(2)
                   + m_dice.pick(QList<QString>{"", ":8:2", ":0:3", ":12", ":1:0"});
        case 2: return booleanExpression(1);
        case 3: return charExpression(1);
        case 4: return QStringLiteral("'text '");
        default:
            // Here the width is itself an expression, so it can be negative or close to
            // 2000000000.
            return QStringLiteral("%1:%2").arg(m_dice.pick(QList<QString>{"'ab'", "c", "n"}),
                                               integerExpression(1));
        }
    }

    // Each form made here ends in a semicolon and a line end, and ifStatement() relies on that. At
    // depth 0 only the first six cases remain, which hold no other statement. The inLoop flag is
    // passed down through if, case and block, since break and continue are allowed in those when a
    // loop surrounds them.
    QString statement(int depth, int level, bool inLoop)
    {
        const QString pad = indent(level);
        const int choice = m_dice.below(depth > 0 ? 16 : 6);
        switch (choice) {
        case 0:
        case 1: return pad + QStringLiteral("%1 := %2;\n").arg(target(), integerExpression(3));
        case 2:
            return pad
                   + QStringLiteral("%1 := %2;\n")
                         .arg(m_dice.pick(QList<QString>{"r", "s", "x[2]"}), realExpression(3));
        case 3:
            if (m_dice.chance(50))
                return pad + QStringLiteral("f := %1;\n").arg(booleanExpression(2));
            return pad + QStringLiteral("c := %1;\n").arg(charExpression(2));
        case 4: {
            QStringList arguments;
            // Counts down to and including 0, so there are one to four arguments.
            for (int n = m_dice.below(4); n >= 0; --n)
                arguments << writeArgument();
            return pad
                   + QStringLiteral("%1(%2);\n")
                         .arg(m_dice.chance(50) ? "writeln" : "write", arguments.join(", "));
        }
        case 5:
            // Outside a loop, and in half of the draws inside one, this case falls through to inc
            // or dec.
            if (inLoop && m_dice.chance(50))
                return pad
                       + (m_dice.chance(50) ? QStringLiteral("break;\n")
                                            : QStringLiteral("continue;\n"));
            return pad
                   + QStringLiteral("%1(%2);\n").arg(m_dice.chance(50) ? "inc" : "dec", target());
        case 6:
            // These make the run wait for input, which stepThrough() then supplies by way of
            // answer().
            return pad
                   + QStringLiteral("%1(%2);\n")
                         .arg(
                             m_dice.chance(50) ? "readln" : "read",
                             m_dice.pick(QList<QString>{"n", "r", "c", "a[2]", "n, r", "x[1], c"}));
        case 7:
        case 8:
        case 9:
        // loop() leaves out the indentation of its first line, so it is added here; ifStatement(),
        // caseStatement() and block() write their own.
        case 10: return pad + loop(depth, level);
        case 11:
        case 12: return ifStatement(depth, level, inLoop);
        case 13: return caseStatement(depth, level, inLoop);
        case 14:
            if (!m_procedures.isEmpty() && m_dice.chance(70)) {
                const Callee &callee = m_dice.pick(m_procedures);
                return pad + arguments(callee.name, callee.open) + QStringLiteral(";\n");
            }
            return pad + QStringLiteral(";\n");
        default: return block(depth - 1, level, inLoop);
        }
    }

    QString loop(int depth, int level)
    {
        switch (m_dice.below(4)) {
        case 0:
        case 1:
            // The bounds can be as far apart as the large literals allow, so a loop may run far
            // past the step limit. An inner loop may also draw the variable that an outer one is
            // counting with.
            return QStringLiteral("for %1 := %2 %3 %4 do\n%5")
                .arg(m_dice.pick(QList<QString>{"i", "j", "k"}), integerExpression(1),
                     m_dice.chance(70) ? "to" : "downto", integerExpression(1),
                     statement(depth - 1, level + 1, true));
        case 2:
            // Nothing ties the condition to the body, so many of these loops either never start or
            // never end. The step limit is what stops the latter.
            return QStringLiteral("while %1 do\n%2")
                .arg(booleanExpression(2), block(depth - 1, level + 1, true));
        default:
            // Two statements need no begin and end here, because repeat and until enclose a list
            // of statements themselves.
            return QStringLiteral("repeat\n%1%2%3until %4;\n")
                .arg(statement(depth - 1, level + 1, true), statement(depth - 1, level + 1, true),
                     indent(level), booleanExpression(2));
        }
    }

    QString ifStatement(int depth, int level, bool inLoop)
    {
        const QString pad = indent(level);
        QString then = m_dice.chance(50) ? block(depth - 1, level + 1, inLoop)
                                         : statement(depth - 1, level + 1, inLoop);
        if (!m_dice.chance(40))
            return pad + QStringLiteral("if %1 then\n%2").arg(booleanExpression(2), then);
        // No semicolon before else.
        then.remove(then.size() - 2, 1);
        return pad
               + QStringLiteral("if %1 then\n%2%3else\n%4")
                     .arg(booleanExpression(2), then, pad, statement(depth - 1, level + 1, inLoop));
    }

    QString caseStatement(int depth, int level, bool inLoop)
    {
        const QString pad = indent(level);
        // The labels have to be of the selector's type, so this one draw decides the selector and
        // both label lists. The two label lists never overlap.
        const bool onChar = m_dice.chance(30);
        QString text = pad
                       + QStringLiteral("case %1 of\n")
                             .arg(onChar ? QStringLiteral("c") : integerExpression(1));
        // Depth 0 and level 0 give a simple statement without indentation, which fits on the same
        // line behind its label.
        text += pad + (onChar ? QStringLiteral("  'a', 'e': ") : QStringLiteral("  1, 3: "))
                + statement(0, 0, inLoop);
        text += pad + (onChar ? QStringLiteral("  'k'..'z': ") : QStringLiteral("  5..9: "))
                + statement(0, 0, inLoop);
        // Unlike in an if, the semicolon before this else stays, since it ends the branch above.
        if (m_dice.chance(50))
            text += pad + QStringLiteral("else\n") + statement(depth - 1, level + 1, inLoop);
        return text + pad + QStringLiteral("end;\n");
    }

    // Hands its depth on unchanged to one to three statements. The callers have already lowered
    // it, so nested blocks still come to an end.
    QString block(int depth, int level, bool inLoop)
    {
        QString text = indent(level) + QStringLiteral("begin\n");
        for (int n = 1 + m_dice.below(3); n > 0; --n)
            text += statement(depth, level + 1, inLoop);
        return text + indent(level) + QStringLiteral("end;\n");
    }

    struct Callee
    {
        QString name;
        bool open = false; // takes an open array too
    };

    Dice &m_dice;
    QList<Callee> m_procedures;
    QList<Callee> m_functions;
    QList<QString> m_locals; // the names of the subprogram being made
};

// Hands a waiting run "1", or "2.5" when that is refused; returns what went
// wrong, or nothing.
QString answer(pascal::Run &run, int &refused)
{
    // The counter is kept by the caller from one wait to the next: "1" is offered while it is 0,
    // "2.5" after a refusal, and accepted input sets it back to 0.
    if (!run.isWaitingForInput())
        return QStringLiteral("a waiting step, yet the run does not wait");
    const std::optional<QString> refusal =
        run.supplyInput(refused == 0 ? QStringLiteral("1") : QStringLiteral("2.5"));
    if (!refusal) {
        refused = 0;
        return {};
    }
    // The first refusal makes the counter 1 and a second one 2, both still allowed; a third in a
    // row makes it 3 and is a fault. A refusal without any text to show the user is a fault at
    // once.
    if (refusal->isEmpty() || ++refused > 2)
        return QStringLiteral("the input 1 and 2.5 are both refused: ") + *refusal;
    return {};
}

// What is wrong with a step that is not a wait, or nothing.
QString stepFault(const pascal::Step &step, qsizetype lineCount)
{
    // Only the end of a run may come without a valid line; all other steps must name one from 1 to
    // the number of lines.
    if (step.kind != pascal::Step::Kind::Ended && (step.line < 1 || step.line > lineCount))
        return QStringLiteral("a step at line %1 of %2").arg(step.line).arg(lineCount);
    if (step.kind == pascal::Step::Kind::RuntimeError && step.error.isEmpty())
        return QStringLiteral("a run-time error without a message at line %1").arg(step.line);
    return {};
}

// Steps a run as a viewer would, typing "1" whenever it waits, and checks
// each step's place; returns the steps it saw, waiting ones left out, and
// the screen's whole text.
std::vector<pascal::Step> stepThrough(pascal::Run &run, qsizetype lineCount, QString *failure,
                                      QString *screen = nullptr)
{
    std::vector<pascal::Step> steps;
    int refused = 0;
    // Steps that wait for input count towards the limit too, so a program that keeps on reading
    // cannot hold the loop. A fault found in one round ends it before the next.
    for (int n = 0; n < stepLimit && failure->isEmpty(); ++n) {
        pascal::Step step = run.step();
        // Taken before the kind is looked at, so text printed by a step that goes on to wait is
        // not lost from the screen.
        if (screen)
            *screen += step.output;
        if (step.kind == pascal::Step::Kind::WaitingForInput) {
            *failure = answer(run, refused);
            continue;
        }
        *failure = stepFault(step, lineCount);
        const bool over =
            step.kind == pascal::Step::Kind::Ended || step.kind == pascal::Step::Kind::RuntimeError;
        // The step is moved away here, so whatever needs it has to be worked out above.
        steps.push_back(std::move(step));
        if (over) {
            // A finished run must stay finished: one more step has to report the same kind again,
            // and the run has to say that it is over.
            const pascal::Step again = run.step();
            if (again.kind != steps.back().kind || !run.isOver())
                *failure = QStringLiteral("the run goes on after its end");
            break;
        }
    }
    return steps;
}

// How the cases of one kind came out, printed so that a reader sees that
// they reach the runs and do not all stop at the first message.
struct Tally
{
    // Each text that compiles raises exactly one of the three run counts below, whatever the later
    // checks find, while this one counts texts refused with a properly placed message.
    int messages = 0;
    int ended = 0;
    int runtimeErrors = 0;
    int cutOff = 0;
    std::uint64_t steps = 0;

    void print(const char *kind) const
    {
        qInfo("%s: %d messages before the run; runs: %d ended, %d run-time errors, %d cut off "
              "after %d steps; "
              "%llu steps in all",
              kind, messages, ended, runtimeErrors, cutOff, stepLimit,
              static_cast<unsigned long long>(steps));
    }
};

// The same run again from its recording must make the same steps, and a copy
// made half way must go on as the original does.
QString checkReplayAndCopy(const std::shared_ptr<const pascal::Program> &program,
                           const pascal::Run &run, const std::vector<pascal::Step> &steps,
                           const QString &screen, qsizetype lineCount,
                           const pascal::Run::Options &options)
{
    // The same run again from its recording: the same steps.
    pascal::Run::Options replayOptions;
    // Deliberately another time than the original run had. A replay that seeded its random numbers
    // from this clock and not from the recording would then be likely to show different steps.
    replayOptions.clock = [] { return std::uint64_t(1); };
    replayOptions.replay = std::make_shared<pascal::Recording>(run.recording());
    pascal::Run replay(program, replayOptions);
    QString failure;
    QString replayedScreen;
    const std::vector<pascal::Step> replayed =
        stepThrough(replay, lineCount, &failure, &replayedScreen);
    if (!failure.isEmpty())
        return "replaying: " + failure;
    // Only the steps both runs have are compared. The original spent some of its rounds on waiting
    // for input, so the two lists can differ in length.
    for (std::size_t n = 0; n < std::min(steps.size(), replayed.size()); ++n)
        if (steps[n].line != replayed[n].line || steps[n].kind != replayed[n].kind)
            return QStringLiteral("replayed step %1 is at line %2, not %3")
                .arg(n + 1)
                .arg(replayed[n].line)
                .arg(steps[n].line);
    // The run's screen stops where its steps were cut off; the replay, which
    // never waits, may have gone further in as many steps.
    if (!replayedScreen.startsWith(screen) && !screen.startsWith(replayedScreen))
        return QStringLiteral("the replay's screen\n%1\ndiffers from the run's\n%2")
            .arg(replayedScreen, screen);

    // A copy made half way goes on as the original does.
    pascal::Run original(program, options);
    // Starts over with the same options, so the fixed clock gives the same random values as
    // before. This loop counts waiting steps and the list does not, so with input the copy is made
    // somewhat before the middle. Being counted, the loop also ends when "1" is refused.
    for (std::size_t n = 0; n < steps.size() / 2 && !original.isOver(); ++n) {
        original.step();
        if (original.isWaitingForInput())
            original.supplyInput(QStringLiteral("1"));
    }
    // From here on both are stepped in turn. If they shared any state that changes, a step of one
    // would disturb the other and the comparison below would show it.
    pascal::Run copy = original;
    for (int n = 0; n < 20 && !original.isOver(); ++n) {
        const pascal::Step left = original.step();
        const pascal::Step right = copy.step();
        if (left.line != right.line || left.output != right.output || left.kind != right.kind)
            return QStringLiteral("a copy of the run steps to line %1, the run to line %2")
                .arg(right.line)
                .arg(left.line);
        // The two kinds were just found equal, so the copy waits as well and has to get the same
        // input to stay in step.
        if (original.isWaitingForInput()) {
            original.supplyInput(QStringLiteral("1"));
            copy.supplyInput(QStringLiteral("1"));
        }
    }
    return {};
}

// Compiles and steps one text; an empty string when all went as it should.
QString check(const QString &text, bool alsoCopiesAndReplays, Tally &tally)
{
    const qsizetype lineCount = text.count(QLatin1Char('\n')) + 1;
    auto compiled = pascal::Program::compile(text);
    if (const auto *diagnostic = std::get_if<pascal::Diagnostic>(&compiled)) {
        // The column is checked only from below; the line has to lie within the text.
        if (diagnostic->line < 1 || diagnostic->line > lineCount || diagnostic->column < 1
            || diagnostic->message.isEmpty())
            return QStringLiteral("the message \"%1\" has the place %2:%3 in %4 lines")
                .arg(diagnostic->message)
                .arg(diagnostic->line)
                .arg(diagnostic->column)
                .arg(lineCount);
        ++tally.messages;
        return {};
    }
    const auto program = std::get<std::shared_ptr<const pascal::Program>>(std::move(compiled));
    pascal::Run::Options options;
    // A fixed time makes randomize give the same values on every run, which checkReplayAndCopy()
    // needs when it starts the program again with these options.
    options.clock = [] { return std::uint64_t(20260101); };
    pascal::Run run(program, options);
    QString failure;
    QString screen;
    const std::vector<pascal::Step> steps = stepThrough(run, lineCount, &failure, &screen);
    tally.steps += steps.size();
    // The list is empty when all rounds were spent waiting for input. Testing that first also
    // keeps back() below from being called on an empty list.
    if (steps.empty() || !run.isOver())
        ++tally.cutOff;
    else if (steps.back().kind == pascal::Step::Kind::RuntimeError)
        ++tally.runtimeErrors;
    else
        ++tally.ended;
    if (!failure.isEmpty() || !alsoCopiesAndReplays)
        return failure;
    return checkReplayAndCopy(program, run, steps, screen, lineCount, options);
}

// Keeps the report of a failed case readable; the trace variable prints the text in full.
QString shortened(const QString &text)
{
    return text.size() > 3000 ? text.left(3000) + "\n…" : text;
}

} // namespace

// Qt Test calls initTestCase() once before the others, and it sets the seed, the number of cases
// and the corpus that the two random tests only read. Each slot ending in _data fills the table
// for the slot of the same name, which then runs once for every row and uses neither seed nor
// corpus.
class tst_pascal_robust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mutatedCorpus() const;
    void madeUpPrograms() const;
    void deepAndLong_data();
    void deepAndLong();
    void foundByTheseCases_data();
    void foundByTheseCases();

private:
    quint64 m_seed = 0;
    int m_cases = 0;
    bool m_trace = false;
    QStringList m_corpus;
};

void tst_pascal_robust::initTestCase()
{
    m_seed = environmentNumber("PASCAL_ROBUST_SEED", QRandomGenerator::global()->generate64());
    m_cases = int(environmentNumber("PASCAL_ROBUST_CASES", 1500));
    // Only whether the variable is set counts, so a value of 0 turns the trace on as well.
    m_trace = qEnvironmentVariableIsSet("PASCAL_ROBUST_TRACE");
    qInfo("seed %llu (PASCAL_ROBUST_SEED=%llu repeats it), %d cases of each kind", m_seed, m_seed,
          m_cases);
    for (const QString &folder : {QStringLiteral(CORPUS_DIR), QStringLiteral(EXAMPLES_DIR)}) {
        const QDir dir(folder);
        // Sorted by name, because a case picks its program by position in the list. Adding or
        // renaming a program therefore changes which texts an old seed gives.
        for (const QString &name :
             dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            m_corpus << pascal::decodeSource(file.readAll());
        }
    }
    // Dice::pick() must not be given an empty list, so a wrong folder has to fail here.
    QVERIFY(!m_corpus.isEmpty());
}

void tst_pascal_robust::mutatedCorpus() const
{
    Tally tally;
    for (int number = 0; number < m_cases; ++number) {
        // The kind is 1 here and 2 for the made-up programs, so the same seed and number lead to
        // different draws in the two tests.
        Dice dice(m_seed, 1, quint64(number));
        const QString text = mutate(dice.pick(m_corpus), dice);
        if (m_trace)
            qInfo("mutated case %d:\n%s", number, qPrintable(text));
        const QString failure = check(text, false, tally);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1, mutated case %2: %3\n%4")
                                                   .arg(m_seed)
                                                   .arg(number)
                                                   .arg(failure, shortened(text))));
    }
    tally.print("mutated corpus");
}

void tst_pascal_robust::madeUpPrograms() const
{
    Tally tally;
    for (int number = 0; number < m_cases; ++number) {
        Dice dice(m_seed, 2, quint64(number));
        Generator generator(dice);
        QString text = generator.program();
        // Three in ten are damaged as well, with the same dice going on from where the generator
        // stopped.
        if (dice.chance(30))
            text = mutate(text, dice);
        if (m_trace)
            qInfo("made-up case %d:\n%s", number, qPrintable(text));
        const QString failure = check(text, true, tally);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1, made-up case %2: %3\n%4")
                                                   .arg(m_seed)
                                                   .arg(number)
                                                   .arg(failure, shortened(text))));
    }
    tally.print("made-up programs");
}

void tst_pascal_robust::deepAndLong_data()
{
    QTest::addColumn<QString>("text");
    const auto repeated = [](const QString &piece, int times) { return piece.repeated(times); };
    // The variables x and f are what most rows assign to, and the body is left open, so each row
    // that uses this has to add its own "end.".
    const QString head =
        QStringLiteral("program deep;\nvar\n  x: integer;\n  f: boolean;\nbegin\n");
    // Either outcome passes in all these rows, a message with its place or a run. What they test
    // is that reading, compiling and releasing such a text gets through without exhausting the
    // stack.
    QTest::newRow("10,000 parentheses")
        << head + "  x := " + repeated("(", 10000) + "1" + repeated(")", 10000) + ";\nend.\n";
    QTest::newRow("10,000 parentheses never closed")
        << head + "  x := " + repeated("(", 10000) + "\nend.\n";
    QTest::newRow("10,000 nested begin")
        << head + repeated("begin\n", 10000) + "x := 1;\n" + repeated("end;\n", 10000) + "end.\n";
    QTest::newRow("10,000 nested if")
        << head + repeated("if x = 0 then\n", 10000) + "x := 1;\nend.\n";
    QTest::newRow("10,000 nested while")
        << head + repeated("while x < 0 do\n", 10000) + "x := 1;\nend.\n";
    QTest::newRow("10,000 nested for")
        << head + repeated("for x := 1 to 1 do\n", 10000) + ";\nend.\n";
    QTest::newRow("10,000 nested repeat") << head + repeated("repeat\n", 10000) + "x := 1\n"
                                                 + repeated("until true;\n", 10000) + "end.\n";
    QTest::newRow("10,000 unary minus") << head + "  x := " + repeated("-", 10000) + "1;\nend.\n";
    QTest::newRow("10,000 not") << head + "  f := " + repeated("not ", 10000) + "true;\nend.\n";
    QTest::newRow("10,000 nested abs")
        << head + "  x := " + repeated("abs(", 10000) + "1" + repeated(")", 10000) + ";\nend.\n";
    // Long but not nested in the source. A tree that hangs each sum under the next would still be
    // about 100,000 levels deep.
    QTest::newRow("100,000 terms")
        << head + "  x := 1" + repeated(" + 1", 99999) + ";\n  writeln(x);\nend.\n";
    QTest::newRow("100,000 terms with x")
        << head + "  x := 0;\n  x := x" + repeated(" - x", 99999) + ";\nend.\n";
    QTest::newRow("100,000 conditions")
        << head + "  f := (x = 0)" + repeated(" and (x = 0)", 99999) + ";\n  writeln(f);\nend.\n";
    QTest::newRow("100,000 statements on a line")
        << head + repeated("x := x + 1; ", 100000) + "\nend.\n";
    // None of the comments is closed, so the end of the text is reached while still inside them.
    QTest::newRow("10,000 nested comments") << head + repeated("{ (* ", 10000) + "\nend.\n";
    QTest::newRow("100,000 write arguments")
        << head + "  writeln(x" + repeated(", x", 99999) + ");\nend.\n";
    // Each procedure is declared inside the one before, and the bodies then close them from the
    // innermost outwards.
    QTest::newRow("10,000 nested procedures")
        << "program deep;\n" + repeated("procedure p;\n", 10000) + repeated("begin end;\n", 10000)
               + "begin\nend.\n";
    // Shared by the rows with calls. Since f adds 1, the 100 nested calls below, starting from 1,
    // would give 101.
    const QString function =
        QStringLiteral("program deep;\nvar\n  x: integer;\nfunction f(n: integer): integer;\n"
                       "begin\n  f := n + 1\nend;\nbegin\n");
    QTest::newRow("10,000 nested calls")
        << function + "  x := " + repeated("f(", 10000) + "1" + repeated(")", 10000) + ";\nend.\n";
    QTest::newRow("100 nested calls")
        << function + "  x := " + repeated("f(", 100) + "1" + repeated(")", 100) + ";\nend.\n";
    QTest::newRow("10,000 calls in a sum")
        << function + "  x := f(1)" + repeated(" + f(x)", 9999) + ";\n  writeln(x);\nend.\n";
    // All the parameters have the same name, so this is a very long list and a list of duplicates
    // at once.
    QTest::newRow("10,000 parameters") << "program deep;\nprocedure p(a" + repeated(", a", 9999)
                                              + ": integer);\nbegin\nend;\n" + "begin\nend.\n";
}

void tst_pascal_robust::deepAndLong()
{
    QFETCH(QString, text);
    Tally tally;
    const QString failure = check(text, false, tally);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Texts the random cases once crashed the engine with, kept by name.
void tst_pascal_robust::foundByTheseCases_data()
{
    QTest::addColumn<QString>("text");
    // In these rows a name is used inside the value that is still being worked out for it, so it
    // has to be looked up before its own declaration is complete.
    QTest::newRow("an initialised array named in its own value")
        << "program p;\nvar\n  A: array[1..7] of integer = (9, 4, 7, A, 8, 2, 5);\nbegin\nend.\n";
    QTest::newRow("a typed constant named in its own value")
        << "program p;\nconst\n  t: array[1..3] of integer = (t, 8, 18);\nbegin\n  "
           "writeln(t[1]);\nend.\n";
    QTest::newRow("a scalar named in its own value")
        << "program p;\nvar\n  x: integer = x;\nbegin\nend.\n";
}

void tst_pascal_robust::foundByTheseCases()
{
    QFETCH(QString, text);
    Tally tally;
    const QString failure = check(text, false, tally);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// No window is needed here, so the test runs with a core application only and does not depend on a
// display.
QTEST_GUILESS_MAIN(tst_pascal_robust)
#include "tst_pascal_robust.moc"
