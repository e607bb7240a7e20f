// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the lesson window through long random sequences of everything that
// can happen to it -- clicks on the buttons a user can reach, ticks of the
// timer while it runs, the keys of the keyboard and the presentation remote
// (stepping back among them), editing the lesson and leaving it as it was,
// switching tabs, closing the window -- and after every event compares all
// that the user can see with a reference model.
//
// The model is the lesson written down as data: the 26 states with their
// line, actions and successor, the button table, the run-control rules and
// the key table; for stepping back it keeps its own history of the run.
// It shares no code with the program; the only thing the two have in common
// is the stream of random array values, which each draws from its own twin
// of one seeded generator.
//
// Each run starts from a seed it prints. LESSON_MODEL_SEED=<n> repeats a run
// and LESSON_MODEL_SEQUENCES=<n> changes how many sequences it tries;
// LESSON_MODEL_SECONDS=<n> also ends it, between two sequences, once that
// many seconds have passed (under an emulator, whose speed depends on the
// machine). A failure reports the seed, the sequence and the shortest
// sequence of events found that still goes wrong.

#include "LessonProgram.h"
#include "ViewHelpers.h"
#include "pascal/Program.h"
#include "window/MemoryArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace {

const char *const unknownValue = "?!";

constexpr int lineCount = 30;

// The eighteen boxes of the memory area: the fifteen cells row by row, then
// the boxes of i, j and t.
constexpr int boxCount = 18;
constexpr int boxI = 15;
constexpr int boxJ = 16;
constexpr int boxT = 17;
constexpr int cellBox(int row, int col)
{
    return (row - 1) * 5 + (col - 1);
}

// The five buttons, in the order of the button bar.
enum Button { Start, Next, Stop, Auto, Pause };
constexpr int buttonCount = 5;
const char *const buttonNames[buttonCount] = {"bbStart", "bbNext", "bbStop", "bbAuto",
                                              "bbPauseAuto"};
const char *const buttonCaptions[buttonCount] = {"Start", "Next", "Stop", "Auto", "Pause"};

// The keys of the keyboard and the presentation remote.
enum Key { PageDown, Right, PageUp, Left, Backspace, F5, Escape, B, Period };
constexpr int keyCount = 9;
const Qt::Key qtKeys[keyCount] = {Qt::Key_PageDown, Qt::Key_Right,     Qt::Key_PageUp,
                                  Qt::Key_Left,     Qt::Key_Backspace, Qt::Key_F5,
                                  Qt::Key_Escape,   Qt::Key_B,         Qt::Key_Period};
const char *const keyNames[keyCount] = {"Page Down", "Right",  "Page Up", "Left", "Backspace",
                                        "F5",        "Escape", "B",       "."};
const char *const keyTexts[keyCount] = {"", "", "", "", "", "", "", "b", "."};

// The key table, on the first tab: a key clicks its button, or, when idle
// (Start enabled), the button it stands for then; a disabled button does
// nothing. The rest step back.
enum class KeyDoes { Click, StepBack };
struct KeyRow
{
    KeyDoes does;
    Button button = Start;
    Button whenIdle = Start;
};
const KeyRow keyTable[keyCount] = {
    {KeyDoes::Click, Next, Start},  // Page Down
    {KeyDoes::Click, Next, Start},  // Right
    {KeyDoes::StepBack},            // Page Up
    {KeyDoes::StepBack},            // Left
    {KeyDoes::StepBack},            // Backspace
    {KeyDoes::Click, Start, Start}, // F5
    {KeyDoes::Click, Stop, Stop},   // Escape
    {KeyDoes::Click, Pause, Auto},  // B
    {KeyDoes::Click, Pause, Auto},  // .
};

// Everything the user can see: what the model predicts, and what the window
// is compared with.
struct View
{
    std::array<QString, boxCount> captions;
    std::array<TColor, boxCount> colours{};
    std::array<TColor, lineCount> lineBackgrounds{};
    std::array<TColor, lineCount> letters{};
    QStringList screen;
    std::array<bool, buttonCount> enabled{};
    bool timerOn = false;
    int tab = 0;
    bool open = true;
};

// Where an action finds a row or a column of the array.
enum class Coord { I, J, One, Five };

// The steps the state table and the run-control handlers are written in.
enum class Op {
    // Step actions.
    ClearScreen,
    Mark,
    Tint,
    PaintNormal,
    PaintRead,
    AssignFirst, // the loop variable of `box` := 1
    AssignNext,  // the loop variable of `box` := itself + 1
    ResetCells,
    SetCellRandom,
    SetCellFromCell,
    SetCellFromT,
    ReadCell,
    PrintCell, // append the cell's value, "%3d", to the screen's last line
    AssignTFromCell,
    AddLine,
    ReplaceLastLine,
    // Run control.
    Buttons,
    Highlight,
    SetAuto,
    SetNextStep,
    Step,
    Timer,
    ShowText, // caption only, the colour stays
    CellCaptions,
    CallStop,
};

enum Enabling : char { On, Off, Keep };
using ButtonRow = std::array<Enabling, buttonCount>;

struct Action
{
    Op op;
    int box = -1;
    std::vector<int> lines = {};
    Coord row = Coord::I;
    Coord col = Coord::J;
    Coord fromRow = Coord::I;
    Coord fromCol = Coord::J;
    const char *text = nullptr;
    int number = 0;
    ButtonRow buttons = {};
};

Action clearScreen()
{
    return {.op = Op::ClearScreen};
}
Action mark(std::vector<int> lines)
{
    return {.op = Op::Mark, .lines = std::move(lines)};
}
Action tint(std::vector<int> lines)
{
    return {.op = Op::Tint, .lines = std::move(lines)};
}
Action normal(int box)
{
    return {.op = Op::PaintNormal, .box = box};
}
Action paintRead(int box)
{
    return {.op = Op::PaintRead, .box = box};
}
Action assignFirst(int box)
{
    return {.op = Op::AssignFirst, .box = box};
}
Action assignNext(int box)
{
    return {.op = Op::AssignNext, .box = box};
}
Action resetCells()
{
    return {.op = Op::ResetCells};
}
Action setCellRandom(Coord row, Coord col)
{
    return {.op = Op::SetCellRandom, .row = row, .col = col};
}
Action setCellFrom(Coord row, Coord col, Coord fromRow, Coord fromCol)
{
    return {
        .op = Op::SetCellFromCell, .row = row, .col = col, .fromRow = fromRow, .fromCol = fromCol};
}
Action setCellFromT(Coord row, Coord col)
{
    return {.op = Op::SetCellFromT, .row = row, .col = col};
}
Action readCell(Coord row, Coord col)
{
    return {.op = Op::ReadCell, .row = row, .col = col};
}
Action printCell(Coord row, Coord col)
{
    return {.op = Op::PrintCell, .row = row, .col = col};
}
Action tFromCell(Coord row, Coord col)
{
    return {.op = Op::AssignTFromCell, .fromRow = row, .fromCol = col};
}
Action addLine(const char *text)
{
    return {.op = Op::AddLine, .text = text};
}
Action replaceLastLine(const char *text)
{
    return {.op = Op::ReplaceLastLine, .text = text};
}
Action buttons(ButtonRow row)
{
    return {.op = Op::Buttons, .buttons = row};
}
Action highlight(int line)
{
    return {.op = Op::Highlight, .number = line};
}
Action setAuto(bool on)
{
    return {.op = Op::SetAuto, .number = on ? 1 : 0};
}
Action setNextStep(int state)
{
    return {.op = Op::SetNextStep, .number = state};
}
Action step()
{
    return {.op = Op::Step};
}
Action timer(bool on)
{
    return {.op = Op::Timer, .number = on ? 1 : 0};
}
Action showText(int box, const char *text)
{
    return {.op = Op::ShowText, .box = box, .text = text};
}
Action cellCaptions(const char *text)
{
    return {.op = Op::CellCaptions, .text = text};
}
Action callStop()
{
    return {.op = Op::CallStop};
}

