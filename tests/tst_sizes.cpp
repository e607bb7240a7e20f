// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A teacher's own programs of the shapes teachers bring (a 10×10 and a
// 12×12 matrix, rows of 30 and 40, years, letters and booleans as indices,
// many scalars, long lines, a task of three lines) in the window at its own
// size, enlarged and maximised: how the window shares its room among the
// listing, the memory area, the screen and the task line, that nothing
// overlaps and every text fits, long lines in the listing and on the screen,
// and the lesson's window coming back exactly afterwards. What the memory
// area does inside the room it gets is tst_memory's.
//
// On the offscreen platform the test gives the screen a size of its own, so
// that a maximised window has room to grow (QT_SCALE_FACTOR=2 runs it again
// at twice the pixels).

#include "Declarations.h"
#include "ViewHelpers.h"
#include "platform/Fonts.h"
#include "window/MemoryArea.h"
#include "window/OwnListing.h"
#include "window/RoomPlan.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// The screen's size in the window's pixels, larger than 1280 × 1024.
constexpr QSize screenSize{1920, 1200};

qreal scaleFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

// Set before the application starts: a screen with room to maximise into.
void useLargeScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString path = QDir::temp().filePath(
        QStringLiteral("arrayswap-sizes-%1.json").arg(QCoreApplication::applicationPid()));
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly))
        return;
    const qreal factor = scaleFactor();
    config.write(QStringLiteral("{\"screens\": [{\"name\": \"projector\", \"x\": 0, \"y\": 0, "
                                "\"width\": %1, \"height\": %2, \"logicalDpi\": 96}]}")
                     .arg(qRound(screenSize.width() * factor))
                     .arg(qRound(screenSize.height() * factor))
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}
Q_CONSTRUCTOR_FUNCTION(useLargeScreen)

// The shapes, each with its task comment first.
QString gridProgram(int n)
{
    return QStringLiteral("{ Таблица умножения %1 на %1 }\n"
                          "program grid;\n"
                          "const n = %1;\n"
                          "var i, j: integer;\n"
                          "  a: array[1..n, 1..n] of integer;\n"
                          "begin\n"
                          "  for i := 1 to n do\n"
                          "    for j := 1 to n do\n"
                          "      a[i, j] := i * j;\n"
                          "  for i := 1 to n do\n"
                          "  begin\n"
                          "    for j := 1 to n do\n"
                          "      write(a[i, j]:4);\n"
                          "    writeln;\n"
                          "  end;\n"
                          "end.\n")
        .arg(n);
}

QString rowProgram(const QString &range, const QString &first)
{
    return QStringLiteral("{ Заполнить строку и вывести её }\n"
                          "program row;\n"
                          "var k: %2;\n"
                          "  r: array[%1] of integer;\n"
                          "begin\n"
                          "  for k := low(r) to high(r) do\n"
                          "    r[k] := ord(k) mod 100;\n"
                          "  for k := low(r) to high(r) do\n"
                          "    write(r[k]:3);\n"
                          "  writeln;\n"
                          "end.\n")
        .arg(range, first);
}

QString manyScalars()
{
    QString text = QStringLiteral("{ Много переменных }\nprogram many;\nvar\n");
    for (int v = 1; v <= 16; ++v)
        text += QStringLiteral("  v%1: integer;\n").arg(v);
    text += QStringLiteral("begin\n");
    for (int v = 1; v <= 16; ++v)
        text += QStringLiteral("  v%1 := %1 * 111;\n").arg(v);
    return text + QStringLiteral("end.\n");
}

// The longest line of the listing, with letters that reach above the
// classic line's ascent, and a printed line longer than the screen.
const QString longLine =
    QStringLiteral("  writeln('Ёлка, Йошкар-Ола, Ёж и Йогурт: ЁЙЁЙ ', s, ' — это очень длинная "
                   "строка, которую не видно целиком ни в каком окне класса ЙЁ');");

