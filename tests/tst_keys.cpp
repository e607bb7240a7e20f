// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The lesson from the keyboard and a presentation remote: what each key does
// in each mode and on each tab, where the focus goes after each click, the
// tab strip, the keys named in the tooltips, and stepping back and forward
// again through a whole run.

#include "ViewHelpers.h"
#include "ownprogram/ProgramDocument.h"
#include "window/MemoryArea.h"
#include "window/ProgramEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

// Drives whole TForm1 windows with simulated clicks, key events and timer ticks, and compares what
// they show afterwards with expected values. Each test builds its own window through shownWindow()
// or windowWithOwnProgram(), brings it to a known step, sends its keys through press() and then
// reads the highlighted line, the enabled buttons, the focus or the screen text. Where nothing may
// change, or a step must come back exactly, seen() takes a snapshot and differences() puts into
// words how two of them differ. Tables in the _data functions supply most cases; tests share no
// window, so the state one leaves behind does not reach the next.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The letters the keys of B and "." type under the Russian layout.
constexpr int cyrillicI = 0x0418;
// Both constants are the code points of the capital letters, which is what a key event carries as
// its key code here; the small letters that go with them as text come from keyText().
constexpr int cyrillicYu = 0x042E;

// The values the lesson draws, in the order it draws them (row by row).
const QList<int> drawnValues = {3, 10, 7, 1, 5, 8, 2, 9, 4, 6, 10, 1, 6, 3, 2};

// Hands out `drawnValues` as random(10) + 1 would give them, and counts the
// draws; a draw beyond them gives 1, which none of the rows ends in.
TForm1::RandomSource countedValues(std::shared_ptr<int> draws)
{
    // The lambda holds its own shared pointer to the counter, so the window can keep the function
    // while the test reads the count from outside. The argument, the range asked for, is ignored.
    return [draws](int) {
        const int at = (*draws)++;
        // The lesson adds 1 to what it gets, so 1 is taken off here: the first call gives 2 and
        // the box shows 3. The sixteenth call has index 15, past the fifteen values, and gives 0,
        // shown as 1.
        return at < drawnValues.size() ? drawnValues[at] - 1 : 0;
    };
}

// Supplies the text a key event carries besides its code. Keys not listed get an empty text, which
// is enough for arrows, Page Down or Escape; a test that types another character must send its
// text itself.
QString keyText(int key)
{
    switch (key) {
    case cyrillicI: return QStringLiteral("и");
    case cyrillicYu: return QStringLiteral("ю");
    case Qt::Key_B: return QStringLiteral("b");
    case Qt::Key_Period: return QStringLiteral(".");
    default: return {};
    }
}

// The widget a key typed now goes to.
QWidget *keyTarget(TForm1 &window)
{
    // A window remembers its focus widget even while it is not active, so this does not depend on
    // the desktop. With no focus widget the window itself gets the event, as in the tests that
    // clear the focus.
    return window.focusWidget() ? window.focusWidget() : &window;
}

// Presses and releases `key` as the keyboard would.
void press(TForm1 &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The target is looked up once, before the press, so the release goes to the same widget even
    // when the press has moved the focus to another button.
    QTest::sendKeyEvent(QTest::Click, keyTarget(window), Qt::Key(key), keyText(key), modifiers);
}

// One more press of a key held down: what the keyboard repeats.
void repeat(TForm1 &window, int key)
{
    // The last argument marks the event as an auto-repeat, which is how a handler tells a held key
    // from a second press. No release is sent, so this belongs between a Press and a Release, as
    // in heldKeys().
    QTest::simulateEvent(keyTarget(window), true, key, Qt::NoModifier, keyText(key), true);
}