// The state that follows: `next`, or, for a loop test, `exit` when the
// variable of `box` has passed `bound` and `next` otherwise. None for 200.
struct Successor
{
    int next = -1;
    int box = -1;
    int bound = 0;
    int exit = -1;
};
Successor go(int next)
{
    return {.next = next};
}
Successor loop(int box, int bound, int exit, int back)
{
    return {.next = back, .box = box, .bound = bound, .exit = exit};
}

struct State
{
    int number;
    int line; // highlighted first; 0: the state highlights nothing of its own
    std::vector<Action> actions;
    Successor successor;
};

const std::vector<int> fillBlock = {7, 8, 9};
const std::vector<int> firstPrintBlock = {11, 12, 13, 14, 15, 16};
const std::vector<int> swapBlock = {17, 18, 19, 20, 21, 22};
const std::vector<int> secondPrintBlock = {24, 25, 26, 27, 28, 29};

using enum Coord;

// clang-format off
const std::vector<State> lessonStates = {
    {0, 6, {clearScreen(), mark({})}, go(5)},
    {5, 7, {assignFirst(boxI), mark(fillBlock)}, go(7)},
    {7, 8, {tint({8, 9}), normal(boxI), assignFirst(boxJ)}, go(10)},
    {10, 9, {normal(boxI), normal(boxJ), resetCells(), setCellRandom(I, J)}, go(18)},
    {18, 8, {resetCells(), assignNext(boxJ)}, loop(boxJ, 5, 20, 10)},
    {20, 7, {mark(fillBlock), resetCells(), assignNext(boxI)}, loop(boxI, 3, 28, 7)},
    {28, 10, {resetCells(), normal(boxI), normal(boxJ), addLine("Исходный массив:"), addLine(""), mark({})}, go(30)},
    {30, 11, {normal(boxJ), assignFirst(boxI), mark(firstPrintBlock)}, go(35)},
    {35, 13, {tint({13, 14}), normal(boxI), assignFirst(boxJ)}, go(40)},
    {40, 14, {normal(boxI), normal(boxJ), resetCells(), readCell(I, J), printCell(I, J)}, go(50)},
    {50, 13, {resetCells(), assignNext(boxJ)}, loop(boxJ, 5, 53, 40)},
    {53, 15, {resetCells(), normal(boxI), normal(boxJ), addLine(""), mark(firstPrintBlock)}, go(55)},
    {55, 11, {mark(firstPrintBlock), resetCells(), assignNext(boxI)}, loop(boxI, 3, 70, 35)},
    {70, 17, {normal(boxJ), normal(boxT), assignFirst(boxI), mark(swapBlock)}, go(80)},
    {80, 19, {resetCells(), readCell(I, One), normal(boxI), normal(boxJ), tFromCell(I, One)}, go(85)},
    {85, 20, {resetCells(), setCellFrom(I, One, I, Five), readCell(I, Five), normal(boxT)}, go(90)},
    {90, 21, {resetCells(), setCellFromT(I, Five), normal(boxT), paintRead(boxT)}, go(95)},
    {95, 17, {mark(swapBlock), resetCells(), normal(boxT), assignNext(boxI)}, loop(boxI, 3, 100, 80)},
    {100, 23, {resetCells(), normal(boxI), normal(boxJ), replaceLastLine("Новый массив:"), addLine(""), mark({})}, go(110)},
    {110, 24, {normal(boxJ), assignFirst(boxI), mark(secondPrintBlock)}, go(120)},
    {120, 26, {tint({26, 27}), normal(boxI), assignFirst(boxJ)}, go(130)},
    {130, 27, {normal(boxI), normal(boxJ), resetCells(), readCell(I, J), printCell(I, J)}, go(140)},
    {140, 26, {resetCells(), assignNext(boxJ)}, loop(boxJ, 5, 150, 130)},
    {150, 28, {resetCells(), normal(boxI), normal(boxJ), addLine(""), mark(secondPrintBlock)}, go(160)},
    {160, 24, {mark(secondPrintBlock), resetCells(), assignNext(boxI)}, loop(boxI, 3, 200, 120)},
    {200, 0, {callStop()}, {}},
};
// clang-format on

// The button table: Start, Next, Stop, Auto, Pause.
const ButtonRow afterStartUp = {On, Off, Off, On, Off};
const ButtonRow afterStart = {Off, On, On, Off, On};
const ButtonRow afterAuto = {Off, Off, On, Off, On};
const ButtonRow afterPauseLeavingAuto = {Keep, On, Keep, Keep, Keep};
const ButtonRow afterPauseEnteringAuto = {Keep, Off, Keep, Keep, Keep};
const ButtonRow afterStop = {On, Off, Off, On, Off};

const std::vector<Action> onStart = {buttons(afterStart), highlight(0), setAuto(false),
                                     setNextStep(0), step()};
const std::vector<Action> onNext = {step()};
const std::vector<Action> onAuto = {buttons(afterAuto), setAuto(true), setNextStep(0), step(),
                                    timer(true)};
const std::vector<Action> onTick = {timer(false), step()};
const std::vector<Action> onPauseLeavingAuto = {setAuto(false), timer(false),
                                                buttons(afterPauseLeavingAuto)};
const std::vector<Action> onPauseEnteringAuto = {buttons(afterPauseEnteringAuto), setAuto(true),
                                                 timer(true)};
const std::vector<Action> onStop = {
    timer(false),
    setAuto(false),
    setNextStep(0),
    highlight(0),
    buttons(afterStop),
    showText(boxI, unknownValue),
    normal(boxI),
    showText(boxJ, unknownValue),
    normal(boxJ),
    showText(boxT, unknownValue),
    normal(boxT),
    mark({}),
    resetCells(),
    cellCaptions(unknownValue),
    addLine("Программа закончена..."),
};
// Closing ends the program: nothing is left to run.
const std::vector<Action> onClose = {timer(false), setAuto(false)};

const std::vector<int> blueAtStartUp = {4, 7, 8, 9, 17, 18, 19, 20, 21, 22};

// The twin generators: the window's and the model's draw the same numbers.
std::function<int(int)> randomSource(std::uint64_t seed)
{
    auto generator = std::make_shared<std::mt19937>(std::uint32_t(seed ^ (seed >> 32)));
    return [generator](int range) { return int((*generator)() % std::uint32_t(range)); };
}

class Lesson
{
public:
    explicit Lesson(std::uint64_t valueSeed) : random(randomSource(valueSeed))
    {
        view.captions.fill(QString::fromLatin1(unknownValue));
        view.colours.fill(infoBk);
        view.lineBackgrounds.fill(white);
        view.letters.fill(black);
        for (int line : blueAtStartUp)
            view.letters[std::size_t(line - 1)] = blue;
        applyButtons(afterStartUp);
    }

    const View &seen() const { return view; }
    bool isAuto() const { return automatic; }
    int nextStep() const { return nextState; }
    const std::set<int> &statesVisited() const { return visited; }

    int stepsBack() const { return restored; }
    int valuesReplayed() const { return replayed; }

