// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as it opens: its layout, the lesson text on both tabs, the
// listing and its three operations, and what the pixels show.

#include "CaptionInk.h"
#include "LessonProgram.h"
#include "ViewHelpers.h"

#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <array>
#include <memory>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

QList<TLabel *> labelsOf(const QWidget *column)
{
    QList<TLabel *> labels = column->findChildren<TLabel *>(Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(),
              [](const TLabel *a, const TLabel *b) { return a->y() < b->y(); });
    return labels;
}

QString lineColours(const TForm1 &form)
{
    // One letter per listing line: k black, B blue, V violet, ? anything else.
    QString colours;
    for (const TLabel *line : form.codeLines()) {
        switch (line->fontColor()) {
        case black: colours += 'k'; break;
        case blue: colours += 'B'; break;
        case violet: colours += 'V'; break;
        default: colours += '?'; break;
        }
    }
    return colours;
}

QList<TPanel *> valueBoxes(const TForm1 &form)
{
    QList<TPanel *> boxes = {form.z_i, form.z_j, form.z_k};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            boxes.append(form.findChild<TPanel *>(QStringLiteral("za%1%2").arg(r).arg(c)));
    return boxes;
}

QColor paletteColour(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void lessonText_data();
    void lessonText();
    void lessonTextHasNothingElse();
    void frame();
    void taskLineAndCopyTab();
    void componentTree_data();
    void componentTree();
    void captionsFontsAndColours_data();
    void captionsFontsAndColours();
    void cellsAndBoxes();
    void buttons_data();
    void buttons();
    void startUpState();
    void listingRows();
    void listingOperations_data();
    void listingOperations();
    void lineSetMembers();
    void renderedHighlightSpansCodeColumn();
    void renderedLetterColours();
    void renderedBoxAndGreyedCaption();
    void renderedCaptionPlace_data();
    void renderedCaptionPlace();
    void renderedTextAlignment();
    void renderedMemoText();
    void windowsFontsAndSystemColours();

private:
    std::unique_ptr<TForm1> form;
};

void WindowTest::lessonText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    for (int n = 1; n <= lessonProgram.size(); ++n)
        QTest::addRow("line %d", n) << n << lessonProgram[n - 1];
}

void WindowTest::lessonText()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    const QStringList copyTab = form->Memo1->toPlainText().split('\n');
    QVERIFY(copyTab.size() >= line);
    QCOMPARE(copyTab[line - 1], text);

    const QList<TLabel *> code = labelsOf(form->CodePanel);
    const QList<TLabel *> numbers = labelsOf(form->NPanel);
    QVERIFY(code.size() >= line && numbers.size() >= line);
    QCOMPARE(code[line - 1]->caption(), text);
    QCOMPARE(numbers[line - 1]->caption(), QString::number(line));
}

void WindowTest::lessonTextHasNothingElse()
{
    QCOMPARE(form->Memo1->toPlainText(), lessonProgram.join('\n'));
    QCOMPARE(labelsOf(form->CodePanel).size(), 30);
    QCOMPARE(labelsOf(form->NPanel).size(), 30);
    QCOMPARE(int(form->codeLines().size()), 30);
}

void WindowTest::frame()
{
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Обработка двумерных массивов. Обмен столбцов массива."));
    QCOMPARE(form->size(), QSize(987, 672));
    QCOMPARE(form->minimumSize(), QSize(987, 672));
    QCOMPARE(form->maximumSize(), QSize(987, 672));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);

    const QRect desktop = form->screen()->availableGeometry();
    const QRect outline = form->frameGeometry();
    // The frame's thickness may reach the window only after it is shown.
    const int frame = qMax(outline.width() - form->width(), outline.height() - form->height());
    QVERIFY2(qAbs(outline.center().x() - desktop.center().x()) <= frame, "not centred across");
    QVERIFY2(qAbs(outline.center().y() - desktop.center().y()) <= frame, "not centred down");

    QCOMPARE(form->PageControl1->count(), 2);
    QCOMPARE(form->PageControl1->currentIndex(), 0);
    QCOMPARE(form->PageControl1->currentWidget()->objectName(), QStringLiteral("Демонстрация"));
    QCOMPARE(form->PageControl1->tabText(0), QStringLiteral("Демонстрация"));
    QCOMPARE(form->PageControl1->tabText(1), QStringLiteral("Скопировать текст программы"));
    QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form->font().pixelSize(), 11);
}

