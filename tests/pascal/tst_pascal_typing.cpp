// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Free Pascal's typing and constant folding as the engine's Typing does
// them, in two tables: an operation on operands of given types and the type
// it gives (integer held in 32 or 64 bits, real as single, double or
// extended) or the message that refuses it; and operations on constants
// and the value they fold to, as writeln prints it. The expectations are
// Free Pascal's (fpc -Mobjfpc -Cr -Co): where fpc is installed the test also
// compiles every row with it, checks sizeof of each typed expression and the
// screen of each folded one, and that fpc refuses exactly the rows refused
// here (save those the engine refuses only because it does not run them).
//
// Each expression is one operation written as Pascal: `LEFT OP RIGHT`,
// `not X`, `-X` or `FUNCTION(X)`, where an operand is a literal or one of
// the variables i: integer, r: real, b: boolean, c: char.

#include "pascal/Format.h"
#include "pascal/ProgramData.h"
#include "pascal/Typing.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <vector>

using namespace pascal;
using Op = Expression::Op;

namespace {

// One row: the expression and what it gives. A refusal is written as its
// message; "unsupported: …" marks a refusal of something Free Pascal accepts
// but the engine does not run.
struct Row
{
    const char *expression;
    const char *expected;
};

// Operations whose operands are not all constants: the type they give.
const std::vector<Row> typedRows = {
    {"i + i", "integer 64"},
    {"i + 2", "integer 64"},
    {"i * i", "integer 64"},
    {"i - 3000000000", "integer 64"},
    {"i div 2", "integer 64"},
    {"i mod i", "integer 64"},
    {"i and i", "integer 32"},
    {"i or 2", "integer 32"},
    {"i xor 3000000000", "integer 64"},
    {"not i", "integer 32"},
    {"-i", "integer 64"},
    {"abs(i)", "integer 32"},
    {"sqr(i)", "integer 32"},
    {"succ(i)", "integer 32"},
    {"pred(i)", "integer 32"},
    {"round(r)", "integer 64"},
    {"trunc(i)", "integer 64"},
    {"i / i", "real double"},
    {"i / 2", "real double"},
    {"i + r", "real double"},
    {"r + 1.5", "real double"},
    {"r * 0.1", "real extended"},
    {"1.5 + i", "real single"},
    {"0.1 - i", "real extended"},
    {"r / r", "real double"},
    {"-r", "real double"},
    {"abs(r)", "real double"},
    {"sqr(r)", "real double"},
    {"sqrt(r)", "real double"},
    {"sqrt(i)", "real extended"},
    {"b and b", "boolean"},
    {"b xor b", "boolean"},
    {"not b", "boolean"},
    {"odd(i)", "boolean"},
    {"i < r", "boolean"},
    {"r >= 1.5", "boolean"},
    {"c = c", "boolean"},
    {"c < 'x'", "boolean"},
    {"b <> b", "boolean"},
    {"chr(i)", "char"},
    {"upcase(c)", "char"},
    {"succ(c)", "char"},
    {"b + i", "операция + неприменима к типам boolean и integer"},
    {"i / c", "операция / неприменима к типам integer и char"},
    {"r div 2", "операция div применима только к целым, а получен real"},
    {"r mod 0", "деление на ноль"},
    {"i div 0", "деление на ноль"},
    {"b and i", "операция and неприменима к типам boolean и integer"},
    {"r or r", "операция or неприменима к типам real и real"},
    {"i = c", "несовместимые типы: ожидался integer, а получен char"},
    {"b < i", "несовместимые типы: ожидался boolean, а получен integer"},
    {"i + 'ab'", "операция + неприменима к типам integer и string"},
    {"-b", "унарный - неприменим к типу boolean"},
    {"-c", "унарный - неприменим к типу char"},
    {"not r", "операция not неприменима к типу real"},
    {"sqrt(c)", "функция sqrt неприменима к типу char"},
    {"odd(r)", "функция odd неприменима к типу real"},
    {"upcase(i)", "функция upcase неприменима к типу integer"},
    {"chr(r)", "функция chr неприменима к типу real"},
    {"ord(r)", "функция ord неприменима к типу real"},
    // Free Pascal joins two chars into a string and compares strings.
    {"c + c", "unsupported: операция + неприменима к типам char и char"},
    {"c = 'ab'", "unsupported: сравнение строк не поддерживается"},
};

// Operations on constants: the value folded, as writeln prints it.
const std::vector<Row> foldedRows = {
    {"7 div 2", "3"},
    {"-7 div 2", "-3"},
    {"-7 mod 3", "-1"},
    {"7 mod -3", "1"},
    {"2147483647 + 1", "2147483648"},
    {"maxint * maxint", "4611686014132420609"},
    {"sqr(3000000000)", "9000000000000000000"},
    {"not 5", "-6"},
    {"5 and 3", "1"},
    {"5 or 3", "7"},
    {"5 xor 3", "6"},
    {"round(2.5)", "2"},
    {"round(3.5)", "4"},
    {"round(-2.5)", "-2"},
    {"trunc(-2.7)", "-2"},
    {"ord('A')", "65"},
    {"1 / 2", " 5.0000000000000000E-001"},
    {"1 / 0", "                    +Inf"},
    {"-1 / 0", "                    -Inf"},
    {"0 / 0", "                     Nan"},
    {"1.5 + 0.1", " 1.60000000000000000002E+0000"},
    {"1.5 * 2", " 3.000000000E+00"},
    {"3 - 5.5", "-2.500000000E+00"},
    {"sqrt(2)", " 1.41421356237309504876E+0000"},
    {"sqrt(-1)", "                          Nan"},
    {"abs(-1.5)", " 1.50000000000000000000E+0000"},
    {"sqr(1.5)", " 2.25000000000000000000E+0000"},
    {"succ('a')", "b"},
    {"chr(66)", "B"},
    {"upcase('q')", "Q"},
    {"pred(true)", "FALSE"},
    {"odd(7)", "TRUE"},
    {"true and false", "FALSE"},
    {"true xor true", "FALSE"},
    {"'a' < 'b'", "TRUE"},
    {"1 = 1.0", "TRUE"},
    {"5 div 0", "деление на ноль"},
    {"round(1e30)", "ошибка в постоянном выражении: число 1e+30 не помещается в целое"},
    {"chr(300)", "ошибка в постоянном выражении: значение 300 вне диапазона char (0..255)"},
    {"succ(true)", "ошибка в постоянном выражении: значение вне диапазона boolean"},
};

// The tables' messages are in Russian, their types and values are not.
bool isRefusal(const QString &expected)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return cyrillic.match(expected).hasMatch();
}