    void click(Button button)
    {
        switch (button) {
        case Start:
            beginRun();
            perform(onStart);
            break;
        case Next: perform(onNext); break;
        case Stop: perform(onStop); break;
        case Auto:
            beginRun();
            perform(onAuto);
            break;
        case Pause: perform(automatic ? onPauseLeavingAuto : onPauseEnteringAuto); break;
        }
    }
    void tick() { perform(onTick); }
    void press(Key key)
    {
        if (view.tab != 0)
            return;
        const KeyRow &row = keyTable[key];
        if (row.does == KeyDoes::StepBack) {
            stepBack();
            return;
        }
        const Button button = view.enabled[Start] ? row.whenIdle : row.button;
        if (view.enabled[button])
            click(button);
    }
    void showTab(int tab) { view.tab = tab; }
    // F2, one of the stepping keys, Ctrl+Z, Escape: on the first tab,
    // editing stops a run in progress; the keys only move the caret or type
    // what Ctrl+Z takes back, so the lesson stays the lesson.
    void edit()
    {
        if (view.tab == 0 && !view.enabled[Start])
            click(Stop);
    }
    void close()
    {
        perform(onClose);
        view.open = false;
    }

private:
    // What a step back returns to: all that a step changes.
    struct Shown
    {
        View view;
        int i, j, t;
        std::array<std::array<int, 6>, 4> A;
        int nextState;
        std::size_t valuesUsed;
    };

    // A run begins: its history and its values start afresh.
    void beginRun()
    {
        history.clear();
        drawn.clear();
        valuesUsed = 0;
    }

    // Idle: a stopped run cannot be resumed. In automatic mode first what
    // Pause does; on the run's first step nothing more.
    void stepBack()
    {
        if (view.enabled[Start])
            return;
        if (automatic)
            click(Pause);
        if (history.size() < 2)
            return;
        history.pop_back();
        const Shown &back = history.back();
        view.captions = back.view.captions;
        view.colours = back.view.colours;
        view.lineBackgrounds = back.view.lineBackgrounds;
        view.letters = back.view.letters;
        view.screen = back.view.screen;
        i = back.i;
        j = back.j;
        t = back.t;
        A = back.A;
        nextState = back.nextState;
        valuesUsed = back.valuesUsed;
        ++restored;
    }

    // A value drawn earlier in this run and stepped back over comes again.
    int randomValue()
    {
        if (valuesUsed < drawn.size()) {
            ++replayed;
            return drawn[valuesUsed++];
        }
        drawn.push_back(random(10) + 1);
        return drawn[valuesUsed++];
    }

    void perform(const std::vector<Action> &actions)
    {
        for (const Action &action : actions)
            perform(action);
    }

    int &variable(int box) { return box == boxI ? i : box == boxJ ? j : t; }

    int coordinate(Coord coord) const
    {
        switch (coord) {
        case I: return i;
        case J: return j;
        case One: return 1;
        case Five: return 5;
        }
        return 0;
    }

    void show(int box, int value)
    {
        view.captions[std::size_t(box)] = QString::number(value);
        view.colours[std::size_t(box)] = yellow;
    }

    void writeCell(Coord row, Coord col, int value)
    {
        const int r = coordinate(row);
        const int c = coordinate(col);
        A[std::size_t(r)][std::size_t(c)] = value;
        show(cellBox(r, c), value);
    }

    int cell(Coord row, Coord col) const
    {
        return A[std::size_t(coordinate(row))][std::size_t(coordinate(col))];
    }

    void applyButtons(const ButtonRow &row)
    {
        for (std::size_t b = 0; b < row.size(); ++b)
            if (row[b] != Keep)
                view.enabled[b] = row[b] == On;
    }

    void perform(const Action &action)
    {
        switch (action.op) {
        case Op::ClearScreen: view.screen.clear(); break;
        case Op::Mark:
            for (int line = 1; line <= lineCount; ++line)
                view.letters[std::size_t(line - 1)] = black;
            [[fallthrough]];
        case Op::Tint:
            for (int line : action.lines)
                view.letters[std::size_t(line - 1)] = action.op == Op::Mark ? blue : violet;
            break;
        case Op::PaintNormal: view.colours[std::size_t(action.box)] = infoBk; break;
        case Op::PaintRead: view.colours[std::size_t(action.box)] = lightOrange; break;
        case Op::AssignFirst:
            variable(action.box) = 1;
            show(action.box, 1);
            break;
        case Op::AssignNext:
            variable(action.box) += 1;
            show(action.box, variable(action.box));
            break;
        case Op::ResetCells:
            for (int box = 0; box < 15; ++box)
                view.colours[std::size_t(box)] = infoBk;
            break;
        case Op::SetCellRandom: writeCell(action.row, action.col, randomValue()); break;
        case Op::SetCellFromCell:
            writeCell(action.row, action.col, cell(action.fromRow, action.fromCol));
            break;
        case Op::SetCellFromT: writeCell(action.row, action.col, t); break;
        case Op::ReadCell:
            view.colours[std::size_t(cellBox(coordinate(action.row), coordinate(action.col)))] =
                lightOrange;
            break;
        case Op::PrintCell:
            view.screen.last() +=
                QString::number(cell(action.row, action.col)).rightJustified(3, QLatin1Char(' '));
            break;
        case Op::AssignTFromCell:
            t = cell(action.fromRow, action.fromCol);
            show(boxT, t);
            break;
        case Op::AddLine: view.screen.append(QString::fromUtf8(action.text)); break;
        case Op::ReplaceLastLine: view.screen.last() = QString::fromUtf8(action.text); break;
        case Op::Buttons: applyButtons(action.buttons); break;
        case Op::Highlight:
            view.lineBackgrounds.fill(white);
            if (action.number >= 1 && action.number <= lineCount)
                view.lineBackgrounds[std::size_t(action.number - 1)] = yellow;
            break;
        case Op::SetAuto: automatic = action.number != 0; break;
        case Op::SetNextStep: nextState = action.number; break;
        case Op::Step: performStep(); break;
        case Op::Timer: view.timerOn = action.number != 0; break;
        case Op::ShowText:
            view.captions[std::size_t(action.box)] = QString::fromUtf8(action.text);
            break;
        case Op::CellCaptions:
            for (int box = 0; box < 15; ++box)
                view.captions[std::size_t(box)] = QString::fromUtf8(action.text);
            break;
        case Op::CallStop: perform(onStop); break;
        }
    }

    void performStep()
    {
        const auto state = std::find_if(lessonStates.begin(), lessonStates.end(),
                                        [this](const State &s) { return s.number == nextState; });
        if (state == lessonStates.end())
            return;
        visited.insert(state->number);
        if (state->line != 0)
            perform(highlight(state->line));
        perform(state->actions);
        const Successor &successor = state->successor;
        if (successor.next < 0)
            return;
        nextState = successor.box >= 0 && variable(successor.box) > successor.bound
                        ? successor.exit
                        : successor.next;
        if (automatic)
            view.timerOn = true;
        history.push_back({view, i, j, t, A, nextState, valuesUsed});
    }

    View view;
    bool automatic = false;
    int nextState = 0;
    int i = 0;
    int j = 0;
    int t = 0;
    std::array<std::array<int, 6>, 4> A{};
    std::function<int(int)> random;
    std::set<int> visited;
    std::vector<Shown> history; // after each step of the current run
    std::vector<int> drawn;     // the values of the current run, in order
    std::size_t valuesUsed = 0;
    int restored = 0;
    int replayed = 0;
};

enum class Kind { Click, Tick, Key, Tab, Close, Wait, Edit };

// The keys pressed while editing, which must step nothing there.
const Key editingKeys[] = {PageDown, Right, PageUp, Left, Backspace, B, Period};
constexpr int editingKeyCount = int(std::size(editingKeys));

struct Event
{
    Kind kind;
    int which = 0; // the button for a click, the key, the page for a tab switch, the
                   // key pressed while editing
};

