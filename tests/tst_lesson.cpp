// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The demonstration as the user runs it: whole runs through Next, what a
// chosen step shows, the buttons after each kind of click, automatic mode
// with its one-second rhythm, and the colours as rendered; and the lesson
// apart from the window, on a display that knows only what it is told.

#include "ViewHelpers.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <array>
#include <cstdio>
#include <memory>

namespace {

// The values the lesson draws, in the order it draws them (row by row).
const QList<int> drawn = {3, 10, 7, 1, 5, 8, 2, 9, 4, 6, 10, 1, 6, 3, 2};

// Hands out `values` one after the other, as random(10) + 1 would give them.
TForm1::RandomSource sequence(QList<int> values)
{
    auto next = std::make_shared<qsizetype>(0);
    return [values = std::move(values), next](int range) {
        Q_ASSERT(range == 10);
        return values[(*next)++ % values.size()] - 1;
    };
}

QString colourName(TColor colour)
{
    switch (colour) {
    case normalBox: return QStringLiteral("normal");
    case writtenBox: return QStringLiteral("written");
    case readBox: return QStringLiteral("read");
    default: return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0'));
    }
}

// A box as the user sees it: "caption/colour".
QString look(const TPanel *box)
{
    return box->caption() + '/' + colourName(box->color());
}

QString row(const QList<int> &values)
{
    QString text;
    for (int value : values)
        text += QStringLiteral("%1").arg(value, 3);
    return text;
}

QList<int> range(int first, int last)
{
    QList<int> lines;
    for (int line = first; line <= last; ++line)
        lines.append(line);
    return lines;
}

void click(QPushButton *button)
{
    QVERIFY2(button->isEnabled(), qPrintable(button->text() + " is disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Start, then Next until `steps` steps have run.
void runSteps(TForm1 &form, int steps)
{
    click(form.bbStart);
    for (int step = 1; step < steps; ++step)
        click(form.bbNext);
}

QList<int> cellValues(const TForm1 &form)
{
    QList<int> values;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c) {
            bool number = false;
            values.append(form.ZA[r][c]->caption().toInt(&number));
            if (!number)
                values.last() = -1;
        }
    return values;
}

// A display that knows only what it was told: whatever the lesson shows, it
// must show through these operations, going back a step included. The
// colours are the lesson's colour table as the tests write it out.
class RecordingDisplay final : public LessonDisplay
{
public:
    // What the display shows.
    struct Picture
    {
        QList<TColor> backgrounds; // listing lines 1 … 30
        QList<TColor> letters;
        QStringList boxes; // "caption/colour", cells row by row, then i, j, t
        QStringList screen;
        bool operator==(const Picture &) const = default;
    };

    RecordingDisplay()
    {
        for (auto &row : cells)
            for (auto &cell : row)
                cell = std::make_unique<TPanel>();
        shown.backgrounds.fill(white, 30);
        shown.letters.fill(black, 30);
    }

    Lesson::Boxes boxes() const
    {
        Lesson::Boxes all{i.get(), j.get(), t.get(), {}};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c)
                all.ZA[r][c] = cells[r - 1][c - 1].get();
        return all;
    }

    Picture picture() const
    {
        Picture now = shown;
        for (const auto &row : cells)
            for (const auto &cell : row)
                now.boxes << boxLook(cell.get());
        for (const TPanel *box : {i.get(), j.get(), t.get()})
            now.boxes << boxLook(box);
        return now;
    }

    void HighlightLine(int N) override
    {
        shown.backgrounds.fill(white);
        if (N >= 1 && N <= 30)
            shown.backgrounds[N - 1] = yellow;
    }
    void MarkLines(const TLineSet &Lines) override
    {
        for (int m = 1; m <= 30; ++m)
            shown.letters[m - 1] = Lines.contains(m) ? blue : black;
    }
    void TintLines(const TLineSet &Lines) override
    {
        for (int m = 1; m <= 30; ++m)
            if (Lines.contains(m))
                shown.letters[m - 1] = violet;
    }
    void ShowValue(TControl *Panel, const QString &Text, bool Highlight) override
    {
        captions[Panel] = Text;
        if (Highlight)
            colours[Panel] = writtenBox;
    }
    void PaintPanel(TControl *Panel, BoxColour Mode) override
    {
        switch (int(Mode)) {
        case -1: colours[Panel] = readBox; break;
        case 0: colours[Panel] = normalBox; break;
        case 1: colours[Panel] = writtenBox; break;
        default: break;
        }
    }
    void ResetCells() override
    {
        for (const auto &row : cells)
            for (const auto &cell : row)
                colours[cell.get()] = normalBox;
    }
    void PaintCell(int Row, int Col, TColor Color) override
    {
        if (Row >= 1 && Row <= 3 && Col >= 1 && Col <= 5)
            colours[cells[Row - 1][Col - 1].get()] = Color;
    }
    void clearScreen() override { shown.screen.clear(); }
    void addLine(const QString &text) override { shown.screen << text; }
    void replaceLastLine(const QString &text) override { shown.screen.last() = text; }
    void appendToLastLine(const QString &text) override { shown.screen.last() += text; }

private:
    QString boxLook(const TControl *box) const
    {
        return captions.value(box, QStringLiteral("?!")) + '/'
               + colourName(colours.value(box, normalBox));
    }

    std::array<std::array<std::unique_ptr<TPanel>, 5>, 3> cells;
    std::unique_ptr<TPanel> i = std::make_unique<TPanel>();
    std::unique_ptr<TPanel> j = std::make_unique<TPanel>();
    std::unique_ptr<TPanel> t = std::make_unique<TPanel>();
    QHash<const TControl *, QString> captions;
    QHash<const TControl *, TColor> colours;
    Picture shown;
};

// The moments the window's timer fires. A tick is stamped as the timer
// event that raises it is delivered, before the step it triggers runs, so a
// busy machine can only make a step look late, never early.
class TickClock : public QObject
{
public:
    explicit TickClock(TForm1 &form)
    {
        clock.start();
        qApp->installEventFilter(this);
        // Raised while that timer event is being handled: the last one
        // delivered is this tick's. Connected after the window's handler, so
        // the step the tick triggers has ended by the time this runs.
        connect(form.Timer1, &TTimer::OnTimer, this, [this] {
            stamps.append(lastTimerEvent);
            ends.append(now());
        });
    }

    // Milliseconds since the clock was made.
    double now() const { return double(clock.nsecsElapsed()) / 1e6; }
    qsizetype ticks() const { return stamps.size(); }
    double tick(qsizetype n) const { return stamps.at(n); }
    // When the step that tick n began had ended.
    double stepEnd(qsizetype n) const { return ends.at(n); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            lastTimerEvent = now();
        return false;
    }

private:
    QElapsedTimer clock;
    double lastTimerEvent = -1;
    QList<double> stamps;
    QList<double> ends;
};

// Each automatic interval lasts from 1000 ms to 1000 ms + the cost of the
// step that began it + a little lateness. The benchmark holds the lateness to
// 5 ms on a quiet machine; a busy one may hold a test back far longer, though
// never a whole second wait.
constexpr double latenessAllowedUnderLoad = 500;

// The same run as the program draws it, in a process of its own: the values
// the first fill writes, row by row, on one line.
int printFirstRunValues()
{
    TForm1 window;
    window.bbStart->click();
    for (int step = 1; step < 38; ++step)
        window.bbNext->click();
    QStringList values;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            values << window.ZA[r][c]->caption();
    std::printf("%s\n", qPrintable(values.join(' ')));
    return 0;
}

} // namespace

class LessonTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { form.reset(); }