// The expression builder: one operation of the row through Typing.
class Builder
{
public:
    Builder() : m_typing(m_data)
    {
        for (const auto &[name, type] :
             {std::pair{"i", BaseType::Integer}, std::pair{"r", BaseType::Real},
              std::pair{"b", BaseType::Boolean}, std::pair{"c", BaseType::Char}}) {
            Variable variable;
            variable.name = QLatin1String(name);
            variable.type = type;
            m_variables.insert({QLatin1String(name), int(m_data.variables.size())});
            m_data.variables.push_back(variable);
            m_data.storage.emplace_back();
        }
    }

    const Typing &typing() const { return m_typing; }

    // The expression's node; throws CompileError where Typing refuses it.
    int build(const QString &expression)
    {
        static const QRegularExpression function(QStringLiteral("^(\\w+)\\((.*)\\)$"));
        static const QRegularExpression binary(QStringLiteral("^(\\S+) (\\S+) (.+)$"));
        if (const auto match = function.match(expression); match.hasMatch()) {
            static const std::map<QString, Op> functions = {
                {"abs", Op::Abs},     {"sqr", Op::Sqr},       {"sqrt", Op::Sqrt},
                {"round", Op::Round}, {"trunc", Op::Trunc},   {"odd", Op::Odd},
                {"ord", Op::Ord},     {"chr", Op::Chr},       {"succ", Op::Succ},
                {"pred", Op::Pred},   {"upcase", Op::Upcase},
            };
            const int argument = operand(match.captured(2));
            return m_typing.standardFunction(functions.at(match.captured(1)), argument, at(),
                                             match.captured(1));
        }
        if (expression.startsWith(QLatin1String("not ")))
            return m_typing.logicalNot(operand(expression.mid(4)), at());
        if (const auto match = binary.match(expression); match.hasMatch()) {
            static const std::map<QString, Op> operators = {
                {"+", Op::Add},        {"-", Op::Subtract},  {"*", Op::Multiply},
                {"/", Op::Divide},     {"div", Op::Div},     {"mod", Op::Mod},
                {"and", Op::And},      {"or", Op::Or},       {"xor", Op::Xor},
                {"=", Op::Equal},      {"<>", Op::NotEqual}, {"<", Op::Less},
                {"<=", Op::LessEqual}, {">", Op::Greater},   {">=", Op::GreaterEqual},
            };
            const QString spelt = match.captured(2);
            const Op op = operators.at(spelt);
            const int left = operand(match.captured(1));
            const int right = operand(match.captured(3));
            if (op >= Op::Equal && op <= Op::GreaterEqual)
                return m_typing.relation(op, left, right, at());
            return m_typing.arithmetic(op, left, right, at(), spelt);
        }
        return operand(expression);
    }

private:
    static Position at() { return Position{1, 1}; }

