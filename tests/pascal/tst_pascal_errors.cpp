// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Programs that Free Pascal (fpc -Mobjfpc -Cr -Co) refuses, or that use
// what the engine does not run, and the one message each gets before the
// run: its text in Russian and the line and column it points at (the start
// of the token at fault).

#include "pascal/Program.h"

#include <QTest>

#include <variant>

using namespace pascal;

// Hands source text to Program::compile and looks at the Diagnostic that comes back in place of a
// program; nothing is run. One table covers ordinary mistakes with their exact positions, a second
// covers nesting too deep to process, and a single test checks how a diagnostic is put into words
// for the user.
class TestPascalErrors : public QObject
{
    Q_OBJECT

private slots:
    void errors_data();
    void errors();
    void diagnosticText();
    void deepNestingGivesAMessage_data();
    void deepNestingGivesAMessage();
};

// Lines and columns count from 1. The sources keep their indentation because the columns depend on
// it: a statement indented by two spaces starts at column 3.
void TestPascalErrors::errors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    // Keeps the rows short and turns both strings from UTF-8 into QString, which the Russian
    // messages need. The values go in the order of the columns declared above.
    const auto row = [](const char *name, const char *source, int line, int column,
                        const char *message) {
        QTest::newRow(name) << QString::fromUtf8(source) << line << column
                            << QString::fromUtf8(message);
    };

    row("missing semicolon", "var x: integer;\nbegin\n  x := 1\n  writeln(x)\nend.\n", 4, 3,
        "ожидалась «;», а встретилось «writeln»");
    row("missing then", "var x: integer;\nbegin\n  if x > 1 writeln(x)\nend.\n", 3, 12,
        "ожидалась «then», а встретилось «writeln»");
    row("missing final dot", "begin\n  writeln(1)\nend\n", 4, 1,
        "ожидалась «.», а встретилось «конец текста»");
    row("unknown name", "begin\n  y := 1;\nend.\n", 2, 3, "неизвестное имя «y»");
    row("unknown name in an expression", "var x: integer;\nbegin\n  x := y + 1;\nend.\n", 3, 8,
        "неизвестное имя «y»");
    // Names are compared without regard to case, so X repeats x. The message points at the second
    // declaration and spells the name as written there.
    row("declared twice", "var x: integer;\n    X: real;\nbegin\nend.\n", 2, 5,
        "имя «X» уже объявлено");
    row("real assigned to an integer", "var x: integer;\nbegin\n  x := 2.5;\nend.\n", 3, 8,
        "несовместимые типы: ожидался integer, а получен real");
    // The and of two integers is accepted as an expression and yields an integer; it is the
    // condition that refuses it. The column is the start of the whole expression.
    row("and on integers as a condition",
        "var a, b: integer;\nbegin\n  if a and b then a := 1;\nend.\n", 3, 6,
        "условие должно быть типа boolean, а получен integer");
    row("indexing a scalar", "var x: integer;\nbegin\n  x[1] := 2;\nend.\n", 3, 4,
        "«x» не массив, у него нет индексов");
    // The position is the first index too many, the 2 at column 8. With too few indices, as in the
    // next row, there is no such token and the array's name is pointed at.
    row("too many indices", "var a: array[1..3] of integer;\nbegin\n  a[1, 2] := 0;\nend.\n", 3, 8,
        "у массива a один индекс");
    row("too few indices", "var a: array[1..3, 1..3] of integer;\nbegin\n  a[1] := 0;\nend.\n", 3,
        3, "у массива a два индекса, а указан 1");
    // An index known before the run is checked against the bounds here, and the message shows the
    // value, the array and its bounds.
    row("constant index out of range",
        "var a: array[1..5] of integer;\nbegin\n  a[6] := 0;\nend.\n", 3, 5,
        "индекс 6 вне границ массива a [1..5]");
    row("bad array bounds", "var a: array[5..1] of integer;\nbegin\nend.\n", 1, 14,
        "неверные границы массива: нижняя 5 больше верхней 1");
    // Errors of an operation point at its operator: div stands at column 10, while the expression
    // starts at 8.
    row("5 div 0", "var x: integer;\nbegin\n  x := 5 div 0;\nend.\n", 3, 10, "деление на ноль");
    // The divisor is worked out first: 2 - 2 gives 0, which is enough for the error although x is
    // unknown until the run.
    row("a variable div 0", "var x: integer;\nbegin\n  x := x mod (2 - 2);\nend.\n", 3, 10,
        "деление на ноль");
    // A 64-bit integer ends near 9.2e18, so 1e30 cannot be rounded into one. The failure in
    // computing a constant is reported as a message like the others.
    row("round of a constant beyond 64 bits", "var x: integer;\nbegin\n  x := round(1e30);\nend.\n",
        3, 8, "ошибка в постоянном выражении: число 1e+30 не помещается в целое");
    row("shifts", "var x: integer;\nbegin\n  x := x shl 2;\nend.\n", 3, 10,
        "«shl» не поддерживается");
    row("chr(300)", "var c: char;\nbegin\n  c := chr(300);\nend.\n", 3, 8,
        "ошибка в постоянном выражении: значение 300 вне диапазона char (0..255)");
    // The sum is computed without wrapping to 2147483648 and is then found too large for integer.
    // The position is the plus sign at column 19.
    row("2147483647 + 1 to an integer", "var x: integer;\nbegin\n  x := 2147483647 + 1;\nend.\n", 3,
        19, "значение 2147483648 вне диапазона integer");
    row("assigning to the for variable",
        "var i: integer;\nbegin\n  for i := 1 to 3 do\n  begin\n    i := 5\n  end;\nend.\n", 5, 5,
        "нельзя изменять переменную цикла «i» внутри цикла");
    // read stores into its argument, so it counts as a change of the loop variable just as an
    // assignment does.
    row("reading into the for variable",
        "var i: integer;\nbegin\n  for i := 1 to 3 do\n    read(i);\nend.\n", 4, 10,
        "нельзя изменять переменную цикла «i» внутри цикла");
    // An unclosed comment runs to the end of the text, but the message points at the brace that
    // opened it, where the mistake can be found.
    row("unterminated comment", "begin\n  { no end\n  writeln(1);\nend.\n", 2, 3,
        "незакрытый комментарий: нет «}»");
    row("unterminated (* comment", "begin\n  (* no end\nend.\n", 2, 3,
        "незакрытый комментарий: нет «*)»");
    row("unterminated string", "begin\n  writeln('abc);\nend.\n", 2, 11,
        "незакрытая строка: нет «'» до конца строки");
    row("uses", "uses crt;\nbegin\nend.\n", 1, 1, "подключение модулей (uses) не поддерживается");
    row("string variables", "var s: string;\nbegin\nend.\n", 1, 8,
        "строковые переменные не поддерживаются");
    row("records", "type p = record x: integer end;\nbegin\nend.\n", 1, 10,
        "записи (record) не поддерживаются");
    row("pointers", "var p: ^integer;\nbegin\nend.\n", 1, 8, "указатели не поддерживаются");
    row("goto", "begin\n  goto 1;\nend.\n", 2, 3, "«goto» не поддерживается");
    row("with", "begin\n  with x do;\nend.\n", 2, 3, "«with» не поддерживается");
    row("break outside a loop", "begin\n  break;\nend.\n", 2, 3, "break вне цикла");
    row("div on reals", "var r: real;\nbegin\n  r := r div 2;\nend.\n", 3, 10,
        "операция div применима только к целым, а получен real");
    // The initial value is read before x is declared, so the x at column 18 is still an unknown
    // name.
    row("a variable's initial value uses itself", "var x: integer = x + 1;\nbegin\nend.\n", 1, 18,
        "неизвестное имя «x»");
    // The position is the closing parenthesis, where the third value is missed. This row and the
    // two after it also hold the three Russian word forms for a count: 3 значения, 5 значений, 1
    // значение.
    row("wrong initial value count", "const a: array[1..3] of integer = (1, 2);\nbegin\nend.\n", 1,
        40, "ожидалось 3 значения, а получено 2");
    row("five initial values expected", "const a: array[1..5] of integer = (1, 2);\nbegin\nend.\n",
        1, 40, "ожидалось 5 значений, а получено 2");
    // The array is full after the 1, so the comma at column 37 is already the error.
    row("one initial value too many", "const a: array[1..1] of integer = (1, 2);\nbegin\nend.\n", 1,
        37, "лишнее значение: ожидалось 1 значение");
    // The program's own name takes a place among the global names, so no variable can have it.
    row("a variable named as the program", "program sum;\nvar sum: integer;\nbegin\nend.\n", 2, 5,
        "имя «sum» уже объявлено");
    row("an objfpc reserved word as a name", "var property: integer;\nbegin\nend.\n", 1, 5,
        "ожидалось имя, а встретилось «property»");
    // After a finished declaration label can open a section of its own, so it is refused as an
    // unsupported one. Right after var, as with procedure in the next row, a name is expected and
    // the message says so.
    row("a reserved word the engine does not run as a name",
        "var x: integer;\n    label: integer;\nbegin\nend.\n", 2, 5, "«label» не поддерживается");
    row("procedure as a variable's name", "var procedure: integer;\nbegin\nend.\n", 1, 5,
        "ожидалось имя, а встретилось «procedure»");
    // The limit is a constant, so it is checked against the range of b before the run, at the 7
    // itself.
    row("constant for limit beyond the variable's range",
        "var b: 1..5;\nbegin\n  for b := 1 to 7 do\n    writeln(b);\nend.\n", 3, 17,
        "значение 7 вне диапазона 1..5");
    row("expression missing", "var x: integer;\nbegin\n  x := ;\nend.\n", 3, 8,
        "ожидалось выражение, а встретилось «;»");
    row("name missing", "var : integer;\nbegin\nend.\n", 1, 5, "ожидалось имя, а встретилось «:»");
    // Comments nest: the one brace closes the inner comment and the outer one stays open, so the
    // position is that of the outer brace.
    row("nested comment left open", "begin\n  { outer { inner }\nend.\n", 2, 3,
        "незакрытый комментарий: нет «}»");
    row("duplicate case label",
        "var x: integer;\nbegin\n  case x of\n    1: x := 2;\n    1: x := 3;\n  end;\nend.\n", 5, 5,
        "метка варианта встречается в case дважды");
    // A single quoted character is a char, but 'ab' has two and is a string. The comparison is
    // refused at its operator.
    row("string compared", "var c: char;\nbegin\n  if c = 'ab' then;\nend.\n", 3, 8,
        "сравнение строк не поддерживается");
    row("invalid character", "begin\n  writeln(1 ? 2);\nend.\n", 2, 13, "недопустимый символ «?»");
    // An index of another ordinal type than the array's: Free Pascal's
    // «Incompatible types», at the start of the index.
    row("an integer index on a char-indexed array",
        "var cnt: array['a'..'z'] of integer; c: char;\nbegin\n  cnt[ord(c)] := 1;\nend.\n", 3, 7,
        "несовместимые типы: ожидался char, а получен integer");
    row("a char index on an integer-indexed array",
        "var a: array[1..5] of integer; c: char;\nbegin\n  a[c] := 2;\nend.\n", 3, 5,
        "несовместимые типы: ожидался integer, а получен char");
    row("a boolean index on an integer-indexed array",
        "var a: array[1..5] of integer;\nbegin\n  a[true] := 3;\nend.\n", 3, 5,
        "несовместимые типы: ожидался integer, а получен boolean");
    // Each dimension has its own index type. The 1 fits the first and the 2 does not fit the
    // second, so column 8 is reported.
    row("a second index of the wrong type",
        "var m: array[1..2, 'a'..'c'] of integer;\nbegin\n  m[1, 2] := 3;\nend.\n", 3, 8,
        "несовместимые типы: ожидался char, а получен integer");
    // The letters are compared by their codes: 'B' is 66 and 'a' is 97, so the index lies below
    // the range. The message shows characters, not codes.
    row("a constant char index out of range",
        "var cnt: array['a'..'z'] of integer;\nbegin\n  cnt['B'] := 1;\nend.\n", 3, 7,
        "индекс 'B' вне границ массива cnt ['a'..'z']");
    row("bounds of a char range the wrong way round",
        "var cnt: array['z'..'a'] of integer;\nbegin\nend.\n", 1, 16,
        "неверные границы массива: нижняя 'z' больше верхней 'a'");
    // Names of units the subset has not got are unknown, as for Free Pascal
    // without their `uses`.
    row("max undeclared", "var x: integer;\nbegin\n  writeln(max(x, 1));\nend.\n", 3, 11,
        "неизвестное имя «max»");
    row("min undeclared", "var x: integer;\nbegin\n  x := min(x, 1);\nend.\n", 3, 8,
        "неизвестное имя «min»");
    row("clrscr undeclared", "begin\n  clrscr;\nend.\n", 2, 3, "неизвестное имя «clrscr»");

    // Subprograms. Free Pascal refuses each of these at the same line (the
    // corpus's refused_call_… programs hold that against it).
    row("too many arguments", "procedure p(x: integer);\nbegin\nend;\nbegin\n  p(1, 2);\nend.\n", 5,
        3, "неверное число параметров в вызове «p»: объявлено 1");
    // A wrong count is reported at the subprogram's name and gives the number declared, whether
    // too many or too few were passed. A wrong type, as in the next row, is reported at the
    // argument.
    row("an argument missing", "procedure p(x, y: integer);\nbegin\nend;\nbegin\n  p(1);\nend.\n",
        5, 3, "неверное число параметров в вызове «p»: объявлено 2");
    row("a real for an integer parameter",
        "procedure p(x: integer);\nbegin\nend;\nbegin\n  p(1.5);\nend.\n", 5, 5,
        "несовместимый тип параметра 1: ожидался integer, а получен real");
    // A var parameter stands for the caller's variable, and the result of a + 1 is not one that
    // could be written to.
    row("an expression for a var parameter",
        "procedure p(var x: integer);\nbegin\nend;\nvar a: integer;\nbegin\n  p(a + 1);\nend.\n", 6,
        5, "параметру var нужна переменная, а не выражение");
    row("a constant for an out parameter",
        "procedure p(out x: integer);\nbegin\nend;\nbegin\n  p(3);\nend.\n", 5, 5,
        "параметру out нужна переменная, а не выражение");
    // As a plain value s would suit an integer, but a write through x could put 100 into a
    // variable of 1..9. The types therefore have to be identical.
    row("a subrange variable for an integer var parameter",
        "procedure p(var x: integer);\nbegin\nend;\nvar s: 1..9;\nbegin\n  p(s);\nend.\n", 6, 5,
        "параметру var нужна переменная в точности его типа: ожидался integer, а получен 1..9");
    row("a procedure's value",
        "procedure p;\nbegin\nend;\nvar x: integer;\nbegin\n  x := p;\nend.\n", 6, 8,
        "процедура «p» не возвращает значения");
    row("exit with a value in a procedure", "procedure p;\nbegin\n  exit(1);\nend;\nbegin\nend.\n",
        3, 8, "процедура не может вернуть значение");
    row("exit with a value in the program", "begin\n  exit(1);\nend.\n", 2, 8,
        "exit со значением возможен только в функции");
    // The protection of a const parameter covers built-in procedures that write to their argument,
    // not just assignments.
    row("a const parameter changed",
        "procedure p(const x: integer);\nbegin\n  inc(x);\nend;\nbegin\nend.\n", 3, 7,
        "параметр const «x» нельзя изменять");
    // Handing t on to a var parameter would let q change it, so the call is refused even though
    // the body of q is empty.
    row("a const array passed to a var parameter",
        "type T = array[1..2] of integer;\nprocedure q(var t: T);\nbegin\nend;\n"
        "procedure p(const t: T);\nbegin\n  q(t);\nend;\nbegin\nend.\n",
        7, 5, "параметр const «t» нельзя изменять");
    // The call of later is fine by itself. What is wrong is that no body follows, and this is
    // reported at the name in the forward heading.
    row("a forward declaration without its body",
        "procedure later; forward;\nbegin\n  later;\nend.\n", 1, 11,
        "подпрограмма «later» объявлена заранее (forward), но не описана");
    row("a body with another heading than its forward declaration",
        "procedure b(n: integer); forward;\nprocedure b(n: real);\nbegin\nend;\nbegin\nend.\n", 1,
        11,
        "подпрограмма «b» объявлена заранее (forward), но не описана: заголовок описания не такой");
    row("abs as a statement", "var x: integer;\nbegin\n  abs(x);\nend.\n", 3, 3,
        "значение функции abs не используется: её вызов не может быть оператором");
    row("a local named as a parameter",
        "procedure p(x: integer);\nvar x: integer;\nbegin\nend;\nbegin\nend.\n", 2, 5,
        "имя «x» уже объявлено");
    // A function's name is taken inside its own body, so a local variable cannot have it.
    row("a local named as its function",
        "function f: integer;\nvar f: integer;\nbegin\nend;\nbegin\nend.\n", 2, 5,
        "имя «f» уже объявлено");
    // Result exists inside functions; in a procedure it is a name like any other and has to be
    // declared.
    row("Result in a procedure", "procedure p;\nbegin\n  Result := 1;\nend;\nbegin\nend.\n", 3, 3,
        "неизвестное имя «Result»");
    row("a var parameter as a for loop's variable",
        "procedure p(var n: integer);\nbegin\n  for n := 1 to 3 do;\nend;\nbegin\nend.\n", 3, 7,
        "переменная цикла не может быть параметром var или out");
    // The i belongs to p, which encloses q. A loop in q may count in a variable of q or of the
    // program, but not in one from the call around it.
    row("an outer call's variable as a for loop's",
        "procedure p;\nvar i: integer;\n  procedure q;\n  begin\n    for i := 1 to 2 do;\n  end;\n"
        "begin\nend;\nbegin\nend.\n",
        5, 9,
        "переменная цикла должна быть своей переменной подпрограммы или переменной программы");
    // The body of q changes nothing, but it is not consulted: passing the loop variable to a var
    // parameter is refused at the argument.
    row("the loop's variable to a var parameter",
        "procedure q(var x: integer);\nbegin\nend;\nvar i: integer;\nbegin\n"
        "  for i := 1 to 2 do q(i);\nend.\n",
        6, 24, "нельзя изменять переменную цикла «i» внутри цикла");
    // The elements of a two-dimensional array count as rows, not integers, so it does not fit. The
    // message spells out both types in full.
    row("a matrix for an open array",
        "procedure p(const v: array of integer);\nbegin\nend;\n"
        "var m: array[1..2, 1..2] of integer;\nbegin\n  p(m);\nend.\n",
        6, 5,
        "несовместимый тип параметра 1: ожидался array of integer, а получен array[1..2, 1..2] "
        "of integer");
    // The elements must be of the very type declared. The range 1..5 is not integer here, even
    // though the parameter is const.
    row("an array of other elements for an open array",
        "procedure p(const v: array of integer);\nbegin\nend;\n"
        "var b: array[1..2] of 1..5;\nbegin\n  p(b);\nend.\n",
        6, 5,
        "несовместимый тип параметра 1: ожидался array of integer, а получен array[1..2] of "
        "1..5");
    // In a parameter list array can be followed by of and nothing else; fixed bounds need a named
    // type, as T in the const array row.
    row("array bounds in a parameter list",
        "procedure p(a: array[1..5] of integer);\nbegin\nend;\nbegin\nend.\n", 1, 21,
        "ожидалась «of», а встретилось «[»");
    row("a subrange in a parameter list", "procedure p(a: 1..5);\nbegin\nend;\nbegin\nend.\n", 1,
        16, "ожидалось имя типа, а встретилось «1»");
    row("a whole array in an expression",
        "procedure p(var v: array of integer);\nbegin\n  v[0] := v;\nend;\nbegin\nend.\n", 3, 11,
        "массив v целиком не поддерживается: укажите один индекс");
    // What Free Pascal compiles but this engine does not run.
    row("two subprograms of one name",
        "procedure p(a: integer);\nbegin\nend;\nprocedure p(a: real);\nbegin\nend;\nbegin\nend.\n",
        4, 11,
        "подпрограмма «p» уже объявлена; несколько подпрограмм с одним именем не поддерживаются");
    row("a parameter's default value", "procedure p(a: integer = 5);\nbegin\nend;\nbegin\nend.\n",
        1, 24, "значения параметров по умолчанию не поддерживаются");
    // The missing type is noticed at the parenthesis after x, at column 18, where a colon could
    // have stood.
    row("an untyped var parameter", "procedure p(var x);\nbegin\nend;\nbegin\nend.\n", 1, 18,
        "параметры без типа не поддерживаются");
    row("a function returning an array",
        "type T = array[1..2] of integer;\nfunction f: T;\nbegin\nend;\nbegin\nend.\n", 2, 13,
        "функции, возвращающие массив, не поддерживаются");
    // The inner array hides behind the name T, so the check has to look at what the name stands
    // for.
    row("an open array of arrays",
        "type T = array[1..2] of integer;\nprocedure p(v: array of T);\nbegin\nend;\nbegin\nend.\n",
        2, 25, "открытые массивы массивов не поддерживаются");
    row("a record parameter", "procedure p(r: record end);\nbegin\nend;\nbegin\nend.\n", 1, 16,
        "записи (record) не поддерживаются");
    row("a string parameter", "procedure p(s: string);\nbegin\nend;\nbegin\nend.\n", 1, 16,
        "строковые переменные не поддерживаются");
}