void WindowTest::taskLineAndCopyTab()
{
    // The task fills its bar inside the bevel, its text at the top.
    QCOMPARE(form->Panel7->height(), 27);
    QCOMPARE(form->Label4->geometry(), QRect(1, 1, form->Panel7->width() - 2, 25));

    // The copy tab's text can be selected from the keyboard too.
    form->PageControl1->setCurrentIndex(1);
    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form->Memo1->textCursor().selectedText(),
             lessonProgram.join(QChar::ParagraphSeparator));
    QVERIFY(form->Memo1->isReadOnly());
}

void WindowTest::componentTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Where the component sits in its parent's client area; null where
    // another test checks it or the platform decides it.
    QTest::addColumn<QRect>("place");

    // The first tab's client area is 979 × 644: the task line (27 high) on
    // top, the button bar (42) at the bottom, the listing (463 wide) on the
    // left and the memory and screen panel in the rest, 516 × 575. That
    // panel's raised bevel takes one pixel on every side from what its
    // children align in; the screen panel has no bevel. Aligned captions
    // keep their margins (3 left, 1 top, 1 right) and are one line of
    // 19-pixel Tahoma high: Windows ascent 19 plus descent 4.
    const QRect none;
    const QList<std::tuple<const char *, const char *, QRect>> tree = {
        {"PageControl1", "Form1", none},
        {"Panel2", "Демонстрация", QRect(463, 27, 516, 575)},
        {"Panel5", "Panel2", QRect(1, 321, 514, 253)},
        {"Panel6", "Демонстрация", QRect(0, 602, 979, 42)},
        {"Panel7", "Демонстрация", QRect(0, 0, 979, 27)},
        {"Label4", "Panel7", none},
        {"ScrollBox1", "Демонстрация", QRect(0, 27, 463, 575)},
        {"Panel8", "ScrollBox1", none},
        {"NPanel", "Panel8", none},
        {"Panel1", "Panel8", none},
        {"CodePanel", "Panel8", none},
        {"Label3", "Panel2", QRect(4, 2, 510, 23)},
        {"Label8", "Panel5", QRect(3, 1, 510, 23)},
        {"mOut", "Panel5", none},
        {"Memo1", "TabSheet2", none},
        {"z_i", "Panel2", none},
        {"z_j", "Panel2", none},
        {"z_k", "Panel2", none},
        {"za11", "Panel2", none},
        {"za35", "Panel2", none},
        {"bbStart", "Panel6", none},
        {"bbPauseAuto", "Panel6", none},
    };
    for (const auto &[name, parent, place] : tree)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(parent) << place;
}

void WindowTest::componentTree()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);

    const QWidget *component = form->findChild<QWidget *>(name);
    QVERIFY2(component, "no such component");
    const QWidget *ancestor = component->parentWidget();
    // A scroll box and a page control hold their children in an inner viewport or stack.
    while (ancestor && ancestor->objectName() != parent && ancestor->objectName().startsWith("qt_"))
        ancestor = ancestor->parentWidget();
    QVERIFY(ancestor);
    QCOMPARE(ancestor->objectName(), parent);
    // Measured from the parent's client area, inside any margin it keeps.
    const QPoint client = ancestor->contentsRect().topLeft();
    if (place.isNull())
        return;
    QRect seen(component->mapTo(ancestor, QPoint(0, 0)) - client, component->size());
    // A caption's height is one line of Tahoma; another face has other lines.
    if (qobject_cast<const TLabel *>(component)
        && QFontInfo(component->font()).family() != QStringLiteral("Tahoma"))
        seen.setHeight(place.height());
    QCOMPARE(seen, place);
}

