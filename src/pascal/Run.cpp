// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Run.h"

#include "Evaluator.h"
#include "Format.h"
#include "Input.h"
#include "ProgramData.h"

#include <QDateTime>

#include <algorithm>
#include <bit>

namespace pascal {

// --- Random: xoshiro256**, seeded through splitmix64 ---------------------

namespace {

std::uint64_t splitmix64(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30u)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27u)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31u);
}

std::uint64_t nextRandom(std::array<std::uint64_t, 4> &s)
{
    const std::uint64_t result = std::rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17u;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 45);
    return result;
}

} // namespace

Random::Random(std::uint64_t seed)
{
    for (std::uint64_t &word : m_state)
        word = splitmix64(seed);
}

std::int64_t Random::below(std::int64_t range)
{
    if (range <= 0)
        return 0;
    // Rejection keeps every value equally likely.
    const auto bound = static_cast<std::uint64_t>(range);
    const std::uint64_t limit = -bound % bound;
    for (;;) {
        const std::uint64_t value = nextRandom(m_state);
        if (value >= limit)
            return static_cast<std::int64_t>(value % bound);
    }
}

long double Random::fraction()
{
    // 64 random bits fill an extended's mantissa exactly, so 1 is never reached.
    return static_cast<long double>(nextRandom(m_state)) * 0x1p-64L;
}

// --- the state of one run ---------------------------------------------------

namespace {

// The run's calls may hold this many cells in all, with `callCells` more
// counted for each call's own keeping: at most 2,000,000 cells (16 MiB), as
// Free Pascal's 8 MiB stack holds about as many integers. Beyond it, a call
// stops the run with Free Pascal's stack overflow, its error 202.
constexpr std::int64_t mostFrameCells = 2'000'000;
constexpr std::int64_t callCells = 8;

} // namespace

class RunState
{
public:
    RunState(std::shared_ptr<const Program> program, Run::Options options)
        : program(std::move(program)), data(&this->program->data()), options(std::move(options)),
          pc(data->start)
    {
        memory.cells = data->initialMemory;
        memory.temporaries.resize(static_cast<std::size_t>(data->temporaries));
        if (!this->options.interactive)
            input = this->options.streamInput;
        reads.reserve(16);
        writes.reserve(16);
    }

    Step step();
    std::optional<QString> supplyInput(const QString &line);

    std::shared_ptr<const Program> program;
    const ProgramData *data;
    Run::Options options;
    Memory memory;
    Random random;
    Recording recording;

    QString input; // typed or given text not read yet starts at inputPosition
    qsizetype inputPosition = 0;
    QString echo; // lines taken since the last step, for its output
    bool waiting = false;

    int pc = 0;
    bool over = false;
    bool returning = false; // the last step was a return: the next one leaves the call
    Step finalStep;
    std::uint64_t steps = 0;
    std::uint64_t callCount = 0;

    // What the step being run has read and written so far; a read that
    // waits for input keeps them for the step that completes it.
    std::vector<Access> reads;
    std::vector<Access> writes;

private:
    // A read walked once over the input: what each target takes, and where
    // the input stands after it.
    struct ReadWalk
    {
        std::vector<InputItem> items;
        bool lineEnded = true; // readln found the end of its line
        qsizetype end = 0;
    };
    enum class ReadResult { Done, NeedMore, Invalid };

    void execute(const Instruction &instruction, Evaluator &evaluator, QString &output);
    void call(const Instruction &instruction, Evaluator &evaluator);
    void leaveCall();
    int outerFrame(int subprogram) const;
    void write(const Instruction &instruction, Evaluator &evaluator, QString &output) const;
    bool read(const Instruction &instruction, Evaluator &evaluator);
    ReadWalk walk(const Instruction &instruction, QStringView text, qsizetype position) const;
    ReadResult check(const Instruction &instruction, const ReadWalk &walk, QString *refusal) const;
    void perform(const Instruction &instruction, const ReadWalk &walk, Evaluator &evaluator);
    BaseType typeOf(const Target &target) const
    {
        return data->variables[static_cast<std::size_t>(target.variable)].type;
    }
    bool takeReplayLine();
    void store(Evaluator &evaluator, const Target &target, std::int64_t value);
    void recordWrite(const Location &where, const Location &via = {});
    void finish(Step &step, Evaluator &evaluator);
    std::uint64_t randomizeSeed();
};