void click(QAbstractButton *button)
{
    // A disabled button ignores the mouse, so without this check a wrong state would show up only
    // later, as a step that was not made. A failed check leaves this helper only; the calling test
    // goes on until it returns or looks at currentTestFailed().
    QVERIFY2(button->isEnabled(), qPrintable(button->text() + " is disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickTab(TForm1 &window, int tab)
{
    // Clicking the strip itself instead of setting the current index lets the focus react as it
    // does for a user; the focus tests depend on that. Tabs count from 0, so 1 is the page with
    // the text box.
    QTabBar *tabs = window.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
}

void tick(TForm1 &window)
{
    // Ticks are made by emitting the signal, so a test need not wait for the real interval. An
    // emitted signal would arrive even with the timer off, hence the check that automatic mode is
    // really on.
    QVERIFY(window.Timer1->isEnabled());
    emit window.Timer1->OnTimer();
}

QString colourName(TColor colour)
{
    // Pads to eight hexadecimal digits, so 255 becomes "$000000FF" and colours line up and compare
    // as plain text in a failure message.
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

// Everything the user sees of the lesson.
struct Seen
{
    QStringList boxes; // "caption colour", the cells row by row, then i, j, t
    QStringList lines; // "background letters" of every listing line
    QStringList screen;
    QString buttons;
    bool timerOn = false;
    int tab = 0;
    // Stays 0 while the second tab is shown, so two snapshots taken there compare equal in this
    // field.
    std::size_t pixels = 0; // the first tab as rendered, when it is shown

    bool operator==(const Seen &other) const = default;
};

Seen seen(const TForm1 &window)
{
    // Reads the window without sending it any event, so taking a snapshot between two keys does
    // not disturb the run.
    Seen found;
    QList<const TPanel *> boxes;
    // Rows and columns of ZA count from 1. The cell in row r, column c lands at index (r - 1) * 5
    // + c - 1, so row 3, column 1 is box 10.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            boxes << window.ZA[r][c];
    // These follow the fifteen cells as boxes 15, 16 and 17, the numbers differences() prints for
    // them.
    boxes << window.z_i << window.z_j << window.z_k;
    for (const TPanel *box : boxes)
        found.boxes << box->caption() + ' ' + colourName(box->color());
    // The two colours of a line are what highlighting changes, so this catches a highlight on the
    // wrong line as well as one left behind on an earlier line.
    for (const TLabel *line : window.codeLines())
        found.lines << colourName(line->color()) + ' ' + colourName(line->fontColor());
    found.screen = screenLines(window.mOut);
    found.buttons = enabledButtons(window);
    found.timerOn = window.Timer1->isEnabled();
    found.tab = window.PageControl1->currentIndex();
    if (found.tab == 0) {
        // Rendering the page catches changes the other fields do not record. Only a hash is kept,
        // which keeps the 94 snapshots of the long stepping test small; it can tell that two
        // pictures differ but not where.
        const QImage image = window.PageControl1->widget(0)->grab().toImage();
        found.pixels = qHashBits(image.constBits(), std::size_t(image.sizeInBytes()));
    }
    return found;
}

// What differs, for a failure message.
QString differences(const Seen &actual, const Seen &expected)
{
    QStringList found;
    // The loop ends with the shorter of the two lists, so no index runs past either one. Boxes are
    // reported by their index from 0, listing lines by their number from 1.
    for (qsizetype b = 0; b < expected.boxes.size() && b < actual.boxes.size(); ++b)
        if (actual.boxes[b] != expected.boxes[b])
            found << QStringLiteral("box %1 is \"%2\", expected \"%3\"")
                         .arg(b)
                         .arg(actual.boxes[b], expected.boxes[b]);
    for (qsizetype n = 0; n < expected.lines.size() && n < actual.lines.size(); ++n)
        if (actual.lines[n] != expected.lines[n])
            found << QStringLiteral("line %1 is %2, expected %3")
                         .arg(n + 1)
                         .arg(actual.lines[n], expected.lines[n]);
    if (actual.screen != expected.screen)
        found << QStringLiteral("the screen shows [%1], expected [%2]")
                     .arg(actual.screen.join('|'), expected.screen.join('|'));
    if (actual.buttons != expected.buttons)
        found << QStringLiteral("buttons %1, expected %2").arg(actual.buttons, expected.buttons);
    if (actual.timerOn != expected.timerOn)
        found << QStringLiteral("the timer is %1").arg(actual.timerOn ? "on" : "off");
    if (actual.tab != expected.tab)
        found << QStringLiteral("tab %1 is shown").arg(actual.tab + 1);
    // Nearly any change in the fields above also changes the picture, so the hash is consulted
    // only when they all agree; then it is the one sign left of a difference.
    if (found.isEmpty() && actual.pixels != expected.pixels)
        found << QStringLiteral("the first tab is rendered differently");
    return found.join(QStringLiteral("; "));
}

// Builds a printed array row with every number right-aligned in three places: 3, 10, 7, 1, 5
// becomes "  3 10  7  1  5". The blanks matter, because the screen lines are compared as they
// stand.
QString row(QList<int> values)
{
    QString text;
    for (int value : values)
        text += QStringLiteral("%1").arg(value, 3);
    return text;
}

// A window shown and active, as the teacher has it in front of the class.
std::unique_ptr<TForm1> shownWindow(TForm1::RandomSource random = alwaysSeven)
{
    // The caller owns the window, and it is destroyed at the end of the test. The random source is
    // moved in, since the window goes on calling it for as long as it lives.
    auto window = std::make_unique<TForm1>(std::move(random));
    window->show();
    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // tests that ask it where the focus is need this activation.
    QApplication::setActiveWindow(window.get());
    // A desktop that refuses the activation gives a warning and not a failure, since many tests
    // look only at the window's own focus widget and can still pass.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

// The moments the key table is tried in, each reached by mouse.
enum class Moment { Idle, Started, ByHand, Automatic, AutomaticFirstStep, ByHandSecondTab };

// Expects a fresh, idle window: Start and Auto must be enabled for click() to accept them.
void reach(TForm1 &window, Moment moment)
{
    switch (moment) {
    case Moment::Idle: break;
    case Moment::Started: click(window.bbStart); break;
    case Moment::ByHand:
    case Moment::ByHandSecondTab:
        click(window.bbStart); // line 6
        click(window.bbNext);  // line 7
        click(window.bbNext);  // line 8
        // The second-tab moment is the same step as ByHand with only the page changed, so any
        // difference in what a key does there comes from the tab.
        if (moment == Moment::ByHandSecondTab)
            clickTab(window, 1);
        break;
    case Moment::AutomaticFirstStep: click(window.bbAuto); break;
    // Auto shows the first step at once, and the tick makes the second. That gives Page Up a step
    // to go back to, which AutomaticFirstStep does not have.
    case Moment::Automatic:
        click(window.bbAuto); // line 6
        tick(window);         // line 7
        break;
    }
}

// A teacher's own program that asks for a number and prints its double.
const QString askingProgram = QStringLiteral("program ask;\n"         // 1
                                             "var n, i: integer;\n"   // 2
                                             "begin\n"                // 3
                                             "  for i := 1 to 2 do\n" // 4
                                             "    n := i;\n"          // 5
                                             "  readln(n);\n"         // 6
                                             "  writeln(n * 2);\n"    // 7
                                             "end.\n");

// The window with `askingProgram` opened, written to `folder`.
std::unique_ptr<TForm1> windowWithOwnProgram(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("ask.pas"));
    QFile file(path);
    // Without the file no test using it could mean anything, so a failure to write ends the whole
    // test program instead of one case.
    if (!file.open(QIODevice::WriteOnly) || file.write(askingProgram.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    // Closing writes out what is still buffered; the window reads the file by its path right
    // afterwards.
    file.close();
    auto window = shownWindow();
    if (!window->openProgramFile(path))
        qWarning("the program did not open");
    return window;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row its
// _data partner adds. The bodies create their windows themselves, so rows can be added, removed or
// reordered without affecting each other.
class KeysTest : public QObject
{
    Q_OBJECT

private slots:
    void keysDoWhatTheirButtonDoes_data();
    void keysDoWhatTheirButtonDoes();
    void keysActWhateverHasTheFocus_data();
    void keysActWhateverHasTheFocus();
    void heldKeys_data();
    void heldKeys();
    void secondTabKeepsTheKeysOfTheTextBox();
    void focusAfterEachClick_data();
    void focusAfterEachClick();
    void tabStripTakesNoFocusAndIgnoresTheWheel();
    void tooltipsNameTheKeys_data();
    void tooltipsNameTheKeys();
    void stepBackAndForwardAgainThroughTheRun();
    void ownProgramKeys_data();
    void ownProgramKeys();
    void keysAfterAnOwnProgramEnded_data();
    void keysAfterAnOwnProgramEnded();
    void inputKeysWhateverHasTheFocus_data();
    void inputKeysWhateverHasTheFocus();
    void inputKeysOnTheSecondTab();
    void focusAtTheEndOfAnOwnProgram();
    void ctrlLBringsTheLessonBack();
    void editingKeys_data();
    void editingKeys();
    void editingIsLeftFromTheSecondTab_data();
    void editingIsLeftFromTheSecondTab();
    void pageKeysMoveTheCaretWhileEditing();
};

// Each row gives a moment, a key with its modifiers, and the state expected afterwards. Rows where
// the expected state equals the starting one carry an extra demand: the test then requires that
// the snapshot did not change at all.
void KeysTest::keysDoWhatTheirButtonDoes_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // What the window shows after the key: the highlighted line, the enabled
    // buttons (Start, Next, Stop, Auto, Pause), and whether the timer runs.
    QTest::addColumn<int>("line");
    // One character per button, E for enabled and a dash for disabled. "-EE-E" therefore means
    // that Next, Stop and Pause can be used while Start and Auto cannot.
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("timerOn");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // These three patterns also tell the modes apart: Start is enabled only when idle, and Next
    // only when stepping by hand, since automatic mode leaves just Stop and Pause.
    const QString idle = QStringLiteral("E--E-");
    const QString byHand = QStringLiteral("-EE-E");
    const QString automatic = QStringLiteral("--E-E");

    // The fields stand in the order of the columns added above, and the loop at the end streams
    // them in that order; a new column has to be added in all three places.
    struct Row
    {
        const char *name;
        Moment moment;
        int key;
        Qt::KeyboardModifiers modifiers;
        // A value of 0 means that no line is highlighted, as before a run and after it was
        // stopped.
        int line;
        QString buttons;
        bool timerOn;
    };
    const QList<Row> rows = {
        // Idle: the remote's first press begins a run.
        {"idle, Page Down starts", Moment::Idle, Qt::Key_PageDown, none, 6, byHand, false},
        {"idle, Right starts", Moment::Idle, Qt::Key_Right, none, 6, byHand, false},
        {"idle, F5 starts", Moment::Idle, Qt::Key_F5, none, 6, byHand, false},
        {"idle, B is Auto", Moment::Idle, Qt::Key_B, none, 6, automatic, true},
        {"idle, . is Auto", Moment::Idle, Qt::Key_Period, none, 6, automatic, true},
        {"idle, И (B, Russian layout) is Auto", Moment::Idle, cyrillicI, none, 6, automatic, true},
        {"idle, Ю (., Russian layout) is Auto", Moment::Idle, cyrillicYu, none, 6, automatic, true},
        {"idle, Escape does nothing", Moment::Idle, Qt::Key_Escape, none, 0, idle, false},
        {"idle, Page Up does nothing", Moment::Idle, Qt::Key_PageUp, none, 0, idle, false},
        {"idle, Left does nothing", Moment::Idle, Qt::Key_Left, none, 0, idle, false},
        {"idle, Backspace does nothing", Moment::Idle, Qt::Key_Backspace, none, 0, idle, false},
        {"idle, Ctrl+F5 is not Start", Moment::Idle, Qt::Key_F5, Qt::ControlModifier, 0, idle,
         false},
        {"idle, Alt+Page Down is not Start", Moment::Idle, Qt::Key_PageDown, Qt::AltModifier, 0,
         idle, false},
        {"idle, Ctrl+B is not Auto", Moment::Idle, Qt::Key_B, Qt::ControlModifier, 0, idle, false},
        {"idle, Enter with no button focused", Moment::Idle, Qt::Key_Return, none, 0, idle, false},
        // The first step of a run: nothing to go back to.
        {"first step, Page Up does nothing", Moment::Started, Qt::Key_PageUp, none, 6, byHand,
         false},
        {"first step, Right is Next", Moment::Started, Qt::Key_Right, none, 7, byHand, false},
        // Stepping by hand at line 8.
        {"by hand, Page Down is Next", Moment::ByHand, Qt::Key_PageDown, none, 9, byHand, false},
        {"by hand, Right is Next", Moment::ByHand, Qt::Key_Right, none, 9, byHand, false},
        {"by hand, Page Up steps back", Moment::ByHand, Qt::Key_PageUp, none, 7, byHand, false},
        {"by hand, Left steps back", Moment::ByHand, Qt::Key_Left, none, 7, byHand, false},
        {"by hand, Backspace steps back", Moment::ByHand, Qt::Key_Backspace, none, 7, byHand,
         false},
        {"by hand, F5 does nothing", Moment::ByHand, Qt::Key_F5, none, 8, byHand, false},
        {"by hand, Escape stops", Moment::ByHand, Qt::Key_Escape, none, 0, idle, false},
        {"by hand, B is Pause", Moment::ByHand, Qt::Key_B, none, 8, automatic, true},
        {"by hand, . is Pause", Moment::ByHand, Qt::Key_Period, none, 8, automatic, true},
        {"by hand, Ctrl+Page Up is not a step back", Moment::ByHand, Qt::Key_PageUp,
         Qt::ControlModifier, 8, byHand, false},
        {"by hand, Ctrl+Page Down is not Next", Moment::ByHand, Qt::Key_PageDown,
         Qt::ControlModifier, 8, byHand, false},
        {"by hand, Alt+Escape is not Stop", Moment::ByHand, Qt::Key_Escape, Qt::AltModifier, 8,
         byHand, false},
        // Automatic mode at line 7.
        {"automatic, Page Down does nothing", Moment::Automatic, Qt::Key_PageDown, none, 7,
         automatic, true},
        {"automatic, Right does nothing", Moment::Automatic, Qt::Key_Right, none, 7, automatic,
         true},
        {"automatic, Page Up pauses and steps back", Moment::Automatic, Qt::Key_PageUp, none, 6,
         byHand, false},
        {"automatic, F5 does nothing", Moment::Automatic, Qt::Key_F5, none, 7, automatic, true},
        {"automatic, Escape stops", Moment::Automatic, Qt::Key_Escape, none, 0, idle, false},
        {"automatic, B is Pause", Moment::Automatic, Qt::Key_B, none, 7, byHand, false},
        {"automatic, first step, Left only pauses", Moment::AutomaticFirstStep, Qt::Key_Left, none,
         6, byHand, false},
        // The second tab: no key makes a step.
        {"second tab, Page Down", Moment::ByHandSecondTab, Qt::Key_PageDown, none, 8, byHand,
         false},
        {"second tab, Right", Moment::ByHandSecondTab, Qt::Key_Right, none, 8, byHand, false},
        {"second tab, Page Up", Moment::ByHandSecondTab, Qt::Key_PageUp, none, 8, byHand, false},
        {"second tab, Left", Moment::ByHandSecondTab, Qt::Key_Left, none, 8, byHand, false},
        {"second tab, Backspace", Moment::ByHandSecondTab, Qt::Key_Backspace, none, 8, byHand,
         false},
        {"second tab, Escape", Moment::ByHandSecondTab, Qt::Key_Escape, none, 8, byHand, false},
        {"second tab, B", Moment::ByHandSecondTab, Qt::Key_B, none, 8, byHand, false},
        {"second tab, .", Moment::ByHandSecondTab, Qt::Key_Period, none, 8, byHand, false},
    };
    // The name becomes the data tag, by which a single row can be run from the command line and
    // which appears in its failure message.
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.moment << r.key << r.modifiers << r.line << r.buttons
                              << r.timerOn;
}

void KeysTest::keysDoWhatTheirButtonDoes()
{
    QFETCH(Moment, moment);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, line);
    QFETCH(QString, buttons);
    QFETCH(bool, timerOn);

    const auto window = shownWindow();
    reach(*window, moment);
    // Taken after reach() and before the key, so the comparison below covers just what the key did
    // and not how the moment was reached.
    const Seen before = seen(*window);
    const int lineBefore = highlightedLine(*window);

    press(*window, key, modifiers);

    QCOMPARE(highlightedLine(*window), line);
    QCOMPARE(enabledButtons(*window), buttons);
    QCOMPARE(window->Timer1->isEnabled(), timerOn);
    // Arrow keys can turn the pages of a tab strip, so every row also checks that the key left the
    // shown page alone.
    QCOMPARE(window->PageControl1->currentIndex(), before.tab);
    // Compares the expected values with the state before the key. For Ctrl+F5 when idle they agree
    // and the full snapshot is checked; for Left at the first automatic step the buttons differ,
    // because it pauses, and only the checks above apply.
    if (line == lineBefore && buttons == before.buttons && timerOn == before.timerOn) {
        // A key that does nothing changes nothing at all.
        const QString differs = differences(seen(*window), before);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
    // Going from a highlighted line to none means the key stopped the run, and a stopped run ends
    // its screen with this message. The second condition leaves out the idle rows, where no run
    // has written anything.
    if (line == 0 && lineBefore != 0)
        QCOMPARE(screenLines(window->mOut).last(), "Программа закончена...");
}

void KeysTest::keysActWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("the screen area") << "mOut";
    QTest::newRow("the listing") << "ScrollBox1";
    QTest::newRow("the tab strip") << "tab strip";
    QTest::newRow("Stop") << "bbStop";
    QTest::newRow("Pause") << "bbPauseAuto";
    QTest::newRow("nothing") << "";
}

void KeysTest::keysActWhateverHasTheFocus()
{
    QFETCH(QString, focus);

    const auto window = shownWindow();
    reach(*window, Moment::ByHand); // line 8
    // The tab strip is reached through its page control and the other widgets by object name, so
    // the names in the table must match those the window gives its widgets.
    QWidget *focused = focus == QLatin1String("tab strip") ? window->PageControl1->tabBar()
                                                           : window->findChild<QWidget *>(focus);
    if (focused) {
        // setFocus() does not consult the focus policy, so even the tab strip, which does not take
        // the focus on a click, can be given it here.
        focused->setFocus(Qt::TabFocusReason);
        QCOMPARE(window->focusWidget(), focused);
    } else {
        // Finding no widget is acceptable only for the row that asks for none; a misspelt name in
        // the table fails here instead of quietly testing the unfocused case.
        QVERIFY(focus.isEmpty());
        if (QWidget *current = window->focusWidget())
            current->clearFocus();
        QVERIFY(!window->focusWidget());
    }

    press(*window, Qt::Key_Right);
    QCOMPARE(highlightedLine(*window), 9);
    press(*window, Qt::Key_PageDown);
    QCOMPARE(highlightedLine(*window), 8);
    QCOMPARE(window->lesson().x_j, 2);
    press(*window, Qt::Key_Left);
    QCOMPARE(highlightedLine(*window), 9);
    press(*window, Qt::Key_PageUp);
    QCOMPARE(highlightedLine(*window), 8);
    QCOMPARE(window->z_j->caption(), "1");
    QCOMPARE(window->PageControl1->currentIndex(), 0);
    QCOMPARE(enabledButtons(*window), "-EE-E");
    // The screen area was not scrolled or selected in by the keys.
    QVERIFY(!window->mOut->textCursor().hasSelection());
}

// `repeats` counts the auto-repeats after the first press, so Right with 3 makes four steps, 9, 8,
// 9, 8, and Page Down with 2 makes three, ending on 9.
void KeysTest::heldKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("buttons");

    // From line 8 stepping by hand: 9, 8, 9, 8 …
    QTest::newRow("Right steps on") << int(Qt::Key_Right) << 3 << 8 << "-EE-E";
    QTest::newRow("Page Down steps on") << int(Qt::Key_PageDown) << 2 << 9 << "-EE-E";
    QTest::newRow("Left steps back on") << int(Qt::Key_Left) << 1 << 6 << "-EE-E";
    // The count is odd on purpose: if repeats were obeyed, four switches would end in stepping by
    // hand again, and the expected automatic mode would not be there.
    QTest::newRow("B pauses once") << int(Qt::Key_B) << 3 << 8 << "--E-E";
    QTest::newRow("Escape stops once") << int(Qt::Key_Escape) << 3 << 0 << "E--E-";
}

void KeysTest::heldKeys()
{
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(int, line);
    QFETCH(QString, buttons);

    const auto window = shownWindow();
    reach(*window, Moment::ByHand);
    // Press, repeats and release each look up the focus anew, as a real keyboard does. When the
    // first B moves the focus to Pause, the repeats go to that button.
    QTest::sendKeyEvent(QTest::Press, keyTarget(*window), Qt::Key(key), keyText(key),
                        Qt::NoModifier);
    for (int r = 0; r < repeats; ++r)
        repeat(*window, key);
    QTest::sendKeyEvent(QTest::Release, keyTarget(*window), Qt::Key(key), keyText(key),
                        Qt::NoModifier);

    QCOMPARE(highlightedLine(*window), line);
    QCOMPARE(enabledButtons(*window), buttons);
    // Stopping once puts the end message on the screen once.
    QVERIFY(window->mOut->toPlainText().count("Программа закончена...") <= 1);
}

void KeysTest::secondTabKeepsTheKeysOfTheTextBox()
{
    const auto window = shownWindow();
    reach(*window, Moment::ByHandSecondTab);
    const Seen before = seen(*window);
    TMemo *text = window->Memo1;
    // Clicking the second tab has to put the focus into the text box by itself; the keys below are
    // sent to whatever has it.
    QCOMPARE(window->focusWidget(), text);
    QTextCursor atStart = text->textCursor();
    // The caret is put at the very start, so the positions checked next can be counted in "program
    // lab;".
    atStart.setPosition(0);
    text->setTextCursor(atStart);

    press(*window, Qt::Key_Right);
    QCOMPARE(text->textCursor().position(), 1);
    press(*window, Qt::Key_Right, Qt::ShiftModifier);
    press(*window, Qt::Key_Right, Qt::ShiftModifier);
    // Right went from 0 to 1, past the "p", and two presses with Shift extend the selection from 1
    // to 3, which are the letters "r" and "o".
    QCOMPARE(text->textCursor().selectedText(), "ro");
    press(*window, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "ro");
    press(*window, Qt::Key_Left);
    QVERIFY(!text->textCursor().hasSelection());
    press(*window, Qt::Key_PageDown);
    // The caret must really leave the first line here, or its return there after Page Up would
    // prove nothing.
    QVERIFY2(text->textCursor().blockNumber() > 0, "Page Down did not move the caret down");
    // Page Up moves the caret back up; the other keys would step back, stop, pause or start on the
    // first tab and must leave both the text and the run alone.
    for (int key : {Qt::Key_PageUp, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_B, Qt::Key_F5})
        press(*window, key);
    QCOMPARE(text->textCursor().blockNumber(), 0);
    // The snapshot does not contain the text box, so a Backspace or B that edited it would pass
    // unnoticed without this check.
    QCOMPARE(text->toPlainText().split('\n').first(), "program lab;");

    const QString differs = differences(seen(*window), before);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void KeysTest::focusAfterEachClick_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("focus");

    // "click X" clicks a button with the mouse, "focus X" puts the focus on
    // it as Tab would, "key K" presses a key, "tick" is one timer tick;
    // "×N" repeats the action before it N more times.
    QTest::newRow("Start") << QStringList{"click Start"} << "bbNext";
    QTest::newRow("Auto") << QStringList{"click Auto"} << "bbPauseAuto";
    QTest::newRow("Stop while stepping by hand")
        << QStringList{"click Start", "click Stop"} << "bbStart";
    QTest::newRow("Stop in automatic mode") << QStringList{"click Auto", "click Stop"} << "bbStart";
    QTest::newRow("Next") << QStringList{"click Start", "click Next"} << "bbNext";
    QTest::newRow("Pause into automatic mode")
        << QStringList{"click Start", "click Pause"} << "bbPauseAuto";
    QTest::newRow("Pause out of automatic mode")
        << QStringList{"click Auto", "click Pause"} << "bbPauseAuto";
    // Start shows the first step, and one Next with 132 more makes 133, the last of which ends the
    // run. The stepping test below counts the same 133; a change to the lesson's steps changes
    // both.
    QTest::newRow("Next at the end of the lesson")
        << QStringList{"click Start", "click Next", "×132"} << "bbStart";
    // Auto likewise shows the first step itself, so the same 133 ticks follow until the run ends.
    QTest::newRow("the last tick") << QStringList{"click Auto", "tick", "×132"} << "bbStart";
    QTest::newRow("F5 on Start") << QStringList{"focus Start", "key F5"} << "bbNext";
    QTest::newRow("B on Auto") << QStringList{"focus Auto", "key B"} << "bbPauseAuto";
    QTest::newRow("B on Next: into automatic mode")
        << QStringList{"click Start", "key B"} << "bbPauseAuto";
    QTest::newRow("Escape on Next") << QStringList{"click Start", "key Escape"} << "bbStart";
    QTest::newRow("Right on Next at the end")
        << QStringList{"click Start", "key Right", "×132"} << "bbStart";
    QTest::newRow("Enter on Start") << QStringList{"focus Start", "key Return"} << "bbNext";
    QTest::newRow("Enter on the keypad on Auto")
        << QStringList{"focus Auto", "key Enter"} << "bbPauseAuto";
    QTest::newRow("Space on Start") << QStringList{"focus Start", "key Space"} << "bbNext";
    QTest::newRow("Enter on Next") << QStringList{"click Start", "key Return"} << "bbNext";
    QTest::newRow("Enter on Stop")
        << QStringList{"click Start", "focus Stop", "key Return"} << "bbStart";
    QTest::newRow("Space on Pause")
        << QStringList{"click Start", "focus Pause", "key Space"} << "bbPauseAuto";
    // A key that changes nothing leaves the focus where it was.
    QTest::newRow("Right in the screen area")
        << QStringList{"click Start", "focus screen", "key Right"} << "mOut";
}

void KeysTest::focusAfterEachClick()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, focus);

    const auto window = shownWindow();
    const QMap<QString, QPushButton *> buttons = {
        {"Start", window->bbStart}, {"Next", window->bbNext},       {"Stop", window->bbStop},
        {"Auto", window->bbAuto},   {"Pause", window->bbPauseAuto},
    };
    const QMap<QString, int> keys = {
        {"F5", Qt::Key_F5},       {"B", Qt::Key_B},           {"Escape", Qt::Key_Escape},
        {"Right", Qt::Key_Right}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
        {"Space", Qt::Key_Space},
    };
    // Carries out one action of the table. The checks inside leave only the lambda when they fail,
    // so the loop below looks for a failure after each action.
    const auto perform = [&](const QString &action) {
        // Splits at the first blank: "click Start" gives "click" and "Start", while "tick" gives
        // "tick" and an empty second part.
        const QString what = action.section(' ', 0, 0);
        const QString which = action.section(' ', 1);
        if (what == QLatin1String("click")) {
            click(buttons[which]);
        } else if (what == QLatin1String("focus")) {
            QWidget *target = which == QLatin1String("screen")
                                  ? static_cast<QWidget *>(window->mOut)
                                  : buttons[which];
            // The reason given is the Tab key, so widgets that treat it differently from a click
            // behave as when the user tabs to them.
            target->setFocus(Qt::TabFocusReason);
        } else if (what == QLatin1String("key")) {
            QVERIFY2(keys.contains(which), qPrintable(which));
            // A focused button is pressed by Space on a complete press and release.
            // QTest::keyClick() supplies the blank as the text by itself, which press() would not,
            // since keyText() has no entry for it.
            if (keys[which] == Qt::Key_Space)
                QTest::keyClick(keyTarget(*window), Qt::Key_Space);
            else
                press(*window, keys[which],
                      keys[which] == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        } else if (what == QLatin1String("tick")) {
            tick(*window);
        } else {
            QFAIL(qPrintable("unknown action " + action));
        }
    };
    QString last;
    for (const QString &action : actions) {
        if (action.startsWith(QStringLiteral("×"))) {
            // Drops the sign and reads the rest as a number, so "×132" performs the previous
            // action 132 more times. `last` is left as it was by a repeat.
            for (int again = action.mid(1).toInt(); again > 0; --again)
                perform(last);
        } else {
            perform(action);
            last = action;
        }
        // Stops at the first action that failed, so the message names that action and not a focus
        // that is wrong as a consequence.
        if (QTest::currentTestFailed())
            return;
    }

    // Both questions are asked: the application's focus widget exists only while the window is
    // active, and the window's own is the one the next key press in these tests goes to.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(window->focusWidget()->objectName(), focus);
}

void KeysTest::tabStripTakesNoFocusAndIgnoresTheWheel()
{
    const auto window = shownWindow();
    QTabBar *tabs = window->PageControl1->tabBar();
    click(window->bbStart);
    QCOMPARE(QApplication::focusWidget(), window->bbNext);

    // A click switches the page, but the focus stays off the tab strip.
    clickTab(*window, 1);
    QCOMPARE(window->PageControl1->currentIndex(), 1);
    // Only the strip is ruled out here, without naming the widget that gets the focus on the
    // second page; that is checked in secondTabKeepsTheKeysOfTheTextBox().
    QVERIFY(QApplication::focusWidget() != tabs);
    clickTab(*window, 0);
    QCOMPARE(window->PageControl1->currentIndex(), 0);
    // Going to the other page and back returns the focus to Next, so a teacher who looked at the
    // text can go straight on with the next step.
    QCOMPARE(QApplication::focusWidget(), window->bbNext);
    press(*window, Qt::Key_Right);
    QCOMPARE(window->PageControl1->currentIndex(), 0);
    QCOMPARE(highlightedLine(*window), 7);

    // Ctrl+Tab still goes to the other page and back.
    press(*window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window->PageControl1->currentIndex(), 1);
    // With two pages the second press wraps round from the last page to the first.
    press(*window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window->PageControl1->currentIndex(), 0);

    // The wheel, either way, over either tab.
    for (int tab : {0, 1})
        for (int delta : {-120, 120}) {
            // 120 is one notch of a common wheel, and its sign gives the direction. Qt's own tab
            // bar can turn the page on the wheel, so the event is sent straight to the strip with
            // the first page shown.
            const QPointF at = tabs->tabRect(tab).center();
            QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
            QCOMPARE(window->PageControl1->currentIndex(), 0);
        }
    // The wheel must not have reached the run either, which still stands where the Right key left
    // it.
    QCOMPARE(highlightedLine(*window), 7);
}

void KeysTest::tooltipsNameTheKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tooltip");
    // `own` selects a window with a teacher's program opened; such rows also check that the text
    // changes back when the lesson returns.
    QTest::addColumn<bool>("own");

    QTest::newRow("Start") << "bbStart"
                           << "Начать по шагам — F5, Page Down, →" << false;
    QTest::newRow("Next") << "bbNext"
                          << "Следующий шаг — Page Down, →\nШаг назад — Page Up, ←, Backspace"
                          << false;
    QTest::newRow("Stop") << "bbStop"
                          << "Остановить — Esc" << false;
    QTest::newRow("Auto") << "bbAuto"
                          << "Автоматически, шаг в секунду — B, «.»" << false;
    QTest::newRow("Pause") << "bbPauseAuto"
                           << "Пауза и продолжение — B, «.»" << false;
    // After an own program's end Page Down starts nothing, and the ended
    // run can be stepped through again.
    QTest::newRow("Start, own program")
        << "bbStart"
        << "Начать по шагам — F5 (Page Down, → — до первого запуска)" << true;
    QTest::newRow("Next, own program")
        << "bbNext"
        << "Следующий шаг — Page Down, →\nШаг назад — Page Up, ←, Backspace\n"
           "После конца программы результат остаётся: шаги назад и снова вперёд до конца"
        << true;
    QTest::newRow("Stop, own program") << "bbStop"
                                       << "Остановить — Esc" << true;
}

void KeysTest::tooltipsNameTheKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, tooltip);
    QFETCH(bool, own);

    QTemporaryDir folder;
    // The lesson's rows do not show the window, since a tooltip text can be read without that. The
    // folder is created in any case, so that it outlives the window of the other rows.
    const auto opened = own ? windowWithOwnProgram(folder) : std::make_unique<TForm1>(alwaysSeven);
    TForm1 &window = *opened;
    auto *found = window.findChild<QPushButton *>(button);
    QVERIFY(found);
    QCOMPARE(found->toolTip(), tooltip);
    // The caption, the button's accessible name, stays the design's.
    QCOMPARE(found->text(),
             button == QLatin1String("bbPauseAuto") ? QStringLiteral("Pause") : button.mid(2));
    // And back to the lesson, its own again.
    if (own) {
        // The button found earlier is still the same object after the switch; only its tooltip is
        // set anew.
        window.showLesson();
        // Start and Next have other texts for an own program, so their lesson texts are spelt out;
        // Stop reads the same in both and falls through to `tooltip`. Comparing with a QByteArray
        // compares the characters of the tag and not its address.
        QCOMPARE(found->toolTip(), QTest::currentDataTag() == QByteArray("Start, own program")
                                       ? QStringLiteral("Начать по шагам — F5, Page Down, →")
                                   : QTest::currentDataTag() == QByteArray("Next, own program")
                                       ? QStringLiteral("Следующий шаг — Page Down, →\n"
                                                        "Шаг назад — Page Up, ←, Backspace")
                                       : tooltip);
    }
}

