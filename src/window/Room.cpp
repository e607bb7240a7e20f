// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "MemoryArea.h"
#include "OwnListing.h"
#include "ProgramEditor.h"
#include "RoomPlan.h"
#include "platform/Fonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>

// The window's room. The lesson's window is as designed: a dialog's frame
// of 987 × 672 that cannot be resized. While a teacher's own program is
// shown, the window can be enlarged and maximised: planRoom() shares its
// middle among the listing, the memory area and the screen area, the
// screen no longer wraps the program's lines, and the task line shows the
// task comment in letters a projector shows, as many lines as it takes.
// Going back to the lesson restores its window exactly.

namespace {

// The task comment shows whole up to this many lines; a longer one ends in
// an ellipsis on the last, its whole text in the tooltip.
constexpr int mostTaskLines = 3;
// Room above and below the task's lines, as the lesson's one line has.
constexpr int taskPadding = 4;
// The screen area's lines it keeps beside the memory area's wishes, and
// the least it keeps beside its needs.
constexpr int screenKeepsLines = 4;
constexpr int screenLeastLines = 2;

// The task line's letters for an own program: as large as the listing's
// numbers, which a class reads from the back of the room.
QFont ownTaskFont()
{
    QFont font = defaultControlFont();
    font.setPixelSize(24);
    return font;
}

// Changes the window's frame without hiding and showing the window again,
// as setWindowFlags would.
void applyFlags(QWidget *window, Qt::WindowFlags flags)
{
    if (window->windowFlags() == flags)
        return;
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

// The task as it fits `width` in at most mostTaskLines lines.
QString fittedTask(const QString &task, const QFont &font, int width)
{
    QTextLayout layout(task, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    int lastStart = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines == mostTaskLines - 1)
            lastStart = line.textStart();
        ++lines;
    }
    layout.endLayout();
    if (lines <= mostTaskLines)
        return task;
    return task.left(lastStart)
           + QFontMetrics(font).elidedText(task.mid(lastStart), Qt::ElideRight, width);
}

int marginsAcross(const QLayout *layout)
{
    const QMargins margins = layout->contentsMargins();
    return margins.left() + margins.right();
}

int marginsDown(const QLayout *layout)
{
    const QMargins margins = layout->contentsMargins();
    return margins.top() + margins.bottom();
}

// The narrowest width from `least` up to `widest` at which the memory
// area shows every block whole in `height`: `widest` where none does. Its
// height to show all grows no smaller as it narrows.
int narrowestToShowAll(const MemoryArea &memory, int least, int widest, int height)
{
    if (widest <= least || memory.heightToShowAll(least) <= height)
        return least;
    if (memory.heightToShowAll(widest) > height)
        return widest;
    // heightToShowAll(least) is too high, heightToShowAll(widest) is not.
    while (widest - least > 1) {
        const int middle = least + (widest - least) / 2;
        if (memory.heightToShowAll(middle) <= height)
            widest = middle;
        else
            least = middle;
    }
    return widest;
}

} // namespace

