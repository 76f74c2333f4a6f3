#include "EnhancedEdit.h"

#include "Accessibility.h"
#include "Colors.h"
#include "QtColor.h"

#include <QAccessible>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <QValidator>

#include <algorithm>
#include <iterator>

namespace {

// A line edit as the toolkit presents it (an editable text whose value is
// its text, its selection and caret, text a screen reader may insert), but
// with the program's own words, sentences and lines: the toolkit's search
// for them never returns at the end of the text. Every line edit of the
// program has it, the boxes of the dialogs and the combo and date boxes
// included.
class TLineEditAccessible : public QAccessibleWidget, public TTextUnits, public QAccessibleEditableTextInterface {
public:
    explicit TLineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        if (t == QAccessible::Value)
            text = Shown();
        if (text.isEmpty())
            text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Description)
            text = Edit()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        SetEditText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.selectableText = true;
        s.readOnly = Edit()->isReadOnly();
        s.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // The text: what the box shows, nothing of a hidden (password) text.
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset || Edit()->echoMode() != QLineEdit::Normal)
            return QString();
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // Measured from the caret, which the box places wherever it has
    // scrolled its text to.
    QRect characterRect(int offset) const override
    {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size())
            return QRect();
        const QFontMetrics metrics(Edit()->font());
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretOffset = Edit()->cursorPosition();
        const int left = caret.x() + metrics.horizontalAdvance(shown.left(offset))
                         - metrics.horizontalAdvance(shown.left(caretOffset));
        const int width = std::max(1, metrics.horizontalAdvance(shown.mid(offset, 1)));
        return QRect(Edit()->mapToGlobal(QPoint(left, caret.y())), QSize(width, caret.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }

    void deleteText(int startOffset, int endOffset) override
    {
        SetEditText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { SetEditText(Edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        SetEditText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

    QString Shown() const
    {
        switch (Edit()->echoMode()) {
        case QLineEdit::Normal:
            return Edit()->text();
        case QLineEdit::NoEcho:
            return QString();
        default:
            return QString(Edit()->text().size(), u'*');
        }
    }

    void SetEditText(QString text) const
    {
        if (const QValidator* validator = Edit()->validator()) {
            int position = 0;
            if (validator->validate(text, position) != QValidator::Acceptable)
                return;
        }
        Edit()->setText(text);
    }
};

// A spin box, the date box of the new-file dialog among them, as the
// toolkit presents it: its text is that of the line edit inside it, through
// which it is typed into. The toolkit's own asks the toolkit's search for
// words, which never returns at the end of the text. A box with a number
// offers it as its value; Increase and Decrease step it as its arrows do,
// a date box's date too.
class TSpinBoxAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleValueInterface {
public:
    explicit TSpinBoxAccessible(QAbstractSpinBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && LineText())
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && LineEditableText())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        if (type == QAccessible::ValueInterface && Box()->property("value").canConvert<double>())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Box()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Box()->isReadOnly();
        s.readOnly = Box()->isReadOnly();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == increaseAction())
            Box()->stepUp();
        else if (actionName == decreaseAction())
            Box()->stepDown();
        else
            QAccessibleWidget::doAction(actionName);
    }

    // The text, as the line edit inside answers it.
    QString text(int startOffset, int endOffset) const override { return LineText()->text(startOffset, endOffset); }
    int characterCount() const override { return LineText()->characterCount(); }
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        LineText()->selection(index, startOffset, endOffset);
    }
    int selectionCount() const override { return LineText()->selectionCount(); }
    void addSelection(int startOffset, int endOffset) override { LineText()->addSelection(startOffset, endOffset); }
    void removeSelection(int index) override { LineText()->removeSelection(index); }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        LineText()->setSelection(index, startOffset, endOffset);
    }
    int cursorPosition() const override { return LineText()->cursorPosition(); }
    void setCursorPosition(int position) override { LineText()->setCursorPosition(position); }
    void scrollToSubstring(int startIndex, int endIndex) override { LineText()->scrollToSubstring(startIndex, endIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        return LineText()->attributes(offset, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override { return LineText()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return LineText()->offsetAtPoint(point); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return LineText()->textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return LineText()->textAtOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return LineText()->textAfterOffset(offset, boundary, startOffset, endOffset);
    }

    void deleteText(int startOffset, int endOffset) override { LineEditableText()->deleteText(startOffset, endOffset); }
    void insertText(int offset, const QString& text) override { LineEditableText()->insertText(offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        LineEditableText()->replaceText(startOffset, endOffset, text);
    }

    // The number of a box that has one.
    QVariant currentValue() const override { return Box()->property("value"); }
    void setCurrentValue(const QVariant& value) override { Box()->setProperty("value", value); }
    QVariant maximumValue() const override { return Box()->property("maximum"); }
    QVariant minimumValue() const override { return Box()->property("minimum"); }
    QVariant minimumStepSize() const override { return Box()->property("singleStep"); }

private:
    QAbstractSpinBox* Box() const { return static_cast<QAbstractSpinBox*>(widget()); }
    // The box's own line edit, which the toolkit makes with it.
    QAccessibleInterface* Line() const
    {
        return QAccessible::queryAccessibleInterface(
            Box()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly));
    }
    QAccessibleTextInterface* LineText() const { return Line() ? Line()->textInterface() : nullptr; }
    QAccessibleEditableTextInterface* LineEditableText() const
    {
        return Line() ? Line()->editableTextInterface() : nullptr;
    }
};

// Asked for the most derived class first, so that it answers before the
// toolkit's factory, which knows the classes of the toolkit by name.
QAccessibleInterface* EditInterface(const QString& className, QObject* object)
{
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return new TLineEditAccessible(edit);
    if (auto* box = qobject_cast<QAbstractSpinBox*>(object))
        return new TSpinBoxAccessible(box);
    return nullptr;
}

} // namespace

TEnhancedEdit::TEnhancedEdit(QWidget* parent) : QLineEdit(parent)
{
    // The main window's boxes are the program's first edit boxes, so every
    // line edit and spin box made after them is served; the toolkit ignores
    // a factory installed twice.
    QAccessible::installFactory(EditInterface);
    setAcceptDrops(false);
    // Every focus change anywhere may change which widget is this window's
    // focus widget: a popup or another window taking the focus does not,
    // focus moving inside an inactive window does (without a focus event).
    m_focusChanged = connect(qApp, &QApplication::focusChanged, this, &TEnhancedEdit::SyncFocusState);
}

TEnhancedEdit::~TEnhancedEdit()
{
    // ~QWidget clears the focus and so emits focusChanged while this part of
    // the object is already gone; QObject would disconnect only after that.
    disconnect(m_focusChanged);
}

void TEnhancedEdit::SetKeyFilter(TKeyFilter filter)
{
    m_keyFilter = std::move(filter);
}

bool TEnhancedEdit::HeightKeyFilter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u',';
}