QString describe(const Event &event)
{
    switch (event.kind) {
    case Kind::Click:
        return QStringLiteral("click %1").arg(QLatin1String(buttonCaptions[event.which]));
    case Kind::Tick: return QStringLiteral("tick");
    case Kind::Key: return QStringLiteral("key %1").arg(QLatin1String(keyNames[event.which]));
    case Kind::Tab: return QStringLiteral("tab %1").arg(event.which + 1);
    case Kind::Close: return QStringLiteral("close");
    case Kind::Wait: return QStringLiteral("wait");
    case Kind::Edit:
        return QStringLiteral("edit with %1")
            .arg(QLatin1String(keyNames[editingKeys[event.which]]));
    }
    return {};
}

QString describe(const std::vector<Event> &events)
{
    // Runs of the same event are written once with a count: "click Next ×12".
    QStringList parts;
    for (std::size_t at = 0; at < events.size();) {
        std::size_t end = at + 1;
        while (end < events.size() && events[end].kind == events[at].kind
               && events[end].which == events[at].which)
            ++end;
        parts << (end - at > 1 ? QStringLiteral("%1 ×%2").arg(describe(events[at])).arg(end - at)
                               : describe(events[at]));
        at = end;
    }
    return parts.join(QStringLiteral(", "));
}

QString colourName(TColor colour)
{
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

class Harness
{
public:
    explicit Harness(std::uint64_t valueSeed)
        : lesson(valueSeed), window(std::make_unique<TForm1>(randomSource(valueSeed)))
    {
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c)
                boxes[std::size_t(cellBox(r, c))] =
                    window->findChild<TPanel *>(QStringLiteral("za%1%2").arg(r).arg(c));
        boxes[boxI] = window->z_i;
        boxes[boxJ] = window->z_j;
        boxes[boxT] = window->z_k;
        for (int b = 0; b < buttonCount; ++b)
            buttonWidgets[std::size_t(b)] =
                window->findChild<QAbstractButton *>(QLatin1String(buttonNames[b]));
        tabs = window->PageControl1->tabBar();
        for (int b = 0; b < boxCount; ++b)
            if (!boxes[std::size_t(b)])
                missing << QStringLiteral("box %1 of the memory area is missing").arg(b);
        for (int b = 0; b < buttonCount; ++b)
            if (!buttonWidgets[std::size_t(b)])
                missing << QStringLiteral("%1 is missing").arg(QLatin1String(buttonNames[b]));
        window->show();
    }

    const Lesson &model() const { return lesson; }
    TForm1 &form() const { return *window; }

    bool allowed(const Event &event) const
    {
        const View &view = lesson.seen();
        switch (event.kind) {
        case Kind::Click:
            return view.open && view.tab == 0 && view.enabled[std::size_t(event.which)];
        case Kind::Tick: return view.open && view.timerOn;
        case Kind::Key: return view.open;
        case Kind::Tab: return view.open && event.which != view.tab;
        case Kind::Close: return view.open;
        case Kind::Wait: return !view.open;
        case Kind::Edit: return view.open;
        }
        return false;
    }

    // Applies an allowed event to both; returns what could not be done as a
    // user would do it, if anything.
    QString apply(const Event &event)
    {
        switch (event.kind) {
        case Kind::Click: {
            QAbstractButton *button = buttonWidgets[std::size_t(event.which)];
            if (!button->isVisible())
                return QStringLiteral("%1 is not on screen")
                    .arg(QLatin1String(buttonNames[event.which]));
            QTest::mouseClick(button, Qt::LeftButton);
            lesson.click(Button(event.which));
            break;
        }
        case Kind::Tick:
            // The timer's own signal, as its expiry raises it.
            emit window->Timer1->OnTimer();
            lesson.tick();
            break;
        case Kind::Key: {
            // On the first tab the key goes wherever the focus happens to
            // be; on the second the user types into the text box.
            if (lesson.seen().tab == 1)
                window->Memo1->setFocus(Qt::MouseFocusReason);
            QWidget *focus = window->focusWidget();
            QTest::sendKeyEvent(QTest::Click, focus ? focus : window.get(), qtKeys[event.which],
                                QLatin1String(keyTexts[event.which]), Qt::NoModifier);
            lesson.press(Key(event.which));
            break;
        }
        case Kind::Tab:
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(event.which).center());
            lesson.showTab(event.which);
            break;
        case Kind::Close:
            window->close();
            lesson.close();
            break;
        case Kind::Wait:
            // Whatever is still queued for the closed window gets delivered.
            QCoreApplication::processEvents();
            break;
        case Kind::Edit: {
            if (lesson.seen().tab == 1)
                window->Memo1->setFocus(Qt::MouseFocusReason);
            const Key key = editingKeys[event.which];
            const auto pressKey = [this](Qt::Key qtKey, const QString &text,
                                         Qt::KeyboardModifiers modifiers) {
                QWidget *focus = window->focusWidget();
                QTest::sendKeyEvent(QTest::Click, focus ? focus : window.get(), qtKey, text,
                                    modifiers);
            };
            pressKey(Qt::Key_F2, {}, Qt::NoModifier);
            if (lesson.seen().tab == 0 && !window->isEditing())
                return QStringLiteral("F2 did not begin editing");
            pressKey(qtKeys[key], QLatin1String(keyTexts[key]), Qt::NoModifier);
            pressKey(Qt::Key_Z, {}, Qt::ControlModifier);
            pressKey(Qt::Key_Escape, {}, Qt::NoModifier);
            if (window->isEditing())
                return QStringLiteral("Escape did not end editing");
            lesson.edit();
            break;
        }
        }
        return {};
    }

    // Everything the user can see that differs from the model; empty when
    // all agrees.
    QStringList differences() const
    {
        if (!missing.isEmpty())
            return missing;
        const View &expected = lesson.seen();
        QStringList found;
        for (int b = 0; b < boxCount; ++b) {
            const TPanel *box = boxes[std::size_t(b)];
            if (box->caption() != expected.captions[std::size_t(b)])
                found << QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                             .arg(box->objectName(), box->caption(),
                                  expected.captions[std::size_t(b)]);
            if (box->color() != expected.colours[std::size_t(b)])
                found << QStringLiteral("%1 is %2, expected %3")
                             .arg(box->objectName(), colourName(box->color()),
                                  colourName(expected.colours[std::size_t(b)]));
        }
        const std::vector<TLabel *> &lines = window->codeLines();
        if (int(lines.size()) != lineCount) {
            found << QStringLiteral("the listing has %1 lines").arg(lines.size());
        } else {
            for (int n = 0; n < lineCount; ++n) {
                if (lines[std::size_t(n)]->color() != expected.lineBackgrounds[std::size_t(n)])
                    found << QStringLiteral("line %1 is on %2, expected %3")
                                 .arg(n + 1)
                                 .arg(colourName(lines[std::size_t(n)]->color()),
                                      colourName(expected.lineBackgrounds[std::size_t(n)]));
                if (lines[std::size_t(n)]->fontColor() != expected.letters[std::size_t(n)])
                    found << QStringLiteral("line %1 has letters in %2, expected %3")
                                 .arg(n + 1)
                                 .arg(colourName(lines[std::size_t(n)]->fontColor()),
                                      colourName(expected.letters[std::size_t(n)]));
            }
        }
        const QStringList screen = screenLines(window->mOut);
        if (screen != expected.screen)
            found << QStringLiteral("the screen shows [%1], expected [%2]")
                         .arg(screen.join(QLatin1Char('|')),
                              expected.screen.join(QLatin1Char('|')));
        for (int b = 0; b < buttonCount; ++b)
            if (buttonWidgets[std::size_t(b)]->isEnabled() != expected.enabled[std::size_t(b)])
                found << QStringLiteral("%1 is %2")
                             .arg(QLatin1String(buttonNames[b]),
                                  QLatin1String(expected.enabled[std::size_t(b)] ? "disabled"
                                                                                 : "enabled"));
        if (window->Timer1->isEnabled() != expected.timerOn)
            found << QStringLiteral("the timer is %1").arg(expected.timerOn ? "off" : "on");
        if (window->PageControl1->currentIndex() != expected.tab)
            found << QStringLiteral("tab %1 is shown, expected tab %2")
                         .arg(window->PageControl1->currentIndex() + 1)
                         .arg(expected.tab + 1);
        if (window->isVisible() != expected.open)
            found
                << QStringLiteral("the window is %1").arg(expected.open ? "hidden" : "still shown");
        return found;
    }

    // The same comparison on rendered pixels, for the boxes and the listing
    // of the first tab.
    QStringList renderedDifferences() const
    {
        if (!missing.isEmpty())
            return missing;
        const View &expected = lesson.seen();
        QStringList found;
        for (int b = 0; b < boxCount; ++b) {
            const QImage image = boxes[std::size_t(b)]->grab().toImage();
            // Just inside the sunken edge and the bevel: the box's own colour.
            const QRgb seen = image.pixel(4, 4);
            if (seen != shownAs(expected.colours[std::size_t(b)]))
                found << QStringLiteral("%1 is painted #%2, expected %3")
                             .arg(boxes[std::size_t(b)]->objectName())
                             .arg(seen & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                             .arg(colourName(expected.colours[std::size_t(b)]));
        }
        const std::vector<TLabel *> &lines = window->codeLines();
        for (int n = 0; n < lineCount && n < int(lines.size()); ++n) {
            const QImage image = lines[std::size_t(n)]->grab().toImage();
            const QRgb background = shownAs(expected.lineBackgrounds[std::size_t(n)]);
            if (image.pixel(image.width() - 2, 1) != background)
                found << QStringLiteral("line %1 is painted on #%2")
                             .arg(n + 1)
                             .arg(image.pixel(image.width() - 2, 1) & 0xFFFFFF, 6, 16,
                                  QLatin1Char('0'));
            // The letters: some pixels of exactly their colour, none of the
            // other two letter colours.
            const QRgb letters = shownAs(expected.letters[std::size_t(n)]);
            bool lettersSeen = false;
            bool othersSeen = false;
            for (int y = 0; y < image.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = row[x] | 0xFF000000;
                    lettersSeen = lettersSeen || pixel == letters;
                    for (TColor other : {black, blue, violet})
                        if (other != expected.letters[std::size_t(n)] && pixel == shownAs(other))
                            othersSeen = true;
                }
            }
            if (!lettersSeen || othersSeen)
                found << QStringLiteral("line %1 is not drawn in %2")
                             .arg(n + 1)
                             .arg(colourName(expected.letters[std::size_t(n)]));
        }
        return found;
    }

