// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Colors.h"

#include <QPlainTextEdit>

// A memo: a read-only text area with the classic line-list view of its text.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // Look, set once from the window's layout.
    void setColor(TColor color);
    void setFontPixelSize(int pixels);
    void setWordWrap(bool wrap);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The line list of a memo. Every line ends with a line break, so an empty
// memo has no lines and "Add('')" gives it one empty line. Changes keep the
// last line in view, as the classic control does.
class TStrings
{
public:
    explicit TStrings(QPlainTextEdit *memo) : m_memo(memo) {}

    int Count() const;
    QString Get(int index) const;
    void Put(int index, const QString &text);
    void Add(const QString &text);
    void Clear();

private:
    void showEnd();

    QPlainTextEdit *m_memo;
};