void WindowTest::captionsFontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("place"); // (-1, -1) where a layout places it

    const QPoint laidOut(-1, -1);
    QTest::newRow("Label3") << "Label3"
                            << "Память:" << 19 << false << false << laidOut;
    QTest::newRow("Label8") << "Label8"
                            << "Экран:" << 19 << false << false << laidOut;
    QTest::newRow("Label4") << "Label4"
                            << "Задание: обменять первый и пятый столбец этого массива." << 11
                            << false << true << laidOut;
    QTest::newRow("Label2") << "Label2"
                            << "Массив А:" << 24 << true << false << QPoint(97, 43);
    QTest::newRow("Label5") << "Label5"
                            << "1" << 19 << true << false << QPoint(10, 93);
    QTest::newRow("Label20") << "Label20"
                             << "2" << 19 << true << false << QPoint(10, 149);
    QTest::newRow("Label21") << "Label21"
                             << "3" << 19 << true << false << QPoint(10, 205);
    QTest::newRow("Label18") << "Label18"
                             << "1" << 19 << true << false << QPoint(46, 243);
    QTest::newRow("Label10") << "Label10"
                             << "2" << 19 << true << false << QPoint(103, 243);
    QTest::newRow("Label11") << "Label11"
                             << "3" << 19 << true << false << QPoint(161, 243);
    QTest::newRow("Label12") << "Label12"
                             << "4" << 19 << true << false << QPoint(218, 243);
    QTest::newRow("Label13") << "Label13"
                             << "5" << 19 << true << false << QPoint(276, 243);
    QTest::newRow("Label1") << "Label1"
                            << "I:" << 24 << true << false << QPoint(329, 98);
    QTest::newRow("Label19") << "Label19"
                             << "J:" << 24 << true << false << QPoint(422, 98);
    QTest::newRow("Label6") << "Label6"
                            << "T:" << 24 << true << false << QPoint(329, 206);
}

void WindowTest::captionsFontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, enabled);
    QFETCH(QPoint, place);

    const auto *label = form->findChild<TLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->caption(), caption);
    QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(label->font().pixelSize(), pixels);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->isEnabled(), enabled);
    if (place != QPoint(-1, -1))
        QCOMPARE(label->pos(), place);
    QVERIFY2(label->width() >= QFontMetrics(label->font()).horizontalAdvance(caption),
             "caption cut off");
}

void WindowTest::cellsAndBoxes()
{
    const int lefts[] = {28, 83, 140, 197, 254};
    const int tops[] = {78, 132, 186};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 5; ++c) {
            const auto *cell = form->findChild<TPanel *>(QStringLiteral("za%1%2").arg(r).arg(c));
            QVERIFY(cell);
            QCOMPARE(cell->geometry(), QRect(lefts[c - 1], tops[r - 1], 60, 57));
            QCOMPARE(form->ZA[r][c], cell);
        }
    }
    QCOMPARE(form->z_i->geometry(), QRect(356, 78, 60, 57));
    QCOMPARE(form->z_j->geometry(), QRect(449, 78, 60, 57));
    QCOMPARE(form->z_k->geometry(), QRect(356, 186, 60, 57));
    for (const TPanel *box : valueBoxes(*form)) {
        QCOMPARE(box->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(box->font().pixelSize(), 40);
        QVERIFY(box->font().bold());
        QCOMPARE(box->fontColor(), TColor(0x000080)); // maroon
    }

    QCOMPARE(form->mOut->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(form->mOut->font().pixelSize(), 27);
    QVERIFY(form->mOut->font().bold());
    QVERIFY(form->mOut->isReadOnly());
    QCOMPARE(form->mOut->palette().color(QPalette::Base), QColor(255, 251, 240));
    QCOMPARE(form->mOut->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form->Memo1->font().pixelSize(), 24);
    QVERIFY(form->Memo1->isReadOnly());
}

void WindowTest::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::newRow("bbStart") << "bbStart"
                             << "Start" << QRect(0, 1, 81, 40);
    QTest::newRow("bbNext") << "bbNext"
                            << "Next" << QRect(81, 1, 75, 40);
    QTest::newRow("bbStop") << "bbStop"
                            << "Stop" << QRect(156, 1, 75, 40);
    QTest::newRow("bbAuto") << "bbAuto"
                            << "Auto" << QRect(249, 1, 81, 40);
    QTest::newRow("bbPauseAuto") << "bbPauseAuto"
                                 << "Pause" << QRect(330, 1, 81, 40);
}