// Uses known values and a draw counter, because stepping forward again must show the stored
// values: drawing again would give other numbers in a real run and would raise the count here.
void KeysTest::stepBackAndForwardAgainThroughTheRun()
{
    const auto draws = std::make_shared<int>(0);
    const auto window = shownWindow(countedValues(draws));
    click(window->bbStart);

    // Forward to the step after the second heading (state 110, line 24):
    // past all fifteen draws, the first printing and the three swaps.
    constexpr int lastKept = 93;
    QList<Seen> shown{seen(*window)};
    for (int step = 1; step <= lastKept; ++step) {
        press(*window, Qt::Key_Right);
        shown << seen(*window);
    }
    QCOMPARE(highlightedLine(*window), 24);
    QCOMPARE(*draws, 15);
    // Values are drawn row by row, so index 10 is the first cell of the third row, with the value
    // 10: what t holds while columns 1 and 5 of that row are exchanged.
    QCOMPARE(window->z_k->caption(), QString::number(drawnValues[10])); // t of the third swap

    // Back to the first step, one step at a time, through the swaps, the
    // printing and the draws.
    for (int step = lastKept - 1; step >= 0; --step) {
        press(*window, Qt::Key_Left);
        // The snapshot includes the screen text and the pixels, so printed lines have to disappear
        // again and the boxes have to get their old captions and colours back.
        const QString differs = differences(seen(*window), shown[step]);
        QVERIFY2(differs.isEmpty(),
                 qPrintable(QStringLiteral("back at step %1: %2").arg(step).arg(differs)));
    }
    QCOMPARE(highlightedLine(*window), 6);
    press(*window, Qt::Key_PageUp); // the first step: nothing before it
    QVERIFY2(differences(seen(*window), shown[0]).isEmpty(),
             qPrintable(differences(seen(*window), shown[0])));

    // Forward again: the same values, not new draws, and every step as before.
    for (int step = 1; step <= lastKept; ++step) {
        press(*window, Qt::Key_PageDown);
        const QString differs = differences(seen(*window), shown[step]);
        QVERIFY2(differs.isEmpty(),
                 qPrintable(QStringLiteral("forward at step %1: %2").arg(step).arg(differs)));
    }
    // Passing the fifteen random steps again left the count alone, so the values came from what
    // the run had kept.
    QCOMPARE(*draws, 15);

    // And on to the end: the arrays as drawn, then with columns 1 and 5
    // exchanged.
    for (int step = lastKept + 1; step <= 133; ++step)
        press(*window, Qt::Key_Right);
    // Forty more presses, 94 to 133, finish the run; the last one goes past the final step and
    // makes the window idle.
    QCOMPARE(enabledButtons(*window), "E--E-");
    // In each row the first and the last number change places: 3 10 7 1 5 becomes 5 10 7 1 3, and
    // the three columns between them stay.
    QCOMPARE(
        screenLines(window->mOut),
        QStringList({"Исходный массив:", row({3, 10, 7, 1, 5}), row({8, 2, 9, 4, 6}),
                     row({10, 1, 6, 3, 2}), "Новый массив:", row({5, 10, 7, 1, 3}),
                     row({6, 2, 9, 4, 8}), row({2, 1, 6, 3, 10}), "", "Программа закончена..."}));
    QCOMPARE(*draws, 15);

    // A stopped run cannot be gone back into.
    const Seen stopped = seen(*window);
    press(*window, Qt::Key_Left);
    QVERIFY2(differences(seen(*window), stopped).isEmpty(),
             qPrintable(differences(seen(*window), stopped)));

    // The next run draws new values.
    press(*window, Qt::Key_Right);
    for (int step = 1; step <= 3; ++step)
        press(*window, Qt::Key_Right);
    QCOMPARE(*draws, 16);
    QCOMPARE(window->ZA[1][1]->caption(), "1");
}

