// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "MemoryArea.h"
#include "lesson/LessonLines.h"
#include "ownprogram/OwnRun.h"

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

// A teacher's own program in the lesson's window: opening it, and each of
// its steps drawn through the window's display operations. The engine says
// what a step did (pascal::Step); this file decides how the window shows
// it, in the lesson's colours.

using pascal::Step;

namespace {

// What the screen shows of a program's output: each line ending in a line
// break, the last one included, as the screen operations leave it.
QString screenTextOf(const QString &output)
{
    return output.isEmpty() ? QString() : output + QLatin1Char('\n');
}

} // namespace

bool TForm1::openProgramFile(const QString &path)
{
    auto read = readProgramFile(path);
    if (const QString *refused = std::get_if<QString>(&read)) {
        showRefusal(*refused);
        return false;
    }
    return openProgram(std::get<ProgramSource>(read));
}

void TForm1::openFromCommandLine(const QStringList &arguments)
{
    if (arguments.size() > 1 && !arguments.at(1).isEmpty())
        openProgramFile(arguments.at(1));
}

bool TForm1::pasteProgram()
{
    // A run in progress goes on undisturbed: only an idle window takes a
    // pasted program.
    if (bbStop->isEnabled())
        return false;
    auto pasted = programFromClipboard(QApplication::clipboard()->text());
    if (const QString *refused = std::get_if<QString>(&pasted)) {
        showRefusal(*refused);
        return false;
    }
    return openProgram(std::get<ProgramSource>(pasted));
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
    if (bbStop->isEnabled())
        bbStopClick();
    m_input.end();

    auto compiled = pascal::Program::compile(source.text);
    m_showsOwn = true;
    setWindowTitle(QStringLiteral("%1 — Обработка двумерных массивов").arg(source.name));
    m_task = taskLineOf(source);
    updateTaskLine();

    Memo1->setPlainText(source.text);
    buildListing();
    if (!ACodeString.empty()) {
        // Wide enough for the largest line number, never narrower than the
        // lesson's.
        const QFontMetrics digits(ACodeString.back()->font());
        NPanel->setFixedWidth(
            std::max(m_lessonNumberWidth,
                     digits.horizontalAdvance(QString::number(ACodeString.size())) + 2));
    }
    // At least as tall as the listing, and taller where the box is: a short
    // listing stays white down to the button bar.
    Panel8->setMaximumHeight(QWIDGETSIZE_MAX);
    ScrollBox1->verticalScrollBar()->setValue(0);
    screenLines().Clear();
    HighlightLine(0);
    MarkLines({});
    m_painted.clear();
    for (QWidget *lessonBox : m_lessonMemory)
        lessonBox->hide();

    if (const auto *error = std::get_if<pascal::Diagnostic>(&compiled)) {
        m_own.reset();
        replaceMemoryArea(new MemoryArea({}, Panel2));
        // An error at the very end (a missing "end.") is past the last row
        // of the listing: the last row is where the text stops short.
        const int errorLine = std::min(error->line, int(ACodeString.size()));
        HighlightError(errorLine);
        screenLines().Add(error->text());
        setButtons({false, false, false, false, false});
        layOutNow();
        ShowLineInView(errorLine);
        return true;
    }
    const auto &program = std::get<std::shared_ptr<const pascal::Program>>(compiled);
    m_own = std::make_unique<OwnRun>(program);
    replaceMemoryArea(new MemoryArea(program->variables(), Panel2));
    m_own->start();
    showInitialValues();
    setButtons(idleButtons);
    layOutNow();
    return true;
}

void TForm1::layOutNow()
{
    // The new listing, memory area and task line are laid out before the
    // first step, so that the listing can be scrolled to a line at once.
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
    if (!m_showsOwn)
        return;
    if (bbStop->isEnabled())
        bbStopClick();
    m_input.end();
    m_own.reset();
    m_painted.clear();
    replaceMemoryArea(nullptr);
    for (QWidget *lessonBox : m_lessonMemory)
        lessonBox->show();
    m_showsOwn = false;

    setWindowTitle(m_lessonCaption);
    m_task = m_lessonTask;
    updateTaskLine();
    Memo1->setPlainText(m_lessonText);
    NPanel->setFixedWidth(m_lessonNumberWidth);
    buildListing();
    ScrollBox1->verticalScrollBar()->setValue(0);
    screenLines().Clear();

    // As the window starts: every box "?!", the lesson's blocks in blue.
    for (TPanel *box : {z_i, z_j, z_k}) {
        ShowValue(box, unknownValue(), false);
        PaintNormal(box);
    }
    ResetCells();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ZA[r][c]->setCaption(unknownValue());
    HighlightLine(0);
    MarkLines(LessonLines::arrayDeclaration | LessonLines::fillLoop | LessonLines::swapLoop);
    Timer1->setEnabled(false);
    Auto = false;
    NextStep = 0;
    setButtons(idleButtons);
    layOutNow();
}

void TForm1::updateTaskLine()
{
    const int interval = autoInterval();
    if (interval == designedInterval) {
        Label4->setCaption(m_task);
        return;
    }
    const QString seconds = QString::number(interval / 1000.0).replace('.', ',');
    Label4->setCaption(QStringLiteral("%1   (авто: шаг в %2 с)").arg(m_task, seconds));
}

