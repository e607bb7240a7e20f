// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Classroom.h"

#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>

#include <utility>

namespace {

enum class KeyAction { None, Next, Back, Start, Stop, Pause, PressFocused };

// The letters that the keys of B and "." type under the Russian layout, the
// one a Russian classroom most likely has switched on: the remote sends the
// key, the layout decides the letter.
constexpr int cyrillicI = 0x0418;  // И
constexpr int cyrillicYu = 0x042E; // Ю

KeyAction actionFor(int key)
{
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right: return KeyAction::Next;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Backspace: return KeyAction::Back;
    case Qt::Key_F5: return KeyAction::Start;
    case Qt::Key_Escape: return KeyAction::Stop;
    case Qt::Key_B:
    case Qt::Key_Period:
    case cyrillicI:
    case cyrillicYu: return KeyAction::Pause;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyAction::PressFocused;
    default: return KeyAction::None;
    }
}

// Clicks as the mouse would: a disabled button does nothing.
bool clickIfEnabled(QAbstractButton *button)
{
    if (!button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace

Classroom::Classroom(TForm1 &form) : m_form(form), m_history(form)
{
    m_form.bbStart->setToolTip(QStringLiteral("Начать по шагам — F5, Page Down, →"));
    m_form.bbNext->setToolTip(
        QStringLiteral("Следующий шаг — Page Down, →\nШаг назад — Page Up, ←, Backspace"));
    m_form.bbStop->setToolTip(QStringLiteral("Остановить — Esc"));
    m_form.bbAuto->setToolTip(QStringLiteral("Автоматически, шаг в секунду — B, «.»"));
    m_form.bbPauseAuto->setToolTip(QStringLiteral("Пауза и продолжение — B, «.»"));

    // A click on a tab switches the page and leaves the focus where it was,
    // so the arrows cannot carry the lesson off to the other page.
    m_form.PageControl1->tabBar()->setFocusPolicy(Qt::TabFocus);

    // Each after the handler the window connected first.
    connect(m_form.bbStart, &QAbstractButton::clicked, this, [this] {
        m_history.runStarted();
        focusNextNeeded();
    });
    connect(m_form.bbAuto, &QAbstractButton::clicked, this, [this] {
        m_history.runStarted();
        focusNextNeeded();
    });
    connect(m_form.bbNext, &QAbstractButton::clicked, this, &Classroom::afterStep);
    connect(m_form.Timer1, &TTimer::OnTimer, this, &Classroom::afterStep);
    connect(m_form.bbStop, &QAbstractButton::clicked, this, [this] {
        m_history.runStopped();
        focusNextNeeded();
    });
    connect(m_form.bbPauseAuto, &QAbstractButton::clicked, this, &Classroom::focusNextNeeded);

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

void Classroom::stepBack()
{
    if (m_form.bbStart->isEnabled())
        return;
    if (m_form.isAuto())
        clickIfEnabled(m_form.bbPauseAuto);
    m_history.stepBack();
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
    if (key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const KeyAction action = actionFor(key.key());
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

    if (m_form.PageControl1->currentIndex() != 0)
        return false;
    // A held key steps on, as a held arrow scrolls on; the keys that switch
    // modes act once per press, or a held B would flicker between them.
    if (key.isAutoRepeat() && action != KeyAction::Next && action != KeyAction::Back)
        return true;
    switch (action) {
    case KeyAction::Next:
        if (!clickIfEnabled(m_form.bbNext))
            clickIfEnabled(m_form.bbStart);
        break;
    case KeyAction::Back: stepBack(); break;
    case KeyAction::Start: clickIfEnabled(m_form.bbStart); break;
    case KeyAction::Stop: clickIfEnabled(m_form.bbStop); break;
    case KeyAction::Pause:
        if (m_form.bbStart->isEnabled())
            clickIfEnabled(m_form.bbAuto);
        else
            clickIfEnabled(m_form.bbPauseAuto);
        break;
    case KeyAction::None:
    case KeyAction::PressFocused: break;
    }
    return true;
}

void Classroom::afterStep()
{
    m_history.stepTaken();
    focusNextNeeded();
}

void Classroom::noteFocusChange(QWidget *old)
{
    for (const QPushButton *button :
         {m_form.bbStart, m_form.bbNext, m_form.bbStop, m_form.bbAuto, m_form.bbPauseAuto})
        if (old == button && !button->isEnabled())
            m_focusLostByDisabling = true;
}

void Classroom::focusNextNeeded()
{
    if (!std::exchange(m_focusLostByDisabling, false))
        return;
    if (m_form.PageControl1->currentIndex() != 0)
        return;
    QPushButton *next = m_form.bbNext->isEnabled()        ? m_form.bbNext
                        : m_form.bbPauseAuto->isEnabled() ? m_form.bbPauseAuto
                                                          : m_form.bbStart;
    next->setFocus(Qt::OtherFocusReason);
}