void RunState::recordWrite(const Location &where, const Location &via)
{
    const auto same = [&where](const Access &access) { return access.where == where; };
    if (std::find_if(writes.begin(), writes.end(), same) == writes.end())
        writes.push_back(Access{where, Value{}, via});
}

void RunState::store(Evaluator &evaluator, const Target &target, std::int64_t value)
{
    const Evaluator::Place place = evaluator.locate(target);
    evaluator.storeOrdinal(target.variable, place.offset, value);
    recordWrite(place.where, place.via);
}

std::uint64_t RunState::randomizeSeed()
{
    const std::size_t taken = recording.randomizeSeeds.size();
    if (options.replay && taken < options.replay->randomizeSeeds.size())
        return options.replay->randomizeSeeds[taken];
    if (options.clock)
        return options.clock();
    return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
}

void RunState::write(const Instruction &instruction, Evaluator &evaluator, QString &output) const
{
    // Free Pascal takes any longint width; a million characters keeps one
    // write's text within reason while no screen needs more.
    constexpr std::int64_t widthLimit = 1000000;
    for (const WriteArgument &argument : instruction.arguments) {
        const Expression &value = data->expressions[static_cast<std::size_t>(argument.value)];
        // The value first, then its width, as Free Pascal evaluates them.
        const auto width = [&] {
            if (argument.width < 0)
                return format::none;
            const std::int64_t given = evaluator.ordinal(argument.width);
            return static_cast<int>(std::clamp<std::int64_t>(given, -widthLimit, widthLimit));
        };
        // A negative width is no width, except for a real.
        const auto field = [&width] {
            const int given = width();
            return given < 0 ? format::none : given;
        };
        switch (value.type.base) {
        case Type::Base::String: output += format::string(value.text, field()); break;
        case Type::Base::Real: {
            const long double number = evaluator.real(argument.value);
            const int given = width();
            const int decimals = argument.decimals >= 0 ? static_cast<int>(std::clamp<std::int64_t>(
                                     evaluator.ordinal(argument.decimals), -1000, 1000))
                                                        : format::none;
            // A negative width still asks for the short form, as in Free Pascal.
            output += format::real(number, value.type.kind,
                                   argument.width >= 0 ? std::max(given, 0) : format::none,
                                   decimals < 0 ? format::none : decimals);
            break;
        }
        case Type::Base::Boolean: {
            const bool truth = evaluator.ordinal(argument.value) != 0;
            output += format::boolean(truth, field());
            break;
        }
        case Type::Base::Char: {
            const auto code = static_cast<char16_t>(evaluator.ordinal(argument.value));
            output += format::character(QChar(code), field());
            break;
        }
        case Type::Base::Integer: {
            const std::int64_t number = evaluator.ordinal(argument.value);
            output += format::integer(number, field());
            break;
        }
        }
    }
    if (instruction.newline)
        output += u'\n';
}

RunState::ReadWalk RunState::walk(const Instruction &instruction, QStringView text,
                                  qsizetype position) const
{
    ReadWalk walk;
    InputReader reader(text, position);
    walk.items.reserve(instruction.targets.size());
    for (const Target &target : instruction.targets)
        walk.items.push_back(reader.next(typeOf(target)));
    if (instruction.newline)
        walk.lineEnded = reader.skipLine();
    walk.end = reader.position();
    return walk;
}