    int operand(const QString &text)
    {
        if (const auto found = m_variables.find(text); found != m_variables.end()) {
            Target target;
            target.variable = found->second;
            return m_typing.variable(target, at());
        }
        if (text.startsWith(u'-'))
            return m_typing.sign(true, operand(text.mid(1)), at(), QStringLiteral("-"));
        if (text.startsWith(u'\''))
            return m_typing.stringLiteral(text.mid(1, text.size() - 2), at());
        if (text == u"true" || text == u"false")
            return m_typing.constant(Type{Type::Base::Boolean}, text == u"true" ? 1 : 0, 0, at());
        if (text == u"maxint")
            return m_typing.constant(Type{Type::Base::Integer}, integerHigh, 0, at());
        if (text.contains(u'.') || text.contains(u'e'))
            return m_typing.realLiteral(*format::readReal(text), at());
        return m_typing.constant(Type{Type::Base::Integer}, text.toLongLong(), 0, at());
    }

    ProgramData m_data;
    Typing m_typing;
    std::map<QString, int> m_variables;
};

// What the engine makes of an expression: its type, or the message.
QString typeOf(const QString &expression)
{
    Builder builder;
    try {
        const int index = builder.build(expression);
        const Type type = builder.typing().typeOf(index);
        switch (type.base) {
        case Type::Base::Integer:
            return builder.typing().isNarrow(index) ? QStringLiteral("integer 32")
                                                    : QStringLiteral("integer 64");
        case Type::Base::Real:
            switch (type.kind) {
            case format::RealKind::Single: return QStringLiteral("real single");
            case format::RealKind::Double: return QStringLiteral("real double");
            case format::RealKind::Extended: return QStringLiteral("real extended");
            }
            break;
        case Type::Base::Boolean: return QStringLiteral("boolean");
        case Type::Base::Char: return QStringLiteral("char");
        case Type::Base::String: return QStringLiteral("string");
        }
        return {};
    } catch (const CompileError &error) {
        return error.message;
    }
}

// What the engine folds an expression to, as writeln prints it, or the
// message; "not folded" where it is no constant.
QString foldedText(const QString &expression)
{
    Builder builder;
    try {
        const int index = builder.build(expression);
        if (!builder.typing().isConstant(index))
            return QStringLiteral("not folded");
        const Expression &node = builder.typing().node(index);
        switch (node.type.base) {
        case Type::Base::Integer: return format::integer(node.integer);
        case Type::Base::Real: return format::real(node.real, node.type.kind);
        case Type::Base::Boolean: return format::boolean(node.integer != 0);
        case Type::Base::Char: return format::character(QChar(char16_t(node.integer)));
        case Type::Base::String: return node.text;
        }
        return {};
    } catch (const CompileError &error) {
        return error.message;
    }
}

// sizeof in Free Pascal for each type the table names.
int sizeOf(const QString &type)
{
    static const std::map<QString, int> sizes = {
        {"integer 32", 4},     {"integer 64", 8}, {"real single", 4}, {"real double", 8},
        {"real extended", 10}, {"boolean", 1},    {"char", 1},
    };
    return sizes.at(type);
}

// Pascal text for fpc: the operands of a binary operation in parentheses, so
// that a sign binds as in the table.
QString pascalText(const QString &expression)
{
    static const QRegularExpression binary(QStringLiteral("^(\\S+) (\\S+) (.+)$"));
    const auto match = binary.match(expression);
    if (!match.hasMatch() || expression.startsWith(QLatin1String("not ")))
        return expression;
    return QStringLiteral("(%1) %2 (%3)")
        .arg(match.captured(1), match.captured(2), match.captured(3));
}

// Compiles `source` with fpc in `directory`; its messages, and the screen of
// the program when it compiled.
struct FreePascal
{
    bool compiled = false;
    QString messages;
    QStringList screen;
};

