// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// The screen area's text, line by line as the user reads it. Every line the
// lesson writes ends with a line break, so an empty screen has no lines.
inline QStringList screenLines(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}
