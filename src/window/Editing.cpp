// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "OwnListing.h"
#include "ProgramEditor.h"
#include "ProgramFiles.h"
#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"
#include "platform/Colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <utility>

// Editing the program shown in place of its listing, and what comes with the
// program being a document: the caption with the mark of unsaved changes,
// saving, a new program, and the text a window that ended unsaved left
// behind. The editor itself is ProgramEditor; the questions around saving
// are ProgramFiles'.

namespace {

// Lies over the memory and screen areas while the program is edited: they
// stay as they were, greyed, and take no clicks.
class Veil : public QWidget
{
public:
    explicit Veil(QWidget *area) : QWidget(area)
    {
        setFocusPolicy(Qt::NoFocus);
        setGeometry(area->rect());
        area->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QColor wash = toQColor(Graphics::clBtnFace);
        wash.setAlpha(170);
        QPainter(this).fillRect(rect(), wash);
    }
};

// Hears a double click on the listing's rows, their numbers or the white
// around them, which none of those controls takes for itself.
class ListingDoubleClick : public QObject
{
public:
    ListingDoubleClick(QWidget *listing, std::function<void(const QPoint &)> clicked)
        : QObject(listing), m_clicked(std::move(clicked))
    {
        listing->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_clicked(mouse->position().toPoint());
        return true;
    }

private:
    std::function<void(const QPoint &)> m_clicked;
};

// Said under a program's error when it was asked to start.
QString cannotStart()
{
    return QStringLiteral("Программа с ошибкой не запускается: исправьте её (F2).");
}

} // namespace

void TForm1::setUpEditing()
{
    m_document = std::make_unique<ProgramDocument>();
    m_document->openText(ProgramDocument::Origin::Lesson, ProgramFiles::lessonProgramName(),
                         m_lessonText);
    m_recovery = std::make_unique<ProgramRecovery>(m_document.get());
    m_saving = new ProgramSaving(this, m_document.get());
    connect(m_document.get(), &ProgramDocument::modifiedChanged, this, &TForm1::updateCaption);
    m_saving->setBeforeFirstFile([this] { giveLessonItsTask(); });
    connect(m_document.get(), &ProgramDocument::saved, this, [this] {
        updateCaption();
        if (m_editing)
            return;
        // The lesson's text saved took its task along: shown as the file
        // it now is.
        if (Memo1->toPlainText() != m_document->text()) {
            showDocument();
            return;
        }
        // A program saved under a name of its own is called by it.
        m_task = documentTask();
        updateTaskLine();
    });
    new ListingDoubleClick(Panel8, [this](const QPoint &at) { beginEditing(listingLineAt(at)); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // The text to copy is the text as edited so far.
        if (m_editing && page == 1 && Memo1->toPlainText() != m_document->text())
            Memo1->setPlainText(m_document->text());
    });
}

void TForm1::makeEditor()
{
    if (m_editor)
        return;
    // Made when first needed: the window starts without it.
    m_editor = new ProgramEditor(ScrollBox1->parentWidget());
    m_editor->setObjectName(QStringLiteral("ProgramEditor1"));
    m_editor->hide();
    const int listing = MiddleLayout->indexOf(ScrollBox1);
    MiddleLayout->insertWidget(listing, m_editor, MiddleLayout->stretch(listing));
    connect(m_editor, &ProgramEditor::leaveRequested, this, [this] { finishEditing(); });
    connect(m_editor, &ProgramEditor::errorChanged, this, &TForm1::showTypingError);
    m_veil = new Veil(Panel2);
}

int TForm1::listingLineAt(const QPoint &inPanel8) const
{
    const int lines = listingLineCount();
    if (lines == 0)
        return 1;
    // The rows are alike and stacked from the top.
    int top = 0;
    int rowHeight = 1;
    if (m_ownListing) {
        top = m_ownListing->mapTo(Panel8, m_ownListing->lineRect(1).topLeft()).y();
        rowHeight = m_ownListing->rowHeight();
    } else {
        const TLabel *first = ACodeString.front();
        top = first->mapTo(Panel8, QPoint(0, 0)).y();
        rowHeight = first->height();
    }
    const int row = (inPanel8.y() - top) / std::max(1, rowHeight);
    return std::clamp(row + 1, 1, lines);
}