// Whether the text walked holds all that a read in a window needs: it
// needs more where it ran out, and refuses, saying why, the first token a
// variable cannot take.
RunState::ReadResult RunState::check(const Instruction &instruction, const ReadWalk &walk,
                                     QString *refusal) const
{
    for (std::size_t k = 0; k < walk.items.size(); ++k) {
        const InputItem &item = walk.items[k];
        const Target &target = instruction.targets[k];
        const BaseType type = typeOf(target);
        if (item.kind == InputItem::Kind::End)
            return ReadResult::NeedMore;
        if (item.kind == InputItem::Kind::Invalid) {
            *refusal =
                type == BaseType::Real
                    ? QStringLiteral("«%1» — не число. Введите число.").arg(item.token)
                    : QStringLiteral("«%1» — не целое число. Введите целое число.").arg(item.token);
            return ReadResult::Invalid;
        }
        if (type != BaseType::Integer)
            continue;
        const Storage &storage = data->storage[static_cast<std::size_t>(target.variable)];
        if (item.integer < storage.low || item.integer > storage.high) {
            *refusal = QStringLiteral("Число %1 вне диапазона %2. Введите число от %3 до %4.")
                           .arg(item.integer)
                           .arg(storage.typeName)
                           .arg(storage.low)
                           .arg(storage.high);
            return ReadResult::Invalid;
        }
    }
    return walk.lineEnded ? ReadResult::Done : ReadResult::NeedMore;
}

// Stores what the walk found, as Free Pascal stores it where the input has
// ended or holds no number.
void RunState::perform(const Instruction &instruction, const ReadWalk &walk, Evaluator &evaluator)
{
    for (std::size_t k = 0; k < walk.items.size(); ++k) {
        const InputItem &item = walk.items[k];
        const Target &target = instruction.targets[k];
        const BaseType type = typeOf(target);
        const Evaluator::Place place = evaluator.locate(target);
        const int offset = place.offset;
        if (type == BaseType::Char) {
            // At the end of the input Free Pascal reads Ctrl+Z.
            const std::int64_t code = item.kind == InputItem::Kind::End ? 26 : item.integer;
            evaluator.storeOrdinal(target.variable, offset, code);
        } else if (type == BaseType::Real) {
            // Free Pascal reads a real as 0 where only blanks or line ends
            // are left, and stops (its error 106) where nothing is.
            if (item.kind == InputItem::Kind::End && !item.afterBlanks)
                throw RunError{QStringLiteral("входные данные кончились, а нужно ещё число")};
            if (item.kind == InputItem::Kind::Invalid)
                throw RunError{QStringLiteral("во входных данных «%1» — не число").arg(item.token)};
            evaluator.storeReal(offset, item.real);
        } else {
            if (item.kind == InputItem::Kind::Invalid)
                throw RunError{
                    QStringLiteral("во входных данных «%1» — не целое число").arg(item.token)};
            // Past the end of its input Free Pascal reads an integer as 0.
            evaluator.storeOrdinal(target.variable, offset, item.integer);
        }
        recordWrite(place.where, place.via);
    }
    inputPosition = walk.end;
    // What is read is never needed again.
    if (inputPosition > 4096) {
        input.remove(0, inputPosition);
        inputPosition = 0;
    }
}

bool RunState::takeReplayLine()
{
    const qsizetype taken = recording.inputLines.size();
    if (!options.replay || taken >= options.replay->inputLines.size())
        return false;
    const QString &line = options.replay->inputLines.at(taken);
    input += line + u'\n';
    recording.inputLines.append(line);
    echo += line + u'\n';
    return true;
}

// Runs a read once its input is all there; false when it must wait. In a
// window a read waits for as many lines as it needs, and a typing mistake
// left over from a line an earlier read took drops the rest of what was
// typed and asks again, instead of ending the run in an error.
bool RunState::read(const Instruction &instruction, Evaluator &evaluator)
{
    ReadWalk walked = walk(instruction, input, inputPosition);
    while (options.interactive) {
        QString refusal;
        const ReadResult result = check(instruction, walked, &refusal);
        if (result == ReadResult::Done)
            break;
        if (result == ReadResult::Invalid) {
            input.truncate(inputPosition);
            echo += refusal + u'\n';
        }
        // A replay hands in the line that was typed next.
        if (!takeReplayLine())
            return false;
        walked = walk(instruction, input, inputPosition);
    }
    perform(instruction, walked, evaluator);
    return true;
}