private:
    Lesson lesson;
    std::unique_ptr<TForm1> window;
    std::array<TPanel *, boxCount> boxes{};
    std::array<QAbstractButton *, buttonCount> buttonWidgets{};
    QTabBar *tabs = nullptr;
    QStringList missing;
};

std::uint64_t splitMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// How eager the user is to press each button or wander off: every sequence
// draws its own, so some stop early and often while others sit through
// whole lessons.
struct Temperament
{
    double start, next, stop, automatic, pause, tick, tab, keys, back, edit;
};

Temperament drawTemperament(std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> rare(0.0, 1.0);
    std::uniform_real_distribution<double> some(0.0, 4.0);
    return {1.0 + some(rng),
            20.0,
            rare(rng) * rare(rng) * 2.0,
            1.0 + some(rng),
            rare(rng) * 3.0,
            20.0,
            rare(rng) * 2.0,
            some(rng) * some(rng),
            rare(rng) * 12.0,
            rare(rng) * rare(rng) * 2.0};
}

Event drawEvent(const Harness &harness, const Temperament &temperament, std::mt19937_64 &rng)
{
    std::vector<std::pair<Event, double>> choices;
    const auto offer = [&](Event event, double weight) {
        if (weight > 0 && harness.allowed(event))
            choices.emplace_back(event, weight);
    };
    offer({Kind::Click, Start}, temperament.start);
    offer({Kind::Click, Next}, temperament.next);
    offer({Kind::Click, Stop}, temperament.stop);
    offer({Kind::Click, Auto}, temperament.automatic);
    offer({Kind::Click, Pause}, temperament.pause);
    offer({Kind::Tick}, temperament.tick);
    // The keys that step on or switch modes share one weight, the three
    // that step back another: some sequences go back and forth a lot.
    for (int key = 0; key < keyCount; ++key)
        offer({Kind::Key, key}, keyTable[key].does == KeyDoes::StepBack ? temperament.back / 3
                                                                        : temperament.keys / 6);
    for (int key = 0; key < editingKeyCount; ++key)
        offer({Kind::Edit, key}, temperament.edit / editingKeyCount);
    offer({Kind::Tab, 0}, 1.0);
    offer({Kind::Tab, 1}, temperament.tab);
    offer({Kind::Wait}, 1.0);
    double total = 0;
    for (const auto &choice : choices)
        total += choice.second;
    double pick = std::uniform_real_distribution<double>(0.0, total)(rng);
    for (const auto &choice : choices) {
        if (pick < choice.second)
            return choice.first;
        pick -= choice.second;
    }
    return choices.back().first;
}

struct Failure
{
    std::vector<Event> path; // the events performed, the last one going wrong
    bool rendered = false;   // seen only in the rendered pixels
    QStringList differences;
};

// What a run of a sequence covered, to be sure the sequences reach every
// corner of the lesson.
struct Coverage
{
    std::set<int> states;
    int endedByTick = 0;
    int endedByNext = 0;
    int closedInAuto = 0;
    int closedByHand = 0;
    int closedIdle = 0;
    int pausedIntoAuto = 0;
    int tabSwitchesInAuto = 0;
    int renderedChecks = 0;
    int stepsBack = 0;
    int valuesReplayed = 0;
    int stepsBackInAuto = 0;
    int keysOnSecondTab = 0;
    int editsDuringARun = 0;
    int editsAtRest = 0;
};

// Where a replay's events come from: the next one for the harness as it
// stands, or none to end the replay.
using EventSource = std::function<std::optional<Event>(const Harness &harness)>;

// What a replay reports as it goes, for the coverage of a run: each event
// that was performed and agreed, with the model's view, mode and state just
// before it; each comparison of rendered pixels; and the harness once the
// last event is done.
struct ReplayWatcher
{
    std::function<void(const Harness &, const Event &, const View &before, bool wasAuto,
                       int stateBefore)>
        performed;
    std::function<void()> rendered;
    std::function<void(const Harness &)> finished;
};

// Compare rendered pixels after no event, or after the last one performed.
constexpr int renderNever = -1;
constexpr int renderAfterLast = std::numeric_limits<int>::max();

// Performs the events `next` hands out on a new window and the model,
// skipping those the model does not allow at that point, so that a shortened
// sequence stays one a user could perform; stops at the first disagreement.
// Rendered pixels are compared only after the event numbered `renderAt`
// (from 0, among those performed) or after the last: rendering after every
// event would make shrinking crawl.
std::optional<Failure> replay(std::uint64_t valueSeed, const EventSource &next, int renderAt,
                              const ReplayWatcher &watcher = {})
{
    Harness harness(valueSeed);
    Failure failure;
    failure.differences = harness.differences();
    const auto renderedDifferences = [&] {
        if (!failure.differences.isEmpty() || !harness.model().seen().open
            || harness.model().seen().tab != 0)
            return;
        failure.differences = harness.renderedDifferences();
        failure.rendered = true;
        if (watcher.rendered)
            watcher.rendered();
    };
    while (failure.differences.isEmpty()) {
        const std::optional<Event> event = next(harness);
        if (!event)
            break;
        if (!harness.allowed(*event))
            continue;
        const View before = harness.model().seen();
        const bool wasAuto = harness.model().isAuto();
        const int stateBefore = harness.model().nextStep();
        failure.path.push_back(*event);
        const QString refused = harness.apply(*event);
        failure.differences = harness.differences();
        if (!refused.isEmpty())
            failure.differences.prepend(refused);
        if (int(failure.path.size()) - 1 == renderAt)
            renderedDifferences();
        if (failure.differences.isEmpty() && watcher.performed)
            watcher.performed(harness, *event, before, wasAuto, stateBefore);
    }
    if (renderAt == renderAfterLast)
        renderedDifferences();
    if (watcher.finished)
        watcher.finished(harness);
    if (failure.differences.isEmpty())
        return std::nullopt;
    return failure;
}