void WindowTest::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);

    const auto *button = form->findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->geometry(), place);
    QCOMPARE(button->iconSize(), QSize(24, 24));
    const QImage glyph = button->icon().pixmap(24, 24).toImage();
    QCOMPARE(glyph.size(), QSize(24, 24));
    // Drawn on a transparent ground: the corners let the button face through.
    QCOMPARE(glyph.pixelColor(0, 0).alpha(), 0);
    QVERIFY(glyph.pixelColor(12, 12).alpha() > 0);
}

void WindowTest::startUpState()
{
    QCOMPARE(lineColours(*form), QStringLiteral("kkkBkkBBBkkkkkkkBBBBBBkkkkkkkk"));
    QCOMPARE(highlightedLines(*form), QList<int>{});
    for (const TLabel *number : labelsOf(form->NPanel)) {
        QCOMPARE(number->fontColor(), TColor(0xE9E9E9));
        QCOMPARE(number->color(), white);
    }
    for (const TPanel *box : valueBoxes(*form)) {
        QCOMPARE(box->caption(), QStringLiteral("?!"));
        QCOMPARE(box->color(), infoBk);
    }
    QCOMPARE(form->mOut->toPlainText(), QString());
    QCOMPARE(form->bbStart->isEnabled(), true);
    QCOMPARE(form->bbNext->isEnabled(), false);
    QCOMPARE(form->bbStop->isEnabled(), false);
    QCOMPARE(form->bbAuto->isEnabled(), true);
    QCOMPARE(form->bbPauseAuto->isEnabled(), false);
    QCOMPARE(form->Timer1->isEnabled(), false);
    QCOMPARE(form->Timer1->interval(), 1000);
    QCOMPARE(form->lesson().nextStep(), 0);
    QCOMPARE(form->isAuto(), false);
}

void WindowTest::listingRows()
{
    const QList<TLabel *> code = labelsOf(form->CodePanel);
    const QList<TLabel *> numbers = labelsOf(form->NPanel);
    const int rowHeight = code.last()->height();
    for (int n = 0; n < 30; ++n) {
        // Numbers and code stay level, row under row from the top.
        QCOMPARE(code[n]->height(), rowHeight);
        QCOMPARE(numbers[n]->geometry().top(), code[n]->geometry().top());
        QCOMPARE(numbers[n]->height(), rowHeight);
        QCOMPARE(code[n]->y(), n * rowHeight);
        QCOMPARE(code[n]->width(), form->CodePanel->width());
        QCOMPARE(code[n]->font().pixelSize(), 24);
        QVERIFY(code[n]->font().bold());
        QCOMPARE(numbers[n]->font(), code[n]->font());
    }
    QCOMPARE(form->Panel8->height(), 30 * rowHeight + 20);
    if (QFontInfo(code.first()->font()).family() == QStringLiteral("Tahoma"))
        QCOMPARE(rowHeight, 29);
    qInfo("listing row height: %d pixels", rowHeight);

    QCOMPARE(form->NPanel->width(), 30);
    QCOMPARE(form->Panel1->width(), 15);
    QCOMPARE(form->ScrollBox1->width(), 463);
    // Taller than its box: the listing scrolls, numbers and code together.
    QVERIFY(form->ScrollBox1->verticalScrollBar()->isVisible());
    QVERIFY(form->ScrollBox1->verticalScrollBar()->maximum() > 0);
    QCOMPARE(form->NPanel->parentWidget(), form->CodePanel->parentWidget());
    if (rowHeight != 29)
        return;
    // At the start the box shows rows 1 to 19 whole and row 20 in part.
    const int shownHeight = form->ScrollBox1->viewport()->height();
    QCOMPARE(form->ScrollBox1->verticalScrollBar()->value(), 0);
    QVERIFY2(code[18]->geometry().bottom() < shownHeight,
             qPrintable(QStringLiteral("row 19 ends at %1 of %2")
                            .arg(code[18]->geometry().bottom())
                            .arg(shownHeight)));
    QVERIFY2(code[19]->y() < shownHeight && code[19]->geometry().bottom() >= shownHeight,
             qPrintable(QStringLiteral("row 20 spans %1 to %2 of %3")
                            .arg(code[19]->y())
                            .arg(code[19]->geometry().bottom())
                            .arg(shownHeight)));
}