// One case per kind of instruction, as the machine's loop reads best.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void RunState::execute(const Instruction &instruction, Evaluator &evaluator, QString &output)
{
    using Kind = Instruction::Kind;
    switch (instruction.kind) {
    case Kind::Assign: {
        // The value first, then the cell: the step has read what it used
        // even when the index turns out to be outside the array.
        const Expression &value = data->expressions[static_cast<std::size_t>(instruction.a)];
        if (value.type.base == Type::Base::Real) {
            const long double number = evaluator.real(instruction.a);
            const Evaluator::Place place = evaluator.locate(instruction.target);
            evaluator.storeReal(place.offset, number);
            recordWrite(place.where, place.via);
        } else {
            const std::int64_t number = evaluator.ordinal(instruction.a);
            const Evaluator::Place place = evaluator.locate(instruction.target);
            evaluator.storeOrdinal(instruction.target.variable, place.offset, number);
            recordWrite(place.where, place.via);
        }
        ++pc;
        return;
    }
    case Kind::Write:
        write(instruction, evaluator, output);
        ++pc;
        return;
    case Kind::Inc:
    case Kind::Dec: {
        const std::int64_t amount = instruction.a >= 0 ? evaluator.ordinal(instruction.a) : 1;
        const Evaluator::Place place = evaluator.locate(instruction.target);
        // The value taken before the amount's calls, where one was.
        const std::int64_t before =
            instruction.b >= 0 ? evaluator.ordinal(instruction.b) : evaluator.load(place.offset);
        std::int64_t result = 0;
        const bool overflow = instruction.kind == Kind::Inc
                                  ? __builtin_add_overflow(before, amount, &result)
                                  : __builtin_sub_overflow(before, amount, &result);
        if (overflow)
            throw RunError{QStringLiteral("переполнение: результат не помещается в 64 бита")};
        evaluator.storeOrdinal(instruction.target.variable, place.offset, result);
        recordWrite(place.where, place.via);
        ++pc;
        return;
    }
    case Kind::Randomize: {
        const std::uint64_t seed = randomizeSeed();
        recording.randomizeSeeds.push_back(seed);
        random = Random(seed);
        ++pc;
        return;
    }
    case Kind::ForEnter: {
        const std::int64_t from = evaluator.ordinal(instruction.a);
        const std::int64_t to = evaluator.ordinal(instruction.b);
        // Free Pascal checks both bounds against the variable's range on
        // entry, even when the loop makes no pass.
        const Storage &storage =
            data->storage[static_cast<std::size_t>(instruction.target.variable)];
        for (const std::int64_t bound : {from, to}) {
            if (bound < storage.low || bound > storage.high)
                throw RunError{QStringLiteral("значение %1 вне диапазона %2")
                                   .arg(bound)
                                   .arg(storage.typeName)};
        }
        if (instruction.downward ? from < to : from > to) {
            pc = instruction.jump;
            return;
        }
        store(evaluator, instruction.target, from);
        evaluator.temporary(instruction.loop).integer = to;
        ++pc;
        return;
    }
    case Kind::ForNext: {
        const std::int64_t value = evaluator.load(evaluator.locate(instruction.target).offset);
        if (value == evaluator.temporary(instruction.loop).integer) {
            ++pc;
            return;
        }
        store(evaluator, instruction.target, instruction.downward ? value - 1 : value + 1);
        pc = instruction.jump;
        return;
    }
    case Kind::Test: pc = evaluator.ordinal(instruction.a) != 0 ? pc + 1 : instruction.jump; return;
    case Kind::Case: {
        const std::int64_t value = evaluator.ordinal(instruction.a);
        pc = instruction.jump;
        for (const CaseLabel &label : instruction.labels) {
            if (value >= label.low && value <= label.high) {
                pc = label.jump;
                break;
            }
        }
        return;
    }
    case Kind::Compute: {
        std::vector<Access> *stepReads = evaluator.reads;
        if (instruction.quiet)
            evaluator.reads = nullptr;
        const Expression &value = data->expressions[static_cast<std::size_t>(instruction.a)];
        Operand computed;
        if (value.type.base == Type::Base::Real)
            computed.real = evaluator.real(instruction.a);
        else
            computed.integer = evaluator.ordinal(instruction.a);
        evaluator.reads = stepReads;
        evaluator.temporary(instruction.temporary) = computed;
        ++pc;
        return;
    }
    case Kind::Branch:
        pc = (evaluator.ordinal(instruction.a) != 0) == instruction.whenTrue ? instruction.jump
                                                                             : pc + 1;
        return;
    case Kind::Call: call(instruction, evaluator); return;
    case Kind::Break:
    case Kind::Continue:
    case Kind::Jump: pc = instruction.jump; return;
    case Kind::Read:
    case Kind::Return:
    case Kind::End: break;
    }
}

