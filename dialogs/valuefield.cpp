#include "valuefield.h"

#include <QFontInfo>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>

#include <cmath>

namespace ValueField {

namespace {

// The form's width of the field and its type size, noted on the field the
// first time.
const char kFormWidth[] = "formWidth";
const char kFormPixels[] = "formPixelSize";
// The smallest type a value is set in to fit, against the form's.
constexpr qreal kSmallestScale = 0.7;

// The row's layout, when the field is one of its items.
QLayout *rowOf(const QLineEdit *field)
{
    QLayout *layout = field->parentWidget() ? field->parentWidget()->layout() : nullptr;
    return layout && layout->indexOf(const_cast<QLineEdit *>(field)) >= 0 ? layout : nullptr;
}

// The blank block that the form puts before the field to space its row's
// columns (a bare QWidget with nothing in it), or null.
QWidget *spacingBefore(const QLineEdit *field, const QLayout *row)
{
    const int at = row->indexOf(const_cast<QLineEdit *>(field));
    QWidget *before = at > 0 ? row->itemAt(at - 1)->widget() : nullptr;
    if (!before || before->metaObject() != &QWidget::staticMetaObject || !before->children().isEmpty())
        return nullptr;
    return before;
}

// What a line edit keeps beside its text: its frame and margins on both
// sides, and the room of its cursor.
int besideText(const QLineEdit *field)
{
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
    const QMargins margins = field->textMargins();
    return 2 * frame + margins.left() + margins.right() + 8;
}

} // namespace

void show(QLineEdit *field, const QString &text)
{
    // A field that never showed a value keeps its form's width: an empty
    // text needs nothing measured (the page's set-up shows every row so).
    if (text.isEmpty() && field->property(kFormWidth).toInt() <= 0) {
        field->clear();
        field->setToolTip(QString());
        return;
    }
    if (field->text() != text) {
        field->setText(text);
        // Read from its start, as a number is read.
        field->setCursorPosition(0);
    }
    field->setToolTip(text);

    field->ensurePolished();
    if (field->property(kFormWidth).toInt() <= 0) {
        field->setProperty(kFormWidth, field->maximumWidth());
        field->setProperty(kFormPixels, QFontInfo(field->font()).pixelSize());
    }
    const int formWidth = field->property(kFormWidth).toInt();
    const int formPixels = field->property(kFormPixels).toInt();
    // The text's width in the form's type size.
    const int textWidth = QFontMetrics(field->font()).horizontalAdvance(text) * formPixels
        / qMax(1, QFontInfo(field->font()).pixelSize());
    const int needed = textWidth + besideText(field);

    // The room: first what the row's other parts hold above their least
    // (a list wider than it needs, a stretch), then the spacing block before
    // the field, which steps aside only for a value that needs it.
    int room = field->width();
    if (QLayout *row = rowOf(field)) {
        QWidget *block = spacingBefore(field, row);
        const int blockRoom = block ? block->minimumWidth() + row->spacing() : 0;
        room += qMax(0, field->parentWidget()->width() - row->minimumSize().width());
        if (block && block->isHidden())
            room -= blockRoom;  // the room with the block in its place
        if (block) {
            const bool stepAside = needed > room;
            block->setHidden(stepAside);
            if (stepAside)
                room += blockRoom;
        }
    }
    const int width = qMax(formWidth, qMin(needed, room));
    if (width != field->maximumWidth() || width != field->minimumWidth()) {
        field->setMinimumWidth(width);
        field->setMaximumWidth(width);
    }

    // For what is still too wide, smaller type, down to a size that reads.
    const int textRoom = width - besideText(field);
    int pixels = formPixels;
    if (textWidth > textRoom && textWidth > 0)
        pixels = qMax(int(std::ceil(formPixels * kSmallestScale)), formPixels * textRoom / textWidth);
    const QString sheet = pixels == formPixels ? QString() : QStringLiteral("font-size: %1px;").arg(pixels);
    if (field->styleSheet() != sheet)
        field->setStyleSheet(sheet);
}

} // namespace ValueField