QString longLines()
{
    return QStringLiteral("{ Длинные строки }\n"
                          "program wide;\n"
                          "var s: integer;\n"
                          "begin\n"
                          "  s := 1;\n"
                          "\n")
           + longLine
           + QStringLiteral("\n"
                            "\n"
                            "  s := 2;\n"
                            "end.\n");
}

const QString threeLineTask =
    QStringLiteral("Дан массив из десяти целых чисел. Найти сумму его положительных элементов\n"
                   "  и количество отрицательных, затем заменить каждый отрицательный элемент\n"
                   "  нулём и вывести полученный массив на экран в одну строку через пробел.");

QString threeLineTaskProgram()
{
    return QStringLiteral("{ ") + threeLineTask
           + QStringLiteral(" }\n"
                            "program task;\n"
                            "var i, s: integer;\n"
                            "  a: array[1..10] of integer = (3, -1, 4, -1, 5, -9, 2, 6, -5, 3);\n"
                            "begin\n"
                            "  s := 0;\n"
                            "  for i := 1 to 10 do\n"
                            "    if a[i] > 0 then\n"
                            "      s := s + a[i];\n"
                            "  writeln(s);\n"
                            "end.\n");
}

// The task comment as the task line is to show it: its lines joined.
QString taskOf(const QString &comment)
{
    QStringList lines;
    for (const QString &line : comment.split(QLatin1Char('\n')))
        lines << line.trimmed();
    return lines.join(QLatin1Char(' '));
}

enum class Size { Own, Enlarged, Maximised };

} // namespace

Q_DECLARE_METATYPE(Size)

namespace {

std::unique_ptr<TForm1> shownWindow()
{
    auto window = std::make_unique<TForm1>(alwaysSeven);
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not shown");
    return window;
}

bool bringTo(TForm1 &window, Size size)
{
    switch (size) {
    case Size::Own: break;
    case Size::Enlarged: window.resize(1280, 1024); break;
    case Size::Maximised: window.showMaximized(); break;
    }
    // The window system answers in its own time.
    return QTest::qWaitFor([&] {
        QApplication::processEvents();
        switch (size) {
        case Size::Own: return window.size() == QSize(987, 672);
        case Size::Enlarged: return window.size() == QSize(1280, 1024);
        // Wider than the window's own size: under Wine at scale 2 the
        // screen is 1280 pixels wide.
        case Size::Maximised: return window.isMaximized() && window.width() > 987;
        }
        return false;
    });
}

QRect inWindow(const QWidget *widget)
{
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// Whether all of a widget shows in its window: nothing of it scrolled away
// or cut by what it stands on.
bool wholeInWindow(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    QRect rect = widget->geometry();
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->rect().contains(rect))
            return false;
        if (up->isWindow())
            break;
        rect.translate(up->pos());
    }
    return true;
}

// Whether a label of the memory area saying one of `texts` shows whole.
bool shownWhole(const MemoryArea &memory, const QStringList &texts)
{
    for (const TLabel *label : memory.findChildren<TLabel *>())
        if (texts.contains(label->caption()) && wholeInWindow(label))
            return true;
    return false;
}

// An index as the memory area may number it: digits, a letter, or false
// and true (F and T where the words do not fit).
QStringList indexTexts(const pascal::IndexRange &range, std::int64_t index)
{
    switch (range.type) {
    case pascal::BaseType::Char: return {QString(QChar(char16_t(index)))};
    case pascal::BaseType::Boolean:
        return index != 0 ? QStringList{"true", "T"} : QStringList{"false", "F"};
    default: return {QString::number(index)};
    }
}

// The rows of `image` (in device pixels) with a pixel darker than `limit`
// in each channel: the ink of dark letters on a light ground.
QPair<int, int> inkRows(const QImage &image, const QRect &area, int limit = 160)
{
    int first = -1;
    int last = -1;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < limit && qGreen(pixel) < limit && qBlue(pixel) < limit) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

// A panel's picture inside its one-pixel raised edge, in device pixels.
QRect insideEdges(const QImage &panel)
{
    const int edge = qCeil(panel.devicePixelRatio());
    return panel.rect().adjusted(edge, edge, -edge, -edge);
}

} // namespace

