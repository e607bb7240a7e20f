// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ownprogram/ProgramFile.h"
#include "ownprogram/ProgramInput.h"
#include "pascal/Program.h"
#include "platform/BoxLook.h"
#include "platform/TLabel.h"
#include "platform/TLineSet.h"
#include "platform/TMemo.h"
#include "platform/TPanel.h"
#include "platform/TTimer.h"
#include "ui_Unit1.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Classroom;
class MemoryArea;
class OwnRun;
namespace pascal {
struct Step;
struct LoopLines;
} // namespace pascal

// The one window of the lesson: it shows, step by step, how the lesson
// program fills a 3×5 array, prints it, swaps its first and fifth columns and
// prints it again. The components come from the window's layout and are
// public, as the form designer makes them; the handlers are the only way the
// user or the timer changes anything.
//
// Rows and columns of the lesson array are one-based, as in the lesson
// program: A[1..3][1..5]; index 0 of each dimension is never used.
//
// A teacher may open a program of their own in its place (OwnProgram.cpp):
// the same window then steps it with the Pascal engine, through the same
// buttons, keys and display operations, with a memory area laid out from
// its declarations in place of the lesson's boxes. The lesson's state
// machine stays as it is; the handlers take each step from one source or
// the other.
class TForm1 : public QWidget, public Ui_TForm1
{
    Q_OBJECT

public:
    // Returns a uniform pseudo-random integer in 0 … range − 1.
    using RandomSource = std::function<int(int range)>;

