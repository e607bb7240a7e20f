// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Accessibility.h"

#include "TLabel.h"
#include "TPanel.h"

#include <QAccessibleWidget>

namespace {

// Besides the value, which Windows reads, a box offers its caption as
// read-only text: AT-SPI on Linux carries no value that is not a number.
class PanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PanelAccessible(TPanel *panel) : QAccessibleWidget(panel) {}

    // Decided from the caption, not fixed at creation: the interface is
    // cached, and a panel's caption may be set after it was first asked for.
    QAccessible::Role role() const override
    {
        return caption().isEmpty() ? QAccessible::Pane : QAccessible::StaticText;
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value)
            return caption();
        return QAccessibleWidget::text(which);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && !caption().isEmpty())
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return caption().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(caption().size()); }

    // Where the centred caption's character at `offset` is drawn, on screen.
    QRect characterRect(int offset) const override
    {
        const QString shown = caption();
        if (offset < 0 || offset >= shown.size())
            return {};
        const TPanel *box = panel();
        const QFontMetrics metrics(box->font());
        const QRect line = box->captionLine();
        const int left = line.center().x() - metrics.horizontalAdvance(shown) / 2
                         + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, line.top(), metrics.horizontalAdvance(shown.at(offset)),
                          line.height());
        return {box->mapToGlobal(local.topLeft()), local.size()};
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }

    // Nothing to select, no cursor, nothing to scroll: the caption is only read.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TPanel *panel() const { return static_cast<TPanel *>(widget()); }
    QString caption() const { return panel()->caption(); }
};

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(TLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text which) const override
    {
        QString given = QAccessibleWidget::text(which);
        if (which == QAccessible::Name && given.isEmpty())
            return static_cast<TLabel *>(widget())->caption();
        return given;
    }
};

QAccessibleInterface *classicControlAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPanel"))
        if (auto *panel = qobject_cast<TPanel *>(object))
            return new PanelAccessible(panel);
    if (className == QLatin1String("TLabel"))
        if (auto *label = qobject_cast<TLabel *>(object))
            return new LabelAccessible(label);
    // A form made from a plain widget is a window to a screen reader, as a
    // dialog is; Qt would present it as a blank client area (a "filler").
    // Asked only where no more particular class of it was answered.
    if (className == QLatin1String("QWidget") && object->isWidgetType())
        if (auto *widget = static_cast<QWidget *>(object); widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // Qt keeps every factory it is given and asks each in turn.
    static const bool installed = [] {
        QAccessible::installFactory(classicControlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