FreePascal runFreePascal(const QTemporaryDir &directory, const QString &name, const QString &source)
{
    FreePascal result;
    const QString path = directory.filePath(name + QStringLiteral(".pas"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    QProcess compiler;
    compiler.setWorkingDirectory(directory.path());
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(QStringLiteral("fpc"), {"-Mobjfpc", "-Cr", "-Co", path});
    if (!compiler.waitForFinished(600000))
        qFatal("fpc did not finish");
    result.messages = QString::fromUtf8(compiler.readAll());
    result.compiled = compiler.exitCode() == 0;
    if (!result.compiled)
        return result;
    QProcess program;
    program.start(directory.filePath(name), {});
    if (!program.waitForFinished(60000))
        qFatal("the program fpc made did not finish");
    result.screen = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n');
    return result;
}

const char *const declarations = "var i: integer; r: real; b: boolean; c: char;\nbegin\n";
const int firstLine = 3; // of the rows in a program of the table

// The rows refused here in one program, each on a line of its own: where
// fpc's errors are on other lines than those, or empty.
QString refusalsDisagree(const QTemporaryDir &directory, const std::vector<Row> &rows)
{
    QString source = QString::fromLatin1(declarations);
    QList<int> refusedLines;
    for (const Row &row : rows) {
        const QString expected = QString::fromUtf8(row.expected);
        if (!isRefusal(expected) || expected.startsWith(QLatin1String("unsupported:")))
            continue;
        refusedLines << firstLine + int(refusedLines.size());
        source += QStringLiteral("  writeln(%1);\n").arg(pascalText(row.expression));
    }
    source += QStringLiteral("end.\n");
    const FreePascal fpc = runFreePascal(directory, QStringLiteral("refused"), source);
    static const QRegularExpression errorLine(
        QStringLiteral("refused\\.pas\\((\\d+),\\d+\\) Error"));
    QList<int> linesWithErrors;
    for (auto match = errorLine.globalMatch(fpc.messages); match.hasNext();) {
        const int line = match.next().captured(1).toInt();
        if (!linesWithErrors.contains(line))
            linesWithErrors << line;
    }
    if (linesWithErrors == refusedLines)
        return {};
    return "fpc refuses other lines than the table:\n" + fpc.messages;
}

// The rows accepted here in one program that prints each: where fpc prints
// another sizeof (typed) or value (folded) than the table says, or empty.
QString valuesDisagree(const QTemporaryDir &directory, const std::vector<Row> &rows, bool folded)
{
    QString source = QString::fromLatin1(declarations);
    QStringList expectations;
    for (const Row &row : rows) {
        const QString expected = QString::fromUtf8(row.expected);
        if (isRefusal(expected))
            continue;
        const QString text = pascalText(row.expression);
        source += folded ? QStringLiteral("  writeln(%1);\n").arg(text)
                         : QStringLiteral("  writeln(sizeof(%1));\n").arg(text);
        expectations << (folded ? expected : QString::number(sizeOf(expected)));
    }
    source += QStringLiteral("end.\n");
    const FreePascal run = runFreePascal(directory, QStringLiteral("accepted"), source);
    if (!run.compiled)
        return "fpc refuses rows the table accepts:\n" + run.messages;
    QStringList wrong;
    for (qsizetype k = 0; k < expectations.size(); ++k) {
        const QString printed = k < run.screen.size() ? run.screen.at(k) : QString();
        if (printed != expectations.at(k))
            wrong << QStringLiteral("line %1: fpc prints \"%2\", the table says \"%3\"")
                         .arg(firstLine + k)
                         .arg(printed, expectations.at(k));
    }
    return wrong.join(u'\n');
}

} // namespace

class TestPascalTyping : public QObject
{
    Q_OBJECT

private slots:
    void typedOperations_data();
    void typedOperations();
    void foldedConstants_data();
    void foldedConstants();
    void freePascalAgrees_data();
    void freePascalAgrees();
};

void TestPascalTyping::typedOperations_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    for (const Row &row : typedRows)
        QTest::newRow(row.expression)
            << QString::fromUtf8(row.expression)
            << QString::fromUtf8(row.expected).remove(QStringLiteral("unsupported: "));
}

void TestPascalTyping::typedOperations()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(typeOf(expression), expected);
}

void TestPascalTyping::foldedConstants_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    for (const Row &row : foldedRows)
        QTest::newRow(row.expression)
            << QString::fromUtf8(row.expression) << QString::fromUtf8(row.expected);
}

void TestPascalTyping::foldedConstants()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(foldedText(expression), expected);
}

void TestPascalTyping::freePascalAgrees_data()
{
    QTest::addColumn<bool>("folded");
    QTest::newRow("typed operations") << false;
    QTest::newRow("folded constants") << true;
}

// Every row of a table compiled by fpc: it refuses exactly the rows refused
// here, and prints each other row's sizeof or value as the table says.
void TestPascalTyping::freePascalAgrees()
{
    QFETCH(bool, folded);
    if (QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty())
        QSKIP("Free Pascal (fpc) is not on PATH; the tables' expectations come from it");
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::vector<Row> &rows = folded ? foldedRows : typedRows;
    const QString refusals = refusalsDisagree(directory, rows);
    QVERIFY2(refusals.isEmpty(), qPrintable(refusals));
    const QString values = valuesDisagree(directory, rows, folded);
    QVERIFY2(values.isEmpty(), qPrintable(values));
}

QTEST_GUILESS_MAIN(TestPascalTyping)
#include "tst_pascal_typing.moc"