class SizesTest : public QObject
{
    Q_OBJECT

private slots:
    void roomIsShared_data();
    void roomIsShared();
    void shapesFitTheWindow_data();
    void shapesFitTheWindow();
    void longLinesAreReadWhole();
    void threeLineTaskShowsWhole();
    void speedNoteIsNeverCut();
    void lessonComesBackFromAnEnlargedWindow();
};

// The middle of the window shared out, by hand from the rules: the memory
// area's needs first, then the listing's lesson width, the memory area's
// wishes, the listing's wishes, and the rest halved.
void SizesTest::roomIsShared_data()
{
    QTest::addColumn<QSize>("middle");
    QTest::addColumn<int>("listingWants");
    QTest::addColumn<QSize>("memoryNeeds");
    QTest::addColumn<QSize>("memoryWants");
    QTest::addColumn<int>("listing");
    QTest::addColumn<int>("memory");
    QTest::addColumn<int>("screen");

    // The lesson's middle, 979 × 575; the column's edges 2 × 2, the memory
    // caption 25, the screen keeping 178 and at least 116.
    const QSize lesson(979, 575);
    QTest::newRow("as the lesson's boxes")
        << lesson << 0 << QSize() << QSize(514, 295) << 463 << 295 << 253;
    QTest::newRow("wishes beyond the room")
        << lesson << 900 << QSize() << QSize(700, 500) << 463 << 370 << 178;
    QTest::newRow("needs beyond what the screen keeps")
        << lesson << 0 << QSize(500, 420) << QSize(700, 600) << 463 << 420 << 128;
    QTest::newRow("needs beyond the screen's least")
        << lesson << 0 << QSize(500, 500) << QSize(700, 600) << 463 << 432 << 116;
    QTest::newRow("needs wider than the lesson's column")
        << lesson << 0 << QSize(600, 300) << QSize(600, 300) << 377 << 300 << 248;
    QTest::newRow("needs wider than the listing can give")
        << lesson << 0 << QSize(800, 300) << QSize(800, 300) << 300 << 300 << 248;
    // 1280 × 1024 with a task line of one line.
    const QSize enlarged(1272, 923);
    QTest::newRow("enlarged, both wish for more than there is")
        << enlarged << 600 << QSize() << QSize(700, 500) << 570 << 500 << 396;
    QTest::newRow("enlarged, room to spare")
        << enlarged << 500 << QSize() << QSize(600, 300) << 585 << 300 << 596;
    QTest::newRow("enlarged, a short listing")
        << enlarged << 200 << QSize() << QSize(514, 295) << 609 << 295 << 601;
}

void SizesTest::roomIsShared()
{
    QFETCH(QSize, middle);
    QFETCH(int, listingWants);
    QFETCH(QSize, memoryNeeds);
    QFETCH(QSize, memoryWants);
    QFETCH(int, listing);
    QFETCH(int, memory);
    QFETCH(int, screen);

    RoomWishes wishes;
    wishes.middle = middle;
    wishes.lessonListingWidth = 463;
    wishes.lessonColumnWidth = 516;
    wishes.listingWidth = listingWants;
    wishes.columnEdges = {2, 2};
    wishes.memoryCaptionHeight = 25;
    wishes.memoryNeeds = memoryNeeds;
    wishes.memoryWants = memoryWants;
    wishes.screenKeeps = 178;
    wishes.screenLeast = 116;
    const RoomShares shares = planRoom(wishes);
    QCOMPARE(shares.listingWidth, listing);
    QCOMPARE(shares.memoryHeight, memory);
    QCOMPARE(shares.screenHeight, screen);
}