void WindowTest::listingOperations_data()
{
    // Each operation is a letter and a number: H highlights a line, M marks
    // and T tints a set written as the lines' numbers joined by '+', "M-"
    // marks the empty set. Colours as lineColours() writes them.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<QString>("colours");

    const QString startUp = "kkkBkkBBBkkkkkkkBBBBBBkkkkkkkk";
    const QString allBlack(30, 'k');
    QTest::newRow("highlight line 6") << QStringList{"H6"} << QList<int>{6} << startUp;
    QTest::newRow("highlight first") << QStringList{"H1"} << QList<int>{1} << startUp;
    QTest::newRow("highlight last") << QStringList{"H30"} << QList<int>{30} << startUp;
    QTest::newRow("highlight moves") << QStringList{"H9", "H14"} << QList<int>{14} << startUp;
    QTest::newRow("highlight 0 clears") << QStringList{"H9", "H0"} << QList<int>{} << startUp;
    QTest::newRow("highlight 31 only clears")
        << QStringList{"H9", "H31"} << QList<int>{} << startUp;
    QTest::newRow("highlight -1 only clears")
        << QStringList{"H9", "H-1"} << QList<int>{} << startUp;
    QTest::newRow("highlight 256 only clears")
        << QStringList{"H9", "H256"} << QList<int>{} << startUp;
    QTest::newRow("mark empty") << QStringList{"M-"} << QList<int>{} << allBlack;
    QTest::newRow("mark fill loop")
        << QStringList{"M7+8+9"} << QList<int>{} << "kkkkkkBBBkkkkkkkkkkkkkkkkkkkkk";
    QTest::newRow("mark replaces mark")
        << QStringList{"M1+2", "M30"} << QList<int>{} << "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkB";
    QTest::newRow("mark ignores lines past the end")
        << QStringList{"M2+31+255+256+300"} << QList<int>{} << "kBkkkkkkkkkkkkkkkkkkkkkkkkkkkk";
    QTest::newRow("tint empty changes nothing") << QStringList{"T-"} << QList<int>{} << startUp;
    QTest::newRow("tint inside mark")
        << QStringList{"M7+8+9", "T8+9"} << QList<int>{} << "kkkkkkBVVkkkkkkkkkkkkkkkkkkkkk";
    QTest::newRow("tint keeps others")
        << QStringList{"T13+14"} << QList<int>{} << "kkkBkkBBBkkkVVkkBBBBBBkkkkkkkk";
    QTest::newRow("mark undoes tint")
        << QStringList{"T2", "M3"} << QList<int>{} << "kkBkkkkkkkkkkkkkkkkkkkkkkkkkkk";
    QTest::newRow("colours keep the highlight")
        << QStringList{"H5", "M5", "T5"} << QList<int>{5} << "kkkkVkkkkkkkkkkkkkkkkkkkkkkkkk";
}