    void wholeRunThroughNext();
    void stepShows_data();
    void stepShows();
    void buttonStates_data();
    void buttonStates();
    void unknownStateDoesNothing();
    void displayOperations();
    void autoStepsOncePerSecond();
    void switchingOnAgainKeepsTheWait();
    void pauseStopsAndResumes();
    void stopDuringAutoWithTickDue();
    void stepsGoOnBehindTheSecondTab();
    void startingAgainClearsAndFillsAnew();
    void clockSeededValuesLieInRange();
    void renderedCellAndLineColours();
    void lessonShowsThroughItsDisplayAlone();

private:
    TForm1 &makeForm(TForm1::RandomSource random = sequence(drawn))
    {
        form = std::make_unique<TForm1>(std::move(random));
        form->show();
        return *form;
    }

    std::unique_ptr<TForm1> form;
};

void LessonTest::wholeRunThroughNext()
{
    // Values 1 and 10 show the widths "%3d" must give.
    TForm1 &f = makeForm(sequence({1, 10, 4, 4, 9, 2, 2, 7, 10, 3, 5, 6, 1, 8, 10}));

    // Nothing scrolls the listing, not even to a highlight out of sight.
    const QScrollBar *listingScroll = f.ScrollBox1->verticalScrollBar();
    const int scrolledTo = listingScroll->value();
    QCOMPARE(scrolledTo, 0);

    // Two steps to begin, then three rows of: for j, five times (assign, next j), next i.
    click(f.bbStart);
    for (int step = 1; step < 2 + 3 * 12; ++step) {
        click(f.bbNext);
        QCOMPARE(listingScroll->value(), scrolledTo);
    }
    QCOMPARE(f.lesson().nextStep(), 28);
    const QList<int> filled = cellValues(f);
    for (int value : filled)
        QVERIFY2(value >= 1 && value <= 10, "a cell shows no value from 1 to 10");

    QList<int> swapped = filled;
    for (int r = 0; r < 3; ++r)
        std::swap(swapped[r * 5], swapped[r * 5 + 4]);

    int steps = 38;
    while (f.bbNext->isEnabled()) {
        click(f.bbNext);
        ++steps;
        QVERIFY2(listingScroll->value() == scrolledTo,
                 qPrintable(QStringLiteral("step %1 scrolled the listing").arg(steps)));
        if (f.lesson().nextStep() == 100)
            QCOMPARE(cellValues(f), swapped);
        QVERIFY2(steps <= 134, "the run goes on past its last step");
    }
    QCOMPARE(steps, 134);

    // clang-format off
    const QStringList expected = {
        "Исходный массив:",
        row(filled.mid(0, 5)),
        row(filled.mid(5, 5)),
        row(filled.mid(10, 5)),
        "Новый массив:",
        row(swapped.mid(0, 5)),
        row(swapped.mid(5, 5)),
        row(swapped.mid(10, 5)),
        "",
        "Программа закончена...",
    };
    // clang-format on
    QCOMPARE(screenLines(f.mOut), expected);
    for (int printed : {1, 2, 3, 5, 6, 7})
        QCOMPARE(expected[printed].size(), 15);
    QCOMPARE(expected[1], QStringLiteral("  1 10  4  4  9"));

    // The run ends as Stop ends it.
    QCOMPARE(enabledButtons(f), QStringLiteral("E--E-"));
    QCOMPARE(highlightedLine(f), 0);
    QCOMPARE(linesIn(f, normalLetters), range(1, 30));
    for (const TPanel *box : {f.z_i, f.z_j, f.z_k})
        QCOMPARE(look(box), QStringLiteral("?!/normal"));
    QCOMPARE(cellValues(f), QList<int>(15, -1));
    QCOMPARE(f.Timer1->isEnabled(), false);
}