// The frame of the call that the subprogram is declared in: the caller's
// own, or one out along its static links.
int RunState::outerFrame(int subprogram) const
{
    const int parent = data->subprograms[static_cast<std::size_t>(subprogram)].parent;
    if (parent < 0)
        return -1;
    int frame = static_cast<int>(memory.frames.size()) - 1;
    while (frame >= 0 && memory.frames[static_cast<std::size_t>(frame)].subprogram != parent)
        frame = memory.frames[static_cast<std::size_t>(frame)].outer;
    return frame;
}

// The arguments are taken in the caller, then the call's frame is laid on
// top of the memory: a copy of each value, the address of what a reference
// stands for, an open array's address and length, a copy of an array
// passed by value (an open array's after the frame's own cells).
// A call's whole entry in one place: arguments taken in the caller, the
// stack's bound, then the frame filled, in Free Pascal's order.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void RunState::call(const Instruction &instruction, Evaluator &evaluator)
{
    const CallSite &site = data->calls[static_cast<std::size_t>(instruction.call)];
    const auto subprogram = static_cast<std::size_t>(site.subprogram);
    const Subprogram &callee = data->subprograms[subprogram];
    const SubprogramCode &code = data->code[subprogram];

    struct Passed
    {
        Operand value;
        int offset = 0; // a reference's or an array's first cell
    };
    std::vector<Passed> passed(site.arguments.size());
    auto made = std::make_shared<Call>();
    made->subprogram = site.subprogram;
    made->line = instruction.line;
    made->depth = static_cast<int>(memory.frames.size());
    made->caller = memory.frames.empty() ? nullptr : memory.frames.back().call;
    made->arguments.resize(site.arguments.size());
    std::int64_t copies = 0;
    for (std::size_t k = 0; k < site.arguments.size(); ++k) {
        const int parameterIndex = callee.parameters[k];
        const Variable &parameter = data->variables[static_cast<std::size_t>(parameterIndex)];
        const Storage &storage = data->storage[static_cast<std::size_t>(parameterIndex)];
        const CallArgument &argument = site.arguments[k];
        Argument &taken = made->arguments[k];
        if (!parameter.isArray() && !parameter.isReference()) {
            if (parameter.type == BaseType::Real) {
                // As an assignment stores it: Free Pascal's x87 stops at the
                // next operation, in the call; the engine at the call.
                passed[k].value.real = evaluator.stored(evaluator.real(argument.value));
            } else {
                const std::int64_t value = evaluator.ordinal(argument.value);
                // Free Pascal checks the value against the parameter's range
                // in the caller.
                if (value < storage.low || value > storage.high)
                    throw RunError{QStringLiteral("значение %1 вне диапазона %2")
                                       .arg(value)
                                       .arg(storage.typeName)};
                passed[k].value.integer = value;
            }
        } else if (!parameter.isArray()) {
            const Evaluator::Place place = evaluator.locate(argument.target);
            passed[k].offset = place.offset;
            taken.reference.target = place.where;
            taken.reference.indices = static_cast<int>(
                data->variables[static_cast<std::size_t>(place.where.variable)].ranges.size());
        } else {
            const Evaluator::Region region = evaluator.region(argument.target);
            passed[k].offset = region.offset;
            taken.length = region.length;
            if (parameter.isReference()) {
                taken.reference = region.reference;
            } else {
                // A copy: the step reads every cell of it.
                for (std::int64_t n = 0; n < region.length; ++n)
                    reads.push_back(Access{evaluator.cellOf(region.reference, n), Value{}, {}});
                if (parameter.openArray)
                    copies += region.length;
            }
        }
    }

    const auto frameCount = static_cast<std::int64_t>(memory.frames.size());
    const std::int64_t used =
        static_cast<std::int64_t>(memory.cells.size() - data->initialMemory.size())
        + frameCount * callCells;
    if (used + code.frameSize + copies + callCells > mostFrameCells)
        throw RunError{QStringLiteral(
            "переполнение стека (ошибка 202): вызовов слишком много, рекурсия не кончается?")};

    made->number = ++callCount;
    Frame frame;
    frame.subprogram = site.subprogram;
    frame.base = static_cast<int>(memory.cells.size());
    frame.temporaries = static_cast<int>(memory.temporaries.size());
    frame.outer = outerFrame(site.subprogram);
    frame.returnTo = pc + 1;
    frame.result =
        instruction.temporary < 0
            ? -1
            : static_cast<int>(memory.frames.empty() ? 0 : memory.frames.back().temporaries)
                  + instruction.temporary;
    frame.call = made;
    memory.cells.insert(memory.cells.end(), code.initialFrame.begin(), code.initialFrame.end());
    memory.cells.resize(memory.cells.size() + static_cast<std::size_t>(copies), 0);
    memory.temporaries.resize(memory.temporaries.size()
                              + static_cast<std::size_t>(code.temporaries));
    memory.frames.push_back(frame);
    const int depth = static_cast<int>(memory.frames.size()) - 1;

    int copyAt = frame.base + code.frameSize;
    for (std::size_t k = 0; k < site.arguments.size(); ++k) {
        const int parameterIndex = callee.parameters[k];
        const Variable &parameter = data->variables[static_cast<std::size_t>(parameterIndex)];
        const auto slot = static_cast<std::size_t>(frame.base)
                          + static_cast<std::size_t>(
                              data->storage[static_cast<std::size_t>(parameterIndex)].offset);
        std::vector<std::int64_t> &cells = memory.cells;
        if (!parameter.isArray() && !parameter.isReference()) {
            cells[slot] =
                parameter.type == BaseType::Real
                    ? std::bit_cast<std::int64_t>(static_cast<double>(passed[k].value.real))
                    : passed[k].value.integer;
            recordWrite(Location{parameterIndex, {0, 0}, depth});
            continue;
        }
        const std::int64_t length = made->arguments[k].length;
        if (parameter.isReference()) {
            cells[slot] = passed[k].offset;
            if (parameter.openArray)
                cells[slot + 1] = length;
            continue;
        }
        const auto from = cells.begin() + passed[k].offset;
        if (parameter.openArray) {
            std::copy(from, from + length, cells.begin() + copyAt);
            cells[slot] = copyAt;
            cells[slot + 1] = length;
            copyAt += static_cast<int>(length);
        } else {
            std::copy(from, from + length, cells.begin() + static_cast<std::ptrdiff_t>(slot));
        }
        const Reference copy{Location{parameterIndex, {0, 0}, depth}, 0};
        for (std::int64_t n = 0; n < length; ++n)
            recordWrite(evaluator.cellOf(copy, n));
    }
    pc = code.entry;
}

