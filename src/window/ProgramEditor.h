// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ownprogram/ProgramDocument.h"
#include "pascal/Program.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <optional>

class ProgramLineNumbers;
class ListingRowLayout;

// The listing made editable: the program's text in the listing's face and
// rows (Tahoma 24 pixels bold, rows 29 pixels high at 96 pixels per inch,
// the numbers in the listing's light grey in a column as wide as the
// listing's, a white gap, then the code), with a caret and a selection.
//
// One editing session edits one ProgramDocument and writes every change
// through to it; undo and redo reach back to the session's start. Keys an
// editor of program text is expected to have: Enter keeps the line's
// indentation, Tab puts two blanks, Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z
// redo, Escape asks to leave (leaveRequested; the window decides). Shortly
// after typing stops the text is checked by the engine; the first error's
// line turns the error colour and errorChanged carries its message, for
// the window to show where the teacher looks. The editor knows nothing of
// runs, steps or the window's other areas.
class ProgramEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    // How long typing must rest before the text is checked.
    static constexpr int checkDelayMs = 300;

    explicit ProgramEditor(QWidget *parent = nullptr);
    ~ProgramEditor() override;

    // Starts editing `document` with the caret at the start of `line`
    // (counted from 1), nothing to undo yet, and the text checked at once.
    void beginSession(ProgramDocument *document, int line = 1);
    // Stops writing changes through and checking; the text stays shown.
    void endSession();
    ProgramDocument *programDocument() const { return m_document; }

    // The text as shown, lines ending in '\n' alone.
    QString programText() const;

    // The error marked now, if any.
    const std::optional<pascal::Diagnostic> &error() const { return m_error; }
    // Checks the text at once rather than after the pause.
    void checkNow();
    // Whether typing has changed the text since it was last checked.
    bool isCheckPending() const { return m_checkTimer.isActive(); }

    // The height of a row and the width of the number column with the gap
    // after it, in the window's pixels.
    int rowHeight() const { return m_rowHeight; }
    int codeLeft() const;

signals:
    // Escape: the teacher wants the listing back.
    void leaveRequested();
    // The first error's message with its line and column ("Строка 6,
    // позиция 3: …"), or empty once the text compiles again. Sent only when
    // it changes: a program that compiles sends nothing.
    void errorChanged(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    // A file dragged here is the window's to open, not its name to type.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;

private:
    friend class ProgramLineNumbers;

    void takeFont();
    void contentsEdited();
    void showError(std::optional<pascal::Diagnostic> found);
    int errorRow() const;
    // The lines the listing would show: the empty block after the text's
    // last line break is none.
    int lineCount() const;
    void placeNumbers();
    void paintNumbers(QPaintEvent *event);
    void paintRows();
    // A row's band of letters: where a click is taken to be on that row.
    QPointF intoLetters(const QPointF &at) const;
    void insertLineBreak();

    ListingRowLayout *m_rows = nullptr;
    ProgramLineNumbers *m_numbers = nullptr;
    QPointer<ProgramDocument> m_document;
    QMetaObject::Connection m_writeThrough;
    QTimer m_checkTimer;
    std::optional<pascal::Diagnostic> m_error;
    // Follows the error's line while lines are typed above it.
    QTextCursor m_errorAt;
    int m_rowHeight = 0;
    // From a row's top to where its letters' box starts (TLabel::paintEvent).
    int m_drop = 0;
    int m_numberWidth = 0;
    bool m_loading = false;
};