void LessonTest::stepShows_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("line");
    QTest::addColumn<QList<int>>("blue");
    QTest::addColumn<QList<int>>("violet");
    // boxes: i, j, t as look() gives them; cells: those that look other than
    // "?!/normal" or, once drawn, "value/normal", {"*"} for unchecked; filled:
    // how many cells show a drawn value, row by row; screen: {"*"} for unchecked.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("filled");
    QTest::addColumn<QStringList>("screen");

    const QStringList unchecked = {"*"};
    const QStringList heading = {"Исходный массив:", ""};
    const QString row1 = "  3 10  7  1  5";
    const QString row2 = "  8  2  9  4  6";
    const QString row3 = " 10  1  6  3  2";

    QTest::newRow("1: randomize") << 1 << 6 << QList<int>{} << QList<int>{}
                                  << QStringList{"?!/normal", "?!/normal", "?!/normal"}
                                  << QStringList{} << 0 << QStringList{};
    QTest::newRow("2: for i enters") << 2 << 7 << QList<int>{7, 8, 9} << QList<int>{}
                                     << QStringList{"1/written", "?!/normal", "?!/normal"}
                                     << QStringList{} << 0 << QStringList{};
    QTest::newRow("3: for j enters")
        << 3 << 8 << QList<int>{7} << QList<int>{8, 9}
        << QStringList{"1/normal", "1/written", "?!/normal"} << QStringList{} << 0 << unchecked;
    QTest::newRow("4: A[1,1] drawn") << 4 << 9 << QList<int>{7} << QList<int>{8, 9}
                                     << QStringList{"1/normal", "1/normal", "?!/normal"}
                                     << QStringList{"za11 3/written"} << 1 << unchecked;
    QTest::newRow("5: next j") << 5 << 8 << QList<int>{7} << QList<int>{8, 9}
                               << QStringList{"1/normal", "2/written", "?!/normal"} << QStringList{}
                               << 1 << unchecked;
    QTest::newRow("6: A[1,2] drawn") << 6 << 9 << QList<int>{7} << QList<int>{8, 9}
                                     << QStringList{"1/normal", "2/normal", "?!/normal"}
                                     << QStringList{"za12 10/written"} << 2 << unchecked;
    QTest::newRow("13: next j passes 5")
        << 13 << 8 << QList<int>{7} << QList<int>{8, 9}
        << QStringList{"1/normal", "6/written", "?!/normal"} << QStringList{} << 5 << unchecked;
    // j keeps the yellow that the previous step gave it.
    QTest::newRow("14: next i") << 14 << 7 << QList<int>{7, 8, 9} << QList<int>{}
                                << QStringList{"2/written", "6/written", "?!/normal"}
                                << QStringList{} << 5 << unchecked;
    QTest::newRow("38: next i passes 3") << 38 << 7 << QList<int>{7, 8, 9} << QList<int>{}
                                         << QStringList{"4/written", "6/written", "?!/normal"}
                                         << QStringList{} << 15 << QStringList{};
    QTest::newRow("39: first heading")
        << 39 << 10 << QList<int>{} << QList<int>{}
        << QStringList{"4/normal", "6/normal", "?!/normal"} << QStringList{} << 15 << heading;
    QTest::newRow("40: print loop enters")
        << 40 << 11 << range(11, 16) << QList<int>{}
        << QStringList{"1/written", "6/normal", "?!/normal"} << QStringList{} << 15 << heading;
    QTest::newRow("41: inner print loop")
        << 41 << 13 << QList<int>{11, 12, 15, 16} << QList<int>{13, 14}
        << QStringList{"1/normal", "1/written", "?!/normal"} << QStringList{} << 15 << heading;
    QTest::newRow("42: write A[1,1]")
        << 42 << 14 << QList<int>{11, 12, 15, 16} << QList<int>{13, 14}
        << QStringList{"1/normal", "1/normal", "?!/normal"} << QStringList{"za11 3/read"} << 15
        << QStringList{"Исходный массив:", "  3"};
    QTest::newRow("44: write A[1,2]")
        << 44 << 14 << QList<int>{11, 12, 15, 16} << QList<int>{13, 14}
        << QStringList{"1/normal", "2/normal", "?!/normal"} << QStringList{"za12 10/read"} << 15
        << QStringList{"Исходный массив:", "  3 10"};
    QTest::newRow("52: writeln") << 52 << 15 << range(11, 16) << QList<int>{}
                                 << QStringList{"1/normal", "6/normal", "?!/normal"}
                                 << QStringList{} << 15
                                 << QStringList{"Исходный массив:", row1, ""};
    QTest::newRow("53: next i of printing")
        << 53 << 11 << range(11, 16) << QList<int>{}
        << QStringList{"2/written", "6/normal", "?!/normal"} << QStringList{} << 15
        << QStringList{"Исходный массив:", row1, ""};
    QTest::newRow("80: swap loop enters")
        << 80 << 17 << range(17, 22) << QList<int>{}
        << QStringList{"1/written", "6/normal", "?!/normal"} << QStringList{} << 15
        << QStringList{"Исходный массив:", row1, row2, row3, ""};
    QTest::newRow("81: t := A[1,1]") << 81 << 19 << range(17, 22) << QList<int>{}
                                     << QStringList{"1/normal", "6/normal", "3/written"}
                                     << QStringList{"za11 3/read"} << 15 << unchecked;
    QTest::newRow("82: A[1,1] := A[1,5]")
        << 82 << 20 << range(17, 22) << QList<int>{}
        << QStringList{"1/normal", "6/normal", "3/normal"}
        << QStringList{"za11 5/written", "za15 5/read"} << 15 << unchecked;
    QTest::newRow("83: A[1,5] := t")
        << 83 << 21 << range(17, 22) << QList<int>{}
        << QStringList{"1/normal", "6/normal", "3/read"}
        << QStringList{"za11 5/normal", "za15 3/written"} << 15 << unchecked;
    QTest::newRow("84: next i of swapping")
        << 84 << 17 << range(17, 22) << QList<int>{}
        << QStringList{"2/written", "6/normal", "3/normal"}
        << QStringList{"za11 5/normal", "za15 3/normal"} << 15 << unchecked;
    QTest::newRow("93: second heading")
        << 93 << 23 << QList<int>{} << QList<int>{}
        << QStringList{"4/normal", "6/normal", "10/normal"}
        << QStringList{"za11 5/normal", "za15 3/normal", "za21 6/normal",
                       "za25 8/normal", "za31 2/normal", "za35 10/normal"}
        << 15 << QStringList{"Исходный массив:", row1, row2, row3, "Новый массив:", ""};
    QTest::newRow("95: second inner loop")
        << 95 << 26 << QList<int>{24, 25, 28, 29} << QList<int>{26, 27}
        << QStringList{"1/normal", "1/written", "10/normal"} << unchecked << 15 << unchecked;
    QTest::newRow("96: write new A[1,1]")
        << 96 << 27 << QList<int>{24, 25, 28, 29} << QList<int>{26, 27}
        << QStringList{"1/normal", "1/normal", "10/normal"}
        << QStringList{"za11 5/read",   "za15 3/normal", "za21 6/normal",
                       "za25 8/normal", "za31 2/normal", "za35 10/normal"}
        << 15 << QStringList{"Исходный массив:", row1, row2, row3, "Новый массив:", "  5"};
    QTest::newRow("133: last next i") << 133 << 24 << range(24, 29) << QList<int>{}
                                      << QStringList{"4/written", "6/normal", "10/normal"}
                                      << unchecked << 15 << QStringList{"Исходный массив:",
                                                                        row1,
                                                                        row2,
                                                                        row3,
                                                                        "Новый массив:",
                                                                        "  5 10  7  1  3",
                                                                        "  6  2  9  4  8",
                                                                        "  2  1  6  3 10",
                                                                        ""};
}

