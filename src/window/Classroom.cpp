// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Classroom.h"

#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>

#include <algorithm>
#include <array>
#include <utility>

namespace {

enum class KeyAction {
    None,
    Next,
    Back,
    Into, // F7: into a call, as Next, for a program with subprograms
    Over, // F8, and with Shift out of the current call
    Start,
    Stop,
    Pause,
    PressFocused,
    Faster,
    Slower,
    Edit,         // begin editing the program shown
    LeaveEditing, // what was typed becomes the program shown
    RunEdited,    // … and a run of it starts
};

// The letters that the keys of B and "." type under the Russian layout, the
// one a Russian classroom most likely has switched on: the remote sends the
// key, the layout decides the letter.
constexpr int cyrillicI = 0x0418;  // И
constexpr int cyrillicYu = 0x042E; // Ю
// … and those of O, V, L, S and N, for Ctrl+O, Ctrl+V, Ctrl+L, Ctrl+S and
// Ctrl+N.
constexpr int cyrillicShcha = 0x0429; // Щ
constexpr int cyrillicEm = 0x041C;    // М
constexpr int cyrillicDe = 0x0414;    // Д
constexpr int cyrillicYeru = 0x042B;  // Ы
constexpr int cyrillicTe = 0x0422;    // Т

// The intervals of automatic mode that + and − choose from, slowest first:
// 4, 2, 1, 0.5, 0.25 and 0.1 seconds.
constexpr int designedInterval = TForm1::designedInterval;
constexpr std::array<int, 6> autoIntervals = {4 * designedInterval, 2 * designedInterval,
                                              designedInterval,     designedInterval / 2,
                                              designedInterval / 4, designedInterval / 10};

// What each key does while the program is shown, stepped or at rest, and
// while it is edited. Editing leaves every other key to the editor: Page
// Down, Space and B move and type there as in any editor.
struct KeyRow
{
    int key;
    KeyAction showing;
    KeyAction editing;
};
using enum KeyAction;
constexpr std::array keyTable = {
    KeyRow{Qt::Key_PageDown, Next, None},
    KeyRow{Qt::Key_Right, Next, None},
    KeyRow{Qt::Key_PageUp, Back, None},
    KeyRow{Qt::Key_Left, Back, None},
    KeyRow{Qt::Key_Backspace, Back, None},
    KeyRow{Qt::Key_F5, Start, RunEdited},
    KeyRow{Qt::Key_F7, Into, None},
    KeyRow{Qt::Key_F8, Over, None},
    KeyRow{Qt::Key_F2, Edit, None},
    KeyRow{Qt::Key_Escape, Stop, LeaveEditing},
    KeyRow{Qt::Key_B, Pause, None},
    KeyRow{Qt::Key_Period, Pause, None},
    KeyRow{cyrillicI, Pause, None},
    KeyRow{cyrillicYu, Pause, None},
    KeyRow{Qt::Key_Return, PressFocused, PressFocused},
    KeyRow{Qt::Key_Enter, PressFocused, PressFocused},
    KeyRow{Qt::Key_Plus, Faster, None},
    KeyRow{Qt::Key_Equal, Faster, None},
    KeyRow{Qt::Key_Minus, Slower, None},
};

KeyAction actionFor(int key, bool editing)
{
    for (const KeyRow &row : keyTable)
        if (row.key == key)
            return editing ? row.editing : row.showing;
    return None;
}

enum class CommandKey { None, Open, Paste, Lesson, Save, SaveAs, New };

// The keys with Ctrl, and with Ctrl and Shift, that are the window's. While
// the program is edited Ctrl+V is the editor's paste.
struct CommandRow
{
    int key;
    bool shift;
    CommandKey command;
    bool whileEditing;
};
constexpr std::array commandTable = {
    CommandRow{Qt::Key_O, false, CommandKey::Open, true},
    CommandRow{cyrillicShcha, false, CommandKey::Open, true},
    CommandRow{Qt::Key_V, false, CommandKey::Paste, false},
    CommandRow{cyrillicEm, false, CommandKey::Paste, false},
    CommandRow{Qt::Key_L, false, CommandKey::Lesson, true},
    CommandRow{cyrillicDe, false, CommandKey::Lesson, true},
    CommandRow{Qt::Key_S, false, CommandKey::Save, true},
    CommandRow{cyrillicYeru, false, CommandKey::Save, true},
    CommandRow{Qt::Key_S, true, CommandKey::SaveAs, true},
    CommandRow{cyrillicYeru, true, CommandKey::SaveAs, true},
    CommandRow{Qt::Key_N, false, CommandKey::New, true},
    CommandRow{cyrillicTe, false, CommandKey::New, true},
};

CommandKey commandFor(int key, bool shift, bool editing)
{
    for (const CommandRow &row : commandTable)
        if (row.key == key && row.shift == shift)
            return !editing || row.whileEditing ? row.command : CommandKey::None;
    return CommandKey::None;
}

QString autoToolTip(int interval)
{
    if (interval == designedInterval)
        return QStringLiteral("Автоматически, шаг в секунду — B, «.»");
    const QString seconds = QString::number(interval / 1000.0).replace('.', ',');
    return QStringLiteral("Автоматически, шаг в %1 с — B, «.»\nБыстрее — «+», медленнее — «−»")
        .arg(seconds);
}

// Clicks as the mouse would: a disabled button does nothing.
void clickIfEnabled(QAbstractButton *button)
{
    if (button->isEnabled())
        button->click();
}

} // namespace