void SizesTest::shapesFitTheWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Size>("size");
    // The least size at which the memory area shows every block whole
    // without scrolling any.
    QTest::addColumn<Size>("showsAllFrom");

    const QList<QPair<QByteArray, QString>> shapes = {
        {"10 × 10", gridProgram(10)},
        {"12 × 12", gridProgram(12)},
        {"1 × 30", rowProgram(QStringLiteral("1..30"), QStringLiteral("integer"))},
        {"1 × 40", rowProgram(QStringLiteral("1..40"), QStringLiteral("integer"))},
        {"years", rowProgram(QStringLiteral("1995..2024"), QStringLiteral("integer"))},
        {"'a'..'z'", rowProgram(QStringLiteral("'a'..'z'"), QStringLiteral("char"))},
        {"boolean index", rowProgram(QStringLiteral("boolean"), QStringLiteral("boolean"))},
        {"many scalars", manyScalars()},
        {"long lines", longLines()},
        {"three-line task", threeLineTaskProgram()},
    };
    for (const auto &[name, text] : shapes) {
        const Size showsAll = name == "12 × 12" || name == "1 × 40" ? Size::Enlarged : Size::Own;
        QTest::newRow(name + ", the window's own size") << text << Size::Own << showsAll;
        QTest::newRow(name + ", 1280 × 1024") << text << Size::Enlarged << showsAll;
        QTest::newRow(name + ", maximised") << text << Size::Maximised << showsAll;
    }
}