void LessonTest::stepShows()
{
    QFETCH(int, steps);
    QFETCH(int, line);
    QFETCH(QList<int>, blue);
    QFETCH(QList<int>, violet);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, cells);
    QFETCH(int, filled);
    QFETCH(QStringList, screen);

    TForm1 &f = makeForm();
    runSteps(f, steps);

    QCOMPARE(highlightedLine(f), line);
    QCOMPARE(linesIn(f, markedLetters), blue);
    QCOMPARE(linesIn(f, tintedLetters), violet);
    QList<int> black = range(1, 30);
    black.removeIf([&](int n) { return blue.contains(n) || violet.contains(n); });
    QCOMPARE(linesIn(f, normalLetters), black);

    QCOMPARE((QStringList{look(f.z_i), look(f.z_j), look(f.z_k)}), boxes);

    if (cells != QStringList{"*"}) {
        QStringList unusual;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c) {
                const int index = (r - 1) * 5 + (c - 1);
                const QString plain =
                    index < filled ? QString::number(drawn[index]) + "/normal" : "?!/normal";
                if (look(f.ZA[r][c]) != plain)
                    unusual.append(f.ZA[r][c]->objectName() + ' ' + look(f.ZA[r][c]));
            }
        QCOMPARE(unusual, cells);
    }
    if (screen != QStringList{"*"})
        QCOMPARE(screenLines(f.mOut), screen);
}