void TestPascalErrors::errors()
{
    QFETCH(QString, source);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    // Kept in a named variable because the pointer taken from it below leads into this object.
    const auto result = Program::compile(source);
    const auto *diagnostic = std::get_if<Diagnostic>(&result);
    // get_if gives null when the result holds a program instead of a diagnostic. The check ends
    // the test there, before the pointer is used.
    QVERIFY2(diagnostic, "the program compiled");
    QCOMPARE(diagnostic->message, message);
    QCOMPARE(diagnostic->line, line);
    QCOMPARE(diagnostic->column, column);
}

void TestPascalErrors::diagnosticText()
{
    // The fields are line, column and message in that order. The stored message has no position in
    // it; text() puts the line and column in front, which is why the table above holds bare
    // messages.
    const Diagnostic diagnostic{6, 3, QStringLiteral("ожидалась «;», а встретилось «writeln»")};
    QCOMPARE(diagnostic.text(),
             QStringLiteral("Строка 6, позиция 3: ожидалась «;», а встретилось «writeln»"));
}

void TestPascalErrors::deepNestingGivesAMessage_data()
{
    QTest::addColumn<QString>("source");
    const int depth = 100000;
    QTest::newRow("parentheses") << QStringLiteral(
                                        "var x: integer;\nbegin\n  x := %1 1 %2;\nend.\n")
                                        .arg(QString(depth, u'('), QString(depth, u')'));
    QTest::newRow("begin blocks") << QStringLiteral("program p;\nbegin\n%1\n%2\nend.\n")
                                         .arg(QStringLiteral("begin ").repeated(depth),
                                              QStringLiteral("end; ").repeated(depth));
    QTest::newRow("unary minus") << QStringLiteral("var x: integer;\nbegin\n  x := %1 1;\nend.\n")
                                        .arg(QStringLiteral("- ").repeated(depth));
    // No brackets are involved, but a sum groups from the left, as ((x + x) + x), so a long one is
    // as deep as it is long.
    QTest::newRow("a long sum") << QStringLiteral("var x: integer;\nbegin\n  x := x%1;\nend.\n")
                                       .arg(QStringLiteral(" + x").repeated(depth));
    // The statement after each then is the next if, so the depth grows without a single begin.
    QTest::newRow("nested ifs") << QStringLiteral("var x: integer;\nbegin\n%1 x := 1;\nend.\n")
                                       .arg(QStringLiteral("if x = 0 then ").repeated(depth));
}

void TestPascalErrors::deepNestingGivesAMessage()
{
    QFETCH(QString, source);
    const auto result = Program::compile(source);
    const auto *diagnostic = std::get_if<Diagnostic>(&result);
    QVERIFY(diagnostic);
    QCOMPARE(diagnostic->message, QStringLiteral("слишком глубокая вложенность"));
    // The column is left out: it would depend on how many levels are accepted before the message,
    // and that limit may change without breaking the test.
    QCOMPARE(diagnostic->line, 3);
}

QTEST_GUILESS_MAIN(TestPascalErrors)
#include "tst_pascal_errors.moc"
