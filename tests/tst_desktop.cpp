// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the desktop sees of the window beyond its pixels: what assistive
// tools read (box names and values, the listing, the buttons), where the Tab
// key goes, and Qt's own texts in Russian.

#include "LessonProgram.h"
#include "ViewHelpers.h"
#include "platform/Accessibility.h"
#include "platform/QtTranslation.h"

#include <QAccessible>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The accessible objects under `root`, depth first, in the order a screen
// reader walks them.
QList<QAccessibleInterface *> accessibleTree(QAccessibleInterface *root)
{
    // The root comes first, ahead of its descendants, so a search from the window also sees the
    // window itself. The root and each child must be non-null, since both are used at once.
    QList<QAccessibleInterface *> all{root};
    for (int index = 0; index < root->childCount(); ++index)
        all += accessibleTree(root->child(index));
    return all;
}

// Finds the accessible object whose name is exactly `name`, hidden ones included, and returns null
// when there is none. On a duplicate it logs a warning and goes on, so the last match in tree
// order is returned; the warning by itself does not fail a test.
QAccessibleInterface *accessibleNamed(QWidget *window, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    for (QAccessibleInterface *node :
         accessibleTree(QAccessible::queryAccessibleInterface(window))) {
        if (node->text(QAccessible::Name) != name)
            continue;
        if (found)
            qWarning("two accessible objects named %s", qPrintable(name));
        found = node;
    }
    return found;
}

// Unlike accessibleNamed, this leaves out invisible objects. The names keep the order of the tree
// walk, which the tests of the listing and of the buttons depend on.
QStringList namesWithRole(QWidget *window, QAccessible::Role role)
{
    QStringList names;
    for (QAccessibleInterface *node : accessibleTree(QAccessible::queryAccessibleInterface(window)))
        if (node->role() == role && !node->state().invisible)
            names << node->text(QAccessible::Name);
    return names;
}

// An entry of a menu as it reads: without its mnemonic mark and shortcut.
QString menuText(const QAction *action)
{
    // Qt puts the shortcut after a tab in the action's text, so "&Copy\tCtrl+C" becomes "Copy".
    // Without this the exact comparisons with menu entries would fail.
    return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

} // namespace