void LessonTest::buttonStates_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("states"); // Start, Next, Stop, Auto, Pause: E enabled, - disabled
    QTest::addColumn<bool>("timerOn");

    QTest::newRow("start-up") << QStringList{} << "E--E-" << false;
    QTest::newRow("Start") << QStringList{"Start"} << "-EE-E" << false;
    QTest::newRow("Start, Next") << QStringList{"Start", "Next"} << "-EE-E" << false;
    QTest::newRow("Auto") << QStringList{"Auto"} << "--E-E" << true;
    QTest::newRow("Auto, Pause leaves automatic")
        << QStringList{"Auto", "Pause"} << "-EE-E" << false;
    QTest::newRow("Start, Pause enters automatic")
        << QStringList{"Start", "Pause"} << "--E-E" << true;
    QTest::newRow("Auto, Pause, Pause") << QStringList{"Auto", "Pause", "Pause"} << "--E-E" << true;
    QTest::newRow("Start, Stop") << QStringList{"Start", "Stop"} << "E--E-" << false;
    QTest::newRow("Auto, Stop") << QStringList{"Auto", "Stop"} << "E--E-" << false;
    QTest::newRow("Auto, Pause, Next, Stop")
        << QStringList{"Auto", "Pause", "Next", "Stop"} << "E--E-" << false;
    QTest::newRow("Stop, then Auto") << QStringList{"Start", "Stop", "Auto"} << "--E-E" << true;
}

void LessonTest::buttonStates()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, states);
    QFETCH(bool, timerOn);

    TForm1 &f = makeForm();
    for (const QString &caption : clicks) {
        QPushButton *button = nullptr;
        for (QPushButton *candidate : {f.bbStart, f.bbNext, f.bbStop, f.bbAuto, f.bbPauseAuto})
            if (candidate->text() == caption)
                button = candidate;
        QVERIFY(button);
        click(button);
    }
    QCOMPARE(enabledButtons(f), states);
    QCOMPARE(f.Timer1->isEnabled(), timerOn);
    QCOMPARE(f.bbPauseAuto->text(), QStringLiteral("Pause"));
}