void KeysTest::ownProgramKeys_data()
{
    QTest::addColumn<int>("nexts"); // Next clicks after Start, -1: stay idle
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("line"); // highlighted after the key
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("timerOn");

    const QString idle = QStringLiteral("E--E-");
    const QString byHand = QStringLiteral("-EE-E");
    const QString automatic = QStringLiteral("--E-E");
    // Steps: 1 line 4, 2 line 5, 3 line 4, 4 line 5, 5 line 4, 6 waits at line 6.
    QTest::newRow("idle, Right starts") << -1 << int(Qt::Key_Right) << 4 << byHand << false;
    QTest::newRow("idle, F5 starts") << -1 << int(Qt::Key_F5) << 4 << byHand << false;
    QTest::newRow("idle, B is Auto") << -1 << int(Qt::Key_B) << 4 << automatic << true;
    QTest::newRow("idle, Left does nothing") << -1 << int(Qt::Key_Left) << 0 << idle << false;
    QTest::newRow("by hand, Page Down is Next")
        << 1 << int(Qt::Key_PageDown) << 4 << byHand << false;
    QTest::newRow("by hand, Backspace steps back")
        << 2 << int(Qt::Key_Backspace) << 5 << byHand << false;
    QTest::newRow("by hand, Escape stops") << 2 << int(Qt::Key_Escape) << 0 << idle << false;
    QTest::newRow("by hand, . is Pause") << 2 << int(Qt::Key_Period) << 4 << automatic << true;
    QTest::newRow("first step, Page Up does nothing")
        << 0 << int(Qt::Key_PageUp) << 4 << byHand << false;
    QTest::newRow("waiting, Right makes no step")
        << 5 << int(Qt::Key_Right) << 6 << byHand << false;
    QTest::newRow("waiting, Page Up goes back to the step before")
        << 5 << int(Qt::Key_PageUp) << 4 << byHand << false;
    QTest::newRow("waiting, Escape stops") << 5 << int(Qt::Key_Escape) << 0 << idle << false;
}

