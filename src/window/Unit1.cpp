// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "Classroom.h"
#include "MemoryArea.h"
#include "OwnListing.h"
#include "OwnProgram.h"
#include "ProgramFiles.h"
#include "StepSource.h"
#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"
#include "platform/FindComponent.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <random>

using namespace Graphics;

namespace {

// Seeded once from the clock as the program starts and never again, so
// every run of every start gets new values.
std::mt19937 lessonGenerator(static_cast<std::mt19937::result_type>(
    std::chrono::system_clock::now().time_since_epoch().count()));

int clockSeededRandom(int range)
{
    return std::uniform_int_distribution<int>(0, range - 1)(lessonGenerator);
}

// Keeps a tab sheet's client area at the size the window was laid out for,
// 979 × 644 in the lesson's window, whatever the style's page frame: a
// thinner frame than the classic four pixels leaves the rest as a margin
// around the sheet's contents, so that every panel keeps its designed size.
// In a window enlarged for an own program the area grows with the window.
class DesignedSheetArea : public QObject
{
public:
    DesignedSheetArea(QWidget *sheet, QSize classicFrame)
        : QObject(sheet), m_classicFrame(classicFrame)
    {
        sheet->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *sheet = static_cast<QWidget *>(watched);
            const QSize designed = sheet->window()->size() - m_classicFrame;
            const int extraWidth = std::max(0, sheet->width() - designed.width());
            const int extraHeight = std::max(0, sheet->height() - designed.height());
            sheet->setContentsMargins(extraWidth / 2, extraHeight / 2, extraWidth - extraWidth / 2,
                                      extraHeight - extraHeight / 2);
        }
        return false;
    }

private:
    // What the classic tabs and page frame take of the window.
    QSize m_classicFrame;
};

// A label would draw a tab as one blank; a teacher's program indented with
// tabs keeps its shape in the listing with each tab as blanks up to the next
// multiple of four columns. The lesson has no tabs.
QString withTabsExpanded(const QString &line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    constexpr int tabWidth = 4;
    QString expanded;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            expanded += QString(tabWidth - expanded.size() % tabWidth, QLatin1Char(' '));
        else
            expanded += c;
    }
    return expanded;
}

} // namespace

TForm1::TForm1(RandomSource randomSource, QWidget *parent)
    : QWidget(parent, lessonWindowFlags()),
      m_random(randomSource ? std::move(randomSource) : RandomSource(clockSeededRandom))
{
    setFont(defaultControlFont());
    setupUi(this);
    // The layout gives the size; the user cannot change it.
    setFixedSize(size());
    for (int page = 0; page < PageControl1->count(); ++page)
        new DesignedSheetArea(PageControl1->widget(page), size() - designedSheet);
    m_lessonRoom = {size(),
                    ScrollBox1->minimumWidth(),
                    Panel5->minimumHeight(),
                    Panel7->minimumHeight(),
                    Panel7Layout->contentsMargins(),
                    Label4->font()};

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(designedInterval);

    connect(bbStart, &QPushButton::clicked, this, &TForm1::bbStartClick);
    connect(bbNext, &QPushButton::clicked, this, &TForm1::bbNextClick);
    connect(bbStop, &QPushButton::clicked, this, &TForm1::bbStopClick);
    connect(bbAuto, &QPushButton::clicked, this, &TForm1::bbAutoClick);
    connect(bbPauseAuto, &QPushButton::clicked, this, &TForm1::bbPauseAutoClick);
    connect(Timer1, &TTimer::OnTimer, this, &TForm1::Timer1Timer);
    makeCallButtons();

    // What an own program replaces, kept to show the lesson again.
    m_lessonCaption = windowTitle();
    m_lessonTask = Label4->caption();
    m_task = m_lessonTask;
    m_lessonText = Memo1->toPlainText();
    m_lessonMemory = {Label2,  Label5, Label20, Label21, Label18, Label10, Label11, Label12,
                      Label13, za11,   za12,    za13,    za14,    za15,    za21,    za22,
                      za23,    za24,   za25,    za31,    za32,    za33,    za34,    za35,
                      Label1,  z_i,    Label19, z_j,     Label6,  z_k};
    // A program file dropped anywhere on the window opens.
    setAcceptDrops(true);

    FormCreate();
    setUpEditing();
    // After the handlers' connections: it hears each click and tick once
    // the handler has run.
    m_classroom = std::make_unique<Classroom>(*this);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Centred on the desktop when first shown, frame included: only then
    // does the window know how thick its frame is.
    if (!m_centred && !event->spontaneous()) {
        m_centred = true;
        if (const QScreen *desktop = QGuiApplication::primaryScreen()) {
            const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
            const QRect outline =
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().grownBy(frame),
                                    desktop->availableGeometry());
            move(outline.topLeft());
        }
    }
    QWidget::showEvent(event);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    buildListing();

    Lesson::Boxes boxes{z_i, z_j, z_k, {}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c) {
            ZA[r][c] = FindComponent<TPanel>(this, QStringLiteral("za%1%2").arg(r).arg(c));
            boxes.ZA[r][c] = ZA[r][c];
        }
    m_lesson =
        std::make_unique<Lesson>(static_cast<LessonDisplay &>(*this), boxes, std::move(m_random));
    m_lessonSource = std::make_unique<LessonSource>(*m_lesson);
    m_source = m_lessonSource.get();

    m_lesson->showAtStart();
    setRunState(RunState::Idle);
}