void LessonTest::unknownStateDoesNothing()
{
    TForm1 &f = makeForm();
    runSteps(f, 3);
    const QStringList screen = screenLines(f.mOut);
    const QString boxes = look(f.z_i) + look(f.z_j);
    for (int state : {1, 6, 199, 201, -5}) {
        TForm1Access::setNextStep(f, state);
        TForm1Access::DoStep(f);
        QCOMPARE(f.lesson().nextStep(), state);
        QCOMPARE(highlightedLine(f), 8);
        QCOMPARE(screenLines(f.mOut), screen);
        QCOMPARE(look(f.z_i) + look(f.z_j), boxes);
        QCOMPARE(f.Timer1->isEnabled(), false);
    }
    // Not even in automatic mode does an unknown state arm the timer.
    click(f.bbPauseAuto);
    click(f.bbPauseAuto);
    QCOMPARE(f.Timer1->isEnabled(), false);
    click(f.bbPauseAuto);
    QCOMPARE(f.Timer1->isEnabled(), true);
    f.Timer1->setEnabled(false);
    TForm1Access::setNextStep(f, 3);
    TForm1Access::DoStep(f);
    QCOMPARE(f.Timer1->isEnabled(), false);
}

void LessonTest::displayOperations()
{
    TForm1 &f = makeForm();

    TForm1Access::PaintPanel(f, f.z_i, 1);
    TForm1Access::ShowValue(f, f.z_i, "7", false);
    QCOMPARE(look(f.z_i), QStringLiteral("7/written")); // the caption changes, the colour stays
    TForm1Access::PaintPanel(f, f.z_i, 2);
    QCOMPARE(look(f.z_i), QStringLiteral("7/written")); // an unknown mode changes nothing
    TForm1Access::PaintPanel(f, f.z_i, -1);
    QCOMPARE(look(f.z_i), QStringLiteral("7/read"));
    TForm1Access::ShowValue(f, f.z_i, "8", true);
    QCOMPARE(look(f.z_i), QStringLiteral("8/written"));
    TForm1Access::PaintPanel(f, f.z_i, 0);
    QCOMPARE(look(f.z_i), QStringLiteral("8/normal"));

    TForm1Access::PaintCell(f, 2, 4, readBox);
    TForm1Access::PaintCell(f, 0, 1, writtenBox); // outside the array: nothing
    TForm1Access::PaintCell(f, 4, 6, writtenBox);
    TForm1Access::SetCell(f, 9, 3, 5, true);
    QStringList unusual;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            if (look(f.ZA[r][c]) != "?!/normal")
                unusual.append(f.ZA[r][c]->objectName() + ' ' + look(f.ZA[r][c]));
    QCOMPARE(unusual, (QStringList{"za24 ?!/read", "za35 9/written"}));
    QCOMPARE(f.lesson().A[3][5], 9);

    TForm1Access::SetCell(f, 4, 1, 1, false);
    QCOMPARE(look(f.za11), QStringLiteral("4/normal"));
    TForm1Access::ResetCells(f);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(f.ZA[r][c]->color(), normalBox);
}

void LessonTest::autoStepsOncePerSecond()
{
    TForm1 &f = makeForm();
    TickClock clock(f);
    const double clicked = clock.now();
    click(f.bbAuto);
    QCOMPARE(highlightedLine(f), 6); // the first step at once
    QVERIFY(f.Timer1->isEnabled());
    // The wait began when the click's step ended, a second before the tick.
    const int left = f.Timer1->remainingTime();
    const double since = clock.now() - clicked;
    QVERIFY2(left <= 1000 && left >= 1000 - since - 1,
             qPrintable(QStringLiteral("%1 ms left, %2 ms after the click").arg(left).arg(since)));

    const double firstCost = clock.now() - clicked;

    QTRY_COMPARE_WITH_TIMEOUT(highlightedLine(f), 7, 10000);
    QCOMPARE(clock.ticks(), 1);
    const double firstInterval = clock.tick(0) - clicked;
    QVERIFY2(firstInterval >= 1000 && firstInterval <= 1000 + firstCost + latenessAllowedUnderLoad,
             qPrintable(QStringLiteral("second step %1 ms after Auto, whose step took %2 ms")
                            .arg(firstInterval)
                            .arg(firstCost)));
    QVERIFY(f.Timer1->isEnabled()); // re-armed for the next step

    QTRY_COMPARE_WITH_TIMEOUT(highlightedLine(f), 8, 10000);
    QCOMPARE(clock.ticks(), 2);
    const double secondInterval = clock.tick(1) - clock.tick(0);
    const double secondCost = clock.stepEnd(0) - clock.tick(0);
    QVERIFY2(secondInterval >= 1000
                 && secondInterval <= 1000 + secondCost + latenessAllowedUnderLoad,
             qPrintable(QStringLiteral("third step %1 ms after the second, which took %2 ms")
                            .arg(secondInterval)
                            .arg(secondCost)));
    QCOMPARE(enabledButtons(f), QStringLiteral("--E-E"));
}

