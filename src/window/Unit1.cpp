// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "Classroom.h"
#include "lesson/LessonLines.h"
#include "ownprogram/OwnRun.h"
#include "platform/FindComponent.h"
#include "platform/Fonts.h"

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
// 979 × 644, whatever the style's page frame: a thinner frame than the
// classic four pixels leaves the rest as a margin around the sheet's
// contents, so that every panel keeps its designed size.
class DesignedSheetArea : public QObject
{
public:
    explicit DesignedSheetArea(QWidget *sheet) : QObject(sheet) { sheet->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *sheet = static_cast<QWidget *>(watched);
            const int extraWidth = std::max(0, sheet->width() - designed.width());
            const int extraHeight = std::max(0, sheet->height() - designed.height());
            sheet->setContentsMargins(extraWidth / 2, extraHeight / 2, extraWidth - extraWidth / 2,
                                      extraHeight - extraHeight / 2);
        }
        return false;
    }

private:
    static constexpr QSize designed{979, 644};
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
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_random(randomSource ? std::move(randomSource) : RandomSource(clockSeededRandom))
{
    setFont(defaultControlFont());
    setupUi(this);
    // The layout gives the size; the user cannot change it.
    setFixedSize(size());
    for (int page = 0; page < PageControl1->count(); ++page)
        new DesignedSheetArea(PageControl1->widget(page));

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(designedInterval);

    connect(bbStart, &QPushButton::clicked, this, &TForm1::bbStartClick);
    connect(bbNext, &QPushButton::clicked, this, &TForm1::bbNextClick);
    connect(bbStop, &QPushButton::clicked, this, &TForm1::bbStopClick);
    connect(bbAuto, &QPushButton::clicked, this, &TForm1::bbAutoClick);
    connect(bbPauseAuto, &QPushButton::clicked, this, &TForm1::bbPauseAutoClick);
    connect(Timer1, &TTimer::OnTimer, this, &TForm1::Timer1Timer);

    // What an own program replaces, kept to show the lesson again.
    m_lessonCaption = windowTitle();
    m_lessonTask = Label4->caption();
    m_task = m_lessonTask;
    m_lessonText = Memo1->toPlainText();
    m_lessonNumberWidth = NPanel->minimumWidth();
    m_lessonMemory = {Label2,  Label5, Label20, Label21, Label18, Label10, Label11, Label12,
                      Label13, za11,   za12,    za13,    za14,    za15,    za21,    za22,
                      za23,    za24,   za25,    za31,    za32,    za33,    za34,    za35,
                      Label1,  z_i,    Label19, z_j,     Label6,  z_k};
    // A program file dropped anywhere on the window opens.
    setAcceptDrops(true);

    FormCreate();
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

    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ZA[r][c] = FindComponent<TPanel>(this, QStringLiteral("za%1%2").arg(r).arg(c));

    MarkLines(LessonLines::arrayDeclaration | LessonLines::fillLoop | LessonLines::swapLoop);
    NextStep = 0;
    setButtons(idleButtons);
}

void TForm1::buildListing()
{
    // Rows made or removed on a panel on screen would each be checked
    // against every row before them, a time growing with the square of the
    // length: the panel is hidden meanwhile and shows the new rows at once.
    const bool onScreen = Panel8->isVisible();
    if (onScreen)
        Panel8->hide();

    // The rows of the program shown before, if any.
    for (TLabel *line : ACodeString)
        delete line;
    qDeleteAll(NPanel->findChildren<TLabel *>(Qt::FindDirectChildrenOnly));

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

void TForm1::setButtons(const ButtonStates &states)
{
    bbStart->setEnabled(states.start);
    bbNext->setEnabled(states.next);
    bbStop->setEnabled(states.stop);
    bbAuto->setEnabled(states.automatic);
    bbPauseAuto->setEnabled(states.pause);
}

void TForm1::takeStep()
{
    if (m_showsOwn)
        ownStep();
    else
        DoStep();
}

void TForm1::bbStartClick()
{
    setButtons(steppingButtons);
    HighlightLine(0);
    Auto = false;
    NextStep = 0;
    if (m_showsOwn)
        beginOwnRun();
    takeStep();
}

void TForm1::bbNextClick()
{
    takeStep();
}

void TForm1::bbAutoClick()
{
    setButtons(automaticButtons);
    Auto = true;
    NextStep = 0;
    if (m_showsOwn)
        beginOwnRun();
    takeStep();
    // An own program may end in its first step, or wait there for input;
    // the lesson does neither.
    if (Auto && !m_input.isActive())
        Timer1->setEnabled(true);
}

void TForm1::Timer1Timer()
{
    Timer1->setEnabled(false);
    takeStep();
}

void TForm1::bbPauseAutoClick()
{
    if (Auto) {
        Auto = false;
        Timer1->setEnabled(false);
        bbNext->setEnabled(true);
    } else {
        bbNext->setEnabled(false);
        Auto = true;
        // An own program waiting for input steps on once Enter is pressed.
        if (!m_input.isActive())
            Timer1->setEnabled(true);
    }
}

void TForm1::bbStopClick()
{
    // The timer goes off first, so that a tick already due cannot step on.
    Timer1->setEnabled(false);
    Auto = false;
    NextStep = 0;
    HighlightLine(0);
    setButtons(idleButtons);
    if (m_showsOwn) {
        stopOwnRun();
        return;
    }
    for (TPanel *box : {z_i, z_j, z_k}) {
        ShowValue(box, unknownValue(), false);
        PaintNormal(box);
    }
    MarkLines({});
    ResetCells();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ZA[r][c]->setCaption(unknownValue());
    screenLines().Add(endMessage());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A closed window takes no more steps, whatever mode it was in.
    Timer1->setEnabled(false);
    Auto = false;
    QWidget::closeEvent(event);
}