// After a return step: the call's frame goes, a function's result goes to
// the caller's temporary, and the caller goes on.
void RunState::leaveCall()
{
    const Frame frame = memory.frames.back();
    const Subprogram &callee = data->subprograms[static_cast<std::size_t>(frame.subprogram)];
    if (frame.result >= 0) {
        const auto result = static_cast<std::size_t>(callee.result);
        const std::int64_t bits =
            memory.cells[static_cast<std::size_t>(frame.base)
                         + static_cast<std::size_t>(data->storage[result].offset)];
        Operand &taken = memory.temporaries[static_cast<std::size_t>(frame.result)];
        if (data->variables[result].type == BaseType::Real)
            taken.real = std::bit_cast<double>(bits);
        else
            taken.integer = bits;
    }
    memory.cells.resize(static_cast<std::size_t>(frame.base));
    memory.temporaries.resize(static_cast<std::size_t>(frame.temporaries));
    memory.frames.pop_back();
    pc = frame.returnTo;
    returning = false;
}

void RunState::finish(Step &step, Evaluator &evaluator)
{
    step.written.reserve(writes.size());
    for (const Access &access : writes)
        step.written.push_back(Access{access.where, evaluator.valueAt(access.where), access.via});
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const Location &location = reads[k].where;
        const auto same = [&location](const Access &access) { return access.where == location; };
        if (std::find_if(writes.begin(), writes.end(), same) != writes.end()
            || std::find_if(reads.begin(), reads.begin() + static_cast<std::ptrdiff_t>(k), same)
                   != reads.begin() + static_cast<std::ptrdiff_t>(k))
            continue;
        step.read.push_back(Access{location, evaluator.valueAt(location), reads[k].via});
    }
    reads.clear();
    writes.clear();
}