void KeysTest::ownProgramKeys()
{
    QFETCH(int, nexts);
    QFETCH(int, key);
    QFETCH(int, line);
    QFETCH(QString, buttons);
    QFETCH(bool, timerOn);

    QTemporaryDir folder;
    const auto window = windowWithOwnProgram(folder);
    // With -1 the key meets an idle window; every other value, 0 included, begins a run first.
    if (nexts >= 0) {
        click(window->bbStart);
        for (int next = 0; next < nexts; ++next)
            click(window->bbNext);
    }
    press(*window, key);
    QCOMPARE(highlightedLine(*window), line);
    QCOMPARE(enabledButtons(*window), buttons);
    QCOMPARE(window->Timer1->isEnabled(), timerOn);
    if (line == 0 && nexts >= 0)
        QCOMPARE(screenLines(window->mOut).last(), "Программа закончена...");
}

// The run of an own program ended by itself, by a run-time error or by
// Stop, and a key pressed then: the result stays for the class, the keys
// that step back go into the ended run, those that step on do nothing, and
// Start's keys begin anew.
void KeysTest::keysAfterAnOwnProgramEnded_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("line"); // highlighted after the key, −6 the error's line
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("i");       // the box of i after the key
    QTest::addColumn<bool>("endMessage"); // the screen ends in it

    const QString ended = QStringLiteral("E--E-");
    // Going back into an ended run gives a fourth pattern: Next leads forward again, Start and
    // Auto begin anew, and Stop and Pause stay off because nothing is running.
    const QString reviewing = QStringLiteral("EE-E-");
    const QString byHand = QStringLiteral("-EE-E");
    const QString automatic = QStringLiteral("--E-E");
    // `keep`: 1 line 5 (i = 1), 2 line 6, 3 line 5, 4 line 6, 5 line 5
    // (i = 3, the loop is over), 6 line 7, then the end. `oops` fails at
    // its sixth step, a[3] := 3 at line 6; Stop comes after its third.
    for (const char *ending : {"end", "error", "Stop"}) {
        const QByteArray at = QByteArray(ending) + ", ";
        // The line is negative when the run broke off there with an error, so the failed line is
        // still marked after the end; the other two endings leave no line marked.
        const int last = QByteArray(ending) == "end" ? 0 : QByteArray(ending) == "error" ? -6 : 0;
        // A for loop leaves its variable at its bound, as Free Pascal does.
        const QString lastI = QByteArray(ending) == "error" ? "3" : "2";
        QTest::newRow(at + "Page Down does nothing")
            << ending << int(Qt::Key_PageDown) << last << ended << lastI << true;
        QTest::newRow(at + "Right does nothing")
            << ending << int(Qt::Key_Right) << last << ended << lastI << true;
        QTest::newRow(at + "Escape does nothing")
            << ending << int(Qt::Key_Escape) << last << ended << lastI << true;
        QTest::newRow(at + "F5 starts anew")
            << ending << int(Qt::Key_F5) << 5 << byHand << "1" << false;
        QTest::newRow(at + "B begins automatic mode")
            << ending << int(Qt::Key_B) << 5 << automatic << "1" << false;
    }
    // One step back: to the last step shown before the end.
    QTest::newRow("end, Page Up goes back to the last step")
        << "end" << int(Qt::Key_PageUp) << 7 << reviewing << "2" << false;
    QTest::newRow("end, Left goes back to the last step")
        << "end" << int(Qt::Key_Left) << 7 << reviewing << "2" << false;
    QTest::newRow("end, Backspace goes back to the last step")
        << "end" << int(Qt::Key_Backspace) << 7 << reviewing << "2" << false;
    QTest::newRow("error, Page Up goes back to the step before it")
        << "error" << int(Qt::Key_PageUp) << 5 << reviewing << "3" << false;
    QTest::newRow("error, Left goes back to the step before it")
        << "error" << int(Qt::Key_Left) << 5 << reviewing << "3" << false;
    QTest::newRow("Stop, Page Up goes back to where it stopped")
        << "Stop" << int(Qt::Key_PageUp) << 5 << reviewing << "2" << false;
    QTest::newRow("Stop, Backspace goes back to where it stopped")
        << "Stop" << int(Qt::Key_Backspace) << 5 << reviewing << "2" << false;
}

