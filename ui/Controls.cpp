#include "Controls.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Messages.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

QFont PixelFont(int pixelSize, bool bold)
{
    // Liberation Sans has the metrics of the classic Windows dialog fonts the
    // layouts were measured with; any sans-serif stands in where it is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

TApplicationFontScope::TApplicationFontScope(const QFont& font) : m_previous(QApplication::font())
{
    QApplication::setFont(font);
}

TApplicationFontScope::~TApplicationFontScope() { QApplication::setFont(m_previous); }

// Every pixel size tried loads a font of its own through the font system,
// which is most of what laying out a window costs at start-up. So the fits
// do not step down one size at a time: text grows with its pixel size, the
// largest size that fits is estimated from the first measurement and then
// confirmed against its neighbour.
int LargestFitting(int lowest, int highest, int estimate, const std::function<bool(int)>& fits)
{
    int size = std::clamp(estimate, lowest, highest - 1);
    if (size == lowest || fits(size)) {
        while (size + 1 < highest && fits(size + 1))
            ++size;
        return size;
    }
    --size;
    while (size > lowest && !fits(size))
        --size;
    return size;
}

QFont CellHeightFont(int cellHeight, bool bold)
{
    if (cellHeight <= 6)
        return PixelFont(cellHeight, bold);
    const int height = QFontMetrics(PixelFont(cellHeight, bold)).height();
    if (height <= cellHeight)
        return PixelFont(cellHeight, bold);
    const auto fits = [&](int size) { return QFontMetrics(PixelFont(size, bold)).height() <= cellHeight; };
    return PixelFont(LargestFitting(6, cellHeight, cellHeight * cellHeight / height, fits), bold);
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

namespace {

// Return and Enter press the button that has the focus, as Space does. The
// toolkit leaves that to auto-default buttons, which in a dialog also take
// over the default role (and its frame) whenever they get the focus; ours
// keep the one default button a dialog names, so Return in an edit box
// still goes there.
class TReturnPresses : public QObject {
public:
    explicit TReturnPresses(QPushButton* button) : QObject(button) { button->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

void PressOnReturn(QPushButton* button) { new TReturnPresses(button); }

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, int x, int y, int width, int height)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, height);
    button->setAutoDefault(false);
    PressOnReturn(button);
    return button;
}

namespace {

class TIconWhenShown : public QObject {
public:
    TIconWhenShown(QPushButton* button, std::function<QIcon()> icon) : QObject(button), m_icon(std::move(icon))
    {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            static_cast<QPushButton*>(watched)->setIcon(m_icon());
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    std::function<QIcon()> m_icon;
};

} // namespace

void SetIconWhenShown(QPushButton* button, std::function<QIcon()> icon)
{
    new TIconWhenShown(button, std::move(icon));
}

void FitLabel(QLabel* label, int right)
{
    QFont font = label->font();
    label->adjustSize();
    const int initial = font.pixelSize();
    if (label->x() + label->width() <= right || initial <= 6)
        return;
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        label->setFont(font);
        label->adjustSize();
        return label->x() + label->width() <= right;
    };
    const int estimate = label->width() > 0 ? initial * (right - label->x()) / label->width() : 6;
    const int size = LargestFitting(6, initial, estimate, fits);
    // The last size tried may have been one too large.
    if (label->font().pixelSize() != size)
        fits(size);
}

void FitParagraph(const QList<QLabel*>& lines, int right)
{
    // A line fits at every size below the largest at which it fits, so the
    // paragraph's size is the least of its lines' own.
    int size = INT_MAX;
    for (QLabel* line : lines) {
        FitLabel(line, right);
        size = std::min(size, line->font().pixelSize());
    }
    for (QLabel* line : lines) {
        QFont font = line->font();
        font.setPixelSize(size);
        line->setFont(font);
        line->adjustSize();
    }
}

void FitLabelInCell(QLabel* label, int cellHeight, bool bold, int right)
{
    label->setFont(PixelFont(cellHeight, bold));
    label->adjustSize();
    const int height = QFontMetrics(label->font()).height();
    const int width = label->width();
    // Sizes up to 6 are taken as they are, as by both steps.
    if (cellHeight <= 6 || (height <= cellHeight && label->x() + width <= right))
        return;
    const auto fits = [&](int size) {
        const QFont font = PixelFont(size, bold);
        if (QFontMetrics(font).height() > cellHeight)
            return false;
        label->setFont(font);
        label->adjustSize();
        return label->x() + label->width() <= right;
    };
    // Both measures grow with the size: the estimate is the smaller of the
    // two that the measurement at the cell height gives.
    int estimate = height > cellHeight ? cellHeight * cellHeight / height : cellHeight;
    if (label->x() + width > right)
        estimate = std::min(estimate, width > 0 ? cellHeight * (right - label->x()) / width : 6);
    const int size = LargestFitting(6, cellHeight, estimate, fits);
    // The last size tried may not be the one found.
    if (label->font().pixelSize() != size) {
        label->setFont(PixelFont(size, bold));
        label->adjustSize();
    }
}

void FitTextToFixedLabel(QLabel* label, int pixelSize)
{
    QFont font = label->font();
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        label->setFont(font);
        return label->sizeHint().width() <= label->width();
    };
    const int smallest = 8;
    if (fits(pixelSize))
        return;
    const int wide = label->sizeHint().width();
    const int estimate = wide > 0 ? pixelSize * label->width() / wide : smallest;
    const int size = LargestFitting(smallest, pixelSize, estimate, fits);
    // The last size tried may have been one too large.
    if (label->font().pixelSize() != size)
        fits(size);
}

QLineEdit* NewLabeledEdit(QWidget* parent, const char* name, const QString& caption, int x, int y, QLabel** label)
{
    auto* edit = Place(new QLineEdit(parent), name, x, y, 121, 21);
    edit->setMaxLength(10);
    *label = new QLabel(caption, parent);
    (*label)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    (*label)->adjustSize();
    (*label)->move(x - 3 - (*label)->width(), y + (21 - (*label)->height()) / 2);
    NameAfterLabel(*label, edit);
    return edit;
}
