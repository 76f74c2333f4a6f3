#include "Unit7.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Controls.h"
#include "Errors.h"
#include "LogFileName.h"
#include "LogFile.h"
#include "Messages.h"
#include "Windowing.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QTextDocument>

#include <stdexcept>

TProhlizec* Prohlizec = nullptr;

bool TViewerMemo::Memo1KeyPress(const QKeyEvent* event) const
{
    return !event->text().isEmpty() && event->key() != Qt::Key_Delete;
}

void TViewerMemo::keyPressEvent(QKeyEvent* event)
{
    if (Memo1KeyPress(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TProhlizec::TProhlizec(QWidget* parent)
    : TBuiltOnFirstShow(parent, Qt::Window | kFixedFrame)
{
    ReadAsFrame(this);
    SetUpWindow(this, "Prohlizec", QStringLiteral("Prohlížení .log souborů"), 407, 217, SystemButtonFaceColor());
    OnActivation(this, [this] { FormActivate(); });
    if (parent)
        parent->installEventFilter(this);
}

bool TProhlizec::eventFilter(QObject* watched, QEvent* event)
{
    // Left open after the settings dialog closed, the viewer has passed to
    // the main window (BelongToOpeningWindow()); when the dialog opens again
    // it belongs to the dialog again, so that it stays usable beside it.
    if (watched == parentWidget() && event->type() == QEvent::Show && !event->spontaneous() && isVisible())
        SetOwnerWindow(this, parentWidget());
    return TBuiltOnFirstShow::eventFilter(watched, event);
}

void TProhlizec::Build()
{
    Memo1 = Place(new TViewerMemo(this), "Memo1", 0, 0, 406, 216);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setAccessibleName(QStringLiteral("Obsah souboru"));
    // Any change to the box, by the user or by the program, leaves it no
    // longer showing the file as read; Show() marks it whole again.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this, [this] { m_shownIntact = false; });
}

void TProhlizec::ShowSelected(TSelection selection)
{
    m_selection = std::move(selection);
    show();
    raise();
    activateWindow();
}

void TProhlizec::FormActivate()
{
    const std::optional<QString> selected = m_selection ? m_selection() : std::nullopt;
    if (!selected) {
        ShowNothing();
        throw std::out_of_range("List index out of bounds (-1)");
    }
    const QString name = *selected;
    try {
        // Filling the box with a long file takes seconds, and the viewer is
        // activated each time the user comes back to it: the box is
        // refilled only when it would then show something else. Text the
        // user deleted in the box counts, so coming back restores it.
        if (m_shownIntact && LogFileHoldsBytes(name, m_shownBytes))
            return;
        Show(ReadLogBytes(name));
    } catch (const ERefusedFileName& e) {
        ShowNothing();
        ShowErrorBox(QStringLiteral("Soubor „%1“ nelze zobrazit: nejde o název souboru v pracovní složce. %2")
                         .arg(VisibleFileName(e.name), e.reason));
    } catch (const EInOutError& e) {
        ShowNothing();
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(QDir::current().absoluteFilePath(name), QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

void TProhlizec::Show(const QByteArray& bytes)
{
    ShowNothing();
    Memo1->setPlainText(LogText(bytes));
    m_shownBytes = bytes;
    m_shownIntact = true;
}

void TProhlizec::ShowNothing()
{
    m_shownBytes = QByteArray();
    Memo1->clear();
}
