// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramInput.h"

// Builds the screen text while a program waits for input, from the output so far and the typed
// line. begin drops the screen's final line break so that typing continues its last line, refuse
// moves the typed line and the message into that earlier text, and end clears everything.
void ProgramInput::begin(const QString &screen)
{
    m_active = true;
    m_typed.clear();
    m_lineOfItsOwn = screen.isEmpty();
    m_before = screen;
    if (m_before.endsWith(QLatin1Char('\n')))
        m_before.chop(1);
}

void ProgramInput::end()
{
    m_active = false;
    m_typed.clear();
    m_before.clear();
    m_lineOfItsOwn = false;
}

void ProgramInput::type(const QString &text)
{
    m_typed += text;
}

void ProgramInput::erase()
{
    if (m_typed.isEmpty())
        return;
    // A character outside the basic plane is two code units.
    m_typed.chop(m_typed.size() > 1 && m_typed.back().isLowSurrogate() ? 2 : 1);
}

void ProgramInput::refuse(const QString &message)
{
    m_before += m_typed + QLatin1Char('\n') + message + QLatin1Char('\n');
    m_lineOfItsOwn = false;
    m_typed.clear();
}

QString ProgramInput::screenWithInput() const
{
    return m_before + m_typed + caret + QLatin1Char('\n');
}

QString ProgramInput::screenWithoutInput() const
{
    // An empty screen stays empty here instead of gaining a blank first line.
    if (m_lineOfItsOwn)
        return {};
    return m_before + QLatin1Char('\n');
}