void KeysTest::keysAfterAnOwnProgramEnded()
{
    QFETCH(QString, ending);
    QFETCH(int, key);
    QFETCH(int, line);
    QFETCH(QString, buttons);
    QFETCH(QString, i);
    QFETCH(bool, endMessage);

    // The array has two elements, so a loop up to 2 finishes and a loop up to 3 fails at a[3]. One
    // text thus serves all three endings.
    const QString bound =
        ending == QLatin1String("error") ? QStringLiteral("3") : QStringLiteral("2");
    const QString text = QStringLiteral("program keep;\n"                // 1
                                        "var i: integer;\n"              // 2
                                        "  a: array[1..2] of integer;\n" // 3
                                        "begin\n"                        // 4
                                        "  for i := 1 to %1 do\n"        // 5
                                        "    a[i] := i;\n"               // 6
                                        "  writeln(a[1]);\n"             // 7
                                        "end.\n")
                             .arg(bound);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keep.pas"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // The file has to be closed before the window opens it by its path, so that all of the text is
    // on the disk.
    file.close();
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(path));
    click(window->bbStart);
    if (ending == QLatin1String("Stop")) {
        click(window->bbNext);
        click(window->bbNext);
        click(window->bbStop);
    } else {
        // Next is disabled once the run has ended, which ends the loop. The normal ending takes
        // six clicks; the limit of ten keeps a run that never ends from hanging the test.
        for (int step = 0; step < 10 && window->bbNext->isEnabled(); ++step)
            click(window->bbNext);
    }
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(screenLines(window->mOut).last(), "Программа закончена...");

    press(*window, key);
    // Compares the whole list, so a second line left highlighted, such as the failed one after a
    // step back, is noticed as well.
    QCOMPARE(highlightedLines(*window), line == 0 ? QList<int>() : QList<int>{line});
    QCOMPARE(enabledButtons(*window), buttons);
    const auto *program = window->memoryArea();
    QVERIFY(program);
    pascal::Location iBox;
    // Variables are counted from 0 in the order of their declaration, and i is the first one in
    // the program above.
    iBox.variable = 0;
    QCOMPARE(program->box(iBox)->caption(), i);
    const QStringList screen = screenLines(window->mOut);
    // A run just begun may have an empty screen, and last() needs at least one line, so emptiness
    // is tested first.
    QCOMPARE(!screen.isEmpty() && screen.last() == QStringLiteral("Программа закончена..."),
             endMessage);
    // The timer may run only in automatic mode, so stepping back into an ended run must not set it
    // going.
    QCOMPARE(window->Timer1->isEnabled(), buttons == QLatin1String("--E-E"));
}