Step RunState::step()
{
    if (over) {
        Step again = finalStep;
        again.output.clear();
        again.written.clear();
        again.read.clear();
        return again;
    }
    if (returning)
        leaveCall();
    Evaluator evaluator(*data, &memory, &random);
    evaluator.reads = &reads;
    Step step;
    step.output = std::move(echo);
    echo.clear();
    const std::vector<Instruction> &instructions = data->instructions;
    const auto shows = [](const Instruction &instruction) {
        switch (instruction.kind) {
        case Instruction::Kind::Jump:
        case Instruction::Kind::Compute:
        case Instruction::Kind::Branch: return false;
        case Instruction::Kind::Write: return !instruction.hidden;
        default: return true;
        }
    };
    const auto calls = [this, &step] {
        step.call = memory.frames.empty() ? nullptr : memory.frames.back().call;
        step.depth = static_cast<int>(memory.frames.size());
    };
    int line = instructions[static_cast<std::size_t>(pc)].line;
    try {
        // What runs on as part of this step: jumps, and the parts of a
        // statement before its next call.
        while (!shows(instructions[static_cast<std::size_t>(pc)])) {
            const Instruction &hidden = instructions[static_cast<std::size_t>(pc)];
            line = hidden.line > 0 ? hidden.line : line;
            execute(hidden, evaluator, step.output);
        }
        const Instruction &instruction = instructions[static_cast<std::size_t>(pc)];
        line = instruction.line;
        step.line = instruction.line;
        step.loops = data->loopSets[static_cast<std::size_t>(instruction.loopSet)];
        switch (instruction.kind) {
        case Instruction::Kind::End:
            step.kind = Step::Kind::Ended;
            step.line = 0;
            step.loops.clear();
            step.output += echo;
            echo.clear();
            reads.clear();
            writes.clear();
            over = true;
            finalStep = step;
            ++steps;
            return step;
        case Instruction::Kind::Read:
            calls();
            if (!read(instruction, evaluator)) {
                waiting = true;
                step.kind = Step::Kind::WaitingForInput;
                step.output += echo;
                echo.clear();
                return step;
            }
            waiting = false;
            step.output += echo;
            echo.clear();
            ++pc;
            break;
        case Instruction::Kind::Call:
            execute(instruction, evaluator, step.output);
            step.calling = Step::Calling::Enters;
            step.loops.clear();
            break;
        case Instruction::Kind::Return: {
            const Subprogram &callee =
                data->subprograms[static_cast<std::size_t>(memory.frames.back().subprogram)];
            if (callee.result >= 0)
                recordWrite(Location{callee.result, {0, 0}, int(memory.frames.size()) - 1});
            step.calling = Step::Calling::Returns;
            returning = true;
            break;
        }
        default: execute(instruction, evaluator, step.output); break;
        }
    } catch (const RunError &error) {
        step.kind = Step::Kind::RuntimeError;
        step.line = line;
        step.loops = data->loopSets[static_cast<std::size_t>(
            instructions[static_cast<std::size_t>(pc)].loopSet)];
        step.calling = Step::Calling::None;
        step.error = QStringLiteral("Строка %1: %2")
                         .arg(error.line > 0 ? error.line : line)
                         .arg(error.message);
        calls();
        finish(step, evaluator);
        over = true;
        finalStep = step;
        ++steps;
        return step;
    }
    calls();
    finish(step, evaluator);
    ++steps;
    return step;
}