void TForm1::buildListing()
{
    // Rows made or removed on a panel on screen would each be checked
    // against every row before them, a time growing with the square of the
    // length: the panel is hidden meanwhile and shows the new rows at once.
    const bool onScreen = Panel8->isVisible();
    if (onScreen && !ACodeString.empty())
        Panel8->hide();

    // The rows of the program shown before, if any.
    for (TLabel *line : ACodeString)
        delete line;
    ACodeString.clear();
    qDeleteAll(NPanel->findChildren<TLabel *>(Qt::FindDirectChildrenOnly));
    if (m_showsOwn) {
        if (onScreen)
            Panel8->show();
        buildOwnListing();
        return;
    }
    if (onScreen)
        Panel8->hide();
    if (m_ownListing) {
        delete m_ownListing;
        m_ownListing = nullptr;
        Panel8Layout->setContentsMargins(1, 1, 1, 1);
        ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (QWidget *column : {NPanel, Panel1, CodePanel})
            column->show();
    }

    const TStrings lessonText(Memo1);
    const int n = lessonText.Count();
    ACodeString.resize(std::size_t(n));
    // The face new controls get, not the window's: 18 points bold.
    QFont codeFont = defaultControlFont();
    codeFont.setPixelSize(24);
    codeFont.setBold(true);
    for (int k = 0; k < n; ++k) {
        auto *code = new TLabel(CodePanel);
        code->setFont(codeFont);
        code->setTransparent(false);
        code->setColor(clWhite);
        code->setFontColor(clBlack);
        code->setCaption(withTabsExpanded(lessonText.Get(k)));
        alignTop(code, CodePanel);
        ACodeString[std::size_t(k)] = code;

        auto *number = new TLabel(NPanel);
        number->setFont(code->font());
        number->setFontColor(clLineNumber);
        number->setAlignment(TAlignment::RightJustify);
        number->setTransparent(false);
        number->setColor(clWhite);
        number->setCaption(QString::number(k + 1));
        alignTop(number, NPanel);
        // A row added to a listing already on screen shows at once, not
        // when the event loop next comes round.
        if (CodePanel->isVisible()) {
            code->show();
            number->show();
        }
    }

    if (n > 0)
        Panel8->setFixedHeight(n * ACodeString.back()->sizeHint().height() + 20);
    if (onScreen)
        Panel8->show();
}

void TForm1::buildOwnListing()
{
    if (!m_ownListing) {
        for (QWidget *column : {NPanel, Panel1, CodePanel})
            column->hide();
        m_ownListing = new OwnListing(Panel8);
        // The listing lies over the panel's upper edge, into which the
        // first line's tallest letters may reach.
        Panel8Layout->setContentsMargins(1, 0, 1, 1);
        Panel8Layout->addWidget(m_ownListing);
        // A line longer than the listing is wide is read by scrolling.
        ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_ownListing->show();
    }
    const QString text = Memo1->toPlainText();
    QStringList lines = text.split(QLatin1Char('\n'));
    // The break after the last line ends it; no line follows.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &line : lines)
        line = withTabsExpanded(line);
    m_ownListing->setLines(std::move(lines));
    // As the lesson's: the rows and a white strip below them.
    Panel8->setFixedHeight(m_ownListing->lineCount() * m_ownListing->rowHeight() + 20);
}