void KeysTest::inputKeysWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("the screen area") << "mOut";
    QTest::newRow("the listing") << "ScrollBox1";
    QTest::newRow("the tab strip") << "tab strip";
    QTest::newRow("Next") << "bbNext";
    QTest::newRow("Stop") << "bbStop";
    QTest::newRow("nothing") << "";
}

void KeysTest::inputKeysWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    QTemporaryDir folder;
    const auto window = windowWithOwnProgram(folder);
    click(window->bbStart);
    // Start and five Next clicks reach the readln of `askingProgram`; the check that follows makes
    // sure that the keys below are sent while it waits.
    for (int next = 0; next < 5; ++next)
        click(window->bbNext);
    QVERIFY(window->isWaitingForInput());
    // The focus is put on several widgets because the typed characters must reach the program from
    // each of them; Space and Enter would otherwise press a focused Next or Stop.
    QWidget *focused = focus == QLatin1String("tab strip") ? window->PageControl1->tabBar()
                                                           : window->findChild<QWidget *>(focus);
    if (focused) {
        focused->setFocus(Qt::TabFocusReason);
    } else if (QWidget *current = window->focusWidget()) {
        current->clearFocus();
    }

    // "-", ".", B and Backspace are typed, not keys of the remote.
    QTest::sendKeyEvent(QTest::Click, keyTarget(*window), Qt::Key_Minus, QStringLiteral("-"),
                        Qt::NoModifier);
    press(*window, Qt::Key_B);
    // Erases the "b" typed just before. If B had been ignored, this would have removed the minus
    // sign, and the line below would read "4 _".
    press(*window, Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::Click, keyTarget(*window), Qt::Key_4, QStringLiteral("4"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, keyTarget(*window), Qt::Key_Space, QStringLiteral(" "),
                        Qt::NoModifier);
    // The underscore marks the place where input goes on. It disappears when Enter ends the line,
    // and the blank typed last stays on the screen.
    QCOMPARE(screenLines(window->mOut), QStringList{"-4 _"});
    QCOMPARE(enabledButtons(*window), "-EE-E");
    QCOMPARE(highlightedLine(*window), 6);
    press(*window, Qt::Key_Return);
    QVERIFY(!window->isWaitingForInput());
    QCOMPARE(screenLines(window->mOut), QStringList({"-4 ", ""}));
    // Enter only hands over the number; the run stays at the readln until the next step is asked
    // for.
    QCOMPARE(highlightedLine(*window), 6);
    press(*window, Qt::Key_Right);
    // The program prints twice what it read, so -8 proves that the minus sign and the digit
    // arrived as one number.
    QCOMPARE(screenLines(window->mOut), QStringList({"-4 ", "-8", ""}));
    QCOMPARE(window->PageControl1->currentIndex(), 0);
}

void KeysTest::inputKeysOnTheSecondTab()
{
    QTemporaryDir folder;
    const auto window = windowWithOwnProgram(folder);
    click(window->bbStart);
    for (int next = 0; next < 5; ++next)
        click(window->bbNext);
    clickTab(*window, 1);
    // Even in the text box, which shows the program, digits and Enter have no effect on the
    // waiting run: the prompt is still empty and the text unchanged.
    window->Memo1->setFocus();
    QTest::sendKeyEvent(QTest::Click, keyTarget(*window), Qt::Key_4, QStringLiteral("4"),
                        Qt::NoModifier);
    press(*window, Qt::Key_Return);
    QVERIFY(window->isWaitingForInput());
    QCOMPARE(screenLines(window->mOut), QStringList{"_"});
    QCOMPARE(window->Memo1->toPlainText(), askingProgram);
}

void KeysTest::focusAtTheEndOfAnOwnProgram()
{
    QTemporaryDir folder;
    const auto window = windowWithOwnProgram(folder);
    click(window->bbStart);
    QCOMPARE(QApplication::focusWidget(), window->bbNext);
    // Uses keys throughout, unlike the clicks elsewhere, so the focus stays on Next for the reason
    // under test and not because the mouse put it there.
    for (int next = 0; next < 5; ++next)
        press(*window, Qt::Key_Right);
    QTest::sendKeyEvent(QTest::Click, keyTarget(*window), Qt::Key_3, QStringLiteral("3"),
                        Qt::NoModifier);
    press(*window, Qt::Key_Return);
    // Enter went to the input although Next had the focus, and the focus did not move while the
    // program was waiting.
    QCOMPARE(QApplication::focusWidget(), window->bbNext);
    press(*window, Qt::Key_Right); // writeln
    press(*window, Qt::Key_Right); // end.
    QCOMPARE(enabledButtons(*window), "E--E-");
    // Next is disabled when the run ends, so the focus must go to a button that can still be used,
    // and Start is where the next run begins.
    QCOMPARE(QApplication::focusWidget(), window->bbStart);
    QCOMPARE(screenLines(window->mOut), QStringList({"3", "6", "", "Программа закончена..."}));
}

void KeysTest::ctrlLBringsTheLessonBack()
{
    QTemporaryDir folder;
    const auto window = windowWithOwnProgram(folder);
    // Automatic mode is on when the lesson is called back, so the switch has to stop a running
    // program and its timer.
    click(window->bbAuto);
    press(*window, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(enabledButtons(*window), "E--E-");
    QVERIFY(!window->Timer1->isEnabled());
    // The number of lines in the lesson's listing, which `askingProgram` with its eight lines
    // cannot reach.
    QCOMPARE(window->codeLines().size(), std::size_t(30));
    press(*window, Qt::Key_Right);
    QCOMPARE(highlightedLine(*window), 6);
    press(*window, Qt::Key_Right);
    // The second step sets i, which shows that the lesson's own run is working again and not only
    // its listing.
    QCOMPARE(window->z_i->caption(), "1");
    // Ctrl+L on the lesson changes nothing.
    const Seen before = seen(*window);
    press(*window, Qt::Key_L, Qt::ControlModifier);
    QVERIFY2(differences(seen(*window), before).isEmpty(),
             qPrintable(differences(seen(*window), before)));
}

// What the window shows while the lesson is edited, or once editing has
// ended: enough to tell a key that typed, moved, left or stepped.
QString editingState(const TForm1 &window)
{
    QString state;
    if (window.isEditing()) {
        const QTextCursor caret = window.editor()->textCursor();
        state = QStringLiteral("editing %1:%2 «%3»")
                    .arg(caret.positionInBlock() + 1)
                    .arg(caret.blockNumber() + 1)
                    .arg(window.editor()->document()->findBlockByNumber(7).text());
    } else {
        state = QStringLiteral("shown, line %1").arg(highlightedLine(window));
    }
    state += ' ' + enabledButtons(window);
    // Added only when the interval has changed, so a plus or minus that altered the speed instead
    // of being typed makes the text differ.
    if (window.autoInterval() != TForm1::designedInterval)
        state += QStringLiteral(" interval %1").arg(window.autoInterval());
    // Adds the title of each visible dialog, so an expected text without one also states that no
    // dialog was opened.
    for (const QDialog *dialog : window.findChildren<QDialog *>())
        if (dialog->isVisible())
            state += QStringLiteral(", ") + dialog->windowTitle();
    return state;
}

void KeysTest::editingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("after");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const QString line8 = QStringLiteral("    for j := 1 to 5 do");
    const auto editing = [&line8](int column, int line, const QString &typed = {}) {
        return QStringLiteral("editing %1:%2 «%3» E--E-").arg(column).arg(line).arg(typed + line8);
    };
    // Editing begins at line 8, where the run stood; Start and Auto run
    // what is typed.
    QTest::newRow("Right moves") << int(Qt::Key_Right) << none << editing(2, 8);
    QTest::newRow("Left moves") << int(Qt::Key_Left) << none << editing(21, 7);
    QTest::newRow("Space types") << int(Qt::Key_Space) << none << editing(2, 8, " ");
    QTest::newRow("B types") << int(Qt::Key_B) << none << editing(2, 8, "b");
    QTest::newRow("И (B, Russian layout) types")
        << cyrillicI << none << editing(2, 8, QStringLiteral("и"));
    QTest::newRow(". types") << int(Qt::Key_Period) << none << editing(2, 8, ".");
    QTest::newRow("+ types, the interval stays") << int(Qt::Key_Plus) << none << editing(2, 8, "+");
    QTest::newRow("- types, the interval stays")
        << int(Qt::Key_Minus) << none << editing(2, 8, "-");
    QTest::newRow("Backspace joins the lines")
        << int(Qt::Key_Backspace) << none
        << QStringLiteral("editing 21:7 «      A[i, j] := random(10)+1;» E--E-");
    QTest::newRow("Enter breaks the line")
        << int(Qt::Key_Return) << none << QStringLiteral("editing 1:9 «» E--E-");
    // Neither moves the focus on to the buttons, where Space would start a
    // run (the focus is checked below).
    QTest::newRow("Tab indents, the focus stays")
        << int(Qt::Key_Tab) << none << editing(3, 8, "  ");
    QTest::newRow("Shift+Tab takes two blanks back, the focus stays")
        << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringLiteral("editing 1:8 «  for j := 1 to 5 do» E--E-");
    QTest::newRow("F2 again changes nothing") << int(Qt::Key_F2) << none << editing(1, 8);
    QTest::newRow("Escape leaves, the lesson stays")
        << int(Qt::Key_Escape) << none << "shown, line 0 E--E-";
    QTest::newRow("F5 leaves and starts") << int(Qt::Key_F5) << none << "shown, line 6 -EE-E";
    QTest::newRow("Ctrl+V pastes") << int(Qt::Key_V) << ctrl << editing(2, 8, "x");
    QTest::newRow("Ctrl+L: the lesson, nothing to ask")
        << int(Qt::Key_L) << ctrl << "shown, line 0 E--E-";
    QTest::newRow("Ctrl+N: a new program to write")
        << int(Qt::Key_N) << ctrl << "editing 1:1 «    A[i] := i * i;» E--E-";
    QTest::newRow("Ctrl+S: where to save the lesson's program")
        << int(Qt::Key_S) << ctrl << editing(1, 8) + ", Сохранить программу";
    QTest::newRow("Ctrl+Shift+S: the same")
        << int(Qt::Key_S) << (ctrl | Qt::ShiftModifier) << editing(1, 8) + ", Сохранить программу";
    QTest::newRow("Ctrl+O: the open dialog")
        << int(Qt::Key_O) << ctrl << editing(1, 8) + ", Открыть программу на Паскале";
}

