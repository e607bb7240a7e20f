// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// src/window/: the one window and what only it needs. The form TForm1 with
// its start-up, run control and display operations (Unit1, Display.cpp) and
// the opening of programs (Opening.cpp) and their editing and saving
// (Editing.cpp, with ProgramEditor and ProgramFiles); the run's state
// (RunState.h); the two step sources it drives (StepSource.h: the lesson
// through LessonSource, a teacher's own program through OwnProgram); keys
// and focus (Classroom); the value boxes and an own program's memory area.
// It may include every layer below it: src/lesson/, src/ownprogram/,
// src/pascal/, src/platform/.

#include "RunState.h"
#include "WindowDisplay.h"
#include "lesson/Lesson.h"
#include "ownprogram/ProgramFile.h"
#include "platform/TBitBtn.h"
#include "platform/TLabel.h"
#include "platform/TPanel.h"
#include "platform/TTimer.h"
#include "ui_Unit1.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Classroom;
class LeftOverProgram;
class LessonSource;
class MemoryArea;
class OwnListing;
class OwnProgram;
class ProgramDocument;
class ProgramEditor;
class ProgramRecovery;
class ProgramSaving;
class StepSource;

// The one window of the lesson: it shows, step by step, how the lesson
// program fills a 3×5 array, prints it, swaps its first and fifth columns and
// prints it again. The components come from the window's layout and are
// public, as the form designer makes them; the handlers are the only way the
// user or the timer changes anything.
//
// A teacher may open a program of their own in its place (Opening.cpp): the
// same window then steps it with the Pascal engine (OwnProgram), through the
// same buttons, keys and display operations, with a memory area laid out
// from its declarations in place of the lesson's boxes.
//
// The program shown, the lesson included, is also a document (its text,
// file and unsaved changes) that the teacher may edit in place of the
// listing and save (Editing.cpp); whatever takes its place first settles
// unsaved changes with the teacher.
//
// The window runs whichever program it shows: the buttons, the timer and
// the keys change the run's state (RunState), the buttons' enabling follows
// that state, and each step is taken from the program shown (StepSource).
// What a step shows is the program's business; the window's display
// operations (WindowDisplay) are how it shows it.
class TForm1 : public QWidget, public Ui_TForm1, private WindowDisplay
{
    Q_OBJECT

public:
    // Returns a uniform pseudo-random integer in 0 … range − 1.
    using RandomSource = Lesson::RandomSource;

