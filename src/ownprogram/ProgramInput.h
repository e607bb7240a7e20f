// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The line a teacher types while an own program waits at read or readln,
// and what the screen area shows meanwhile: the program's output so far, the
// typed text at the end of its last line and a caret after it.
//
// The caret is a character ("_", as a text screen shows it), not a blinking
// cursor: the keys reach the input wherever the focus is, so the screen
// area need not have the focus to show it, and a caret that does not blink
// costs nothing while the program waits.
//
// It holds text only; the window puts it on the screen.
class ProgramInput
{
public:
    static constexpr QChar caret = QLatin1Char('_');

    // The program waits: `screen` is the screen's text, each line ending in
    // a line break, as the window shows it.
    void begin(const QString &screen);
    void end();
    bool isActive() const { return m_active; }

    void type(const QString &text);
    // Takes back the last character typed, if any.
    void erase();
    QString line() const { return m_typed; }

    // The program refused the line: it stays on the screen with its line
    // end, the message goes under it, and the next line is typed under that.
    void refuse(const QString &message);

    // What the screen shows: with the typed text and the caret, and without.
    QString screenWithInput() const;
    QString screenWithoutInput() const;

private:
    bool m_active = false;
    // The screen's text up to where the typed text goes, without the line
    // break that ends the last line.
    QString m_before;
    bool m_lineOfItsOwn = false; // the screen was empty: the input makes its first line
    QString m_typed;
};