std::optional<QString> RunState::supplyInput(const QString &line)
{
    if (over)
        return QStringLiteral("программа уже закончилась");
    QString cleaned = line;
    cleaned.remove(u'\r');
    cleaned.replace(u'\n', u' ');
    const Instruction &instruction = data->instructions[static_cast<std::size_t>(pc)];
    if (instruction.kind == Instruction::Kind::Read) {
        QString invalid;
        const QString text = input.mid(inputPosition) + cleaned + u'\n';
        if (check(instruction, walk(instruction, text, 0), &invalid) == ReadResult::Invalid)
            return invalid;
    }
    input += cleaned + u'\n';
    recording.inputLines.append(cleaned);
    echo += cleaned + u'\n';
    waiting = false;
    return std::nullopt;
}

// --- Run ----------------------------------------------------------------------

Run::Run(std::shared_ptr<const Program> program) : Run(std::move(program), Options()) {}

Run::Run(std::shared_ptr<const Program> program, Options options)
    : m_state(std::make_unique<RunState>(std::move(program), std::move(options)))
{
}

Run::Run(const Run &other) : m_state(std::make_unique<RunState>(*other.m_state)) {}

Run &Run::operator=(const Run &other)
{
    if (this != &other)
        m_state = std::make_unique<RunState>(*other.m_state);
    return *this;
}

Run::Run(Run &&) noexcept = default;
Run &Run::operator=(Run &&) noexcept = default;
Run::~Run() = default;

Step Run::step()
{
    return m_state->step();
}

Call::~Call()
{
    std::shared_ptr<const Call> next = std::move(caller);
    // The caller's last owner takes the caller's own caller before it goes.
    // (Every call is made non-const; the chain only shows it as const.)
    while (next && next.use_count() == 1) {
        std::shared_ptr<const Call> after = std::move(const_cast<Call &>(*next).caller);
        next = std::move(after);
    }
}

std::vector<const Call *> Step::calls() const
{
    std::vector<const Call *> active(static_cast<std::size_t>(depth));
    const Call *each = call.get();
    for (std::size_t k = active.size(); k-- > 0 && each; each = each->caller.get())
        active[k] = each;
    return active;
}

std::optional<QString> Run::supplyInput(const QString &line)
{
    return m_state->supplyInput(line);
}

bool Run::isWaitingForInput() const
{
    return m_state->waiting;
}

bool Run::isOver() const
{
    return m_state->over;
}

Value Run::value(const Location &location) const
{
    if (location.variable < 0
        || location.variable >= static_cast<int>(m_state->data->variables.size()))
        return {};
    return Evaluator::valueIn(*m_state->data, m_state->memory, location);
}

std::vector<IndexRange> Run::ranges(int variable, int frame) const
{
    if (variable < 0 || variable >= static_cast<int>(m_state->data->variables.size()))
        return {};
    return Evaluator::rangesIn(*m_state->data, m_state->memory, variable, frame);
}

int Run::depth() const
{
    return static_cast<int>(m_state->memory.frames.size());
}

std::size_t Run::footprint() const
{
    const Memory &memory = m_state->memory;
    std::size_t bytes = sizeof(RunState) + memory.cells.size() * sizeof(std::int64_t)
                        + memory.temporaries.size() * sizeof(Operand);
    for (const Frame &frame : memory.frames)
        bytes += sizeof(Frame) + sizeof(Call) + frame.call->arguments.size() * sizeof(Argument);
    bytes += static_cast<std::size_t>(m_state->input.size()) * sizeof(QChar);
    for (const QString &line : m_state->recording.inputLines)
        bytes += static_cast<std::size_t>(line.size()) * sizeof(QChar);
    return bytes;
}

const Recording &Run::recording() const
{
    return m_state->recording;
}

std::uint64_t Run::stepCount() const
{
    return m_state->steps;
}

const Program &Run::program() const
{
    return *m_state->program;
}

} // namespace pascal