// Hands out `events` one after the other.
EventSource eventsOf(const std::vector<Event> &events)
{
    return [&events, index = std::size_t(0)](const Harness &) mutable -> std::optional<Event> {
        if (index == events.size())
            return std::nullopt;
        return events[index++];
    };
}

// Delta debugging: drops ever smaller runs of events while the sequence
// still goes wrong, within a budget of replays.
Failure shrink(std::uint64_t valueSeed, Failure failure)
{
    const bool rendered = failure.rendered;
    QElapsedTimer budget;
    budget.start();
    constexpr qint64 budgetMilliseconds = 60 * 1000;
    for (std::size_t chunk = failure.path.size() / 2;
         chunk >= 1 && budget.elapsed() < budgetMilliseconds;) {
        bool dropped = false;
        for (std::size_t from = 0;
             from < failure.path.size() && budget.elapsed() < budgetMilliseconds;) {
            std::vector<Event> candidate = failure.path;
            candidate.erase(candidate.begin() + std::ptrdiff_t(from),
                            candidate.begin()
                                + std::ptrdiff_t(std::min(candidate.size(), from + chunk)));
            if (std::optional<Failure> smaller = replay(valueSeed, eventsOf(candidate),
                                                        rendered ? renderAfterLast : renderNever)) {
                failure = *std::move(smaller);
                dropped = true;
            } else {
                from += chunk;
            }
        }
        chunk = dropped ? std::min(chunk, failure.path.size() / 2) : chunk / 2;
    }
    return failure;
}

std::uint64_t seedFromEnvironment(const char *name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// Teachers' own programs, driven the same way. Their steps are the
// engine's, which this test does not model; what it models is what the
// window must do with them whatever they are: the button table and the
// timer, no step while the program waits for input, and the history of the
// run -- a position shown again, by stepping back or forward over ground
// already covered, looks exactly as it did the first time, with the same
// random values and the same input. A run that has ended, by itself or by
// Stop, stays: it is stepped back into and forward to its end again, which
// looks as it first did, until Start or Auto begins the next.
const QStringList ownPrograms = {
    QStringLiteral("{ Ввод в цикле }\n"
                   "program p1;\n"
                   "var i, s: integer;\n"
                   "  a: array[1..3] of integer;\n"
                   "begin\n"
                   "  s := 0;\n"
                   "  for i := 1 to 3 do\n"
                   "  begin\n"
                   "    write('a[', i, '] = ');\n"
                   "    readln(a[i]);\n"
                   "    s := s + a[i];\n"
                   "  end;\n"
                   "  writeln('s = ', s);\n"
                   "end.\n"),
    QStringLiteral("program p2;\n"
                   "var i, j: integer;\n"
                   "  b: array[0..2, 1..3] of integer;\n"
                   "begin\n"
                   "  randomize;\n"
                   "  for i := 0 to 2 do\n"
                   "    for j := 1 to 3 do\n"
                   "      b[i, j] := random(100);\n"
                   "  i := 0;\n"
                   "  while (i <= 2) and (b[i, 1] < 90) do\n"
                   "    i := i + 1;\n"
                   "  writeln(i);\n"
                   "end.\n"),
    QStringLiteral("program p3;\n"
                   "var x: real; n: integer; ok: boolean;\n"
                   "begin\n"
                   "  readln(n, x);\n"
                   "  ok := x > n;\n"
                   "  repeat\n"
                   "    n := n - 1;\n"
                   "    x := x / 2;\n"
                   "  until n <= 0;\n"
                   "  writeln(ok, ' ', x:0:3);\n"
                   "end.\n"),
    QStringLiteral("{ Подпрограммы }\n"
                   "program p4;\n"
                   "var i, k: integer;\n"
                   "  a: array[1..4] of integer;\n"
                   "procedure Swap(var x, y: integer);\n"
                   "var t: integer;\n"
                   "begin\n"
                   "  t := x; x := y; y := t;\n"
                   "end;\n"
                   "function Fact(n: integer): integer;\n"
                   "begin\n"
                   "  if n <= 1 then Fact := 1 else Fact := n * Fact(n - 1);\n"
                   "end;\n"
                   "begin\n"
                   "  randomize;\n"
                   "  for i := 1 to 4 do\n"
                   "    a[i] := random(5) + 1;\n"
                   "  readln(k);\n"
                   "  Swap(a[1], a[4]);\n"
                   "  for i := 1 to 4 do\n"
                   "    a[i] := Fact(a[i]) + k;\n"
                   "  writeln(a[1], ' ', a[4]);\n"
                   "end.\n"),
};

// Everything a user sees of an own program's window.
QStringList ownView(const TForm1 &form, const std::vector<pascal::Location> &locations)
{
    QStringList view;
    for (int n = 1; n <= form.listingLineCount(); ++n)
        view << QStringLiteral("line %1/%2")
                    .arg(form.listingLine(n).background)
                    .arg(form.listingLine(n).letters);
    for (const pascal::Location &location : locations) {
        const TPanel *box = form.memoryArea() ? form.memoryArea()->box(location) : nullptr;
        view << (box ? box->caption() + ' ' + colourName(box->color()) : QStringLiteral("none"));
    }
    view << screenLines(form.mOut) << enabledButtons(form)
         << QString::number(int(form.Timer1->isEnabled()));
    return view;
}

// The first entry that differs, for a failure message.
QString firstDifference(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype at = 0; at < std::max(actual.size(), expected.size()); ++at) {
        const QString seen = at < actual.size() ? actual[at] : QStringLiteral("(nothing)");
        const QString wanted = at < expected.size() ? expected[at] : QStringLiteral("(nothing)");
        if (seen != wanted)
            return QStringLiteral("entry %1 is \"%2\", expected \"%3\"").arg(at).arg(seen, wanted);
    }
    return {};
}

} // namespace

class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpMatchesTheModel();
    void randomSequencesMatchTheModel();
    void ownProgramsKeepTheirHistory();
};