Classroom::Classroom(TForm1 &form) : m_form(form)
{
    showToolTips();
    m_form.bbStop->setToolTip(QStringLiteral("Остановить — Esc"));
    m_form.bbAuto->setToolTip(autoToolTip(m_form.autoInterval()));
    m_form.bbPauseAuto->setToolTip(QStringLiteral("Пауза и продолжение — B, «.»"));
    m_form.bbStepOver->setToolTip(
        QStringLiteral("Обойти вызов одним шагом — F8\nВойти в вызов — F7"));
    m_form.bbStepOut->setToolTip(QStringLiteral("Выйти: до возврата из подпрограммы — Shift+F8"));

    // A click on a tab switches the page and leaves the focus where it was,
    // so the arrows cannot carry the lesson off to the other page.
    m_form.PageControl1->tabBar()->setFocusPolicy(Qt::TabFocus);

    // Each after the handler the window connected first.
    for (QPushButton *button : {m_form.bbStart, m_form.bbNext, m_form.bbStop, m_form.bbAuto,
                                m_form.bbPauseAuto, m_form.bbStepOver, m_form.bbStepOut})
        connect(button, &QAbstractButton::clicked, this, &Classroom::focusNextNeeded);
    connect(m_form.Timer1, &TTimer::OnTimer, this, &Classroom::focusNextNeeded);

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *old, QWidget *) { noteFocusChange(old); });
    // Keys go to whatever has the focus; only the application sees them all
    // before any widget does.
    qApp->installEventFilter(this);
}

Classroom::~Classroom()
{
    qApp->removeEventFilter(this);
}

void Classroom::showToolTips()
{
    const QString back = QStringLiteral("Шаг назад — Page Up, ←, Backspace");
    if (!m_form.showsOwnProgram()) {
        m_form.bbStart->setToolTip(QStringLiteral("Начать по шагам — F5, Page Down, →"));
        m_form.bbNext->setToolTip(QStringLiteral("Следующий шаг — Page Down, →\n") + back);
        return;
    }
    // An own program's result stays after its end: Page Down no longer
    // begins a new run then, and the run can be looked at again.
    m_form.bbStart->setToolTip(
        QStringLiteral("Начать по шагам — F5 (Page Down, → — до первого запуска)"));
    m_form.bbNext->setToolTip(QStringLiteral("Следующий шаг — Page Down, →\n") + back
                              + QStringLiteral("\nПосле конца программы результат остаётся: "
                                               "шаги назад и снова вперёд до конца"));
}

void Classroom::stepBack()
{
    if (m_form.isAuto())
        clickIfEnabled(m_form.bbPauseAuto);
    m_form.stepBack();
}

