#include "EnhancedEdit.h"

#include "Colors.h"
#include "QtColor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>

TEnhancedEdit::TEnhancedEdit(QWidget* parent) : QLineEdit(parent)
{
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
