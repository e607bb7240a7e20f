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

class RunState
{
public:
    RunState(std::shared_ptr<const Program> program, Run::Options options)
        : program(std::move(program)), data(&this->program->data()), options(std::move(options)),
          memory(data->initialMemory), limits(static_cast<std::size_t>(data->forLoopCount), 0)
    {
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
    std::vector<std::int64_t> memory;
    std::vector<std::int64_t> limits;
    Random random;
    Recording recording;

    QString input; // typed or given text not read yet starts at inputPosition
    qsizetype inputPosition = 0;
    QString echo; // lines taken since the last step, for its output
    bool waiting = false;

    int pc = 0;
    bool over = false;
    Step finalStep;
    std::uint64_t steps = 0;

    // Scratch of the step being run, kept to spare allocations.
    std::vector<Location> reads;
    std::vector<Location> writes;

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
    void recordWrite(const Location &location);
    void finish(Step &step, Evaluator &evaluator);
    std::uint64_t randomizeSeed();
};

void RunState::recordWrite(const Location &location)
{
    if (std::find(writes.begin(), writes.end(), location) == writes.end())
        writes.push_back(location);
}

void RunState::store(Evaluator &evaluator, const Target &target, std::int64_t value)
{
    Location cell;
    const int offset = evaluator.locate(target, cell);
    evaluator.storeOrdinal(target.variable, offset, value);
    recordWrite(cell);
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
        Location cell;
        const int offset = evaluator.locate(target, cell);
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
        recordWrite(cell);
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

void RunState::execute(const Instruction &instruction, Evaluator &evaluator, QString &output)
{
    using Kind = Instruction::Kind;
    switch (instruction.kind) {
    case Kind::Assign: {
        // The value first, then the cell: the step has read what it used
        // even when the index turns out to be outside the array.
        Location cell;
        const Expression &value = data->expressions[static_cast<std::size_t>(instruction.a)];
        if (value.type.base == Type::Base::Real) {
            const long double number = evaluator.real(instruction.a);
            evaluator.storeReal(evaluator.locate(instruction.target, cell), number);
        } else {
            const std::int64_t number = evaluator.ordinal(instruction.a);
            evaluator.storeOrdinal(instruction.target.variable,
                                   evaluator.locate(instruction.target, cell), number);
        }
        recordWrite(cell);
        ++pc;
        return;
    }
    case Kind::Write:
        write(instruction, evaluator, output);
        ++pc;
        return;
    case Kind::Inc:
    case Kind::Dec: {
        Location cell;
        const int offset = evaluator.locate(instruction.target, cell);
        const std::int64_t amount = instruction.a >= 0 ? evaluator.ordinal(instruction.a) : 1;
        std::int64_t result = 0;
        const bool overflow = instruction.kind == Kind::Inc
                                  ? __builtin_add_overflow(evaluator.load(offset), amount, &result)
                                  : __builtin_sub_overflow(evaluator.load(offset), amount, &result);
        if (overflow)
            throw RunError{QStringLiteral("переполнение: результат не помещается в 64 бита")};
        evaluator.storeOrdinal(instruction.target.variable, offset, result);
        recordWrite(cell);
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
        limits[static_cast<std::size_t>(instruction.loop)] = to;
        ++pc;
        return;
    }
    case Kind::ForNext: {
        const int offset =
            data->storage[static_cast<std::size_t>(instruction.target.variable)].offset;
        const std::int64_t value = evaluator.load(offset);
        if (value == limits[static_cast<std::size_t>(instruction.loop)]) {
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
    case Kind::Break:
    case Kind::Continue:
    case Kind::Jump: pc = instruction.jump; return;
    case Kind::Read:
    case Kind::End: break;
    }
}

void RunState::finish(Step &step, Evaluator &evaluator)
{
    step.written.reserve(writes.size());
    for (const Location &location : writes)
        step.written.push_back(Access{location, evaluator.valueAt(location)});
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const Location &location = reads[k];
        if (std::find(writes.begin(), writes.end(), location) != writes.end()
            || std::find(reads.begin(), reads.begin() + static_cast<std::ptrdiff_t>(k), location)
                   != reads.begin() + static_cast<std::ptrdiff_t>(k))
            continue;
        step.read.push_back(Access{location, evaluator.valueAt(location)});
    }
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
    reads.clear();
    writes.clear();
    Evaluator evaluator(*data, &memory, &random);
    evaluator.reads = &reads;
    Step step;
    step.output = std::move(echo);
    echo.clear();
    const std::vector<Instruction> &instructions = data->instructions;
    while (instructions[static_cast<std::size_t>(pc)].kind == Instruction::Kind::Jump)
        pc = instructions[static_cast<std::size_t>(pc)].jump;
    const Instruction &instruction = instructions[static_cast<std::size_t>(pc)];
    step.line = instruction.line;
    step.loops = data->loopSets[static_cast<std::size_t>(instruction.loopSet)];
    try {
        if (instruction.kind == Instruction::Kind::End) {
            step.kind = Step::Kind::Ended;
            step.line = 0;
            step.loops.clear();
            over = true;
            finalStep = step;
            ++steps;
            return step;
        }
        if (instruction.kind == Instruction::Kind::Read) {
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
        } else {
            execute(instruction, evaluator, step.output);
        }
    } catch (const RunError &error) {
        step.kind = Step::Kind::RuntimeError;
        step.error = QStringLiteral("Строка %1: %2")
                         .arg(error.line > 0 ? error.line : instruction.line)
                         .arg(error.message);
        finish(step, evaluator);
        over = true;
        finalStep = step;
        ++steps;
        return step;
    }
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