void SizesTest::shapesFitTheWindow()
{
    QFETCH(QString, text);
    QFETCH(Size, size);
    QFETCH(Size, showsAllFrom);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shape.pas"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(path));
    QVERIFY2(
        bringTo(*window, size),
        qPrintable(
            QStringLiteral("the window is %1 × %2").arg(window->width()).arg(window->height())));
    // Halfway through the run, and at its end.
    window->bbStart->click();
    for (int step = 0; step < 40 && window->bbNext->isEnabled(); ++step)
        window->bbNext->click();
    for (const bool ended : {false, true}) {
        if (ended)
            for (int step = 0; step < 2000 && window->bbNext->isEnabled(); ++step)
                window->bbNext->click();
        QApplication::processEvents();
        const QString when = ended ? QStringLiteral("at the end") : QStringLiteral("mid-run");

        // The four parts of the sheet and the two of the column are inside
        // the sheet and do not overlap.
        const QWidget *page = window->PageControl1->currentWidget();
        const QRect sheet =
            page->contentsRect().translated(page->mapTo(window.get(), QPoint(0, 0)));
        const QList<QPair<QString, const QWidget *>> parts = {{"the task line", window->Panel7},
                                                              {"the listing", window->ScrollBox1},
                                                              {"the column", window->Panel2},
                                                              {"the buttons", window->Panel6}};
        for (const auto &[name, part] : parts) {
            QVERIFY2(sheet.contains(inWindow(part)),
                     qPrintable(QStringLiteral("%1 %2 leaves the sheet").arg(name, when)));
            for (const auto &[otherName, other] : parts)
                if (other != part)
                    QVERIFY2(!inWindow(part).intersects(inWindow(other)),
                             qPrintable(QStringLiteral("%1 overlaps %2").arg(name, otherName)));
        }
        MemoryArea *memory = window->memoryArea();
        QVERIFY(memory);
        const QRect column = inWindow(window->Panel2);
        QVERIFY(column.contains(inWindow(memory)));
        QVERIFY(column.contains(inWindow(window->Panel5)));
        QVERIFY(!inWindow(memory).intersects(inWindow(window->Panel5)));

        // Every box, its array's caption and its index numbers show whole
        // in the window, at once where the window is large enough for the
        // program, else once the area follows the box as a step writes it.
        bool scrolls = false;
        for (const QScrollBar *bar : memory->findChildren<QScrollBar *>())
            scrolls = scrolls || bar->isVisible();
        QVERIFY2(!scrolls || size < showsAllFrom,
                 qPrintable(QStringLiteral("the memory area scrolls %1").arg(when)));
        if (ended) {
            const auto compiled = pascal::Program::compile(text);
            const auto &program = std::get<std::shared_ptr<const pascal::Program>>(compiled);
            const std::vector<pascal::Variable> &variables = program->variables();
            for (const pascal::Location &location : everyBox(variables)) {
                memory->follow(location);
                const TPanel *box = memory->box(location);
                QVERIFY(box);
                QVERIFY2(wholeInWindow(box), qPrintable(box->accessibleName()));
                const pascal::Variable &variable = variables[std::size_t(location.variable)];
                if (!variable.isArray())
                    continue;
                const QString caption = QStringLiteral("Массив %1:").arg(variable.name);
                QVERIFY2(shownWhole(*memory, {caption}), qPrintable(box->accessibleName()));
                for (std::size_t axis = 0; axis < variable.ranges.size(); ++axis)
                    QVERIFY2(shownWhole(*memory,
                                        indexTexts(variable.ranges[axis], location.index[axis])),
                             qPrintable(box->accessibleName() + ": its index numbers"));
            }
        }
        // Nothing the sheet leaves unused below the buttons.
        QCOMPARE(inWindow(window->Panel6).bottom(), sheet.bottom());

        // The memory area gets what its blocks need, as far as the column
        // holds it with two lines of the screen under it, and what they
        // would like as far as the screen keeps four.
        const int screenLine = QFontMetrics(window->mOut->font()).lineSpacing();
        const int screenViewport = window->mOut->viewport()->height();
        QVERIFY2(screenViewport >= 2 * screenLine,
                 qPrintable(QStringLiteral("the screen shows %1 pixels").arg(screenViewport)));
        // The screen keeps room for its sideways scroll bar, shown or not,
        // so that a long line printed does not take its last lines away,
        // and its lines stand inside the document's margins.
        const QScrollBar *sideways = window->mOut->horizontalScrollBar();
        const int beside = window->Panel5->height() - screenViewport
                           + (sideways->isVisible() ? 0 : sideways->sizeHint().height())
                           + 2 * int(window->mOut->document()->documentMargin());
        const int room = column.height() - 2 - window->Label3Margins->sizeHint().height();
        const int needs = memory->heightToShowAll(memory->width());
        const int wants = std::max(needs, 295);
        QVERIFY(memory->height() >= std::min(needs, room - beside - 2 * screenLine));
        QVERIFY(memory->height() >= std::min(wants, room - beside - 4 * screenLine));
        // Where the blocks do not show whole, the listing has given the
        // column all it can.
        if (needs > memory->height())
            QVERIFY2(window->ScrollBox1->width() == leastListingWidth,
                     qPrintable(QStringLiteral("the memory area is %1 × %2, needs %3 high, the "
                                               "listing is %4 wide")
                                    .arg(memory->width())
                                    .arg(memory->height())
                                    .arg(needs)
                                    .arg(window->ScrollBox1->width())));

        // The listing keeps room for its rows with two lines of context on
        // either side of the current one, and reaches its longest line.
        const OwnListing *listing = window->ownListing();
        QVERIFY(listing);
        QVERIFY(window->ScrollBox1->width() >= leastListingWidth);
        QVERIFY(window->ScrollBox1->viewport()->height() >= 5 * listing->rowHeight());
        int longest = 0;
        for (int line = 1; line <= listing->lineCount(); ++line)
            longest = std::max(
                longest, QFontMetrics(listing->font()).horizontalAdvance(listing->text(line)));
        const QScrollBar *across = window->ScrollBox1->horizontalScrollBar();
        QVERIFY2(across->maximum() + window->ScrollBox1->viewport()->width()
                     >= listing->codeLeft() + longest,
                 qPrintable(
                     QStringLiteral("the longest line, %1 pixels, is out of reach").arg(longest)));

        // The task line holds all its lines, in letters at least as large
        // as the listing's numbers.
        const int taskWidth = window->Label4->width();
        QVERIFY(window->Label4->height() >= window->Label4->wrappedHeight(taskWidth));
        QVERIFY(window->Label4->font().pixelSize() >= listing->font().pixelSize());

        // The screen does not wrap: every printed line is one row of it.
        QCOMPARE(window->mOut->lineWrapMode(), QPlainTextEdit::NoWrap);
        for (QTextBlock block = window->mOut->document()->begin(); block.isValid();
             block = block.next())
            QVERIFY2(!block.layout() || block.layout()->lineCount() <= 1,
                     qPrintable(QStringLiteral("\"%1\" wraps").arg(block.text())));
    }
}