    // The lesson's values come from a generator seeded once from the clock
    // when the program starts; a test may hand in a generator of its own.
    explicit TForm1(RandomSource random = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    TTimer *Timer1;

    // The lesson program's variables i, j and t, and its array.
    int x_i = 0;
    int x_j = 0;
    int x_k = 0;
    std::array<std::array<int, 6>, 4> A{};
    // The cell that shows A[r][c].
    std::array<std::array<TPanel *, 6>, 4> ZA{};

    // The code label of every listing line; element n − 1 belongs to line n.
    const std::vector<TLabel *> &codeLines() const { return ACodeString; }
    // The state the next step performs.
    int nextStep() const { return NextStep; }
    bool isAuto() const { return Auto; }

    // A teacher's own program in place of the lesson. Each way of opening
    // one refuses what is not a program with a message box, leaving the
    // window as it was, and returns whether it opened the program; one that
    // opens stops a run in progress first. A program with an error opens
    // as far as it can: its listing with the error's line marked, the
    // message on the screen, Start and Auto disabled.
    bool openProgramFile(const QString &path);
    // `arrayswap FILE`, as "Open with" starts it: the file named first after
    // the program's own name, if any. Call it before the window first shows,
    // so that its first frame is the program's.
    void openFromCommandLine(const QStringList &arguments);
    bool openProgram(const ProgramSource &source);
    // The clipboard's program (Ctrl+V); only while idle.
    bool pasteProgram();
    // Qt's own file dialog, in the examples folder (Ctrl+O).
    void chooseProgramFile();
    // Back to the built-in lesson, as the window starts (Ctrl+L).
    void showLesson();
    bool isOwnProgram() const { return m_showsOwn; }
    // The own program's memory area; nullptr for the lesson.
    MemoryArea *memoryArea() const { return m_memory; }

    // While an own program waits at read or readln, the keys type its line:
    // what is typed shows at the end of the screen's last line; Enter hands
    // it to the program and runs the read.
    bool isWaitingForInput() const { return m_input.isActive(); }
    void typeInput(const QString &text);
    void eraseInput();
    void submitInput();

    // The time between two steps in automatic mode that the lesson is made
    // for, in milliseconds: one step a second.
    static constexpr int designedInterval = 1000;
    // The time between two steps in automatic mode, in milliseconds; shown
    // in the task line when it is not the designed one.
    int autoInterval() const { return Timer1->interval(); }
    void setAutoInterval(int milliseconds);

public slots:
    void bbStartClick();
    void bbNextClick();
    void bbStopClick();
    void bbAutoClick();
    void bbPauseAutoClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Tests reach the private state and the listing, display and step
    // operations through this.
    friend struct TForm1Access;
    // Stepping back puts the lesson's state and its random values back.
    friend class StepHistory;

    // Which of bbStart, bbNext, bbStop, bbAuto and bbPauseAuto are enabled.
    struct ButtonStates
    {
        bool start, next, stop, automatic, pause;
    };
    // After start-up and after Stop; after Start; after Auto. Pause only
    // switches bbNext.
    static constexpr ButtonStates idleButtons{true, false, false, true, false};
    static constexpr ButtonStates steppingButtons{false, true, true, false, true};
    static constexpr ButtonStates automaticButtons{false, false, true, false, true};

    void FormCreate();
    void setButtons(const ButtonStates &states);
    // The listing's rows, built from the program text on the second tab.
    void buildListing();
    // The next step, of the lesson or of the own program.
    void takeStep();

    // The display operations: every change the lesson makes to what the
    // listing, the memory area and the screen show goes through these.
    //
    // The listing; lines are numbered from 1, and line sets may hold numbers
    // that are not lines, which change nothing.
    // Makes line N the one about to run (yellow); any N that is not a
    // listing line, 0 among them, only clears the highlight.
    void HighlightLine(int N);
    // Blue letters for the lines in the set, black for every other line.
    void MarkLines(const TLineSet &Lines);
    // Violet letters for the lines in the set; the others stay as they are.
    void TintLines(const TLineSet &Lines);
    // Paints line N in the error colour, every other line white: an own
    // program's line with an error, before or while it runs.
    void HighlightError(int N);
    // Scrolls the listing just enough to show line N whole (own programs;
    // the lesson's listing is scrolled by the user alone).
    void ShowLineInView(int N);

    // The memory area. A box is a value box or an array cell.
    // Shows Text in the box; with Highlight, paints it written as well,
    // otherwise its colour stays.
    void ShowValue(TControl *Panel, const QString &Text, bool Highlight);
    // Mode −1 paints the box read, 0 normal, 1 written; any other mode
    // changes nothing.
    void PaintPanel(TControl *Panel, BoxColour Mode);
    void PaintRead(TControl *Panel);
    void PaintNormal(TControl *Panel);
    void PaintWritten(TControl *Panel);
    // Every cell normal.
    void ResetCells();
    // Paints the one cell at Row, Col (1 … 3, 1 … 5); any other coordinates
    // paint nothing.
    void PaintCell(int Row, int Col, TColor Color);
    void PaintCellRead(int Row, int Col);
    void PaintCellWritten(int Row, int Col);
    // Stores Value in A[Row][Col] and shows it in its cell, painted written
    // with Highlight. Row and Col must lie in 1 … 3 and 1 … 5.
    void SetCell(int Value, int Row, int Col, bool Highlight);

    // The screen area, line by line.
    TStrings screenLines() const { return TStrings(mOut); }
    // Appends what a program wrote: text goes on the last line, each line
    // break starts a new one.
    void writeToScreen(const QString &text);
    // Makes the screen show `text` (each line ending in a line break),
    // changing only what differs.
    void setScreenText(const QString &text);

    // The step engine.
    void DoStep();
    void AssignI(int value);
    void AssignJ(int value);
    int randomValue();
    void appendToLastScreenLine(int value);

    // The own program (OwnProgram.cpp).
    void ownStep();
    bool ownStepBack();
    void beginOwnRun();
    void drawOwnStep(const pascal::Step &step);
    void markLoops(const std::vector<pascal::LoopLines> &loops);
    void paintOwnStep(const pascal::Step &step);
    void paintStepColours(const pascal::Step &step);
    void showInitialValues();
    void waitForInput();
    void stopOwnRun();
    // What Stop adds to the screen, after the lesson and an own program alike.
    static QString endMessage() { return QStringLiteral("Программа закончена..."); }
    void replaceMemoryArea(MemoryArea *area);
    void layOutNow();
    void updateTaskLine();
    void showRefusal(const QString &message);

    bool Auto = false;
    int NextStep = 0;
    std::vector<TLabel *> ACodeString;
    RandomSource m_random;
    bool m_centred = false;

    // What the lesson shows where an own program shows its own.
    QString m_lessonCaption;
    QString m_lessonTask;
    QString m_lessonText;
    int m_lessonNumberWidth = 0;
    std::vector<QWidget *> m_lessonMemory;
    QString m_task;

    bool m_showsOwn = false;
    std::unique_ptr<OwnRun> m_own; // none for a program with an error
    MemoryArea *m_memory = nullptr;
    std::vector<pascal::Location> m_painted; // boxes the current step coloured
    ProgramInput m_input;
    // Keys, the presentation remote and stepping back. Declared last, so
    // that it goes before the components it watches.
    std::unique_ptr<Classroom> m_classroom;
};