void TForm1::beginEditing(int line)
{
    if (m_editing) {
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    PageControl1->setCurrentIndex(0);
    // The line the teacher looks at: the one about to run, or the error's.
    int marked = 0;
    for (int n = 1; n <= listingLineCount() && marked == 0; ++n)
        if (const TColor background = listingLine(n).background;
            background == Graphics::clCurrentLine || background == Graphics::clErrorLine)
            marked = n;
    const int firstInView = listingLineAt({0, ScrollBox1->verticalScrollBar()->value()});
    if (line <= 0)
        line = marked > 0 ? marked : firstInView;

    m_focusBeforeEditing = focusWidget();
    if (isRunning(m_state))
        bbStopClick();
    makeEditor();
    m_editing = true;
    m_textBeforeEditing = m_document->text();

    // In the listing's place and at its size, whatever that is now.
    m_editor->setMinimumSize(ScrollBox1->minimumSize());
    m_editor->setMaximumSize(ScrollBox1->maximumSize());
    m_editor->setSizePolicy(ScrollBox1->sizePolicy());
    m_editor->beginSession(m_document.get(), line);
    ScrollBox1->hide();
    m_editor->show();
    // The rows the listing showed, as far as the editor's whole rows allow.
    m_editor->verticalScrollBar()->setValue(firstInView - 1);
    m_editor->ensureCursorVisible();
    m_veil->setGeometry(Panel2->rect());
    m_veil->raise();
    m_veil->show();

    m_taskColour = Label4->color();
    const auto &error = m_editor->error();
    showTypingError(error ? error->text() : QString());
    setRunState(m_state);
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TForm1::showTypingError(const QString &text)
{
    if (!m_editing)
        return;
    if (text.isEmpty()) {
        Label4->setColor(m_taskColour);
        updateTaskLine();
        return;
    }
    Label4->setColor(Graphics::clErrorLine);
    Label4->setCaption(text);
}

void TForm1::endEditingView()
{
    m_editing = false;
    m_editor->endSession();
    ScrollBox1->show();
    m_editor->hide();
    m_veil->hide();
    Label4->setColor(m_taskColour);
    updateTaskLine();
    setRunState(m_state);
}

void TForm1::dropEditing()
{
    if (!m_editing)
        return;
    endEditingView();
    // The text to copy goes back to the program shown, which may stay.
    if (Memo1->toPlainText() != m_textBeforeEditing)
        Memo1->setPlainText(m_textBeforeEditing);
}

void TForm1::finishEditing(AfterEditing then)
{
    if (!m_editing)
        return;
    // The last keystrokes may not have been checked yet.
    m_editor->checkNow();
    const bool changed = m_document->text() != m_textBeforeEditing;
    const bool hadFocus = m_editor->hasFocus();
    endEditingView();
    if (changed) {
        showDocument();
    } else {
        if (Memo1->toPlainText() != m_document->text())
            Memo1->setPlainText(m_document->text());
        // Saved meanwhile, it may be called by its file now.
        m_task = documentTask();
        updateTaskLine();
    }
    if (then != AfterEditing::Show && m_source) {
        if (then == AfterEditing::Start)
            bbStartClick();
        else
            bbAutoClick();
        // The button needed next, as after a click on the one that started.
        QPushButton *next = !isRunning(m_state)    ? bbStart
                            : isAutomatic(m_state) ? bbPauseAuto
                                                   : bbNext;
        next->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (then != AfterEditing::Show) {
        // Under the error's message: why nothing starts.
        const TStrings screen = screenLines();
        if (screen.Count() == 0 || screen.Get(screen.Count() - 1) != cannotStart())
            addLine(cannotStart());
    }
    if (!hadFocus)
        return;
    // Back where the focus was before, if it can be; else the button
    // needed next, or the listing.
    QWidget *focus = m_focusBeforeEditing;
    if (!focus || !focus->isEnabled() || !focus->isVisible())
        focus = bbStart->isEnabled() ? static_cast<QWidget *>(bbStart) : ScrollBox1;
    focus->setFocus(Qt::OtherFocusReason);
}

QString TForm1::shownName() const
{
    return m_document->origin() == ProgramDocument::Origin::Lesson
               ? ProgramFiles::changedLessonName()
               : m_document->name();
}

QString TForm1::documentTask() const
{
    if (!m_showsOwn)
        return m_lessonTask;
    const ProgramSource source{shownName(), m_document->text(), m_document->hasFile()};
    QString task = taskLineOf(source);
    // The lesson's text changed keeps the lesson's task, unless a comment
    // at its top says another.
    const bool ownTask = task != taskLineOf({source.name, QString(), source.fromFile});
    if (m_document->origin() == ProgramDocument::Origin::Lesson && !ownTask)
        return m_lessonTask;
    return task;
}

void TForm1::giveLessonItsTask()
{
    if (m_document->origin() != ProgramDocument::Origin::Lesson)
        return;
    // A file's task line is its first comment: without one the saved
    // lesson would be just «Программа: lab.pas» when opened again, its
    // task lost. A comment the teacher put at the top is the task already.
    const ProgramSource source{shownName(), m_document->text(), false};
    if (taskLineOf(source) != taskLineOf({source.name, QString(), false}))
        return;
    const QString task = QStringLiteral("{ %1 }\n").arg(m_lessonTask);
    if (m_editing) {
        // Typed as the teacher would type it: undone with Ctrl+Z.
        QTextCursor(m_editor->document()).insertText(task);
        return;
    }
    m_document->setText(task + m_document->text());
}

void TForm1::showDocument()
{
    if (m_document->origin() == ProgramDocument::Origin::Lesson
        && m_document->text() == m_lessonText) {
        restoreLesson();
        updateCaption();
        return;
    }
    openProgram({shownName(), m_document->text(), m_document->hasFile()});
    m_task = documentTask();
    updateTaskLine();
    updateCaption();
}

void TForm1::updateCaption()
{
    const bool modified = m_document->isModified();
    // The lesson shown, or typed back to its own text while the changed
    // one is shown: the lesson's caption.
    const bool lessonAsItIs = m_document->origin() == ProgramDocument::Origin::Lesson
                              && m_document->text() == m_lessonText;
    if (!modified && (!m_showsOwn || lessonAsItIs)) {
        setWindowTitle(m_lessonCaption);
        return;
    }
    setWindowTitle(QStringLiteral("%1%2 — Обработка двумерных массивов")
                       .arg(shownName(), modified ? QStringLiteral("*") : QString()));
}

void TForm1::saveProgram()
{
    m_saving->save();
}

void TForm1::saveProgramAs()
{
    m_saving->saveAs();
}

void TForm1::newProgram()
{
    whenChangesSettled([this] {
        dropEditing();
        m_document->openText(ProgramDocument::Origin::New, ProgramFiles::newProgramName(),
                             ProgramFiles::newProgramTemplate());
        showDocument();
        // A new program is there to be written.
        beginEditing(1);
    });
}

void TForm1::offerLeftOverPrograms()
{
    offerLeftOver(std::make_shared<std::vector<LeftOverProgram>>(RecoveryStore::takeLeftOver()), 0);
}

void TForm1::offerLeftOver(const std::shared_ptr<std::vector<LeftOverProgram>> &leftOver,
                           std::size_t next)
{
    // The most recent first; each refused one goes, and the next is
    // offered. Those after one taken back, or put off with Escape, stay for
    // a later start.
    if (next >= leftOver->size())
        return;
    ProgramFiles::askToRecover(this, (*leftOver)[next], [this, leftOver, next](auto answer) {
        if (answer == ProgramFiles::Recovery::Later)
            return;
        if (answer == ProgramFiles::Recovery::Discard) {
            (*leftOver)[next].discard();
            offerLeftOver(leftOver, next + 1);
            return;
        }
        whenChangesSettled([this, leftOver, next] {
            dropEditing();
            m_recovery->adopt((*leftOver)[next]);
            showDocument();
        });
    });
}