// A line longer than any window: the listing scrolls sideways to its end,
// and its Ё and Й are drawn whole, with marks reaching above the line.
void SizesTest::longLinesAreReadWhole()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.pas"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(longLines().toUtf8());
    file.close();
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(path));
    QApplication::processEvents();
    const OwnListing *listing = window->ownListing();
    QCOMPARE(listing->text(7), longLine);

    // Scrolled along the line, every part of it shows its letters as high
    // as they are when drawn alone with room all round, in the same place:
    // lines 6 and 8 are empty, so all ink about line 7 belongs to it.
    QScrollBar *across = window->ScrollBox1->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    QVERIFY(across->isVisible());

    // The wheel turned sideways over the line (a touchpad's, or a mouse's
    // tilt) moves along it, and turned back returns; the rows stay where
    // they were.
    const QScrollBar *down = window->ScrollBox1->verticalScrollBar();
    const int rowsAt = down->value();
    const QPoint onLine = listing->lineRect(7).center();
    const int middle = across->maximum() / 2;
    across->setValue(middle);
    const auto turn = [&](int angle) {
        // As the application hands a turn of the wheel to the widget under
        // the pointer and then to each parent while none has taken it (a
        // wheel event sent by a program goes to its receiver alone).
        const QPoint global = listing->mapToGlobal(onLine);
        for (QWidget *under = const_cast<OwnListing *>(listing); under;
             under = under->parentWidget()) {
            QWheelEvent wheel(under->mapFromGlobal(global), global, QPoint(), QPoint(angle, 0),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &wheel);
            if (wheel.isAccepted() || under->isWindow())
                break;
        }
    };
    turn(120);
    QVERIFY2(across->value() != middle, qPrintable(QStringLiteral("stayed at %1").arg(middle)));
    turn(-120);
    QCOMPARE(across->value(), middle);
    QCOMPARE(down->value(), rowsAt);

    const qreal ratio = window->devicePixelRatio();
    for (const int at : {0, across->maximum() / 2, across->maximum()}) {
        across->setValue(at);
        QApplication::processEvents();
        const QImage shown = window->ScrollBox1->viewport()->grab().toImage();
        const QPoint origin = listing->mapTo(window->ScrollBox1->viewport(), QPoint(0, 0));
        const QRect row = listing->lineRect(7).translated(origin);
        QImage alone(shown.size(), QImage::Format_RGB32);
        alone.setDevicePixelRatio(ratio);
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(listing->font());
            painter.setPen(Qt::black);
            painter.drawText(QPointF(origin.x() + listing->codeLeft(),
                                     row.top() + classicLineMetrics(listing->font()).ascent),
                             longLine);
        }
        // The code column only, without the numbers or the panel's edge.
        const int left = qRound((origin.x() + listing->codeLeft()) * ratio);
        const int right = qRound((origin.x() + listing->width()) * ratio) - 1;
        const QRect band(QPoint(std::max(0, left), qRound((row.top() - row.height() / 2) * ratio)),
                         QPoint(std::min(shown.width(), right) - 1,
                                qRound((row.bottom() + row.height() / 2) * ratio)));
        const QPair<int, int> drawn = inkRows(alone, band);
        const QPair<int, int> ink = inkRows(shown, band);
        QVERIFY2(drawn.first >= 0 && ink == drawn,
                 qPrintable(QStringLiteral("scrolled to %1: letters from %2 to %3, alone %4 to %5")
                                .arg(at)
                                .arg(ink.first)
                                .arg(ink.second)
                                .arg(drawn.first)
                                .arg(drawn.second)));
    }
    // And the last letter is reached.
    QVERIFY(across->maximum() + window->ScrollBox1->viewport()->width()
            >= listing->codeLeft() + QFontMetrics(listing->font()).horizontalAdvance(longLine));
}