void TForm1::setRunState(RunState state)
{
    m_state = state;
    if (state != RunState::Automatic)
        Timer1->setEnabled(false);

    // Which of bbStart, bbNext, bbStop, bbAuto and bbPauseAuto are enabled.
    struct ButtonStates
    {
        bool start, next, stop, automatic, pause;
    };
    // After start-up, Stop and the end; while stepping by hand, as after
    // Start; in automatic mode, as after Auto. Pause switches only bbNext
    // between the two. A run waiting for input keeps its mode's buttons;
    // a program with an error, which cannot run, has none. While the
    // program is edited, Start and Auto run what was typed. An ended run
    // that is looked at again from a step before its end goes on towards
    // it with Next.
    static constexpr ButtonStates idle{true, false, false, true, false};
    static constexpr ButtonStates reviewing{true, true, false, true, false};
    static constexpr ButtonStates byHand{false, true, true, false, true};
    static constexpr ButtonStates automatic{false, false, true, false, true};
    static constexpr ButtonStates none{false, false, false, false, false};
    const bool review = state == RunState::Ended && m_source != nullptr && m_source->isReviewing();
    const ButtonStates &buttons = m_editing            ? idle
                                  : !m_source          ? none
                                  : review             ? reviewing
                                  : !isRunning(state)  ? idle
                                  : isAutomatic(state) ? automatic
                                                       : byHand;
    bbStart->setEnabled(buttons.start);
    bbNext->setEnabled(buttons.next);
    bbStop->setEnabled(buttons.stop);
    bbAuto->setEnabled(buttons.automatic);
    bbPauseAuto->setEnabled(buttons.pause);
    const bool calls = m_own && m_own->hasSubprograms();
    bbStepOver->setVisible(calls);
    bbStepOut->setVisible(calls);
    bbStepOver->setEnabled(calls && buttons.next);
    bbStepOut->setEnabled(calls && buttons.next);
}

void TForm1::makeCallButtons()
{
    // In the row's look, after Pause: as high as the others, as wide as
    // their words need with the room the others leave beside theirs.
    int x = bbPauseAuto->geometry().right() + 1;
    for (TBitBtn **made : {&bbStepOver, &bbStepOut}) {
        auto *button = new TBitBtn(Panel6);
        button->setText(made == &bbStepOver ? QStringLiteral("Обойти") : QStringLiteral("Выйти"));
        button->setObjectName(made == &bbStepOver ? QStringLiteral("bbStepOver")
                                                  : QStringLiteral("bbStepOut"));
        const int width =
            std::max(bbNext->width(), button->fontMetrics().horizontalAdvance(button->text()) + 24);
        button->setGeometry(x, bbPauseAuto->y(), width, bbPauseAuto->height());
        button->hide();
        x += width;
        *made = button;
    }
    setTabOrder(bbPauseAuto, bbStepOver);
    setTabOrder(bbStepOver, bbStepOut);
    connect(bbStepOver, &QPushButton::clicked, this, &TForm1::bbStepOverClick);
    connect(bbStepOut, &QPushButton::clicked, this, &TForm1::bbStepOutClick);
}

void TForm1::takeStep(Stepping how)
{
    if (m_source && m_state == RunState::Ended) {
        // Within an ended run looked at again, on towards its end.
        if (m_source->reviewForward() == StepSource::Outcome::Ended)
            showEnd();
        setRunState(RunState::Ended);
        return;
    }
    // While the program waits for its input only Enter goes on.
    if (!m_source || !isRunning(m_state) || isWaitingForInput())
        return;
    const StepSource::Outcome outcome = !m_own || how == Stepping::Into ? m_source->step()
                                        : how == Stepping::Over         ? m_own->stepOver()
                                                                        : m_own->stepOut();
    switch (outcome) {
    case StepSource::Outcome::Taken:
        // In automatic mode each step asks for the next one an interval
        // after it has finished.
        if (m_state == RunState::Automatic)
            Timer1->setEnabled(true);
        break;
    case StepSource::Outcome::WaitingForInput: setRunState(waitingIn(m_state)); break;
    case StepSource::Outcome::Ended: bbStopClick(); break;
    case StepSource::Outcome::None: break;
    }
}

