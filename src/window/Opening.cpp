// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "Classroom.h"
#include "MemoryArea.h"
#include "OwnProgram.h"
#include "ProgramEditor.h"
#include "ProgramFiles.h"
#include "StepSource.h"
#include "ownprogram/ProgramDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// Which program the window shows: a teacher's own, opened from a file, the
// command line, the clipboard, the Open dialog or a file dropped on the
// window, in place of the lesson; and the lesson again. Each takes the
// program in as the window's document, once the changes of the one before
// are settled, and lays the window out for it; running it is OwnProgram's.

bool TForm1::openProgramFile(const QString &path)
{
    auto read = readProgramFileToEdit(path);
    if (const QString *refused = std::get_if<QString>(&read)) {
        showRefusal(*refused);
        return false;
    }
    return whenChangesSettled([this, file = std::get<ProgramFile>(std::move(read))] {
        dropEditing();
        m_document->openFile(file);
        showDocument();
    });
}

bool TForm1::whenChangesSettled(std::function<void()> then)
{
    const bool now = !m_document->isModified();
    m_saving->settleChanges(std::move(then));
    return now;
}

void TForm1::openFromCommandLine(const QStringList &arguments)
{
    if (arguments.size() > 1 && !arguments.at(1).isEmpty())
        openProgramFile(arguments.at(1));
}

bool TForm1::pasteProgram()
{
    // A run in progress goes on undisturbed: only a window where none goes
    // on takes a pasted program.
    if (isRunning(m_state))
        return false;
    auto pasted = programFromClipboard(QApplication::clipboard()->text());
    if (const QString *refused = std::get_if<QString>(&pasted)) {
        showRefusal(*refused);
        return false;
    }
    return whenChangesSettled([this, source = std::get<ProgramSource>(std::move(pasted))] {
        dropEditing();
        m_document->openText(ProgramDocument::Origin::Clipboard, source.name, source.text);
        showDocument();
    });
}

void TForm1::chooseProgramFile()
{
    auto *dialog = new QFileDialog(this, QStringLiteral("Открыть программу на Паскале"),
                                   examplesFolder(QApplication::applicationDirPath()),
                                   QStringLiteral("Программы на Паскале (*.pas *.pp *.dpr *.txt)"));
    // Qt's own dialog, the same on every desktop and in Russian with Qt's
    // translations, rather than the desktop's, which may speak another
    // language or be missing altogether.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &TForm1::openProgramFile);
    dialog->open();
}

void TForm1::showRefusal(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Программа не открыта"),
                                message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal to the whole program, and never waited for: the window
    // goes on as it was, with or without a teacher reading the message.
    if (isVisible())
        box->open();
    else
        QTimer::singleShot(0, box, [box] { box->open(); });
}

bool TForm1::openProgram(const ProgramSource &source)
{
    if (isRunning(m_state))
        bbStopClick();
    // The run of the program shown before goes with it, before the memory
    // area it draws on.
    m_own.reset();
    m_source = nullptr;

    auto compiled = pascal::Program::compile(source.text);
    m_showsOwn = true;
    setWindowTitle(QStringLiteral("%1 — Обработка двумерных массивов").arg(source.name));
    m_task = taskLineOf(source);
    updateTaskLine();

    Memo1->setPlainText(source.text);
    buildListing();
    // At least as tall as the listing, and taller where the box is: a short
    // listing stays white down to the button bar.
    Panel8->setMaximumHeight(QWIDGETSIZE_MAX);
    ScrollBox1->verticalScrollBar()->setValue(0);
    ScrollBox1->horizontalScrollBar()->setValue(0);
    clearScreen();
    HighlightLine(0);
    MarkLines({});
    for (QWidget *lessonBox : m_lessonMemory)
        lessonBox->hide();

    if (const auto *error = std::get_if<pascal::Diagnostic>(&compiled)) {
        replaceMemoryArea(new MemoryArea({}, Panel2));
        // An error at the very end (a missing "end.") is past the last row
        // of the listing: the last row is where the text stops short.
        const int errorLine = std::min(error->line, listingLineCount());
        HighlightError(errorLine);
        addLine(error->text());
        // Nothing to run: no button.
        setRunState(RunState::Idle);
        m_classroom->showToolTips();
        layOutNow();
        ShowLineInView(errorLine);
        return true;
    }
    const auto &program = std::get<std::shared_ptr<const pascal::Program>>(compiled);
    replaceMemoryArea(new MemoryArea(program->variables(), Panel2));
    m_own = std::make_unique<OwnProgram>(static_cast<WindowDisplay &>(*this), program, *m_memory);
    m_source = m_own.get();
    m_own->showInitialValues();
    setRunState(RunState::Idle);
    m_classroom->showToolTips();
    layOutNow();
    return true;
}

void TForm1::layOutNow()
{
    // The new listing, memory area and task line are laid out before the
    // first step, so that the listing can be scrolled to a line at once,
    // in the window's room as the program shown has it.
    arrangeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TForm1::replaceMemoryArea(MemoryArea *area)
{
    delete m_memory;
    m_memory = area;
    if (area) {
        // In the room the lesson's boxes leave between "Память:" and the
        // screen, which the layout otherwise gives to an empty spacer.
        MemorySpace->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        Panel2Layout->insertWidget(1, area, 1);
        area->show();
    } else {
        MemorySpace->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    }
    Panel2Layout->invalidate();
}

void TForm1::showLesson()
{
    whenChangesSettled([this] {
        dropEditing();
        m_document->openText(ProgramDocument::Origin::Lesson, ProgramFiles::lessonProgramName(),
                             m_lessonText);
        restoreLesson();
        updateCaption();
    });
}

void TForm1::restoreLesson()
{
    if (!m_showsOwn)
        return;
    if (isRunning(m_state))
        bbStopClick();
    m_own.reset();
    m_source = m_lessonSource.get();
    replaceMemoryArea(nullptr);
    for (QWidget *lessonBox : m_lessonMemory)
        lessonBox->show();
    m_showsOwn = false;

    setWindowTitle(m_lessonCaption);
    m_task = m_lessonTask;
    updateTaskLine();
    Memo1->setPlainText(m_lessonText);
    buildListing();
    ScrollBox1->verticalScrollBar()->setValue(0);
    clearScreen();
    // As the window starts.
    m_lesson->showAtStart();
    setRunState(RunState::Idle);
    m_classroom->showToolTips();
    layOutNow();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    openProgramFile(urls.first().toLocalFile());
}