// Each test builds its own TForm1, so no lesson state passes from one to the next. What they share
// is the accessibility setup and the translation, both installed once on the application.
class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program does before it makes its window.
        installAccessibility();
        // The result is kept so that the context menu test can tell a translation that failed to
        // load from one that is not installed.
        translated = installQtRussian(*qApp);
    }

    // A screen reader announces the main window as a window, by its
    // caption, the lesson's and an own program's; the panels and labels
    // inside it keep their own roles.
    void theWindowIsAWindow()
    {
        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(shown);
        QCOMPARE(shown->role(), QAccessible::Window);
        QCOMPARE(shown->text(QAccessible::Name), window.windowTitle());
        QVERIFY(!window.windowTitle().isEmpty());
        const QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(application);
        bool listed = false;
        // The comparison is by pointer: Qt keeps one cached interface per object, so the
        // application's child and the interface queried above are the same object when the window
        // is listed.
        for (int child = 0; child < application->childCount(); ++child)
            listed = listed || application->child(child) == shown;
        QVERIFY(listed);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("own.pas"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("program own;\nvar k: integer;\nbegin\n  k := 1;\nend.\n");
        // Closing writes out the buffered text; the window opens the file by its path and could
        // otherwise find it empty.
        file.close();
        QVERIFY(window.openProgramFile(path));
        // `shown` was queried before the file was opened. Using it again checks that the role
        // still holds and that the name follows the new caption, without a fresh query.
        QCOMPARE(shown->role(), QAccessible::Window);
        QVERIFY(shown->text(QAccessible::Name).startsWith(QStringLiteral("own.pas")));
        QCOMPARE(QAccessible::queryAccessibleInterface(window.Panel2)->role(), QAccessible::Pane);
    }

    void boxesAreNamedAndShowTheirCaption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("component");

        QTest::newRow("i") << "i"
                           << "z_i";
        QTest::newRow("j") << "j"
                           << "z_j";
        QTest::newRow("t") << "t"
                           << "z_k";
        // Fifteen cells join the three variables, eighteen rows in all. For r = 2 and c = 4 the
        // accessible name is "A[2, 4]" and the component is "za24".
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c) {
                const QString name = QStringLiteral("A[%1, %2]").arg(r).arg(c);
                QTest::newRow(qPrintable(name)) << name << QStringLiteral("za%1%2").arg(r).arg(c);
            }
    }

    void boxesAreNamedAndShowTheirCaption()
    {
        QFETCH(QString, name);
        QFETCH(QString, component);

        TForm1 window(alwaysSeven);
        window.show();
        QAccessibleInterface *box = accessibleNamed(&window, name);
        QVERIFY2(box, qPrintable(QStringLiteral("no accessible object named %1").arg(name)));
        // The component's object name ties the accessible name to the right box: two boxes with
        // their names swapped would pass every other check here, as all of them show "?!" before
        // the first step.
        QCOMPARE(box->object()->objectName(), component);
        QCOMPARE(box->role(), QAccessible::StaticText);
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("?!"));
        // accessibleNamed also returns hidden objects, so visibility needs its own check.
        QVERIFY(!box->state().invisible);

        // The same caption as text, for AT-SPI, each character inside the box.
        QAccessibleTextInterface *text = box->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("?!"));
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            const QRect character = text->characterRect(offset);
            QVERIFY2(!character.isEmpty() && box->rect().contains(character),
                     qPrintable(QStringLiteral("character %1 at %2, %3 %4×%5")
                                    .arg(offset)
                                    .arg(character.x())
                                    .arg(character.y())
                                    .arg(character.width())
                                    .arg(character.height())));
            // The round trip from offset to rectangle and back: for "?!" the centre of the first
            // character must give 0 and that of the second 1, so the rectangles cannot all be the
            // same.
            QCOMPARE(text->offsetAtPoint(character.center()), offset);
        }
    }

    void valuesFollowTheSteps()
    {
        TForm1 window(alwaysSeven);
        window.show();
        // The four interfaces are fetched once and read again after each click, so the values must
        // come from the boxes as they are now, not from a copy made at the query.
        QAccessibleInterface *i = accessibleNamed(&window, "i");
        QAccessibleInterface *j = accessibleNamed(&window, "j");
        QAccessibleInterface *a11 = accessibleNamed(&window, "A[1, 1]");
        QAccessibleInterface *a12 = accessibleNamed(&window, "A[1, 2]");
        QVERIFY(i && j && a11 && a12);

        window.bbStart->click(); // randomize;
        window.bbNext->click();  // for i := 1 to 3 do
        QCOMPARE(i->text(QAccessible::Value), "1");
        QCOMPARE(j->text(QAccessible::Value), "?!");
        window.bbNext->click(); // for j := 1 to 5 do
        QCOMPARE(j->text(QAccessible::Value), "1");
        QCOMPARE(a11->text(QAccessible::Value), "?!");
        window.bbNext->click(); // A[i, j] := random(10)+1;
        QCOMPARE(a11->text(QAccessible::Value), "7");
        QCOMPARE(a11->textInterface()->text(0, a11->textInterface()->characterCount()), "7");
        QCOMPARE(a12->text(QAccessible::Value), "?!");

        // Stop must bring back "?!" in the boxes that were filled, i, j and A[1, 1], and leave
        // A[1, 2] as it was.
        window.bbStop->click();
        for (QAccessibleInterface *box : {i, j, a11, a12})
            QCOMPARE(box->text(QAccessible::Value), "?!");
    }

    void listingReadsInProgramOrder()
    {
        TForm1 window(alwaysSeven);
        window.show();
        const QStringList texts = namesWithRole(&window, QAccessible::StaticText);
        // Only the start is searched for; from there the names must match the program line for
        // line. A label read between two lines, or two lines swapped, fails the comparison.
        const qsizetype first = texts.indexOf(lessonProgram.first());
        QVERIFY2(first >= 0, "the listing's first line is not read");
        QCOMPARE(texts.mid(first, lessonProgram.size()), lessonProgram);

        QStringList numbers;
        for (int line = 1; line <= lessonProgram.size(); ++line)
            numbers << QString::number(line);
        // The line numbers must likewise form one unbroken run, "1", "2" and so on up to the size
        // of the program, rather than alternate with the lines of text.
        const qsizetype firstNumber = texts.indexOf("1");
        QVERIFY(firstNumber >= 0);
        QCOMPARE(texts.mid(firstNumber, numbers.size()), numbers);
    }

    void captionsOfTheMemoryAreaAreRead_data()
    {
        QTest::addColumn<QString>("caption");

        for (const char *caption : {"Задание: обменять первый и пятый столбец этого массива.",
                                    "Память:", "Массив А:", "I:", "J:", "T:", "Экран:"})
            QTest::newRow(caption) << QString::fromUtf8(caption);
    }

    void captionsOfTheMemoryAreaAreRead()
    {
        QFETCH(QString, caption);

        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY2(namesWithRole(&window, QAccessible::StaticText).contains(caption),
                 qPrintable(caption));
    }

    void buttonsCarryTheirCaptions()
    {
        TForm1 window(alwaysSeven);
        window.show();
        // The whole list is compared, so an extra visible button or another order fails too.
        // Disabled buttons count, since namesWithRole filters by visibility alone.
        QCOMPARE(namesWithRole(&window, QAccessible::PushButton),
                 QStringList({"Start", "Next", "Stop", "Auto", "Pause"}));
    }

    void tabVisitsTheButtonsInTheirOrder_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("allEnabled");
        QTest::addColumn<QStringList>("visited");

        // Each list begins with the button that gets the focus first and names the buttons Tab
        // should reach before it returns there. Disabled buttons are passed over, hence the
        // shorter lists in the first two rows.
        QTest::newRow("as the window opens") << false << false << QStringList({"Start", "Auto"});
        QTest::newRow("after Start") << true << false << QStringList({"Next", "Stop", "Pause"});
        QTest::newRow("all five enabled")
            << false << true << QStringList({"Start", "Next", "Stop", "Auto", "Pause"});
    }

    void tabVisitsTheButtonsInTheirOrder()
    {
        QFETCH(bool, started);
        QFETCH(bool, allEnabled);
        QFETCH(QStringList, visited);

        TForm1 window(alwaysSeven);
        window.show();
        // Keyboard focus belongs to the active window; until this one is active, focusWidget()
        // would not report its buttons.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (started)
            window.bbStart->click();
        if (allEnabled)
            for (QPushButton *button : window.Panel6->findChildren<QPushButton *>())
                button->setEnabled(true);

        QPushButton *first = nullptr;
        for (QPushButton *button : window.Panel6->findChildren<QPushButton *>())
            if (button->text() == visited.first())
                first = button;
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        // A disabled button does not take the focus, so this also confirms that the walk starts
        // where the row says.
        QCOMPARE(QApplication::focusWidget(), first);

        QStringList buttons{first->text()};
        // The walk ends when the focus is back at the first button. The limit stops it if that
        // never happens, for instance when a widget keeps the Tab key for itself.
        for (int press = 0; press < 100; ++press) {
            // The key goes to whichever widget has the focus now, so each press carries on from
            // the last stop.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus, "Tab left no widget with the focus");
            if (focus == first)
                break;
            // Other widgets may take the focus on the way round; they are passed through but not
            // recorded.
            if (auto *button = qobject_cast<QPushButton *>(focus))
                buttons << button->text();
        }
        QCOMPARE(buttons, visited);
    }

    void contextMenuOfTheTextAreasIsRussian_data()
    {
        QTest::addColumn<QString>("area");

        QTest::newRow("screen") << "mOut";
        QTest::newRow("program text") << "Memo1";
    }

    void contextMenuOfTheTextAreasIsRussian()
    {
        QFETCH(QString, area);

        const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
        // A missing file is a matter of the Qt installation and skips the test, while a file that
        // is present but was not loaded fails it.
        if (!QFile::exists(file))
            QSKIP(qPrintable(file + " is not installed"));
        QVERIFY2(translated, "the translation is installed but was not loaded");

        TForm1 window(alwaysSeven);
        auto *memo = window.findChild<QPlainTextEdit *>(area);
        QVERIFY(memo);
        // createStandardContextMenu() leaves the menu to its caller to delete. It is never shown;
        // its actions are enough to read the texts.
        const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << menuText(action);
        QVERIFY2(texts.contains("Копировать"), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains("Выделить всё"), qPrintable(texts.join(", ")));
        QVERIFY2(!texts.contains("Copy"), qPrintable(texts.join(", ")));
    }

private:
    bool translated = false;
};

// The generated main() creates the QApplication before any test function runs, so qApp is valid in
// initTestCase.
QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