void TForm1::bbStartClick()
{
    if (m_editing) {
        finishEditing(AfterEditing::Start);
        return;
    }
    if (!m_source)
        return;
    setRunState(RunState::ByHand);
    HighlightLine(0);
    m_source->start();
    takeStep();
}

void TForm1::bbNextClick()
{
    takeStep();
}

void TForm1::bbStepOverClick()
{
    takeStep(Stepping::Over);
}

void TForm1::bbStepOutClick()
{
    takeStep(Stepping::Out);
}

void TForm1::bbAutoClick()
{
    if (m_editing) {
        finishEditing(AfterEditing::Auto);
        return;
    }
    if (!m_source)
        return;
    setRunState(RunState::Automatic);
    m_source->start();
    // The first step at once; it switches the timer on for the next.
    takeStep();
}

void TForm1::Timer1Timer()
{
    Timer1->setEnabled(false);
    takeStep();
}

void TForm1::bbPauseAutoClick()
{
    // Between stepping by hand and by itself; a run waiting for input waits
    // on, and steps on by itself once Enter is pressed.
    setRunState(otherMode(m_state));
    if (m_state == RunState::Automatic)
        Timer1->setEnabled(true);
}

void TForm1::bbStopClick()
{
    // The timer goes off first, so that a tick already due cannot step on.
    setRunState(RunState::Ended);
    showEnd();
}

void TForm1::showEnd()
{
    if (m_source)
        m_source->stop();
    addLine(endMessage());
}

bool TForm1::nextStartsRun() const
{
    return m_state == RunState::Idle
           || (m_state == RunState::Ended && m_source != nullptr && !m_source->keepsEndedRun());
}

bool TForm1::stepBack()
{
    if (m_source && m_state == RunState::Ended) {
        if (!m_source->reviewBack())
            return false;
        // Next now leads on towards the end.
        setRunState(RunState::Ended);
        return true;
    }
    if (!m_source || !isRunning(m_state) || !m_source->stepBack())
        return false;
    // Back to the step before the read: the run no longer waits.
    if (isWaitingForInput())
        setRunState(steppingIn(m_state));
    return true;
}

void TForm1::typeInput(const QString &text)
{
    if (m_own && isWaitingForInput())
        m_own->typeInput(text);
}

void TForm1::eraseInput()
{
    if (m_own && isWaitingForInput())
        m_own->eraseInput();
}

void TForm1::submitInput()
{
    if (!m_own || !isWaitingForInput() || !m_own->submitInput())
        return;
    setRunState(steppingIn(m_state));
    takeStep();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_document->isModified()) {
        // Closed again once the changes are saved or discarded; not at
        // Отмена. A second click on the close box meanwhile asks nothing
        // more.
        event->ignore();
        if (!QApplication::activeModalWidget())
            m_saving->settleChanges([this] { close(); });
        return;
    }
    // A closed window takes no more steps, whatever mode it was in: the
    // timer is all that could step it, and it stays off. What the buttons
    // and the run's state were stays as it was.
    Timer1->setEnabled(false);
    QWidget::closeEvent(event);
}

QString TForm1::speedNote() const
{
    const int interval = autoInterval();
    if (interval == designedInterval)
        return {};
    const QString seconds = QString::number(interval / 1000.0).replace('.', ',');
    return QStringLiteral("   (авто: шаг в %1 с)").arg(seconds);
}

void TForm1::updateTaskLine()
{
    // An own program's task line is laid out with the window's room.
    if (m_showsOwn) {
        shareRoom();
        return;
    }
    Label4->setCaption(m_task + speedNote());
}

void TForm1::setAutoInterval(int milliseconds)
{
    Timer1->setInterval(milliseconds);
    updateTaskLine();
}