bool Classroom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched == m_form.PageControl1->tabBar())
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return handleKey(static_cast<QWidget *>(watched), *static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool Classroom::handleKey(QWidget *receiver, const QKeyEvent &key)
{
    if (receiver->window() != &m_form)
        return false;
    if (key.modifiers().testAnyFlags(Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.modifiers().testFlag(Qt::ControlModifier))
        return handleCommand(key);
    if (m_form.isWaitingForInput() && m_form.PageControl1->currentIndex() == 0 && handleInput(key))
        return true;
    const KeyAction action = actionFor(key.key(), m_form.isEditing());
    if (action == KeyAction::None)
        return false;

    if (action == KeyAction::PressFocused) {
        auto *button = qobject_cast<QAbstractButton *>(receiver);
        if (!button || button->parentWidget() != m_form.Panel6)
            return false;
        if (!key.isAutoRepeat())
            clickIfEnabled(button);
        return true;
    }

    // Editing is left from either tab: the text copied on the second is
    // the text being edited.
    const bool leaves = action == KeyAction::LeaveEditing || action == KeyAction::RunEdited;
    if (m_form.PageControl1->currentIndex() != 0 && !leaves)
        return false;
    // A held key steps on, as a held arrow scrolls on; the keys that switch
    // modes act once per press, or a held B would flicker between them.
    if (key.isAutoRepeat() && action != KeyAction::Next && action != KeyAction::Back
        && action != KeyAction::Into && action != KeyAction::Over)
        return true;
    switch (action) {
    case KeyAction::Next:
        clickIfEnabled(m_form.nextStartsRun() ? m_form.bbStart : m_form.bbNext);
        break;
    case KeyAction::Back: stepBack(); break;
    case KeyAction::Into:
    case KeyAction::Over: stepByCalls(action == KeyAction::Over, key.modifiers()); break;
    case KeyAction::Start: clickIfEnabled(m_form.bbStart); break;
    case KeyAction::Stop: clickIfEnabled(m_form.bbStop); break;
    case KeyAction::Pause:
        clickIfEnabled(isRunning(m_form.runState()) ? m_form.bbPauseAuto : m_form.bbAuto);
        break;
    case KeyAction::Faster: changeSpeed(+1); break;
    case KeyAction::Slower: changeSpeed(-1); break;
    case KeyAction::Edit: m_form.beginEditing(); break;
    case KeyAction::LeaveEditing: m_form.finishEditing(); break;
    case KeyAction::RunEdited:
        // The run is watched on the first tab.
        m_form.PageControl1->setCurrentIndex(0);
        m_form.finishEditing(TForm1::AfterEditing::Start);
        break;
    case KeyAction::None:
    case KeyAction::PressFocused: break;
    }
    return true;
}

void Classroom::stepByCalls(bool over, Qt::KeyboardModifiers modifiers)
{
    // The keys of calls are there only with the buttons of calls.
    if (!m_form.bbStepOver->isVisible())
        return;
    if (!over)
        clickIfEnabled(isRunning(m_form.runState()) ? m_form.bbNext : m_form.bbStart);
    else
        clickIfEnabled(modifiers.testFlag(Qt::ShiftModifier) ? m_form.bbStepOut
                                                             : m_form.bbStepOver);
}

bool Classroom::handleCommand(const QKeyEvent &key)
{
    if (key.isAutoRepeat())
        return false;
    switch (
        commandFor(key.key(), key.modifiers().testFlag(Qt::ShiftModifier), m_form.isEditing())) {
    case CommandKey::Open: m_form.chooseProgramFile(); break;
    case CommandKey::Paste:
        // On the second tab Ctrl+V is the text box's own.
        if (m_form.PageControl1->currentIndex() != 0)
            return false;
        m_form.pasteProgram();
        break;
    case CommandKey::Lesson: m_form.showLesson(); break;
    case CommandKey::Save: m_form.saveProgram(); break;
    case CommandKey::SaveAs: m_form.saveProgramAs(); break;
    case CommandKey::New: m_form.newProgram(); break;
    case CommandKey::None: return false;
    }
    focusNextNeeded();
    return true;
}

bool Classroom::handleInput(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!key.isAutoRepeat()) {
            m_form.submitInput();
            focusNextNeeded();
        }
        return true;
    case Qt::Key_Backspace: m_form.eraseInput(); return true;
    default: break;
    }
    const QString text = key.text();
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isPrint() || c.isSurrogate();
        }))
        return false;
    m_form.typeInput(text);
    return true;
}

void Classroom::changeSpeed(int faster)
{
    const int now = m_form.autoInterval();
    const auto *const at = std::find(autoIntervals.cbegin(), autoIntervals.cend(), now);
    const int index = at == autoIntervals.cend() ? 2 : int(at - autoIntervals.cbegin());
    const int chosen = std::clamp(index + faster, 0, int(autoIntervals.size()) - 1);
    m_form.setAutoInterval(autoIntervals[std::size_t(chosen)]);
    m_form.bbAuto->setToolTip(autoToolTip(m_form.autoInterval()));
}

void Classroom::noteFocusChange(QWidget *old)
{
    for (const QPushButton *button : {m_form.bbStart, m_form.bbNext, m_form.bbStop, m_form.bbAuto,
                                      m_form.bbPauseAuto, m_form.bbStepOver, m_form.bbStepOut})
        if (old == button && !button->isEnabled())
            m_focusLostByDisabling = true;
}

void Classroom::focusNextNeeded()
{
    if (!std::exchange(m_focusLostByDisabling, false))
        return;
    // The editor keeps the focus while the program is edited.
    if (m_form.PageControl1->currentIndex() != 0 || m_form.isEditing())
        return;
    const RunState state = m_form.runState();
    QPushButton *next = !isRunning(state)    ? m_form.bbStart
                        : isAutomatic(state) ? m_form.bbPauseAuto
                                             : m_form.bbNext;
    next->setFocus(Qt::OtherFocusReason);
}
