// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;
class TForm1;

// Lets a teacher at a projector drive the lesson from the keyboard or a
// presentation remote, and go back one step:
//
// | Keys                     | Action                                        |
// |--------------------------|-----------------------------------------------|
// | Page Down, Right         | Next; when idle, Start                        |
// | Page Up, Left, Backspace | step back (in automatic mode Pause first);    |
// |                          | after an own program's end, into its run      |
// | F5                       | Start                                         |
// | Escape                   | Stop                                          |
// | B, "."                   | Pause; when idle, Auto                        |
// | +, − (also on the keypad)| automatic mode faster, slower: 4, 2, 1, 0.5,  |
// |                          | 0.25, 0.1 s a step (1 s at start)             |
// | F2                       | edit the program (a run in progress stops)    |
// | Ctrl+O                   | open a program file (Qt's dialog, examples)   |
// | Ctrl+V                   | when idle, open the clipboard's program       |
// | Ctrl+L                   | back to the built-in lesson                   |
// | Ctrl+N                   | a new program from a template, to edit        |
// | Ctrl+S, Ctrl+Shift+S     | save the program, save it under another name  |
//
// While an own program waits at read or readln, printable keys, Space,
// Backspace and Enter type its input line instead, on the first tab
// whatever has the focus; the other keys keep their meaning.
//
// While the program is edited, the editor has every key but these:
//
// | Keys                     | Action                                        |
// |--------------------------|-----------------------------------------------|
// | Escape                   | leave editing: the text becomes the program   |
// | F5                       | leave editing and start a run                 |
// | Ctrl+O, Ctrl+L, Ctrl+N,  | as above                                      |
// | Ctrl+S, Ctrl+Shift+S     |                                               |
//
// so that Page Down, Space, B and the rest move and type as in any editor,
// and Ctrl+V pastes. Escape and F5 leave editing on the second tab too; F5
// shows the first, where the run goes on.
//
// The keys act while the first tab is shown, whatever has the focus there,
// and each clicks its button only when that button is enabled, so a key does
// exactly what the click does. Where a key stands for one button or another,
// the run's state chooses: when no run goes on Page Down starts one and B
// begins automatic mode; but after an own program's end, whose result stays
// for the class, Page Down starts nothing (Start and F5 do), and the ended
// run can be stepped back into. Keys held down with Ctrl, Alt or Meta, but
// for those above, and every key on the second tab, but Ctrl+O, Ctrl+L,
// Ctrl+N, Ctrl+S and Ctrl+Shift+S, keep their ordinary meaning. Enter presses the
// focused button, as Space does. When a button the focus was on is disabled
// by what the lesson did, the focus goes to the button needed next: Next
// while stepping by hand, Pause in automatic mode, Start when idle. The tab
// strip takes the focus only from the Tab key and ignores the mouse wheel.
// Each button's tooltip names its keys.
//
// It adds to the window and changes nothing a mouse user sees. It must be
// made after the window has connected its handlers, so that it hears each
// click after the handler has run and the focus can follow what the click
// did.
class Classroom : public QObject
{
    Q_OBJECT

public:
    explicit Classroom(TForm1 &form);
    ~Classroom() override;

    // What Page Up does: leaves automatic mode as Pause does, then shows the
    // previous step. Nothing when no run goes on or on the run's first step.
    void stepBack();
    // Start's and Next's tooltips name their keys as they act for the
    // program shown; the window calls it when it shows another.
    void showToolTips();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QWidget *receiver, const QKeyEvent &key);
    bool handleCommand(const QKeyEvent &key);
    bool handleInput(const QKeyEvent &key);
    // F7 (into, as Next) and F8 (over; with Shift, out of the current call),
    // for a program with subprograms only.
    void stepByCalls(bool over, Qt::KeyboardModifiers modifiers);
    // One interval faster (+1) or slower (−1) in automatic mode.
    void changeSpeed(int faster);
    void focusNextNeeded();
    void noteFocusChange(QWidget *old);

    TForm1 &m_form;
    // The focus was on one of the buttons when it was disabled.
    bool m_focusLostByDisabling = false;
};