// A task of three lines shows whole in the task line, whichever the window's
// size, with the panel as high as its lines; one longer ends in an ellipsis
// with the whole task in the tooltip.
void SizesTest::threeLineTaskShowsWhole()
{
    QTemporaryDir folder;
    for (const bool longer : {false, true}) {
        const QString comment =
            longer ? threeLineTask + '\n' + threeLineTask + '\n' + threeLineTask : threeLineTask;
        const QString path = folder.filePath(QStringLiteral("task.pas"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((QStringLiteral("{ ") + comment + QStringLiteral(" }\nbegin\nend.\n")).toUtf8());
        file.close();
        const auto window = shownWindow();
        QVERIFY(window->openProgramFile(path));
        for (const Size size : {Size::Own, Size::Maximised}) {
            QVERIFY(bringTo(*window, size));
            QApplication::processEvents();
            TLabel *task = window->Label4;
            const QFontMetrics letters(task->font());
            const int lines = task->wrappedHeight(task->width()) / letters.height();
            if (longer) {
                QVERIFY(task->caption().endsWith(QChar(0x2026)));
                QCOMPARE(lines, 3);
                QCOMPARE(task->toolTip(), taskOf(comment));
            } else {
                QCOMPARE(task->caption(), taskOf(comment));
                QVERIFY(lines <= 3);
                QVERIFY(task->toolTip().isEmpty());
            }
            // The panel holds every line, its letters clear of its edges.
            QVERIFY(task->height() >= lines * letters.height());
            const QImage shown = window->Panel7->grab().toImage();
            const QPair<int, int> ink = inkRows(shown, insideEdges(shown), 100);
            QVERIFY2(ink.first > 2 && ink.second < shown.height() - 3,
                     qPrintable(QStringLiteral("letters from %1 to %2 of %3")
                                    .arg(ink.first)
                                    .arg(ink.second)
                                    .arg(shown.height())));
            // Below the task line the listing starts: nothing is covered.
            QVERIFY(inWindow(window->Panel7).bottom() < inWindow(window->ScrollBox1).top());
        }
    }
}

// The interval of automatic mode, shown after the task, is never cut,
// however long the task.
void SizesTest::speedNoteIsNeverCut()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("task.pas"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        (QStringLiteral("{ ") + threeLineTask + QStringLiteral(" }\nbegin\nend.\n")).toUtf8());
    file.close();
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(path));
    QTest::keyClick(window.get(), Qt::Key_Plus);
    QApplication::processEvents();
    TLabel *task = window->Label4;
    QVERIFY2(task->caption().endsWith(QStringLiteral("(авто: шаг в 0,5 с)")),
             qPrintable(task->caption()));
    QVERIFY(task->caption().startsWith(taskOf(threeLineTask)));
    const int lines = task->wrappedHeight(task->width()) / QFontMetrics(task->font()).height();
    QVERIFY(task->height() >= lines * QFontMetrics(task->font()).height());
    const QImage shown = window->Panel7->grab().toImage();
    QVERIFY(inkRows(shown, insideEdges(shown), 100).second < shown.height() - 3);
}

// From an own program in a maximised window, Ctrl+L brings the lesson back
// in its own window, pixel for pixel.
void SizesTest::lessonComesBackFromAnEnlargedWindow()
{
    QImage designed;
    QSize designedSize;
    {
        const auto fresh = shownWindow();
        designed = fresh->grab().toImage();
        designedSize = fresh->size();
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.pas"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gridProgram(12).toUtf8());
    file.close();
    const auto window = shownWindow();
    const Qt::WindowFlags lessonFlags = window->windowFlags();
    QVERIFY(!lessonFlags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(window->openProgramFile(path));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window->maximumSize().width() > 1280);
    QVERIFY(bringTo(*window, Size::Maximised));
    window->bbStart->click();
    for (int step = 0; step < 30; ++step)
        window->bbNext->click();
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] {
        QApplication::processEvents();
        return !window->isMaximized() && window->size() == designedSize;
    }));
    QCOMPARE(window->windowFlags(), lessonFlags);
    QCOMPARE(window->minimumSize(), designedSize);
    QCOMPARE(window->maximumSize(), designedSize);
    QCOMPARE(window->grab().toImage(), designed);
}

QTEST_MAIN(SizesTest)
#include "tst_sizes.moc"