Qt::WindowFlags TForm1::lessonWindowFlags()
{
    // A dialog's frame: no minimise or maximise box, and on Windows a frame
    // that cannot be dragged.
    return Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
           | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void TForm1::arrangeRoom()
{
    if (m_showsOwn) {
        useOwnRoom();
        shareRoom();
    } else {
        useLessonRoom();
    }
}

void TForm1::useLessonRoom()
{
    if (!m_ownRoom)
        return;
    m_ownRoom = false;
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    applyFlags(this, lessonWindowFlags());
    setFixedSize(m_lessonRoom.window);
    ScrollBox1->setFixedWidth(m_lessonRoom.listingWidth);
    Panel2Layout->setStretchFactor(Panel5, 0);
    Panel5->setFixedHeight(m_lessonRoom.screenHeight);
    Panel7->setFixedHeight(m_lessonRoom.taskHeight);
    Panel7Layout->setContentsMargins(m_lessonRoom.taskMargins);
    Label4->setWordWrap(false);
    Label4->setFont(m_lessonRoom.taskFont);
    Label4->setToolTip({});
    mOut->setWordWrap(true);
    mOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TForm1::useOwnRoom()
{
    if (m_ownRoom)
        return;
    m_ownRoom = true;
    applyFlags(this, (lessonWindowFlags() & ~Qt::MSWindowsFixedSizeDialogHint)
                         | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Never smaller than the lesson's window, which everything fits.
    setMinimumSize(m_lessonRoom.window);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The screen takes what the memory area leaves of the column.
    Panel5->setMinimumHeight(0);
    Panel5->setMaximumHeight(QWIDGETSIZE_MAX);
    Panel2Layout->setStretchFactor(Panel5, 1);
    Label4->setFont(ownTaskFont());
    Label4->setWordWrap(true);
    Panel7Layout->setContentsMargins(m_lessonRoom.taskMargins
                                     + QMargins(0, taskPadding, 0, taskPadding));
    // Printed tables keep their columns: long lines scroll sideways.
    mOut->setWordWrap(false);
    mOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TForm1::shareRoom()
{
    if (!m_ownRoom)
        return;
    // The tab sheet's client area, as the lesson's window has it at its
    // designed size.
    const QSize sheet = size() - (m_lessonRoom.window - designedSheet);

    // The task line, as high as its lines.
    const int taskWidth = sheet.width() - marginsAcross(Panel7Layout);
    const QString task = fittedTask(m_task, Label4->font(), taskWidth);
    Label4->setCaption(task + speedNote());
    Label4->setToolTip(task == m_task ? QString() : m_task);
    const int taskHeight = Label4->wrappedHeight(taskWidth) + marginsDown(Panel7Layout);
    Panel7->setFixedHeight(taskHeight);

    RoomWishes wishes;
    wishes.middle = {sheet.width(), sheet.height() - taskHeight - Panel6->minimumHeight()};
    wishes.lessonListingWidth = m_lessonRoom.listingWidth;
    wishes.lessonColumnWidth = designedSheet.width() - m_lessonRoom.listingWidth;
    if (m_ownListing)
        wishes.listingWidth = m_ownListing->sizeHint().width() + marginsAcross(Panel8Layout)
                              + 2 * ScrollBox1->frameWidth()
                              + ScrollBox1->verticalScrollBar()->sizeHint().width();
    wishes.columnEdges = {marginsAcross(Panel2Layout), marginsDown(Panel2Layout)};
    wishes.memoryCaptionHeight = Label3Margins->sizeHint().height();
    const int screenCaption = Label8Margins->sizeHint().height();
    const int screenEdges = 2 * mOut->frameWidth() + 2 * int(mOut->document()->documentMargin())
                            + mOut->horizontalScrollBar()->sizeHint().height();
    const int screenLine = QFontMetrics(mOut->font()).lineSpacing();
    wishes.screenKeeps = screenCaption + screenEdges + screenKeepsLines * screenLine;
    wishes.screenLeast = screenCaption + screenEdges + screenLeastLines * screenLine;

    if (m_memory) {
        // The memory area needs the narrowest column in which its blocks
        // show whole above the least of the screen, and would like at
        // least the lesson's height.
        const int memoryRoom = wishes.middle.height() - wishes.columnEdges.height()
                               - wishes.memoryCaptionHeight - wishes.screenLeast;
        const int lessonWidth = wishes.lessonColumnWidth - wishes.columnEdges.width();
        const int widest = wishes.middle.width() - leastListingWidth - wishes.columnEdges.width();
        const int width = narrowestToShowAll(*m_memory, lessonWidth, widest, memoryRoom);
        wishes.memoryNeeds = {width, m_memory->heightToShowAll(width)};
        wishes.memoryWants = {width,
                              std::max(wishes.memoryNeeds.height(), m_memory->sizeHint().height())};
    }
    RoomShares shares = planRoom(wishes);
    if (m_memory) {
        // A column given more than the memory area needs may show it
        // whole in less height: the screen gets the rest.
        const int memoryWidth =
            wishes.middle.width() - shares.listingWidth - wishes.columnEdges.width();
        wishes.memoryNeeds.setHeight(m_memory->heightToShowAll(memoryWidth));
        wishes.memoryWants.setHeight(
            std::max(wishes.memoryNeeds.height(), m_memory->sizeHint().height()));
        shares = planRoom(wishes);
    }
    ScrollBox1->setFixedWidth(shares.listingWidth);
    // The editor stands in the listing's place, at its size, whatever the
    // window's size becomes while the program is edited.
    if (m_editor)
        m_editor->setFixedWidth(shares.listingWidth);
    if (m_memory)
        m_memory->setFixedHeight(shares.memoryHeight);
    // Laid out at once, so that the listing can be scrolled to a line and
    // the next frame shows the room shared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Windows, and Wine, may keep the window's outer size when its frame
    // changes as it becomes resizable or fixed again, leaving the inside
    // smaller than everything needs or larger than the lesson's design; the
    // window goes back within its bounds where the screen has room.
    if (!isMaximized() && !isFullScreen()) {
        const QSize bounded = size().expandedTo(minimumSize()).boundedTo(maximumSize());
        const QScreen *shownOn = screen();
        if (bounded != size()
            && (shownOn == nullptr
                || shownOn->availableGeometry().size().expandedTo(bounded)
                       == shownOn->availableGeometry().size())) {
            resize(bounded);
            return;
        }
    }
    shareRoom();
}