void ModelTest::ownProgramsKeepTheirHistory()
{
    const std::uint64_t seed = seedFromEnvironment(
        "LESSON_MODEL_SEED",
        std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    const std::uint64_t sequences =
        std::max<std::uint64_t>(1, seedFromEnvironment("LESSON_MODEL_SEQUENCES", 2000) / 20);
    qInfo("seed %llu, %llu sequences of own programs", (unsigned long long)seed,
          (unsigned long long)sequences);
    QTemporaryDir folder;
    int stepsBack = 0;
    int revisits = 0;
    int inputs = 0;
    for (std::uint64_t sequence = 0; sequence < sequences; ++sequence) {
        std::mt19937_64 rng(splitMix(seed ^ splitMix(sequence)));
        const QString text = ownPrograms[qsizetype(rng() % std::uint64_t(ownPrograms.size()))];
        const QString path = folder.filePath(QStringLiteral("own%1.pas").arg(sequence));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        const auto compiled = pascal::Program::compile(text);
        const auto *program = std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
        QVERIFY2(program, "the program does not compile");
        std::vector<pascal::Location> locations;
        const std::vector<pascal::Variable> &variables = (*program)->variables();
        for (std::size_t v = 0; v < variables.size(); ++v) {
            pascal::Location location;
            location.variable = int(v);
            if (!variables[v].isArray()) {
                locations.push_back(location);
                continue;
            }
            const pascal::IndexRange rows = variables[v].ranges[0];
            const bool two = variables[v].ranges.size() > 1;
            const pascal::IndexRange columns = two ? variables[v].ranges[1] : rows;
            for (std::int64_t r = rows.low; r <= rows.high; ++r)
                for (std::int64_t c = two ? columns.low : 0; c <= (two ? columns.high : 0); ++c) {
                    location.index[0] = r;
                    location.index[1] = c;
                    locations.push_back(location);
                }
        }

        const bool calls = !(*program)->subprograms().empty();
        TForm1 form(alwaysSeven);
        form.show();
        QVERIFY(form.openProgramFile(path));
        // The run's history as first seen: position p at index p − 1, with
        // how it was reached: a step, or a call stepped over (F8), which
        // shows another position than a step from the same one and goes
        // back as one.
        struct Seen
        {
            bool over = false;
            QStringList view;
        };
        std::vector<Seen> history;
        int position = 0; // 0: idle; −1: waiting before the first step
        bool automatic = false;
        // The run has ended; its end is shown, or a step back into it.
        bool ended = false;
        bool atEnd = false;
        int endPosition = 0;
        QStringList endView;
        QStringList events;
        const auto fail = [&](const QString &what) {
            QFAIL(qPrintable(QStringLiteral("seed %1, sequence %2 (%3): %4\nevents: %5")
                                 .arg(seed)
                                 .arg(sequence)
                                 .arg(QFileInfo(path).fileName(), what, events.join(", "))));
        };
        // What the window shows but for the buttons and the timer, last in
        // the view, which follow the mode rather than the position.
        const auto shownNow = [&] {
            QStringList now = ownView(form, locations);
            now.resize(now.size() - 2);
            return now;
        };
        // After an event that showed `position`: as recorded, or recorded now.
        // Going forward says how; going back, to a position seen, does not.
        enum class Reached { Back, Step, Over };
        const auto shown = [&](Reached how) {
            const QStringList now = shownNow();
            const auto at = std::size_t(position);
            if (at <= history.size() && how != Reached::Back
                && history[at - 1].over != (how == Reached::Over))
                history.resize(at - 1); // another way forward from here
            if (at <= history.size()) {
                ++revisits;
                const QString differs = firstDifference(now, history[at - 1].view);
                if (!differs.isEmpty())
                    fail(QStringLiteral("position %1 looks different: %2")
                             .arg(position)
                             .arg(differs));
                return;
            }
            history.push_back({how == Reached::Over, now});
        };
        const auto end = [&] {
            ended = true;
            atEnd = true;
            automatic = false;
            endPosition = std::max(position, 0);
            endView = shownNow();
        };
        const auto endShown = [&] {
            const QString differs = firstDifference(shownNow(), endView);
            if (!differs.isEmpty())
                fail(QStringLiteral("the end looks different: %1").arg(differs));
        };
        const auto expectButtons = [&] {
            const QString wanted = ended && !atEnd          ? QStringLiteral("EE-E-")
                                   : ended || position == 0 ? QStringLiteral("E--E-")
                                   : automatic              ? QStringLiteral("--E-E")
                                                            : QStringLiteral("-EE-E");
            if (enabledButtons(form) != wanted)
                fail(QStringLiteral("buttons %1, expected %2").arg(enabledButtons(form), wanted));
            if (form.Timer1->isEnabled() != (automatic && !form.isWaitingForInput()))
                fail(
                    QStringLiteral("the timer is %1").arg(form.Timer1->isEnabled() ? "on" : "off"));
        };
        // One step forward, as Next or a tick takes it, or F8 over a call.
        const auto forward = [&](bool over) {
            const bool waitedBefore = form.isWaitingForInput();
            if (automatic) {
                if (!form.Timer1->isEnabled())
                    return;
                emit form.Timer1->OnTimer();
            } else if (calls) {
                QTest::keyClick(&form, over ? Qt::Key_F8 : Qt::Key_F7);
            } else {
                form.bbNext->click();
            }
            if (waitedBefore) {
                if (!form.isWaitingForInput())
                    fail(QStringLiteral("a step was taken while waiting for input"));
                return;
            }
            if (form.bbStart->isEnabled()) { // the end, or a run-time error
                end();
                return;
            }
            if (!form.isWaitingForInput()) {
                ++position;
                shown(over && !automatic ? Reached::Over : Reached::Step);
            }
        };
        const int length = std::uniform_int_distribution<int>(1, 150)(rng);
        for (int e = 0; e < length && !QTest::currentTestFailed(); ++e) {
            const int what = std::uniform_int_distribution<int>(0, 99)(rng);
            if ((position == 0 && !ended) || (ended && what < 15)) {
                events << (what % 2 ? "Start" : "Auto");
                history.clear();
                ended = false;
                automatic = what % 2 == 0;
                (automatic ? form.bbAuto : form.bbStart)->click();
                if (form.bbStart->isEnabled())
                    fail(QStringLiteral("the run ended at once"));
                if (form.isWaitingForInput()) {
                    position = -1; // a program that asks first: waiting before its first step
                } else {
                    position = 1;
                    shown(Reached::Step);
                }
            } else if (ended && what < 55) {
                // On towards the end; at the end nothing begins.
                events << (what < 35 ? "Next" : "Page Down");
                if (what < 35)
                    form.bbNext->click();
                else
                    QTest::keyClick(&form, Qt::Key_PageDown);
                if (atEnd) {
                    endShown();
                } else if (position < endPosition) {
                    ++position;
                    shown(Reached::Step);
                } else {
                    atEnd = true;
                    endShown();
                }
            } else if (ended) {
                events << "back";
                QTest::keyClick(&form, Qt::Key_PageUp);
                ++stepsBack;
                if (atEnd && endPosition >= 1) {
                    atEnd = false;
                    position = endPosition;
                } else if (!atEnd && position > 1) {
                    --position;
                }
                if (atEnd)
                    endShown();
                else
                    shown(Reached::Back);
            } else if (form.isWaitingForInput() && what < 40) {
                const QString line = QString::number(std::uniform_int_distribution<int>(1, 9)(rng))
                                     + (what < 20 ? QStringLiteral(" 2.5") : QString());
                events << "type " + line;
                ++inputs;
                form.typeInput(line);
                form.submitInput();
                if (form.isWaitingForInput())
                    continue; // asks for more
                if (form.bbStart->isEnabled()) {
                    position = std::max(position, 0);
                    end();
                } else {
                    position = std::max(position, 0) + 1;
                    shown(Reached::Step);
                }
            } else if (what < 60) {
                // With calls, by hand: F7 (as Next) or F8. The model knows
                // no more of calls than that F8 goes one position forward,
                // and back again as one.
                const bool over = calls && !automatic && what >= 50;
                events << (automatic ? "tick" : over ? "F8" : "Next");
                forward(over);
            } else if (what < 80) {
                events << "back";
                const bool waited = form.isWaitingForInput();
                QTest::keyClick(&form, Qt::Key_PageUp);
                automatic = false;
                ++stepsBack;
                if (position <= 0)
                    continue;
                if (!waited && position > 1)
                    --position;
                if (form.isWaitingForInput())
                    fail(QStringLiteral("still waiting after a step back"));
                shown(Reached::Back);
            } else if (what < 90) {
                events << "Pause";
                form.bbPauseAuto->click();
                automatic = !automatic;
            } else {
                events << "Stop";
                form.bbStop->click();
                if (screenLines(form.mOut).last() != QStringLiteral("Программа закончена..."))
                    fail(QStringLiteral("no end message: %1 %2")
                             .arg(screenLines(form.mOut).join('|'), enabledButtons(form)));
                end();
            }
            if (position >= 0 || ended)
                expectButtons();
        }
    }
    qInfo("%d steps back, %d positions shown again, %d lines typed", stepsBack, revisits, inputs);
}

void ModelTest::startUpMatchesTheModel()
{
    Harness harness(1);
    const QStringList found = harness.differences();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    // The model's listing is the window's.
    QCOMPARE(int(harness.form().codeLines().size()), lineCount);
    for (int n = 0; n < lineCount; ++n)
        QCOMPARE(harness.form().codeLines()[std::size_t(n)]->caption(), lessonProgram[n]);
    const QStringList rendered = harness.renderedDifferences();
    QVERIFY2(rendered.isEmpty(), qPrintable(rendered.join(QStringLiteral("; "))));
}

void ModelTest::randomSequencesMatchTheModel()
{
    const std::uint64_t seed = seedFromEnvironment(
        "LESSON_MODEL_SEED",
        std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    const std::uint64_t sequences = seedFromEnvironment("LESSON_MODEL_SEQUENCES", 2000);
    const std::uint64_t seconds = seedFromEnvironment("LESSON_MODEL_SECONDS", 0);
    qInfo("seed %llu (LESSON_MODEL_SEED=%llu repeats this run), %llu sequences",
          (unsigned long long)seed, (unsigned long long)seed, (unsigned long long)sequences);
    if (seconds > 0)
        qInfo("no sequence begins after %llu s", (unsigned long long)seconds);

    QElapsedTimer clock;
    clock.start();
    Coverage coverage;
    std::uint64_t eventsPerformed = 0;
    std::uint64_t sequencesRun = 0;
    for (std::uint64_t sequence = 0; sequence < sequences; ++sequence) {
        // Only between sequences: each stays whole, so that a seed repeats
        // it exactly on any machine.
        if (seconds > 0 && clock.elapsed() >= qint64(seconds) * 1000)
            break;
        ++sequencesRun;
        const std::uint64_t sequenceSeed = splitMix(seed ^ splitMix(sequence));
        std::mt19937_64 rng(sequenceSeed);
        const std::uint64_t valueSeed = splitMix(sequenceSeed);
        const Temperament temperament = drawTemperament(rng);
        const int length = std::uniform_int_distribution<int>(1, 400)(rng);
        // About a third of the sequences close the window somewhere.
        const int closeAt = std::uniform_int_distribution<int>(0, 3 * length)(rng);
        // A few sequences also compare rendered pixels, at one random event.
        const int renderAt =
            sequence % 10 == 0 ? std::uniform_int_distribution<int>(0, length - 1)(rng) : -1;

        int drawn = 0;
        int waitsAfterClose = 0;
        const EventSource next = [&](const Harness &harness) -> std::optional<Event> {
            if (drawn > 0 && !harness.model().seen().open)
                ++waitsAfterClose;
            if (drawn == length || waitsAfterClose == 3)
                return std::nullopt;
            const bool closeNow = drawn == closeAt && harness.model().seen().open;
            ++drawn;
            return closeNow ? Event{Kind::Close} : drawEvent(harness, temperament, rng);
        };
        ReplayWatcher watcher;
        watcher.performed = [&](const Harness &, const Event &event, const View &before,
                                bool wasAuto, int stateBefore) {
            if (event.kind == Kind::Close)
                (wasAuto                ? coverage.closedInAuto
                 : before.enabled[Next] ? coverage.closedByHand
                                        : coverage.closedIdle)++;
            if (stateBefore == 200 && event.kind == Kind::Tick)
                ++coverage.endedByTick;
            if (stateBefore == 200 && event.kind == Kind::Click && event.which == Next)
                ++coverage.endedByNext;
            if (event.kind == Kind::Click && event.which == Pause && !wasAuto)
                ++coverage.pausedIntoAuto;
            if (event.kind == Kind::Tab && wasAuto)
                ++coverage.tabSwitchesInAuto;
            if (event.kind == Kind::Key && keyTable[event.which].does == KeyDoes::StepBack
                && wasAuto && before.tab == 0)
                ++coverage.stepsBackInAuto;
            if (event.kind == Kind::Key && before.tab == 1)
                ++coverage.keysOnSecondTab;
            if (event.kind == Kind::Edit && before.tab == 0)
                ++(before.enabled[Start] ? coverage.editsAtRest : coverage.editsDuringARun);
        };
        watcher.rendered = [&] { ++coverage.renderedChecks; };
        watcher.finished = [&](const Harness &harness) {
            const std::set<int> &visited = harness.model().statesVisited();
            coverage.states.insert(visited.begin(), visited.end());
            coverage.stepsBack += harness.model().stepsBack();
            coverage.valuesReplayed += harness.model().valuesReplayed();
        };
        const std::optional<Failure> failure = replay(valueSeed, next, renderAt, watcher);
        eventsPerformed += std::uint64_t(drawn);
        // Deletions the closed windows asked for happen here, once per sequence.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (failure) {
            const std::size_t original = failure->path.size();
            const Failure shortest = shrink(valueSeed, *failure);
            QFAIL(qPrintable(
                QStringLiteral(
                    "seed %1, sequence %2 goes wrong after %3 events; the shortest failing "
                    "sequence found (%4 events): %5\nwhat differs: %6")
                    .arg(seed)
                    .arg(sequence)
                    .arg(original)
                    .arg(shortest.path.size())
                    .arg(describe(shortest.path),
                         shortest.differences.join(QStringLiteral("; ")))));
        }
    }

    qInfo("%llu events in %llu sequences, %.1f s; lessons ended by a tick %d, by Next %d; closed "
          "in automatic "
          "mode %d, stepping by hand %d, idle %d; %d rendered comparisons",
          (unsigned long long)eventsPerformed, (unsigned long long)sequencesRun,
          double(clock.elapsed()) / 1000.0, coverage.endedByTick, coverage.endedByNext,
          coverage.closedInAuto, coverage.closedByHand, coverage.closedIdle,
          coverage.renderedChecks);
    qInfo("%d steps back (%d from automatic mode), %d values replayed, %d keys on the second tab",
          coverage.stepsBack, coverage.stepsBackInAuto, coverage.valuesReplayed,
          coverage.keysOnSecondTab);
    qInfo("edited %d times during a run, %d times at rest", coverage.editsDuringARun,
          coverage.editsAtRest);

    // The sequences must have reached every corner, or agreement says little.
    if (sequencesRun >= 2000) {
        std::set<int> allStates;
        for (const State &state : lessonStates)
            allStates.insert(state.number);
        QCOMPARE(coverage.states, allStates);
        QVERIFY(coverage.endedByTick > 0);
        QVERIFY(coverage.endedByNext > 0);
        QVERIFY(coverage.closedInAuto > 0);
        QVERIFY(coverage.closedByHand > 0);
        QVERIFY(coverage.closedIdle > 0);
        QVERIFY(coverage.pausedIntoAuto > 0);
        QVERIFY(coverage.tabSwitchesInAuto > 0);
        QVERIFY(coverage.stepsBack > 0);
        QVERIFY(coverage.stepsBackInAuto > 0);
        QVERIFY(coverage.valuesReplayed > 0);
        QVERIFY(coverage.keysOnSecondTab > 0);
        QVERIFY(coverage.editsDuringARun > 0);
        QVERIFY(coverage.editsAtRest > 0);
    }
}

QTEST_MAIN(ModelTest)
#include "tst_model.moc"
