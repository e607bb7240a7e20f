// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An expression that calls a function cannot be computed in one go: the
// run stops at the call for the steps of the function's body and goes on
// after its return. The compiler splits such an expression here into
// instructions that run before it (the calls, and what must be computed
// before a call, kept in temporaries of the running call) and the rest,
// which the statement's own instruction computes afterwards.
//
// What comes before a call is Free Pascal's order of evaluation (fpc
// -Mobjfpc, x86-64), observed on programs whose functions change the
// variables around them and held against it by the differential test:
// operands from left to right, but the right one first where its code
// reads a variable on the left only after the call (rightFirst); arguments
// that call a function before the others, the last of them first; and
// `and` and `or` never computing what they skip.

#include "Compiler.h"

namespace pascal {

namespace {

using Op = Expression::Op;
using Base = Type::Base;

bool isCell(const Expression &node)
{
    return node.op == Op::Variable || node.op == Op::Element;
}

bool isRealArithmetic(const Expression &node)
{
    return node.type.base == Base::Real
           && (node.op == Op::Add || node.op == Op::Subtract || node.op == Op::Multiply
               || node.op == Op::Divide);
}

// A call's result, or one of the standard functions that Free Pascal
// computes in place around a call's result.
bool isCallResult(const Expression &node)
{
    switch (node.op) {
    case Op::Call:
    case Op::Abs:
    case Op::Sqr:
    case Op::Succ:
    case Op::Pred:
    case Op::Odd:
    case Op::Round:
    case Op::Trunc:
    case Op::Upcase: return true;
    default: return false;
    }
}

} // namespace

bool Compiler::calls(int expression) const
{
    return expression >= 0 && m_typing.node(expression).calls;
}

bool Compiler::calls(const Target &target) const
{
    return calls(target.index[0]) || calls(target.index[1]);
}

// Emits what must run before the expression can be computed without a
// call, and returns what then computes it: the same expression when it
// calls nothing.
int Compiler::lowered(int expression)
{
    if (!calls(expression))
        return expression;
    // A copy: the nodes made below may move the array.
    const Expression node = m_typing.node(expression);
    if (node.op == Op::Call)
        return loweredCall(node);
    if (node.op == Op::Element && !calls(node.b)) {
        ++m_loweringIndex;
        const int a = lowered(node.a);
        --m_loweringIndex;
        return m_typing.rebuilt(expression, a, node.b);
    }
    if (node.b < 0)
        return m_typing.rebuilt(expression, lowered(node.a), -1);
    if (!calls(node.b))
        return m_typing.rebuilt(expression, lowered(node.a), node.b);
    if ((node.op == Op::And || node.op == Op::Or) && node.type.base == Base::Boolean)
        return loweredShortCircuit(expression);
    if (node.op == Op::Element) {
        const int a = loweredIndex(node.a);
        ++m_loweringIndex;
        const int b = lowered(node.b);
        --m_loweringIndex;
        return m_typing.rebuilt(expression, a, b);
    }
    if (rightFirst(node)) {
        int b = lowered(node.b);
        int a = node.a;
        if (calls(a)) {
            b = kept(b);
            a = lowered(a);
        }
        return m_typing.rebuilt(expression, a, b);
    }
    const int a = kept(lowered(node.a));
    return m_typing.rebuilt(expression, a, lowered(node.b));
}

// Where the right operand calls a function, whether Free Pascal computes
// it before the left one. Integer + - * div mod: never. Ordinal
// comparisons, and, or and xor: a variable or cell on the left is read
// after a call's result on the right. Real operations: a variable, cell or
// real arithmetic on the left comes after the right; if the left calls a
// function too, it comes after real arithmetic on the right only.
bool Compiler::rightFirst(const Expression &node) const
{
    const Expression &left = m_typing.node(node.a);
    const Expression &right = m_typing.node(node.b);
    if (left.type.base == Base::Real) {
        if (!left.calls)
            return isCell(left) || isRealArithmetic(left);
        return isRealArithmetic(right) && !isRealArithmetic(left);
    }
    switch (node.op) {
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual:
    case Op::And:
    case Op::Or:
    case Op::Xor: return !left.calls && isCell(left) && isCallResult(right);
    default: return false;
    }
}

// The value fixed now, in a temporary, so that a call after cannot change
// it; a constant or a temporary already is.
int Compiler::kept(int expression)
{
    const Expression &node = m_typing.node(expression);
    if (node.op == Op::Constant || node.op == Op::Temporary)
        return expression;
    const Type type = node.type;
    const Position at = node.position();
    Instruction compute;
    compute.kind = Instruction::Kind::Compute;
    compute.line = node.line;
    compute.temporary = newTemporary();
    compute.a = expression;
    compute.quiet = m_loweringIndex > 0;
    const int temporary = compute.temporary;
    generate(std::move(compute));
    return m_typing.temporary(temporary, type, at);
}

int Compiler::loweredCall(const Expression &node)
{
    const int result = newTemporary();
    generateCall(m_data->calls[static_cast<std::size_t>(node.integer)], result, node.line);
    return m_typing.temporary(result, node.type, node.position());
}

// a and b, a or b, where b calls a function: b's calls run only when a
// does not decide.
int Compiler::loweredShortCircuit(int expression)
{
    const Expression node = m_typing.node(expression);
    const int result = newTemporary();
    Instruction first;
    first.kind = Instruction::Kind::Compute;
    first.line = node.line;
    first.temporary = result;
    first.a = lowered(node.a);
    first.quiet = m_loweringIndex > 0;
    generate(std::move(first));
    Instruction branch;
    branch.kind = Instruction::Kind::Branch;
    branch.line = node.line;
    branch.a = m_typing.temporary(result, node.type, node.position());
    branch.whenTrue = node.op == Op::Or;
    const int branchIndex = generate(std::move(branch));
    Instruction second;
    second.kind = Instruction::Kind::Compute;
    second.line = node.line;
    second.temporary = result;
    second.a = lowered(node.b);
    second.quiet = m_loweringIndex > 0;
    generate(std::move(second));
    patch(branchIndex, here());
    return m_typing.temporary(result, node.type, node.position());
}

// A target's indices that call a function, in order, each kept, with
// those before them: the cell is fixed before what follows calls.
Target Compiler::loweredTarget(Target target)
{
    for (int k = 0; k < 2; ++k) {
        const bool later = k == 0 && calls(target.index[1]);
        if (calls(target.index[k]) || later)
            target.index[k] = loweredIndex(target.index[k]);
    }
    return target;
}

// An index fixed in a temporary; what it reads is no read of the step, as
// an index's never is. A call in it reads its arguments as any call does.
int Compiler::loweredIndex(int index)
{
    ++m_loweringIndex;
    const int fixed = kept(lowered(index));
    --m_loweringIndex;
    return fixed;
}

// The arguments that call a function first, from the last to the first,
// each kept; the call step computes the others.
void Compiler::generateCall(CallSite site, int result, int line)
{
    for (std::size_t k = site.arguments.size(); k-- > 0;) {
        CallArgument &argument = site.arguments[k];
        if (calls(argument.value))
            argument.value = kept(lowered(argument.value));
        else if (calls(argument.target))
            argument.target = loweredTarget(argument.target);
    }
    Instruction call;
    call.kind = Instruction::Kind::Call;
    call.line = line;
    call.call = static_cast<int>(m_data->calls.size());
    call.temporary = result;
    m_data->calls.push_back(std::move(site));
    generate(std::move(call));
}

} // namespace pascal