    // The lesson's values come from a generator seeded once from the clock
    // when the program starts; a test may hand in a generator of its own.
    explicit TForm1(RandomSource random = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    TTimer *Timer1;
    // After Pause, for a program that declares procedures or functions:
    // step over a call (F8) and run to the current call's return (Shift+F8).
    // Hidden for the lesson and every other program.
    TBitBtn *bbStepOver;
    TBitBtn *bbStepOut;

    // The cell that shows A[r][c] of the lesson, rows and columns one-based
    // as in the lesson program; index 0 of each dimension is never used.
    std::array<std::array<TPanel *, 6>, 4> ZA{};

    // The built-in lesson: its state and its variables x_i, x_j, x_k and A.
    const Lesson &lesson() const { return *m_lesson; }
    // The code label of every line of the lesson's listing; element n − 1
    // belongs to line n. Empty while an own program is shown, whose listing
    // draws its rows itself (ownListing()).
    const std::vector<TLabel *> &codeLines() const { return ACodeString; }
    // What the listing shows of line N, counted from 1, for the lesson and
    // an own program alike: its text, its background and its letters.
    struct ListingLine
    {
        QString text;
        TColor background = Graphics::clWhite;
        TColor letters = Graphics::clBlack;
    };
    int listingLineCount() const;
    ListingLine listingLine(int N) const;
    // An own program's listing; nullptr for the lesson.
    OwnListing *ownListing() const { return m_ownListing; }

    // Where the run stands.
    RunState runState() const { return m_state; }
    bool isAuto() const { return isAutomatic(m_state); }
    bool isWaitingForInput() const { return ::isWaitingForInput(m_state); }
    // What Page Up does once automatic mode is left: shows what the window
    // showed one step earlier in this run; nothing, returning false, on the
    // run's first step or when no run goes on. After an own program's run
    // has ended, it steps back into that run (Next then leads on to its
    // end again); the lesson's end keeps nothing to go back to.
    bool stepBack();
    // Whether Page Down begins a run rather than stepping one: before the
    // first run, and after the lesson's end, which keeps nothing to look at.
    bool nextStartsRun() const;

    // A teacher's own program in place of the lesson. Each way of opening
    // one refuses what is not a program with a message box, leaving the
    // window as it was. A program that can be taken in first has the
    // unsaved changes of the one shown settled: saved or discarded as the
    // teacher answers «Сохранить изменения в …?», or nothing opens at
    // Отмена. Each returns whether it opened the program at once: true
    // with nothing to settle. One that opens stops a run in progress
    // first. A program with an error opens as far as it can: its listing
    // with the error's line marked, the message on the screen, Start and
    // Auto disabled.
    bool openProgramFile(const QString &path);
    // `arrayswap FILE`, as "Open with" starts it: the file named first after
    // the program's own name, if any. Call it before the window first shows,
    // so that its first frame is the program's.
    void openFromCommandLine(const QStringList &arguments);
    // The clipboard's program (Ctrl+V); only while no run goes on.
    bool pasteProgram();
    // Qt's own file dialog, in the examples folder (Ctrl+O).
    void chooseProgramFile();
    // Back to the built-in lesson, as the window starts (Ctrl+L), its
    // original text whatever was edited.
    void showLesson();
    // A teacher's own program is shown rather than the lesson.
    bool showsOwnProgram() const { return m_showsOwn; }

    // A new program from a short template, to be written at once (Ctrl+N).
    void newProgram();

    // Editing the program shown in place of its listing (Editing.cpp). F2
    // or a double click on the listing begins: a run in progress stops, an
    // editor of the program's text in the listing's face takes the
    // listing's place, the caret on `line` (0: the highlighted line, else
    // the error's, else the first in view), and the memory and screen areas
    // stay as they were, greyed. While the text has an error, the task line
    // shows it. Escape ends editing, F5 or Start, Auto too, and then start
    // a run: a changed text becomes the program shown, laid out afresh as
    // a program just opened, the lesson's an own program that says it is
    // changed; the lesson's own text brings the lesson back. A text with an
    // error shows as a program opened with one, and does not start.
    enum class AfterEditing { Show, Start, Auto };
    void beginEditing(int line = 0);
    void finishEditing(AfterEditing then = AfterEditing::Show);
    bool isEditing() const { return m_editing; }
    // The editor, made the first time editing begins.
    ProgramEditor *editor() const { return m_editor; }
    // The program shown as a document: its text as edited, its file.
    const ProgramDocument &document() const { return *m_document; }
    // Ctrl+S: to the program's file, or where the teacher chooses for a
    // program without one; Ctrl+Shift+S: always where the teacher chooses.
    void saveProgram();
    void saveProgramAs();
    // Once the window shows: the text of a program that a window which
    // ended without saving left behind is offered back; taken, it is the
    // program shown, its changes still to save.
    void offerLeftOverPrograms();
    // The own program's memory area; nullptr for the lesson.
    MemoryArea *memoryArea() const { return m_memory; }

    // While an own program waits at read or readln, the keys type its line:
    // what is typed shows at the end of the screen's last line; Enter hands
    // it to the program and runs the read.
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
    void bbStepOverClick();
    void bbStepOutClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // With unsaved changes the window stays until they are settled.
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Tests reach the display operations and the step through this.
    friend struct TForm1Access;

    void FormCreate();
    // The run's state, and with it the buttons' enabling; the timer goes off
    // in any state but automatic stepping.
    void setRunState(RunState state);
    // The listing's rows, built from the program text on the second tab:
    // the lesson's labels, or an own program's listing.
    void buildListing();
    // The next step of the program shown, and what the run does after it:
    // one step, or for an own program over or out of a call.
    enum class Stepping { Into, Over, Out };
    void takeStep(Stepping how = Stepping::Into);
    // The call buttons, for a program with subprograms only.
    void makeCallButtons();
    void buildOwnListing();
    void setLineBackground(int N, TColor colour);
    void setLineLetters(int N, TColor colour);
    // The run's end as Stop and the program's end show it: the display at
    // rest, and the end message under the screen's text.
    void showEnd();

    // The display operations (WindowDisplay), in Display.cpp: every change a
    // program's step makes to the listing, the memory area and the screen
    // goes through these.
    void HighlightLine(int N) override;
    void MarkLines(const TLineSet &Lines) override;
    void TintLines(const TLineSet &Lines) override;
    void HighlightError(int N) override;
    void HighlightPosition(int N, const TLineSet &Callers) override;
    void MarkLoops(const TLineSet &Outer, const TLineSet &Inner) override;
    void ShowLineInView(int N) override;
    void ShowValue(TControl *Panel, const QString &Text, bool Highlight) override;
    void PaintPanel(TControl *Panel, BoxColour Mode) override;
    void ResetCells() override;
    void PaintCell(int Row, int Col, TColor Color) override;
    void clearScreen() override;
    void addLine(const QString &text) override;
    void replaceLastLine(const QString &text) override;
    void appendToLastLine(const QString &text) override;
    void writeToScreen(const QString &text) override;
    QString screenText() const override;
    void setScreenText(const QString &text) override;

    // The screen area, line by line.
    TStrings screenLines() const { return TStrings(mOut); }

    // What Stop adds to the screen, after the lesson and an own program alike.
    static QString endMessage() { return QStringLiteral("Программа закончена..."); }

    // Opening programs (Opening.cpp).
    // Shows `source` as the program, laid out afresh; the document is the
    // caller's business.
    bool openProgram(const ProgramSource &source);
    void restoreLesson();
    // Runs `then` once the document's unsaved changes are settled: at once,
    // returning true, when there are none.
    bool whenChangesSettled(std::function<void()> then);
    void replaceMemoryArea(MemoryArea *area);
    void layOutNow();
    void updateTaskLine();
    // What the task line adds while automatic mode's interval is not the
    // designed one; empty while it is.
    QString speedNote() const;
    void showRefusal(const QString &message);

    // The window's room (Room.cpp): the lesson's fixed window, or one that
    // an own program may enlarge, its middle shared out by planRoom().
    void arrangeRoom();
    void useLessonRoom();
    void useOwnRoom();
    void shareRoom();
    static Qt::WindowFlags lessonWindowFlags();

    // The tab sheet's client area in the lesson's window.
    static constexpr QSize designedSheet{979, 644};

    // Editing (Editing.cpp).
    void setUpEditing();
    void makeEditor();
    // Lays the window out for the document's text, as a program just opened.
    void showDocument();
    // Ends an editing session without taking its text: another program
    // comes in.
    void dropEditing();
    void endEditingView();
    void showTypingError(const QString &text);
    // The window's caption and the task line for the document: its name,
    // "(изменена)" for the lesson's changed text, "*" for unsaved changes.
    void updateCaption();
    QString shownName() const;
    QString documentTask() const;
    // The lesson's task as the first comment of its text, which has none
    // of its own, before it becomes a file.
    void giveLessonItsTask();
    // The listing's line at a point of Panel8.
    int listingLineAt(const QPoint &inPanel8) const;
    void offerLeftOver(const std::shared_ptr<std::vector<LeftOverProgram>> &leftOver,
                       std::size_t next);

    std::vector<TLabel *> ACodeString;
    OwnListing *m_ownListing = nullptr;
    // The lesson's random values, until FormCreate hands them to it.
    RandomSource m_random;
    bool m_centred = false;

    RunState m_state = RunState::Idle;
    std::unique_ptr<Lesson> m_lesson;
    std::unique_ptr<LessonSource> m_lessonSource;
    std::unique_ptr<OwnProgram> m_own; // none for the lesson and for a program with an error
    // The program shown, which the run steps; none for a program with an
    // error, which cannot run.
    StepSource *m_source = nullptr;

    // What the lesson shows where an own program shows its own.
    QString m_lessonCaption;
    QString m_lessonTask;
    QString m_lessonText;
    std::vector<QWidget *> m_lessonMemory;
    QString m_task;

    // What the lesson's window has where an own program's changes it.
    struct LessonRoom
    {
        QSize window;
        int listingWidth = 0;
        int screenHeight = 0;
        int taskHeight = 0;
        QMargins taskMargins;
        QFont taskFont;
    };
    LessonRoom m_lessonRoom;
    bool m_ownRoom = false;

    bool m_showsOwn = false;
    MemoryArea *m_memory = nullptr;

    // The program shown as a document, its recovery file and the questions
    // around saving it; the editor and the veil over the memory and screen
    // areas while it is edited.
    std::unique_ptr<ProgramDocument> m_document;
    std::unique_ptr<ProgramRecovery> m_recovery;
    ProgramSaving *m_saving = nullptr;
    ProgramEditor *m_editor = nullptr;
    QWidget *m_veil = nullptr;
    bool m_editing = false;
    // What editing began with: the text, and where the focus was.
    QString m_textBeforeEditing;
    QPointer<QWidget> m_focusBeforeEditing;
    TColor m_taskColour = Graphics::clBtnFace;
    // Keys, the presentation remote and focus. Declared last, so that it
    // goes before the components it watches.
    std::unique_ptr<Classroom> m_classroom;
};