void WindowTest::listingOperations()
{
    QFETCH(QStringList, operations);
    QFETCH(QList<int>, highlighted);
    QFETCH(QString, colours);

    for (const QString &operation : operations) {
        const QString argument = operation.mid(1);
        TLineSet lines;
        if (argument != "-") {
            const QStringList numbers = argument.split('+');
            for (const QString &number : numbers)
                lines.include(number.toInt());
        }
        switch (operation[0].toLatin1()) {
        case 'H': TForm1Access::HighlightLine(*form, argument.toInt()); break;
        case 'M': TForm1Access::MarkLines(*form, lines); break;
        case 'T': TForm1Access::TintLines(*form, lines); break;
        default: QFAIL("unknown operation");
        }
    }
    QCOMPARE(highlightedLines(*form), highlighted);
    QCOMPARE(lineColours(*form), colours);
}

void WindowTest::lineSetMembers()
{
    // As many lines as a listing has: an own program's may run to thousands.
    const TLineSet set = {0, 1, 255, 256, 300, 2000, -1};
    QVERIFY(set.contains(0));
    QVERIFY(set.contains(1));
    QVERIFY(set.contains(255));
    QVERIFY(set.contains(256));
    QVERIFY(set.contains(300));
    QVERIFY(set.contains(2000));
    QVERIFY(!set.contains(-1));
    QVERIFY(!set.contains(2));
    QVERIFY(!set.contains(2001));
    QVERIFY(TLineSet().empty());
    QVERIFY(!TLineSet::range(11, 16).contains(10));
    QVERIFY(TLineSet::range(11, 16).contains(11));
    QVERIFY(TLineSet::range(11, 16).contains(16));
    QVERIFY(!TLineSet::range(11, 16).contains(17));
    QVERIFY(TLineSet::range(1990, 2010).contains(2005));
    QVERIFY(TLineSet::range(5, 4).empty());
    QVERIFY(!TLineSet::range(-3, 1).contains(-1));
    // Sets are equal by their members, however they were built.
    QCOMPARE(TLineSet::range(7, 9), (TLineSet{9, 8, 7}));
    QCOMPARE(TLineSet({7}) | TLineSet::range(300, 301), (TLineSet{301, 7, 300}));
    QVERIFY(TLineSet({7}) != TLineSet({7, 8}));
}

void WindowTest::renderedHighlightSpansCodeColumn()
{
    TForm1Access::HighlightLine(*form, 6);
    const QImage column = form->CodePanel->grab().toImage();
    const TLabel *line6 = form->codeLines()[5];
    const int below = line6->geometry().bottom(); // under the letters
    const QRgb pureYellow = qRgb(255, 255, 0);
    const QRgb pureWhite = qRgb(255, 255, 255);
    QCOMPARE(column.pixel(0, below), pureYellow);
    QCOMPARE(column.pixel(column.width() - 1, below), pureYellow);
    QCOMPARE(column.pixel(column.width() / 2, line6->geometry().top()), pureYellow);
    QCOMPARE(column.pixel(column.width() - 1, below + 1), pureWhite);
    QCOMPARE(column.pixel(column.width() - 1, line6->geometry().top() - 1), pureWhite);
}

void WindowTest::renderedLetterColours()
{
    const QImage blueLine = form->codeLines()[3]->grab().toImage();  // line 4
    const QImage blackLine = form->codeLines()[4]->grab().toImage(); // line 5
    QVERIFY2(hasPixel(blueLine, QColor(0, 0, 255)), "line 4 has no blue letters");
    QVERIFY2(!hasPixel(blueLine, QColor(0, 0, 0)), "line 4 has black letters");
    QVERIFY2(hasPixel(blackLine, QColor(0, 0, 0)), "line 5 has no black letters");
    QVERIFY2(!hasPixel(blackLine, QColor(0, 0, 255)), "line 5 has blue letters");

    const QList<TLabel *> numbers = labelsOf(form->NPanel);
    QVERIFY2(hasPixel(numbers[3]->grab().toImage(), QColor(233, 233, 233)),
             "number 4 is not light grey");
}