void LessonTest::switchingOnAgainKeepsTheWait()
{
    TForm1 &f = makeForm();
    click(f.bbAuto);
    // Sleeping, not waiting in the event loop: no tick can come meanwhile,
    // however long a busy machine makes the sleep.
    QThread::msleep(400);
    const int before = f.Timer1->remainingTime();
    QVERIFY2(before >= 0 && before <= 600, qPrintable(QStringLiteral("%1 ms left").arg(before)));
    f.Timer1->setEnabled(true); // already on: the wait must not start over
    QVERIFY2(f.Timer1->remainingTime() <= before,
             qPrintable(QStringLiteral("%1 ms left, %2 before switching on again")
                            .arg(f.Timer1->remainingTime())
                            .arg(before)));
}

void LessonTest::pauseStopsAndResumes()
{
    TForm1 &f = makeForm();
    click(f.bbAuto);
    click(f.bbPauseAuto);
    QCOMPARE(f.Timer1->isEnabled(), false);
    QCOMPARE(f.bbNext->isEnabled(), true);
    QTest::qWait(1300);
    QCOMPARE(highlightedLine(f), 6); // no step while paused

    click(f.bbNext);
    QCOMPARE(highlightedLine(f), 7);
    TickClock clock(f);
    const double resumed = clock.now();
    click(f.bbPauseAuto);
    QCOMPARE(f.bbNext->isEnabled(), false);
    QCOMPARE(highlightedLine(f), 7); // resuming waits a second first
    QTRY_COMPARE_WITH_TIMEOUT(highlightedLine(f), 8, 10000);
    QCOMPARE(clock.ticks(), 1);
    QVERIFY2(clock.tick(0) - resumed >= 990,
             qPrintable(QStringLiteral("step %1 ms after Pause").arg(clock.tick(0) - resumed)));
}

void LessonTest::stopDuringAutoWithTickDue()
{
    TForm1 &f = makeForm();
    click(f.bbAuto);
    // Hold the event loop past the tick, so the tick is due when Stop comes.
    QThread::msleep(1200);
    f.bbStop->click(); // unlike a mouse click, handles no pending events first
    const QStringList screen = screenLines(f.mOut);
    QTest::qWait(1500);
    QCOMPARE(highlightedLine(f), 0);
    QCOMPARE(screenLines(f.mOut), screen);
    QCOMPARE(screen.last(), QStringLiteral("Программа закончена..."));
    QCOMPARE(f.Timer1->isEnabled(), false);
    QCOMPARE(enabledButtons(f), QStringLiteral("E--E-"));
}

void LessonTest::stepsGoOnBehindTheSecondTab()
{
    TForm1 &f = makeForm();
    click(f.bbAuto);
    f.PageControl1->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(highlightedLine(f), 7, 10000);
    f.PageControl1->setCurrentIndex(0);
    QCOMPARE(look(f.z_i), QStringLiteral("1/written"));
}

void LessonTest::startingAgainClearsAndFillsAnew()
{
    QList<int> twoRuns = drawn;
    const QList<int> second = {6, 6, 2, 9, 1, 10, 4, 4, 8, 7, 3, 5, 2, 2, 9};
    twoRuns.append(second);
    TForm1 &f = makeForm(sequence(twoRuns));
    runSteps(f, 134);
    QCOMPARE(screenLines(f.mOut).size(), 10);

    click(f.bbStart);
    QCOMPARE(screenLines(f.mOut), QStringList{});
    QCOMPARE(cellValues(f), QList<int>(15, -1));
    QCOMPARE(f.lesson().A[1][1], 5); // what the last run left, not shown
    for (int step = 1; step < 4; ++step)
        click(f.bbNext);
    QCOMPARE(look(f.za11), QStringLiteral("6/written"));
    for (int step = 4; step < 38; ++step)
        click(f.bbNext);
    QCOMPARE(cellValues(f), second);
}

void LessonTest::clockSeededValuesLieInRange()
{
    // The program's own generator: every value from 1 to 10 turns up, no other.
    TForm1 &f = makeForm({});
    QList<int> seen(11, 0);
    QList<int> firstRun;
    for (int run = 0; run < 20; ++run) {
        runSteps(f, 38);
        const QList<int> values = cellValues(f);
        if (run == 0)
            firstRun = values;
        for (int value : values) {
            QVERIFY2(value >= 1 && value <= 10, qPrintable(QString::number(value)));
            ++seen[value];
        }
        click(f.bbStop);
    }
    for (int value = 1; value <= 10; ++value)
        QVERIFY2(seen[value] > 0, qPrintable(QStringLiteral("%1 never drawn").arg(value)));
    runSteps(f, 38);
    QVERIFY2(cellValues(f) != firstRun, "a later run drew the same array again");

    // Two starts of the program: a generator seeded with anything but the
    // clock would draw the same first array in both.
    QStringList starts;
    for (int start = 0; start < 2; ++start) {
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--first-run-values")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        starts << QString::fromUtf8(program.readAllStandardOutput()).trimmed();
        QCOMPARE(starts.last().split(' ').size(), 15);
    }
    QVERIFY2(starts[0] != starts[1],
             qPrintable(QStringLiteral("both starts drew %1").arg(starts[0])));
}