void KeysTest::editingKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, after);

    const auto window = shownWindow();
    reach(*window, Moment::ByHand); // line 8
    press(*window, Qt::Key_F2);
    QCOMPARE(editingState(*window), "editing 1:8 «    for j := 1 to 5 do» E--E-");
    QCOMPARE(QApplication::focusWidget(), window->editor());
    // Set before the key is sent, so the paste row inserts a known letter whatever the clipboard
    // held before.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    // An editor inserts the text of a key event and not its code, so the three characters
    // keyText() does not know are supplied here.
    const QString text = key == Qt::Key_Space   ? QStringLiteral(" ")
                         : key == Qt::Key_Plus  ? QStringLiteral("+")
                         : key == Qt::Key_Minus ? QStringLiteral("-")
                                                : keyText(key);
    QTest::sendKeyEvent(QTest::Click, keyTarget(*window), Qt::Key(key), text, modifiers);
    // The dialogs have to be open at this point, which works because the key press returns while
    // they are still shown.
    QCOMPARE(editingState(*window), after);
    // The run stopped when editing began, and no key set it going by itself.
    QVERIFY(!window->Timer1->isEnabled());
    // Closes a dialog as Cancel would, so no file is opened or saved and the focus can return to
    // the editor.
    for (QDialog *dialog : window->findChildren<QDialog *>())
        dialog->reject();
    // Editing goes on where the teacher types, a dialog closed or not.
    if (window->isEditing())
        QCOMPARE(window->focusWidget(), window->editor());
}

void KeysTest::editingIsLeftFromTheSecondTab_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus"); // on the second tab
    QTest::addColumn<int>("tabAfter");
    QTest::addColumn<QString>("after");

    QTest::newRow("Escape, the text box focused")
        << int(Qt::Key_Escape) << "Memo1" << 1 << "shown, line 0 E--E- typed";
    QTest::newRow("Escape, the tabs focused")
        << int(Qt::Key_Escape) << "tabs" << 1 << "shown, line 0 E--E- typed";
    // The run is watched where it goes on.
    QTest::newRow("F5, the text box focused")
        << int(Qt::Key_F5) << "Memo1" << 0 << "shown, line 6 -EE-E typed";
    QTest::newRow("F5, the tabs focused")
        << int(Qt::Key_F5) << "tabs" << 0 << "shown, line 6 -EE-E typed";
}

void KeysTest::editingIsLeftFromTheSecondTab()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(int, tabAfter);
    QFETCH(QString, after);

    const auto window = shownWindow();
    reach(*window, Moment::ByHand); // line 8
    press(*window, Qt::Key_F2);
    // The lesson changed where it does not break it: the value A gets.
    QTextCursor caret(window->editor()->document()->findBlockByNumber(8));
    caret.movePosition(QTextCursor::EndOfBlock);
    caret.movePosition(QTextCursor::Left);
    window->editor()->setTextCursor(caret);
    // Turns random(10)+1; into random(10)+1+0; which gives the same values, so the changed lesson
    // still runs and the typed text can be recognised below.
    QTest::keyClicks(window->editor(), "+0");
    QVERIFY(window->isEditing());
    clickTab(*window, 1);
    if (focus == "tabs")
        window->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    else
        window->Memo1->setFocus(Qt::OtherFocusReason);
    // If the editor still had the focus, the key would reach it directly and the case of leaving
    // from the other tab would not be tested.
    QVERIFY(!window->editor()->hasFocus());

    press(*window, key);
    QString state = editingState(*window);
    // Looks in the document and not in the editor, because leaving must have handed over what was
    // typed; the expected texts all end in this word.
    if (window->document().text().contains("random(10)+1+0;"))
        state += " typed";
    QCOMPARE(state, after);
    QCOMPARE(window->PageControl1->currentIndex(), tabAfter);
    // The title has to mark the program as changed and unsaved after either key, since leaving the
    // editor keeps the change.
    QCOMPARE(window->windowTitle(),
             QStringLiteral("Программа урока (изменена)* — Обработка двумерных массивов"));
    // The text to copy is the program now shown.
    QCOMPARE(window->Memo1->toPlainText(), window->document().text());
}

void KeysTest::pageKeysMoveTheCaretWhileEditing()
{
    const auto window = shownWindow();
    reach(*window, Moment::ByHand); // line 8
    press(*window, Qt::Key_F2);
    const QStringList screen = screenLines(window->mOut);
    // Counts from 1, like the line numbers of the listing. It asks for the editor on each call, so
    // it gives the present place of the caret.
    const auto caretLine = [&window] { return window->editor()->textCursor().blockNumber() + 1; };
    // Down the page, as far as the text goes, and back.
    press(*window, Qt::Key_PageDown);
    const int down = caretLine();
    // How far a page reaches depends on the height of the window, so the test asks only for
    // movement in the right direction.
    QVERIFY2(down > 8, qPrintable(QString::number(down)));
    press(*window, Qt::Key_PageUp);
    QVERIFY2(caretLine() < down, qPrintable(QString::number(caretLine())));
    QVERIFY(window->isEditing());
    // The editor, the document and the text box must still agree, so the two keys moved the caret
    // without changing a character.
    QCOMPARE(window->editor()->programText(), window->document().text());
    QCOMPARE(window->document().text(), window->Memo1->toPlainText());
    QCOMPARE(enabledButtons(*window), "E--E-");
    // On the first tab Page Down would start a run if it were not taken by the editor, so the
    // buttons and the screen must be as they were when editing began.
    QCOMPARE(screenLines(window->mOut), screen);
}

// Supplies main() with a QApplication and runs the slots of KeysTest. The class is defined in this
// source file, so the generated moc code has to be included after it.
QTEST_MAIN(KeysTest)
#include "tst_keys.moc"