void TForm1::setAutoInterval(int milliseconds)
{
    Timer1->setInterval(milliseconds);
    updateTaskLine();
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

void TForm1::beginOwnRun()
{
    m_input.end();
    m_own->start();
    // Every box "?!" again, but for what the program declares with a value.
    screenLines().Clear();
    MarkLines({});
    m_memory->paintAllNormal(true);
    m_painted.clear();
    showInitialValues();
}

void TForm1::showInitialValues()
{
    const std::vector<pascal::Variable> &variables = m_own->program().variables();
    for (std::size_t v = 0; v < variables.size(); ++v)
        if (variables[v].initialised)
            for (const pascal::Location &location : OwnRun::locationsOf(m_own->program(), int(v)))
                m_memory->showValue(location, m_own->value(location));
}

void TForm1::ownStep()
{
    // While the program waits for its input only Enter goes on.
    if (!m_own || m_input.isActive())
        return;
    const Step step = m_own->step();
    switch (step.kind) {
    case Step::Kind::Statement: drawOwnStep(step); break;
    case Step::Kind::WaitingForInput:
        drawOwnStep(step);
        waitForInput();
        return;
    case Step::Kind::Ended:
        writeToScreen(step.output);
        bbStopClick();
        return;
    case Step::Kind::RuntimeError:
        paintOwnStep(step);
        writeToScreen(step.output);
        screenLines().Add(step.error);
        bbStopClick();
        HighlightError(step.line);
        ShowLineInView(step.line);
        return;
    }
    if (Auto)
        Timer1->setEnabled(true);
}

void TForm1::drawOwnStep(const Step &step)
{
    HighlightLine(step.line);
    markLoops(step.loops);
    paintOwnStep(step);
    writeToScreen(step.output);
    ShowLineInView(step.line);
}

void TForm1::markLoops(const std::vector<pascal::LoopLines> &loops)
{
    if (loops.empty()) {
        MarkLines({});
        return;
    }
    MarkLines(TLineSet::range(loops.front().first, loops.front().last));
    if (loops.size() >= 2)
        TintLines(TLineSet::range(loops.back().first, loops.back().last));
}

void TForm1::paintOwnStep(const Step &step)
{
    for (const pascal::Access &written : step.written)
        m_memory->showValue(written.where, written.value);
    paintStepColours(step);
}

void TForm1::paintStepColours(const Step &step)
{
    for (const pascal::Location &painted : m_painted)
        m_memory->paint(painted, BoxColour::Normal);
    m_painted.clear();
    for (const pascal::Access &written : step.written) {
        m_memory->paint(written.where, BoxColour::Written);
        m_painted.push_back(written.where);
    }
    for (const pascal::Access &read : step.read) {
        m_memory->paint(read.where, BoxColour::Read);
        m_painted.push_back(read.where);
    }
    if (!m_painted.empty())
        m_memory->follow(m_painted.front());
}

void TForm1::waitForInput()
{
    m_input.begin(mOut->toPlainText());
    setScreenText(m_input.screenWithInput());
}

void TForm1::typeInput(const QString &text)
{
    if (!m_input.isActive())
        return;
    m_input.type(text);
    setScreenText(m_input.screenWithInput());
}

void TForm1::eraseInput()
{
    if (!m_input.isActive())
        return;
    m_input.erase();
    setScreenText(m_input.screenWithInput());
}

void TForm1::submitInput()
{
    if (!m_input.isActive() || !m_own)
        return;
    if (const std::optional<QString> refused = m_own->supplyInput(m_input.line())) {
        m_input.refuse(*refused);
        setScreenText(m_input.screenWithInput());
        return;
    }
    // The program echoes the line it took as its output, in place of what
    // was typed.
    setScreenText(m_input.screenWithoutInput());
    m_input.end();
    ownStep();
}

void TForm1::stopOwnRun()
{
    if (m_input.isActive()) {
        setScreenText(m_input.screenWithoutInput());
        m_input.end();
    }
    // The values stay for the class to look at; Start shows "?!" again.
    if (m_memory)
        m_memory->paintAllNormal(false);
    m_painted.clear();
    MarkLines({});
    screenLines().Add(endMessage());
}

bool TForm1::ownStepBack()
{
    if (!m_own)
        return false;
    if (m_input.isActive()) {
        // Waiting is shown after the step before it: back to that step.
        if (m_own->position() == 0)
            return false;
        // What the program wrote, without what was typed or a refusal of it.
        setScreenText(screenTextOf(m_own->output()));
        m_input.end();
        const Step &shown = m_own->current();
        HighlightLine(shown.line);
        markLoops(shown.loops);
        paintStepColours(shown);
        ShowLineInView(shown.line);
        return true;
    }
    if (!m_own->stepBack())
        return false;
    for (const pascal::Access &written : m_own->undone().written) {
        if (m_own->hasValue(written.where))
            m_memory->showValue(written.where, m_own->value(written.where));
        else
            m_memory->showUnknown(written.where);
    }
    const Step &shown = m_own->current();
    HighlightLine(shown.line);
    markLoops(shown.loops);
    paintStepColours(shown);
    setScreenText(screenTextOf(m_own->output()));
    ShowLineInView(shown.line);
    return true;
}