void LessonTest::renderedCellAndLineColours()
{
    TForm1 &f = makeForm();
    runSteps(f, 4); // A[1,1] written, lines 8 and 9 violet
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QImage writtenCell = f.za11->grab().toImage();
    QCOMPARE(writtenCell.pixel(3, 3), qRgb(255, 255, 0));
    QCOMPARE(writtenCell.pixel(56, 53), qRgb(255, 255, 0));
    QVERIFY2(hasPixel(f.codeLines()[7]->grab().toImage(), qRgb(128, 5, 250)),
             "line 8 shows no violet letters");
    QVERIFY2(hasPixel(f.codeLines()[6]->grab().toImage(), qRgb(0, 0, 255)),
             "line 7 shows no blue letters");
    QVERIFY2(!hasPixel(f.codeLines()[6]->grab().toImage(), qRgb(128, 5, 250)),
             "line 7 shows violet letters");

    for (int step = 4; step < 42; ++step)
        click(f.bbNext); // write(A[1, 1]): the cell is read
    const QImage readCell = f.za11->grab().toImage();
    QCOMPARE(readCell.pixel(3, 3), qRgb(255, 194, 128));
    QCOMPARE(f.za12->grab().toImage().pixel(3, 3), hintColour().rgb());
}

void LessonTest::lessonShowsThroughItsDisplayAlone()
{
    // The lesson apart from any window: everything it shows reaches the
    // display through the display operations, and stepping back shows each
    // earlier step again through the same operations alone.
    RecordingDisplay display;
    const QList<int> secondRun = {2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 2, 4, 6, 8, 10};
    Lesson lesson(display, display.boxes(), sequence(drawn + secondRun));
    lesson.showAtStart();
    QCOMPARE(display.picture().letters.count(blue), 10);

    lesson.start();
    QList<RecordingDisplay::Picture> shown;
    while (lesson.step() == Lesson::StepResult::Taken)
        shown << display.picture();
    QCOMPARE(shown.size(), 133); // the 134th step ends the run
    QList<int> swapped = drawn;
    for (int r = 0; r < 3; ++r)
        std::swap(swapped[r * 5], swapped[r * 5 + 4]);
    QCOMPARE(display.picture().screen,
             (QStringList{"Исходный массив:", row(drawn.mid(0, 5)), row(drawn.mid(5, 5)),
                          row(drawn.mid(10, 5)), "Новый массив:", row(swapped.mid(0, 5)),
                          row(swapped.mid(5, 5)), row(swapped.mid(10, 5)), QString()}));

    // A second run with new values, gone back over and forward again: each
    // step shows what it showed the first time, its values included.
    lesson.start();
    QList<RecordingDisplay::Picture> second;
    for (int step = 0; step < 60; ++step) {
        QCOMPARE(lesson.step(), Lesson::StepResult::Taken);
        second << display.picture();
    }
    for (int back = 58; back >= 0; --back) {
        QVERIFY(lesson.stepBack());
        QVERIFY2(display.picture() == second[back],
                 qPrintable(QStringLiteral("step %1 looks different going back").arg(back + 1)));
    }
    QVERIFY(!lesson.stepBack());
    for (int step = 1; step < 60; ++step) {
        QCOMPARE(lesson.step(), Lesson::StepResult::Taken);
        QVERIFY2(display.picture() == second[step],
                 qPrintable(QStringLiteral("step %1 looks different again").arg(step + 1)));
    }
    QVERIFY(second[4].boxes != shown[4].boxes); // the second run drew other values

    // Stop: every box "?!" on normal, every line black, the end of the screen kept.
    lesson.stop();
    const RecordingDisplay::Picture stopped = display.picture();
    QCOMPARE(stopped.boxes, QStringList(18, QStringLiteral("?!/normal")));
    QCOMPARE(stopped.letters, QList<TColor>(30, black));
    QCOMPARE(stopped.backgrounds, QList<TColor>(30, white));
    QCOMPARE(stopped.screen, second.last().screen);
    QVERIFY(!lesson.stepBack());
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    if (QCoreApplication::arguments().contains(QStringLiteral("--first-run-values")))
        return printFirstRunValues();
    LessonTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lesson.moc"