void WindowTest::renderedBoxAndGreyedCaption()
{
    const QImage cell = form->za23->grab().toImage();
    QCOMPARE(cell.size(), QSize(60, 57));
    // Inside the two-pixel sunken edge and the one-pixel bevel.
    const QRgb normal = hintColour().rgb();
    QCOMPARE(cell.pixel(3, 3), normal);
    QCOMPARE(cell.pixel(56, 53), normal);
    QCOMPARE(cell.pixel(0, 10), paletteColour(QPalette::Dark).rgb());   // sunken: shadow outside
    QCOMPARE(cell.pixel(59, 10), paletteColour(QPalette::Light).rgb()); // and light lower right
    QCOMPARE(cell.pixel(2, 10), paletteColour(QPalette::Light).rgb());  // raised bevel inside
    QCOMPARE(cell.pixel(57, 10), paletteColour(QPalette::Dark).rgb());
    QVERIFY2(hasPixel(cell, QColor(128, 0, 0)), "no maroon letters");

    TForm1Access::PaintPanel(*form, form->za23, 1);
    QCOMPARE(form->za23->grab().toImage().pixel(3, 3), qRgb(255, 255, 0));

    // A disabled caption is etched: shadow colour over a highlight copy, never its own silver.
    const QImage greyed = form->Label3->grab().toImage();
    QVERIFY(hasPixel(greyed, paletteColour(QPalette::Dark)));
    QVERIFY(hasPixel(greyed, paletteColour(QPalette::Light)));
    int darkest = 255;
    for (int y = 0; y < greyed.height(); ++y)
        for (int x = 0; x < greyed.width(); ++x)
            darkest = qMin(darkest, qGray(greyed.pixel(x, y)));
    QCOMPARE(darkest, qGray(paletteColour(QPalette::Dark).rgb()));
}

void WindowTest::renderedCaptionPlace_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("inkTop");
    QTest::addColumn<int>("inkBottom");

    // A box is 57 pixels high; its edges (two sunken, one bevel, one border)
    // leave rows 4 to 52 for the caption. One line of 40-pixel Tahoma is
    // its Windows ascent 40 plus descent 8, 48 rows, centred there from row
    // 4 + (49 - 48) / 2 = 4, so the baseline lies at row 44: the letters
    // stand on row 43 and reach up their height of 1489/2048 em, 29 rows,
    // to row 15. Bold drawn from the regular face grows by em/24 more, two
    // rows, upward from the baseline.
    QTest::newRow("cell ?!") << "za11"
                             << "?!" << 15 << 43;
    QTest::newRow("cell 10") << "za23"
                             << "10" << 15 << 43;
    QTest::newRow("box t ?!") << "z_k"
                              << "?!" << 15 << 43;
    QTest::newRow("box j 6") << "z_j"
                             << "6" << 15 << 43;
}

void WindowTest::renderedCaptionPlace()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(int, inkTop);
    QFETCH(int, inkBottom);

    auto *panel = form->findChild<TPanel *>(box);
    QVERIFY(panel);
    if (QFontInfo(panel->font()).family() != QStringLiteral("Tahoma"))
        QSKIP("the rows are Tahoma's; this machine has no Tahoma");
    TForm1Access::ShowValue(*form, panel, caption, false);
    // Inside the edges, which are darker than the letters' ground.
    const QRect area = panel->captionRect();
    const QImage shown = panel->grab().toImage();
    const QRect ink =
        halfInkBounds(shown.copy(area), QColor(128, 0, 0), hintColour()).translated(area.topLeft());
#ifdef Q_OS_WIN
    // Every Windows has Tahoma Bold, which it draws for a bold Tahoma.
    const bool trueBold = true;
#else
    const bool trueBold = QFontInfo(panel->font()).styleName() == QStringLiteral("Bold");
#endif
    if (!trueBold)
        inkTop -= 2;
    QVERIFY2(qAbs(ink.top() - inkTop) <= 1 && qAbs(ink.bottom() - inkBottom) <= 1,
             qPrintable(QStringLiteral("ink from row %1 to %2, expected %3 to %4")
                            .arg(ink.top())
                            .arg(ink.bottom())
                            .arg(inkTop)
                            .arg(inkBottom)));
}