TColor TEnhancedEdit::Color() const
{
    return FromQColor(palette().color(QPalette::Base));
}

void TEnhancedEdit::SetColor(TColor color)
{
    // The typed text stays readable on the colour: the desktop's text colour
    // where it contrasts with it, otherwise black or white (a dark theme's
    // white text on the box's first white, or on the light tool-tip colour
    // of a box with the focus).
    const QColor background = ToQColor(color);
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, ReadableTextColor(background, QApplication::palette(this).color(QPalette::Text)));
    setPalette(p);
}

void TEnhancedEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        SetColor(Color());
    QLineEdit::changeEvent(event);
}

std::optional<QChar> TEnhancedEdit::TypedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(control ? 10 : 13); // Ctrl+Enter types a line feed
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Delete: // X11 gives it the text DEL, yet it types nothing
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return std::nullopt;
    default:
        break;
    }
    // Ctrl with a letter types its control character whatever text the
    // platform attached (X11 gives "\x16" for Ctrl+V, others give "v").
    if (control) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(event.key() - Qt::Key_A + 1);
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    return text.front();
}

bool TEnhancedEdit::Passes(const QKeyEvent& event, QChar typed) const
{
    if (!m_keyFilter(typed))
        return false;
    const QString text = event.text();
    if (text.size() > 1 && text.front() == typed)
        return std::all_of(text.begin(), text.end(), m_keyFilter);
    return true;
}

void TEnhancedEdit::keyPressEvent(QKeyEvent* event)
{
    const std::optional<QChar> typed = TypedCharacter(*event);
    if (typed && m_keyFilter && !Passes(*event, *typed)) {
        event->accept();
        return;
    }
    // Enter never leaves the box: no returnPressed, no default button.
    if (typed && (*typed == u'\r' || *typed == u'\n')) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEnhancedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text arrives without a key press; without this it would
    // slip past the filter.
    const QString commit = event->commitString();
    if (!m_keyFilter || std::all_of(commit.begin(), commit.end(), m_keyFilter)) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString kept;
    std::copy_if(commit.begin(), commit.end(), std::back_inserter(kept), m_keyFilter);
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TEnhancedEdit::Paste()
{
    if (isReadOnly())
        return;
    InsertFirstLine(QGuiApplication::clipboard()->text());
}

void TEnhancedEdit::InsertFirstLine(QString text)
{
    const auto end = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 32; });
    text.truncate(end - text.cbegin());
    if (text.isEmpty() && !hasSelectedText())
        return;
    // insert() replaces the selection, keeps to maxLength and is undoable.
    insert(text);
}

void TEnhancedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // QLineEdit's own Paste entry pastes every line and is disabled on an
    // empty clipboard, where ours still deletes the selection. The entry is
    // the one action connected to QLineEdit::paste, whatever its caption;
    // Qt 6.4 connects it by signature, later versions may by member pointer.
    const bool canPaste = !isReadOnly() && (hasSelectedText() || !QGuiApplication::clipboard()->text().isEmpty());
    for (QAction* action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            disconnect(action, &QAction::triggered, this, &QLineEdit::paste)) {
            connect(action, &QAction::triggered, this, &TEnhancedEdit::Paste);
            action->setEnabled(canPaste);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEnhancedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // On X11 a middle click pastes the primary selection; it keeps to the
    // same first-line rule as the paste command.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        InsertFirstLine(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEnhancedEdit::SyncFocusState()
{
    const bool focused = window()->focusWidget() == this;
    if (focused == m_entered)
        return;
    m_entered = focused;
    const QPalette system = QApplication::palette(this);
    SetColor(FromQColor(system.color(focused ? QPalette::ToolTipBase : QPalette::Base)));
    if (focused)
        emit entered();
    else
        emit exited();
}