void WindowTest::renderedTextAlignment()
{
    // Line numbers end at the right edge of their column, whatever their width.
    const QList<TLabel *> numbers = labelsOf(form->NPanel);
    for (int line : {1, 9, 10, 30}) {
        TLabel *number = numbers[line - 1];
        const QRect ink = halfInkBounds(number->grab().toImage(), QColor(233, 233, 233), Qt::white);
        QVERIFY2(ink.right() >= number->width() - 4,
                 qPrintable(QStringLiteral("number %1 ends at column %2 of %3")
                                .arg(line)
                                .arg(ink.right())
                                .arg(number->width())));
    }

    // The task is centred across its bar, at the top.
    const QImage task = form->Label4->grab().toImage();
    const QRect ink =
        halfInkBounds(task, paletteColour(QPalette::WindowText), paletteColour(QPalette::Window));
    QVERIFY(ink.isValid());
    QVERIFY2(qAbs(ink.left() - (task.width() - 1 - ink.right())) <= 2,
             qPrintable(QStringLiteral("task from column %1 to %2 of %3")
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(task.width())));
    QVERIFY2(ink.top() <= 4, qPrintable(QStringLiteral("task starts at row %1").arg(ink.top())));
}

// The height of the first line's ink in a memo, black letters on its base.
int firstLineInkHeight(TMemo *memo)
{
    const QImage shown = memo->viewport()->grab().toImage();
    const QRect ink = halfInkBounds(shown, Qt::black, memo->palette().color(QPalette::Base));
    // The ink of the first line only: rows down to the first blank row.
    int bottom = ink.top();
    while (bottom + 1 < shown.height()
           && halfInkBounds(shown.copy(0, bottom + 1, shown.width(), 1), Qt::black,
                            memo->palette().color(QPalette::Base))
                  .isValid())
        ++bottom;
    return ink.isValid() ? bottom - ink.top() + 1 : 0;
}

void WindowTest::renderedMemoText()
{
    // The copy tab's text in 24-pixel Tahoma: "program lab;" reaches from
    // the ascender of l and b to the descender of p and g, about 0.95 em.
    form->PageControl1->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const int programInk = firstLineInkHeight(form->Memo1);
    QVERIFY2(programInk >= 20 && programInk <= 26,
             qPrintable(QStringLiteral("the program's first line is %1 px high").arg(programInk)));

    // The screen in 27-pixel Courier New bold: "Исходный массив:" reaches
    // from the top of the capital to the descenders of у and д, about 0.9 em.
    form->PageControl1->setCurrentIndex(0);
    form->bbStart->click();
    for (int step = 0; step < 200 && TStrings(form->mOut).Count() == 0; ++step)
        form->bbNext->click();
    QVERIFY(TStrings(form->mOut).Count() > 0);
    const int screenInk = firstLineInkHeight(form->mOut);
    QVERIFY2(screenInk >= 22 && screenInk <= 28,
             qPrintable(QStringLiteral("the screen's first line is %1 px high").arg(screenInk)));
}

void WindowTest::windowsFontsAndSystemColours()
{
#ifdef Q_OS_WIN
    // Windows has the window's two faces, so nothing stands in for them.
    QCOMPARE(QFontInfo(form->codeLines().front()->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(QFontInfo(form->Label4->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(QFontInfo(form->mOut->font()).family(), QStringLiteral("Courier New"));

    // clInfoBk and clBtnFace are the colours Windows itself reports, read
    // here from Windows rather than through Qt's palette.
    const auto windowsColour = [](int index) {
        const COLORREF colour = GetSysColor(index);
        return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    };
    QCOMPARE(form->za23->grab().toImage().pixel(3, 3), windowsColour(COLOR_INFOBK));
    QCOMPARE(form->z_k->grab().toImage().pixel(56, 53), windowsColour(COLOR_INFOBK));
    // Memory area, right of the column numbers and below the box of t.
    QCOMPARE(form->Panel2->grab().toImage().pixel(450, 290), windowsColour(COLOR_BTNFACE));
#else
    QSKIP("the fonts and system colours of Windows are checked on Windows only");
#endif
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
